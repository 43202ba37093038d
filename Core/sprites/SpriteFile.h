// Exact file reads and writes for the sprite module over the engine's file layer, the
// little-endian field readers of its stored records, and the writers of stored headers. Internal
// to the sprite module.
#pragma once

#include <cstdint>
#include <cstring>

#include "Core/display/CoreMessage.h"
#include "Core/platform/Corefile.h"
#include "Core/sprites/Sprite.h"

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
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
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

// A stored field, through the byte-order hooks, little-endian.
inline void Store16(uint8_t* p, int16_t v) {
  SwapShort(&v);
  Put16(p, v);
}
inline void Store32(uint8_t* p, int32_t v) {
  SwapLong(&v);
  Put32(p, v);
}

// The 32-byte header of a bank of count sprites and total record bytes; the reserved bytes 0.
inline void PutBankHeader(uint8_t* p, int32_t count, int32_t total) {
  memset(p, 0, kSpriteBankHeaderSize);
  Store32(p + 0, count);
  Store32(p + 4, kSpriteBankHeaderSize);
  Store32(p + 8, count * kSpriteIndexEntrySize);
  Store32(p + 12, kSpriteBankHeaderSize + count * kSpriteIndexEntrySize);
  Store32(p + 16, total);
}

// Index entry i of a stored index.
inline void PutIndexEntry(uint8_t* index, int32_t i, int32_t offset, int32_t size) {
  Store32(index + (size_t)i * kSpriteIndexEntrySize, offset);
  Store32(index + (size_t)i * kSpriteIndexEntrySize + 4, size);
}

// The stored form of a record's header: its fields, the pointer slots 0.
inline void PutRecordHeader(uint8_t* p, int16_t x, int16_t y, int16_t width, int16_t height,
                            int16_t user1, int16_t user2, int32_t bodySize) {
  Store16(p + 0, x);
  Store16(p + 2, y);
  Store16(p + 4, width);
  Store16(p + 6, height);
  Store16(p + 8, user1);
  Store16(p + 10, user2);
  Store32(p + 12, bodySize);
  memset(p + 16, 0, 8);
}

}  // namespace spritefile
