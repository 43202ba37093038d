// Joins several sprite banks into one: the header, a new index, then every input's records in
// the order given.
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteFile.h"

using spritefile::Put16;
using spritefile::Put32;
using spritefile::SeekTo;
using spritefile::WriteExact;

namespace {

// Windows paths: no regard to case, either slash.
bool SamePath(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca == '/') ca = '\\';
    if (cb == '/') cb = '\\';
    if (ca >= 'a' && ca <= 'z') ca = (char)(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = (char)(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

void PutBankHeader(uint8_t* p, int32_t count, int32_t total) {
  memset(p, 0, kSpriteBankHeaderSize);
  Put32(p + 0, count);
  Put32(p + 4, kSpriteBankHeaderSize);
  Put32(p + 8, count * kSpriteIndexEntrySize);
  Put32(p + 12, kSpriteBankHeaderSize + count * kSpriteIndexEntrySize);
  Put32(p + 16, total);
}

// The stored form of a ready record's header: little-endian fields, empty pointer slots.
void PutRecordHeader(uint8_t* p, const SpriteHeader* s) {
  Put16(p + 0, s->x);
  Put16(p + 2, s->y);
  Put16(p + 4, s->width);
  Put16(p + 6, s->height);
  Put16(p + 8, s->user1);
  Put16(p + 10, s->user2);
  Put32(p + 12, s->bodySize);
  memset(p + 16, 0, 8);
}

// Appends every record of one bank; index entries follow the records as they are written.
int AppendBank(HFILE out, const char* path, uint8_t* indexRoom, int32_t indexRoomSize,
               uint8_t* newIndex, int32_t& written, int32_t& entry, int32_t entries,
               uint8_t* recordRoom, int32_t recordRoomSize) {
  int32_t slot, count;
  if (!SpriteBankOpen(path, &slot, &count)) return 0;
  int ok = 1;
  int32_t indexSize = 0;
  if (!SpriteBankGetIndexSize(slot, &indexSize) || indexSize > indexRoomSize ||
      !SpriteBankReadIndex(slot, indexRoom, nullptr))
    ok = 0;
  for (int32_t n = 0; ok && n < count; ++n) {
    SpriteIndexEntry e;
    if (entry >= entries || !SpriteBankGetEntry(slot, n, &e) || e.size > recordRoomSize ||
        !SpriteBankReadSprite(slot, n, recordRoom, nullptr)) {
      ok = 0;
      break;
    }
    const SpriteHeader* s = reinterpret_cast<const SpriteHeader*>(recordRoom);
    uint8_t head[kSpriteHeaderSize];
    PutRecordHeader(head, s);
    if (!WriteExact(out, head, sizeof head) ||
        !WriteExact(out, recordRoom + kSpriteHeaderSize, s->bodySize) ||
        (int64_t)written + e.size > INT32_MAX) {
      ok = 0;
      break;
    }
    Put32(newIndex + (size_t)entry * kSpriteIndexEntrySize, written);
    Put32(newIndex + (size_t)entry * kSpriteIndexEntrySize + 4, e.size);
    written += e.size;
    entry++;
  }
  SpriteBankClose(slot);
  return ok;
}

}  // namespace

int SpriteBankMergeSizes(const char* const* paths, int count, int32_t* sprites, int32_t* bytes,
                         int32_t* largestIndex, int32_t* largestRecord) {
  int64_t nSprites = 0, nBytes = 0;
  int32_t bigIndex = 0, bigRecord = 0;
  for (int i = 0; i < count; ++i) {
    int32_t slot, n;
    if (!SpriteBankOpen(paths[i], &slot, &n)) return 0;
    SpriteBankHeader* h = nullptr;
    int ok = SpriteBankGetHeader(slot, &h);
    if (ok) {
      nSprites += h->count;
      nBytes += h->totalBytes;
      if (h->indexSize > bigIndex) bigIndex = h->indexSize;
      for (int32_t a = 0; ok && a < n; ++a) {
        SpriteIndexEntry e;
        if (!SpriteBankGetEntry(slot, a, &e) || e.size < kSpriteHeaderSize) ok = 0;
        else if (e.size > bigRecord) bigRecord = e.size;
      }
    }
    SpriteBankClose(slot);
    if (!ok) return 0;
  }
  if (nSprites * kSpriteIndexEntrySize + kSpriteBankHeaderSize > INT32_MAX || nBytes > INT32_MAX)
    return 0;
  *sprites = (int32_t)nSprites;
  *bytes = (int32_t)nBytes;
  *largestIndex = bigIndex;
  *largestRecord = bigRecord;
  return 1;
}

int SpriteBankMerge(const char* path, const char* const* paths, int count, void* scratch,
                    int32_t scratchSize) {
  if (count < 0) return 0;
  // Writing over an input would destroy it before it is read.
  for (int i = 0; i < count; ++i)
    if (SamePath(path, paths[i])) return 0;
  int32_t sum = 0, total = 0, bigIndex = 0, bigRecord = 0;
  if (!SpriteBankMergeSizes(paths, count, &sum, &total, &bigIndex, &bigRecord)) return 0;

  const int64_t need = (int64_t)bigIndex + (int64_t)sum * kSpriteIndexEntrySize + bigRecord;
  if (need > INT32_MAX) return 0;
  uint8_t* room = static_cast<uint8_t*>(scratch);
  uint8_t* own = nullptr;
  if (!room || scratchSize < need) {
    own = static_cast<uint8_t*>(CORE_ALLOC_PTR(0, (int32_t)(need > 0 ? need : 1)));
    if (!own) return 0;
    room = own;
  }
  uint8_t* indexRoom = room;
  uint8_t* newIndex = room + bigIndex;
  uint8_t* recordRoom = newIndex + (size_t)sum * kSpriteIndexEntrySize;
  memset(newIndex, 0, (size_t)sum * kSpriteIndexEntrySize);

  HFILE out;
  if (!CoreFileOpen(path, &out, 6)) {
    if (own) CORE_FREE_PTR(own);
    return 0;
  }
  uint8_t header[kSpriteBankHeaderSize];
  PutBankHeader(header, sum, total);
  int ok = WriteExact(out, header, sizeof header) &&
           WriteExact(out, newIndex, sum * kSpriteIndexEntrySize);
  int32_t written = 0, entry = 0;
  for (int i = 0; ok && i < count; ++i)
    ok = AppendBank(out, paths[i], indexRoom, bigIndex, newIndex, written, entry, sum, recordRoom,
                    bigRecord);
  if (ok && entry == sum) {
    PutBankHeader(header, sum, written);
    ok = SeekTo(out, 0) && WriteExact(out, header, sizeof header) &&
         WriteExact(out, newIndex, sum * kSpriteIndexEntrySize);
  } else {
    ok = 0;
  }
  CoreFileClose(out);
  if (own) CORE_FREE_PTR(own);
  return ok;
}
