// The demo's movies for the CD drive: the publisher's logo (KORVID), the studio's logo (ZDKLOGO1)
// with its cue sounds, and the intro (UK_INTRO, cues in INTRO), all on the demo palette; each
// ends on a repeated frame, since the player does not show a movie's last frame.
#include "DemoMovies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DemoArt.h"
#include "MovieFiles.h"
#include "SoundFiles.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 11025;

// ---------------------------------------------------------------- cue sounds

// 11025 Hz 8-bit mono samples from values in -1 .. 1.
std::string Pcm8(const std::vector<double>& v) {
  std::string out;
  out.reserve(v.size());
  for (double s : v) out.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128 + 120 * std::clamp(s, -1.0, 1.0)))));
  return out;
}

// Noise from a fixed seed, low-passed by a one-pole filter whose cut-off follows `bright`.
std::vector<double> Noise(double seconds, uint32_t seed, double (*bright)(double), double (*envelope)(double)) {
  const int n = static_cast<int>(seconds * kRate);
  std::vector<double> out(n);
  double lp = 0;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double white = (seed >> 8) / 8388608.0 - 1.0;
    const double t = static_cast<double>(i) / n;
    lp += bright(t) * (white - lp);
    out[i] = lp * envelope(t);
  }
  return out;
}

std::string Whoosh() {
  return Pcm8(Noise(0.6, 7, [](double t) { return 0.05 + 0.5 * std::sin(kPi * t); },
                    [](double t) { return 1.6 * std::sin(kPi * t) * std::sin(kPi * t); }));
}

std::string Clang() {
  const int n = static_cast<int>(0.9 * kRate);
  std::vector<double> v(n);
  const double partials[][2] = {{392, 0.5}, {1013, 0.3}, {1571, 0.2}, {2210, 0.12}};
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (const auto& p : partials) s += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * (3 + p[0] / 500));
    v[i] = s * std::min(1.0, t * 400);
  }
  return Pcm8(v);
}

std::string Waves() {
  return Pcm8(Noise(4.0, 11, [](double t) { return 0.04 + 0.05 * std::sin(2 * kPi * t * 2); },
                    [](double t) { return (0.5 + 0.5 * std::sin(2 * kPi * t * 2 - kPi / 2)) * 2.2 * std::min(1.0, (1 - t) * 6); }));
}

std::string Jet() {
  const int n = static_cast<int>(1.6 * kRate);
  std::vector<double> noise = Noise(1.6, 23, [](double t) { return 0.1 + 0.5 * std::exp(-std::pow((t - 0.45) * 4, 2)); },
                                    [](double t) { return 2.5 * std::exp(-std::pow((t - 0.45) * 3, 2)); });
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += 2 * kPi * (900 - 500 * t) / kRate;  // the pitch falls as it passes
    noise[i] += 0.15 * std::sin(phase) * std::exp(-std::pow((t - 0.45) * 3, 2));
  }
  return Pcm8(noise);
}

std::string Boom() {
  const int n = static_cast<int>(1.3 * kRate);
  std::vector<double> v = Noise(1.3, 31, [](double t) { return 0.3 * std::exp(-t * 6) + 0.03; },
                                [](double t) { return 3.0 * std::exp(-t * 4.5); });
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    v[i] += 0.6 * std::sin(2 * kPi * (55 - 20 * t) * t) * std::exp(-t * 5);
  }
  return Pcm8(v);
}

std::string Horn() {
  const int n = static_cast<int>(1.8 * kRate);
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate, u = static_cast<double>(i) / n;
    double s = 0;
    for (int h = 1; h <= 6; ++h) s += std::sin(2 * kPi * 116.5 * h * t) / h;
    v[i] = 0.45 * s * std::min(1.0, t * 6) * std::min(1.0, (1 - u) * 5);
  }
  return Pcm8(v);
}

// ---------------------------------------------------------------- pictures

std::vector<uint8_t> Pixels(const Canvas& c) { return c.px; }

double Ease(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : 1 - (1 - t) * (1 - t) * (1 - t); }

void Check(bool ok, gwtools::MovieWriter& w) {
  if (!ok) {
    std::fprintf(stderr, "demo movies: %s\n", w.Error().c_str());
    std::exit(1);
  }
}

// The publisher: a brass ring drawn round, the monogram and the name fading in.
std::string KorvidMovie() {
  gwtools::MovieWriter w;
  const int frames = 60;
  const Mask monogram = Bold(Glyph('K', 8), 3), name = TextMask("KORVID", 6, 3), sub = TextMask("INTERACTIVE", 2, 4);
  for (int f = 0; f < frames; ++f) {
    Canvas c(640, 480, kInk);
    const double sweep = 2 * kPi * Ease(f / 20.0);
    for (int y = 110; y < 290; ++y)
      for (int x = 230; x < 410; ++x) {
        const double dx = x + 0.5 - 320, dy = y + 0.5 - 200, d = std::hypot(dx, dy);
        double a = std::atan2(dx, -dy);
        if (a < 0) a += 2 * kPi;
        if (d > 72 && d < 84 && a <= sweep) c.Put(x, y, Shade(kBrass, 0.9 - 0.5 * std::fabs(d - 78) / 6, x, y));
      }
    const double glow = Ease((f - 14) / 14.0);
    if (glow > 0) c.StampShaded(monogram, 320 - monogram.width / 2, 200 - 28, kBrass, glow, 0.4 * glow);
    const double fade = Ease((f - 24) / 16.0);
    if (fade > 0) {
      c.StampShaded(name, 320 - name.width / 2, 318, kSteel, fade, 0.55 * fade);
      c.StampShaded(sub, 320 - sub.width / 2, 384, kBrass, 0.8 * Ease((f - 34) / 12.0), 0.5 * Ease((f - 34) / 12.0));
    }
    Check(w.AddFrame(gwtools::kFrameFull, Pixels(c)), w);
  }
  Check(w.RepeatFrame(), w);
  return w.PatFile();
}

