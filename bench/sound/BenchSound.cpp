// The mixer's cost for one second of output with seven buffers playing, resampled to the
// device's 44100 Hz, beside memcpy of the same output bytes through a pointer the compiler
// cannot see through. "core_percent" is the share of one core the mix takes while it plays in
// real time (the goal: 1 at most).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "DSound.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"

namespace {

constexpr int kRate = 44100;
constexpr int kVoices = 7;

// A device that takes the mix only when the benchmark asks for it.
class QuietDevice : public w32::Backend {
 public:
  const char* Name() const override { return "bench"; }
  uint32_t Now() override { return 0; }
  void Wait(uint32_t) override {}
  void Idle() override {}
  w32::BoxAnswer MessageBox(const char*, const char*, UINT) override {
    return {IDOK, w32::BoxAnswer::User};
  }
  bool PollEvent(w32::InputEvent&) override { return false; }
  void DisplayModeChanged(int, int, int) override {}
  void Present(const w32::FrameView&) override {}
  bool OpenAudio(int, AudioFill, void*) override { return true; }
};

struct Scene {
  testsupport::TempDir dir;
  IDirectSound* ds = nullptr;
  std::vector<IDirectSoundBuffer*> playing;
  Scene() {
    w32::MachineUse(dir.path());
    w32::SetBackend(std::make_unique<QuietDevice>());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchSound";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "BenchSound", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                nullptr, nullptr);
    DirectSoundCreate(nullptr, &ds, nullptr);
    ds->SetCooperativeLevel(hwnd, DSSCL_PRIORITY);
  }
  // Seven looping buffers of noise in one format, each at its own volume.
  void Play(DWORD rate, WORD bits, WORD channels) {
    for (auto* b : playing) b->Release();
    playing.clear();
    WAVEFORMATEX f{WAVE_FORMAT_PCM,
                   channels,
                   rate,
                   rate * channels * bits / 8,
                   static_cast<WORD>(channels * bits / 8),
                   bits,
                   0};
    for (int v = 0; v < kVoices; ++v) {
      DSBUFFERDESC d{sizeof d, 0x101E0, 150000, 0, &f};
      IDirectSoundBuffer* b = nullptr;
      ds->CreateSoundBuffer(&d, &b, nullptr);
      void *p1, *p2;
      DWORD n1, n2;
      b->Lock(0, 150000, &p1, &n1, &p2, &n2, 0);
      uint32_t seed = 77u + static_cast<uint32_t>(v);
      for (DWORD i = 0; i < n1; ++i)
        static_cast<uint8_t*>(p1)[i] =
            static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
      b->Unlock(p1, n1, p2, n2);
      b->SetVolume(-300 * v);
      b->SetCurrentPosition(static_cast<DWORD>(v) * 4000);
      b->Play(0, 0, DSBPLAY_LOOPING);
      playing.push_back(b);
    }
  }
};

Scene& S() {
  static Scene* s = new Scene;
  return *s;
}

// Seconds of CPU per second of output, as a percentage of one core.
template <class Body>
void PerOutputSecond(benchmark::State& state, Body body) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  state.counters["core_percent"] = 100.0 * spent.count() / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * kRate * 4);
}

void Mix(benchmark::State& state, DWORD rate, WORD bits, WORD channels) {
  Scene& s = S();
  s.Play(rate, bits, channels);
  std::vector<int16_t> out(2 * kRate);
  PerOutputSecond(state, [&] {
    w32::TestSoundRender(out.data(), kRate);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_Mix7_U8Mono11025(benchmark::State& state) { Mix(state, 11025, 8, 1); }
void BM_Mix7_S16Stereo44100(benchmark::State& state) { Mix(state, 44100, 16, 2); }
void BM_Mix7_S16Stereo48000(benchmark::State& state) { Mix(state, 48000, 16, 2); }
BENCHMARK(BM_Mix7_U8Mono11025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix7_S16Stereo44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix7_S16Stereo48000)->Unit(benchmark::kMillisecond);

// The limit: moving one second of output once.
void* (*volatile gMemcpy)(void*, const void*, size_t) = &std::memcpy;

void BM_MemcpyOutputSecond(benchmark::State& state) {
  std::vector<int16_t> src(2 * kRate, 3), dst(2 * kRate);
  PerOutputSecond(state, [&] {
    gMemcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::DoNotOptimize(dst.data());
  });
}
BENCHMARK(BM_MemcpyOutputSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
