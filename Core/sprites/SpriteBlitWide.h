// The table through which the named members of the blitter grid reach its walks. Internal to the
// sprite module.
//
// The walks are compiled twice, once for the baseline moves (SpriteBlitGrid.cpp) and once for the
// wide moves (SpriteBlitGridWide.cpp, see SpriteMoves.h); each file fills one table with its own
// instantiations (SpriteBlitTable.h), and the public functions take their entries from the table
// in use: the wide one while gSpriteWideMoves is set, which it is only where
// SpriteBlitGridWide.cpp was built for the wide moves and the processor has them.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"

extern bool gSpriteWideMoves;

// One operation of the grid. The dispatcher takes the reduction n last but for the operation's
// own arguments (0 the full size, 1 the half size). A clip worker takes the edges of its case
// (L for the left case, R for the right case, both for the case of both edges; the edge a case
// does not cross is not read) and the reduction n as the dispatcher does (read at the reduced size
// only, 2 to 17).
enum GridSize { kGridFull, kGridHalf, kGridReduced, kGridSizes };
enum GridClip { kGridClipL, kGridClipR, kGridClipLR, kGridClips };

template <class Ret, class... Extra>
struct GridEntry {
  Ret (*dispatch)(Port*, const SpriteHeader*, int x, int y, int n, Extra...);
  Ret (*work[kGridSizes][kGridClips])(Port*, const SpriteHeader*, int x, int y, int L, int R, int n,
                                      Extra...);
};

// Every operation in one instruction set. The remapped Restore is the direct one; the edge mark
// and the grab exist at full size only (no workers of the other sizes). The stipple's entries take
// the step; the copy-through's take the source port.
struct GridEntries {
  GridEntry<void> draw, remapDraw, drawSave, remapDrawSave, restore;
  GridEntry<void, uint8_t> fill, remapFill;
  GridEntry<int, uint8_t> fillCount, remapFillCount;
  GridEntry<void, uint8_t> drawOnKey, remapDrawOnKey;
  GridEntry<void, uint8_t, int*> drawOnKeyLimited, remapDrawOnKeyLimited;
  GridEntry<void, Port*> copyThrough, remapCopyThrough;
  GridEntry<void, int, int> drawStipple, remapDrawStipple;
  GridEntry<void, uint8_t> drawEdged;
  GridEntry<void> grabUnder;
  void (*drawUnclipped)(Port*, const SpriteHeader*, int x, int y);
  void (*remapDrawUnclipped)(Port*, const SpriteHeader*, int x, int y);
};

extern const GridEntries kSpriteGridBase;
extern const GridEntries kSpriteGridWide;
// Whether SpriteBlitGridWide.cpp was compiled for the wide moves (else its table holds the
// baseline walks once more).
extern const bool kSpriteGridBuiltWide;

inline const GridEntries& SpriteGrid() {
  return gSpriteWideMoves ? kSpriteGridWide : kSpriteGridBase;
}
