// Speed of the blitter grid on the launcher's sprite shapes, beside memcpy of the same rows (the
// limit) and SDL2's own run-length colour-key blit of the same sprites, in pixels per second.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "Core/sprites/corecur.h"
#include "Machine.h"
#include "support/sprites/SpriteFixtures.h"
#include "support/Support.h"

namespace ts = testsupport;

namespace {

constexpr uint8_t kKey = 0;

enum class Kind { Noise, Button, Glyph, Photo };

struct Shape {
  const char* name;
  int width, height, transparent;
  Kind kind;
};
// The noisy pictures make every row code turn up in short runs, the worst case of the format;
// the others are drawn the way the launcher's own art is: a button of flat bands with a border,
// rounded transparent corners and a label, a font glyph of thin strokes in much transparency,
// and an opaque dithered background, which compresses into long literal runs.
const Shape kShapes[] = {
    {"picture640x480", 640, 480, 10, Kind::Noise},
    {"button200x60", 200, 60, 20, Kind::Noise},
    {"cursor32x32", 32, 32, 40, Kind::Noise},
    {"glyph18x24", 18, 24, 50, Kind::Noise},
    {"flatbutton200x60", 200, 60, 0, Kind::Button},
    {"strokeglyph18x24", 18, 24, 0, Kind::Glyph},
    {"photo640x480", 640, 480, 0, Kind::Photo},
};
constexpr int kShapeCount = (int)(sizeof kShapes / sizeof kShapes[0]);

gwtools::SpritePicture Blank(const Shape& s, uint8_t colour) {
  gwtools::SpritePicture p;
  p.width = s.width;
  p.height = s.height;
  p.pixels.assign((size_t)s.width * s.height, colour);
  return p;
}

// Bands of flat colour inside a two-pixel border, corners cut round to the key, and a label of
// two colours across the middle.
gwtools::SpritePicture MakeButton(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, kKey);
  const int w = s.width, h = s.height, r = 8;
  uint32_t seed = 77;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
      const int cy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
      if (cx * cx + cy * cy > r * r) continue;  // rounded corner
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ||
                          cx * cx + cy * cy > (r - 2) * (r - 2);
      uint8_t c = border ? 200 : (uint8_t)(100 + y / 6);
      // the label: letters of strokes in two colours, one text line
      const int lx = x - w / 5, ly = y - (h / 2 - 6);
      if (lx >= 0 && lx < 3 * w / 5 && ly >= 0 && ly < 12 && (lx % 9) < 6) {
        const uint32_t bit = (seed * 2654435761u + (uint32_t)(lx / 9) * 97u + (uint32_t)ly) >> 13;
        if ((bit + (uint32_t)(lx % 9)) % 3 == 0) c = (lx % 9) == 0 ? 15 : 16;
      }
      p.pixels[(size_t)y * w + x] = c;
    }
  return p;
}

// An outlined letter: a ring and a bar of strokes two pixels wide, with an anti-aliased edge.
gwtools::SpritePicture MakeGlyph(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, kKey);
  const int w = s.width, h = s.height;
  const float cx = w / 2.0f, cy = h / 2.0f, rr = w / 2.0f - 2;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const float dx = x + 0.5f - cx, dy = (y + 0.5f - cy) * w / h;
      const float d = dx * dx + dy * dy;
      const bool ring = d <= rr * rr && d >= (rr - 2) * (rr - 2);
      const bool bar = x >= w - 5 && x < w - 3 && y >= h / 2;
      if (ring || bar) p.pixels[(size_t)y * w + x] = d > (rr - 0.7f) * (rr - 0.7f) ? 7 : 8;
    }
  return p;
}

// An opaque picture of smooth shades with a grain of dither: neighbours are seldom equal, so the
// rows are long literal runs.
gwtools::SpritePicture MakePhoto(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, 1);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t grain = ((uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u) >> 17;
      int c = 32 + (x * 3 + y * 5) % 1024 / 8 + (int)(grain & 7);
      if (c == kKey) c = 1;
      p.pixels[(size_t)y * s.width + x] = (uint8_t)c;
    }
  return p;
}

