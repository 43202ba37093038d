// The grid's table once more, its walks built for the wide moves where the compiler can (x86-64:
// AVX-512 and BMI2, see SpriteMoves.h and Core/CMakeLists.txt). Used only where the processor has
// those instructions (gSpriteWideMoves). The table is constant data: nothing of this file runs
// before the processor has been asked.
#include "Core/sprites/SpriteBlitTable.h"
#include "Core/sprites/SpriteBlitWide.h"

constinit const GridEntries kSpriteGridWide = spritewalk::GridTable();
constinit const bool kSpriteGridBuiltWide = SPRITE_WIDE_MOVES;
