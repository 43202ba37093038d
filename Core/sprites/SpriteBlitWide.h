// The grid's operations compiled for the wide moves (SpriteBlitGridWide.cpp; see SpriteMoves.h).
// Internal to the sprite module. The public functions of the grid run these in place of their
// own walks while gSpriteWideMoves is set, which it is only where SpriteBlitGridWide.cpp was
// built for the wide moves and the processor has them.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"

extern bool gSpriteWideMoves;

namespace spritewide {

// Whether this build compiled the entries below for the wide moves (else they are the baseline
// walks once more).
extern const bool kBuiltWide;

// One entry per operation, taking the reduction n as the reduced dispatch does: 0 the full
// size, 1 the half size.
void Draw(Port* p, const SpriteHeader* s, int x, int y, int n);
void RemapDraw(Port* p, const SpriteHeader* s, int x, int y, int n);
void DrawSave(Port* p, const SpriteHeader* s, int x, int y, int n);
void RemapDrawSave(Port* p, const SpriteHeader* s, int x, int y, int n);
void Restore(Port* p, const SpriteHeader* s, int x, int y, int n);
void Fill(Port* p, const SpriteHeader* s, int x, int y, uint8_t c, int n);
void RemapFill(Port* p, const SpriteHeader* s, int x, int y, uint8_t c, int n);
int FillCount(Port* p, const SpriteHeader* s, int x, int y, uint8_t c, int n);
int RemapFillCount(Port* p, const SpriteHeader* s, int x, int y, uint8_t c, int n);
void DrawUnclipped(Port* p, const SpriteHeader* s, int x, int y);
void RemapDrawUnclipped(Port* p, const SpriteHeader* s, int x, int y);

}  // namespace spritewide
