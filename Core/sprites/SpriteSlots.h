// Save-under slots and grab-under: the two lists of SpriteSaveSlots (CoregrafAreas.h), each slot
// remembering a sprite drawn with save-under, where, and where the pixels under it went; and the
// small operations that take 16-bit coordinates or pick a sprite from a pointer table.
//
// A save fills the slot at its list's count and raises the count, so that the restore-all loops
// (CoregrafAreas.h) find every slot saved since the last reset. A save is refused, with nothing
// drawn or grabbed, when its list is full, when a fixed slot's buffer cannot hold the sprite's
// width x height bytes (the last fixed slot has none), or when a pool slot would end past the
// sprite save pool. Restoring a slot does not empty it; restoring an empty slot, or one outside
// its list, does nothing. Overlapping save-unders come back as they were only when restored in
// the reverse order of their saves.
#pragma once

#include <cstdint>

#include "Core/display/CoregrafAreas.h"
#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"

// A sprite pointer table as a bank loaded into an area holds it (pointers at any address) or as
// SpriteBankReadRange fills it.
using SpriteTable = const void*;

void SpriteDrawAt(Port* port, const SpriteHeader* s, int16_t x, int16_t y);
// The stipple draw with the row restart off.
void SpriteDrawStippleAt(Port* port, const SpriteHeader* s, int16_t x, int16_t y, int32_t step);
// Sprite index's x (which 0) or y (1), width (0) or height (1); 0 for any other which.
int16_t SpriteTablePos(SpriteTable table, uint16_t index, int16_t which);
int16_t SpriteTableSize(SpriteTable table, uint16_t index, int16_t which);
void SpriteTableDraw(Port* port, SpriteTable table, uint16_t index, int16_t x, int16_t y);
// Sprite index of the bank loaded into object area number; nothing for an area not loaded or an
// index past its sprites.
void ObjectSpriteDraw(Port* port, int16_t number, uint16_t index, int16_t x, int16_t y);
void SpriteTableDrawSave(Port* port, SpriteTable table, uint16_t index, int16_t x, int16_t y);

// Save-under draw into the next fixed slot, and its restore.
void SpriteSlotDrawSave(Port* port, SpriteHeader* s, int16_t x, int16_t y);
void SpriteSlotRestore(Port* port, int16_t i);
// Save-under draw at reduction n (or, with grabOnly, the grab at full size) into the next pool
// slot, its buffer behind those of the slots before it; and its restore at reduction n (a grab
// comes back in place only at n <= 0).
void SpritePoolDrawSave(Port* port, SpriteHeader* s, int16_t x, int16_t y, int16_t grabOnly,
                        int16_t n);
void SpritePoolRestore(Port* port, int16_t i, int16_t n);

// CoreExit; never returns.
[[noreturn]] void ExitProgram();
