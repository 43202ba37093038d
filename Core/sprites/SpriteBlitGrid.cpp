// The named members of the blitter grid: for each operation and colour mode a function at full,
// half and reduced size, each an entry of the grid's table in use (SpriteBlitWide.h). This file
// also fills the table with the walks built for the baseline moves.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitTable.h"
#include "Core/sprites/SpriteBlitWide.h"

constinit const GridEntries kSpriteGridBase = spritewalk::GridTable();

using P = Port*;
using S = const SpriteHeader*;

namespace {
const GridEntries& G() { return SpriteGrid(); }
}  // namespace

void SpriteDraw(P p, S s, int x, int y) { G().draw.dispatch(p, s, x, y, 0); }
void SpriteDrawHalf(P p, S s, int x, int y) { G().draw.dispatch(p, s, x, y, 1); }
void SpriteDrawReduced(P p, S s, int x, int y, int n) { G().draw.dispatch(p, s, x, y, n); }
void SpriteRemapDraw(P p, S s, int x, int y) { G().remapDraw.dispatch(p, s, x, y, 0); }
void SpriteRemapDrawHalf(P p, S s, int x, int y) { G().remapDraw.dispatch(p, s, x, y, 1); }
void SpriteRemapDrawReduced(P p, S s, int x, int y, int n) {
  G().remapDraw.dispatch(p, s, x, y, n);
}

void SpriteDrawSave(P p, S s, int x, int y) { G().drawSave.dispatch(p, s, x, y, 0); }
void SpriteDrawSaveHalf(P p, S s, int x, int y) { G().drawSave.dispatch(p, s, x, y, 1); }
void SpriteDrawSaveReduced(P p, S s, int x, int y, int n) { G().drawSave.dispatch(p, s, x, y, n); }
void SpriteRemapDrawSave(P p, S s, int x, int y) { G().remapDrawSave.dispatch(p, s, x, y, 0); }
void SpriteRemapDrawSaveHalf(P p, S s, int x, int y) { G().remapDrawSave.dispatch(p, s, x, y, 1); }
void SpriteRemapDrawSaveReduced(P p, S s, int x, int y, int n) {
  G().remapDrawSave.dispatch(p, s, x, y, n);
}

// The remapped Restore translates nothing: it is the direct one under its own name.
void SpriteRestore(P p, S s, int x, int y) { G().restore.dispatch(p, s, x, y, 0); }
void SpriteRestoreHalf(P p, S s, int x, int y) { G().restore.dispatch(p, s, x, y, 1); }
void SpriteRestoreReduced(P p, S s, int x, int y, int n) { G().restore.dispatch(p, s, x, y, n); }
void SpriteRemapRestore(P p, S s, int x, int y) { G().restore.dispatch(p, s, x, y, 0); }
void SpriteRemapRestoreHalf(P p, S s, int x, int y) { G().restore.dispatch(p, s, x, y, 1); }
void SpriteRemapRestoreReduced(P p, S s, int x, int y, int n) {
  G().restore.dispatch(p, s, x, y, n);
}

void SpriteFill(P p, S s, int x, int y, uint8_t c) { G().fill.dispatch(p, s, x, y, 0, c); }
void SpriteFillHalf(P p, S s, int x, int y, uint8_t c) { G().fill.dispatch(p, s, x, y, 1, c); }
void SpriteFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  G().fill.dispatch(p, s, x, y, n, c);
}
void SpriteRemapFill(P p, S s, int x, int y, uint8_t c) {
  G().remapFill.dispatch(p, s, x, y, 0, c);
}
void SpriteRemapFillHalf(P p, S s, int x, int y, uint8_t c) {
  G().remapFill.dispatch(p, s, x, y, 1, c);
}
void SpriteRemapFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  G().remapFill.dispatch(p, s, x, y, n, c);
}

int SpriteFillCount(P p, S s, int x, int y, uint8_t c) {
  return G().fillCount.dispatch(p, s, x, y, 0, c);
}
int SpriteFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return G().fillCount.dispatch(p, s, x, y, 1, c);
}
int SpriteFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return G().fillCount.dispatch(p, s, x, y, n, c);
}
int SpriteRemapFillCount(P p, S s, int x, int y, uint8_t c) {
  return G().remapFillCount.dispatch(p, s, x, y, 0, c);
}
int SpriteRemapFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return G().remapFillCount.dispatch(p, s, x, y, 1, c);
}
int SpriteRemapFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return G().remapFillCount.dispatch(p, s, x, y, n, c);
}

