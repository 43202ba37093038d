// Shared state of the blitter grid, the unclipped draws and the colour-range replace.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitOps.h"
#include "Core/sprites/SpriteBlitWide.h"

// The port creation sets the clip to this at start-up; the cursor and the text field set their own.
Rect16 gClipRect = {0, 0, 1344, 672};
const uint8_t* gSpriteRemap = nullptr;

void SetSpriteRemap(const uint8_t* table) { gSpriteRemap = table; }

void ClearSpriteRemap() { gSpriteRemap = nullptr; }

namespace {

// What the wide moves take (SpriteMoves.h).
bool WideMovesInProcessor() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

}  // namespace

bool gSpriteWideMoves = spritewide::kBuiltWide && WideMovesInProcessor();

int SpriteBlitWideMoves(int allow) {
  gSpriteWideMoves = allow && spritewide::kBuiltWide && WideMovesInProcessor();
  return gSpriteWideMoves;
}

void SpriteDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y) {
  if (gSpriteWideMoves) return spritewide::DrawUnclipped(port, s, x, y);
  spritewalk::DrawUnclipped<spritewalk::DrawOp>(port, s, x, y);
}

void SpriteDrawUnclipped(Port* port, const SpriteHeader* s) {
  SpriteDrawUnclippedAt(port, s, s->x, s->y);
}

void SpriteRemapDrawUnclippedAt(Port* port, const SpriteHeader* s, int x, int y) {
  if (gSpriteWideMoves) return spritewide::RemapDrawUnclipped(port, s, x, y);
  spritewalk::DrawUnclipped<spritewalk::RemapDrawOp>(port, s, x, y);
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
