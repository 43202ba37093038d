// The screen's writers and its presentation, each timed in interleaved rounds beside its limit:
// a full-screen WinGBitBlt to the window and FillRect beside glibc's memcpy and memset of the same
// rows; the headless present (hash and kept copy) and the SDL back end's present (dummy video
// driver, at the machine's scale) beside memcpy of the frame and a plain 8-to-32-bit palette
// conversion of it (and, above scale 1, the same conversion at the window's scale).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Interleaved.h"
#include "Machine.h"
#include "Testing.h"
#include "WinG.h"
#include "Windows.h"
#include "gdi32/Screen.h"
#include "support/Support.h"

namespace {

constexpr int kW = 640, kH = 480;

using MemsetFn = void* (*)(void*, int, size_t);
MemsetFn volatile gMemset = &memset;

struct Scene {
  testsupport::TempDir dir;
  HDC wing = nullptr, screen = nullptr;
  HBITMAP bmp = nullptr;
  Scene() {
    testsupport::WriteHostFile(dir.Sub("machine.ini"), "[display]\ndesktop = 640x480x8\n");
    w32::MachineUse(dir.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetScreen();
    screen = GetDC(nullptr);
    wing = WinGCreateDC();
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[256];
    } info{};
    info.h = BITMAPINFOHEADER{40, 1024, -768, 1, 8, BI_RGB, 0, 0, 0, 256, 256};
    void* bits = nullptr;
    bmp = WinGCreateBitmap(wing, reinterpret_cast<BITMAPINFO*>(&info), &bits);
    std::memset(bits, 7, 1024 * 768);
    SelectObject(wing, bmp);
  }
};

Scene& S() {
  static Scene* s = new Scene;
  return *s;
}

// A frame of some variety and a palette of distinct colours, for the presents and their peers.
struct Frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>((size_t)kW * kH);
  uint8_t palette[256][4];
  std::vector<uint8_t> copy = std::vector<uint8_t>((size_t)kW * kH);
  std::vector<uint32_t> argb = std::vector<uint32_t>((size_t)kW * kH);
  Frame() {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)((i * 7 + i / kW * 3) & 0xFF);
    for (int i = 0; i < 256; ++i) {
      palette[i][0] = (uint8_t)i;
      palette[i][1] = (uint8_t)(255 - i);
      palette[i][2] = (uint8_t)(i * 5);
      palette[i][3] = 0;
    }
  }
  w32::FrameView View() const { return {pixels.data(), kW, kH, kW, palette}; }
};

// The limits of a present: memcpy of the frame, and the 8-to-32-bit conversion any present of an
// 8-bit frame to a true-colour window does, through a table made from the palette.
void AddLimits(bench::Rounds& rounds, Frame& f) {
  rounds.Add("memcpy", [&f](int reps) {
    const bench::MemcpyFn copy = bench::gMemcpy;
    for (int i = 0; i < reps; ++i) {
      copy(f.copy.data(), f.pixels.data(), f.pixels.size());
      benchmark::ClobberMemory();
    }
  });
  rounds.Add("convert", [&f](int reps) {
    for (int i = 0; i < reps; ++i) {
      uint32_t lut[256];
      for (int c = 0; c < 256; ++c)
        lut[c] = 0xFF000000u | (uint32_t)f.palette[c][0] << 16 | (uint32_t)f.palette[c][1] << 8 |
                 f.palette[c][2];
      for (size_t p = 0; p < f.pixels.size(); ++p) f.argb[p] = lut[f.pixels[p]];
      benchmark::ClobberMemory();
    }
  });
}

void BM_WinGBitBlt(benchmark::State& state) {
  Scene& s = S();
  std::vector<uint8_t> src(1024 * 768, 7), dst((size_t)kW * kH);
  bench::Rounds rounds;
  rounds.Add("WinGBitBlt", [&](int reps) {
    for (int i = 0; i < reps; ++i) WinGBitBlt(s.screen, 0, 0, kW, kH, s.wing, 0, 0);
  });
  rounds.Add("memcpy", [&](int reps) {
    const bench::MemcpyFn copy = bench::gMemcpy;
    for (int i = 0; i < reps; ++i) {
      for (int y = 0; y < kH; ++y) copy(dst.data() + y * kW, src.data() + y * 1024, kW);
      benchmark::ClobberMemory();
    }
  });
  rounds.Run(state, "WinGBitBlt 640x480", kW * kH);
}
BENCHMARK(BM_WinGBitBlt);

