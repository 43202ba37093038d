// The sprite bank reader: eight slots of open bank files, and reads of the header, the index and
// the records into memory that the caller owns. Every count, offset and size taken from a file
// is checked before it is used; a short read is a failure.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteFile.h"

using spritefile::Get16;
using spritefile::Get32;
using spritefile::ReadExact;
using spritefile::SeekTo;

// Each open bank is a slot in this table, and the slot number is the handle the other functions
// take. SpriteBankOpen fills a slot with the file and its decoded header; until
// SpriteBankReadIndex lends it an index in memory, entries are looked up in the file. The record
// readers fetch an entry, hold it against the header, read into the caller's buffer and let FixUp
// turn the bytes into a SpriteHeader in place. SpriteBankReadRangeBlock and SpriteBankBuildBlocks
// need the index loaded first.
SpriteBankSlot gSpriteBanks[kSpriteBankSlots];
int32_t gSpriteBanksOpen = 0;

namespace {

SpriteBankSlot* Checked(int32_t slot) {
  if (gSpriteBanksOpen <= 0 || slot < 0 || slot >= kSpriteBankSlots) return nullptr;
  SpriteBankSlot* b = &gSpriteBanks[slot];
  return b->inUse ? b : nullptr;
}

// A record must hold its header and lie inside the bank's record bytes.
bool ValidEntry(const SpriteBankSlot* b, const SpriteIndexEntry& e) {
  // Offsets count from dataOffset, not from the start of the file. The sum is made in 64 bits
  // because two large 32-bit values could overflow.
  return e.size >= kSpriteHeaderSize && e.offset >= 0 &&
         (int64_t)e.offset + e.size <= b->header.totalBytes;
}

bool InRange(const SpriteBankSlot* b, int32_t n) { return n >= 0 && n < b->header.count; }

// Makes the bytes at p a ready record: fields in host order, the save-area pointer null. The
// record's stored body size must match the size its index entry gives it, and its body must be
// one the blitters can draw.
bool FixUp(uint8_t* p, int32_t size) {
  SpriteHeader h;
  h.x = Get16(p + 0);
  h.y = Get16(p + 2);
  h.width = Get16(p + 4);
  h.height = Get16(p + 6);
  h.user1 = Get16(p + 8);
  h.user2 = Get16(p + 10);
  h.bodySize = Get32(p + 12);
  memset(h.pointerSlots, 0, sizeof h.pointerSlots);
  // size comes from the index and bodySize from the record itself: an entry of kSpriteHeaderSize +
  // 200 bytes must hold a record that states a body of 200.
  if (h.bodySize < 0 || (int64_t)h.bodySize + kSpriteHeaderSize != size) return false;
  // The fields were decoded into h first because this overwrites the bytes they came from.
  memcpy(p, &h, sizeof h);
  return SpriteRecordValid(reinterpret_cast<const SpriteHeader*>(p), size) == 1;
}

}  // namespace

// Gives the entry as stored, with only its number checked; the readers run ValidEntry before they
// use the offset and size.
int SpriteBankGetEntry(int32_t slot, int32_t a, SpriteIndexEntry* entry) {
  SpriteBankSlot* b = Checked(slot);
  if (!b || !InRange(b, a)) return 0;
  uint8_t raw[kSpriteIndexEntrySize];
  const uint8_t* p;
  if (b->index) {
    p = b->index + (size_t)a * kSpriteIndexEntrySize;
  } else {
    // Without an index in memory the lookup moves the file position, so a record reader must seek
    // to its data after this call, not before.
    if (!SeekTo(b->file, (int64_t)b->header.indexOffset + (int64_t)a * kSpriteIndexEntrySize))
      return 0;
    if (!ReadExact(b->file, raw, sizeof raw)) return 0;
    p = raw;
  }
  entry->offset = Get32(p);
  entry->size = Get32(p + 4);
  return 1;
}

int SpriteBankOpen(const char* path, int32_t* slot, int32_t* count) {
  if (gSpriteBanksOpen > kSpriteBankSlots - 1) return 0;
  // A free slot is found before the file is opened, so a full table fails with no handle to close.
  int free = -1;
  for (int i = 0; i < kSpriteBankSlots; ++i) {
    if (!gSpriteBanks[i].inUse) {
      free = i;
      break;
    }
  }
  if (free < 0) return 0;
  HFILE h;
  if (!CoreFileOpen(path, &h, 1)) return 0;
  uint8_t raw[kSpriteBankHeaderSize];
  if (!ReadExact(h, raw, sizeof raw)) {
    CoreFileClose(h);
    return 0;
  }
  SpriteBankHeader hd;
  hd.count = Get32(raw + 0);
  hd.indexOffset = Get32(raw + 4);
  hd.indexSize = Get32(raw + 8);
  hd.dataOffset = Get32(raw + 12);
  hd.totalBytes = Get32(raw + 16);
  for (int i = 0; i < 3; ++i) hd.reserved[i] = Get32(raw + 20 + 4 * i);
  // The index must hold an entry for every sprite.
  if (hd.count < 0 || (int64_t)hd.indexSize < (int64_t)hd.count * kSpriteIndexEntrySize) {
    CoreFileClose(h);
    return 0;
  }
  SpriteBankSlot& b = gSpriteBanks[free];
  gSpriteBanksOpen++;
  b.inUse = 1;
  b.file = h;
  b.header = hd;
  b.index = nullptr;
  if (count) *count = hd.count;
  *slot = free;
  return 1;
}

