// Speed of the blitter grid on six sprite shapes (and a single pixel, for what a call costs), each
// timed in interleaved rounds beside SDL2's run-length colour-key blit of the same pixels (the
// peer) and glibc's memcpy of the same output rows (the limit). The sprites come from the engine's
// compressor; SDL gets an 8-bit surface of the same pixels with the key set and RLE on, blitted
// onto an 8-bit surface of the port's size, and the two results are checked byte for byte before
// anything is timed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/corecur.h"
#include "ImageFiles.h"
#include "Interleaved.h"
#include "Machine.h"
#include "support/Support.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;

namespace {

constexpr uint8_t kKey = 0;
constexpr int kPortW = 1024, kPortH = 768;

enum class Kind { ShortRuns, Button, Picture, Cursor, Glyph, Noise90, Dot };

struct Shape {
  const char* name;
  int width, height;
  Kind kind;
};
const Shape kShapes[] = {
    {"noise640x480", 640, 480, Kind::ShortRuns},   // runs of 1 to 5 pixels, half transparent
    {"button200x60", 200, 60, Kind::Button},       // flat bands in an outline, a transparent border
    {"picture640x480", 640, 480, Kind::Picture},   // opaque, long literal runs
    {"cursor32x32", 32, 32, Kind::Cursor},         // an arrow with its outline
    {"glyph18x24", 18, 24, Kind::Glyph},           // thin strokes in much transparency
    {"noise90_640x480", 640, 480, Kind::Noise90},  // 90% opaque runs of colour and noise
    {"dot1x1", 1, 1, Kind::Dot},                   // one pixel: what a call costs beyond its rows
};
constexpr int kShapeCount = (int)(sizeof kShapes / sizeof kShapes[0]);

uint32_t Next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

gwtools::SpritePicture Blank(const Shape& s, uint8_t colour) {
  gwtools::SpritePicture p;
  p.width = s.width;
  p.height = s.height;
  p.pixels.assign((size_t)s.width * s.height, colour);
  return p;
}

// Transparent gaps and opaque runs of random colours, each 1 to 5 pixels long.
gwtools::SpritePicture MakeShortRuns(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, kKey);
  uint32_t seed = 4242;
  bool opaque = false;
  int left = 0;
  for (uint8_t& px : p.pixels) {
    if (left == 0) {
      opaque = !opaque;
      left = 1 + (int)(Next(seed) % 5);
    }
    --left;
    if (opaque) px = (uint8_t)(1 + Next(seed) % 255);
  }
  return p;
}

// Bands of flat colour inside a two-pixel outline and a transparent margin of three, the corners
// cut round to the key.
gwtools::SpritePicture MakeButton(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, kKey);
  const int m = 3, w = s.width - 2 * m, h = s.height - 2 * m, r = 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
      const int cy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
      if (cx * cx + cy * cy > r * r) continue;
      const bool border =
          x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || cx * cx + cy * cy > (r - 2) * (r - 2);
      p.pixels[(size_t)(y + m) * s.width + x + m] = border ? 200 : (uint8_t)(100 + y / 6);
    }
  return p;
}

// An opaque picture of smooth shades with a grain of dither: neighbours are seldom equal, so the
// rows are long literal runs.
gwtools::SpritePicture MakePicture(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, 1);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t grain = ((uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u) >> 17;
      int c = 32 + (x * 3 + y * 5) % 1024 / 8 + (int)(grain & 7);
      p.pixels[(size_t)y * s.width + x] = (uint8_t)(c == kKey ? 1 : c);
    }
  return p;
}

