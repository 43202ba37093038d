// Small helpers of the display module's file readers (pictures, FLC, areas): whole-file reads
// into a fixed buffer, the port lock with its report, and little-endian fields. Internal to the
// display module.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/display/Port.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"

namespace coregraf {

inline uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Writes n copies of v at d: short runs, the common case, without a library call.
inline void Fill(uint8_t* d, uint8_t v, uint32_t n) {
  if (n > 16) {
    memset(d, v, n);
    return;
  }
  while (n--) *d++ = v;
}

// Copies n bytes, short ones without a library call.
inline void Copy(uint8_t* d, const uint8_t* s, uint32_t n) {
  if (n > 16) {
    memcpy(d, s, n);
    return;
  }
  while (n--) *d++ = *s++;
}

// 1 only when all n bytes were read: a short read is a failure, never stale bytes.
inline int ReadExact(HFILE h, void* buffer, int32_t n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  int32_t got = n;
  return CoreFileRead(h, buffer, &got) && got == n ? 1 : 0;
}

// The size of an open file, from minimum to capacity bytes, or -1 for one outside those bounds.
inline int32_t SizeWithin(HFILE h, int64_t capacity, int32_t minimum) {
  int32_t size = 0;
  CoreFileSize(h, &size);
  if (size < minimum || size < 0 || size > capacity) return -1;
  return size;
}

// Reads an open file of size bytes whole into buffer and closes it; 1 when every byte came.
inline int ReadAndClose(HFILE h, uint8_t* buffer, int32_t size) {
  const int ok = ReadExact(h, buffer, size);
  CoreFileClose(h);
  return ok;
}

// The port's pixels, or null when they cannot be reached: under DirectDraw the text is shown
// first ("DD Error" or "Failed to get base addr!", as the caller reports it).
inline uint8_t* LockPixels(Port* port, const char* text) {
  uint8_t* p = GetBaseAddr(port);
  if (!p && UseDirDraw) LogErr(text, __FILE__, __LINE__);
  return p;
}

// The name copied into path (a 256-byte buffer) with its extension set. The caller's name takes
// the new extension too, but only when the result fits in the name's own length.
inline void PathWithExtension(char* name, char* path, const char* extension) {
  snprintf(path, CORE_PATH_BUFFER, "%s", name);
  const size_t room = strlen(name);
  if (ChangeExtension(path, extension) && strlen(path) <= room)
    memcpy(name, path, strlen(path) + 1);
}

// Bytes of a port's pixel area (pitch times height).
inline int64_t PortBytes(const Port* port) {
  if (port->pitch <= 0 || port->height <= 0) return 0;
  return (int64_t)port->pitch * port->height;
}

}  // namespace coregraf
