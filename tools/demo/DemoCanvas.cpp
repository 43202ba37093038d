// The demo's drawing: the palette, masks and the pixel font, canvases and shapes.
#include "DemoCanvas.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

// The pixel font as a sheet: six bands of sixteen glyphs (codes 32 to 127), nine rows each, a
// glyph five characters wide, '#' set.
const char kFontSheet[] = R"(
..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... .....
..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#
..... ..#.. ..... ##### #.#.. ...#. #.#.. ..... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.
..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..
..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...
..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....
..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... .##.. ..... .##.. .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..#.. ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....

.###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.
#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.
##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..
#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. .....
.###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... ..#.. ...#. ..... .#... ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

.###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.
#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#
....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#
.##.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#
#.#.# #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#
#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#
.###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....
#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....
#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....
####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....
#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....
#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....
#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

.#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....
..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....
..... .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.
..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#
..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#
..... #...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#
..... .#### ####. .###. .#### .###. .#... ....# #...# .###. ...#. #..#. .###. #...# #...# .###.
..... ..... ..... ..... ..... ..... ..... #...# ..... ..... #..#. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....

..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... ..... .....
..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. ..... .....
####. .#### #.##. .###. ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#... .....
#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.# .....
#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. .....
####. .#### #.... ....# .#..# #..## .#.#. #.#.# .#.#. .#### .#... ..#.. ..#.. ..#.. ..... .....
#.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# ....# ##### ...#. ..#.. .#... ..... .....
#.... ....# ..... ..... ..... ..... ..... ..... ..... #...# ..... ..... ..... ..... ..... .....
#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ..... .....)";

// Expects a code from 32 to 127 and a row from 0 to 8. For 'A', code 65, band is 2 and k is 1, so
// its top row starts at 1 + 2 * 865 + 6 = 1737. The sum holds only while every line of the sheet
// keeps its exact length.
const char* SheetRow(int code, int row) {
  const int band = (code - 32) / 16, k = (code - 32) % 16;
  // One leading line end, then bands of nine lines of 16 * 6 characters (line end included), an
  // empty line between them.
  constexpr int kLine = 16 * 6, kBand = kGlyphRows * kLine + 1;
  return kFontSheet + 1 + band * kBand + row * kLine + k * 6;
}

Mask RawGlyph(int code) {
  // Codes outside the printable range come out as a space, so any int is accepted here and
  // SheetRow stays inside the sheet.
  if (code < 32 || code > 126) code = 32;
  Mask full(5, kGlyphRows);
  for (int r = 0; r < kGlyphRows; ++r) {
    const char* row = SheetRow(code, r);
    for (int c = 0; c < 5; ++c)
      if (row[c] == '#') full.Set(c, r);
  }
  // Start values that any set pixel replaces; if right is still -1 after the search, the glyph is
  // empty.
  int left = 5, right = -1;
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < kGlyphRows; ++r)
      if (full.At(c, r)) left = std::min(left, c), right = std::max(right, c);
  // A blank glyph has no columns to trim to, so it gets a fixed width of 3; without this the width
  // would be negative.
  if (right < 0) return Mask(3, kGlyphRows);
  // Only the columns are trimmed, which makes the font proportional: '!' becomes 1 wide, 'I' 3 and
  // 'A' 5. All rows stay, so letters keep a common baseline.
  Mask out(right - left + 1, kGlyphRows);
  for (int r = 0; r < kGlyphRows; ++r)
    for (int c = left; c <= right; ++c)
      if (full.At(c, r)) out.Set(c - left, r);
  return out;
}

// A 4 by 4 ordered dither threshold, 0 to 15.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds to the nearest multiple of 4, which leaves 64 levels. 255 would round to 256, so the
// clamp brings it down to 252, the highest level.
uint8_t Round4(double v) {
  const int i = static_cast<int>(std::lround(v / 4.0)) * 4;
  return static_cast<uint8_t>(std::clamp(i, 0, 252));
}

