// The pump, timer 1, the countdown tick and counters, the pause loop and the small window services.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corerout.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"
#include "testapp/TestApp.h"

namespace {

// A back end whose clock moves only when a test moves it (or something waits), so every pump step
// sees exactly the time the test set.
class ClockBackend : public w32::Backend {
 public:
  uint32_t now = 1000;
  const char* Name() const override { return "test-clock"; }
  uint32_t Now() override { return now; }
  void Wait(uint32_t ms) override { now += ms; }
  void Idle() override {}
  w32::BoxAnswer MessageBox(const char*, const char*, UINT) override {
    return {1, w32::BoxAnswer::User};
  }
  bool PollEvent(w32::InputEvent&) override { return false; }
  void DisplayModeChanged(int, int, int) override {}
  void Present(const w32::FrameView&) override {}
};

std::vector<UINT> gDispatched;  // messages the main window's procedure received, oldest first
UINT gPauseOn = 0, gResumeOn = 0;

LRESULT CALLBACK TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) {
    gDispatched.push_back(msg);
    if (gPauseOn && msg == gPauseOn) PauseFlag = 1;
    if (gResumeOn && msg == gResumeOn) PauseFlag = 0;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    auto backend = std::make_unique<ClockBackend>();
    clock_ = backend.get();
    w32::SetBackend(std::move(backend));
    w32::TestResetWindows();
    testapp::Reset();
    w32::TestResetScreen();
    w32::TestThrowOnExit(true);

    CoreMsg = MSG{};
    PauseFlag = 0;
    for (int32_t& c : CountdownCounters) c = 0;
    TickTime = static_cast<int32_t>(clock_->now);
    LastTickTime = TickTime;  // no countdown tick is due until the test moves the clock
    gDispatched.clear();
    gPauseOn = gResumeOn = 0;

    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.lpszClassName = "PumpTestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    MainWindow = CreateWindowExA(0, "PumpTestClass", "pump", WS_POPUP, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(MainWindow, nullptr);
    Drain();
  }
  void TearDown() override {
    w32::TestThrowOnExit(false);
    w32::TestResetWindows();
    MainWindow = nullptr;
    w32::SetBackend(nullptr);
  }
  // Handles what window creation queued, so that a test starts from an empty queue.
  static void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    gDispatched.clear();
  }
  // One pump step; the exit status when it ended the program, else -1.
  long long Step() {
    try {
      CorePumpMessage();
    } catch (const w32::ExitCalled& e) {
      return e.code;
    }
    return -1;
  }
  void SetCounters(int32_t v) {
    for (int32_t& c : CountdownCounters) c = v;
  }

  testsupport::TempDir dir_;
  ClockBackend* clock_ = nullptr;
};

// Both sources lower each counter the same way: toward zero by one, zero stays, a negative counter
// keeps falling and wraps as a 32-bit value would (no signed overflow).
TEST_F(Pump, BothSourcesLowerEveryCounterByOneAndLeaveZero) {
  const int32_t start[COUNTER_COUNT] = {5, 0, 1, -1, INT32_MIN, INT32_MAX, 100};
  const int32_t after[COUNTER_COUNT] = {4, 0, 0, -2, INT32_MAX, INT32_MAX - 1, 99};
  for (int source = 0; source < 2; ++source) {
    SCOPED_TRACE(source == 0 ? "timer callback" : "countdown tick");
    for (int i = 0; i < COUNTER_COUNT; ++i) CountdownCounters[i] = start[i];
    if (source == 0) {
      CoreTimerProc(nullptr, 0, 0, 0);
    } else {
      LastTickTime = static_cast<int32_t>(clock_->now);
      clock_->now += 100;
      CoreTick();
    }
    for (int i = 0; i < COUNTER_COUNT; ++i) EXPECT_EQ(CountdownCounters[i], after[i]) << i;
  }
}

// Timer 1's WM_TIMER, dispatched by the pump, runs the callback: a counter set to 5 reaches 0 after
// five timer periods and stays there.
TEST_F(Pump, TimerOneLowersTheCountersThroughThePump) {
  ASSERT_NE(SetTimer(MainWindow, CORE_TIMER_ID, CORE_TIMER_PERIOD, CoreTimerProc), 0u);
  CountdownCounters[COUNTER_WAIT] = 5;
  CountdownCounters[COUNTER_HINT] = 2;
  const int32_t wait[] = {5, 4, 3, 2, 1, 0, 0, 0};
  const int32_t hint[] = {2, 1, 0, 0, 0, 0, 0, 0};
  for (int period = 0; period < 8; ++period) {
    EXPECT_EQ(CountdownCounters[COUNTER_WAIT], wait[period]) << period;
    EXPECT_EQ(CountdownCounters[COUNTER_HINT], hint[period]) << period;
    clock_->now += CORE_TIMER_PERIOD;
    LastTickTime = static_cast<int32_t>(clock_->now);  // keep the 100 ms tick out of it
    EXPECT_EQ(Step(), -1);
  }
}

