// A back end under the test's control (clock, input, cursor calls) and a window class whose
// procedure records every message.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "gdi32/Screen.h"
#include "kernel32/Handles.h"
#include "support/Support.h"
#include "user32/UserShared.h"

namespace usertest {

class FakeBackend : public w32::Backend {
 public:
  const char* Name() const override { return "fake"; }
  uint32_t Now() override { return clock; }
  void Wait(uint32_t ms) override { clock += ms; }
  void Idle() override {
    clock += 1;
    ++idles;
  }
  void IdleFor(uint32_t ms) override {
    restFor.push_back(ms);
    Idle();
  }
  void Wake() override { ++wakes; }
  w32::BoxAnswer MessageBox(const char*, const char*, UINT) override {
    return {1, w32::BoxAnswer::User};
  }
  bool PollEvent(w32::InputEvent& ev) override {
    ++polls;
    if (events.empty()) return false;
    ev = events.front();
    events.pop_front();
    return true;
  }
  void DisplayModeChanged(int, int, int) override {}
  void Present(const w32::FrameView&) override {}
  void SetTitle(const char* t) override { title = t ? t : ""; }
  void ShowSystemCursor(bool show) override { cursorCalls.push_back(show); }

  uint32_t clock = 1000;
  int idles = 0, polls = 0;
  std::vector<uint32_t> restFor;  // the times IdleFor was given
  std::atomic<int> wakes{0};
  std::deque<w32::InputEvent> events;
  std::string title;
  std::vector<bool> cursorCalls;
};

struct Rec {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the recording procedure saw, and a hook that may answer a message itself
// (returns true and sets the result) before the default procedure runs.
inline std::vector<Rec>& Log() {
  static std::vector<Rec> log;
  return log;
}
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>& Hook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;
  return hook;
}

inline LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Log().push_back(Rec{h, m, w, l});
  LRESULT r = 0;
  if (Hook() && Hook()(h, m, w, l, r)) return r;
  return DefWindowProcA(h, m, w, l);
}

// Messages of the log, in order, restricted to the given set.
inline std::vector<UINT> Seen(std::initializer_list<UINT> only) {
  std::vector<UINT> out;
  for (auto& r : Log())
    for (UINT m : only)
      if (r.msg == m) out.push_back(m);
  return out;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());  // a machine of our own, with the default 640x480x8 desktop
    w32::ScreenReset();
    w32::TestResetWindows();
    auto b = std::make_unique<FakeBackend>();
    fake = b.get();
    w32::SetBackend(std::move(b));
    Log().clear();
    Hook() = nullptr;
  }
  void TearDown() override {
    w32::TestResetWindows();
    w32::SetBackend(nullptr);
    Hook() = nullptr;
  }

  ATOM Register(const char* name, UINT style = 0) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
  }
  HWND Make(const char* cls, DWORD style = WS_POPUP, int x = 0, int y = 0, int w = 200, int h = 100,
            HWND parent = nullptr) {
    return CreateWindowExA(0, cls, "test", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  // Peeks (removing) until the queue gives nothing; returns the messages in order.
  // A WM_PAINT (which stays until the window is valid) is kept once and validated.
  std::vector<MSG> Drain(int maxSteps = 100) {
    std::vector<MSG> out;
    MSG m;
    for (int i = 0; i < maxSteps && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      out.push_back(m);
      if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
    }
    return out;
  }
  static std::vector<UINT> Ids(const std::vector<MSG>& v) {
    std::vector<UINT> out;
    for (auto& m : v) out.push_back(m.message);
    return out;
  }

  testsupport::TempDir dir_;
  FakeBackend* fake = nullptr;
};

}  // namespace usertest
