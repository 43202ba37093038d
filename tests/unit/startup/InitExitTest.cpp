// CoreInit's order and refusals, the work buffers, the timer period, and CoreExit's order.
#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "Core/sound/Corecd.h"
#include "Core/sound/DSnd.h"
#include "Core/sound/Sounds.h"
#include "EngineFixture.h"
#include "MMSystem.h"
#include "Windows.h"
#include "testapp/TestApp.h"

namespace startup {
namespace {

bool AllBuffers(bool allocated) {
  for (uint8_t* b : WorkBuffers)
    if ((b != nullptr) != allocated) return false;
  return true;
}

// Each hook sees the engine exactly as far up as the step list has brought it.
TEST_F(EngineTest, InitBringsTheEngineUpInItsFixedOrder) {
  UseMachine(MachineSpec{"800x600x8", "9x", "3:00 4:00"});
  std::vector<std::string> order;
  auto& b = testapp::bodies;
  b.onEarlyInit = [&] {
    order.push_back("earlyInit");
    EXPECT_EQ(PlatformKind, PLATFORM_WIN9X);
    EXPECT_EQ(ScreenWidth, 0) << "the desktop is read after the early hook";
  };
  b.onRegisterClass = [&] {
    order.push_back("registerClass");
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(ScreenPaletteHandle, nullptr);
  };
  b.onCreateWindow = [&] {
    order.push_back("createWindow");
    EXPECT_NE(ScreenPaletteHandle, nullptr) << "the game palette comes before the window";
    EXPECT_TRUE(AllBuffers(false));
  };
  b.onAfterCreateWindow = [&] {
    order.push_back("afterCreateWindow");
    EXPECT_NE(MainWindow, nullptr);
    EXPECT_EQ(ScreenPort.window, MainWindow);
    EXPECT_NE(ScreenPort.dc, nullptr);
    EXPECT_TRUE(AllBuffers(false));
  };
  b.onGetAccelerators = [&] {
    order.push_back("getAccelerators");
    EXPECT_TRUE(AllBuffers(true));
    EXPECT_EQ(ChrFontMemory, WorkBuffers[1]);
    for (Port* p :
         {&PristinePort, &ScreenBufferPort, &WorkPort, &PicPort, &ButtonPort, &GeneralPort})
      EXPECT_NE(p->dc, nullptr);
    EXPECT_EQ(gCDDevice, 0) << "the CD device opens after the window is shown";
  };
  ASSERT_EQ(Init(), -1);
  EXPECT_EQ(order, (std::vector<std::string>{"earlyInit", "registerClass", "createWindow",
                                             "afterCreateWindow", "getAccelerators"}));
  EXPECT_EQ(testapp::calls.main, 0);
  EXPECT_NE(gCDDevice, 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 1);
  EXPECT_NE(CursorHandles[0], nullptr);
  EXPECT_NE(CursorHandles[1], nullptr);
  RECT client{};
  GetClientRect(MainWindow, &client);
  EXPECT_EQ(ScreenRect.right, client.right);
  EXPECT_EQ(ScreenRect.bottom, client.bottom);
  EXPECT_EQ(ScreenPort.width, client.right);
  EXPECT_EQ(ScreenPort.height, client.bottom);
  // The test application's work bitmap is 640 x 480 on an 800 x 600 desktop: the work port takes
  // the client area only as far as its bitmap reaches.
  ASSERT_GT(client.right, PortSizeTable[PORT_SIZE_WORK].right);
  EXPECT_EQ(WorkPort.width, PortSizeTable[PORT_SIZE_WORK].right);
  EXPECT_EQ(WorkPort.height, PortSizeTable[PORT_SIZE_WORK].bottom);
  EXPECT_EQ(WorkPort.pitch, PortSizeTable[PORT_SIZE_WORK].right);
  EXPECT_TRUE(BoxTexts().empty());
}

// Without a CD drive the open fails quietly and start-up goes on.
TEST_F(EngineTest, NoCdDriveLeavesTheDeviceIdZeroWithoutABox) {
  ASSERT_EQ(Init(), -1);
  EXPECT_EQ(gCDDevice, 0);
  EXPECT_TRUE(BoxTexts().empty());
}

struct Refusal {
  const char* name;
  const char* desktop;
  std::function<void()> arrange;
  const char* text;
  const char* caption;
};

TEST_F(EngineTest, RefusalsShowTheirTextAndEndWithStatusOne) {
  const Refusal cases[] = {
      {"video mode", "1280x1024x8", nullptr, "GullWing can't run in the current video mode",
       "LogErr"},
      {"colour depth", "640x480x16", nullptr, "This application must be run in 256 color mode!",
       "Error!"},
      {"timer", "640x480x8", [] { w32::TestFailSetTimer(1); }, "Too many clocks or timers!",
       "LogErr"},
      {"window", "640x480x8",
       [] { testapp::bodies.createWindow = [](HINSTANCE, int, int) -> HWND { return nullptr; }; },
       "Unable to create the main window!", "LogErr"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    UseMachine(MachineSpec{c.desktop, "9x", ""});
    w32::TestResetWindows();
    w32::TestResetScreen();
    w32::TestClearShownBoxes();
    testapp::Reset();
    UseDirDraw = 0;
    if (c.arrange) c.arrange();
    EXPECT_EQ(Init(), 1);
    auto boxes = w32::TestShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(testapp::calls.exit, 0) << "refusals end the process directly";
    w32::TestFailSetTimer(0);
  }
}

// Only the exact "TRUE" selects DirectDraw.
TEST_F(EngineTest, UseDirDrawOtherThanExactTrueSelectsWinG) {
  for (const char* value : {"true", "TRUE ", "FALSE", ""}) {
    SCOPED_TRACE(value);
    w32::TestResetWindows();
    PlatformKind = PLATFORM_WIN9X;
    CoreSettingsNames();
    CoreWriteSetting("UseDirDraw", value);
    ASSERT_EQ(Init(), -1);
    EXPECT_EQ(UseDirDraw, 0);
    EXPECT_EQ(Run([] { CoreExit(); }), 0);
    up_ = false;
  }
}

// A work buffer that cannot be had ends the program through FatalError with its table number;
// CoreExit then frees the buffers already taken.
TEST_F(EngineTest, FailedWorkBufferEndsWithFatalErrorOfItsNumber) {
  struct Case {
    int before;  // buffers allocated before the failing one
    int number;
  };
  const Case cases[] = {{0, 0}, {3, 4}, {5, 4}, {11, 4}, {12, 0}, {13, 0}, {15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + 1);
    w32::TestResetWindows();
    w32::TestClearShownBoxes();
    testapp::Reset();
    const size_t heldBefore = w32::TestGlobalBlockCount();
    testapp::bodies.onAfterCreateWindow = [&] { w32::TestFailGlobalAllocNext(1, c.before); };
    EXPECT_EQ(Init(), 0);
    w32::TestResetGlobalAllocFailures();
    auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("(E" + std::to_string(c.number) + ") - Cannot find file:", 0), 0u)
        << boxes[0];
    EXPECT_EQ(testapp::calls.exit, 1);
    EXPECT_TRUE(AllBuffers(false));
    EXPECT_EQ(w32::TestGlobalBlockCount(), heldBefore);
  }
}

// Timer 1 and the 100 ms tick both lower the counters: over one second of the clock the tick
// gives 10, the timer 100 at 10 ms and 20 at 50 ms.
TEST_F(EngineTest, WindowsNtGetsTheFiftyMillisecondTimer) {
  struct Case {
    const char* platform;
    int lowest, highest;
  };
  const Case cases[] = {{"nt", 25, 35}, {"9x", 95, 115}, {"win32s", 95, 115}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    UseMachine(MachineSpec{"640x480x8", c.platform, ""});
    w32::TestResetWindows();
    ASSERT_EQ(Init(), -1);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    const int32_t start = 1000000;
    CountdownCounters[COUNTER_SPARE3] = start;
    const DWORD t0 = timeGetTime();
    while (timeGetTime() - t0 < 1000) CorePumpMessage();
    const int lowered = start - CountdownCounters[COUNTER_SPARE3];
    EXPECT_GE(lowered, c.lowest);
    EXPECT_LE(lowered, c.highest);
    EXPECT_NE(Run([] { CoreExit(); }), -1);
    up_ = false;
  }
}

// A sound engine, ready with nothing made, that records when it goes.
struct RecordingEngine : DSoundDriver {
  explicit RecordingEngine(std::vector<std::string>* log) : log_(log) { m_Initialised = 1; }
  ~RecordingEngine() override { log_->push_back("soundEngineClosed"); }
  std::vector<std::string>* log_;
};

TEST_F(EngineTest, ExitReleasesInItsFixedOrderAndEndsWithTheLastRemovedWParam) {
  UseMachine(MachineSpec{"640x480x8", "9x", "3:00"});
  ASSERT_EQ(Init(), -1);
  std::vector<std::string> order;
  gSoundEngine = new RecordingEngine(&order);
  MouseState.hidden = 1;
  ShowCursor(FALSE);
  w32::EffectCapture effects;
  testapp::bodies.exit = [&] {
    order.push_back("appExit");
    for (Port* p :
         {&PristinePort, &ScreenBufferPort, &WorkPort, &PicPort, &ButtonPort, &GeneralPort})
      EXPECT_EQ(p->dc, nullptr);
    EXPECT_TRUE(AllBuffers(false));
    EXPECT_EQ(ScreenPaletteHandle, nullptr);
    EXPECT_EQ(gCDDevice, 0);
    EXPECT_EQ(w32::TestOpenMciDevices(), 0);
    EXPECT_EQ(MouseState.hidden, 0);
    EXPECT_NE(gSoundEngine, nullptr) << "the sound engine closes after the exit hook";
    // The wave sound stops before the CD device closes.
    std::vector<std::string> kinds;
    for (const std::string& l : effects.Lines()) {
      if (l.find("\"sndPlaySound\"") != std::string::npos) kinds.push_back("sound stop");
      if (l.find("\"close\"") != std::string::npos) kinds.push_back("cd close");
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"sound stop", "cd close"}));
    return 0;
  };
  CoreMsg.wParam = 7;
  EXPECT_EQ(Run([] { CoreExit(); }), 7);
  up_ = false;
  EXPECT_EQ(order, (std::vector<std::string>{"appExit", "soundEngineClosed"}));
  EXPECT_EQ(gSoundEngine, nullptr);
  EXPECT_EQ(effects.Of("exit").size(), 1u);
}

