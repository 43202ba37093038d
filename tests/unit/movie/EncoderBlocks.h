// Helpers of the encoder's tests: blocks made by hand.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "MovieFiles.h"

namespace encoderblocks {

inline gwtools::MovieBlock Uniform(uint8_t v) {
  gwtools::MovieBlock b;
  b.fill(v);
  return b;
}

// Row r from its first pixel on.
inline void SetRow(gwtools::MovieBlock& b, int r, std::initializer_list<uint8_t> pixels) {
  int k = 0;
  for (uint8_t p : pixels) b[8 * r + k++] = p;
}

}  // namespace encoderblocks
