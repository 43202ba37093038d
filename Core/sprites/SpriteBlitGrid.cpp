// The named members of the blitter grid: for each operation and colour mode a function at full,
// half and reduced size. Each runs the one frame of SpriteWalk.h with its operation's policy
// (SpriteBlitOps.h), built for the wide moves where the processor has them (SpriteBlitWide.h);
// the frame picks the clip case.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitOps.h"
#include "Core/sprites/SpriteBlitWide.h"

using namespace spritewalk;

using P = Port*;
using S = const SpriteHeader*;

namespace {

// An operation at reduction n (0 the full size, 1 the half size); wide is its entry in
// SpriteBlitGridWide.cpp.
template <class Op, class Wide, class... Extra>
Result<Op> Grid(Wide wide, P p, S s, int x, int y, int n, Extra... extra) {
  if (gSpriteWideMoves) return wide(p, s, x, y, extra..., n);
  return DrawReduced<Op>(p, s, x, y, n, extra...);
}

}  // namespace

void SpriteDraw(P p, S s, int x, int y) { Grid<DrawOp>(spritewide::Draw, p, s, x, y, 0); }
void SpriteDrawHalf(P p, S s, int x, int y) { Grid<DrawOp>(spritewide::Draw, p, s, x, y, 1); }
void SpriteDrawReduced(P p, S s, int x, int y, int n) {
  Grid<DrawOp>(spritewide::Draw, p, s, x, y, n);
}
void SpriteRemapDraw(P p, S s, int x, int y) {
  Grid<RemapDrawOp>(spritewide::RemapDraw, p, s, x, y, 0);
}
void SpriteRemapDrawHalf(P p, S s, int x, int y) {
  Grid<RemapDrawOp>(spritewide::RemapDraw, p, s, x, y, 1);
}
void SpriteRemapDrawReduced(P p, S s, int x, int y, int n) {
  Grid<RemapDrawOp>(spritewide::RemapDraw, p, s, x, y, n);
}

void SpriteDrawSave(P p, S s, int x, int y) {
  Grid<DrawSaveOp>(spritewide::DrawSave, p, s, x, y, 0);
}
void SpriteDrawSaveHalf(P p, S s, int x, int y) {
  Grid<DrawSaveOp>(spritewide::DrawSave, p, s, x, y, 1);
}
void SpriteDrawSaveReduced(P p, S s, int x, int y, int n) {
  Grid<DrawSaveOp>(spritewide::DrawSave, p, s, x, y, n);
}
void SpriteRemapDrawSave(P p, S s, int x, int y) {
  Grid<RemapDrawSaveOp>(spritewide::RemapDrawSave, p, s, x, y, 0);
}
void SpriteRemapDrawSaveHalf(P p, S s, int x, int y) {
  Grid<RemapDrawSaveOp>(spritewide::RemapDrawSave, p, s, x, y, 1);
}
void SpriteRemapDrawSaveReduced(P p, S s, int x, int y, int n) {
  Grid<RemapDrawSaveOp>(spritewide::RemapDrawSave, p, s, x, y, n);
}

// The remapped Restore translates nothing: it is the direct one under its own name.
void SpriteRestore(P p, S s, int x, int y) { Grid<RestoreOp>(spritewide::Restore, p, s, x, y, 0); }
void SpriteRestoreHalf(P p, S s, int x, int y) {
  Grid<RestoreOp>(spritewide::Restore, p, s, x, y, 1);
}
void SpriteRestoreReduced(P p, S s, int x, int y, int n) {
  Grid<RestoreOp>(spritewide::Restore, p, s, x, y, n);
}
void SpriteRemapRestore(P p, S s, int x, int y) { SpriteRestore(p, s, x, y); }
void SpriteRemapRestoreHalf(P p, S s, int x, int y) { SpriteRestoreHalf(p, s, x, y); }
void SpriteRemapRestoreReduced(P p, S s, int x, int y, int n) {
  SpriteRestoreReduced(p, s, x, y, n);
}

void SpriteFill(P p, S s, int x, int y, uint8_t c) {
  Grid<FillOp>(spritewide::Fill, p, s, x, y, 0, c);
}
void SpriteFillHalf(P p, S s, int x, int y, uint8_t c) {
  Grid<FillOp>(spritewide::Fill, p, s, x, y, 1, c);
}
void SpriteFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  Grid<FillOp>(spritewide::Fill, p, s, x, y, n, c);
}
void SpriteRemapFill(P p, S s, int x, int y, uint8_t c) {
  Grid<RemapFillOp>(spritewide::RemapFill, p, s, x, y, 0, c);
}
void SpriteRemapFillHalf(P p, S s, int x, int y, uint8_t c) {
  Grid<RemapFillOp>(spritewide::RemapFill, p, s, x, y, 1, c);
}
void SpriteRemapFillReduced(P p, S s, int x, int y, uint8_t c, int n) {
  Grid<RemapFillOp>(spritewide::RemapFill, p, s, x, y, n, c);
}

int SpriteFillCount(P p, S s, int x, int y, uint8_t c) {
  return Grid<FillCountOp>(spritewide::FillCount, p, s, x, y, 0, c);
}
int SpriteFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return Grid<FillCountOp>(spritewide::FillCount, p, s, x, y, 1, c);
}
int SpriteFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return Grid<FillCountOp>(spritewide::FillCount, p, s, x, y, n, c);
}
int SpriteRemapFillCount(P p, S s, int x, int y, uint8_t c) {
  return Grid<RemapFillCountOp>(spritewide::RemapFillCount, p, s, x, y, 0, c);
}
int SpriteRemapFillCountHalf(P p, S s, int x, int y, uint8_t c) {
  return Grid<RemapFillCountOp>(spritewide::RemapFillCount, p, s, x, y, 1, c);
}
int SpriteRemapFillCountReduced(P p, S s, int x, int y, uint8_t c, int n) {
  return Grid<RemapFillCountOp>(spritewide::RemapFillCount, p, s, x, y, n, c);
}
