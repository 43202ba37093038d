// Timing of our code beside its peer or its limit on a shared, noisy machine: every iteration of a
// benchmark is one round in which each contender runs in turn on the same data, and the medians
// over the rounds give the ratios, so that a burst of load elsewhere hits all contenders alike.
// The ratios go to the benchmark's counters and to a summary table printed after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// glibc's memcpy through a pointer the compiler cannot see through, so that it is neither inlined
// nor turned into string instructions: the yardstick is the library's own copy.
using MemcpyFn = void* (*)(void*, const void*, size_t);
inline MemcpyFn volatile gMemcpy = &memcpy;

struct Contender {
  std::string name;
  std::function<void(int)> run;  // runs the operation that many times
};

// One line of the summary: a benchmark's label and, for each contender after the first, the
// speed of the first relative to it (its median time over the first's; above 1 the first is
// faster).
struct SummaryLine {
  std::string label;
  std::vector<std::string> names;
  std::vector<double> ratios;
  double firstNs = 0;
};

inline std::vector<SummaryLine>& Summary() {
  static std::vector<SummaryLine> lines;
  return lines;
}

class Rounds {
 public:
  void Add(std::string name, std::function<void(int)> run) {
    contenders_.push_back({std::move(name), std::move(run)});
  }

  // The benchmark's loop. Each contender is run often enough per round that its block takes
  // about 50 us, which keeps the clock's own cost out of the figures.
  void Run(benchmark::State& state, const std::string& label, double itemsPerCall = 0) {
    using Clock = std::chrono::steady_clock;
    const size_t n = contenders_.size();
    std::vector<int> reps(n, 1);
    for (size_t i = 0; i < n; ++i) {
      for (;;) {
        const auto t0 = Clock::now();
        contenders_[i].run(reps[i]);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        if (ns >= 50e3 || reps[i] >= (1 << 20)) break;
        reps[i] *= ns < 5e3 ? 8 : 2;
      }
    }
    std::vector<std::vector<double>> times(n);
    for (auto _ : state) {
      for (size_t i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        contenders_[i].run(reps[i]);
        times[i].push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                           reps[i]);
      }
    }
    std::vector<double> median(n);
    for (size_t i = 0; i < n; ++i) {
      std::vector<double>& t = times[i];
      std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
      median[i] = t[t.size() / 2];
    }
    SummaryLine line{label, {}, {}, median[0]};
    state.counters[contenders_[0].name + "_ns"] = median[0];
    for (size_t i = 1; i < n; ++i) {
      const double r = median[i] / median[0];
      state.counters["vs_" + contenders_[i].name] = r;
      line.names.push_back(contenders_[i].name);
      line.ratios.push_back(r);
    }
    if (itemsPerCall > 0)
      state.counters["items_per_s"] = benchmark::Counter(itemsPerCall / median[0] * 1e9);
    state.SetLabel(label);
    // The library runs a benchmark more than once while it settles on an iteration count: the
    // last run stands.
    auto& lines = Summary();
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const SummaryLine& l) { return l.label == label; });
    if (it != lines.end())
      *it = std::move(line);
    else
      lines.push_back(std::move(line));
  }

 private:
  std::vector<Contender> contenders_;
};

// Prints the summary: one line per benchmark, our median time and the ratios.
inline void PrintSummary() {
  if (Summary().empty()) return;
  std::printf("\n%-44s %12s   ratios (their time / ours; above 1 we are faster)\n", "benchmark",
              "ours ns");
  for (const SummaryLine& l : Summary()) {
    std::printf("%-44s %12.1f  ", l.label.c_str(), l.firstNs);
    for (size_t i = 0; i < l.ratios.size(); ++i)
      std::printf("  %s %.2f", l.names[i].c_str(), l.ratios[i]);
    std::printf("\n");
  }
}

}  // namespace bench

// A main that prints the summary after the benchmarks.
#define BENCH_MAIN_WITH_SUMMARY()                                     \
  int main(int argc, char** argv) {                                   \
    benchmark::Initialize(&argc, argv);                               \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    benchmark::RunSpecifiedBenchmarks();                              \
    benchmark::Shutdown();                                            \
    bench::PrintSummary();                                            \
    return 0;                                                         \
  }