// Spreads the stops evenly over the ramp and mixes linearly between neighbours. The ramp needs at
// least two entries, since count - 1 is a divisor, and there must be at least two stops.
void RampColours(uint8_t rgb[256][3], Ramp ramp, const double stops[][3], int nstops) {
  for (int i = 0; i < ramp.count; ++i) {
    const double t = static_cast<double>(i) / (ramp.count - 1) * (nstops - 1);
    // The last entry falls exactly on the last stop, which has no successor. With five stops t is
    // 4 there, s is held at 3 and f becomes 1, which gives stop 4 unmixed.
    const int s = std::min(static_cast<int>(t), nstops - 2);
    const double f = t - s;
    for (int c = 0; c < 3; ++c)
      rgb[ramp.first + i][c] = Round4(stops[s][c] * (1 - f) + stops[s + 1][c] * f);
  }
}

}  // namespace

void DemoPalette(uint8_t rgb[256][3]) {
  // The order matters from here on: the greys fill everything, and the fixed colours and ramps
  // then overwrite their own entries.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i][c] = Round4(i);  // spare entries: greys
  // Each row is a palette index followed by its red, green and blue.
  const uint8_t fixed[][4] = {{0, 0, 0, 0},
                              {kInk, 8, 8, 12},
                              {kDeepNavy, 4, 12, 32},
                              {kCream, 248, 236, 204},
                              {kBright, 252, 252, 236}};
  for (const auto& f : fixed)
    for (int c = 0; c < 3; ++c) rgb[f[0]][c] = f[c + 1];
  for (int c = 0; c < 3; ++c) rgb[255][c] = 252;
  // The stops of each ramp run from dark to light, so that a t of 0 in Shade is the darkest colour
  // and 1 the lightest.
  const double sea[][3] = {{2, 6, 20}, {8, 28, 64}, {20, 72, 120}, {60, 140, 180}, {180, 228, 244}};
  const double steel[][3] = {
      {12, 14, 18}, {52, 58, 68}, {110, 118, 130}, {176, 184, 196}, {240, 244, 248}};
  const double brass[][3] = {
      {28, 16, 4}, {100, 60, 12}, {176, 120, 32}, {232, 188, 80}, {252, 244, 180}};
  const double fire[][3] = {
      {40, 0, 0}, {148, 24, 4}, {228, 96, 8}, {252, 180, 40}, {252, 252, 200}};
  const double sky[][3] = {
      {12, 8, 36}, {52, 28, 84}, {140, 56, 96}, {224, 112, 76}, {252, 196, 120}};
  const double green[][3] = {
      {0, 12, 4}, {0, 52, 20}, {20, 120, 48}, {96, 208, 104}, {200, 252, 200}};
  const double hull[][3] = {
      {8, 10, 16}, {28, 32, 44}, {64, 72, 88}, {112, 120, 136}, {168, 176, 188}};
  RampColours(rgb, kSea, sea, 5);
  RampColours(rgb, kSteel, steel, 5);
  RampColours(rgb, kBrass, brass, 5);
  RampColours(rgb, kFire, fire, 5);
  RampColours(rgb, kSky, sky, 5);
  RampColours(rgb, kGreen, green, 5);
  RampColours(rgb, kHull, hull, 5);
}

// Turns a brightness from 0 to 1 into a palette index, mixing two neighbouring entries by a dither
// pattern. x and y should be the pixel's place on the canvas, or the pattern breaks where two
// areas meet.
uint8_t Shade(Ramp ramp, double t, int x, int y) {
  const double v = std::clamp(t, 0.0, 1.0) * (ramp.count - 1);
  int i = static_cast<int>(v);
  const double f = v - i;
  // The fraction decides how many pixels of each 4 by 4 block take the next entry. At 0.25 the
  // left side is 4, which beats the thresholds 0 to 3, so 4 of 16 pixels are raised. The second
  // test keeps the index inside the ramp.
  if (f * 16 > kBayer[y & 3][x & 3] + 0.5 && i < ramp.count - 1) ++i;
  return static_cast<uint8_t>(ramp.first + i);
}

// ---------------------------------------------------------------- masks

