// Speed of the decoder's periphery: the banked output path in the simulated adapter's direct mode
// beside the movie decoder writing the same blocks into linear memory (and the bank switches of a
// frame alone); each row table's routines beside one plain loop per table that applies the same
// rule pixel by pixel; the 320 x 200 decoder beside glibc's memcpy of its 64000 bytes. The ratios
// are printed after the table (BenchMovie.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "Src/Movie320.h"
#include "Src/MovieBanked.h"
#include "Src/MovieDecode.h"
#include "Testing.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;

namespace {

void* (*volatile gCopy)(void*, const void*, size_t) = memcpy;

constexpr int kFrames = 8;

struct BankedFrames {
  std::vector<mf::Bytes> banked;   // length word and blocks
  std::vector<mf::Bytes> records;  // the same blocks with a movie header
};

const BankedFrames& Banked(bool key) {
  static std::map<bool, BankedFrames> frames;
  auto it = frames.find(key);
  if (it == frames.end()) {
    std::mt19937 rng(key ? 640 : 480);
    BankedFrames f;
    for (int i = 0; i < kFrames; ++i) {
      f.banked.push_back(mf::RandomBankedFrame(rng, key ? 0 : 70));
      f.records.push_back(mf::BankedAsRecord(f.banked.back()));
    }
    it = frames.emplace(key, std::move(f)).first;
  }
  return it->second;
}

// The adapter in direct mode with a 64 KB granularity, as a fast board would be.
void DirectAdapter() {
  w32::TestPcReset();
  w32::TestPcSetWindow(w32::PcWindow::Direct);
  w32::TestPcSetGranularity(64);
  SetBankGranularity(64);
}

void BM_DecodeBanked(benchmark::State& state) {
  const BankedFrames& f = Banked(state.range(0) != 0);
  DirectAdapter();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeFrameBanked(f.banked[i++ % kFrames].data()));
    benchmark::ClobberMemory();
  }
  w32::TestPcClearLogs();
}

void BM_DecodeLinear(benchmark::State& state) {
  const BankedFrames& f = Banked(state.range(0) != 0);
  std::vector<uint8_t> image(kBankedImageBytes);
  int i = 0;
  for (auto _ : state) {
    DecodeFrame(f.records[i++ % kFrames].data(), image.data());
    benchmark::ClobberMemory();
  }
}

// The 13 bank switches of one frame, with nothing decoded.
void BM_BankSwitches(benchmark::State& state) {
  static const uint16_t banks[13] = {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4};
  DirectAdapter();
  for (auto _ : state) {
    for (uint16_t b : banks) SetBank(b);
    w32::TestPcClearLogs();  // the machine's call list would grow without end
  }
}

// ---- row tables -------------------------------------------------------------------------------

enum Table { kMask, kMono, kQuad, kRun };
constexpr int kRows = 4096;

// A stream of kRows rows of the table: each an index byte (two for QuadPatterns, one a half row)
// and its literals.
const std::vector<uint8_t>& RowStream(int table) {
  static std::map<int, std::vector<uint8_t>> streams;
  auto it = streams.find(table);
  if (it != streams.end()) return it->second;
  std::mt19937 rng(1000 + table);
  std::vector<uint8_t> s;
  for (int r = 0; r < kRows; ++r) {
    for (int half = 0; half < (table == kQuad ? 2 : 1); ++half) {
      const uint8_t index = (uint8_t)rng();
      s.push_back(index);
      int literals = 0;
      if (table == kQuad)
        for (int k = 0; k < 4; ++k) literals += ((index >> (6 - 2 * k)) & 3) == 3;
      else if (table != kMono)
        literals = __builtin_popcount(index);
      for (int n = 0; n < literals; ++n) s.push_back((uint8_t)rng());
    }
  }
  return streams.emplace(table, std::move(s)).first->second;
}