gwtools::SpritePicture MakePicture(const Shape& s) {
  switch (s.kind) {
    case Kind::Button:
      return MakeButton(s);
    case Kind::Glyph:
      return MakeGlyph(s);
    case Kind::Photo:
      return MakePhoto(s);
    case Kind::Noise:
      break;
  }
  uint32_t seed = 1234u + (uint32_t)s.width;
  return gwtools::RandomSpritePicture(seed, s.width, s.height, kKey, s.transparent);
}

// Codes in a body, the row ends left out.
int CountCodes(const std::vector<uint8_t>& record, int height) {
  const uint8_t* b = record.data() + kSpriteHeaderSize;
  int codes = 0;
  for (int r = 0; r < height; ++r)
    for (;;) {
      const uint8_t c = *b++;
      if (c == kRowEnd) break;
      ++codes;
      b += c <= kRowSkip ? 1 : c - kRowSkip;
    }
  return codes;
}

struct Sprite {
  gwtools::SpritePicture pic;
  std::vector<uint8_t> record;
  std::unique_ptr<ts::SpriteBuffer> buffer;
  double pixelsPerCode = 0;
};

Sprite& SpriteFor(int shape) {
  static Sprite sprites[kShapeCount];
  Sprite& s = sprites[shape];
  if (!s.buffer) {
    s.pic = MakePicture(kShapes[shape]);
    s.record = gwtools::MakeSpriteRecord(ts::CompressPicture(s.pic, kKey), s.pic.width, s.pic.height);
    s.buffer = std::make_unique<ts::SpriteBuffer>(s.record, false);
    s.pixelsPerCode = (double)s.pic.width * s.pic.height / CountCodes(s.record, s.pic.height);
  }
  return s;
}

// The work port: 1024 by 768, rows 1024 bytes apart.
struct WorkArea {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(1024 * 768, 3);
  Port port{};
  WorkArea() {
    port.width = 1024;
    port.height = 768;
    port.pitch = 1024;
    port.rect = {0, 0, 1024, 768};
    port.pixels = pixels.data();
  }
};

uint8_t gRemap[256];

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  InitSprites();
  UseDirDraw = 0;
  for (int i = 0; i < 256; ++i) gRemap[i] = (uint8_t)(255 - i);
}

int Out(int w, int n) { return n <= 0 ? w : n == 1 ? (w + 1) / 2 : (w + n) / (n + 1); }

// args: shape, n (0 full, 1 half, 3 reduced), remapped, clipped
void BM_SpriteDraw(benchmark::State& state) {
  Setup();
  const int shape = (int)state.range(0), n = (int)state.range(1);
  const bool remap = state.range(2) != 0, clipped = state.range(3) != 0;
  Sprite& s = SpriteFor(shape);
  WorkArea work;
  // Clipped: the sprite straddles the clip's left and top edges by half its output.
  const int ow = Out(s.pic.width, n), oh = Out(s.pic.height, n);
  gClipRect = clipped ? Rect16{100, 100, 1024, 768} : Rect16{0, 0, 1344, 672};
  const int x = clipped ? 100 - ow / 2 : 10, y = clipped ? 100 - oh / 2 : 10;
  SetSpriteRemap(remap ? gRemap : nullptr);
  for (auto _ : state) {
    if (remap)
      SpriteRemapDrawReduced(&work.port, s.buffer->get(), x, y, n);
    else
      SpriteDrawReduced(&work.port, s.buffer->get(), x, y, n);
    benchmark::ClobberMemory();
  }
  ClearSpriteRemap();
  const int64_t px = clipped ? (int64_t)(ow - ow / 2) * (oh - oh / 2) : (int64_t)ow * oh;
  state.SetItemsProcessed(state.iterations() * px);
  state.counters["px_per_code"] = s.pixelsPerCode;
  state.SetLabel(kShapes[shape].name);
}

// The limit: memcpy of the same output rows.
void BM_Memcpy(benchmark::State& state) {
  const int shape = (int)state.range(0), n = (int)state.range(1);
  Sprite& s = SpriteFor(shape);
  WorkArea work;
  const int ow = Out(s.pic.width, n), oh = Out(s.pic.height, n);
  std::vector<uint8_t> src((size_t)ow * oh, 5);
  for (auto _ : state) {
    for (int r = 0; r < oh; ++r)
      memcpy(work.pixels.data() + (size_t)(10 + r) * 1024 + 10, src.data() + (size_t)r * ow, ow);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)ow * oh);
  state.SetLabel(kShapes[shape].name);
}