Mask Scale2x(const Mask& m) {
  // The Scale2x rule: each pixel becomes four, and each of these may take the value of the two
  // neighbours it touches, so that diagonals come out as finer steps instead of blocks.
  Mask out(m.width * 2, m.height * 2);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      // Above, right, left and below. On the border these lie one pixel outside the mask, so At
      // has to accept such coordinates.
      const bool p = m.At(x, y), a = m.At(x, y - 1), b = m.At(x + 1, y), c = m.At(x - 1, y),
                 d = m.At(x, y + 1);
      // A quarter changes only where its two neighbours agree and each differs from the one
      // opposite. For a clear pixel with only the upper and left neighbours set, e0 is set and the
      // other three stay clear, which fills the corner of the step. Straight edges fail the test
      // and stay sharp.
      const bool e0 = (c == a && c != d && a != b) ? a : p;
      const bool e1 = (a == b && a != c && b != d) ? b : p;
      const bool e2 = (d == c && d != b && c != a) ? c : p;
      const bool e3 = (b == d && b != a && d != c) ? d : p;
      if (e0) out.Set(2 * x, 2 * y);
      if (e1) out.Set(2 * x + 1, 2 * y);
      if (e2) out.Set(2 * x, 2 * y + 1);
      if (e3) out.Set(2 * x + 1, 2 * y + 1);
    }
  return out;
}

Mask Scale3x(const Mask& m) {
  // The same idea with nine pixels for one, which also looks at the diagonal neighbours.
  Mask out(m.width * 3, m.height * 3);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      // The neighbourhood is lettered row by row, with e as the pixel itself.
      const bool a = m.At(x - 1, y - 1), b = m.At(x, y - 1), c = m.At(x + 1, y - 1);
      const bool d = m.At(x - 1, y), e = m.At(x, y), f = m.At(x + 1, y);
      const bool g = m.At(x - 1, y + 1), h = m.At(x, y + 1), i = m.At(x + 1, y + 1);
      bool o[9] = {e, e, e, e, e, e, e, e, e};
      // If the pixels above and below agree, or those left and right, there is no diagonal through
      // here, and all nine stay equal to e.
      if (b != h && d != f) {
        // A corner takes the value its two neighbours share. The piece between two corners follows
        // only if the diagonal pixel beyond differs from e, as o[1] does with c, which makes
        // shallow slopes longer. The centre, o[4], is left alone.
        o[0] = d == b ? d : e;
        o[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
        o[2] = b == f ? f : e;
        o[3] = (d == b && e != g) || (d == h && e != a) ? d : e;
        o[5] = (b == f && e != i) || (h == f && e != c) ? f : e;
        o[6] = d == h ? d : e;
        o[7] = (d == h && e != i) || (h == f && e != g) ? h : e;
        o[8] = h == f ? f : e;
      }
      // k counts row by row: k % 3 is the column and k / 3 the row within the block.
      for (int k = 0; k < 9; ++k)
        if (o[k]) out.Set(3 * x + k % 3, 3 * y + k / 3);
    }
  return out;
}

// Repeats each pixel as an n by n block, without smoothing. With n 0 the result is empty and the
// division is never reached.
Mask ScaleNearest(const Mask& m, int n) {
  Mask out(m.width * n, m.height * n);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      if (m.At(x / n, y / n)) out.Set(x, y);
  return out;
}

// Marks the clear pixels that touch a set one, diagonals included. The result has the size of m
// and leaves out the set pixels, so a letter on the mask's edge gets no rim beyond it and the face
// has to be stamped separately.
Mask Outline(const Mask& m) {
  Mask out(m.width, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (m.At(x + dx, y + dy)) out.Set(x, y);
    }
  return out;
}

Mask Glyph(int code, int scale) {
  const Mask g = RawGlyph(code);
  // The larger scales are built by chaining the smoothed steps, as 6 is 3 times 2. A scale that
  // has no such chain here, such as 5 or 7, falls back to plain blocks.
  switch (scale) {
    case 1: return g;
    case 2: return Scale2x(g);
    case 3: return Scale3x(g);
    case 4: return Scale2x(Scale2x(g));
    case 6: return Scale2x(Scale3x(g));
    case 8: return Scale2x(Scale2x(Scale2x(g)));
    default: return ScaleNearest(g, scale);
  }
}

