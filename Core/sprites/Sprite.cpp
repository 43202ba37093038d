// Sprite module start-up (the scale tables of the reduced sizes and the bank slots) and the
// check of a record's body.
#include "Core/sprites/Sprite.h"

namespace {
void BuildScaleTables(uint8_t (&quot)[kScaleRows][256], uint8_t (&rem)[kScaleRows][256]) {
  for (int n = 0; n < kScaleRows; ++n) {
    for (int c = 0; c < 256; ++c) {
      quot[n][c] = (uint8_t)(c / (n + 1));
      rem[n][c] = (uint8_t)(c % (n + 1));
    }
  }
}
}  // namespace

uint8_t gScaleQuot[kScaleRows][256];
uint8_t gScaleRem[kScaleRows][256];

// The tables are also valid before InitSprites runs, so that a reduced draw can never walk with
// empty tables.
static const int gScaleTablesBuilt = (BuildScaleTables(gScaleQuot, gScaleRem), 1);

int InitSprites() {
  gSpriteBanksOpen = 0;
  for (SpriteBankSlot& slot : gSpriteBanks) slot = SpriteBankSlot{};
  BuildScaleTables(gScaleQuot, gScaleRem);
  return 1;
}

int SpriteRecordValid(const SpriteHeader* s, int64_t size) {
  if (size < kSpriteHeaderSize || s->width < 1 || s->height < 1 || s->bodySize < 0 ||
      s->bodySize > size - kSpriteHeaderSize)
    return 0;
  const uint8_t* b = SpriteBody(s);
  const uint8_t* const end = b + s->bodySize;
  for (int r = 0; r < s->height; ++r) {
    int pixels = 0;
    for (bool first = true;; first = false) {
      if (b == end) return 0;
      const uint8_t c = *b++;
      if (c == kRowEnd) {
        if (first) return 0;
        break;
      }
      // A fill or a skip is followed by one byte, a literal by its colours.
      const int follow = c <= kRowSkip ? 1 : c - kRowSkip;
      if (end - b < follow) return 0;
      pixels += c < kRowSkip ? c : c == kRowSkip ? *b : c - kRowSkip;
      b += follow;
      if (pixels > s->width) return 0;
    }
    if (pixels != s->width) return 0;
  }
  return 1;
}