// SDL2's run-length colour-key blit of the same sprite, 8-bit to 8-bit with one palette.
void BM_SdlRleBlit(benchmark::State& state) {
  const int shape = (int)state.range(0);
  const bool clipped = state.range(1) != 0;
  Sprite& s = SpriteFor(shape);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, s.pic.width, s.pic.height, 8,
                                                    SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {(Uint8)i, (Uint8)(255 - i), (Uint8)(i * 7), 255};
  SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
  SDL_SetPaletteColors(dst->format->palette, colours, 0, 256);
  for (int r = 0; r < s.pic.height; ++r)
    memcpy((uint8_t*)src->pixels + (size_t)r * src->pitch, s.pic.pixels.data() + (size_t)r * s.pic.width,
           s.pic.width);
  SDL_SetColorKey(src, SDL_TRUE | SDL_RLEACCEL, kKey);
  const int w = s.pic.width, h = s.pic.height;
  SDL_Rect clip = clipped ? SDL_Rect{100, 100, 924, 668} : SDL_Rect{0, 0, 1024, 768};
  SDL_SetClipRect(dst, &clip);
  SDL_Rect at = clipped ? SDL_Rect{100 - w / 2, 100 - h / 2, w, h} : SDL_Rect{10, 10, w, h};
  for (auto _ : state) {
    SDL_Rect d = at;
    SDL_BlitSurface(src, nullptr, dst, &d);
    benchmark::ClobberMemory();
  }
  const int64_t px = clipped ? (int64_t)(w - w / 2) * (h - h / 2) : (int64_t)w * h;
  state.SetItemsProcessed(state.iterations() * px);
  state.SetLabel(kShapes[shape].name);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// One cursor cycle in update mode 0: draw with save-under, copy the old and new rectangles to
// the shown port, erase.
void BM_CursorCycle(benchmark::State& state) {
  Setup();
  testsupport::TempDir machine, drive;
  testsupport::WriteHostFile(machine.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive.path() + "\n");
  w32::MachineUse(machine.path());
  Sprite& s = SpriteFor(2);
  testsupport::WriteHostFile(drive.path() + "/cursors.cur", gwtools::BuildSpriteBank({s.record}));
  const std::string path = "C:\\cursors.cur";
  if (!PresetCursors(path.c_str())) {
    state.SkipWithError("cursor bank not loaded");
    return;
  }
  WorkArea work, show;
  ScreenPort.width = 640;
  ScreenPort.height = 480;
  CursorSetPorts(&work.port, &show.port);
  CursorUpdateMode = 0;
  CursorSpriteOn(0);
  int16_t mx = 100, my = 100;
  CursorSetMouseSource(&mx, &my);
  for (auto _ : state) {
    mx = (int16_t)(100 + (mx + 7) % 400);
    CursorRefresh();
    benchmark::ClobberMemory();
  }
  CursorSetMouseSource(nullptr, nullptr);
  CursorFreeBuffers();
  state.SetItemsProcessed(state.iterations() * 32 * 32);
}

void DrawArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < kShapeCount; ++shape)
    for (int n : {0, 1, 3})
      for (int remap : {0, 1})
        for (int clipped : {0, 1}) b->Args({shape, n, remap, clipped});
}
void CopyArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < kShapeCount; ++shape)
    for (int n : {0, 1, 3}) b->Args({shape, n});
}
void SdlArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < kShapeCount; ++shape)
    for (int clipped : {0, 1}) b->Args({shape, clipped});
}

}  // namespace

BENCHMARK(BM_SpriteDraw)->Apply(DrawArgs)->ArgNames({"shape", "n", "remap", "clip"});
BENCHMARK(BM_Memcpy)->Apply(CopyArgs)->ArgNames({"shape", "n"});
BENCHMARK(BM_SdlRleBlit)->Apply(SdlArgs)->ArgNames({"shape", "clip"});
BENCHMARK(BM_CursorCycle);

BENCHMARK_MAIN();
