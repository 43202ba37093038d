// Latency from CS_PlaySound to the first mixed sample with the SDL audio device (SDL's "dummy"
// driver where the machine has no sound device, or when SDL_AUDIODRIVER says so), beside the same
// measure for a raw DirectSound buffer that is filled already and only started: the engine's own
// share is the difference. The device's callback period is the limit both wait on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Core/platform/Corefile.h"
#include "Core/sound/Sounds.h"
#include "DSound.h"
#include "Machine.h"
#include "SoundFiles.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"

namespace {

using Clock = std::chrono::steady_clock;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

struct World {
  testsupport::TempDir dir;
  HWND window = nullptr;
  bool sdl = false;
  World() {
    // Without a sound device SDL still runs its device thread at the real rate with "dummy".
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);
    if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    testsupport::WriteHostFile(dir.Sub("c/TestData/Sounds/bench.ds"),
                               gwtools::MakeSoundBank({{"click", std::string(2000, '\xf0')}}));
    testsupport::WriteHostFile(dir.Sub("machine.ini"),
                               "[drives]\nC = fixed c\n[display]\ndesktop = 640x480x8\n");
    w32::MachineUse(dir.path());
    auto backend = w32::MakeBackend("sdl");
    sdl = backend != nullptr;
    if (sdl) w32::SetBackend(std::move(backend));
    snprintf(DataRoot, sizeof DataRoot, "%s", "\\TestData\\");
    for (auto& p : DriveStrings) snprintf(p, sizeof p, "%s", "C:");
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BenchSound";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "BenchSound", "bench", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                             nullptr, nullptr);
  }
};

// The engine's mean latency, for the peer's ratio.
double gEngineMs = 0;

World& W() {
  static World* w = new World;
  return *w;
}

// Waits until the mix holds a sample that is not silence; the time from `start`, in seconds.
double UntilSound(Clock::time_point start) {
  for (;;) {
    for (int16_t s : w32::TestSoundCaptureTake()) {
      if (s != 0) return std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (Clock::now() - start > std::chrono::seconds(1)) return 1.0;
    std::this_thread::yield();
  }
}

// The time to the first sample of `start()`, after the mix has run silent for a while.
template <class Start>
double Latency(Start start) {
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  w32::TestSoundCaptureStart();
  w32::TestSoundCaptureTake();
  const Clock::time_point t0 = Clock::now();
  start();
  const double s = UntilSound(t0);
  w32::TestSoundCaptureStop();
  return s;
}

void BM_PlaySoundToFirstMixedSample(benchmark::State& state) {
  World& w = W();
  if (!w.sdl) {
    state.SkipWithError("no SDL back end");
    return;
  }
  char name[256] = "bench.ds";
  if (CS_InitSoundEngine(name, 150000, 8, 7, 1, 10, w.window, 0) != 1) {
    state.SkipWithError("no engine");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const double s = Latency([] { CS_PlaySound(1, 0, 1); });
    CS_KillAllSounds();
    state.SetIterationTime(s);
    total += s;
  }
  state.SetLabel(w32::TestSoundSink() + " sink, SDL audio driver " + getenv("SDL_AUDIODRIVER"));
  CS_CloseSoundEngine();
  gEngineMs = 1000 * total / static_cast<double>(state.iterations());
  state.counters["ms"] = gEngineMs;
  state.counters["device_period_ms"] = 1000.0 * 512 / 44100;
}
BENCHMARK(BM_PlaySoundToFirstMixedSample)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The peer: a DirectSound buffer made and filled beforehand, only started.
void BM_RawBufferPlayToFirstMixedSample(benchmark::State& state) {
  World& w = W();
  if (!w.sdl) {
    state.SkipWithError("no SDL back end");
    return;
  }
  LPDIRECTSOUND ds = nullptr;
  LPDIRECTSOUNDBUFFER buffer = nullptr;
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 2000, 0, &f};
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK ||
      ds->SetCooperativeLevel(w.window, DSSCL_PRIORITY) != DS_OK ||
      ds->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) {
    state.SkipWithError("no DirectSound");
    return;
  }
  void *p1, *p2;
  DWORD n1, n2;
  buffer->Lock(0, 2000, &p1, &n1, &p2, &n2, 0);
  memset(p1, 0xf0, n1);
  buffer->Unlock(p1, n1, p2, n2);
  double total = 0;
  for (auto _ : state) {
    const double s = Latency([&] { buffer->Play(0, 0, 0); });
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    state.SetIterationTime(s);
    total += s;
  }
  buffer->Release();
  ds->Release();
  const double ms = 1000 * total / static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  if (gEngineMs > 0) state.counters["engine_over_raw"] = gEngineMs / ms;
}
BENCHMARK(BM_RawBufferPlayToFirstMixedSample)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
