// Shared state of the blitter grid, the unclipped draws and the colour-range replace.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitOps.h"

// The port creation sets the clip to this at start-up; the cursor and the text field set their own.
Rect16 gClipRect = {0, 0, 1344, 672};
const uint8_t* gSpriteRemap = nullptr;

void SetSpriteRemap(const uint8_t* table) { gSpriteRemap = table; }

void ClearSpriteRemap() { gSpriteRemap = nullptr; }

#if SPRITE_WIDE_MOVES
namespace {
bool WideMovesInProcessor() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("bmi2");
}
}  // namespace

bool spritewalk::gSpriteWideMoves = WideMovesInProcessor();

int SpriteBlitWideMoves(int allow) {
  spritewalk::gSpriteWideMoves = allow && WideMovesInProcessor();
  return spritewalk::gSpriteWideMoves;
}
#else
int SpriteBlitWideMoves(int) { return 0; }
#endif

namespace {

template <class Op, class M>
[[gnu::always_inline]] inline void Rows(uint8_t* row, ptrdiff_t pitch, const SpriteHeader* s,
                                        int x, Op& op) {
  const uint8_t* b = SpriteBody(s);
  const spritewalk::Full size;
  for (int i = 0; i < s->height; ++i, row += pitch)
    b = spritewalk::DrawRow<Op, spritewalk::Full, spritewalk::Clip::None, M>(op, size, b, row, x,
                                                                             0, 0);
}

#if SPRITE_WIDE_MOVES
template <class Op>
[[gnu::target(SPRITE_WIDE_TARGET)]] void RowsWide(uint8_t* row, ptrdiff_t pitch,
                                                  const SpriteHeader* s, int x, Op& op) {
  Rows<Op, spritewalk::WideMoves>(row, pitch, s, x, op);
}
#endif

template <class Op>
void DrawUnclipped(Port* port, const SpriteHeader* s, int x, int y, Op& op) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  const ptrdiff_t pitch = port->pitch;
  uint8_t* row = base + (ptrdiff_t)y * pitch;
#if SPRITE_WIDE_MOVES
  if (spritewalk::SpriteWideMovesAvailable())
    RowsWide(row, pitch, s, x, op);
  else
#endif
    Rows<Op, spritewalk::BaseMoves>(row, pitch, s, x, op);
  ReleaseBaseAddr(port);
}

}  // namespace

void SpriteDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y) {
  spritewalk::DrawOp op;
  DrawUnclipped(port, s, x, y, op);
}

void SpriteDrawUnclipped(Port* port, const SpriteHeader* s) {
  SpriteDrawUnclippedAt(port, s, s->x, s->y);
}

void SpriteRemapDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y) {
  if (!gSpriteRemap) {
    SpriteDrawUnclippedAt(port, s, x, y);
    return;
  }
  spritewalk::RemapDrawOp op;
  spritewalk::RemapDrawOp::Make(op, s);
  DrawUnclipped(port, s, x, y, op);
}

void SpriteRemapDrawUnclipped(Port* port, const SpriteHeader* s) {
  SpriteRemapDrawUnclippedAt(port, s, s->x, s->y);
}

void ReplaceColorRange(Port* port, uint8_t low, uint8_t high, uint8_t colour) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  uint8_t* row = base;
  for (int r = 0; r < port->height; ++r, row += port->pitch)
    for (int c = 0; c < port->width; ++c)
      if (row[c] >= low && row[c] <= high) row[c] = colour;
  ReleaseBaseAddr(port);
}