// The slot is released even when closing the file fails; the result is that of CoreFileClose. The
// index memory is the caller's and is only let go here.
int SpriteBankClose(int32_t slot) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  gSpriteBanksOpen--;
  b->inUse = 0;
  b->index = nullptr;
  return CoreFileClose(b->file);
}

// The pointer leads into the slot itself, so use it only while the bank is open: a later open can
// put another header there.
int SpriteBankGetHeader(int32_t slot, SpriteBankHeader** header) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  *header = &b->header;
  return 1;
}

int SpriteBankGetIndexSize(int32_t slot, int32_t* size) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  *size = b->header.indexSize;
  return 1;
}

int SpriteBankGetCount(int32_t slot, int32_t* count) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  *count = b->header.count;
  return 1;
}

// The buffer must hold the size SpriteBankGetIndexSize gives, as its room is not passed in. The
// slot keeps the pointer, not a copy, so the buffer must stay alive and unchanged until the bank
// is closed.
int SpriteBankReadIndex(int32_t slot, void* buffer, int32_t* size) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  if (!SeekTo(b->file, b->header.indexOffset)) return 0;
  if (size) *size = b->header.indexSize;
  if (!ReadExact(b->file, buffer, b->header.indexSize)) return 0;
  b->index = static_cast<const uint8_t*>(buffer);
  return 1;
}

int SpriteBankReadSprite(int32_t slot, int32_t n, void* buffer, int32_t* size) {
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  SpriteIndexEntry e;
  if (!SpriteBankGetEntry(slot, n, &e) || !ValidEntry(b, e)) return 0;
  if (!SeekTo(b->file, (int64_t)b->header.dataOffset + e.offset)) return 0;
  if (size) *size = e.size;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  if (!ReadExact(b->file, p, e.size)) return 0;
  return FixUp(p, e.size) ? 1 : 0;
}

// Packs the records one behind another in index order, wherever they lie in the file. A table
// needs room for last - first + 1 pointers into the buffer. On failure total and table still cover
// the records finished before the bad one.
int SpriteBankReadRange(int32_t slot, int32_t first, int32_t last, void* buffer,
                        SpriteHeader** table, int32_t* total) {
  if (total) *total = 0;
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  // An empty range succeeds, and is tested before the bounds so that 0 to -1 works on a bank with
  // no sprites.
  if (first > last) return 1;
  if (!InRange(b, first) || !InRange(b, last)) return 0;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  int64_t sum = 0;
  for (int32_t a = first; a <= last; ++a) {
    SpriteIndexEntry e;
    if (!SpriteBankGetEntry(slot, a, &e) || !ValidEntry(b, e)) return 0;
    // A buffer sized from the header's record bytes must hold the whole range.
    if (sum + e.size > b->header.totalBytes) return 0;
    if (!SeekTo(b->file, (int64_t)b->header.dataOffset + e.offset)) return 0;
    if (!ReadExact(b->file, p, e.size) || !FixUp(p, e.size)) return 0;
    if (table) *table++ = reinterpret_cast<SpriteHeader*>(p);
    sum += e.size;
    if (total) *total = (int32_t)sum;
    p += e.size;
  }
  return 1;
}

int SpriteBankRangeSize(int32_t slot, int32_t first, int32_t last, int32_t* total) {
  if (total) *total = 0;
  SpriteBankSlot* b = Checked(slot);
  if (!b) return 0;
  if (first > last) return 1;
  if (!InRange(b, first) || !InRange(b, last)) return 0;
  int64_t sum = 0;
  for (int32_t a = first; a <= last; ++a) {
    SpriteIndexEntry e;
    if (!SpriteBankGetEntry(slot, a, &e) || !ValidEntry(b, e)) return 0;
    sum += e.size;
    // The same limit as in SpriteBankReadRange; it also keeps the sum within 32 bits for the cast
    // below.
    if (sum > b->header.totalBytes) return 0;
  }
  if (total) *total = (int32_t)sum;
  return 1;
}

