// The bank writers from FLC animations: one sprite per frame cut to its bounding box, or the
// cells of a sprite sheet held in one frame.
#include "Core/display/Coregraf.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteFile.h"

using spritefile::PutBankHeader;
using spritefile::PutIndexEntry;
using spritefile::PutRecordHeader;
using spritefile::SeekTo;
using spritefile::WriteExact;

namespace {

// The frame numbers FlcPlayFrames can reach.
constexpr int32_t kLastFrame = INT16_MAX;

// Takes the writer's blocks for n sprites of at most the work port's size, creates the bank file
// and writes the placeholder header and index. On failure what was taken is given back by End.
int Begin(SpriteBankWriter* w, const char* path, int32_t n) {
  const int64_t headBytes = kSpriteBankHeaderSize + (int64_t)n * kSpriteIndexEntrySize;
  // A row compresses to at most two bytes a pixel and its end.
  const int64_t recordBytes =
      kSpriteHeaderSize + (int64_t)WorkPort.height * (2 * (int64_t)WorkPort.width + 1);
  if (n < 0 || headBytes > INT32_MAX || recordBytes > INT32_MAX) return 0;
  w->head = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, (int32_t)headBytes));
  if (!w->head) return 0;
  w->record = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, (int32_t)recordBytes));
  if (!w->record) return 0;
  w->planned = n;
  w->recordRoom = (int32_t)recordBytes;
  memset(w->head, 0, (size_t)headBytes);
  if (!CoreFileOpen(path, &w->file, 6)) {
    w->file = 0;
    return 0;
  }
  return WriteExact(w->file, w->head, (int32_t)headBytes);
}

// The header completed and written again with the index behind it.
int Finish(SpriteBankWriter* w) {
  if (w->count != w->planned) return 0;
  PutBankHeader(w->head, w->count, w->total);
  return SeekTo(w->file, 0) &&
         WriteExact(w->file, w->head, kSpriteBankHeaderSize + w->planned * kSpriteIndexEntrySize);
}

void End(SpriteBankWriter* w) {
  if (w->file > 0) CoreFileClose(w->file);
  if (w->record) CORE_FREE_PTR(w->record);
  if (w->head) CORE_FREE_PTR(w->head);
  *w = SpriteBankWriter{};
}

// The frame of the animation that the steps cut from, the bank file and its blocks around them.
template <class Steps>
int WriteBank(const char* flcPath, const char* bankPath, int32_t n, Steps steps) {
  HFILE anim;
  if (!FlcOpen(flcPath, &anim)) return 0;
  SpriteBankWriter w{};
  const int ok = Begin(&w, bankPath, n) && steps(&w, anim) && Finish(&w);
  End(&w);
  FlcClose(anim);
  return ok;
}

}  // namespace

int SpriteBankWriteRecord(SpriteBankWriter* w, Port* port, const Rect16* rect, uint8_t key,
                          int16_t user1, int16_t user2) {
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width < 1 || height < 1 || w->count >= w->planned ||
      kSpriteHeaderSize + (int64_t)height * (2 * width + 1) > w->recordRoom)
    return 0;
  const int32_t body = SpriteCompressRect(port, rect, key, w->record + kSpriteHeaderSize);
  if (body <= 0) return 0;
  const int32_t size = kSpriteHeaderSize + body;
  if ((int64_t)w->total + size > INT32_MAX) return 0;
  PutRecordHeader(w->record, rect->left, rect->top, (int16_t)width, (int16_t)height, user1, user2,
                  body);
  if (!WriteExact(w->file, w->record, size)) return 0;
  PutIndexEntry(w->head + kSpriteBankHeaderSize, w->count, w->total, size);
  w->count++;
  w->total += size;
  PutBankHeader(w->head, w->count, w->total);
  return 1;
}

int SpriteBankWriteCellRecord(SpriteBankWriter* w, Port* port, const Rect16* rect, uint8_t key) {
  return SpriteBankWriteRecord(w, port, rect, key, 0, 0);
}

int SpriteBankWriteFrames(SpriteBankWriter* w, HFILE flc, int32_t first, int32_t last, uint8_t key,
                          int32_t trim, const int16_t* userList1, const int16_t* userList2) {
  if (first < 1 || last < first || last > kLastFrame) return 0;
  for (int32_t f = first; f <= last; ++f) {
    if (!FlcPlayFrames(flc, (int16_t)f)) return 0;
    Rect16 r;
    if (!SpriteFindBounds(&WorkPort, &r, key)) return 0;
    PortCopyRect(&WorkPort, &ScreenPort, &r, &r);
    if (trim) {
      r.left++;
      r.top++;
      r.right--;
      r.bottom--;
    }
    const int32_t i = f - first;
    if (!SpriteBankWriteRecord(w, &WorkPort, &r, key, userList1 ? userList1[i] : 0,
                               userList2 ? userList2[i] : 0))
      return 0;
  }
  return 1;
}

int SpriteBankWriteCells(SpriteBankWriter* w, HFILE flc, int32_t frame, uint8_t key,
                         uint8_t separator) {
  if (frame < 1 || frame > kLastFrame) return 0;
  if (!FlcPlayFrames(flc, (int16_t)frame)) return 0;
  int top, bottom;
  if (!GridFindBand(&WorkPort, key, 0, &top, &bottom)) return 0;
  int from = GridFindColumn(&WorkPort, separator, 0, top + 1) + 1;
  if (from == 0) return 0;
  while (w->count < w->planned) {
    int left, right;
    if (!GridFindCell(&WorkPort, separator, top + 1, from, &left, &right)) {
      // The next band, from the row after this one's bottom marker.
      if (!GridFindBand(&WorkPort, key, bottom + 1, &top, &bottom)) return 0;
      from = GridFindColumn(&WorkPort, separator, 0, top + 1) + 1;
      if (from == 0 || !GridFindCell(&WorkPort, separator, top + 1, from, &left, &right)) return 0;
    }
    const Rect16 cell = {(int16_t)left, (int16_t)(top + 1), (int16_t)right, (int16_t)bottom};
    if (!SpriteBankWriteCellRecord(w, &WorkPort, &cell, key)) return 0;
    from = right + 1;
  }
  return 1;
}

int SpriteBankFromPicture(const char* flcPath, const char* bankPath, int32_t first, int32_t last,
                          uint8_t key, int32_t trim, const int16_t* userList1,
                          const int16_t* userList2) {
  if (first < 1 || last < first || last > kLastFrame) return 0;
  return WriteBank(flcPath, bankPath, last - first + 1, [&](SpriteBankWriter* w, HFILE anim) {
    return SpriteBankWriteFrames(w, anim, first, last, key, trim, userList1, userList2);
  });
}

int SpriteBankFromGrid(const char* flcPath, const char* bankPath, int32_t frame, int32_t count,
                       uint8_t key, uint8_t separator) {
  if (frame < 1 || frame > kLastFrame || count < 0) return 0;
  return WriteBank(flcPath, bankPath, count, [&](SpriteBankWriter* w, HFILE anim) {
    return SpriteBankWriteCells(w, anim, frame, key, separator);
  });
}
