// Decode speed of the picture readers on 640 x 480 pictures (PCX and run-length images of flat,
// photo-like and noisy pictures; FLC frames as BYTE_RUN, DELTA_FLC with a tenth changed and
// LITERAL), in bytes of picture per second. Each loop also copies the same bytes with glibc's
// memcpy through a pointer the compiler cannot see through, timed alike: x_memcpy is how many of
// those copies one decode costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Core/display/Coregraf.h"
#include "ImageFiles.h"

namespace {

using gwtools::FlcChunk;
using gwtools::Picture8;

constexpr int kW = 640, kH = 480;
void* (*volatile gMemcpy)(void*, const void*, size_t) = memcpy;

enum Kind { kFlat, kPhoto, kNoisy };
const char* const kKindNames[] = {"flat", "photo", "noisy"};

uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// Flat: bands and boxes of one colour. Photo: a smooth gradient with a little dither, as scanned
// art turns out in 256 colours. Noisy: every pixel random.
Picture8 MakePicture(Kind kind) {
  Picture8 p{kW, kH, std::vector<uint8_t>((size_t)kW * kH)};
  uint32_t seed = 1234;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t& v = p.pixels[(size_t)y * kW + x];
      switch (kind) {
        case kFlat: v = (uint8_t)(10 + y / 40 + ((x / 80 + y / 60) % 3 == 0 ? 100 : 0)); break;
        case kPhoto: v = (uint8_t)(x / 6 + y / 9 + (Next(seed) % 4)); break;
        case kNoisy: v = (uint8_t)Next(seed); break;
      }
    }
  return p;
}

// The port the decoders write: the launcher's work port shape, 1024 bytes a row.
struct Target {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(1024 * 768);
  Port port{};
  Target() {
    port.width = kW;
    port.height = kH;
    port.pitch = 1024;
    port.rect = {0, 0, kW, kH};
    port.pixels = pixels.data();
  }
};

// Runs decode and a memcpy of the picture's bytes in turn, timing each.
template <typename Decode>
void Measure(benchmark::State& state, Decode decode) {
  std::vector<uint8_t> from((size_t)kW * kH, 7), to((size_t)kW * kH);
  double decodeNs = 0, copyNs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    decode();
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    gMemcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    decodeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    copyNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kW * kH);
  state.counters["x_memcpy"] = copyNs > 0 ? decodeNs / copyNs : 0;
}

void BM_PcxDecode(benchmark::State& state) {
  const Kind kind = (Kind)state.range(0);
  const std::string file = gwtools::MakePcxFile(MakePicture(kind), std::vector<gwtools::Rgb>(256));
  const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
  Target t;
  Measure(state, [&] {
    ImageLoadCursor = data + PCX_HEADER_BYTES;
    ImageLoadEnd = data + file.size() - PCX_PALETTE_BYTES;
    for (int r = 0; r < kH; ++r) PcxDecodeRow(t.pixels.data() + (size_t)r * 1024, kW, 1024);
  });
  state.SetLabel(kKindNames[kind]);
  state.counters["file_bytes"] = (double)file.size();
}

void BM_RunImageDecode(benchmark::State& state) {
  const Kind kind = (Kind)state.range(0);
  const std::string file = gwtools::MakeRunImage(MakePicture(kind), {});
  const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
  Target t;
  Measure(state, [&] { RunImageDecode(data + 6, data + file.size(), kW, kH, &t.port); });
  state.SetLabel(kKindNames[kind]);
  state.counters["file_bytes"] = (double)file.size();
}

// The data of the first chunk of the given type in an FLC file of our writer.
std::string FindChunk(const std::string& flc, int type) {
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= (uint32_t)(uint8_t)flc[at + i] << (8 * i);
    return v;
  };
  size_t at = 128;
  while (at + 16 <= flc.size()) {
    const uint32_t frameSize = le(at, 4), chunks = le(at + 6, 2);
    size_t c = at + 16;
    for (uint32_t i = 0; i < chunks; ++i) {
      const uint32_t t = le(c + 4, 2);
      const uint32_t size = le(c, 4) + (t == FLC_LITERAL ? 2 : 0);
      if ((int)t == type) return flc.substr(c + 6, size - 6);
      c += size;
    }
    at += frameSize;
  }
  return {};
}

void BM_FlcFrame(benchmark::State& state) {
  const int type = (int)state.range(0);
  const Picture8 photo = MakePicture(kPhoto);
  Picture8 changed = photo;
  // A tenth of the frame changed, in blocks, as a moving object over a still background.
  for (int b = 0; b < 6; ++b)
    for (int y = 40 + 70 * b; y < 40 + 70 * b + 40 && y < kH; ++y)
      for (int x = 90 * b; x < 90 * b + 128; ++x) changed.pixels[(size_t)y * kW + x] ^= 0x55;
  std::vector<gwtools::FlcFrame> frames = {{{FlcChunk::ByteRun}, photo, {}},
                                           {{FlcChunk::DeltaFlc}, changed, {}},
                                           {{FlcChunk::Literal}, photo, {}}};
  const std::string flc = gwtools::MakeFlcFile(kW, kH, 0, frames);
  const std::string chunk = FindChunk(flc, type);
  Target t;
  WorkPort = t.port;
  FlcState = FlcDecoderState{};
  FlcState.areaWidth = kW;
  FlcState.areaHeight = kH;
  FlcState.width = kW;
  FlcState.height = kH;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(chunk.data());
  Measure(state, [&] {
    FlcState.chunkCursor = data;
    FlcState.chunkEnd = data + chunk.size();
    switch (type) {
      case FLC_BYTE_RUN: FlcByteRun(); break;
      case FLC_DELTA_FLC: FlcDeltaFlc(); break;
      default: FlcLiteral(); break;
    }
  });
  state.SetLabel(type == FLC_BYTE_RUN    ? "BYTE_RUN"
                 : type == FLC_DELTA_FLC ? "DELTA_FLC tenth"
                                         : "LITERAL");
  state.counters["chunk_bytes"] = (double)chunk.size();
  WorkPort = Port{};
}

}  // namespace

BENCHMARK(BM_PcxDecode)->DenseRange(kFlat, kNoisy)->UseManualTime();
BENCHMARK(BM_RunImageDecode)->DenseRange(kFlat, kNoisy)->UseManualTime();
BENCHMARK(BM_FlcFrame)->Arg(FLC_BYTE_RUN)->Arg(FLC_DELTA_FLC)->Arg(FLC_LITERAL)->UseManualTime();

BENCHMARK_MAIN();
