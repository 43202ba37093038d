// A port over a block of its own with guard bytes right of every row: a write past the block's
// ends is caught by AddressSanitizer, one into the gap between rows by Intact().
#pragma once

#include <cstdint>
#include <vector>

#include "Core/display/Port.h"

namespace fuzzsupport {

class GuardedPort {
 public:
  static constexpr int kGap = 8;
  static constexpr uint8_t kGuard = 0xEE;
  GuardedPort(int width, int height) : width_(width), height_(height) {
    pixels_.assign(static_cast<size_t>(width + kGap) * height, kGuard);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels_[static_cast<size_t>(y) * (width + kGap) + x] = 3;
    port_ = Port{};
    port_.surfaceIndex = 9;
    port_.font = -1;
    port_.width = static_cast<int16_t>(width);
    port_.height = static_cast<int16_t>(height);
    port_.pitch = static_cast<int16_t>(width + kGap);
    port_.rect = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    port_.pixels = pixels_.data();
  }
  Port* get() { return &port_; }
  const std::vector<uint8_t>& Bytes() const { return pixels_; }
  bool Intact() const {
    for (int y = 0; y < height_; ++y)
      for (int x = width_; x < width_ + kGap; ++x)
        if (pixels_[static_cast<size_t>(y) * (width_ + kGap) + x] != kGuard) return false;
    return true;
  }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  Port port_;
};

}  // namespace fuzzsupport
