// What the cursor application shows, shared by the application and the test that checks its
// frames: the fills of the composed screen, the palette colours and the cursor sprite.
#pragma once

#include <cstdint>

namespace cursorscene {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kScale = 2;

struct Fill {
  int16_t left, top, right, bottom;
  uint8_t colour;
};

// Eight bands across the screen, then boxes over them. No fill uses 0 or 255, the two entries
// the system keeps for itself.
inline constexpr Fill kFills[] = {
    {0, 0, 80, 480, 16},      {80, 0, 160, 480, 17},    {160, 0, 240, 480, 18},
    {240, 0, 320, 480, 19},   {320, 0, 400, 480, 20},   {400, 0, 480, 480, 21},
    {480, 0, 560, 480, 22},   {560, 0, 640, 480, 23},   {40, 60, 300, 140, 40},
    {350, 200, 610, 330, 41}, {120, 380, 200, 470, 42}, {300, 10, 301, 470, 43},
};

// The palette of the data folder: every entry its own colour.
inline void PaletteColour(int index, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(index);
  rgb[1] = static_cast<uint8_t>(255 - index);
  rgb[2] = static_cast<uint8_t>((index * 37) & 0xFF);
}

// The cursor: a 15 by 15 sprite, a frame of colour 250 with a diagonal of 251; 0 is transparent.
constexpr int kCursorSize = 15;
constexpr uint8_t kCursorKey = 0;
inline uint8_t CursorPixel(int x, int y) {
  if (x == 0 || y == 0 || x == kCursorSize - 1 || y == kCursorSize - 1) return 250;
  if (x == y) return 251;
  return kCursorKey;
}
// The hot spot of a sprite cursor in the centre mode.
constexpr int kHotSpot = kCursorSize / 2;

// The composed screen's colour index at a point, without the cursor.
inline uint8_t SceneIndex(int x, int y) {
  uint8_t c = 0;
  for (const Fill& f : kFills)
    if (x >= f.left && x < f.right && y >= f.top && y < f.bottom) c = f.colour;
  return c;
}

}  // namespace cursorscene
