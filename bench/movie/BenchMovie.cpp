// Speed of the movie block decoder, the frame scalers and the player's blit. Frames are made of
// random valid blocks: key frames code every block, delta frames leave 70% of them unchanged. The
// scalers run beside glibc's memcpy and memset of the same 307200 bytes, called through pointers
// the compiler cannot see through; the ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "Src/Movie.h"
#include "Src/MovieDecode.h"
#include "Src/MovieScale.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;

namespace {

void* (*volatile gMemcpy)(void*, const void*, size_t) = memcpy;
void* (*volatile gMemset)(void*, int, size_t) = memset;

std::vector<uint8_t> gImage(kMovieImageBytes), gSmall(kMovieImageBytes);

struct Frame {
  mf::Bytes record;
  size_t frameBytes;
};

// Several different frames of a kind, decoded in turn, so that the branch predictors cannot
// learn one frame by heart over thousands of runs.
constexpr int kFramesOfAKind = 8;
using Frames = std::vector<Frame>;

Frames MakeFrames(uint8_t type, int skipPercent, int only = -1) {
  std::mt19937 rng(1000 + type * 7 + skipPercent + only);
  Frames frames;
  for (int i = 0; i < kFramesOfAKind; ++i) {
    const mf::Bytes frame = mf::RandomFrame(rng, type, skipPercent, only);
    frames.push_back({mf::Record(frame), frame.size()});
  }
  return frames;
}

const Frames& FramesFor(uint8_t type, bool key) {
  static std::map<int, Frames> frames;
  const int id = type * 2 + key;
  auto it = frames.find(id);
  if (it == frames.end()) it = frames.emplace(id, MakeFrames(type, key ? 0 : 70)).first;
  return it->second;
}

size_t MeanBytes(const Frames& frames) {
  size_t total = 0;
  for (const Frame& f : frames) total += f.frameBytes;
  return total / frames.size();
}

void FrameCounters(benchmark::State& state, int blocks) {
  state.counters["fps"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["per_block"] = benchmark::Counter(
      blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// args: frame type (0 full, 1 half, 4 quarter), key (1) or delta (0), scale to 640x480 (1)
void BM_Decode(benchmark::State& state) {
  const uint8_t type = (uint8_t)state.range(0);
  const bool key = state.range(1) != 0, scale = state.range(2) != 0;
  const Frames& frames = FramesFor(type, key);
  uint8_t* target = type == 0 ? gImage.data() : gSmall.data();
  int i = 0;
  for (auto _ : state) {
    const Frame& f = frames[i++ % kFramesOfAKind];
    DecodeFrameBounded(f.record.data(), f.frameBytes, target, kMovieImageBytes);
    if (scale && type == 1) ScaleFrame2x(gSmall.data(), gImage.data(), 19200);
    if (scale && type == 4) ScaleFrame4x(gSmall.data(), gImage.data(), 19200);
    benchmark::ClobberMemory();
  }
  int columns, rows;
  FrameTypeGrid(type, &columns, &rows);
  FrameCounters(state, columns * rows);
  state.SetBytesProcessed(state.iterations() * (int64_t)MeanBytes(frames));
}

// The two-argument form on the same key frames: the cost of the bounds.
void BM_DecodeUnchecked(benchmark::State& state) {
  const uint8_t type = (uint8_t)state.range(0);
  const Frames& frames = FramesFor(type, true);
  uint8_t* target = type == 0 ? gImage.data() : gSmall.data();
  int i = 0;
  for (auto _ : state) {
    DecodeFrame(frames[i++ % kFramesOfAKind].record.data(), target);
    benchmark::ClobberMemory();
  }
  int columns, rows;
  FrameTypeGrid(type, &columns, &rows);
  FrameCounters(state, columns * rows);
}

// A full frame of one opcode: the cost of one block of it.
void BM_Opcode(benchmark::State& state) {
  const int op = (int)state.range(0);
  static std::map<int, Frames> frames;
  auto it = frames.find(op);
  if (it == frames.end()) it = frames.emplace(op, MakeFrames(0, 0, op)).first;
  int i = 0;
  for (auto _ : state) {
    const Frame& f = it->second[i++ % kFramesOfAKind];
    DecodeFrameBounded(f.record.data(), f.frameBytes, gImage.data(), kMovieImageBytes);
    benchmark::ClobberMemory();
  }
  FrameCounters(state, 80 * 60);
  char label[8];
  snprintf(label, sizeof label, "0x%02X", op);
  state.SetLabel(label);
}

void BM_ScaleFrame2x(benchmark::State& state) {
  for (auto _ : state) {
    ScaleFrame2x(gSmall.data(), gImage.data(), 19200);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void BM_ScaleFrame4x(benchmark::State& state) {
  for (auto _ : state) {
    ScaleFrame4x(gSmall.data(), gImage.data(), 19200);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void BM_ScaleFrame2xLines(benchmark::State& state) {
  for (auto _ : state) {
    ScaleFrame2xLines(gSmall.data(), gImage.data(), 19200);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void BM_Memcpy(benchmark::State& state) {
  for (auto _ : state) {
    gMemcpy(gImage.data(), gSmall.data(), kMovieImageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void BM_Memset(benchmark::State& state) {
  for (auto _ : state) {
    gMemset(gImage.data(), 0x17, kMovieImageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

// The player's copy of the movie image into the work port (a 1024-pixel-wide WinG bitmap), beside
// memcpy of the same 307200 bytes in one piece and row by row into the same pitch.
std::vector<uint8_t> gWork(1024 * 768);

void BM_MovieBlitFrame(benchmark::State& state) {
  UseDirDraw = 0;
  WorkPort = Port{};
  WorkPort.width = 640;
  WorkPort.height = 480;
  WorkPort.pitch = 1024;
  WorkPort.pixels = gWork.data();
  scrbuf = gImage.data();
  for (auto _ : state) {
    MovieBlitFrame();
    benchmark::ClobberMemory();
  }
  scrbuf = nullptr;
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void BM_MemcpyRows(benchmark::State& state) {
  for (auto _ : state) {
    for (int y = 0; y < kMovieImageHeight; ++y)
      gMemcpy(gWork.data() + y * 1024, gImage.data() + y * 640, 640);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kMovieImageBytes);
}

void OpcodeArgs(benchmark::internal::Benchmark* b) {
  for (uint8_t op : mf::kOpcodes) b->Arg(op);
}

// The console table, then each measured pair as a ratio (ours / the peer).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One time per benchmark: the median when repetitions were asked for, else the run.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !times_.count(r.run_name.str()))
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* ours, const char* peer) {
      if (!times_.count(ours) || !times_.count(peer)) return;
      printf("ratio %-40s / %-12s %6.2f\n", ours, peer, times_[ours] / times_[peer]);
    };
    ratio("BM_ScaleFrame2x", "BM_Memcpy");
    ratio("BM_ScaleFrame4x", "BM_Memcpy");
    ratio("BM_ScaleFrame2xLines", "BM_Memcpy");
    ratio("BM_ScaleFrame2xLines", "BM_Memset");
    ratio("BM_MovieBlitFrame", "BM_Memcpy");
    ratio("BM_MovieBlitFrame", "BM_MemcpyRows");
    for (int type : {0, 1, 4}) {
      const std::string checked = "BM_Decode/type:" + std::to_string(type) + "/key:1/scale:0";
      const std::string plain = "BM_DecodeUnchecked/type:" + std::to_string(type);
      ratio(checked.c_str(), plain.c_str());
    }
    // The periphery (BenchMoviePeriph.cpp). Table 0 MaskRows, 1 MonoRows, 2 QuadPatterns, 3
    // RunRows.
    for (const char* key : {"1", "0"}) {
      const std::string banked = std::string("BM_DecodeBanked/key:") + key;
      const std::string linear = std::string("BM_DecodeLinear/key:") + key;
      ratio(banked.c_str(), linear.c_str());
    }
    for (int table = 0; table < 4; ++table) {
      const std::string ours = "BM_RowTable/table:" + std::to_string(table);
      const std::string loop = "BM_RowLoop/table:" + std::to_string(table);
      ratio(ours.c_str(), loop.c_str());
    }
    ratio("BM_DecodeFrame320/key:1", "BM_Memcpy64000");
    ratio("BM_DecodeFrame320/key:0", "BM_Memcpy64000");
    // The frame budget: a half-size frame decoded and scaled to 640x480 in 100 us (the decode
    // benchmarks report microseconds).
    for (const char* key : {"1", "0"}) {
      const std::string name = std::string("BM_Decode/type:1/key:") + key + "/scale:1";
      if (times_.count(name)) printf("goal %-41s %6.1f us of 100\n", name.c_str(), times_[name]);
    }
    fflush(stdout);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK(BM_Decode)
    ->ArgsProduct({{0, 1, 4}, {1, 0}, {0, 1}})
    ->ArgNames({"type", "key", "scale"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeUnchecked)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("type")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Opcode)->Apply(OpcodeArgs)->ArgName("op")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleFrame2x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleFrame4x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleFrame2xLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovieBlitFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRows)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