void BM_FillRect(benchmark::State& state) {
  Scene& s = S();
  HBRUSH b = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT r{0, 0, kW, kH};
  std::vector<uint8_t> dst((size_t)kW * kH);
  bench::Rounds rounds;
  rounds.Add("FillRect", [&](int reps) {
    for (int i = 0; i < reps; ++i) FillRect(s.screen, &r, b);
  });
  rounds.Add("memset", [&](int reps) {
    const MemsetFn set = gMemset;
    for (int i = 0; i < reps; ++i) {
      for (int y = 0; y < kH; ++y) set(dst.data() + y * kW, 0, kW);
      benchmark::ClobberMemory();
    }
  });
  rounds.Run(state, "FillRect 640x480", kW * kH);
}
BENCHMARK(BM_FillRect);

// The present of the pump step: the frame marked changed, handed to the headless back end.
void BM_HeadlessPresent(benchmark::State& state) {
  S();
  Frame f;
  bench::Rounds rounds;
  rounds.Add("present", [](int reps) {
    for (int i = 0; i < reps; ++i) {
      w32::ScreenMarkDirty();
      w32::ScreenPresentIfDirty();
    }
  });
  AddLimits(rounds, f);
  rounds.Run(state, "headless present 640x480", kW * kH);
}
BENCHMARK(BM_HeadlessPresent);

// The SDL back end's present under the dummy video driver. args: scale, frame changed each time
std::unique_ptr<w32::Backend> SdlBackendAt(int scale, testsupport::TempDir& dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  testsupport::WriteHostFile(dir.Sub("machine.ini"), "[display]\ndesktop = 640x480x8\nscale = " +
                                                         std::to_string(scale) + "\n");
  w32::MachineUse(dir.path());
  return w32::MakeBackend("sdl");
}

void BM_SdlPresent(benchmark::State& state) {
  S();
  const int scale = (int)state.range(0);
  const bool changed = state.range(1) != 0;
  testsupport::TempDir dir;
  std::unique_ptr<w32::Backend> sdl = SdlBackendAt(scale, dir);
  w32::MachineUse(S().dir.path());
  if (!sdl) {
    state.SkipWithError("no SDL back end");
    return;
  }
  Frame f;
  bench::Rounds rounds;
  rounds.Add("present", [&](int reps) {
    for (int i = 0; i < reps; ++i) {
      if (changed) f.pixels[(size_t)(i & 1023) * 293 % f.pixels.size()] ^= 1;
      sdl->Present(f.View());
      benchmark::ClobberMemory();
    }
  });
  AddLimits(rounds, f);
  // Above scale 1 the window holds scale * scale pixels for each of the frame's: the plain
  // conversion at that scale, each pixel taken scale times across and the row copied scale times.
  std::vector<uint32_t> scaled(scale > 1 ? (size_t)kW * kH * scale * scale : 0);
  if (scale > 1)
    rounds.Add("convert_at_scale", [&f, &scaled, scale](int reps) {
      const bench::MemcpyFn copy = bench::gMemcpy;
      const size_t w = (size_t)kW * scale;
      for (int i = 0; i < reps; ++i) {
        uint32_t lut[256];
        for (int c = 0; c < 256; ++c)
          lut[c] = 0xFF000000u | (uint32_t)f.palette[c][0] << 16 | (uint32_t)f.palette[c][1] << 8 |
                   f.palette[c][2];
        for (int y = 0; y < kH; ++y) {
          uint32_t* out = scaled.data() + (size_t)y * scale * w;
          const uint8_t* in = f.pixels.data() + (size_t)y * kW;
          for (int x = 0; x < kW; ++x)
            for (int k = 0; k < scale; ++k) out[x * scale + k] = lut[in[x]];
          for (int k = 1; k < scale; ++k) copy(out + k * w, out, w * 4);
        }
        benchmark::ClobberMemory();
      }
    });
  rounds.Run(state,
             std::string("SDL present 640x480 scale ") + std::to_string(scale) +
                 (changed ? "" : " unchanged"),
             kW * kH);
}
BENCHMARK(BM_SdlPresent)->Args({1, 1})->Args({2, 1})->Args({2, 0})->ArgNames({"scale", "changed"});

}  // namespace

BENCH_MAIN_WITH_SUMMARY();
