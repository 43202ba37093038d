// A port record over memory that the caller owns: no device context, its pixels always reachable
// (as a WinG port's are), for readers and writers tested on guarded buffers.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"

namespace testsupport {

inline Port PortOver(uint8_t* pixels, int width, int height, int pitch) {
  Port p{};
  p.surfaceIndex = 9;
  p.font = -1;
  p.width = static_cast<int16_t>(width);
  p.height = static_cast<int16_t>(height);
  p.pitch = static_cast<int16_t>(pitch);
  p.rect = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  p.pixels = pixels;
  return p;
}

}  // namespace testsupport
