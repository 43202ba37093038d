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
  int16_t x;       // left column of the area the sprite was cut from
  int16_t y;       // top row
  int16_t width;   // pixels per row, at least 1
  int16_t height;  // rows, at least 1
  int16_t user1;   // values given to the bank writer; no drawing operation reads them
  int16_t user2;
  int32_t bodySize;  // bytes of the body, end-of-row bytes included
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
constexpr uint8_t kRowEnd = 0x00;  // end of row
constexpr uint8_t kRowFillMax =
    0x7F;                           // 0x01..0x7F: that many pixels of the colour byte that follows
constexpr uint8_t kRowSkip = 0x80;  // followed by a count 1..255 of transparent pixels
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
int SpriteBankBuildBlocks(int32_t slot, int32_t count, const int32_t* firsts, const int32_t* lasts,
                          SpriteBankBlock* blocks);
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
// The merge's passes: every input in order, and one input's records appended to the new file
// with their entries in the new index (offsets after the records written before). 1, or 0 at
// the first input that does not open or read, or a record that does not fit its room.
struct SpriteBankMergeState {
  HFILE out;
  uint8_t* indexRoom;  // an input's index
  int32_t indexRoomSize;
  uint8_t* newIndex;    // stored entries
  int32_t entries;      // entries the new index holds
  uint8_t* recordRoom;  // one input record
  int32_t recordRoomSize;
  int32_t written;  // record bytes written so far
  int32_t entry;    // entries filled so far
};
int SpriteBankAppendBanks(SpriteBankMergeState* m, const char* const* paths, int count);
int SpriteBankAppendBank(SpriteBankMergeState* m, const char* path);

// The writers from FLC animations. Each decodes frames into the work port, builds the bank's
// header and index and each record in a block of its own, writes through the file layer and
// leaves the animation and the bank file closed, also after a failure (a failed bank keeps the
// placeholder header and index, every field 0). Frames count from 1: frame f is the picture
// after the first f frames.
//
// One sprite per frame from first to last (1 <= first <= last <= 32767), each the frame's
// bounding box of pixels other than the key (one pixel smaller on each side with trim), shown on
// the screen as it is cut; the user values from the lists (one per frame, 0 without a list). A
// frame without such pixels, or a trimmed box of nothing, is a failure.
int SpriteBankFromPicture(const char* flcPath, const char* bankPath, int32_t first, int32_t last,
                          uint8_t key, int32_t trim, const int16_t* userList1,
                          const int16_t* userList2);
// count sprites cut from the cells of a sprite sheet in frame (1 to 32767): bands between marker
// rows (whose first pixel is not the key), cells between separator pixels in the row below a
// band's top marker. A missing band, separator or cell, or a band of no rows, is a failure.
int SpriteBankFromGrid(const char* flcPath, const char* bankPath, int32_t frame, int32_t count,
                       uint8_t key, uint8_t separator);
// A bank being written: the header and index block, room for the largest record, what is written.
struct SpriteBankWriter {
  HFILE file;
  uint8_t* head;    // the stored header and index: 32 + 8 * planned bytes
  int32_t planned;  // sprites the index has room for
  uint8_t* record;  // one stored record
  int32_t recordRoom;
  int32_t count;  // sprites written
  int32_t total;  // record bytes written
};
// The steps of the writers: the frame loop, the cell loop, and the record writers (one rectangle
// of the port compressed with the key and written with its index entry).
int SpriteBankWriteFrames(SpriteBankWriter* w, HFILE flc, int32_t first, int32_t last, uint8_t key,
                          int32_t trim, const int16_t* userList1, const int16_t* userList2);
int SpriteBankWriteRecord(SpriteBankWriter* w, Port* port, const Rect16* rect, uint8_t key,
                          int16_t user1, int16_t user2);
int SpriteBankWriteCells(SpriteBankWriter* w, HFILE flc, int32_t frame, uint8_t key,
                         uint8_t separator);
int SpriteBankWriteCellRecord(SpriteBankWriter* w, Port* port, const Rect16* rect, uint8_t key);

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

