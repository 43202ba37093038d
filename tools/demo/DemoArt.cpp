// The demo's pictures: the sea scene, the menus' sprites, the loading page and the cursors; and
// the fonts made of our pixel font.
#include "DemoArt.h"

#include <cmath>

#include "DemoLayout.h"
#include "DisplayFiles.h"
#include "MenuFiles.h"

namespace demo {
namespace {

// Used by the loading page's sweep to fold angles into a full turn.
constexpr double kPi = 3.14159265358979323846;

// A repeatable pseudo-random value in [0, 1) for a pixel.
double Hash(int x, int y, int seed = 0) {
  // The coordinates are cast to unsigned first, so the products wrap round with a defined result,
  // also for negative input.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits and divides by 2 to the power 24, so the largest result stays just below 1.
  return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0;
}

// ---------------------------------------------------------------- the sea scene

struct Ellipse {
  // Centre and radii in the units of the 640 by 480 scene, not in canvas pixels.
  double cx, cy, rx, ry;
};
const Ellipse kClouds[] = {{120, 92, 110, 10}, {300, 70, 150, 8}, {520, 118, 120, 9},
                           {430, 170, 160, 7}, {90, 200, 120, 6}, {600, 226, 90, 5}};

// The points are in the ship's own units: the bow at x 0, the stern near 230, the waterline at y 0
// and negative y upwards. P turns them into canvas pixels. At scale 1 and size 0.62 the hull is
// 230 * 0.62, about 143 pixels long.
void DrawShip(Canvas& c, double s, double bowX, double waterline, double size) {
  const double k = s * size;
  auto P = [&](double x, double y) {
    return std::pair<double, double>(bowX + x * k, waterline + y * k);
  };
  const uint8_t dark = static_cast<uint8_t>(kHull.first + 2),
                rim = static_cast<uint8_t>(kHull.first + 7);
  c.Polygon({P(0, -12), P(12, -16), P(200, -18), P(230, -13), P(226, 0), P(8, 0)}, dark);
  c.Polygon({P(60, -17), P(96, -17), P(94, -38), P(64, -38)}, dark);
  c.Polygon({P(66, -38), P(90, -38), P(88, -46), P(70, -46)}, dark);
  c.Polygon({P(110, -17), P(127, -17), P(128, -44), P(114, -44)}, dark);
  c.Polygon({P(150, -17), P(186, -17), P(184, -30), P(152, -30)}, dark);
  c.Polygon({P(30, -17), P(50, -17), P(48, -24), P(33, -24)}, dark);
  c.Polygon({P(194, -17), P(214, -17), P(211, -24), P(197, -24)}, dark);
  // Three parallel strokes 0.6 units apart make each barrel thicker than a single line. The values
  // run -0.6, 0, 0.6 without rounding error, so the last pass is not lost.
  for (double w = -0.6; w <= 0.6; w += 0.6) {
    c.Line(P(33, -21 + w).first, P(33, -21 + w).second, P(8, -24 + w).first, P(8, -24 + w).second,
           dark);
    c.Line(P(211, -21 + w).first, P(211, -21 + w).second, P(232, -23 + w).first,
           P(232, -23 + w).second, dark);
  }
  c.Line(P(79, -46).first, P(79, -46).second, P(79, -72).first, P(79, -72).second, dark);
  c.Line(P(70, -64).first, P(70, -64).second, P(88, -64).first, P(88, -64).second, dark);
  c.Line(P(170, -30).first, P(170, -30).second, P(170, -54).first, P(170, -54).second, dark);
  // The sun behind lights the upper edges of the hull.
  c.Line(P(12, -16).first, P(12, -16).second, P(200, -18).first, P(200, -18).second, rim);
  // Portholes.
  for (double x = 24; x < 200; x += 14)
    c.Put(static_cast<int>(P(x, -9).first), static_cast<int>(P(x, -9).second), rim);
}

void DrawGull(Canvas& c, double s, double x, double y, double flap) {
  const uint8_t dark = static_cast<uint8_t>(kHull.first + 1);
  // A flap of 1 raises the wing tips by 3 units and -1 lowers them by as much; the body's points
  // stay where they are.
  const double lift = 3 * flap * s;
  c.Line(x - 7 * s, y - lift, x - 2 * s, y + 1 * s, dark);
  c.Line(x - 2 * s, y + 1 * s, x, y - 1 * s, dark);
  c.Line(x, y - 1 * s, x + 2 * s, y + 1 * s, dark);
  c.Line(x + 2 * s, y + 1 * s, x + 7 * s, y - lift, dark);
}

}  // namespace

void DrawSea(Canvas& c, const SeaScene& scene) {
  // The scale comes from the width alone, so the canvas should have the 4 to 3 shape of 640 by 480
  // for the horizon to lie at 300 of 480 rows.
  const double s = c.width / 640.0;
  const double horizon = 300 * s, sunX = 560 * s, sunY = 292 * s, sunR = 30 * s;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (y < horizon) {
        const double v = y / horizon;
        // The power of 1.5 keeps the upper sky dark for longer: halfway down t is about 0.36,
        // where a straight ramp would give 0.48.
        double t = 0.06 + 0.84 * std::pow(v, 1.5);
        // Stretching the vertical distance by 1.6 flattens the glow round the sun: it reaches 120
        // units to the sides but only 75 up.
        const double d = std::hypot(x - sunX, (y - sunY) * 1.6) / (sunR * 4);
        if (d < 1) t += 0.22 * (1 - d) * (1 - d);
        for (const Ellipse& e : kClouds) {
          // The pixel is taken back to scene units before the test. Subtracting the time moves the
          // clouds 4 units to the right per unit of time.
          const double dx = (x / s - e.cx - scene.time * 4) / e.rx, dy = (y / s - e.cy) / e.ry;
          const double r = dx * dx + dy * dy;
          // Inside a cloud the lower rim is lit by 0.12, and the rest is darkened by 0.18 at the
          // edge up to 0.28 in the middle. Overlapping clouds add up, and t may leave 0 to 1
          // because Shade clamps it.
          if (r < 1) t = dy > 0.35 && r > 0.45 ? t + 0.12 : t - 0.18 - 0.1 * (1 - r);
        }
        uint8_t colour = Shade(kSky, t, x, y);
        // Stars, in the top 35 percent of the sky only. The hash depends on the pixel and not on
        // the time, so they stay in place from frame to frame.
        if (v < 0.35 && Hash(x, y) > 0.9985) colour = kCream;
        // The sun comes last so that it covers clouds and stars. Its centre is 8 units above the
        // horizon and its radius 30, so the water hides its lower part.
        const double sd = std::hypot(x + 0.5 - sunX, y + 0.5 - sunY);
        if (sd < sunR) colour = Shade(kFire, 0.95 - 0.25 * sd / sunR, x, y);
        c.Put(x, y, colour);
      } else {
        const double d = (y - horizon) / (c.height - horizon);
        double t = 0.42 - 0.34 * d;
        // Waves are 6 units in scale at the horizon and 46 at the bottom edge, which gives the
        // water its depth.
        const double scale = (6 + 40 * d) * s;
        // The sine of y shifts each row by a different amount, so that the crests do not line up
        // in columns. The growing time term moves the waves to the left.
        const double phase = x / scale + scene.time * 2.2 + 9 * std::sin(y * 0.9 / s);
        // The sum lies between -1.35 and 1.35, so the limits below pick out only the highest
        // crests and the deepest troughs.
        const double crest = std::sin(phase) + 0.35 * std::sin(phase * 2.3 + y);
        if (crest > 1.05)
          t += 0.16;
        else if (crest < -1.1)
          t -= 0.08;
        uint8_t colour = Shade(kSea, t, x, y);
        // The sun's path on the water.
        const double width = (10 + 110 * d) * s;
        // Distance from the sun's column, as a share of the path's half width: 0 in the middle, 1
        // at its edge. The half width grows from 10 to 120 units towards the viewer.
        const double off = std::fabs(x - sunX) / width;
        // In the middle a crest above 0.6 glitters, at the edge only one above 1.1, so the path
        // thins out sideways.
        if (off < 1 && crest > 0.6 + 0.5 * off)
          colour = Shade(kFire, 0.82 - 0.3 * off - 0.2 * d, x, y);
        c.Put(x, y, colour);
      }
    }
  // The ship and gulls must follow the loop above, which writes every pixel of the canvas.
  DrawShip(c, s, scene.shipX * s, horizon + 5 * s, scene.shipSize);
  if (scene.gulls) {
    const double flap = std::sin(scene.time * 6);
    // Two gulls fly to the right with opposite wing beats, the third to the left and one radian
    // ahead.
    DrawGull(c, s, (90 + 12 * scene.time) * s, 150 * s, flap);
    DrawGull(c, s, (118 + 12 * scene.time) * s, 162 * s, -flap);
    DrawGull(c, s, (470 - 9 * scene.time) * s, 196 * s, std::sin(scene.time * 6 + 1));
  }
}

