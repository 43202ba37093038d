// The ports under DirectDraw beside the same operations under WinG and beside memcpy or memset of
// the same bytes: the work port to the screen, a 1024 x 768 copy between off-screen ports, a keyed
// copy, a fill and a clear, and a sprite draw (under DirectDraw a lock and an unlock per blit).
// After the run, the ratios of each operation are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/sprites/Sprite.h"
#include "Machine.h"
#include "SpriteBanks.h"
#include "Testing.h"
#include "Windows.h"
#include "support/Support.h"
#include "support/coredd/CoreDDSurfaces.h"
#include "support/sprites/SpriteFixtures.h"

namespace {

// Called through pointers the compiler cannot see through, so the peers are not inlined away.
void* (*volatile gMemcpy)(void*, const void*, size_t) = std::memcpy;
void* (*volatile gMemset)(void*, int, size_t) = std::memset;

// The position in this table is the index into Displays::wing and Displays::dd, so Keep and Use
// must both walk it in the same order.
Port* const kPorts[] = {&ScreenPort, &WorkPort,    &PristinePort,    &PicPort,
                        &ButtonPort, &GeneralPort, &ScreenBufferPort};
constexpr int kPortCount = sizeof kPorts / sizeof kPorts[0];

// The launcher's ports made both ways in one process: each benchmark puts one set in force.
struct Displays {
  testsupport::TempDir dir;
  // Saved Port records, one set for each way of making them. They are plain struct copies, so the
  // pixel memory they refer to is not duplicated.
  Port wing[kPortCount], dd[kPortCount];
  std::vector<uint8_t> sprite;

