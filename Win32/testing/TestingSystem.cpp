// Test controls of the clock, the script, the end of the process and the effect log.
#include "TestingSystem.h"

#include <mutex>

#include "../backend/Backend.h"
#include "../kernel32/ProcessApi.h"
#include "../services/Effects.h"

namespace w32 {

// Puts the clock, the script, process exit and the effect log under a test's control. Clock and
// script controls act on the back end in force at the time of the call, so TestUseHeadless belongs
// before them when a test wants the headless one. Exit handler and effect sink are set for the
// whole program and stay until they are cleared.
void TestUseHeadless() {
  SetBackend(MakeBackend("headless"));
  TheBackend().LoadScript("", ScriptPart::Whole, nullptr);
  TestClearShownBoxes();
}

uint32_t TestClockStart() { return kVirtualClockStart; }

// Gives 0 if PeekClock writes no time.
uint32_t TestClockNow() {
  uint32_t now = 0;
  TheBackend().PeekClock(now);
  return now;
}

void TestClockSet(uint32_t ms) { TheBackend().SetClock(ms); }

void TestClockAdvance(uint32_t ms) {
  uint32_t now = 0;
  // Nothing moves when the back end has no clock to peek at.
  if (TheBackend().PeekClock(now)) TheBackend().AdvanceClockTo(now + ms);
}

bool TestSetScript(const std::string& text, std::string* error) {
  return TheBackend().LoadScript(text, ScriptPart::Whole, error);
}

void TestQueueBoxAnswer(int answer, const std::string& textPart) {
  TheBackend().QueueBoxAnswer(answer, textPart);
}

void TestThrowOnExit(bool on) {
  // The handler throws ExitCalled through the code that asked to exit, so the test has to catch it
  // to read the code.
  if (on)
    SetExitHandler([](UINT code) { throw ExitCalled{code}; });
  else
    SetExitHandler(nullptr);
}

struct EffectCapture::Impl {
  mutable std::mutex lock;
  std::vector<std::string> lines;
};

EffectCapture::EffectCapture() : impl_(new Impl) {
  // The sink holds the Impl pointer itself, so it depends on the Impl staying alive and not on the
  // EffectCapture's address.
  Impl* impl = impl_;
  SetEffectSink([impl](const std::string& line) {
    std::lock_guard<std::mutex> g(impl->lock);
    impl->lines.push_back(line);
  });
}

EffectCapture::~EffectCapture() {
  // The sink must go before the Impl it writes to, or a late effect would touch freed memory. It
  // is cleared whoever set it, so captures should not overlap.
  SetEffectSink(nullptr);
  delete impl_;
}

std::vector<std::string> EffectCapture::Lines() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->lines;
}

std::vector<std::string> EffectCapture::Of(const std::string& kind) const {
  // A line matches when its first field is this effect and a comma, a brace or the end follows:
  // kind play takes {"effect":"play","n":1} but not an effect named player.
  std::string prefix = "{\"effect\":" + JsonQuote(kind);
  std::vector<std::string> out;
  std::lock_guard<std::mutex> g(impl_->lock);
  for (const auto& l : impl_->lines)
    if (l.compare(0, prefix.size(), prefix) == 0 &&
        (l.size() == prefix.size() || l[prefix.size()] == ',' || l[prefix.size()] == '}'))
      out.push_back(l);
  return out;
}

void EffectCapture::Clear() {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->lines.clear();
}

}  // namespace w32
