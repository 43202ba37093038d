// One animation engine cycle (the erase pass and the update pass) with 1, 50, 250 and 1249
// objects of 32 x 32 frames on a 640 x 480 port, beside the limit: the same SpriteRemapRestore
// and SpriteRemapDrawSave calls made directly on the same records. The run ends with the ratio
// of the two, and checks that a cycle allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "AnimFiles.h"
#include "Core/anim/CAnimEng.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "Testing.h"
#include "support/anim/AnimFixtures.h"

// Every C++ allocation of the process is counted, so that the cycle can show it makes none.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long> gNews{0};
}
void* operator new(size_t n) {
  ++gNews;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  ++gNews;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kW = 640, kH = 480, kSize = 32, kFrames = 4;

struct World {
  std::vector<uint8_t> pixels;
  Port port{};
  testsupport::anim::AnimDrive drive;
  World() : pixels((size_t)kW * kH) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(100 + i % 97);
    port.width = kW;
    port.height = kH;
    port.pitch = kW;
    port.rect = {0, 0, kW, kH};
    port.pixels = pixels.data();
    w32::TestUseHeadless();
    InitSprites();
    UseDirDraw = 0;
    gClipRect = {0, 0, kW, kH};
    gAnimPort = &port;
    // One set of four 32 x 32 frames played without end and without movement.
    gwtools::IdxFile idx;
    idx.sets = {gwtools::MakeIdxSet(0, kFrames + 1, 255)};
    gwtools::IdxGroup g;
    g.entries = {gwtools::MakeIdxEntry(1, 0, 0, 0, 0)};
    idx.groups = {g};
    drive.WriteIdx("bench.IDX", gwtools::WriteIdxFile(idx));
    drive.WriteAni("bench.ANI", gwtools::SolidBlockAni(kFrames + 1, kSize, kSize));
  }
  // Where object i stands: a grid over the whole port, overlapping once it is full.
  static STARTPOS At(int i) {
    return STARTPOS{(i * 37) % (kW - kSize), (i * 53 / 19 * 7) % (kH - kSize), 0};
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_EngineCycle(benchmark::State& state) {
  World& w = TheWorld();
  const int n = (int)state.range(0);
  AnimEngineLoadAnimFile("bench");
  AnimEngineInit("bench");
  AnimEngineSetPause(0);
  for (int i = 0; i < n; ++i) {
    IDXENTRY key{};
    key.A = 1;
    const STARTPOS p = World::At(i);
    int32_t id;
    AnimEngineAddAnim(-1, 0, &key, &p, &p, &id);
  }
  w32::TestClockAdvance(ANIM_CYCLE_MS);
  AnimEngineUpdate();
  const long news = gNews;
  const int32_t bytes = LogAllocTotal;
  const size_t blocks = w32::TestGlobalBlockCount();
  for (auto _ : state) {
    w32::TestClockAdvance(ANIM_CYCLE_MS);
    benchmark::DoNotOptimize(AnimEngineUpdate());
    benchmark::ClobberMemory();
  }
  if (gNews != news || LogAllocTotal != bytes || w32::TestGlobalBlockCount() != blocks)
    state.SkipWithError("a cycle allocated memory");
  AnimEngineDestroy();
  AnimEngineCloseAnimFile();
  state.SetItemsProcessed(state.iterations() * n);
  (void)w;
}

void BM_DirectSaveUnder(benchmark::State& state) {
  World& w = TheWorld();
  const int n = (int)state.range(0);
  int32_t slot = -1;
  char path[] = "C:\\GW\\Anim\\bench.ANI";
  SpriteBankOpen(path, &slot, nullptr);
  int32_t bytes = 0;
  SpriteBankRangeSize(slot, 0, kFrames - 1, &bytes);
  // Each object with its own copy of the frames, as the engine's anims hold them.
  struct Obj {
    int frame = -1;
    STARTPOS pos;
    SpriteHeader* drawn = nullptr;
    std::vector<uint8_t> records;
    SpriteHeader* frames[kFrames];
    std::vector<uint8_t> save = std::vector<uint8_t>(kSize * kSize);
  };
  std::vector<Obj> objs((size_t)n);
  for (int i = 0; i < n; ++i) {
    Obj& o = objs[(size_t)i];
    o.pos = World::At(i);
    o.records.resize((size_t)bytes);
    SpriteBankReadRange(slot, 0, kFrames - 1, o.records.data(), o.frames, nullptr);
  }
  SpriteBankClose(slot);
  for (auto _ : state) {
    for (int i = n - 1; i >= 0; --i) {
      Obj& o = objs[(size_t)i];
      if (!o.drawn) continue;
      SpriteSetSaveArea(o.drawn, o.save.data());
      GetBaseAddr(&w.port);
      SpriteRemapRestore(&w.port, o.drawn, o.pos.x, o.pos.y);
      ReleaseBaseAddr(&w.port);
    }
    for (int i = 0; i < n; ++i) {
      Obj& o = objs[(size_t)i];
      o.frame = (o.frame + 1) % kFrames;
      SpriteHeader* s = o.frames[o.frame];
      SpriteSetSaveArea(s, o.save.data());
      s->x = (int16_t)o.pos.x;
      s->y = (int16_t)o.pos.y;
      GetBaseAddr(&w.port);
      SpriteRemapDrawSave(&w.port, s, s->x, s->y);
      ReleaseBaseAddr(&w.port);
      o.drawn = s;
    }
    benchmark::ClobberMemory();
  }
  for (int i = n - 1; i >= 0; --i) {
    Obj& o = objs[(size_t)i];
    SpriteSetSaveArea(o.drawn, o.save.data());
    SpriteRemapRestore(&w.port, o.drawn, o.pos.x, o.pos.y);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Keeps each run's time per iteration, to print the engine's cost over the limit's at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.benchmark_name();
      // With repetitions the median stands for the runs.
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "median") continue;
        name.resize(name.size() - std::string("_median").size());
      }
      times_[name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nengine cycle / direct save-under calls (the limit):\n");
    for (int n : {1, 50, 250, 1249}) {
      const auto e = times_.find("BM_EngineCycle/objects:" + std::to_string(n));
      const auto d = times_.find("BM_DirectSaveUnder/objects:" + std::to_string(n));
      if (e == times_.end() || d == times_.end() || d->second <= 0) continue;
      std::printf("  %4d objects: %.2fx\n", n, e->second / d->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK(BM_EngineCycle)->ArgName("objects")->Arg(1)->Arg(50)->Arg(250)->Arg(1249);
BENCHMARK(BM_DirectSaveUnder)->ArgName("objects")->Arg(1)->Arg(50)->Arg(250)->Arg(1249);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
