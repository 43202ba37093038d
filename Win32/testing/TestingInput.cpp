// Test controls of windows, messages and input.
#include "TestingInput.h"

#include <deque>
#include <mutex>

#include "../user32/UserInternal.h"

namespace w32::user {
namespace {

// Queues made-up input events, first in first out, for TakeInjectedInput to hand over one at a
// time, and gives tests a view into the windowing state. The shorthands build an InputEvent and
// pass through TestInjectInput, so events of different kinds keep their order. The event queue has
// its own mutex; posted messages and failure counts are reached under the windowing lock.
struct Injected {
  std::mutex lock;
  std::deque<InputEvent> events;
};

Injected& InjectedInput() {
  static Injected* i = new Injected;
  return *i;
}

}  // namespace

// Leaves `ev` as it was when the queue is empty.
bool TakeInjectedInput(InputEvent& ev) {
  Injected& i = InjectedInput();
  std::lock_guard<std::mutex> g(i.lock);
  if (i.events.empty()) return false;
  ev = i.events.front();
  i.events.pop_front();
  return true;
}

}  // namespace w32::user

namespace w32 {

void TestInjectInput(const InputEvent& ev) {
  user::Injected& i = user::InjectedInput();
  std::lock_guard<std::mutex> g(i.lock);
  i.events.push_back(ev);
}

void TestInjectMouseMove(int x, int y) {
  InputEvent ev;
  ev.type = InputEvent::MouseMove;
  ev.x = x;
  ev.y = y;
  TestInjectInput(ev);
}

void TestInjectButton(int button, bool down, int x, int y) {
  InputEvent ev;
  ev.type = down ? InputEvent::ButtonDown : InputEvent::ButtonUp;
  ev.button = button;
  ev.x = x;
  ev.y = y;
  TestInjectInput(ev);
}

// The modifiers travel as flags of this one event; no separate key events are queued for them.
void TestInjectKey(UINT vk, bool down, bool alt, bool shift, bool ctrl) {
  InputEvent ev;
  ev.type = down ? InputEvent::KeyDown : InputEvent::KeyUp;
  ev.vk = vk;
  ev.alt = alt;
  ev.shift = shift;
  ev.ctrl = ctrl;
  TestInjectInput(ev);
}

void TestInjectChar(UINT ch) {
  InputEvent ev;
  ev.type = InputEvent::Char;
  ev.ch = ch;
  TestInjectInput(ev);
}

size_t TestPendingInput() {
  user::Injected& i = user::InjectedInput();
  std::lock_guard<std::mutex> g(i.lock);
  return i.events.size();
}

// Must run on the thread whose queue is wanted. The copy is made under the lock, so the caller can
// walk it freely afterwards.
std::vector<MSG> TestQueuedMessages() {
  user::Lock l(user::Windowing().lock);
  auto& q = user::QueueOf(user::ThisThread()).posted;
  return std::vector<MSG>(q.begin(), q.end());
}

// Replaces the count still left instead of adding to it.
void TestFailSetTimer(int count) {
  user::Lock l(user::Windowing().lock);
  user::Windowing().failSetTimer = count;
}

void TestFailCreateWindow(int count) {
  user::Lock l(user::Windowing().lock);
  user::Windowing().failCreateWindow = count;
}

void TestResetWindows() {
  {
    // The inner block releases the queue's mutex before ResetAll runs, so this function does not
    // hold it during the windowing reset.
    user::Injected& i = user::InjectedInput();
    std::lock_guard<std::mutex> g(i.lock);
    i.events.clear();
  }
  user::ResetAll();
}

bool TestSetInputScript(const std::string& text, std::string* error) {
  return TheBackend().LoadScript(text, ScriptPart::Input, error);
}

}  // namespace w32