// Smears each set pixel n further to the right, so a stroke of 1 becomes n + 1 wide. The mask
// grows by n columns to hold the last one.
Mask Bold(const Mask& m, int n) {
  Mask out(m.width + n, m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y))
        for (int k = 0; k <= n; ++k) out.Set(x + k, y);
  return out;
}

// Sets the glyphs side by side with one font pixel, scale columns, plus gap between them. "No" at
// scale 2 and gap 0 measures 10 + 2 + 10 = 22 columns.
Mask TextMask(const std::string& text, int scale, int gap) {
  std::vector<Mask> glyphs;
  int width = 0;
  for (unsigned char ch : text) {
    glyphs.push_back(Glyph(ch, scale));
    width += glyphs.back().width + scale + gap;
  }
  // The loop adds a space after the last glyph too, which is taken off here. An empty text has
  // none, and its mask is made one clear column wide.
  if (width > 0) width -= scale + gap;
  Mask out(std::max(width, 1), kGlyphRows * scale);
  int x = 0;
  for (const Mask& g : glyphs) {
    for (int y = 0; y < g.height; ++y)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.At(gx, y)) out.Set(x + gx, y);
    // Must advance by the same amount as the sum above, or the last glyphs would miss the end of
    // the mask.
    x += g.width + scale + gap;
  }
  return out;
}

// ---------------------------------------------------------------- canvases

void Canvas::Fill(int x, int y, int w, int h, uint8_t c) {
  // Nothing is clipped here; coordinates off the canvas go to Put as they are.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Put(i, j, c);
}

void Canvas::Gradient(int x, int y, int w, int h, Ramp ramp, double t0, double t1) {
  for (int j = 0; j < h; ++j) {
    // The first row gets t0 and the last exactly t1. A single row takes t0, which avoids a
    // division by zero.
    const double t = h > 1 ? t0 + (t1 - t0) * j / (h - 1) : t0;
    for (int i = 0; i < w; ++i) Put(x + i, y + j, Shade(ramp, t, x + i, y + j));
  }
}

void Canvas::Bevel(int x, int y, int w, int h, int thickness, Ramp ramp, bool raised) {
  // Draws frames from the outside inwards, each with a little less contrast: a raised bevel 3
  // thick has upper edges of 0.92, 0.84 and 0.76.
  for (int k = 0; k < thickness; ++k) {
    // These name the upper left and the lower right shade. For a sunken bevel they swap roles, so
    // light is then the dark value.
    const double light = raised ? 0.92 - 0.08 * k : 0.12 + 0.04 * k;
    const double dark = raised ? 0.10 + 0.05 * k : 0.85 - 0.08 * k;
    for (int i = x + k; i < x + w - k; ++i) {
      Put(i, y + k, Shade(ramp, light, i, y + k));
      Put(i, y + h - 1 - k, Shade(ramp, dark, i, y + h - 1 - k));
    }
    // The columns come after the rows and own the corners they share: the lower left corner gets
    // the upper left shade, and the upper right one the lower right shade.
    for (int j = y + k; j < y + h - k; ++j) {
      Put(x + k, j, Shade(ramp, light, x + k, j));
      Put(x + w - 1 - k, j, Shade(ramp, dark, x + w - 1 - k, j));
    }
  }
}

void Canvas::Disc(double cx, double cy, double r, uint8_t c) {
  // The cast drops the fraction, so the box is one pixel larger on each side and the distance test
  // decides.
  for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
      // Measured from the pixel's centre. With r 2 round a whole-numbered point, a 4 by 4 block
      // without its four corners is filled.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= r * r) Put(x, y, c);
    }
}

