// Drawing for the demo data: one-bit masks (the glyphs of our own pixel font and what is made of
// them), 8-bit canvases on the demo palette with ordered-dither shading along its colour ramps,
// and the shapes the pictures and movie frames are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SpriteBanks.h"

namespace demo {

// ---------------------------------------------------------------- the palette

// Runs of 32 palette entries from dark to light.
struct Ramp {
  int first;
  int count;
};
constexpr Ramp kSea{16, 32};
constexpr Ramp kSteel{48, 32};
constexpr Ramp kBrass{80, 32};
constexpr Ramp kFire{112, 32};
constexpr Ramp kSky{144, 32};
constexpr Ramp kGreen{176, 32};
constexpr Ramp kHull{208, 32};
// Single colours.
constexpr uint8_t kKey = 0;  // transparent in sprites; black on screen
constexpr uint8_t kInk = 1;  // near black, for outlines and shadows
constexpr uint8_t kDeepNavy = 2;
constexpr uint8_t kCream = 253;   // text
constexpr uint8_t kBright = 254;  // highlighted text

// The demo palette: the ramps above, entries 3 to 15 and 240 to 252 spare greys. Every value is a
// multiple of 4 below 256, so that the movies' 6-bit palettes give exactly the same colours.
void DemoPalette(uint8_t rgb[256][3]);

// The ramp's entry for a shade t (0 dark .. 1 light), dithered by the pixel's place on a 4 by 4
// ordered pattern so that gradients look smooth.
uint8_t Shade(Ramp ramp, double t, int x, int y);

// ---------------------------------------------------------------- masks

struct Mask {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;
  Mask() = default;
  Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<size_t>(y) * width + x];
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) bits[static_cast<size_t>(y) * width + x] = 1;
  }
};

// Edge-following upscalers (each source pixel becomes 2 by 2 or 3 by 3, corners rounded where
// two neighbours agree), and plain pixel repetition.
Mask Scale2x(const Mask& m);
Mask Scale3x(const Mask& m);
Mask ScaleNearest(const Mask& m, int n);
// The pixels next to the mask (8 neighbours) that are not in it.
Mask Outline(const Mask& m);

// The mask smeared n pixels to the right: heavier strokes for large letters.
Mask Bold(const Mask& m, int n);

// Our pixel font: 95 glyphs (codes 32 to 126) of 5 by 9 cells, capitals 7 rows high with two rows
// below the base line. A glyph is trimmed to the columns it uses (the space is 3 wide). Scales 2,
// 3, 4, 6 and 8 are smoothed (2x, 3x, 2x twice, 3x then 2x, 2x three times); others repeat
// pixels.
constexpr int kGlyphRows = 9;
Mask Glyph(int code, int scale);
// A line of text at a scale, one scaled pixel between glyphs (gap extra pixels more).
Mask TextMask(const std::string& text, int scale, int gap = 0);

// ---------------------------------------------------------------- canvases

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  Canvas() = default;
  Canvas(int w, int h, uint8_t fill = kKey)
      : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
  uint8_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  void Put(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<size_t>(y) * width + x] = c;
  }
  void Fill(int x, int y, int w, int h, uint8_t c);
  // The rectangle shaded along a ramp from t0 at its top to t1 at its bottom.
  void Gradient(int x, int y, int w, int h, Ramp ramp, double t0, double t1);
  // A bevelled frame of the given thickness: light on the top and left, dark on the bottom and
  // right when raised, the other way round when sunken.
  void Bevel(int x, int y, int w, int h, int thickness, Ramp ramp, bool raised);
  void Disc(double cx, double cy, double r, uint8_t c);
  // A filled polygon (even-odd rule, pixel centres).
  void Polygon(const std::vector<std::pair<double, double>>& points, uint8_t c);
  void Line(double x0, double y0, double x1, double y1, uint8_t c);
  // The mask's pixels at (x, y) in one colour, or shaded along a ramp from t0 at its top to t1 at
  // its bottom.
  void Stamp(const Mask& m, int x, int y, uint8_t c);
  void StampShaded(const Mask& m, int x, int y, Ramp ramp, double t0, double t1);
  // Text with a dark outline and a shadow one pixel down and right, centred in a box.
  void Label(const std::string& text, int scale, int boxX, int boxY, int boxW, int boxH, Ramp ramp,
             double t0, double t1);
  void Blit(const Canvas& from, int x, int y);  // key pixels of the source are skipped
  Canvas Cut(int x, int y, int w, int h) const;
};

// A canvas as a sprite record placed at (x, y), key pixels transparent.
std::vector<uint8_t> SpriteOf(const Canvas& c, int x = 0, int y = 0);
gwtools::SpritePicture PictureOf(const Canvas& c);

}  // namespace demo