// With an empty queue every pump step still runs the tick, which lowers the counters once per
// 100 ms or more since the last tick that lowered them.
TEST_F(Pump, EmptyQueueStepsStillTickEveryHundredMilliseconds) {
  const uint32_t t0 = clock_->now;
  CountdownCounters[COUNTER_WAIT] = 10;
  const struct {
    uint32_t at;
    int32_t counter;
  } steps[] = {{0, 10},  {99, 10}, {100, 9}, {150, 9}, {199, 9},
               {200, 8}, {450, 7}, {549, 7}, {550, 6}};
  for (const auto& s : steps) {
    clock_->now = t0 + s.at;
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(CountdownCounters[COUNTER_WAIT], s.counter) << "at +" << s.at;
    EXPECT_EQ(static_cast<uint32_t>(TickTime), clock_->now);
  }
  EXPECT_TRUE(gDispatched.empty());
}

// The 100 ms test is made on the difference of clock values: right across 2^31 and the 2^32 wrap;
// a clock behind the last tick starts over from there and lowers nothing.
TEST_F(Pump, TickTestHoldsAcrossTheSignedBoundaryAndTheWrap) {
  const struct {
    const char* what;
    uint32_t last, now;
    bool lowers;
    uint32_t lastAfter;
  } cases[] = {
      {"first tick after start-up", 0, 100, true, 100},
      {"first tick too early", 0, 99, false, 0},
      {"clock behind the last tick", 1000, 900, false, 900},
      {"first tick at or past 2^31", 0, 0x80000000u, false, 0x80000000u},
      {"just below 2^31, less than 100 ms", 0x7FFFFFF0u, 0x7FFFFFFEu, false, 0x7FFFFFF0u},
      {"across 2^31, 80 ms", 0x7FFFFFC0u, 0x80000010u, false, 0x7FFFFFC0u},
      {"across 2^31, 112 ms", 0x7FFFFFC0u, 0x80000030u, true, 0x80000030u},
      {"across the 2^32 wrap, 80 ms", 0xFFFFFFF0u, 0x40u, false, 0xFFFFFFF0u},
      {"across the 2^32 wrap, 112 ms", 0xFFFFFFF0u, 0x60u, true, 0x60u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCounters(3);
    LastTickTime = static_cast<int32_t>(c.last);
    clock_->now = c.now;
    CoreTick();
    EXPECT_EQ(CountdownCounters[COUNTER_WAIT], c.lowers ? 2 : 3);
    EXPECT_EQ(static_cast<uint32_t>(LastTickTime), c.lastAfter);
    EXPECT_EQ(static_cast<uint32_t>(TickTime), c.now);
  }
  clock_->now = 0x12345678u;
  EXPECT_EQ(CoreGetTime(), 0x12345678u);
}

// One step removes and dispatches one message, in the order they were posted.
TEST_F(Pump, OneStepDispatchesOneMessage) {
  for (UINT m = WM_USER + 1; m <= WM_USER + 3; ++m) ASSERT_TRUE(PostMessageA(MainWindow, m, 0, 0));
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(Step(), -1);
    ASSERT_EQ(gDispatched.size(), n);
    EXPECT_EQ(gDispatched.back(), WM_USER + n);
  }
  EXPECT_EQ(Step(), -1);
  EXPECT_EQ(gDispatched.size(), 3u);
}

// WM_QUIT ends the program through CoreExit (which calls AppExit) with the quit code, also when
// the pause loop removes it and the application's filter would drop every message.
TEST_F(Pump, QuitEndsThroughCoreExitWithItsCode) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "pause loop" : "pump step");
    testapp::Reset();
    gPauseOn = paused ? WM_USER : 0;
    if (paused) {
      ASSERT_TRUE(PostMessageA(MainWindow, WM_USER, 0, 0));
    }
    PostQuitMessage(paused ? 9 : 7);
    long long status = Step();
    EXPECT_EQ(testapp::calls.pausedMessageFilter, paused ? 1 : 0);
    EXPECT_EQ(status, paused ? 9 : 7);
    EXPECT_EQ(testapp::calls.exit, 1);
    EXPECT_EQ(CoreMsg.message, static_cast<UINT>(WM_QUIT));
    PauseFlag = 0;
  }
}

// The exit status is the wParam of the last message removed: 0 when none was; a pump step that
// finds nothing leaves the last one in place. The real exit path, in a child process.
TEST_F(Pump, ExitStatusIsTheLastRemovedWParam) {
  w32::TestThrowOnExit(false);
  EXPECT_EXIT(CoreExit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        // A death test's child is another thread than the one that made the window.
        PostThreadMessageA(GetCurrentThreadId(), WM_USER, 42, 0);
        CorePumpMessage();
        CorePumpMessage();  // empty queue: CoreMsg keeps the last removal
        CoreExit();
      },
      ::testing::ExitedWithCode(42), "");
  EXPECT_EXIT(
      {
        PostQuitMessage(5);
        CorePumpMessage();
      },
      ::testing::ExitedWithCode(5), "");
}