void DrawTitle(Canvas& c, int y, double t) {
  const double s = c.width / 640.0;
  // A width of 640 gives scale 6, for which Glyph has a smoothed enlargement; the gap adds half a
  // scale between the letters.
  const int scale = static_cast<int>(std::lround(6 * s));
  const Mask m = TextMask("GULLWING", scale, scale / 2);
  const int x = (c.width - m.width) / 2;
  // The darkest titles are drawn without shadow and rim. Otherwise the shadow goes first, then the
  // rim, then the face, since each covers part of the one before.
  if (t > 0.15) {
    c.Stamp(Outline(m), x + 2, y + 2, kInk);
    c.Stamp(Outline(m), x, y, kInk);
  }
  c.StampShaded(m, x, y, kBrass, 0.98 * t, 0.35 * t);
}

// ---------------------------------------------------------------- the menus

namespace {

Canvas Button(const std::string& text, int w, int h, bool highlighted) {
  Canvas b(w, h);
  const Ramp face = highlighted ? kBrass : kSteel;
  b.Gradient(0, 0, w, h, face, highlighted ? 0.66 : 0.52, highlighted ? 0.40 : 0.32);
  b.Bevel(0, 0, w, h, 2, face, true);
  // The corners follow the bevel, which would paint over them. SpriteOf passes kKey to the encoder
  // as the key colour.
  b.Fill(0, 0, 1, 1, kKey);  // rounded corners
  b.Fill(w - 1, 0, 1, 1, kKey);
  b.Fill(0, h - 1, 1, 1, kKey);
  b.Fill(w - 1, h - 1, 1, 1, kKey);
  if (highlighted) {
    b.Label(text, 2, 0, 0, w, h, kSteel, 1.0, 0.86);
    const int cy = h / 2;
    // Two ink arrowheads, at the left and the right edge, both pointing inwards at the text.
    b.Polygon({{12, cy - 6.5}, {19, cy - 0.5}, {12, cy + 5.5}}, kInk);
    b.Polygon({{w - 12.0, cy - 6.5}, {w - 19.0, cy - 0.5}, {w - 12.0, cy + 5.5}}, kInk);
  } else {
    b.Label(text, 2, 0, 0, w, h, kBrass, 0.92, 0.66);
  }
  return b;
}

// A slot in a panel: where a button lies, seen when it is pressed in.
void Slot(Canvas& c, const Box& at, int dx, int dy, const std::string& text) {
  // The box is in screen coordinates; dx and dy are the panel's own screen position, so the
  // difference is the place on the panel's canvas.
  const int x = at.x - dx, y = at.y - dy;
  c.Gradient(x, y, at.w, at.h, kSteel, 0.16, 0.24);
  c.Bevel(x, y, at.w, at.h, 2, kSteel, false);
  // The text is centred as Label does it, 14 being the 7 rows of a capital at scale 2, but one
  // pixel further right and down and in dim brass. A button swapped for its slot therefore seems
  // to sink.
  const Mask m = TextMask(text, 2);
  c.StampShaded(m, x + (at.w - m.width) / 2 + 1, y + (at.h - 14) / 2 + 1, kBrass, 0.42, 0.3);
}

void Rivets(Canvas& c, int w, int h) {
  for (int i = 0; i < 4; ++i) {
    // The lowest bit of i picks left or right and the next one top or bottom, which gives the four
    // corners.
    const double x = i % 2 ? w - 9.5 : 9.5, y = i / 2 ? h - 9.5 : 9.5;
    c.Disc(x + 0.7, y + 0.7, 2.6, kInk);
    c.Disc(x, y, 2.4, static_cast<uint8_t>(kBrass.first + 22));
    c.Put(static_cast<int>(x) - 1, static_cast<int>(y) - 1,
          static_cast<uint8_t>(kBrass.first + 30));
  }
}

Canvas Panel(int w, int h) {
  Canvas p(w, h);
  p.Gradient(0, 0, w, h, kSteel, 0.44, 0.26);
  p.Bevel(0, 0, w, h, 3, kSteel, true);
  p.Bevel(6, 6, w - 12, h - 12, 1, kSteel, false);
  Rivets(p, w, h);
  return p;
}

// In the order of kMainButtons. Slots and buttons share these texts, so a pressed button shows the
// same words.
const char* const kButtonTexts[3] = {"Harbor Gullwing", "Tempest Gullwing", "Quit"};

Canvas MainPanel() {
  Canvas p = Panel(kMainPanel.w, kMainPanel.h);
  for (int i = 0; i < 3; ++i) Slot(p, kMainButtons[i], kMainPanel.x, kMainPanel.y, kButtonTexts[i]);
  return p;
}

Canvas Dialog() {
  Canvas d = Panel(kDialog.w, kDialog.h);
  // The question's screen, behind the three rows.
  const int sx = kQuestionScreen.x - kDialog.x, sy = kQuestionScreen.y - kDialog.y;
  const int sw = kQuestionScreen.w, sh = kQuestionScreen.h;
  d.Gradient(sx, sy, sw, sh, kSea, 0.16, 0.08);
  d.Bevel(sx, sy, sw, sh, 2, kSteel, false);
  Slot(d, kYes, kDialog.x, kDialog.y, "Yes");
  Slot(d, kNo, kDialog.x, kDialog.y, "No");
  return d;
}

// The canvas is 640 wide, so scene units are pixels here. The time stays 0, and the ship spans
// about x 16 to 159.
Canvas Backdrop() {
  Canvas c(640, 480);
  SeaScene scene;
  scene.shipX = 16;
  scene.shipSize = 0.62;
  DrawSea(c, scene);
  DrawTitle(c, 34, 1.0);
  const Mask sub = TextMask("NAVAL STRATEGY", 2, 2);
  const int x = (640 - sub.width) / 2;
  c.Stamp(Outline(sub), x + 1, 108 + 1, kInk);
  c.StampShaded(sub, x, 108, kSteel, 0.95, 0.7);
  return c;
}

}  // namespace