// The studio: three letters that fly in and meet with a clang, then the word below.
std::string StudioMovie() {
  gwtools::MovieWriter w;
  const int frames = 66, meet = 22;
  const Mask letters[3] = {Bold(Glyph('Z', 8), 5), Bold(Glyph('D', 8), 5), Bold(Glyph('K', 8), 5)};
  const Mask word = TextMask("STUDIOS", 3, 6);
  for (int f = 0; f < frames; ++f) {
    Canvas c(640, 480);
    c.Gradient(0, 0, 640, 480, kSea, 0.02, 0.16);
    // Stars that twinkle, each on a beat of its own: no two frames are alike.
    for (int k = 0; k < 40; ++k) {
      const int x = (k * 157 + 31) % 640, y = (k * 89 + 17) % 470;
      const double glow = 0.5 + 0.5 * std::sin(f * (0.3 + 0.05 * (k % 7)) + k);
      c.Put(x, y, Shade(kSteel, 0.3 + 0.7 * glow, x, y));
      if (glow > 0.8) c.Put(x + 1, y, Shade(kSteel, 0.5 * glow, x + 1, y));
    }
    const double t = Ease(static_cast<double>(f) / meet);
    const int y = 150;
    const int home[3] = {320 - 70 - 22, 320 - 22, 320 + 70 - 22};
    // Each letter is in sight from the first frame, so that every frame of the flight differs.
    const int startX[3] = {-40, 320 - 22, 640}, startY[3] = {y, -60, y};
    const double flash = f >= meet && f < meet + 8 ? 1.0 - (f - meet) / 8.0 : 0;
    for (int i = 0; i < 3; ++i) {
      const int x = static_cast<int>(startX[i] + (home[i] - startX[i]) * t);
      const int ly = static_cast<int>(startY[i] + (y - startY[i]) * t);
      c.Stamp(Outline(letters[i]), x + 3, ly + 3, kInk);
      c.StampShaded(letters[i], x, ly, flash > 0 ? kFire : kSteel, 0.98, 0.5 + 0.4 * flash);
    }
    if (flash > 0) {
      for (int k = 0; k < 12; ++k) {
        const double a = k * kPi / 6, r0 = 120 * (1 - flash) + 30, r1 = r0 + 40 * flash;
        c.Line(320 + r0 * std::cos(a), 195 + r0 * std::sin(a), 320 + r1 * std::cos(a), 195 + r1 * std::sin(a),
               static_cast<uint8_t>(kFire.first + 28));
      }
    }
    const int shown = std::clamp((f - 30) / 3, 0, 7);
    if (shown > 0) {
      const Mask part = TextMask(std::string("STUDIOS").substr(0, shown), 3, 6);
      c.StampShaded(part, 320 - word.width / 2, 320, kBrass, 0.95, 0.6);
    }
    Check(w.AddFrame(gwtools::kFrameFull, Pixels(c)), w);
  }
  Check(w.RepeatFrame(), w);
  return w.PatFile();
}

// The intro, in half-size frames: a warship crosses the sea at sunset, a jet passes over, the
// ship fires, and the game's name comes up.
std::string IntroMovie() {
  gwtools::MovieWriter w;
  const int frames = 150;
  for (int f = 0; f < frames; ++f) {
    Canvas c(320, 240);
    SeaScene scene;
    scene.time = f * 0.034;
    scene.shipX = 470 - 1.6 * f;
    scene.planeX = f >= 40 && f < 84 ? 700 - 18.0 * (f - 40) : -1;
    scene.flash = f >= 92 && f < 112 ? 1.0 - (f - 92) / 20.0 : 0;
    DrawSea(c, scene);
    if (f >= 112) DrawTitle(c, 20, Ease((f - 112) / 22.0));
    Check(w.AddFrame(gwtools::kFrameHalf, Pixels(c)), w);
  }
  Check(w.RepeatFrame(), w);
  return w.PatFile();
}

}  // namespace

std::vector<DemoFile> DemoMovieFiles() {
  uint8_t rgb[256][3];
  DemoPalette(rgb);
  const std::string palette = gwtools::MakeMoviePal8(rgb);
  using gwtools::MakeCueList;
  using gwtools::MakeCueWave;
  return {
      {"Gulfire1.pal", palette},
      {"KORVID.pal", palette},
      {"KORVID.pat", KorvidMovie()},
      {"ZDKLOGO1.pal", palette},
      {"ZDKLOGO1.pat", StudioMovie()},
      {"ZDKLOGO1/ZDKLOGO1.seq", MakeCueList({{"whoosh", 0, 0}, {"clang", 22, 0}})},
      {"ZDKLOGO1/whoosh.wav", MakeCueWave(Whoosh())},
      {"ZDKLOGO1/clang.wav", MakeCueWave(Clang())},
      {"UK_INTRO.pal", palette},
      {"UK_INTRO.pat", IntroMovie()},
      {"INTRO/INTRO.seq", MakeCueList({{"waves", 0, 0}, {"jet", 44, 0}, {"boom", 92, 0}, {"horn", 114, 0}})},
      {"INTRO/waves.wav", MakeCueWave(Waves())},
      {"INTRO/jet.wav", MakeCueWave(Jet())},
      {"INTRO/boom.wav", MakeCueWave(Boom())},
      {"INTRO/horn.wav", MakeCueWave(Horn())},
  };
}

}  // namespace demo
