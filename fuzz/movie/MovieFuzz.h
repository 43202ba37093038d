// The inputs of the decoders' fuzz targets: a selector byte, then frame bytes.
// - The movie decoder: a selector below 0x80 gives the frame the right header for type 0, 1 or 4
//   (selector % 3) and takes the rest of the input as block data; from 0x80 up the rest is the
//   whole frame, header included.
// - The headerless decoders (banked, 320 x 200): a selector below 0x80 puts a length word that
//   fits in front of the rest, taken as block data; from 0x80 up the rest is the whole frame,
//   length word included. The banked target also takes its granularity from the selector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace moviefuzz {

constexpr uint8_t kRawFrame = 0x80;
constexpr uint8_t kTypes[3] = {0, 1, 4};

inline std::vector<uint8_t> HeadlessFrame(const uint8_t* data, size_t size) {
  std::vector<uint8_t> frame;
  if (data[0] < kRawFrame) {
    const uint32_t n = (uint32_t)(size - 1);
    frame = {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
  }
  frame.insert(frame.end(), data + 1, data + size);
  return frame;
}

}  // namespace moviefuzz
