// Run-length sprites: the record, the row codes, the scale tables, the bank reader and writers,
// and the blitter grid that draws sprites into ports.
#pragma once

#include <cstdint>
#include <cstring>

#include "Core/display/Port.h"

// ---------------------------------------------------------------------------------------------
// Sprite record: a 24-byte header followed directly by the run-length body. The body always lies
// at header + 24; the two 4-byte pointer slots of the stored header (bytes 16 to 23) together
// hold the 8-byte save-area pointer in memory. Records follow one another in memory at any
// address, so the header is byte-aligned and the pointer is read and written with memcpy.
#pragma pack(push, 1)
struct SpriteHeader {
  int16_t x;        // left column of the area the sprite was cut from
  int16_t y;        // top row
  int16_t width;    // pixels per row, at least 1
  int16_t height;   // rows, at least 1
  int16_t user1;    // values given to the bank writer; no drawing operation reads them
  int16_t user2;
  int32_t bodySize; // bytes of the body, end-of-row bytes included
  uint8_t pointerSlots[8];
};
#pragma pack(pop)
static_assert(sizeof(SpriteHeader) == 24, "the sprite header is stored as 24 bytes");
static_assert(alignof(SpriteHeader) == 1, "sprite records lie at any address");

constexpr int kSpriteHeaderSize = 24;

inline const uint8_t* SpriteBody(const SpriteHeader* s) {
  return reinterpret_cast<const uint8_t*>(s) + kSpriteHeaderSize;
}
inline uint8_t* SpriteSaveArea(const SpriteHeader* s) {
  uint8_t* p;
  memcpy(&p, s->pointerSlots, sizeof p);
  return p;
}
inline void SpriteSetSaveArea(SpriteHeader* s, uint8_t* area) {
  memcpy(s->pointerSlots, &area, sizeof area);
}

// Row codes of the body. Every row ends with kRowEnd and holds at least one code before it.
constexpr uint8_t kRowEnd = 0x00;    // end of row
constexpr uint8_t kRowFillMax = 0x7F; // 0x01..0x7F: that many pixels of the colour byte that follows
constexpr uint8_t kRowSkip = 0x80;   // followed by a count 1..255 of transparent pixels
                                     // 0x81..0xFF: code - 0x80 literal colour bytes follow

// Scale tables for the reduced sizes: row n holds c / (n + 1) and c % (n + 1) for c in 0..255.
// Rows 16 and 17 are built too, so that every reduction the dispatchers accept has a row.
constexpr int kScaleRows = 18;
extern uint8_t gScaleQuot[kScaleRows][256];
extern uint8_t gScaleRem[kScaleRows][256];

// Frees the bank slots and builds the scale tables. Always 1.
int InitSprites();

// 1 when a record held in `size` bytes (its header, in host order, and what follows) is what the
// blitters take it for: a width and a height of at least 1, a body of bodySize bytes inside the
// record, and in that body exactly `height` rows, each of at least one code and ended by
// kRowEnd, every code's bytes inside the body, and the pixels of each row adding up to exactly
// the width. The blitters rely on this and check nothing while they draw, so every reader that
// brings records into memory checks each one once, here, and refuses it otherwise. Records made
// by the compressor are valid by construction.
int SpriteRecordValid(const SpriteHeader* s, int64_t size);

// ---------------------------------------------------------------------------------------------
// Sprite banks: a 32-byte header, an index of (offset, size) pairs, then the records.
constexpr int kSpriteBankSlots = 8;
constexpr int kSpriteBankHeaderSize = 32;
constexpr int kSpriteIndexEntrySize = 8;

struct SpriteBankHeader {
  int32_t count;        // number of sprites
  int32_t indexOffset;  // 32
  int32_t indexSize;    // count * 8
  int32_t dataOffset;   // 32 + count * 8
  int32_t totalBytes;   // sum of all record sizes
  int32_t reserved[3];
};
static_assert(sizeof(SpriteBankHeader) == kSpriteBankHeaderSize, "bank header is 32 bytes");

struct SpriteIndexEntry {
  int32_t offset;  // from the data offset
  int32_t size;    // 24 + body size
};
static_assert(sizeof(SpriteIndexEntry) == kSpriteIndexEntrySize, "index entry is 8 bytes");

struct SpriteBankSlot {
  int32_t inUse;
  HFILE file;
  SpriteBankHeader header;
  const uint8_t* index;  // the caller's index buffer (stored bytes), or null
};

// A run of consecutive records: offset of the first from the data offset, number of records,
// bytes covered.
struct SpriteBankBlock {
  int32_t offset;
  int32_t count;
  int32_t bytes;
};
static_assert(sizeof(SpriteBankBlock) == 12, "block record is three 32-bit values");

extern SpriteBankSlot gSpriteBanks[kSpriteBankSlots];
extern int32_t gSpriteBanksOpen;

int SpriteBankOpen(const char* path, int32_t* slot, int32_t* count);
int SpriteBankClose(int32_t slot);
int SpriteBankGetHeader(int32_t slot, SpriteBankHeader** header);
int SpriteBankGetIndexSize(int32_t slot, int32_t* size);
int SpriteBankGetCount(int32_t slot, int32_t* count);
int SpriteBankReadIndex(int32_t slot, void* buffer, int32_t* size);
int SpriteBankReadSprite(int32_t slot, int32_t n, void* buffer, int32_t* size);
int SpriteBankReadRange(int32_t slot, int32_t first, int32_t last, void* buffer,
                        SpriteHeader** table, int32_t* total);
