// The input of the decoder's fuzz target: a selector byte, then frame bytes. A selector below
// 0x80 gives the frame the right header for type 0, 1 or 4 (selector % 3) and takes the rest of
// the input as block data; from 0x80 up the rest is the whole frame, header included.
#pragma once

#include <cstdint>

namespace moviefuzz {

constexpr uint8_t kRawFrame = 0x80;
constexpr uint8_t kTypes[3] = {0, 1, 4};

}  // namespace moviefuzz