void SpriteDrawOnKey(P p, S s, int x, int y, uint8_t key) {
  G().drawOnKey.dispatch(p, s, x, y, 0, key);
}
void SpriteDrawOnKeyHalf(P p, S s, int x, int y, uint8_t key) {
  G().drawOnKey.dispatch(p, s, x, y, 1, key);
}
void SpriteDrawOnKeyReduced(P p, S s, int x, int y, uint8_t key, int n) {
  G().drawOnKey.dispatch(p, s, x, y, n, key);
}
void SpriteRemapDrawOnKey(P p, S s, int x, int y, uint8_t key) {
  G().remapDrawOnKey.dispatch(p, s, x, y, 0, key);
}
void SpriteRemapDrawOnKeyHalf(P p, S s, int x, int y, uint8_t key) {
  G().remapDrawOnKey.dispatch(p, s, x, y, 1, key);
}
void SpriteRemapDrawOnKeyReduced(P p, S s, int x, int y, uint8_t key, int n) {
  G().remapDrawOnKey.dispatch(p, s, x, y, n, key);
}

void SpriteDrawOnKeyLimited(P p, S s, int x, int y, uint8_t key, int* budget) {
  G().drawOnKeyLimited.dispatch(p, s, x, y, 0, key, budget);
}
void SpriteDrawOnKeyLimitedHalf(P p, S s, int x, int y, uint8_t key, int* budget) {
  G().drawOnKeyLimited.dispatch(p, s, x, y, 1, key, budget);
}
void SpriteDrawOnKeyLimitedReduced(P p, S s, int x, int y, uint8_t key, int* budget, int n) {
  G().drawOnKeyLimited.dispatch(p, s, x, y, n, key, budget);
}
void SpriteRemapDrawOnKeyLimited(P p, S s, int x, int y, uint8_t key, int* budget) {
  G().remapDrawOnKeyLimited.dispatch(p, s, x, y, 0, key, budget);
}
void SpriteRemapDrawOnKeyLimitedHalf(P p, S s, int x, int y, uint8_t key, int* budget) {
  G().remapDrawOnKeyLimited.dispatch(p, s, x, y, 1, key, budget);
}
void SpriteRemapDrawOnKeyLimitedReduced(P p, S s, int x, int y, uint8_t key, int* budget, int n) {
  G().remapDrawOnKeyLimited.dispatch(p, s, x, y, n, key, budget);
}

void SpriteCopyThrough(P t, P src, S s, int x, int y) {
  G().copyThrough.dispatch(t, s, x, y, 0, src);
}
void SpriteCopyThroughHalf(P t, P src, S s, int x, int y) {
  G().copyThrough.dispatch(t, s, x, y, 1, src);
}
void SpriteCopyThroughReduced(P t, P src, S s, int x, int y, int n) {
  G().copyThrough.dispatch(t, s, x, y, n, src);
}
void SpriteRemapCopyThrough(P t, P src, S s, int x, int y) {
  G().remapCopyThrough.dispatch(t, s, x, y, 0, src);
}
void SpriteRemapCopyThroughHalf(P t, P src, S s, int x, int y) {
  G().remapCopyThrough.dispatch(t, s, x, y, 1, src);
}
void SpriteRemapCopyThroughReduced(P t, P src, S s, int x, int y, int n) {
  G().remapCopyThrough.dispatch(t, s, x, y, n, src);
}

void SpriteDrawStipple(P p, S s, int x, int y, int step, int restart) {
  G().drawStipple.dispatch(p, s, x, y, 0, step, restart);
}
void SpriteDrawStippleHalf(P p, S s, int x, int y, int step, int restart) {
  G().drawStipple.dispatch(p, s, x, y, 1, step, restart);
}
void SpriteDrawStippleReduced(P p, S s, int x, int y, int step, int restart, int n) {
  G().drawStipple.dispatch(p, s, x, y, n, step, restart);
}
void SpriteRemapDrawStipple(P p, S s, int x, int y, int step, int restart) {
  G().remapDrawStipple.dispatch(p, s, x, y, 0, step, restart);
}
void SpriteRemapDrawStippleHalf(P p, S s, int x, int y, int step, int restart) {
  G().remapDrawStipple.dispatch(p, s, x, y, 1, step, restart);
}
void SpriteRemapDrawStippleReduced(P p, S s, int x, int y, int step, int restart, int n) {
  G().remapDrawStipple.dispatch(p, s, x, y, n, step, restart);
}

void SpriteDrawEdged(P p, S s, int x, int y, uint8_t mark) {
  G().drawEdged.dispatch(p, s, x, y, 0, mark);
}

void SpriteGrabUnder(P p, S s, int x, int y) { G().grabUnder.dispatch(p, s, x, y, 0); }
