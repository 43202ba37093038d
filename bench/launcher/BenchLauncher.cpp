// The launcher as a whole, on the demo data:
// - a start with "relaunch" to its first main-menu frame (headless), beside the start and end of
//   a program that does nothing (our stand-in), against the goal of 150 ms;
// - the CPU an idle main menu takes under SDL in an Xvfb of its own, over 5 s of wall time,
//   against the goal of 10% of one core;
// - presenting a frame rewritten with the same pixels, which shows nothing, beside glibc's
//   memcpy of the same bytes, and a frame that did change.
// The ratios and goals are printed after the table.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LauncherRun.h"
#include "Machine.h"
#include "Testing.h"
#include "backend/Backend.h"
#include "gdi32/Screen.h"
#include "support/Support.h"
#include "support/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---------------------------------------------------------------- relaunch

struct Relaunch {
  e2e::Machine machine;
  std::string menuHash;  // the main menu's frame, as a relaunch first shows it
  Relaunch() {
    testsupport::WriteHostFile(machine.C("GullWing/res.txt"), "640 480 8");
    const e2e::Outcome run = machine.RunToEnd({"relaunch"}, "at 800 close\n", false, "calibrate");
    const std::vector<std::string> hashes = run.FrameHashes();
    if (!hashes.empty()) menuHash = hashes.back();
  }
};

Relaunch& R() {
  static Relaunch* r = new Relaunch;
  return *r;
}

void BM_RelaunchToMainMenu(benchmark::State& state) {
  Relaunch& r = R();
  if (r.menuHash.empty()) {
    state.SkipWithError("the launcher showed no menu");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    const std::string go = r.machine.Signal("go" + std::to_string(n++));
    const Clock::time_point start = Clock::now();
    const pid_t pid =
        r.machine.Start({"relaunch"}, "when file \"" + go + "\" close\n", false, "bench");
    Clock::time_point shown = start;
    bool found = false;
    while (!found && Clock::now() - start < std::chrono::seconds(30)) {
      for (const e2e::Effect& e : r.machine.LogSoFar("bench"))
        if (e.Is("frame") && e.Str("hash") == r.menuHash) found = true;
      shown = Clock::now();
      if (!found) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    testsupport::WriteHostFile(go, "");
    r.machine.Wait(pid, "bench");
    if (!found) {
      state.SkipWithError("no main-menu frame");
      return;
    }
    state.SetIterationTime(Seconds(shown - start));
  }
}
BENCHMARK(BM_RelaunchToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: a program that only starts and ends.
void BM_ProcessStartAndEnd(benchmark::State& state) {
  char* argv[] = {const_cast<char*>(GWINGL_STANDIN), nullptr};
  char* envp[] = {nullptr};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, GWINGL_STANDIN, nullptr, nullptr, argv, envp) != 0) {
      state.SkipWithError("cannot start the stand-in");
      return;
    }
    waitpid(pid, nullptr, 0);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
}
BENCHMARK(BM_ProcessStartAndEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- idle CPU under SDL

// CPU seconds a process has used (user and system), from /proc.
double CpuSeconds(pid_t pid) {
  const std::string stat = testsupport::ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // After the name: state (field 3) ... utime (14), stime (15).
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                  &utime, &stime) != 2)
    return -1;
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

double gIdleShare = -1;  // of one core

void BM_IdleMenuCpuUnderSdl(benchmark::State& state) {
  testsupport::Xvfb& server = testsupport::Xvfb::Get("1600x1200x24");
  if (!server.ok()) {
    state.SkipWithError(server.why().c_str());
    return;
  }
  const char* ms = std::getenv("GWINGL_BENCH_IDLE_MS");
  const double idle = (ms && *ms ? std::atoi(ms) : 5000) / 1000.0;
  for (auto _ : state) {
    e2e::Machine m;
    testsupport::WriteHostFile(m.C("GullWing/res.txt"), "640 480 8");
    m.Configure(640, 480, 2);
    m.UseSdl(server.name());
    const pid_t pid = m.Start({"relaunch"}, "", true, "sdl");
    // The menu is up once its frame is captured; the screen then rests.
    const Clock::time_point start = Clock::now();
    bool up = false;
    while (!up && Clock::now() - start < std::chrono::seconds(30)) {
      for (const auto& e : std::filesystem::directory_iterator(m.FramesFolder("sdl")))
        up = up || e.path().extension() == ".png";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = CpuSeconds(pid);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idle));
    const double used = CpuSeconds(pid) - before, wall = Seconds(Clock::now() - from);
    kill(pid, SIGKILL);
    m.Wait(pid, "sdl");
    if (!up || before < 0) {
      state.SkipWithError("the launcher did not come up under SDL");
      return;
    }
    gIdleShare = used / wall;
    state.SetIterationTime(wall);
    state.counters["cpu_share"] = gIdleShare;
  }
}
BENCHMARK(BM_IdleMenuCpuUnderSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- presents

struct Screen {
  testsupport::TempDir dir;
  Screen() {
    testsupport::WriteHostFile(dir.Sub("machine.ini"), "[display]\ndesktop = 640x480x8\n");
    w32::MachineUse(dir.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetScreen();
  }
  void Write(uint8_t value) {
    int w, h, pitch;
    uint8_t* frame = w32::ScreenWritableFrame(w, h, pitch);
    std::memset(frame, value, static_cast<size_t>(pitch) * h);
  }
};

Screen& S() {
  static Screen* s = new Screen;
  return *s;
}

// A frame rewritten with the pixels it had: looked at, not presented.
void BM_PresentRewrittenFrame(benchmark::State& state) {
  Screen& s = S();
  s.Write(5);
  w32::ScreenPresentIfDirty();
  int presented = 0;
  for (auto _ : state) {
    w32::ScreenMarkDirty();
    presented += w32::ScreenPresentIfDirty();
  }
  if (presented) state.SkipWithError("a frame of the same pixels was presented");
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PresentRewrittenFrame)->Unit(benchmark::kMicrosecond);

// A frame whose pixels changed: hashed, kept and handed to the back end.
void BM_PresentChangedFrame(benchmark::State& state) {
  Screen& s = S();
  uint8_t v = 0;
  for (auto _ : state) {
    s.Write(++v);
    w32::ScreenPresentIfDirty();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond);

void* (*volatile gMemcpy)(void*, const void*, size_t) = std::memcpy;

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
  for (auto _ : state) {
    gMemcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// The console table, then the ratios (ours / the peer) and the goals.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* ours, const char* peer) {
      if (times_.count(ours) && times_.count(peer))
        printf("ratio %-32s / %-24s %7.2f\n", ours, peer, times_[ours] / times_[peer]);
    };
    ratio("BM_RelaunchToMainMenu/iterations:5/manual_time",
          "BM_ProcessStartAndEnd/iterations:5/manual_time");
    ratio("BM_PresentRewrittenFrame", "BM_Memcpy");
    ratio("BM_PresentChangedFrame", "BM_Memcpy");
    const auto relaunch = times_.find("BM_RelaunchToMainMenu/iterations:5/manual_time");
    if (relaunch != times_.end())
      printf("goal relaunch to the main menu %6.1f ms of 150\n", relaunch->second);
    if (gIdleShare >= 0)
      printf("goal idle main menu under SDL %6.1f%% of one core, of 10%%\n", 100 * gIdleShare);
    fflush(stdout);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
