// Sprite module start-up: the scale tables of the reduced sizes and the bank slots.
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