// CoreExit reached again while it releases (a box's loop, a WM_DESTROY) ends at once with the
// same status instead of releasing twice.
TEST_F(EngineTest, SecondExitDuringTheReleaseEndsAtOnceWithTheSameStatus) {
  ASSERT_EQ(Init(), -1);
  std::vector<std::string> order;
  gSoundEngine = new RecordingEngine(&order);
  int exits = 0;
  testapp::bodies.exit = [&] {
    ++exits;
    CoreMsg.wParam = 99;  // a message removed meanwhile does not change the status
    CoreExit();
    return 0;
  };
  CoreMsg.wParam = 4;
  EXPECT_EQ(Run([] { CoreExit(); }), 4);
  up_ = false;
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(order.empty());
  delete gSoundEngine;
  gSoundEngine = nullptr;
}

TEST_F(EngineTest, CentreWindowUsesAnArithmeticHalfAndKeepsTheSize) {
  ASSERT_EQ(Init(), -1);
  struct Case {
    int w, h, left, top;
  };
  for (const Case& c : {Case{640, 480, 0, 0}, Case{101, 51, 269, 214}, Case{700, 500, -30, -10}}) {
    MoveWindow(MainWindow, 5, 5, c.w, c.h, FALSE);
    CoreCentreWindow();
    RECT r{};
    GetWindowRect(MainWindow, &r);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, c.w);
    EXPECT_EQ(r.bottom - r.top, c.h);
  }
}

// The sound, animation and memory-manager entries with nothing made.
TEST(NoEngine, EntriesWithNothingMade) {
  ASSERT_EQ(gSoundEngine, nullptr);
  EXPECT_EQ(CS_CloseSoundEngine(), 1);
  EXPECT_EQ(CS_IsSoundEngineReady(), 0);
  EXPECT_EQ(CS_MIDINotify(), 0);
}

}  // namespace
}  // namespace startup