// Draw onto the key colour: only the port's pixels that hold the key take the sprite's colour
// (the key is compared untranslated). The Limited ones write at most *budget pixels, lower the
// budget by each one written and stop when it is used up; a budget of 0 or less, or none, draws
// nothing and locks nothing.
void SpriteDrawOnKey(Port* port, const SpriteHeader* s, int x, int y, uint8_t key);
void SpriteDrawOnKeyHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t key);
void SpriteDrawOnKeyReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t key, int n);
void SpriteRemapDrawOnKey(Port* port, const SpriteHeader* s, int x, int y, uint8_t key);
void SpriteRemapDrawOnKeyHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t key);
void SpriteRemapDrawOnKeyReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                                 int n);

void SpriteDrawOnKeyLimited(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                            int* budget);
void SpriteDrawOnKeyLimitedHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                                int* budget);
void SpriteDrawOnKeyLimitedReduced(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                                   int* budget, int n);
void SpriteRemapDrawOnKeyLimited(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                                 int* budget);
void SpriteRemapDrawOnKeyLimitedHalf(Port* port, const SpriteHeader* s, int x, int y, uint8_t key,
                                     int* budget);
void SpriteRemapDrawOnKeyLimitedReduced(Port* port, const SpriteHeader* s, int x, int y,
                                        uint8_t key, int* budget, int n);

// Copy-through: under the sprite's opaque pixels the target takes the source port's byte at the
// same column and row (at the smaller sizes the output position's); the sprite's colours are not
// read. The clip is bounded by both ports.
void SpriteCopyThrough(Port* target, Port* source, const SpriteHeader* s, int x, int y);
void SpriteCopyThroughHalf(Port* target, Port* source, const SpriteHeader* s, int x, int y);
void SpriteCopyThroughReduced(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                              int n);
void SpriteRemapCopyThrough(Port* target, Port* source, const SpriteHeader* s, int x, int y);
void SpriteRemapCopyThroughHalf(Port* target, Port* source, const SpriteHeader* s, int x, int y);
void SpriteRemapCopyThroughReduced(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                   int n);

// Stipple: every (step + 1)-th pixel of the walk, the count starting afresh on every row when
// restart is non-zero and running on otherwise. A step of 0 or less is the plain draw.
void SpriteDrawStipple(Port* port, const SpriteHeader* s, int x, int y, int step, int restart);
void SpriteDrawStippleHalf(Port* port, const SpriteHeader* s, int x, int y, int step, int restart);
void SpriteDrawStippleReduced(Port* port, const SpriteHeader* s, int x, int y, int step,
                              int restart, int n);
void SpriteRemapDrawStipple(Port* port, const SpriteHeader* s, int x, int y, int step, int restart);
void SpriteRemapDrawStippleHalf(Port* port, const SpriteHeader* s, int x, int y, int step,
                                int restart);
void SpriteRemapDrawStippleReduced(Port* port, const SpriteHeader* s, int x, int y, int step,
                                   int restart, int n);

// The plain draw with a mark in the transparent gaps of each row, one pixel in from the gap's
// ends (none at the left end of a row's first skip code, none at the right end of a gap that ends
// the row). Full size, direct.
void SpriteDrawEdged(Port* port, const SpriteHeader* s, int x, int y, uint8_t mark);

// Saves the port's bytes under the sprite's opaque pixels into its save area, as SpriteDrawSave
// would, and draws nothing. No save area: nothing.
void SpriteGrabUnder(Port* port, const SpriteHeader* s, int x, int y);

// Draws without any clipping; the caller guarantees that the sprite lies inside the port.
void SpriteDrawUnclipped(Port* port, const SpriteHeader* s);
void SpriteDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y);
void SpriteRemapDrawUnclipped(Port* port, const SpriteHeader* s);
void SpriteRemapDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y);

// Every pixel of the port with low <= value <= high becomes colour.
void ReplaceColorRange(Port* port, uint8_t low, uint8_t high, uint8_t colour);
