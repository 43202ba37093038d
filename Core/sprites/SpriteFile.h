// Exact file reads and writes for the sprite module over the engine's file layer, and the
// little-endian field readers of its stored records. Internal to the sprite module.
#pragma once

#include <cstdint>
#include <cstring>

#include "Core/platform/Corefile.h"

namespace spritefile {

// 1 only when all n bytes were read: a short read is a failure, never stale bytes.
inline int ReadExact(HFILE h, void* buffer, int32_t n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  auto count = n;
  if (!CoreFileRead(h, buffer, &count)) return 0;
  return count == n ? 1 : 0;
}

inline int WriteExact(HFILE h, const void* buffer, int32_t n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  auto count = n;
  if (!CoreFileWrite(h, const_cast<void*>(buffer), &count)) return 0;
  return count == n ? 1 : 0;
}

// Seek from the start of the file.
inline int SeekTo(HFILE h, int64_t offset) {
  if (offset < 0 || offset > INT32_MAX) return 0;
  return CoreFileSeek(h, (int32_t)offset, 1);
}

inline int16_t Get16(const uint8_t* p) { return (int16_t)(p[0] | p[1] << 8); }
inline int32_t Get32(const uint8_t* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}
inline void Put16(uint8_t* p, int32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
inline void Put32(uint8_t* p, int32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
  p[2] = (uint8_t)(v >> 16);
  p[3] = (uint8_t)(v >> 24);
}

}  // namespace spritefile
