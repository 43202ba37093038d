// Shared state of the blitter grid, the unclipped draws and the colour-range replace.
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitOps.h"

// The port creation sets the clip to this at start-up; the cursor and the text field set their own.
Rect16 gClipRect = {0, 0, 1344, 672};
const uint8_t* gSpriteRemap = nullptr;

void SetSpriteRemap(const uint8_t* table) { gSpriteRemap = table; }

void ClearSpriteRemap() { gSpriteRemap = nullptr; }

namespace {

template <class Op>
void DrawUnclipped(Port* port, const SpriteHeader* s, int x, int y, Op& op) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  const uint8_t* b = SpriteBody(s);
  const ptrdiff_t pitch = port->pitch;
  uint8_t* row = base + (ptrdiff_t)y * pitch;
  const spritewalk::Full size;
  for (int i = 0; i < s->height; ++i, row += pitch)
    b = spritewalk::DrawRow<Op, spritewalk::Full, spritewalk::Clip::None>(op, size, b, row, x, 0, 0);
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
