// The walks of the blitter grid once more, built for the wide moves where the compiler can
// (x86-64: AVX-512 and BMI2, see SpriteMoves.h and Core/CMakeLists.txt). Run only where the
// processor has those instructions (gSpriteWideMoves).
#include "Core/sprites/SpriteBlitOps.h"
#include "Core/sprites/SpriteBlitWide.h"

using namespace spritewalk;

using P = Port*;
using S = const SpriteHeader*;

namespace spritewide {

const bool kBuiltWide = SPRITE_WIDE_MOVES;

void Draw(P p, S s, int x, int y, int n) { DrawReduced<DrawOp>(p, s, x, y, n); }
void RemapDraw(P p, S s, int x, int y, int n) { DrawReduced<RemapDrawOp>(p, s, x, y, n); }
void DrawSave(P p, S s, int x, int y, int n) { DrawReduced<DrawSaveOp>(p, s, x, y, n); }
void RemapDrawSave(P p, S s, int x, int y, int n) { DrawReduced<RemapDrawSaveOp>(p, s, x, y, n); }
void Restore(P p, S s, int x, int y, int n) { DrawReduced<RestoreOp>(p, s, x, y, n); }
void Fill(P p, S s, int x, int y, uint8_t c, int n) { DrawReduced<FillOp>(p, s, x, y, n, c); }
void RemapFill(P p, S s, int x, int y, uint8_t c, int n) {
  DrawReduced<RemapFillOp>(p, s, x, y, n, c);
}
int FillCount(P p, S s, int x, int y, uint8_t c, int n) {
  return DrawReduced<FillCountOp>(p, s, x, y, n, c);
}
int RemapFillCount(P p, S s, int x, int y, uint8_t c, int n) {
  return DrawReduced<RemapFillCountOp>(p, s, x, y, n, c);
}
void DrawUnclipped(P p, S s, int x, int y) { spritewalk::DrawUnclipped<DrawOp>(p, s, x, y); }
void RemapDrawUnclipped(P p, S s, int x, int y) {
  spritewalk::DrawUnclipped<RemapDrawOp>(p, s, x, y);
}

}  // namespace spritewide