// An arrow: a white head with a black outline and a tail, the rest transparent.
gwtools::SpritePicture MakeCursor(const Shape& s) {
  gwtools::SpritePicture p = Blank(s, kKey);
  for (int y = 0; y < 20; ++y) {
    const int right = y * 3 / 4;
    for (int x = 0; x <= right; ++x)
      p.pixels[(size_t)y * s.width + x] = (x == 0 || x == right || y == 19) ? 16 : 255;
  }
  for (int y = 14; y < 30; ++y) {
    const int left = 4 + (y - 14) / 2;
    for (int x = left; x < left + 4; ++x)
      p.pixels[(size_t)y * s.width + x] = (x == left || x == left + 3 || y == 29) ? 16 : 255;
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

gwtools::SpritePicture MakeShape(const Shape& s) {
  switch (s.kind) {
    case Kind::ShortRuns: return MakeShortRuns(s);
    case Kind::Button: return MakeButton(s);
    case Kind::Picture: return MakePicture(s);
    case Kind::Cursor: return MakeCursor(s);
    case Kind::Glyph: return MakeGlyph(s);
    case Kind::Noise90: break;
    case Kind::Dot: return Blank(s, 9);
  }
  uint32_t seed = 1234u + (uint32_t)s.width;
  return gwtools::RandomSpritePicture(seed, s.width, s.height, kKey, 10);
}

// Codes in a body, the row ends left out.
int CountCodes(const SpriteHeader* s) {
  const uint8_t* b = SpriteBody(s);
  int codes = 0;
  for (int r = 0; r < s->height; ++r)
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
  std::unique_ptr<ts::SpriteBuffer> buffer;
  SDL_Surface* surface = nullptr;  // the same pixels for SDL: key set, RLE on
};

SDL_Color gColours[256];

Sprite& SpriteFor(int shape) {
  static Sprite sprites[kShapeCount];
  Sprite& s = sprites[shape];
  if (!s.buffer) {
    for (int i = 0; i < 256; ++i) gColours[i] = {(Uint8)i, (Uint8)(255 - i), (Uint8)(i * 7), 255};
    s.pic = MakeShape(kShapes[shape]);
    s.buffer = std::make_unique<ts::SpriteBuffer>(
        gwtools::MakeSpriteRecord(ts::CompressPicture(s.pic, kKey), s.pic.width, s.pic.height),
        false);
    s.surface =
        SDL_CreateRGBSurfaceWithFormat(0, s.pic.width, s.pic.height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(s.surface->format->palette, gColours, 0, 256);
    for (int r = 0; r < s.pic.height; ++r)
      memcpy((uint8_t*)s.surface->pixels + (size_t)r * s.surface->pitch,
             s.pic.pixels.data() + (size_t)r * s.pic.width, s.pic.width);
    SDL_SetColorKey(s.surface, SDL_TRUE, kKey);
    SDL_SetSurfaceRLE(s.surface, 1);
  }
  return s;
}

// The target of our draws: a port over 1024 by 768 bytes, rows 1024 apart.
struct WorkArea {
  std::vector<uint8_t> pixels = std::vector<uint8_t>((size_t)kPortW * kPortH, 3);
  Port port{};
  WorkArea() {
    port.width = kPortW;
    port.height = kPortH;
    port.pitch = kPortW;
    port.rect = {0, 0, kPortW, kPortH};
    port.pixels = pixels.data();
  }
};

// SDL's target: an 8-bit surface of the same size and palette.
struct SdlTarget {
  SDL_Surface* surface;
  SdlTarget() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kPortW, kPortH, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(surface->format->palette, gColours, 0, 256);
    Reset();
  }
  ~SdlTarget() { SDL_FreeSurface(surface); }
  void Reset() {
    for (int r = 0; r < kPortH; ++r)
      memset((uint8_t*)surface->pixels + (size_t)r * surface->pitch, 3, kPortW);
  }
  bool Equals(const std::vector<uint8_t>& ours) const {
    for (int r = 0; r < kPortH; ++r)
      if (memcmp((const uint8_t*)surface->pixels + (size_t)r * surface->pitch,
                 ours.data() + (size_t)r * kPortW, kPortW) != 0)
        return false;
    return true;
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

// Where a shape is drawn, and the clip: the whole port, or a rectangle that cuts a tenth of the
// output off each side.
struct Placement {
  int x = 10, y = 10;
  Rect16 clip{0, 0, 1344, 672};
  int visibleW, visibleH;  // the output pixels inside the clip
  Placement(int ow, int oh, bool clipped) : visibleW(ow), visibleH(oh) {
    if (!clipped) return;
    const int cw = ow / 10, ch = oh / 10;
    clip = Rect16{(int16_t)(x + cw), (int16_t)(y + ch), (int16_t)(x + ow - cw),
                  (int16_t)(y + oh - ch)};
    visibleW = ow - 2 * cw;
    visibleH = oh - 2 * ch;
  }
};

// memcpy of the visible output rows, from a buffer of the same size into the port.
std::function<void(int)> MemcpyRows(WorkArea& work, std::vector<uint8_t>& src,
                                    const Placement& at) {
  return [&work, &src, at](int reps) {
    const bench::MemcpyFn copy = bench::gMemcpy;
    const int x = at.clip.left > at.x ? at.clip.left : at.x,
              y = at.clip.top > at.y ? at.clip.top : at.y;
    for (int i = 0; i < reps; ++i) {
      for (int r = 0; r < at.visibleH; ++r)
        copy(work.pixels.data() + (size_t)(y + r) * kPortW + x,
             src.data() + (size_t)r * at.visibleW, (size_t)at.visibleW);
      benchmark::ClobberMemory();
    }
  };
}

std::string Label(int shape, const char* what, bool clipped) {
  return std::string(kShapes[shape].name) + " " + what + (clipped ? " clipped" : "");
}

// SpriteDraw against SDL's RLE blit and memcpy, and (where the processor has them) the wide
// moves against the baseline ones. args: shape, clipped
void BM_VersusSdl(benchmark::State& state) {
  Setup();
  const int shape = (int)state.range(0);
  const bool clipped = state.range(1) != 0;
  const bool wide = SpriteBlitWideMoves(1) != 0;
  Sprite& s = SpriteFor(shape);
  const int w = s.pic.width, h = s.pic.height;
  const Placement at(w, h, clipped);
  WorkArea work;
  SdlTarget sdl;
  SDL_Rect sdlClip{at.clip.left, at.clip.top, at.clip.right - at.clip.left,
                   at.clip.bottom - at.clip.top};
  if (!clipped) sdlClip = {0, 0, kPortW, kPortH};
  SDL_SetClipRect(sdl.surface, &sdlClip);
  gClipRect = at.clip;
  ClearSpriteRemap();

  auto ours = [&](int reps) {
    for (int i = 0; i < reps; ++i) {
      SpriteDraw(&work.port, s.buffer->get(), at.x, at.y);
      benchmark::ClobberMemory();
    }
  };
  auto base = [&](int reps) {
    SpriteBlitWideMoves(0);
    ours(reps);
    SpriteBlitWideMoves(1);
  };
  auto theirs = [&](int reps) {
    for (int i = 0; i < reps; ++i) {
      SDL_Rect d{at.x, at.y, w, h};
      SDL_BlitSurface(s.surface, nullptr, sdl.surface, &d);
      benchmark::ClobberMemory();
    }
  };
  theirs(1);
  for (int tier = 0; tier < (wide ? 2 : 1); ++tier) {
    SpriteBlitWideMoves(tier);
    std::fill(work.pixels.begin(), work.pixels.end(), 3);
    ours(1);
    if (!sdl.Equals(work.pixels)) {
      state.SkipWithError("SDL's blit and SpriteDraw differ");
      SpriteBlitWideMoves(1);
      return;
    }
  }
  SpriteBlitWideMoves(1);
  std::vector<uint8_t> src((size_t)at.visibleW * at.visibleH, 5);
  bench::Rounds rounds;
  rounds.Add("SpriteDraw", ours);
  rounds.Add("sdl", theirs);
  rounds.Add("memcpy", MemcpyRows(work, src, at));
  if (wide) rounds.Add("baseline", base);
  rounds.Run(state, Label(shape, "SpriteDraw", clipped), (double)at.visibleW * at.visibleH);
  state.counters["px_per_code"] = (double)w * h / CountCodes(s.buffer->get());
}

enum class Op {
  Draw,
  RemapDraw,
  DrawSave,
  RemapDrawSave,
  Restore,
  Fill,
  FillCount,
  // The operations after these run on the picture, button, cursor and glyph scenes.
  DrawOnKey,
  RemapDrawOnKey,
  DrawOnKeyLimited,
  RemapDrawOnKeyLimited,
  CopyThrough,
  RemapCopyThrough,
  DrawStipple,
  RemapDrawStipple,
  DrawEdged,  // full size only
  GrabUnder,  // full size only
};
const char* const kOpNames[] = {"Draw",
                                "RemapDraw",
                                "DrawSave",
                                "RemapDrawSave",
                                "Restore",
                                "Fill",
                                "FillCount",
                                "DrawOnKey",
                                "RemapDrawOnKey",
                                "DrawOnKeyLimited",
                                "RemapDrawOnKeyLimited",
                                "CopyThrough",
                                "RemapCopyThrough",
                                "DrawStipple",
                                "RemapDrawStipple",
                                "DrawEdged",
                                "GrabUnder"};

// One operation of the grid at one size, beside the direct draw of the same size and memcpy of
// its output rows. args: shape, operation, n (0 full, 1 half, 3 reduced), clipped
void BM_Grid(benchmark::State& state) {
  Setup();
  const int shape = (int)state.range(0), n = (int)state.range(2);
  const Op op = (Op)state.range(1);
  const bool clipped = state.range(3) != 0;
  Sprite& s = SpriteFor(shape);
  const int ow = Out(s.pic.width, n), oh = Out(s.pic.height, n);
  const Placement at(ow, oh, clipped);
  // The port holds the key of DrawOnKey everywhere: it draws what the plain draw draws, and on
  // later rounds tests every pixel again. The copy-through's source is a port of its own.
  WorkArea work, source;
  std::vector<uint8_t> save((size_t)s.pic.width * s.pic.height);
  SpriteHeader* sp = s.buffer->get();
  const uint8_t key = 3;
  int budget = 0;
  SpriteSetSaveArea(sp, save.data());
  gClipRect = at.clip;
  SetSpriteRemap(gRemap);
  int sink = 0;
  auto run = [&, op](int reps) {
    Port* p = &work.port;
    for (int i = 0; i < reps; ++i) {
      switch (op) {
        case Op::Draw: SpriteDrawReduced(p, sp, at.x, at.y, n); break;
        case Op::RemapDraw: SpriteRemapDrawReduced(p, sp, at.x, at.y, n); break;
        case Op::DrawSave: SpriteDrawSaveReduced(p, sp, at.x, at.y, n); break;
        case Op::RemapDrawSave: SpriteRemapDrawSaveReduced(p, sp, at.x, at.y, n); break;
        case Op::Restore: SpriteRestoreReduced(p, sp, at.x, at.y, n); break;
        case Op::Fill: SpriteFillReduced(p, sp, at.x, at.y, 9, n); break;
        case Op::FillCount: sink += SpriteFillCountReduced(p, sp, at.x, at.y, 9, n); break;
        case Op::DrawOnKey: SpriteDrawOnKeyReduced(p, sp, at.x, at.y, key, n); break;
        case Op::RemapDrawOnKey: SpriteRemapDrawOnKeyReduced(p, sp, at.x, at.y, key, n); break;
        case Op::DrawOnKeyLimited:
          budget = 1 << 30;
          SpriteDrawOnKeyLimitedReduced(p, sp, at.x, at.y, key, &budget, n);
          break;
        case Op::RemapDrawOnKeyLimited:
          budget = 1 << 30;
          SpriteRemapDrawOnKeyLimitedReduced(p, sp, at.x, at.y, key, &budget, n);
          break;
        case Op::CopyThrough: SpriteCopyThroughReduced(p, &source.port, sp, at.x, at.y, n); break;
        case Op::RemapCopyThrough:
          SpriteRemapCopyThroughReduced(p, &source.port, sp, at.x, at.y, n);
          break;
        case Op::DrawStipple: SpriteDrawStippleReduced(p, sp, at.x, at.y, 2, 1, n); break;
        case Op::RemapDrawStipple: SpriteRemapDrawStippleReduced(p, sp, at.x, at.y, 2, 1, n); break;
        case Op::DrawEdged: SpriteDrawEdged(p, sp, at.x, at.y, 250); break;
        case Op::GrabUnder: SpriteGrabUnder(p, sp, at.x, at.y); break;
      }
      benchmark::ClobberMemory();
    }
  };
  auto draw = [&](int reps) {
    for (int i = 0; i < reps; ++i) {
      SpriteDrawReduced(&work.port, sp, at.x, at.y, n);
      benchmark::ClobberMemory();
    }
  };
  std::vector<uint8_t> src((size_t)at.visibleW * at.visibleH, 5);
  bench::Rounds rounds;
  rounds.Add(kOpNames[(int)op], run);
  if (op != Op::Draw) rounds.Add("draw", draw);
  rounds.Add("memcpy", MemcpyRows(work, src, at));
  const std::string what = std::string(kOpNames[(int)op]) + " n" + std::to_string(n);
  rounds.Run(state, Label(shape, what.c_str(), clipped), (double)at.visibleW * at.visibleH);
  benchmark::DoNotOptimize(sink);
  benchmark::DoNotOptimize(budget);
  ClearSpriteRemap();
  SpriteSetSaveArea(sp, nullptr);
}

// One cursor cycle in update mode 0: draw with save-under, copy the old and new rectangles to
// the shown port, erase.
void BM_CursorCycle(benchmark::State& state) {
  Setup();
  testsupport::TempDir machine, drive;
  testsupport::WriteHostFile(machine.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive.path() + "\n");
  w32::MachineUse(machine.path());
  Sprite& s = SpriteFor(3);
  const std::vector<uint8_t> record =
      gwtools::MakeSpriteRecord(ts::CompressPicture(s.pic, kKey), s.pic.width, s.pic.height);
  testsupport::WriteHostFile(drive.path() + "/cursors.cur", gwtools::BuildSpriteBank({record}));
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

// SpriteBankFromPicture of one 640 x 480 frame (opening the animation, decoding the frame,
// finding its box, compressing it and writing the bank) beside memcpy of its pixels.
void BM_BankFromPicture(benchmark::State& state) {
  Setup();
  testsupport::TempDir machine, drive;
  testsupport::WriteHostFile(machine.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive.path() + "\n");
  w32::MachineUse(machine.path());
  const gwtools::SpritePicture framed = MakeShape({"frame", 640, 480, Kind::Button});
  gwtools::Picture8 frame{framed.width, framed.height, framed.pixels};
  std::vector<gwtools::Rgb> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7)};
  testsupport::WriteHostFile(
      drive.path() + "/frame.flc",
      gwtools::MakeFlcFile(
          640, 480, 70,
          {{{gwtools::FlcChunk::Color256, gwtools::FlcChunk::ByteRun}, frame, palette}}));
  const Port saved[4] = {WorkPort, PicPort, GeneralPort, ScreenPort};
  WorkArea work, pic, screen;
  std::vector<uint8_t> general((size_t)1472 * 736);
  WorkPort = work.port;
  PicPort = pic.port;
  PicPort.width = 640;
  PicPort.height = 480;
  GeneralPort = Port{};
  GeneralPort.width = 1472;
  GeneralPort.height = 736;
  GeneralPort.pitch = 1472;
  GeneralPort.pixels = general.data();
  ScreenPort = screen.port;
  std::fill(work.pixels.begin(), work.pixels.end(), kKey);
  if (!SpriteBankFromPicture("C:\\frame.flc", "C:\\frame.spr", 1, 1, kKey, 0, nullptr, nullptr)) {
    state.SkipWithError("the bank was not written");
  } else {
    auto ours = [&](int reps) {
      for (int i = 0; i < reps; ++i)
        SpriteBankFromPicture("C:\\frame.flc", "C:\\frame.spr", 1, 1, kKey, 0, nullptr, nullptr);
    };
    std::vector<uint8_t> src((size_t)640 * 480, 5), dst((size_t)640 * 480);
    auto copy = [&](int reps) {
      const bench::MemcpyFn f = bench::gMemcpy;
      for (int i = 0; i < reps; ++i) {
        f(dst.data(), src.data(), dst.size());
        benchmark::ClobberMemory();
      }
    };
    bench::Rounds rounds;
    rounds.Add("SpriteBankFromPicture", ours);
    rounds.Add("memcpy", copy);
    rounds.Run(state, "frame640x480 SpriteBankFromPicture", 640.0 * 480);
  }
  WorkPort = saved[0];
  PicPort = saved[1];
  GeneralPort = saved[2];
  ScreenPort = saved[3];
}

void SdlArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < kShapeCount; ++shape)
    for (int clipped : {0, 1}) b->Args({shape, clipped});
}
// Every operation at full size; Draw and Fill (the fonts' operation) also at half and reduced
// size. The later operations on the picture, button, cursor and glyph at every size they have.
void GridArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < (int)Kind::Dot; ++shape)
    for (int op = 0; op <= (int)Op::FillCount; ++op)
      for (int n : {0, 1, 3}) {
        if (n && op != (int)Op::Draw && op != (int)Op::Fill) continue;
        for (int clipped : {0, 1}) b->Args({shape, op, n, clipped});
      }
  for (int shape : {(int)Kind::Picture, (int)Kind::Button, (int)Kind::Cursor, (int)Kind::Glyph})
    for (int op = (int)Op::DrawOnKey; op <= (int)Op::GrabUnder; ++op)
      for (int n : {0, 1, 3}) {
        if (n && op >= (int)Op::DrawEdged) continue;
        for (int clipped : {0, 1}) b->Args({shape, op, n, clipped});
      }
}

}  // namespace

BENCHMARK(BM_VersusSdl)->Apply(SdlArgs)->ArgNames({"shape", "clip"});
BENCHMARK(BM_Grid)->Apply(GridArgs)->ArgNames({"shape", "op", "n", "clip"});
BENCHMARK(BM_CursorCycle);
BENCHMARK(BM_BankFromPicture);

BENCH_MAIN_WITH_SUMMARY();