std::string LaunchSpriteBank() {
  // The index in this list is the sprite's number, so the constants of DemoLayout.h decide the
  // order, not the order of the assignments.
  std::vector<std::vector<uint8_t>> sprites(kLaunchSprites);
  const Canvas panel = MainPanel();
  sprites[kSpriteMainPanel] = SpriteOf(panel, kMainPanel.x, kMainPanel.y);
  for (int i = 0; i < 3; ++i) {
    const Box& b = kMainButtons[i];
    // Each button takes two neighbouring numbers, the plain one and then the highlighted one;
    // Quit, i 2, gets the offsets 4 and 5.
    sprites[kSpriteFirstGame + 2 * i] =
        SpriteOf(Button(kButtonTexts[i], b.w, b.h, false), b.x, b.y);
    sprites[kSpriteFirstGame + 2 * i + 1] =
        SpriteOf(Button(kButtonTexts[i], b.w, b.h, true), b.x, b.y);
  }
  const Box& quit = kMainButtons[2];
  // The pressed look is the slot already drawn on the panel. Cut needs panel coordinates, while
  // the sprite keeps its place on the screen.
  sprites[kSpriteQuitPressed] = SpriteOf(
      panel.Cut(quit.x - kMainPanel.x, quit.y - kMainPanel.y, quit.w, quit.h), quit.x, quit.y);
  const Canvas dialog = Dialog();
  sprites[kSpriteDialog] = SpriteOf(dialog, kDialog.x, kDialog.y);
  sprites[kSpriteYes] = SpriteOf(Button("Yes", kYes.w, kYes.h, false), kYes.x, kYes.y);
  sprites[kSpriteYes + 1] = SpriteOf(Button("Yes", kYes.w, kYes.h, true), kYes.x, kYes.y);
  sprites[kSpriteNo] = SpriteOf(Button("No", kNo.w, kNo.h, false), kNo.x, kNo.y);
  sprites[kSpriteNo + 1] = SpriteOf(Button("No", kNo.w, kNo.h, true), kNo.x, kNo.y);
  sprites[kSpriteNoPressed] =
      SpriteOf(dialog.Cut(kNo.x - kDialog.x, kNo.y - kDialog.y, kNo.w, kNo.h), kNo.x, kNo.y);
  // The rows are the dialog's own pixels, so that a row drawn again wipes its old text.
  for (int r = 0; r < 3; ++r) {
    const Box& row = kQuestionRows[r];
    sprites[kSpriteRows + r] =
        SpriteOf(dialog.Cut(row.x - kDialog.x, row.y - kDialog.y, row.w, row.h), row.x, row.y);
  }
  sprites[kSpriteBackdrop] = SpriteOf(Backdrop(), 0, 0);
  return gwtools::BuildSpriteBank(sprites);
}