// Fills row by row between pairs of crossings, so concave outlines such as the cursor arrow and
// the hourglass work too. The last point joins the first by itself.
void Canvas::Polygon(const std::vector<std::pair<double, double>>& points, uint8_t c) {
  if (points.size() < 3) return;
  double top = points[0].second, bottom = top;
  for (const auto& p : points) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  // Rows are limited to the canvas here; columns are left to Put.
  for (int y = std::max(0, static_cast<int>(top)); y <= bottom && y < height; ++y) {
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      // Counting an end on the sample line as above it makes a corner shared by two edges count
      // correctly and keeps the crossings even. Horizontal edges never pass, so the division below
      // cannot be by zero.
      if ((a.second <= sy) != (b.second <= sy))
        xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    // The crossings arrive in the order of the edges; only when sorted do they pair up as entry
    // and exit.
    std::sort(xs.begin(), xs.end());
    // A pixel is filled if its centre lies in the span: from 2.2 to 5.0 these are the columns 2, 3
    // and 4.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x)
        Put(x, y, c);
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, uint8_t c) {
  // One step more than the longer side, so that no step exceeds a pixel and the line has no gaps.
  // It is at least 1, so a line of no length still draws its point.
  const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    // floor rather than a plain cast, which would pull values just below zero onto row or column
    // 0.
    Put(static_cast<int>(std::floor(x0 + (x1 - x0) * t)),
        static_cast<int>(std::floor(y0 + (y1 - y0) * t)), c);
  }
}

void Canvas::Stamp(const Mask& m, int x, int y, uint8_t c) {
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i)
      if (m.At(i, j)) Put(x + i, y + j, c);
}

void Canvas::StampShaded(const Mask& m, int x, int y, Ramp ramp, double t0, double t1) {
  for (int j = 0; j < m.height; ++j) {
    // The shading spans the whole mask, including the two lowest font rows that capitals leave
    // empty. At scale 2, from 0.92 to 0.66, a capital ends at row 13 of 0 to 17 and so at about
    // 0.72.
    const double t = m.height > 1 ? t0 + (t1 - t0) * j / (m.height - 1) : t0;
    for (int i = 0; i < m.width; ++i)
      if (m.At(i, j)) Put(x + i, y + j, Shade(ramp, t, x + i, y + j));
  }
}

void Canvas::Label(const std::string& text, int scale, int boxX, int boxY, int boxW, int boxH,
                   Ramp ramp, double t0, double t1) {
  // A text wider than the box gives a negative margin and sticks out on both sides.
  const Mask m = TextMask(text, scale);
  // Capitals are 7 of the 9 rows: centre those.
  const int x = boxX + (boxW - m.width) / 2, y = boxY + (boxH - 7 * scale) / 2;
  // Shadow, rim and face in this order: the shadow is shifted by a pixel and would otherwise cover
  // parts of the letters.
  Stamp(Outline(m), x + 1, y + 1, kInk);
  Stamp(Outline(m), x, y, kInk);
  StampShaded(m, x, y, ramp, t0, t1);
}

void Canvas::Blit(const Canvas& from, int x, int y) {
  // Pixels of kKey are skipped, so what is already on this canvas shows through there.
  for (int j = 0; j < from.height; ++j)
    for (int i = 0; i < from.width; ++i)
      if (from.At(i, j) != kKey) Put(x + i, y + j, from.At(i, j));
}

Canvas Canvas::Cut(int x, int y, int w, int h) const {
  Canvas out(w, h);
  // x and y may lie outside this canvas. Pixels without a source keep the value that a new canvas
  // starts with.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (x + i >= 0 && y + j >= 0 && x + i < width && y + j < height)
        out.Put(i, j, At(x + i, y + j));
  return out;
}

// Hands the pixels over as they are, still with kKey in them; the encoder is told of that colour
// by SpriteOf.
gwtools::SpritePicture PictureOf(const Canvas& c) {
  gwtools::SpritePicture p;
  p.width = c.width;
  p.height = c.height;
  p.pixels = c.px;
  return p;
}

// The position is stored in 16 bits, so x and y must lie between -32768 and 32767.
std::vector<uint8_t> SpriteOf(const Canvas& c, int x, int y) {
  return gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(PictureOf(c), kKey), c.width, c.height,
                                   static_cast<int16_t>(x), static_cast<int16_t>(y));
}

}  // namespace demo
