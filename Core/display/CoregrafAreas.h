// The object, sprite and misc areas: three 100,000-byte work buffers, each cut into consecutive
// areas, one per loaded file, with a table of the areas' starts. A sprite bank loaded into an
// area becomes a table of n sprite pointers (sizeof (void*) bytes each) followed by the n records;
// a raw object file is copied into a sprite area as it is. Beside them: the two lists of
// save-under slots, their resets, and a stencil copy through a sprite of a raw object file.
#pragma once

#include <cstdint>
#include <cstring>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"

enum {
  OBJECT_AREA_SLOTS = 64,
  SPRITE_AREA_SLOTS = 40,
  MISC_AREA_SLOTS = 110,
  FIXED_SAVE_SLOTS = 40,
  POOL_SAVE_SLOTS = 110,
};

// Entry i is the start of area i; entry count is where the next area starts (the end of the last
// one). A reset points every entry at the buffer's start. The object and misc tables keep each
// area's sprite count and the bytes of all their areas; the sprite table leaves both at 0.
template <int N>
struct AreaTableRecord {
  uint8_t* start[N + 1];
  int16_t count;
  int16_t sprites[N];
  int32_t total;
};
extern AreaTableRecord<OBJECT_AREA_SLOTS> objareas;     // work buffer 1
extern AreaTableRecord<SPRITE_AREA_SLOTS> spriteareas;  // work buffer 15
extern AreaTableRecord<MISC_AREA_SLOTS> miscareas;      // work buffer 13

// Sprite i of a pointer table as an area holds it. Tables lie at any address (areas follow one
// another byte by byte), so the pointer is read with memcpy.
inline SpriteHeader* AreaSprite(const uint8_t* table, uint16_t index) {
  SpriteHeader* s;
  memcpy(&s, table + (size_t)index * sizeof s, sizeof s);
  return s;
}

void ResetObjectAreas();
void ResetSpriteAreas();
void ResetMiscAreas();

// Loads every sprite of a bank into the next object (misc) area, the PIC port's pixels serving as
// scratch for the bank's index. The index of the bank's last sprite (count - 1; 0 for a bank of
// one sprite, as for a failure); 0, with the overflow text, when the table is full; 0, with a box
// naming the step and the bank, when the bank does not open, its index does not read or exceeds
// the scratch port, its pointers and records do not fit the space left in the buffer, or it does
// not close. A failure leaves the table as it was.
int16_t LoadObject(const char* bankName);
int16_t MiscObject(const char* bankName);
// The same into the next sprite area, with the work port as scratch. 1, or 0 on a failure.
int16_t LoadSprites(const char* bankName);

// Reads the raw object file ObjectFileNames[index] from the Spr folder of the data root (on
// DriveStrings prefix 1 unless noDrive is set) into the next sprite area. A file that does not open
// ends the program (FatalError kind 2, number 7). 1; 0 for a full table, an index outside the
// table or at its null, a file larger than the space left or one that does not read whole.
int16_t LoadObjectFile(int16_t index, int16_t noDrive);

// Raw object file: u32 offsets of the sprites from the file's start, then at each offset i16 x,
// y, width, height, two bytes not used, and height rows of sprite row codes (0x80 n skip, 0x01 to
// 0x7F run and its value byte, 0x81 to 0xFF literal bytes, 0x00 the end of every row).
//
// Copies from src to dst the pixels under sprite index of the file, at x, y (the sprite's own
// position when x or y is negative); the value bytes are read past, not used. Reads only within
// the file's size bytes and writes only inside gClipRect and both ports.
void CopySpriteShapeSized(Port* src, Port* dst, const uint8_t* objectFile, int32_t size,
                          uint16_t index, int16_t x, int16_t y);
// The size is taken from the sprite area the pointer lies in; a pointer in none copies nothing.
void CopySpriteShape(Port* src, Port* dst, const uint8_t* objectFile, uint16_t index, int16_t x,
                     int16_t y);
// The width and height the stencil copy last read from an object file.
extern int16_t ShapeWidth;
extern int16_t ShapeHeight;

// ---------------------------------------------------------------- save-under slots

struct SpriteSaveSlot {
  SpriteHeader* sprite;  // null in an empty slot
  uint8_t* buffer;       // where the pixels under it are kept
  int16_t size;          // width x height; written by the pool list only
  int16_t x;
  int16_t y;
};

// 40 fixed slots with their own buffers, and 110 pool slots carved from the sprite save pool.
struct SpriteSaveSlotLists {
  SpriteSaveSlot fixed[FIXED_SAVE_SLOTS];
  int16_t fixedCount;
  SpriteSaveSlot pool[POOL_SAVE_SLOTS];
  int16_t poolCount;
};
extern SpriteSaveSlotLists SpriteSaveSlots;

// The block that holds the fixed slots' buffers: the sum of SpriteSlotSizes, taken at the first
// ResetSpriteSlots and freed by CoreExit.
extern uint8_t* SpriteSlotBlock;
extern int32_t SpriteSlotBlockBytes;

// Empties the fixed list: every slot without sprite at 0, 0, its buffer laid out from the block by
// SpriteSlotSizes (a slot the table gives no size gets none); the first two i32 of the fixed-slot
// table (work buffer 16) become -1.
void ResetSpriteSlots();
// Empties the pool list: every slot without sprite at 0, 0 with the pool's start as its buffer;
// the first two i32 of the pool (work buffer 14) become -1.
void ResetSpritePool();
void FreeSpriteSlotBlock();