// Fetches the whole range with one seek and one read, which is why the records must be stored back
// to back. Unlike SpriteBankReadRange, it refuses an empty range.
int SpriteBankReadRangeBlock(int32_t slot, int32_t first, int32_t last, void* buffer,
                             SpriteHeader** table, int32_t* size) {
  if (size) *size = 0;
  SpriteBankSlot* b = Checked(slot);
  if (!b || !b->index) return 0;
  if (first > last || !InRange(b, first) || !InRange(b, last)) return 0;
  SpriteIndexEntry ef, el;
  if (!SpriteBankGetEntry(slot, first, &ef) || !SpriteBankGetEntry(slot, last, &el)) return 0;
  if (!ValidEntry(b, ef) || !ValidEntry(b, el)) return 0;
  const int64_t start = ef.offset;
  // For records at offset 100 with size 200 and offset 300 with size 150 this is 300 + 150 - 100 =
  // 350. The loop below takes at from 100 to 300 to 450, and 450 - 100 agrees.
  const int64_t bytes = first == last ? ef.size : (int64_t)el.offset + el.size - start;
  // The records must follow one another exactly over the bytes read.
  int64_t at = start;
  for (int32_t a = first; a <= last; ++a) {
    SpriteIndexEntry e;
    if (!SpriteBankGetEntry(slot, a, &e) || !ValidEntry(b, e) || e.offset != at) return 0;
    at += e.size;
  }
  if (at - start != bytes || bytes <= 0 || bytes > INT32_MAX) return 0;
  if (!SeekTo(b->file, (int64_t)b->header.dataOffset + start)) return 0;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  if (!ReadExact(b->file, p, (int32_t)bytes)) return 0;
  if (size) *size = (int32_t)bytes;
  for (int32_t a = first; a <= last; ++a) {
    SpriteIndexEntry e;
    // The result needs no test: the loop above fetched the same entries from the same index in
    // memory.
    SpriteBankGetEntry(slot, a, &e);
    if (!FixUp(p, e.size)) return 0;
    if (table) *table++ = reinterpret_cast<SpriteHeader*>(p);
    p += e.size;
  }
  return 1;
}

// Sums up each range from the index without touching the file. SpriteBankReadBlock later takes
// bytes in one run from offset, so a range must name records stored back to back. Blocks ahead of
// a failing range are already filled in.
int SpriteBankBuildBlocks(int32_t slot, int32_t count, const int32_t* firsts, const int32_t* lasts,
                          SpriteBankBlock* blocks) {
  SpriteBankSlot* b = Checked(slot);
  if (!b || !b->index) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t first = firsts[i], last = lasts[i];
    if (first > last || !InRange(b, first) || !InRange(b, last)) return 0;
    SpriteIndexEntry e;
    int64_t bytes = 0;
    int32_t offset = 0;
    for (int32_t a = first; a <= last; ++a) {
      if (!SpriteBankGetEntry(slot, a, &e) || !ValidEntry(b, e)) return 0;
      if (a == first) offset = e.offset;
      bytes += e.size;
    }
    if (bytes > b->header.totalBytes) return 0;
    blocks[i].offset = offset;
    blocks[i].count = last - first + 1;
    blocks[i].bytes = (int32_t)bytes;
  }
  return 1;
}

int SpriteBankReadBlock(int32_t slot, void* buffer, SpriteHeader** table,
                        const SpriteBankBlock* blocks, int32_t i) {
  SpriteBankSlot* b = Checked(slot);
  if (!b || i < 0) return 0;
  const SpriteBankBlock blk = blocks[i];
  if (blk.count < 1 || blk.count > b->header.count || blk.offset < 0 || blk.bytes <= 0 ||
      (int64_t)blk.offset + blk.bytes > b->header.totalBytes)
    return 0;
  if (!SeekTo(b->file, (int64_t)b->header.dataOffset + blk.offset)) return 0;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  if (!ReadExact(b->file, p, blk.bytes)) return 0;
  int64_t pos = 0;
  for (int32_t r = 0; r < blk.count; ++r) {
    // Each record moves on by its own size, which must stay inside the bytes read.
    if (pos + kSpriteHeaderSize > blk.bytes) return 0;
    // The body size is taken from the raw record, since the index is not consulted here. Its
    // bounds must be checked before FixUp, whose size argument is made from this same value.
    const int32_t body = Get32(p + pos + 12);
    if (body < 0 || pos + kSpriteHeaderSize + body > blk.bytes) return 0;
    if (!FixUp(p + pos, body + kSpriteHeaderSize)) return 0;
    if (table) *table++ = reinterpret_cast<SpriteHeader*>(p + pos);
    pos += kSpriteHeaderSize + body;
  }
  return 1;
}
