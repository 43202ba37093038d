// The headless back end's clock, boxes, script and null audio sink.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "../../MsgBox.h"
#include "../../services/Effects.h"
#include "../../services/HostFile.h"
#include "Headless.h"
#include "HeadlessInput.h"

namespace w32 {

namespace {
// How far one read of the clock or one idle poll moves it.
constexpr uint32_t kClockQuantum = 1;

// A script is a few hundred lines; a larger file (or no file at all, /dev/zero) is refused.
constexpr size_t kScriptLimit = 1u << 20;

thread_local bool tFeeding = false;

}  // namespace

struct HeadlessBackend::ClockState {
  std::mutex lock;
  uint32_t now = kVirtualClockStart;
  // The null audio sink: fed with the frames that are due by the clock, the samples thrown away.
  // It is fed when the program waits or idles (Wait, Idle, a wait or Sleep that moves the clock),
  // not at a mere read of the clock, so a mixer that reads the clock under its own lock is never
  // re-entered.
  AudioFill fill = nullptr;
  void* user = nullptr;
  int rate = 0;
  uint32_t audioStart = 0;
  uint64_t framesFed = 0;
};

HeadlessBackend::HeadlessBackend()
    : clock_(new ClockState), input_(NewInputState()), screen_(NewScreenState()) {
  LoadScriptFromEnvironment();
}

HeadlessBackend::~HeadlessBackend() {
  FreeScreenState(screen_);
  FreeInputState(input_);
  delete clock_;
}

void HeadlessBackend::LoadScriptFromEnvironment() {
  ScriptProgram prog;
  const char* path = std::getenv("GWINGL_SCRIPT");
  if (path && *path) {
    std::string text, error;
    if (!host::ReadFile(path, text, kScriptLimit)) {
      error = errno == EFBIG
                  ? "the script is longer than 1 MiB (" + std::to_string(kScriptLimit) + " bytes)"
                  : std::string("cannot read the script: ") + std::strerror(errno);
    } else if (!ScriptParse(text, prog, &error)) {
      prog = ScriptProgram();
    }
    if (!error.empty()) {
      // A broken script must not pass unnoticed: the run goes on unscripted, and says why.
      std::fprintf(stderr, "GWINGL_SCRIPT %s: %s\n", path, error.c_str());
      Effect("script").Str("path", path).Str("error", error).Emit();
    }
  }
  script_.Load(prog, clock_->now);
}

// Feeds the null sink up to the clock. Outside every lock; never re-entered on one thread.
void HeadlessBackend::FeedAudio() {
  if (tFeeding) return;
  tFeeding = true;
  ClockState* c = clock_;
  for (;;) {
    AudioFill fill;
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

void HeadlessBackend::Advance(uint32_t ms) {
  {
    std::lock_guard<std::mutex> g(clock_->lock);
    clock_->now += ms;
  }
  ClockMoved();
  FeedAudio();
}

uint32_t HeadlessBackend::Now() {
  uint32_t t;
  {
    std::lock_guard<std::mutex> g(clock_->lock);
    clock_->now += kClockQuantum;
    t = clock_->now;
  }
  ClockMoved();
  return t;
}

void HeadlessBackend::Wait(uint32_t ms) { Advance(ms); }

void HeadlessBackend::Idle() { Advance(kClockQuantum); }

bool HeadlessBackend::PeekClock(uint32_t& now) {
  std::lock_guard<std::mutex> g(clock_->lock);
  now = clock_->now;
  return true;
}

void HeadlessBackend::AdvanceClockTo(uint32_t target) {
  uint32_t step;
  {
    std::lock_guard<std::mutex> g(clock_->lock);
    int32_t d = static_cast<int32_t>(target - clock_->now);
    if (d <= 0) return;
    step = static_cast<uint32_t>(d);
  }
  Advance(step);
}

void HeadlessBackend::SetClock(uint32_t ms) {
  {
    std::lock_guard<std::mutex> g(clock_->lock);
    clock_->now = ms;
    clock_->audioStart = ms;
    clock_->framesFed = 0;
  }
  ClockMoved();
}

BoxAnswer HeadlessBackend::MessageBox(const char* text, const char* caption, UINT type) {
  uint32_t now;
  PeekClock(now);
  BoxAnswer a;
  a.source = BoxAnswer::Script;
  if (!script_.AnswerBox(text, now, &a.button)) {
    a.button = FirstButtonOf(type);
    a.source = BoxAnswer::Default;
  }
  return a;
}

FileDialogAnswer HeadlessBackend::FileDialog(const FileDialogRequest& request) {
  FileDialogAnswer a;
  bool cancel = false;
  if (script_.AnswerFileDialog(request.title, &cancel, &a.path)) {
    a.source = BoxAnswer::Script;
    a.chosen = !cancel;
  }
  return a;
}

bool HeadlessBackend::LoadScript(const std::string& text, ScriptPart part, std::string* error) {
  ScriptProgram program;
  if (!ScriptParse(text, program, error)) return false;
  if (part == ScriptPart::Whole) {
    uint32_t now;
    PeekClock(now);
    script_.Load(program, now);
    return true;
  }
  std::vector<InputEvent> evs;
  for (const ScriptEntry& e : program.input)
    if (!ScriptEntryToInput(e, evs, error)) return false;
  script_.ReplaceInput(program.input, Now());
  return true;
}

bool HeadlessBackend::QueueBoxAnswer(int answer, const std::string& textPart) {
  script_.QueueBoxAnswer(answer, textPart);
  return true;
}

bool HeadlessBackend::OpenAudio(int rate, AudioFill fill, void* user) {
  if (!fill || rate <= 0) return false;
  std::lock_guard<std::mutex> g(clock_->lock);
  clock_->fill = fill;
  clock_->user = user;
  clock_->rate = rate;
  clock_->audioStart = clock_->now;
  clock_->framesFed = 0;
  return true;
}

void HeadlessBackend::CloseAudio() {
  std::lock_guard<std::mutex> g(clock_->lock);
  clock_->fill = nullptr;
  clock_->user = nullptr;
}

}  // namespace w32