std::string LoadingSpriteBank() {
  Canvas c(640, 480);
  c.Gradient(0, 0, 640, 480, kSteel, 0.30, 0.14);
  c.Bevel(0, 0, 640, 480, 3, kSteel, true);
  const double cx = 320, cy = 214, r = 168;
  // Each disc covers the middle of the one before, which leaves an ink ring 4 pixels wide and a
  // steel ring of 6 round the screen.
  c.Disc(cx, cy, r + 10, kInk);
  c.Disc(cx, cy, r + 6, static_cast<uint8_t>(kSteel.first + 8));
  for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
    for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
      if (d > r) continue;
      double t = 0.06 + 0.05 * (1 - d / r);
      // The sweep: brightest at its leading edge (straight up), fading behind it.
      double behind = std::atan2(dx, -dy);
      // The angle is 0 straight up and grows clockwise, because dy points down the screen. It is
      // moved from -pi to pi into 0 to 2 pi.
      if (behind < 0) behind += 2 * kPi;
      // Turned round to count anticlockwise: a pixel just left of the top is a little behind the
      // sweep, one just right of it almost a full turn.
      behind = 2 * kPi - behind;
      // The glow fades out over 1.2 radians. At 45 degrees behind, 0.785, it still adds about
      // 0.16.
      if (behind < 1.2) t += 0.45 * (1 - behind / 1.2);
      // Rings every 42 pixels. Taking the maximum keeps the lines from darkening the bright part
      // of the sweep.
      for (int ring = 1; ring <= 4; ++ring)
        if (std::fabs(d - r * ring / 4) < 0.8) t = std::max(t, 0.42);
      // Pixel centres lie half a pixel off the axes, so each line of the cross is two pixels wide.
      if (std::fabs(dx) < 0.6 || std::fabs(dy) < 0.6) t = std::max(t, 0.36);
      c.Put(x, y, Shade(kGreen, t, x, y));
    }
  const double blips[][2] = {{-60, -90}, {95, -40}, {40, 70}, {-120, 30}, {130, 105}};
  for (const auto& b : blips) {
    c.Disc(cx + b[0], cy + b[1], 4, static_cast<uint8_t>(kGreen.first + 26));
    c.Disc(cx + b[0], cy + b[1], 2, static_cast<uint8_t>(kGreen.first + 31));
  }
  c.Label("LOADING", 4, 0, 402, 640, 48, kGreen, 1.0, 0.62);
  return gwtools::BuildSpriteBank({SpriteOf(c, 0, 0)});
}

