// The table of the grid's walks in the instruction set of the file that includes this header
// (SpriteBlitWide.h). Internal to the sprite module.
#pragma once

#include "Core/sprites/SpriteBlitOps.h"
#include "Core/sprites/SpriteBlitWide.h"

namespace spritewalk {
inline namespace SPRITE_MOVES_ISA {

constexpr GridEntries GridTable() {
  GridEntries t{};
  t.draw = EntryOf<DrawOp>();
  t.remapDraw = EntryOf<RemapDrawOp>();
  t.drawSave = EntryOf<DrawSaveOp>();
  t.remapDrawSave = EntryOf<RemapDrawSaveOp>();
  t.restore = EntryOf<RestoreOp>();
  t.fill = EntryOf<FillOp, uint8_t>();
  t.remapFill = EntryOf<RemapFillOp, uint8_t>();
  t.fillCount = EntryOf<FillCountOp, uint8_t>();
  t.remapFillCount = EntryOf<RemapFillCountOp, uint8_t>();
  t.drawOnKey = EntryOf<DrawOnKeyOp, uint8_t>();
  t.remapDrawOnKey = EntryOf<RemapDrawOnKeyOp, uint8_t>();
  t.drawOnKeyLimited = EntryOf<DrawOnKeyLimitedOp, uint8_t, int*>();
  t.remapDrawOnKeyLimited = EntryOf<RemapDrawOnKeyLimitedOp, uint8_t, int*>();
  t.copyThrough = EntryOf<CopyThroughOp, Port*>();
  t.remapCopyThrough = EntryOf<RemapCopyThroughOp, Port*>();
  t.drawStipple = EntryOf<DrawStippleOp, int, int>();
  t.remapDrawStipple = EntryOf<RemapDrawStippleOp, int, int>();
  t.drawEdged = FullEntryOf<DrawEdgedOp, uint8_t>();
  t.grabUnder = FullEntryOf<GrabUnderOp>();
  t.drawUnclipped = &DrawUnclipped<DrawOp>;
  t.remapDrawUnclipped = &DrawUnclipped<RemapDrawOp>;
  return t;
}

}  // namespace SPRITE_MOVES_ISA
}  // namespace spritewalk
