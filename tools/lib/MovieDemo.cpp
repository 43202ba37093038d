// The demo movies: scenes drawn frame by frame into palette images, coded by the movie writer,
// with their palettes, cue lists and cue sounds.
#include "MovieDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "MovieFiles.h"
#include "SoundFiles.h"

namespace gwtools {

namespace {

const double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- drawing

// The letters the logos and titles use, 5 by 7 cells.
struct Glyph {
  char c;
  const char* rows[7];
};
const Glyph kGlyphs[] = {
    {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
    {'C', {".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."}},
    {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
    {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
    {'G', {".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXX."}},
    {'I', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "XXXXX"}},
    {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
    {'L', {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
    {'N', {"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"}},
    {'O', {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'R', {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"}},
    {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
    {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
    {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'V', {"X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
    {'W', {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"}},
    {'Z', {"XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"}},
};

const Glyph* GlyphOf(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

// A palette image of one frame. Coordinates given to the drawing calls are in pixels of the full
// 640 by 480 movie image; a half- or quarter-size canvas divides them by its factor.
class Canvas {
 public:
  Canvas(int width, int height)
      : w_(width), h_(height), f_(640 / width), px_(static_cast<size_t>(width) * height) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  int Factor() const { return f_; }
  std::vector<uint8_t>& Pixels() { return px_; }

  // Calls fn(x, y) for every canvas pixel (with x, y the full-image position of its centre) and
  // stores the colour it gives (a negative result leaves the pixel).
  void Shade(const std::function<int(double x, double y)>& fn) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const int c = fn((x + 0.5) * f_, (y + 0.5) * f_);
        if (c >= 0) px_[static_cast<size_t>(y) * w_ + x] = static_cast<uint8_t>(c);
      }
    }
  }
  // A rectangle, right and bottom exclusive, in full-image pixels.
  void Rect(double x0, double y0, double x1, double y1, uint8_t c) {
    const int a = Clamp(std::lround(x0 / f_), w_), b = Clamp(std::lround(y0 / f_), h_);
    const int e = Clamp(std::lround(x1 / f_), w_), d = Clamp(std::lround(y1 / f_), h_);
    for (int y = b; y < d; ++y)
      std::fill(px_.begin() + y * w_ + a, px_.begin() + y * w_ + std::max(a, e), c);
  }
  void Disc(double cx, double cy, double r, uint8_t c) {
    Shade([&](double x, double y) {
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r ? c : -1;
    });
  }
  // Text of cells `cell` pixels wide, one blank cell between letters, from (x, y); each set cell
  // takes colour(letter, cell column, cell row), a negative colour leaving it unset.
  void Text(const std::string& s, double x, double y, double cell,
            const std::function<int(int, int, int)>& colour) {
    for (size_t i = 0; i < s.size(); ++i) {
      const Glyph* g = GlyphOf(s[i]);
      const double lx = x + static_cast<double>(i) * 6 * cell;
      if (!g) continue;
      for (int r = 0; r < 7; ++r) {
        for (int k = 0; k < 5; ++k) {
          if (g->rows[r][k] != 'X') continue;
          const int c = colour(static_cast<int>(i), k, r);
          if (c >= 0)
            Rect(lx + k * cell, y + r * cell, lx + (k + 1) * cell, y + (r + 1) * cell,
                 static_cast<uint8_t>(c));
        }
      }
    }
  }

 private:
  static int Clamp(long v, int hi) { return static_cast<int>(std::clamp<long>(v, 0, hi)); }
  int w_, h_, f_;
  std::vector<uint8_t> px_;
};

// The text's shadow: every set cell of it in one colour, offset by (dx, dy).
void Shadow(Canvas& cv, const std::string& s, double x, double y, double cell, double d,
            uint8_t c) {
  cv.Text(s, x + d, y + d, cell, [c](int, int, int) { return c; });
}

double TextWidth(const std::string& s, double cell) {
  return (6.0 * static_cast<double>(s.size()) - 1) * cell;
}

// A movie in the making: its palette (8-bit colours), its frames and the first failure.
struct Movie {
  uint8_t rgb[256][3] = {};
  MovieWriter writer;
  std::string error;

  // Entries first to last running from colour a to colour b.
  void Ramp(int first, int last, const uint8_t a[3], const uint8_t b[3]) {
    for (int i = first; i <= last; ++i) {
      const double t = last == first ? 0 : static_cast<double>(i - first) / (last - first);
      for (int c = 0; c < 3; ++c)
        rgb[i][c] = static_cast<uint8_t>(std::lround(a[c] + (b[c] - a[c]) * t));
    }
  }
  void Frame(uint8_t type, Canvas& canvas) {
    if (!writer.AddFrame(type, canvas.Pixels()) && error.empty()) error = writer.Error();
  }
};

// 0 to 1 over t from 0 to 1, slowing down at the end.
double Ease(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : 1 - (1 - t) * (1 - t) * (1 - t); }

// ---------------------------------------------------------------- sounds

const PcmFormat kCue = Pcm11k8Mono();

void Put8(std::string& out, double v) {
  v = std::clamp(v, -1.0, 1.0);
  out.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128 + v * 127))));
}

// Rises over the first `attack` seconds and falls over the last `release`.
double Gate(double t, double length, double attack, double release) {
  double g = 1;
  if (t < attack) g = t / attack;
  if (length - t < release) g = std::min(g, std::max(0.0, (length - t) / release));
  return g;
}

std::string Synth(double seconds, const std::function<double(double t)>& fn) {
  std::string out;
  const uint32_t n = static_cast<uint32_t>(seconds * kCue.rate);
  for (uint32_t i = 0; i < n; ++i) Put8(out, fn(static_cast<double>(i) / kCue.rate));
  return out;
}

// A glide from f0 to f1 with a breath of noise over it.
std::string Sweep(double f0, double f1, double seconds) {
  double phase = 0;
  uint32_t x = 99;
  return Synth(seconds, [=](double t) mutable {
    const double hz = f0 * std::pow(f1 / f0, t / seconds);
    phase += 2 * kPi * hz / kCue.rate;
    x = x * 1103515245u + 12345u;
    const double noise = static_cast<double>((x >> 16) & 0x7FFF) / 16383.5 - 1;
    return Gate(t, seconds, 0.3, 0.4) * (0.35 * std::sin(phase) + 0.12 * noise);
  });
}

// A struck bell: a few partials that die away.
std::string Bell(double hz, double seconds) {
  const double partials[][2] = {{1.0, 0.5}, {2.0, 0.25}, {2.76, 0.15}, {5.4, 0.08}};
  return Synth(seconds, [=](double t) {
    double v = 0;
    for (const auto& p : partials)
      v += p[1] * std::exp(-t * (2 + p[0])) * std::sin(2 * kPi * hz * p[0] * t);
    return Gate(t, seconds, 0.003, 0.05) * v;
  });
}

// Noise through a one-pole low-pass of the given smoothing, shaped by an envelope.
std::string Noise(double seconds, double smooth, uint32_t seed,
                  const std::function<double(double t)>& envelope) {
  double low = 0;
  uint32_t x = seed;
  return Synth(seconds, [=](double t) mutable {
    x = x * 1664525u + 1013904223u;
    const double noise = static_cast<double>(x >> 8) / 8388608.0 - 1;
    low += (noise - low) * smooth;
    return envelope(t) * low * (1.5 / std::sqrt(smooth));
  });
}

// The sea: a wash that swells and falls like waves on a beach.
std::string Surf(double seconds) {
  return Noise(seconds, 0.08, 7, [=](double t) {
    return Gate(t, seconds, 0.5, 0.8) * (0.18 + 0.14 * std::sin(2 * kPi * t / 1.9));
  });
}
// A distant gun: a low thump that rolls away.
std::string Gun(double seconds) {
  return Noise(seconds, 0.05, 31,
               [](double t) { return 0.5 * std::exp(-t * 6) * (t < 0.005 ? t / 0.005 : 1); });
}
// A shell falling in the water: a bright splash.
std::string Splash(double seconds) {
  return Noise(seconds, 0.5, 57,
               [=](double t) { return 0.4 * Gate(t, seconds, 0.02, 0.3) * std::exp(-t * 3); });
}
// A ship's horn: a low reed tone with its harmonics.
std::string Horn(double seconds) {
  return Synth(seconds, [=](double t) {
    double v = 0;
    for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * 98 * h * t) / (h * 1.6);
    return 0.4 * Gate(t, seconds, 0.15, 0.4) * v;
  });
}
// A rising chord for the title.
std::string Theme() {
  std::string out;
  for (double hz : {261.63, 329.63, 392.0, 523.25})
    out += ToneSamples(kCue, hz, FramesOf(kCue, 180), 0.45);
  out += Bell(523.25, 1.2);
  return out;
}

DemoMovie Finish(const std::string& name, Movie& m, const std::string& cueName,
                 const std::vector<MovieCueLine>& cues,
                 std::vector<std::pair<std::string, std::string>> wavs) {
  if (!m.writer.RepeatFrame() && m.error.empty()) m.error = m.writer.Error();
  DemoMovie d;
  d.error = m.error;
  d.name = name;
  d.pal = MakeMoviePal8(m.rgb);
  d.pat = m.writer.PatFile();
  d.frames = m.writer.Frames().size();
  d.cueName = cueName;
  if (!cueName.empty()) d.seq = MakeCueList(cues);
  d.wavs = std::move(wavs);
  return d;
}

// ---------------------------------------------------------------- the publisher's logo

// Night blue, a light that gathers in the middle (quarter-size frames), then the letters of KORVID
// falling into place in gold, a shine running over them and the second line typed in.
namespace korvid {

constexpr int kBg = 1, kGlow = 33, kGold = 65, kShine = 89, kGrey = 97;
const char kWord[] = "KORVID";
const char kLine[] = "INTERACTIVE";
constexpr double kCell = 12, kSmall = 4;

int Background(double y) { return kBg + std::min(31, static_cast<int>(y / 480 * 32)); }

void Scene(Canvas& cv, int f) {
  cv.Shade([](double, double y) { return Background(y); });
  if (f < 14) {
    // The light gathers: a disc of rising rings.
    const double r = 20 + f * 14;
    cv.Shade([&](double x, double y) {
      const double d = std::hypot(x - 320, y - 220) / r;
      if (d >= 1) return -1;
      return kGlow + std::min(31, static_cast<int>((1 - d) * (18 + f)));
    });
    return;
  }
  const double x0 = (640 - TextWidth(kWord, kCell)) / 2, y0 = 140;
  const int t = f - 14;
  for (int i = 0; i < 6; ++i) {
    // Each letter falls in from above, the next one four frames later.
    const double fall = Ease((t - 4.0 * i) / 10.0);
    if (t < 4 * i) continue;
    const double y = -100 + (y0 + 100) * fall;
    const std::string one(1, kWord[i]);
    const double lx = x0 + i * 6 * kCell;
    Shadow(cv, one, lx, y, kCell, 5, kBg + 31);
    cv.Text(one, lx, y, kCell, [&](int, int k, int r) {
      // Gold from light at the top to dark at the foot; the shine runs along a slant.
      const double sx = -200 + (t - 34) * 45.0;
      const double cx = lx + (k + 0.5) * kCell, cy = y + (r + 0.5) * kCell;
      if (t >= 34 && std::fabs(cx - (cy - y0) * 0.5 - sx) < 30)
        return kShine +
               std::min(7, static_cast<int>(30 - std::fabs(cx - (cy - y0) * 0.5 - sx)) / 4);
      return kGold + 20 - r * 3 + (k == 0 || r == 0 ? 3 : 0);
    });
  }
  if (t >= 48) {
    const int shown = std::min<int>(static_cast<int>(sizeof kLine - 1), (t - 48) + 1);
    const std::string line = std::string(kLine).substr(0, static_cast<size_t>(shown));
    const double lx = (640 - TextWidth(kLine, kSmall)) / 2;
    Shadow(cv, line, lx, 260, kSmall, 2, kBg + 31);
    cv.Text(line, lx, 260, kSmall, [](int, int, int) { return kGrey + 6; });
  }
}

}  // namespace korvid

// ---------------------------------------------------------------- the studio's logo

// Charcoal, a slanted band of light sweeping across that leaves the steel letters of ZDK behind
// it (half-size frames), then the logo sharp with a red rule and STUDIOS (full-size frames).
namespace zdk {

constexpr int kBg = 1, kSteel = 17, kLight = 49, kRed = 65;
const char kWord[] = "ZDK";
const char kLine[] = "STUDIOS";
constexpr double kCell = 16, kSmall = 5;

void Scene(Canvas& cv, int f) {
  const double x0 = (640 - TextWidth(kWord, kCell)) / 2, y0 = 110;
  const double sweep = -120 + f * 18.0;  // the band's centre on the letters' middle row
  auto slant = [&](double x, double y) { return x - (y - 166) * 0.35 - sweep; };
  cv.Shade([&](double x, double y) {
    const double d = std::fabs(slant(x, y));
    const int base = kBg + std::min(15, static_cast<int>(y / 480 * 12));
    return f < 48 && d < 60 ? std::min(15, base + static_cast<int>((60 - d) / 60 * 7)) : base;
  });
  cv.Text(kWord, x0 + 6, y0 + 6, kCell, [&](int, int k, int r) {
    return f >= 48 || slant(x0 + (k + 0.5) * kCell, y0 + (r + 0.5) * kCell) < -40 ? 0 : -1;
  });
  cv.Text(kWord, x0, y0, kCell, [&](int, int k, int r) {
    const double cx = x0 + (k + 0.5) * kCell, cy = y0 + (r + 0.5) * kCell;
    const double d = slant(cx, cy);
    const int steel = kSteel + 28 - r * 4 + (k == 0 ? 2 : 0);
    if (f >= 48) return steel;
    if (d > 40) return -1;  // not reached yet
    if (d > -40)
      return kLight + std::min(15, static_cast<int>((40 - std::fabs(d)) / 40 * 16));  // in the band
    return steel;
  });
  if (f >= 48) {
    const double half = std::min(1.0, (f - 48) / 12.0) * 200;
    cv.Rect(320 - half, y0 + 7 * kCell + 16, 320 + half, y0 + 7 * kCell + 22, kRed + 12);
    const int shown = std::min<int>(static_cast<int>(sizeof kLine - 1), (f - 52) / 2 + 1);
    if (f >= 52) {
      cv.Text(std::string(kLine).substr(0, static_cast<size_t>(shown)),
              (640 - TextWidth(kLine, kSmall)) / 2, y0 + 7 * kCell + 40, kSmall,
              [](int, int, int r) { return kRed + 14 - r; });
    }
  }
}

}  // namespace zdk

// ---------------------------------------------------------------- the intro

// Sunset over the sea (half-size frames): a sky of bands, the sun going down, waves running, a
// warship crossing and firing at a far one, shells falling in the water; then the title GULLWING
// rises in gold over the still scene (full-size frames over the scaled image).
namespace intro {

constexpr int kSky = 1, kSun = 41, kSea = 49, kCrest = 81, kHull = 89, kLamp = 93, kFlash = 97,
              kSmoke = 105, kSpray = 113, kGold = 121;
constexpr double kHorizon = 300;
const char kTitle[] = "GULLWING";
constexpr double kCell = 10;

struct Shot {
  int frame;      // the flash
  double target;  // where the shell falls, in x
};
const Shot kShots[] = {{60, 470}, {68, 430}, {90, 455}};

double ShipX(int f) { return -150 + f * 2.3; }
double FarX(int f) { return 560 - f * 0.9; }

void Ship(Canvas& cv, double x, double scale, bool lamps) {
  const double base = kHorizon + 4 * scale;
  // Hull as stacked bars narrowing to the keel, bridge, funnel, masts.
  for (int i = 0; i < 4; ++i) {
    cv.Rect(x + i * 6 * scale, base - (4 - i) * 4 * scale, x + (150 - i * 4) * scale,
            base - (3 - i) * 4 * scale, kHull);
  }
  cv.Rect(x + 40 * scale, base - 28 * scale, x + 90 * scale, base - 16 * scale, kHull + 1);
  cv.Rect(x + 55 * scale, base - 40 * scale, x + 75 * scale, base - 28 * scale, kHull + 1);
  cv.Rect(x + 95 * scale, base - 34 * scale, x + 108 * scale, base - 16 * scale, kHull);
  cv.Rect(x + 30 * scale, base - 52 * scale, x + 32 * scale, base - 16 * scale, kHull);
  cv.Rect(x + 120 * scale, base - 44 * scale, x + 122 * scale, base - 16 * scale, kHull);
  if (lamps) {
    for (int i = 0; i < 4; ++i)
      cv.Rect(x + (46 + i * 11) * scale, base - 24 * scale, x + (50 + i * 11) * scale,
              base - 21 * scale, kLamp);
  }
}

void Scene(Canvas& cv, int f) {
  const int t = std::min(f, 119);  // the title plays over the scene's last frame
  const double sunY = 252 + t * 0.42, sunX = 470;
  cv.Shade([&](double x, double y) {
    if (y < kHorizon) {
      const double d = std::hypot(x - sunX, y - sunY);
      if (d < 34) return kSun + std::min(7, static_cast<int>((34 - d) / 4));
      const int band = static_cast<int>(y / kHorizon * 40);
      return kSky + std::min(39, band + (d < 64 ? 2 : d < 110 ? 1 : 0));
    }
    // Depth from the horizon down: darker and slower waves further out are finer.
    const double depth = (y - kHorizon) / (480 - kHorizon);
    const double wave = std::sin(x * (0.02 + 0.03 * (1 - depth)) + y * 0.35 - t * 0.25) +
                        0.6 * std::sin(x * 0.013 - y * 0.2 + t * 0.11);
    const bool glitter = std::fabs(x - sunX) < 40 + depth * 120;
    if (wave > (glitter ? 0.9 : 1.35))
      return kCrest + std::min(7, static_cast<int>((1 - depth) * 6) + (glitter ? 2 : 0));
    return kSea + std::min(31, static_cast<int>((1 - depth) * 28));
  });
  Ship(cv, FarX(t), 0.45, false);
  Ship(cv, ShipX(t), 1.3, true);
  for (const Shot& s : kShots) {
    const int age = t - s.frame;
    const double gx = ShipX(s.frame) + 175, gy = kHorizon - 28;
    if (age >= 0 && age < 2) cv.Disc(gx + 10, gy, 14 - age * 5, kFlash + 7 - age * 3);
    if (age >= 1 && age < 16)
      cv.Disc(gx + 10 + age * 2.0, gy - age * 2.5, 6 + age * 1.6, kSmoke + std::min(7, age / 2));
    const int fall = age - 6;  // the splash rises and falls where the shell came down
    if (fall >= 0 && fall < 12) {
      const double h = (fall < 5 ? fall + 1 : 12 - fall) * 7.0;
      cv.Rect(s.target - 6, kHorizon + 2 - h, s.target + 6, kHorizon + 4, kSpray + 7 - fall / 2);
      cv.Rect(s.target - 12, kHorizon - h / 3, s.target + 12, kHorizon + 4, kSpray + 3);
    }
  }
  if (f >= 120) {
    const int g = f - 120;
    const double rise = Ease(g / 14.0);
    const double x0 = (640 - TextWidth(kTitle, kCell)) / 2, y0 = 120 - 40 * rise;
    cv.Text(kTitle, x0 + 5, y0 + 5, kCell, [&](int i, int, int) { return g < i ? -1 : kHull; });
    cv.Text(kTitle, x0, y0, kCell, [&](int i, int, int r) {
      if (g < i) return -1;  // the letters come one a frame, then a glint runs along them
      return kGold + 23 - r * 3 + (g >= 18 && (g - 18) / 2 == i ? 8 : 0);
    });
  }
}

}  // namespace intro

}  // namespace

DemoMovie DemoPublisherLogo() {
  Movie m;
  const uint8_t black[3] = {0, 0, 0}, night[3] = {4, 10, 40}, deep[3] = {16, 40, 100};
  const uint8_t glow[3] = {14, 34, 88}, white[3] = {230, 240, 255};
  const uint8_t bronze[3] = {80, 44, 8}, gold[3] = {236, 178, 48}, light[3] = {255, 244, 196};
  const uint8_t grey[3] = {120, 130, 150}, paper[3] = {232, 236, 244};
  m.Ramp(0, 0, black, black);
  m.Ramp(korvid::kBg, korvid::kBg + 31, deep, night);
  m.Ramp(korvid::kGlow, korvid::kGlow + 31, glow, white);
  m.Ramp(korvid::kGold, korvid::kGold + 23, bronze, gold);
  m.Ramp(korvid::kShine, korvid::kShine + 7, gold, light);
  m.Ramp(korvid::kGrey, korvid::kGrey + 7, grey, paper);
  for (int f = 0; f < 80; ++f) {
    const bool quarter = f < 14;
    Canvas cv(quarter ? 160 : 640, quarter ? 120 : 480);
    korvid::Scene(cv, f);
    m.Frame(quarter ? kFrameQuarter : kFrameFull, cv);
  }
  return Finish("KORVID", m, "", {}, {});
}

DemoMovie DemoStudioLogo() {
  Movie m;
  const uint8_t black[3] = {0, 0, 0}, coal[3] = {12, 12, 16}, slate[3] = {44, 44, 56};
  const uint8_t steelDark[3] = {50, 60, 80}, steel[3] = {206, 214, 232};
  const uint8_t warm[3] = {255, 210, 120}, white[3] = {255, 255, 240};
  const uint8_t redDark[3] = {90, 10, 16}, red[3] = {230, 40, 48};
  m.Ramp(0, 0, black, black);
  m.Ramp(zdk::kBg, zdk::kBg + 15, coal, slate);
  m.Ramp(zdk::kSteel, zdk::kSteel + 31, steelDark, steel);
  m.Ramp(zdk::kLight, zdk::kLight + 15, warm, white);
  m.Ramp(zdk::kRed, zdk::kRed + 15, redDark, red);
  for (int f = 0; f < 72; ++f) {
    const bool half = f < 48;
    Canvas cv(half ? 320 : 640, half ? 240 : 480);
    zdk::Scene(cv, f);
    m.Frame(half ? (f % 2 ? 2 : 1) : kFrameFull, cv);
  }
  const double sweep = 1.2, chime = 1.8;
  return Finish("ZDKLOGO1", m, "ZDKLOGO1", {{"SWEEP", 2, 0}, {"CHIME", 48, 0}},
                {{"SWEEP", MakeCueWave(Sweep(180, 1400, sweep))},
                 {"CHIME", MakeCueWave(Bell(659.25, chime))}});
}

DemoMovie DemoIntro() {
  Movie m;
  const uint8_t black[3] = {0, 0, 0}, zenith[3] = {14, 22, 70}, dusk[3] = {110, 56, 120},
                horizon[3] = {252, 150, 70};
  const uint8_t sun[3] = {255, 214, 120}, sunCore[3] = {255, 252, 226};
  const uint8_t abyss[3] = {4, 12, 32}, shallow[3] = {40, 60, 104}, crest[3] = {110, 130, 170},
                glint[3] = {255, 210, 150};
  const uint8_t hull[3] = {14, 14, 22}, deck[3] = {26, 24, 34}, lamp[3] = {255, 220, 120};
  const uint8_t flashDim[3] = {255, 140, 40}, flash[3] = {255, 255, 220};
  const uint8_t smoke[3] = {120, 110, 110}, haze[3] = {70, 62, 72};
  const uint8_t spray[3] = {150, 170, 200}, foam[3] = {245, 250, 255};
  const uint8_t bronze[3] = {96, 54, 10}, gold[3] = {250, 200, 80};
  m.Ramp(0, 0, black, black);
  m.Ramp(intro::kSky, intro::kSky + 19, zenith, dusk);
  m.Ramp(intro::kSky + 20, intro::kSky + 39, dusk, horizon);
  m.Ramp(intro::kSun, intro::kSun + 7, sun, sunCore);
  m.Ramp(intro::kSea, intro::kSea + 31, abyss, shallow);
  m.Ramp(intro::kCrest, intro::kCrest + 7, crest, glint);
  m.Ramp(intro::kHull, intro::kHull + 1, hull, deck);
  m.Ramp(intro::kLamp, intro::kLamp, lamp, lamp);
  m.Ramp(intro::kFlash, intro::kFlash + 7, flashDim, flash);
  m.Ramp(intro::kSmoke, intro::kSmoke + 7, smoke, haze);
  m.Ramp(intro::kSpray, intro::kSpray + 7, spray, foam);
  m.Ramp(intro::kGold, intro::kGold + 23, bronze, gold);
  m.Ramp(intro::kGold + 24, intro::kGold + 31, gold, foam);
  for (int f = 0; f < 150; ++f) {
    const bool half = f < 120;
    Canvas cv(half ? 320 : 640, half ? 240 : 480);
    intro::Scene(cv, f);
    m.Frame(half ? kFrameHalf : kFrameFull, cv);
  }
  return Finish("UK_INTRO", m, "INTRO",
                {{"SURF", 0, 118},
                 {"HORN", 20, 0},
                 {"GUN1", 60, 0},
                 {"SPLASH", 66, 0},
                 {"GUN2", 68, 0},
                 {"SPLASH", 74, 0},
                 {"GUN1", 90, 0},
                 {"SPLASH", 96, 0},
                 {"THEME", 120, 0}},
                {{"SURF", MakeCueWave(Surf(4.6))},
                 {"HORN", MakeCueWave(Horn(1.6))},
                 {"GUN1", MakeCueWave(Gun(0.9))},
                 {"GUN2", MakeCueWave(Gun(1.1))},
                 {"SPLASH", MakeCueWave(Splash(0.8))},
                 {"THEME", MakeCueWave(Theme())}});
}

std::vector<DemoFile> DemoMovieFiles(std::string* error) {
  std::vector<DemoFile> out;
  // The palette the launcher looks for to know the CD is in: a fire ramp.
  uint8_t fire[256][3];
  for (int i = 0; i < 256; ++i) {
    fire[i][0] = static_cast<uint8_t>(std::min(63, i / 2));
    fire[i][1] = static_cast<uint8_t>(std::clamp(i / 2 - 32, 0, 63));
    fire[i][2] = static_cast<uint8_t>(std::clamp(i / 2 - 96, 0, 63));
  }
  out.push_back({"Gulfire1.pal", MakeMoviePal(fire)});
  for (const DemoMovie& m : {DemoPublisherLogo(), DemoStudioLogo(), DemoIntro()}) {
    if (error && error->empty() && !m.error.empty()) *error = m.name + ": " + m.error;
    out.push_back({m.name + ".pal", m.pal});
    out.push_back({m.name + ".pat", m.pat});
    if (m.cueName.empty()) continue;
    out.push_back({m.cueName + "/" + m.cueName + ".seq", m.seq});
    for (const auto& w : m.wavs) out.push_back({m.cueName + "/" + w.first + ".wav", w.second});
  }
  return out;
}

}  // namespace gwtools