std::string CursorBank() {
  std::vector<std::vector<uint8_t>> sprites;
  // The hot spot's column and row; the arrow's tip and the middle of the cross-hairs lie there.
  const int h = kCursorSize / 2;
  for (int i = 0; i < kCursorSprites; ++i) {
    Canvas c(kCursorSize, kCursorSize);
    Mask shape(kCursorSize, kCursorSize);
    Canvas fill(kCursorSize, kCursorSize);
    if (i == 1) {  // the busy cursor: an hourglass
      fill.Polygon({{h - 6.0, h - 8.0},
                    {h + 6.0, h - 8.0},
                    {h + 0.5, h + 0.0},
                    {h + 6.0, h + 8.0},
                    {h - 6.0, h + 8.0},
                    {h - 0.5, h + 0.0}},
                   kBright);
    } else if (i % 3 == 2) {  // cross-hairs
      // From h - 8 to h + 8 is 17 pixels, so the bars cross exactly at the hot spot.
      fill.Fill(h - 8, h, 17, 1, kBright);
      fill.Fill(h, h - 8, 1, 17, kBright);
    } else {  // arrows, the hot spot at the tip
      fill.Polygon({{h + 0.0, h + 0.0},
                    {h + 0.0, h + 13.5},
                    {h + 3.2, h + 10.4},
                    {h + 5.6, h + 15.6},
                    {h + 7.8, h + 14.6},
                    {h + 5.4, h + 9.6},
                    {h + 9.8, h + 9.6}},
                   i == kCursorSprites - 1 ? kBright : kCream);
    }
    // Whatever was painted becomes the mask for the outline. This relies on a new canvas being
    // filled with kKey.
    for (int y = 0; y < kCursorSize; ++y)
      for (int x = 0; x < kCursorSize; ++x)
        if (fill.At(x, y) != kKey) shape.Set(x, y);
    c.Stamp(Outline(shape), 0, 0, kInk);
    c.Blit(fill, 0, 0);
    sprites.push_back(SpriteOf(c));
  }
  return gwtools::BuildSpriteBank(sprites);
}