// While PauseFlag is set the pump stays in the pause loop: the application's filter decides which
// removed messages are dispatched; the loop ends when a dispatched message clears the flag.
TEST_F(Pump, PauseLoopFiltersUntilAMessageClearsTheFlag) {
  gPauseOn = WM_USER;
  gResumeOn = WM_USER + 3;
  testapp::bodies.pausedMessageFilter = [] { return CoreMsg.message != WM_USER + 1 ? 1 : 0; };
  for (UINT m = WM_USER; m <= WM_USER + 3; ++m) ASSERT_TRUE(PostMessageA(MainWindow, m, 0, 0));
  EXPECT_EQ(Step(), -1);
  EXPECT_EQ(PauseFlag, 0);
  EXPECT_EQ(gDispatched, (std::vector<UINT>{WM_USER, WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(testapp::calls.pausedMessageFilter, 3);  // the pump's own message is not filtered
}

// CoreTakeMessage removes a waiting message of exactly that id for the main window and nothing
// else; WM_QUIT is refused rather than waited for.
TEST_F(Pump, TakeMessageRemovesOnlyThatIdForTheMainWindow) {
  HWND other = CreateWindowExA(0, "PumpTestClass", "other", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  Drain();
  ASSERT_TRUE(PostMessageA(MainWindow, WM_USER + 5, 0, 0));
  ASSERT_TRUE(PostMessageA(MainWindow, WM_USER + 6, 0, 0));
  ASSERT_TRUE(PostMessageA(other, WM_USER + 7, 0, 0));
  PostQuitMessage(1);
  const struct {
    UINT id;
    bool taken;
  } cases[] = {{WM_USER + 6, true},
               {WM_USER + 6, false},
               {WM_USER + 7, false},
               {WM_USER + 8, false},
               {WM_QUIT, false}};
  for (const auto& c : cases) EXPECT_EQ(CoreTakeMessage(c.id) != 0, c.taken) << c.id;
  std::vector<UINT> left;
  for (const MSG& q : w32::TestQueuedMessages()) left.push_back(q.message);
  EXPECT_EQ(left, (std::vector<UINT>{WM_USER + 5, WM_USER + 7}));
  MSG m;
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // still waiting
  EXPECT_TRUE(gDispatched.empty());
}

// The current cursor index takes only indices below the block's cursor count (2 here).
TEST_F(Pump, CursorIndexBelowTheCursorCountOnly) {
  const struct { int16_t index, current; } cases[] = {{1, 1}, {2, 1}, {0, 0}, {3, 0}, {1, 1}};
  CurrentCursorIndex = 0;
  for (const auto& c : cases) {
    CoreSetCursorIndex(c.index);
    EXPECT_EQ(CurrentCursorIndex, c.current) << c.index;
  }
}

// Display modes 1 to 3 are looked for among the first ten modes by width and height alone.
TEST_F(Pump, HasDisplayModeLooksAtTheFirstTenModesByWidthAndHeight) {
  const struct {
    const char* modes;
    int16_t has[5];  // modes 0 to 4
  } cases[] = {
      {"640x480x8 800x600x8 1024x768x8", {0, 1, 1, 1, 0}},
      {"640x480x8 1024x768x16", {0, 1, 0, 1, 0}},
      {"320x200x8 320x240x8 400x300x8 512x384x8 640x400x8 640x350x8 720x400x8 720x480x8 "
       "720x576x8 1152x864x8 800x600x8",
       {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modes);
    ASSERT_TRUE(testsupport::WriteHostFile(
        dir_.path() + "/machine.ini",
        std::string("[display]\ndesktop = 640x480x8\nmodes = ") + c.modes + "\n"));
    w32::MachineReload();
    for (int16_t mode = 0; mode < 5; ++mode)
      EXPECT_EQ(CoreHasDisplayMode(mode), c.has[mode]) << mode;
  }
}

// CoreClearScreen paints 0, 0, ScreenWidth, ScreenHeight of the screen port's DC black and leaves
// the rest of the display alone.
TEST_F(Pump, ClearScreenBlackensTheScreenRectangleOnly) {
  ShowWindow(MainWindow, SW_SHOW);  // a hidden window draws nothing
  HDC dc = GetDC(MainWindow);
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, 640, 480};
  ASSERT_NE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
  const uint8_t white = w32::TestCaptureScreen().At(0, 0);
  ScreenPort.dc = dc;
  ScreenWidth = 320;
  ScreenHeight = 200;
  EXPECT_NE(CoreClearScreen(), 0);
  w32::TestFrame f = w32::TestCaptureScreen();
  const uint8_t black = f.At(0, 0);
  EXPECT_NE(black, white);
  EXPECT_EQ(f.palette[black][0] | f.palette[black][1] | f.palette[black][2], 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(f.At(x, y), (x < 320 && y < 200) ? black : white) << x << "," << y;
    }
  }
  ScreenPort.dc = nullptr;
  ReleaseDC(MainWindow, dc);
}

}  // namespace
