// The headless back end's clock, boxes and null audio sink.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <vector>

#include "../../user32/Dialogs.h"
#include "../Effects.h"
#include "Headless.h"
#include "HeadlessClock.h"
#include "Script.h"

namespace w32 {

namespace {
struct ClockCore {
  std::mutex lock;
  uint32_t now = kVirtualClockStart;
  // The null audio sink: fed with the frames that are due by the clock, the samples thrown away.
  // It is fed when the program waits or idles (Wait, Idle, a wait or Sleep that moves the clock),
  // not at a mere read of the clock, so a mixer that reads the clock under its own lock is never
  // re-entered.
  Backend::AudioFill fill = nullptr;
  void* user = nullptr;
  int rate = 0;
  uint32_t audioStart = 0;
  uint64_t framesFed = 0;
};
}  // namespace

struct HeadlessBackend::CoreState : ClockCore {};

namespace {

std::atomic<void (*)()> gListener{nullptr};
thread_local bool tLastBoxUnexpected = false;
thread_local bool tFeeding = false;

// The cores of the headless back ends that exist, to find the one in force.
std::mutex& CoresLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<std::pair<HeadlessBackend*, ClockCore*>>& Cores() {
  static auto* v = new std::vector<std::pair<HeadlessBackend*, ClockCore*>>;
  return *v;
}

ClockCore* CoreInForce() {
  HeadlessBackend* hb = dynamic_cast<HeadlessBackend*>(&TheBackend());
  if (!hb) return nullptr;
  std::lock_guard<std::mutex> g(CoresLock());
  for (auto& p : Cores())
    if (p.first == hb) return p.second;
  return nullptr;
}

void Notify() {
  if (auto fn = gListener.load()) fn();
}

// Feeds the null sink up to the clock. Outside every lock; never re-entered on one thread.
void FeedAudio(ClockCore* c) {
  if (tFeeding) return;
  tFeeding = true;
  for (;;) {
    Backend::AudioFill fill;
    void* user;
    int frames;
    {
      std::lock_guard<std::mutex> g(c->lock);
      if (!c->fill || c->rate <= 0) break;
      uint64_t due = static_cast<uint64_t>(static_cast<uint32_t>(c->now - c->audioStart)) *
                     static_cast<uint64_t>(c->rate) / 1000u;
      if (due <= c->framesFed) break;
      uint64_t left = due - c->framesFed;
      frames = static_cast<int>(left > 4096 ? 4096 : left);
      c->framesFed += static_cast<uint64_t>(frames);
      fill = c->fill;
      user = c->user;
    }
    std::vector<int16_t> scratch(static_cast<size_t>(frames) * 2);
    fill(user, scratch.data(), frames);
  }
  tFeeding = false;
}

void Advance(ClockCore* c, uint32_t ms, bool feed) {
  {
    std::lock_guard<std::mutex> g(c->lock);
    c->now += ms;
  }
  Notify();
  if (feed) FeedAudio(c);
}

std::string ReadWholeFile(const char* path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void LoadScriptFromEnvironment(uint32_t start) {
  ScriptProgram prog;
  const char* path = std::getenv("GWINGL_SCRIPT");
  if (path && *path) {
    bool ok = false;
    std::string text = ReadWholeFile(path, ok);
    std::string error;
    if (!ok) {
      error = "cannot read the script";
    } else if (!ScriptParse(text, prog, &error)) {
      prog = ScriptProgram();
    }
    if (!error.empty()) {
      // A broken script must not pass unnoticed: the run goes on unscripted, and says why.
      std::fprintf(stderr, "GWINGL_SCRIPT %s: %s\n", path, error.c_str());
      Effect("script").Str("path", path).Str("error", error).Emit();
    }
  }
  ScriptLoad(prog, start);
}

}  // namespace

HeadlessBackend::HeadlessBackend()
    : core_(new CoreState), input_(NewInputState()), screen_(NewScreenState()) {
  {
    std::lock_guard<std::mutex> g(CoresLock());
    Cores().push_back({this, core_});
  }
  LoadScriptFromEnvironment(core_->now);
}

HeadlessBackend::~HeadlessBackend() {
  {
    std::lock_guard<std::mutex> g(CoresLock());
    auto& v = Cores();
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].first == this) {
        v.erase(v.begin() + static_cast<long>(i));
        break;
      }
  }
  FreeScreenState(screen_);
  FreeInputState(input_);
  delete core_;
}

uint32_t HeadlessBackend::Now() {
  uint32_t t;
  {
    std::lock_guard<std::mutex> g(core_->lock);
    core_->now += kVirtualClockQuantum;
    t = core_->now;
  }
  Notify();
  return t;
}

void HeadlessBackend::Wait(uint32_t ms) { Advance(core_, ms, true); }

void HeadlessBackend::Idle() { Advance(core_, kVirtualClockQuantum, true); }

int HeadlessBackend::MessageBox(const char* text, const char* caption, UINT type) {
  uint32_t now;
  {
    std::lock_guard<std::mutex> g(core_->lock);
    now = core_->now;
  }
  int answer = 0;
  tLastBoxUnexpected = !ScriptAnswerBox(text, now, &answer);
  if (tLastBoxUnexpected) answer = FirstButtonOf(type);
  return answer;
}

bool HeadlessBackend::OpenAudio(int rate, AudioFill fill, void* user) {
  if (!fill || rate <= 0) return false;
  std::lock_guard<std::mutex> g(core_->lock);
  core_->fill = fill;
  core_->user = user;
  core_->rate = rate;
  core_->audioStart = core_->now;
  core_->framesFed = 0;
  return true;
}

void HeadlessBackend::CloseAudio() {
  std::lock_guard<std::mutex> g(core_->lock);
  core_->fill = nullptr;
  core_->user = nullptr;
}

bool VirtualClockPeek(uint32_t& now) {
  ClockCore* c = CoreInForce();
  if (!c) return false;
  std::lock_guard<std::mutex> g(c->lock);
  now = c->now;
  return true;
}

void VirtualClockAdvanceTo(uint32_t target) {
  ClockCore* c = CoreInForce();
  if (!c) return;
  uint32_t step;
  {
    std::lock_guard<std::mutex> g(c->lock);
    int32_t d = static_cast<int32_t>(target - c->now);
    if (d <= 0) return;
    step = static_cast<uint32_t>(d);
  }
  Advance(c, step, true);
}

void VirtualClockSet(uint32_t ms) {
  ClockCore* c = CoreInForce();
  if (!c) return;
  {
    std::lock_guard<std::mutex> g(c->lock);
    c->now = ms;
    c->audioStart = ms;
    c->framesFed = 0;
  }
  Notify();
}

void SetVirtualClockListener(void (*listener)()) { gListener.store(listener); }

bool HeadlessLastBoxUnexpected() { return tLastBoxUnexpected; }

}  // namespace w32