std::string ChrFontFile(int height) {
  // The largest scale up to 3 whose nine rows fit the height. A height of 24 gives scale 2, 18
  // rows and a top margin of 3.
  const int scale = height >= 27 ? 3 : height >= 18 ? 2 : 1;
  const int top = (height - kGlyphRows * scale) / 2;
  std::vector<gwtools::ChrGlyph> glyphs(128);
  for (int code = 0; code < 128; ++code) {
    gwtools::ChrGlyph& g = glyphs[code];
    // Codes without a glyph get the width of a space, and their pixels stay 0.
    const Mask m = Glyph(code >= 32 && code <= 126 ? code : 32, scale);
    g.width = m.width;
    g.height = height;
    g.pixels.assign(static_cast<size_t>(g.width) * height, 0);
    if (code < 33 || code > 126) continue;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        if (m.At(x, y) && y + top < height)
          g.pixels[static_cast<size_t>(y + top) * g.width + x] = 1;
  }
  return gwtools::EncodeChrFont(glyphs);
}

std::string MenuFontBank() {
  std::vector<std::vector<uint8_t>> sprites;
  for (int code = 32; code <= 126; ++code) {
    const Mask m = Glyph(code, 2);
    // A pixel of shadow right and below, and one of spacing.
    Canvas c(m.width + 2, m.height + 1);
    if (code != 32) {
      c.Stamp(m, 1, 1, kInk);
      c.StampShaded(m, 0, 0, kSteel, 1.0, 0.84);
    }
    sprites.push_back(SpriteOf(c));
  }
  return gwtools::BuildSpriteBank(sprites);
}

// The codes 32 and 126 are the ends of MenuFontBank's loop, whose first sprite has number 0;
// change both together.
std::string MenuFontDefinition() { return gwtools::WriteFnt("menufont.SPR", {}, {{32, 126, 0}}); }

}  // namespace demo