int SpriteBankRangeSize(int32_t slot, int32_t first, int32_t last, int32_t* total);
int SpriteBankReadRangeBlock(int32_t slot, int32_t first, int32_t last, void* buffer,
                             SpriteHeader** table, int32_t* size);
int SpriteBankBuildBlocks(int32_t slot, int32_t count, const int32_t* firsts,
                          const int32_t* lasts, SpriteBankBlock* blocks);
int SpriteBankReadBlock(int32_t slot, void* buffer, SpriteHeader** table,
                        const SpriteBankBlock* blocks, int32_t i);
// Index entry a of an open bank, from its index buffer or from the file.
int SpriteBankGetEntry(int32_t slot, int32_t a, SpriteIndexEntry* entry);

// ---------------------------------------------------------------------------------------------
// Compressor and bank writers.
int SpriteCompressRow(const uint8_t* src, uint8_t* out, int width, uint8_t key);
int SpriteCompressRect(Port* port, const Rect16* rect, uint8_t key, uint8_t* out);
int SpriteFindBounds(Port* port, Rect16* rect, uint8_t key);
int SpriteFindFirstRow(Port* port, uint8_t key);
int SpriteFindLastRow(Port* port, uint8_t key);
int SpriteFindFirstColumn(Port* port, uint8_t key, int top, int bottom);
int SpriteFindLastColumn(Port* port, uint8_t key, int top, int bottom);
int GridFindRowMark(Port* port, uint8_t colour, int startRow, int endRow);
int GridFindBand(Port* port, uint8_t colour, int startRow, int* top, int* bottom);
int GridFindColumn(Port* port, uint8_t colour, int startColumn, int row);
int GridFindColumnNot(Port* port, uint8_t colour, int startColumn, int row);
int GridFindCell(Port* port, uint8_t separator, int row, int startColumn, int* left, int* right);
// Joins count banks into one. The scratch block holds the largest input index, the new index and
// the largest record; when it is null or smaller than scratchSize needs, the merge takes a block
// of its own of the size the inputs need.
int SpriteBankMerge(const char* path, const char* const* paths, int count, void* scratch,
                    int32_t scratchSize);
int SpriteBankMergeSizes(const char* const* paths, int count, int32_t* sprites, int32_t* bytes,
                         int32_t* largestIndex, int32_t* largestRecord);

// ---------------------------------------------------------------------------------------------
// The blitter grid. Every operation clips to gClipRect and to the port, locks the port once
// around its writes, and translates colours through gSpriteRemap in its Remap variants.
extern Rect16 gClipRect;
extern const uint8_t* gSpriteRemap;

void SetSpriteRemap(const uint8_t* table);
void ClearSpriteRemap();

// The blitters move bytes with the widest vector moves the processor has (on x86-64 AVX-512 with
// byte permutes when it is there, else SSE2); both give the same bytes. SpriteBlitWideMoves(0)
// keeps them to the baseline moves and 1 allows the wide ones again; the result is 1 when the
// wide moves are in use. For the tests and benchmarks that check or measure both.
int SpriteBlitWideMoves(int allow);

// Draw, DrawSave, Restore, Fill and FillCount, direct and remapped, at full, half and reduced
// size. The reduced ones take the reduction n last: n <= 0 draws at full size, 1 at half size,
// n > 17 draws nothing. DrawSave and Restore use the save area the header points at and do
// nothing without one. FillCount gives the number of pixels it wrote.
void SpriteDraw(Port* port, const SpriteHeader* s, int x, int y);
void SpriteDrawHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteDrawReduced(Port* port, const SpriteHeader* s, int x, int y, int n);
void SpriteRemapDraw(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawReduced(Port* port, const SpriteHeader* s, int x, int y, int n);

void SpriteDrawSave(Port* port, const SpriteHeader* s, int x, int y);
void SpriteDrawSaveHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteDrawSaveReduced(Port* port, const SpriteHeader* s, int x, int y, int n);
void SpriteRemapDrawSave(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawSaveHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawSaveReduced(Port* port, const SpriteHeader* s, int x, int y, int n);

void SpriteRestore(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRestoreHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRestoreReduced(Port* port, const SpriteHeader* s, int x, int y, int n);
void SpriteRemapRestore(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapRestoreHalf(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapRestoreReduced(Port* port, const SpriteHeader* s, int x, int y, int n);

void SpriteFill(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
void SpriteFillHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
void SpriteFillReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour, int n);
void SpriteRemapFill(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
void SpriteRemapFillHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
void SpriteRemapFillReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour, int n);

int SpriteFillCount(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
int SpriteFillCountHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
int SpriteFillCountReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour, int n);
int SpriteRemapFillCount(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
int SpriteRemapFillCountHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour);
int SpriteRemapFillCountReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t colour,
                                int n);

// Draws without any clipping; the caller guarantees that the sprite lies inside the port.
void SpriteDrawUnclipped(Port* port, const SpriteHeader* s);
void SpriteDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawUnclipped(Port* port, const SpriteHeader* s);
void SpriteRemapDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y);

// Every pixel of the port with low <= value <= high becomes colour.
void ReplaceColorRange(Port* port, uint8_t low, uint8_t high, uint8_t colour);
