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

namespace ts = testsupport::sprites;

namespace {

constexpr uint8_t kKey = 0;

struct Shape {
  const char* name;
  int width, height, transparent;
};
const Shape kShapes[] = {
    {"picture640x480", 640, 480, 10},
    {"button200x60", 200, 60, 20},
    {"cursor32x32", 32, 32, 40},
    {"glyph18x24", 18, 24, 50},
};

// Pictures with runs and noise, so that every row code appears in the body.
ts::Picture MakePicture(const Shape& s) {
  uint32_t seed = 1234u + (uint32_t)s.width;
  return ts::RandomPicture(seed, s.width, s.height, kKey, s.transparent);
}

struct Sprite {
  ts::Picture pic;
  std::vector<uint8_t> record;
  std::unique_ptr<ts::SpriteBuffer> buffer;
};

Sprite& SpriteFor(int shape) {
  static Sprite sprites[4];
  Sprite& s = sprites[shape];
  if (!s.buffer) {
    s.pic = MakePicture(kShapes[shape]);
    s.record = ts::MakeRecord(ts::CompressPicture(s.pic, kKey), s.pic.width, s.pic.height);
    s.buffer = std::make_unique<ts::SpriteBuffer>(s.record, false);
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
#ifndef GWINGL_SPRITES_HOST_FILES
  w32::MachineUse(machine.path());
#endif
  Sprite& s = SpriteFor(2);
  testsupport::WriteHostFile(drive.path() + "/cursors.cur", ts::BuildBank({s.record}));
#ifdef GWINGL_SPRITES_HOST_FILES
  const std::string path = drive.path() + "/cursors.cur";
#else
  const std::string path = "C:\\cursors.cur";
#endif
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
  for (int shape = 0; shape < 4; ++shape)
    for (int n : {0, 1, 3})
      for (int remap : {0, 1})
        for (int clipped : {0, 1}) b->Args({shape, n, remap, clipped});
}
void CopyArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < 4; ++shape)
    for (int n : {0, 1, 3}) b->Args({shape, n});
}
void SdlArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < 4; ++shape)
    for (int clipped : {0, 1}) b->Args({shape, clipped});
}

}  // namespace

BENCHMARK(BM_SpriteDraw)->Apply(DrawArgs)->ArgNames({"shape", "n", "remap", "clip"});
BENCHMARK(BM_Memcpy)->Apply(CopyArgs)->ArgNames({"shape", "n"});
BENCHMARK(BM_SdlRleBlit)->Apply(SdlArgs)->ArgNames({"shape", "clip"});
BENCHMARK(BM_CursorCycle);

BENCHMARK_MAIN();
