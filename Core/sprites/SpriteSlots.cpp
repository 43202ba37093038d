// Save-under slots, the pointer-table draws and the grab-under's callers.
#include "Core/sprites/SpriteSlots.h"

#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"

namespace {

// The sprite save pool: work buffer 14.
constexpr int kPoolBuffer = 13;

// The index goes through unchecked, so callers must already know it lies inside the table;
// ObjectSpriteDraw tests it first.
SpriteHeader* TableSprite(SpriteTable table, uint16_t index) {
  return AreaSprite(static_cast<const uint8_t*>(table), index);
}

}  // namespace

void SpriteDrawAt(Port* port, const SpriteHeader* s, int16_t x, int16_t y) {
  SpriteDraw(port, s, x, y);
}

void SpriteDrawStippleAt(Port* port, const SpriteHeader* s, int16_t x, int16_t y, int32_t step) {
  SpriteDrawStipple(port, s, x, y, step, 0);
}

int16_t SpriteTablePos(SpriteTable table, uint16_t index, int16_t which) {
  const SpriteHeader* s = TableSprite(table, index);
  return which == 0 ? s->x : which == 1 ? s->y : 0;
}

int16_t SpriteTableSize(SpriteTable table, uint16_t index, int16_t which) {
  const SpriteHeader* s = TableSprite(table, index);
  return which == 0 ? s->width : which == 1 ? s->height : 0;
}

void SpriteTableDraw(Port* port, SpriteTable table, uint16_t index, int16_t x, int16_t y) {
  SpriteDrawAt(port, TableSprite(table, index), x, y);
}

void ObjectSpriteDraw(Port* port, int16_t number, uint16_t index, int16_t x, int16_t y) {
  // The order matters: number is signed and must be proved in range before it indexes sprites.
  // index is unsigned, so it needs only the upper bound.
  if (number < 0 || number >= objareas.count || index >= objareas.sprites[number]) return;
  SpriteTableDraw(port, objareas.start[number], index, x, y);
}

void SpriteTableDrawSave(Port* port, SpriteTable table, uint16_t index, int16_t x, int16_t y) {
  SpriteSlotDrawSave(port, TableSprite(table, index), x, y);
}

void SpriteSlotDrawSave(Port* port, SpriteHeader* s, int16_t x, int16_t y) {
  const int16_t i = SpriteSaveSlots.fixedCount;
  if (i < 0 || i >= FIXED_SAVE_SLOTS) return;
  SpriteSaveSlot& slot = SpriteSaveSlots.fixed[i];
  // Slot i's buffer holds entry i + 1 of the size table; the last slot has none.
  const int32_t room = i + 1 < FIXED_SAVE_SLOTS ? SpriteSlotSizes[i + 1] : 0;
  // The product is taken in 64 bits so that it cannot wrap and pass the test. In slot 0 a 40 x 30
  // sprite needs 1200 bytes and is compared with SpriteSlotSizes[1].
  if (!slot.buffer || (int64_t)s->width * s->height > room) return;
  SpriteSetSaveArea(s, slot.buffer);
  // The slot keeps the pointer, not a copy, so the sprite must still be in memory when the slot is
  // restored.
  slot.sprite = s;
  slot.x = x;
  slot.y = y;
  SpriteSaveSlots.fixedCount = (int16_t)(i + 1);
  SpriteDrawSave(port, s, x, y);
}

void SpriteSlotRestore(Port* port, int16_t i) {
  if (i < 0 || i >= FIXED_SAVE_SLOTS) return;
  const SpriteSaveSlot& slot = SpriteSaveSlots.fixed[i];
  if (!slot.sprite || !slot.buffer) return;
  // The save area is set on the sprite, not passed to the restore. A sprite saved in two slots
  // points at the later buffer, so it is aimed back at this slot's own.
  SpriteSetSaveArea(slot.sprite, slot.buffer);
  SpriteRestore(port, slot.sprite, slot.x, slot.y);
}

void SpritePoolDrawSave(Port* port, SpriteHeader* s, int16_t x, int16_t y, int16_t grabOnly,
                        int16_t n) {
  const int16_t i = SpriteSaveSlots.poolCount;
  uint8_t* pool = WorkBuffers[kPoolBuffer];
  if (i < 0 || i >= POOL_SAVE_SLOTS || !pool) return;
  int64_t offset = 0;
  // Slots are packed end to end: after sizes 1200 and 500, slot 2 starts at offset 1700. Changing
  // an earlier slot's size would move where the next save lands.
  for (int j = 0; j < i; ++j) offset += SpriteSaveSlots.pool[j].size;
  // The full-size area is reserved even when n shrinks the draw.
  const int64_t size = (int64_t)s->width * s->height;
  if (offset < 0 || offset + size > kWorkBufferTable[kPoolBuffer].bytes) return;
  SpriteSaveSlot& slot = SpriteSaveSlots.pool[i];
  slot.buffer = pool + offset;
  slot.sprite = s;
  slot.x = x;
  slot.y = y;
  slot.size = (int32_t)size;
  SpriteSaveSlots.poolCount = (int16_t)(i + 1);
  SpriteSetSaveArea(s, slot.buffer);
  // A grab ignores n.
  if (grabOnly)
    SpriteGrabUnder(port, s, x, y);
  else
    SpriteDrawSaveReduced(port, s, x, y, n);
}

// The slot does not record n, so the caller must pass the reduction used for the save.
void SpritePoolRestore(Port* port, int16_t i, int16_t n) {
  if (i < 0 || i >= POOL_SAVE_SLOTS) return;
  const SpriteSaveSlot& slot = SpriteSaveSlots.pool[i];
  if (!slot.sprite || !slot.buffer) return;
  SpriteSetSaveArea(slot.sprite, slot.buffer);
  SpriteRestoreReduced(port, slot.sprite, slot.x, slot.y, n);
}

void ExitProgram() { CoreExit(); }
