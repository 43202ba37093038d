// Joins several sprite banks into one: the header, a new index, then every input's records in
// the order given.
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteFile.h"

using spritefile::PutBankHeader;
using spritefile::PutIndexEntry;
using spritefile::PutRecordHeader;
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
    // Paths are compared as text: Art/a.bnk matches ART\A.BNK. When one is shorter, its terminator
    // differs from the other's character here, so neither is read past its end.
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

}  // namespace

// Copies one input's records to the end of the output and gives each an entry in newIndex. Every
// failure after the open still reaches the close, which frees the slot and drops its hold on
// indexRoom before the next bank reuses it.
int SpriteBankAppendBank(SpriteBankMergeState* m, const char* path) {
  int32_t slot, count;
  if (!SpriteBankOpen(path, &slot, &count)) return 0;
  int ok = 1;
  int32_t indexSize = 0;
  if (!SpriteBankGetIndexSize(slot, &indexSize) || indexSize > m->indexRoomSize ||
      !SpriteBankReadIndex(slot, m->indexRoom, nullptr))
    ok = 0;
  for (int32_t n = 0; ok && n < count; ++n) {
    SpriteIndexEntry e;
    // The room sizes and entry total come from an earlier pass over the files, so they are checked
    // again against what is read now.
    if (m->entry >= m->entries || !SpriteBankGetEntry(slot, n, &e) || e.size > m->recordRoomSize ||
        !SpriteBankReadSprite(slot, n, m->recordRoom, nullptr)) {
      ok = 0;
      break;
    }
    const SpriteHeader* s = reinterpret_cast<const SpriteHeader*>(m->recordRoom);
    uint8_t head[kSpriteHeaderSize];
    // SpriteBankReadSprite left the header in host form; it goes back to file form here, without
    // the save-area pointer.
    PutRecordHeader(head, s->x, s->y, s->width, s->height, s->user1, s->user2, s->bodySize);
    if (!WriteExact(m->out, head, sizeof head) ||
        !WriteExact(m->out, m->recordRoom + kSpriteHeaderSize, s->bodySize) ||
        (int64_t)m->written + e.size > INT32_MAX) {
      ok = 0;
      break;
    }
    // The offset is the number of record bytes written before this one: records of 100 and 250
    // bytes get offsets 0 and 100, and written ends at 350.
    PutIndexEntry(m->newIndex, m->entry, m->written, e.size);
    m->written += e.size;
    m->entry++;
  }
  SpriteBankClose(slot);
  return ok;
}

int SpriteBankAppendBanks(SpriteBankMergeState* m, const char* const* paths, int count) {
  for (int i = 0; i < count; ++i)
    if (!SpriteBankAppendBank(m, paths[i])) return 0;
  return 1;
}

// Opens each input in turn to find the room a merge needs, with one slot in use at a time. The
// results are set only on success; no inputs give four zeros.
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
        if (!SpriteBankGetEntry(slot, a, &e) || e.size < kSpriteHeaderSize)
          ok = 0;
        else if (e.size > bigRecord)
          bigRecord = e.size;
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

  // The memory is cut into three: the largest input index, the new index, the largest record. With
  // a largest index of 400 bytes the new index starts at 400 and the record room right behind its
  // sum entries.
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

  // The output is opened only after the inputs are measured and the memory is there, so an input
  // that fails measuring leaves a file at path alone.
  HFILE out;
  if (!CoreFileOpen(path, &out, 6)) {
    if (own) CORE_FREE_PTR(own);
    return 0;
  }
  uint8_t header[kSpriteBankHeaderSize];
  PutBankHeader(header, sum, total);
  // A provisional header and a zeroed index hold the place so that the records land behind them;
  // both are written again once the offsets are known.
  int ok = WriteExact(out, header, sizeof header) &&
           WriteExact(out, newIndex, sum * kSpriteIndexEntrySize);
  SpriteBankMergeState m{out, indexRoom, bigIndex, newIndex, sum, recordRoom, bigRecord, 0, 0};
  ok = ok && SpriteBankAppendBanks(&m, paths, count);
  if (ok && m.entry == sum) {
    // written replaces the sum of the inputs' totalBytes, which may also count bytes that no entry
    // covers and that were not copied.
    PutBankHeader(header, sum, m.written);
    ok = SeekTo(out, 0) && WriteExact(out, header, sizeof header) &&
         WriteExact(out, newIndex, sum * kSpriteIndexEntrySize);
  } else {
    ok = 0;
  }
  CoreFileClose(out);
  if (own) CORE_FREE_PTR(own);
  return ok;
}
