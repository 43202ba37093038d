// The named members of the blitter grid: for each operation and colour mode a function at full,
// half and reduced size. Each runs the one frame of SpriteWalk.h with its operation's policy
// (SpriteBlitOps.h); the frame picks the clip case.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitOps.h"

using namespace spritewalk;

using P = Port*;
using S = const SpriteHeader*;

void SpriteDraw(P p, S s, int x, int y) { Draw<DrawOp>(p, s, x, y, Full{}); }
void SpriteDrawHalf(P p, S s, int x, int y) { Draw<DrawOp>(p, s, x, y, Half{}); }
void SpriteDrawReduced(P p, S s, int x, int y, int n) { DrawReduced<DrawOp>(p, s, x, y, n); }
void SpriteRemapDraw(P p, S s, int x, int y) { Draw<RemapDrawOp>(p, s, x, y, Full{}); }
void SpriteRemapDrawHalf(P p, S s, int x, int y) { Draw<RemapDrawOp>(p, s, x, y, Half{}); }
void SpriteRemapDrawReduced(P p, S s, int x, int y, int n) {
  DrawReduced<RemapDrawOp>(p, s, x, y, n);
}

void SpriteDrawSave(P p, S s, int x, int y) { Draw<DrawSaveOp>(p, s, x, y, Full{}); }
void SpriteDrawSaveHalf(P p, S s, int x, int y) { Draw<DrawSaveOp>(p, s, x, y, Half{}); }
void SpriteDrawSaveReduced(P p, S s, int x, int y, int n) {
  DrawReduced<DrawSaveOp>(p, s, x, y, n);
}
void SpriteRemapDrawSave(P p, S s, int x, int y) { Draw<RemapDrawSaveOp>(p, s, x, y, Full{}); }
void SpriteRemapDrawSaveHalf(P p, S s, int x, int y) { Draw<RemapDrawSaveOp>(p, s, x, y, Half{}); }
void SpriteRemapDrawSaveReduced(P p, S s, int x, int y, int n) {
  DrawReduced<RemapDrawSaveOp>(p, s, x, y, n);
}

// The remapped Restore translates nothing: it is the direct one under its own name.
void SpriteRestore(P p, S s, int x, int y) { Draw<RestoreOp>(p, s, x, y, Full{}); }
void SpriteRestoreHalf(P p, S s, int x, int y) { Draw<RestoreOp>(p, s, x, y, Half{}); }
void SpriteRestoreReduced(P p, S s, int x, int y, int n) { DrawReduced<RestoreOp>(p, s, x, y, n); }
void SpriteRemapRestore(P p, S s, int x, int y) { Draw<RestoreOp>(p, s, x, y, Full{}); }
void SpriteRemapRestoreHalf(P p, S s, int x, int y) { Draw<RestoreOp>(p, s, x, y, Half{}); }
void SpriteRemapRestoreReduced(P p, S s, int x, int y, int n) {
  DrawReduced<RestoreOp>(p, s, x, y, n);
}

void SpriteFill(P p, S s, int x, int y, uint8_t c) { Draw<FillOp>(p, s, x, y, Full{}, c); }
void SpriteFillHalf(P p, S s, int x, int y, uint8_t c) { Draw<FillOp>(p, s, x, y, Half{}, c); }
void SpriteFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  DrawReduced<FillOp>(p, s, x, y, n, c);
}
void SpriteRemapFill(P p, S s, int x, int y, uint8_t c) {
  Draw<RemapFillOp>(p, s, x, y, Full{}, c);
}
void SpriteRemapFillHalf(P p, S s, int x, int y, uint8_t c) {
  Draw<RemapFillOp>(p, s, x, y, Half{}, c);
}
void SpriteRemapFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  DrawReduced<RemapFillOp>(p, s, x, y, n, c);
}

int SpriteFillCount(P p, S s, int x, int y, uint8_t c) {
  return Draw<FillCountOp>(p, s, x, y, Full{}, c);
}
int SpriteFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return Draw<FillCountOp>(p, s, x, y, Half{}, c);
}
int SpriteFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return DrawReduced<FillCountOp>(p, s, x, y, n, c);
}
int SpriteRemapFillCount(P p, S s, int x, int y, uint8_t c) {
  return Draw<RemapFillCountOp>(p, s, x, y, Full{}, c);
}
int SpriteRemapFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return Draw<RemapFillCountOp>(p, s, x, y, Half{}, c);
}
int SpriteRemapFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return DrawReduced<RemapFillCountOp>(p, s, x, y, n, c);
}