  // Builds the WinG set first and the DirectDraw set second, both through the same global ports,
  // and saves each before the globals are used again.
  Displays() {
    testsupport::WriteHostFile(dir.Sub("machine.ini"), "[display]\ndesktop = 640x480x8\n");
    w32::MachineUse(dir.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetScreen();
    CoreDDTestMainWindow("BenchDirectDraw");
    CoreDDTestLauncherSizes();

    UseDirDraw = 0;
    CreateWinGPorts();
    // WorkPort is given the size of the screen area before Keep, so the saved WinG record carries
    // it and each later Use(false) brings it back.
    WorkPort.width = 640;
    WorkPort.height = 480;
    WorkPort.rect = {0, 0, 640, 480};
    // Has to come before DDCreatePorts, which sets up the same globals; afterwards the WinG
    // records could no longer be read from them.
    Keep(wing);
    UseDirDraw = 1;
    gCoreDD = CoreDDCreate(MainWindow, 640, 480, 8, 0, 1);
    DDCreatePorts();
    Keep(dd);

    uint32_t seed = 11;
    const gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 64, 64, 0, 25);
    sprite = gwtools::MakeSpriteRecord(testsupport::CompressPicture(pic, 0), pic.width, pic.height);
    // Gives PicPort the same picture in both sets: colour 5 all over with a small rectangle of 0.
    // As 0 is the key in KeyedCopy, both roads have some pixels to skip and many to copy.
    for (bool d : {false, true}) {
      Use(d);
      PortClear(&PicPort, 5);
      const Rect16 hole{10, 10, 30, 30};
      PortFillRect(&PicPort, &hole, 0);
    }
    // PicPort must be the DirectDraw record here, because its surfaceIndex picks the surface that
    // receives the key.
    Use(true);
    SetTransparentColor(gCoreDD, PicPort.surfaceIndex, 0);  // once: it shows its box
  }
  static void Keep(Port* to) {
    for (int i = 0; i < kPortCount; ++i) to[i] = *kPorts[i];
  }
  // Switches the flag and the records together, since the port calls need both to agree. Changes
  // made to the global records since the last call are not saved back, so each benchmark starts
  // from the kept state.
  void Use(bool directDraw) {
    UseDirDraw = directDraw ? 1 : 0;
    for (int i = 0; i < kPortCount; ++i) *kPorts[i] = directDraw ? dd[i] : wing[i];
  }
  // Points into the sprite vector, so it holds only as long as that vector is not resized or
  // reassigned.
  SpriteHeader* Sprite() { return reinterpret_cast<SpriteHeader*>(sprite.data()); }
};

// Built on the first call, by whichever benchmark runs first, and shared by all later ones. Being
// static, the setup happens once and stays out of the timed loops.
Displays& D() {
  static Displays* d = new Displays;
  return *d;
}

void WorkToScreen(benchmark::State& state) {
  // The argument named "dd" chooses the set: 0 for WinG, 1 for DirectDraw.
  D().Use(state.range(0));
  for (auto _ : state) PortCopyRect(&WorkPort, &ScreenPort, &ScreenRect, &ScreenRect);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}

void OffScreenCopy(benchmark::State& state) {
  D().Use(state.range(0));
  for (auto _ : state) PortCopyArea(&PristinePort, &ButtonPort, 1024, 768, 0, 0, 0, 0);
  state.SetBytesProcessed(state.iterations() * 1024 * 768);
}

void KeyedCopy(benchmark::State& state) {
  Displays& d = D();
  d.Use(state.range(0));
  const Rect16 r{0, 0, 640, 480};
  if (state.range(0)) {
    // The DirectDraw road without its colour-key box: the key is on the surface already.
    IDirectDrawSurface2* from = FetchSurface(gCoreDD, PicPort.surfaceIndex);
    // The surfaces are fetched before the loop, so only the blit itself is timed.
    IDirectDrawSurface2* to = FetchSurface(gCoreDD, WorkPort.surfaceIndex);
    RECT src{0, 0, 640, 480};
    for (auto _ : state)
      BlitSurface(gCoreDD, from, to, 0, 0, &src, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
  } else {
    // Under WinG the key colour, 0, is passed with each call instead of being kept on a surface.
    for (auto _ : state) PortCopyKeyed(&PicPort, &WorkPort, &r, Point16{0, 0}, 0);
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}

void Fill(benchmark::State& state) {
  D().Use(state.range(0));
  const Rect16 r{0, 0, 640, 480};
  uint8_t c = 0;
  // The colour changes with every fill and wraps from 255 to 0, so no fill repeats the value
  // already in the port.
  for (auto _ : state) PortFillRect(&WorkPort, &r, ++c);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}

void Clear(benchmark::State& state) {
  D().Use(state.range(0));
  uint8_t c = 0;
  // This paints over the picture with the hole that the constructor made. KeyedCopy reads that
  // picture and is registered earlier, so it must stay ahead of Clear.
  for (auto _ : state) PortClear(&PicPort, ++c);
  state.SetBytesProcessed(state.iterations() * 1024 * 768);
}

void SpriteBlit(benchmark::State& state) {
  Displays& d = D();
  d.Use(state.range(0));
  SpriteHeader* s = d.Sprite();
  gClipRect = ScreenRect;
  int x = 0;
  for (auto _ : state) {
    SpriteDraw(&WorkPort, s, 40 + x, 100);
    // Moves the sprite through different alignments while keeping x within 0 to 255: 247 + 13 =
    // 260 becomes 4. As 13 is odd, all 256 offsets come up before one repeats, and a 64 wide
    // sprite ends at 40 + 255 + 64 = 359 at most, inside the 640 columns.
    x = (x + 13) & 255;
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}

// The peers: the same bytes moved or set by the C library.
void MemcpyRows(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint8_t> src(1024 * 768, 3), dst(1024 * 768);
  for (auto _ : state) {
    // Rows start 1024 bytes apart whatever the width, so the 640 x 480 case skips 384 bytes after
    // each row, as a copy of part of a wider port does.
    for (int y = 0; y < h; ++y)
      gMemcpy(dst.data() + y * 1024, src.data() + y * 1024, static_cast<size_t>(w));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * w * h);
}

void MemsetRows(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint8_t> dst(1024 * 768);
  int c = 0;
  for (auto _ : state) {
    ++c;
    // memset uses only the low byte of c, so the value written cycles like the colours in Fill and
    // Clear.
    for (int y = 0; y < h; ++y) gMemset(dst.data() + y * 1024, c, static_cast<size_t>(w));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * w * h);
}

// The argument name becomes part of the run's name, as in "WorkToScreen/dd:1". main builds the
// same strings to look up the times, so a change here must be made there too.
BENCHMARK(WorkToScreen)->Arg(0)->Arg(1)->ArgName("dd");
BENCHMARK(OffScreenCopy)->Arg(0)->Arg(1)->ArgName("dd");
BENCHMARK(KeyedCopy)->Arg(0)->Arg(1)->ArgName("dd");
BENCHMARK(Fill)->Arg(0)->Arg(1)->ArgName("dd");
BENCHMARK(Clear)->Arg(0)->Arg(1)->ArgName("dd");
BENCHMARK(SpriteBlit)->Arg(0)->Arg(1)->ArgName("dd");
// No argument names here, so the runs are called "MemcpyRows/640/480" and the like, which is how
// main's table spells the peers.
BENCHMARK(MemcpyRows)->Args({640, 480})->Args({1024, 768});
BENCHMARK(MemsetRows)->Args({640, 480})->Args({1024, 768});

// Keeps each run's time per iteration for the ratios.
class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  // Aggregates such as means are left out. With repetitions a later run of the same name replaces
  // the earlier one, so the last time stands.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

// Prints the time of a over that of b: 50 against 25 gives 2.00, so a takes twice as long. If
// either run is absent, for instance because a filter left it out, nothing is printed.
void PrintRatio(const Recorder& r, const char* what, const std::string& a, const std::string& b) {
  const auto ia = r.ns.find(a), ib = r.ns.find(b);
  if (ia == r.ns.end() || ib == r.ns.end() || ib->second <= 0) return;
  std::printf("%-22s %-18s / %-22s = %.2f\n", what, a.c_str(), b.c_str(), ia->second / ib->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("\nratios (CPU time per operation; below 1: the first is faster)\n");
  const struct {
    const char* what;
    const char* name;
    const char* peer;
  } pairs[] = {
      {"work to screen", "WorkToScreen", "MemcpyRows/640/480"},
      {"1024x768 copy", "OffScreenCopy", "MemcpyRows/1024/768"},
      {"keyed copy", "KeyedCopy", "MemcpyRows/640/480"},
      {"fill", "Fill", "MemsetRows/640/480"},
      {"clear", "Clear", "MemsetRows/1024/768"},
      {"sprite draw", "SpriteBlit", ""},
  };
  // Up to three ratios per operation: DirectDraw over WinG, then each of them over the C library
  // peer. The sprite draw has an empty peer and gets only the first.
  for (const auto& p : pairs) {
    const std::string dd = std::string(p.name) + "/dd:1", wing = std::string(p.name) + "/dd:0";
    PrintRatio(recorder, p.what, dd, wing);
    if (*p.peer) {
      PrintRatio(recorder, p.what, dd, p.peer);
      PrintRatio(recorder, p.what, wing, p.peer);
    }
  }
  benchmark::Shutdown();
  return 0;
}