void BM_RowTable(benchmark::State& state) {
  const int table = (int)state.range(0);
  const std::vector<uint8_t>& stream = RowStream(table);
  std::vector<uint8_t> out(kRows * 8);
  const RowTable tables[] = {MaskRows, MonoRows, QuadPatterns, RunRows};
  const RowTable t = tables[table];
  for (auto _ : state) {
    const uint8_t* src = stream.data();
    uint8_t* o = out.data();
    uint32_t current = 0;
    for (int r = 0; r < kRows; ++r, o += 8) {
      if (table == kQuad) {
        for (int half = 0; half < 2; ++half) {
          const uint8_t index = *src++;
          const RowResult q = t[index](src, nullptr, PackColours(1, 2, 3));
          src = q.src;
          memcpy(o + 4 * half, &q.value, 4);
        }
      } else {
        const uint8_t index = *src++;
        const RowResult row = t[index](src, o, PackColours(1, 2, 3, (uint8_t)current));
        src = row.src;
        current = row.value;
      }
    }
    benchmark::DoNotOptimize(src);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_row"] = benchmark::Counter(
      kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One loop per table: the rule applied pixel by pixel, with a test per pixel.
[[gnu::noinline]] const uint8_t* LoopRow(int table, const uint8_t* src, uint8_t* o, uint8_t a,
                                         uint8_t b, uint8_t c, uint8_t& current) {
  const uint8_t index = *src++;
  switch (table) {
    case kMask:
      for (int k = 0; k < 8; ++k) o[k] = (index >> (7 - k) & 1) ? *src++ : a;
      break;
    case kMono:
      for (int k = 0; k < 8; ++k) o[k] = (index >> (7 - k) & 1) ? b : a;
      break;
    case kRun:
      for (int k = 0; k < 8; ++k) {
        if (index >> (7 - k) & 1) current = *src++;
        o[k] = current;
      }
      break;
    default: {
      const uint8_t colours[3] = {a, b, c};
      for (int k = 0; k < 4; ++k) {
        const int code = (index >> (6 - 2 * k)) & 3;
        o[k] = code == 3 ? *src++ : colours[code];
      }
      break;
    }
  }
  return src;
}

void BM_RowLoop(benchmark::State& state) {
  const int table = (int)state.range(0);
  const std::vector<uint8_t>& stream = RowStream(table);
  std::vector<uint8_t> out(kRows * 8);
  for (auto _ : state) {
    const uint8_t* src = stream.data();
    uint8_t* o = out.data();
    uint8_t current = 0;
    for (int r = 0; r < kRows; ++r, o += 8) {
      src = LoopRow(table, src, o, 1, 2, 3, current);
      if (table == kQuad) src = LoopRow(table, src, o + 4, 1, 2, 3, current);
    }
    benchmark::DoNotOptimize(src);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_row"] = benchmark::Counter(
      kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- the 320 x 200 decoder ---------------------------------------------------------------------

void BM_DecodeFrame320(benchmark::State& state) {
  static std::map<bool, std::vector<mf::Bytes>> frames;
  const bool key = state.range(0) != 0;
  auto it = frames.find(key);
  if (it == frames.end()) {
    std::mt19937 rng(key ? 320 : 200);
    std::vector<mf::Bytes> f;
    // No 0x24 blocks: their key wait is a BIOS call, not decoding.
    for (int i = 0; i < kFrames; ++i) {
      mf::Bytes frame = mf::RandomFrame320(rng, key ? 0 : 70);
      for (int tries = 0; std::count(frame.begin() + 4, frame.end(), 0x24) && tries < 50; ++tries)
        frame = mf::RandomFrame320(rng, key ? 0 : 70);
      f.push_back(frame);
    }
    it = frames.emplace(key, std::move(f)).first;
  }
  std::vector<uint8_t> out(kFrame320Bytes);
  w32::TestPcReset();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeFrame320(it->second[i++ % kFrames].data(), out.data()));
    benchmark::ClobberMemory();
    if (i % 1024 == 0) w32::TestPcClearLogs();
  }
  state.counters["fps"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<uint8_t> from(kFrame320Bytes, 7), to(kFrame320Bytes);
  for (auto _ : state) {
    gCopy(to.data(), from.data(), kFrame320Bytes);
    benchmark::ClobberMemory();
  }
  state.counters["fps"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DecodeBanked)->Arg(1)->Arg(0)->ArgName("key")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLinear)->Arg(1)->Arg(0)->ArgName("key")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BankSwitches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowTable)->DenseRange(0, 3)->ArgName("table")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowLoop)->DenseRange(0, 3)->ArgName("table")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFrame320)->Arg(1)->Arg(0)->ArgName("key")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy64000)->Unit(benchmark::kMicrosecond);
