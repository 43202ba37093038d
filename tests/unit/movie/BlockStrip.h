// Helpers of the decoders' tests: one block decoded into the middle of a strip of 8 lines, so
// that a block writing outside itself or ignoring the pitch shows in its neighbours; an output
// buffer between guard bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Src/MovieDecode.h"
#include "support/movie/MovieFrames.h"

namespace blockstrip {

using testsupport::movie::Bytes;

constexpr uint8_t kBackground = 0xEE;
constexpr int kU = -1;  // a pixel the block leaves as it was

using Rows = std::array<std::array<int, 8>, 8>;

inline Rows AllRows(int v) {
  Rows rows;
  for (auto& r : rows) r.fill(v);
  return rows;
}

struct BlockResult {
  Rows pixels;
  ptrdiff_t used;
  bool neighboursUntouched;
};

// Runs `decode` on the bytes (with room behind them for a block that reads too far) into the
// block at x = 8 of a strip `pitch` bytes wide; `used` counts the bytes from the first one.
using Decode = std::function<const uint8_t*(const uint8_t* src, uint8_t* out)>;
inline BlockResult RunStrip(const Bytes& bytes, int pitch, const Decode& decode) {
  std::vector<uint8_t> strip((size_t)pitch * 8, kBackground);
  Bytes stream = bytes;
  stream.resize(bytes.size() + kMaxBlockBytes, 0);
  BlockResult res;
  res.used = decode(stream.data(), strip.data() + 8) - stream.data();
  res.neighboursUntouched = true;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < pitch; ++x) {
      const uint8_t v = strip[(size_t)y * pitch + x];
      if (x >= 8 && x < 16)
        res.pixels[y][x - 8] = v == kBackground ? kU : v;
      else if (v != kBackground)
        res.neighboursUntouched = false;
    }
  return res;
}

// The reference's pixels for the same bytes at the same place, as RunStrip reports them.
inline BlockResult RefStrip(
    const Bytes& bytes, int pitch,
    const std::function<size_t(const uint8_t*, size_t, uint8_t*, ptrdiff_t, bool*)>& ref) {
  std::vector<uint8_t> strip((size_t)pitch * 8, kBackground);
  bool cut = false;
  BlockResult res;
  res.used = (ptrdiff_t)ref(bytes.data(), bytes.size(), strip.data() + 8, pitch, &cut);
  res.neighboursUntouched = !cut;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t v = strip[(size_t)y * pitch + 8 + x];
      res.pixels[y][x] = v == kBackground ? kU : v;
    }
  return res;
}

inline constexpr size_t kGuard = 64;
inline constexpr uint8_t kGuardByte = 0xA5;

// An output buffer with guard bytes on both sides.
struct Guarded {
  Guarded() = default;
  explicit Guarded(size_t size, uint8_t fill = 0) { Reset(size, fill); }
  // Keeps the storage, so that a loop over many frames does not map fresh pages each time.
  void Reset(size_t size, uint8_t fill) {
    bytes.assign(size + 2 * kGuard, fill);
    std::fill_n(bytes.begin(), kGuard, kGuardByte);
    std::fill_n(bytes.end() - kGuard, kGuard, kGuardByte);
  }
  uint8_t* data() { return bytes.data() + kGuard; }
  size_t size() const { return bytes.size() - 2 * kGuard; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (bytes[i] != kGuardByte || bytes[bytes.size() - 1 - i] != kGuardByte) return false;
    return true;
  }
  std::vector<uint8_t> bytes;
};

}  // namespace blockstrip
