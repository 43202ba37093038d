// The screen's writers and its presentation, each beside memcpy of the same bytes: a full-screen
// WinGBitBlt to the window, a full-screen FillRect, and the headless present (hash and copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Machine.h"
#include "Testing.h"
#include "WinG.h"
#include "Windows.h"
#include "gdi32/Screen.h"
#include "support/Support.h"

namespace {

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

void BM_WinGBitBltFullScreen(benchmark::State& state) {
  Scene& s = S();
  for (auto _ : state) WinGBitBlt(s.screen, 0, 0, 640, 480, s.wing, 0, 0);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_WinGBitBltFullScreen);

void BM_MemcpyRowsFullScreen(benchmark::State& state) {
  std::vector<uint8_t> src(1024 * 768, 7), dst(640 * 480);
  for (auto _ : state) {
    for (int y = 0; y < 480; ++y) std::memcpy(dst.data() + y * 640, src.data() + y * 1024, 640);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_MemcpyRowsFullScreen);

void BM_FillRectFullScreen(benchmark::State& state) {
  Scene& s = S();
  HBRUSH b = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT r{0, 0, 640, 480};
  for (auto _ : state) FillRect(s.screen, &r, b);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillRectFullScreen);

void BM_HeadlessPresent(benchmark::State& state) {
  S();
  for (auto _ : state) {
    w32::ScreenMarkDirty();
    w32::ScreenPresentIfDirty();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_HeadlessPresent);

}  // namespace

BENCHMARK_MAIN();
