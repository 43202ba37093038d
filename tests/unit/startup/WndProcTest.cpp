// The window procedure: messages into the input state, the key codes, the hot spots, paint,
// display changes and the destroy path.
#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/sound/Corecd.h"
#include "Core/sound/DSnd.h"
#include "Core/sound/Sounds.h"
#include "EngineFixture.h"
#include "MMSystem.h"
#include "Windows.h"
#include "testapp/TestApp.h"

namespace startup {
namespace {

// Feeds messages to CoreWndProc on a started engine and reads the outcome from globals such as
// MouseState, KeyCode and ClickedButton, from pixels and from the recorded message boxes. Send
// calls the procedure directly, so a message's effect is complete when it returns; the paint and
// destroy tests go through the window system instead. The globals outlive a single message, so
// what one test step leaves behind is the starting point of the next unless it is reset. HotSpots
// puts a button table on top of the same start, while the Destroy tests call Init themselves,
// because one must choose its machine first and both bring the engine to its end.
class WndProc : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(Init(), -1);
    // Messages queued by start-up are dispatched now, and the boxes cleared after them, so that
    // neither can mix with what a test sends or counts.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    w32::TestClearShownBoxes();
  }
  static LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return CoreWndProc(MainWindow, msg, w, l);
  }
  // Packs x into the low word and y into the high word, as mouse messages carry them; each is cut
  // to 16 bits, so -1 and 0xFFFF give the same word.
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
};

// One message for Send. A case holds a list of them because several results depend on what an
// earlier message left in the record.
struct Msg {
  UINT msg;
  WPARAM w;
  LPARAM l;
};

// The fields the messages change, in the record's order.
struct Mouse {
  // The order here must match the initialisers in Take and in the case table, which are
  // positional: two swapped fields would still compile, all being int16_t.
  int16_t x, y, any, left, middle, right, dbl, moved, lrel, lpr, rrel, rpr;
};
Mouse Take(const MouseRecord& m) {
  return {m.x,           m.y,     m.any,          m.left,        m.middle,        m.right,
          m.doubleClick, m.moved, m.leftReleased, m.leftPressed, m.rightReleased, m.rightPressed};
}
// Turns the record into text so that one comparison covers all twelve fields and a failure prints
// both states in full, with names.
std::string Show(const Mouse& m) {
  char b[160];
  snprintf(b, sizeof b,
           "x%d y%d any%d left%d mid%d right%d dbl%d moved%d lrel%d lpr%d rrel%d rpr%d", m.x, m.y,
           m.any, m.left, m.middle, m.right, m.dbl, m.moved, m.lrel, m.lpr, m.rrel, m.rpr);
  return b;
}

// pause, lock and dblAsClick go into PauseFlag, ButtonLock and DoubleClickAsClick before the
// messages are sent, and origin into WindowOrigin; after is the state once the whole list has been
// handled.
struct MouseCase {
  const char* name;
  int16_t pause, lock, dblAsClick;
  Point16 origin;
  std::vector<Msg> msgs;
  Mouse after;
};

// Held state (left, middle, right) and events (pressed, released, double) are separate fields. A
// left click ends with left 0 and lrel 1; a double click after it sets dbl and leaves that lrel
// standing. With dblAsClick a lone double click gives lpr 1 and lrel 1 together, with left 0 and
// no dbl. A move rewrites the held state from its key flags but keeps a press event, hence rpr 1
// after the move to 3,4.
TEST_F(WndProc, MouseMessagesSetTheInputState) {
  const LPARAM p = MAKELPARAM(10, 20);
  const MouseCase cases[] = {
      //                                                        x   y  any L  M  R  dbl mv lrel lpr
      //                                                        rrel rpr
      {"left press",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, MK_LBUTTON, p}},
       {10, 20, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"left click",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_LBUTTONUP, 0, p}},
       {10, 20, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"press clears the release event",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_LBUTTONUP, 0, p}, {WM_LBUTTONDOWN, 0, p}},
       {10, 20, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"right press clears a left press",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_RBUTTONDOWN, 0, p}},
       {10, 20, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"right click",
       0,
       0,
       0,
       {0, 0},
       {{WM_RBUTTONDOWN, 0, p}, {WM_RBUTTONUP, 0, p}},
       {10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"fast second click is a double click",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_LBUTTONUP, 0, p}, {WM_LBUTTONDBLCLK, 0, p}},
       {10, 20, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}},
      {"double click as click",
       0,
       0,
       1,
       {0, 0},
       {{WM_LBUTTONDBLCLK, 0, p}},
       {10, 20, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
      {"move reports held buttons",
       0,
       0,
       0,
       {0, 0},
       {{WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON, p}},
       {10, 20, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0}},
      {"move clears what is not held",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_RBUTTONDOWN, 0, p}, {WM_MOUSEMOVE, 0, At(3, 4)}},
       {3, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"button lock: moves report no right or middle",
       0,
       1,
       0,
       {0, 0},
       {{WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, p}},
       {10, 20, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"button lock: presses move the position only",
       0,
       1,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, p}, {WM_RBUTTONDOWN, 0, At(30, 40)}},
       {30, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"paused: a move only sets moved",
       1,
       0,
       0,
       {0, 0},
       {{WM_MOUSEMOVE, MK_LBUTTON, p}},
       {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"window origin is taken off",
       0,
       0,
       0,
       {4, 8},
       {{WM_MOUSEMOVE, 0, p}},
       {6, 12, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"coordinates are unsigned 16-bit less the origin",
       0,
       0,
       0,
       {0, 0},
       {{WM_LBUTTONDOWN, 0, At(0xFFFF, 0x8000)}},
       {-1, -32768, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so a result comes from that case's messages alone.
    MouseState = MouseRecord{};
    PauseFlag = c.pause;
    ButtonLock = c.lock;
    DoubleClickAsClick = c.dblAsClick;
    WindowOrigin = c.origin;
    for (const Msg& m : c.msgs) EXPECT_EQ(Send(m.msg, m.w, m.l), 0);
    EXPECT_EQ(Show(Take(MouseState)), Show(c.after));
    // A paused move does not record the window either, so the field keeps the null it was reset
    // to.
    EXPECT_EQ(MouseState.window, c.pause ? nullptr : MainWindow);
  }
  // The switches are globals, so they go back to zero here for whatever runs next.
  PauseFlag = 0;
  ButtonLock = 0;
  DoubleClickAsClick = 0;
  WindowOrigin = Point16{0, 0};
}

// KeyCode holds one code, not a set of held keys: a later key-down replaces it, and the key-up of
// any of the seven clears it whichever key had set it.
TEST_F(WndProc, KeyDownSetsTheEngineCodeAndKeyUpClearsItForSevenKeys) {
  const struct {
    WPARAM vk;
    uint8_t code;
  } codes[] = {{VK_UP, 1},       {VK_DOWN, 2},     {VK_LEFT, 3},    {VK_RIGHT, 4},
               {VK_DELETE, 5},   {VK_SHIFT, 6},    {VK_CONTROL, 7}, {VK_ESCAPE, 8},
               {VK_SPACE, 9},    {VK_F2, 10},      {VK_RETURN, 11}, {VK_NUMPAD1, 12},
               {VK_NUMPAD5, 16}, {VK_NUMPAD9, 20}, {VK_NUMPAD0, 21}};
  const WPARAM clearing[] = {VK_SHIFT, VK_CONTROL, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_DELETE};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.vk);
    KeyCode = 0;
    EXPECT_EQ(Send(WM_KEYDOWN, c.vk), 0);
    EXPECT_EQ(KeyCode, c.code);
    // A key without a code leaves it; so does the key-up of a key outside the seven.
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(KeyCode, c.code);
    Send(WM_KEYUP, VK_RETURN);
    Send(WM_KEYUP, 'A');
    EXPECT_EQ(KeyCode, c.code);
  }
  for (WPARAM vk : clearing) {
    SCOPED_TRACE(vk);
    KeyCode = 11;  // Return, pressed before: lost with the key-up of any of the seven
    Send(WM_KEYUP, vk);
    EXPECT_EQ(KeyCode, 0);
  }
  Send(WM_CHAR, 'x');
  EXPECT_EQ(TypedChar, 'x');
  // Only the low byte of the character is kept: 0x1E9 becomes 0xE9.
  Send(WM_CHAR, 0x1E9);
  EXPECT_EQ(TypedChar, 0xE9);
}

// Two overlapping buttons with looks of their own in the button port: what the work port shows
// under each tells which look DrawButton drew last.
class HotSpots : public WndProc {
 protected:
  void SetUp() override {
    WndProc::SetUp();
    // Four separate areas of the button port, filled with 10, 20, 30 and 40, so that a single
    // pixel tells both the button and its state.
    const Rect16 looks[4] = {
        {0, 0, 100, 50}, {0, 50, 100, 100}, {100, 0, 200, 50}, {100, 50, 200, 100}};
    for (int i = 0; i < 4; ++i)
      PortFillRect(&ButtonPort, &looks[i], static_cast<uint8_t>(10 * (i + 1)));
    // Button numbers count from 1, with 0 for none: entries[0] is reported as 1 and entries[1] as
    // 2.
    ButtonTable.count = 3;
    ButtonTable.entries[0] = ButtonEntry{};
    ButtonTable.entries[0].area = {100, 100, 200, 150};
    ButtonTable.entries[0].sources[0] = looks[0];  // released: 10
    ButtonTable.entries[0].sources[1] = looks[1];  // pressed: 20
    ButtonTable.entries[1] = ButtonEntry{};
    ButtonTable.entries[1].area = {150, 100, 250, 150};
    ButtonTable.entries[1].sources[0] = looks[2];  // released: 30
    ButtonTable.entries[1].sources[1] = looks[3];  // pressed: 40
    ButtonTable.entries[2] = ButtonEntry{};
    ButtonTable.entries[2].disabled = 1;  // over everything, never hit
    ButtonTable.entries[2].area = {0, 0, 640, 480};
  }
  void TearDown() override {
    // An empty table makes the hot spots inert before the base class takes the engine down.
    ButtonTable.count = 0;
    WndProc::TearDown();
  }
  static uint8_t Work(int x, int y) {
    return PortGetPixel(&WorkPort, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
};

TEST_F(HotSpots, OverlappingEntriesTheLastWinsAndAClickNeedsBothOnIt) {
  // x 175 lies in both areas, 100 to 200 and 150 to 250. The disabled third entry covers the point
  // too and comes last, yet button 2 is found.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(175, 120));
  EXPECT_EQ(PressedButton, 2);
  EXPECT_EQ(Work(175, 120), 40);
  Send(WM_LBUTTONUP, 0, At(175, 120));
  EXPECT_EQ(PressedButton, 0);
  EXPECT_EQ(ClickedButton, 2);
  EXPECT_EQ(Work(175, 120), 30);

  // Pressed on the first, released off it: drawn released, no click.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(110, 110));
  EXPECT_EQ(PressedButton, 1);
  EXPECT_EQ(Work(110, 110), 20);
  // Only the disabled entry covers 400,300. ClickedButton still holds 2 from the earlier click, as
  // a failed click does not clear it.
  Send(WM_LBUTTONUP, 0, At(400, 300));
  EXPECT_EQ(Work(110, 110), 10);
  EXPECT_EQ(PressedButton, 0);
  EXPECT_EQ(ClickedButton, 2);

  // The right button keeps hot spots of its own.
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(110, 110));
  EXPECT_EQ(RightPressedButton, 1);
  EXPECT_EQ(PressedButton, 0);
  // The release is ten pixels from the press but on the same button, which is enough for a click.
  Send(WM_RBUTTONUP, 0, At(120, 110));
  EXPECT_EQ(RightClickedButton, 1);
  EXPECT_EQ(ClickedButton, 2);
}

TEST_F(HotSpots, EmptyOrChangedTableDrawsNothingAndClicksNothing) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(110, 110));
  ASSERT_EQ(PressedButton, 1);
  // The table is replaced by a smaller one while the button is held.
  ButtonTable.count = 0;
  // Lowering the count leaves the entry's data in place, so its area can still be used here. The
  // value 77 belongs to no look, so any drawing of the button would show.
  PortFillRect(&WorkPort, &ButtonTable.entries[0].area, 77);
  Send(WM_LBUTTONUP, 0, At(110, 110));
  EXPECT_EQ(PressedButton, 0);
  EXPECT_EQ(ClickedButton, 0);
  EXPECT_EQ(Work(110, 110), 77);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(110, 110));
  Send(WM_LBUTTONUP, 0, At(110, 110));
  EXPECT_EQ(ClickedButton, 0);
  EXPECT_EQ(Work(110, 110), 77);
  // An index past the table, however it got there, is ignored.
  PressedButton = 30;
  // Both handlers are called directly because a press message would first look for a button again
  // and overwrite the planted index.
  HotSpotPress();
  HotSpotRelease();
  EXPECT_EQ(PressedButton, 0);
  EXPECT_EQ(ClickedButton, 0);
}

// Three sizes are accepted at 8 bits: 640x480, 800x600 and 1024x768. A larger size or another
// depth brings the box. The depth is judged by its low 16 bits, so 0x10008 counts as 8.
TEST_F(WndProc, DisplayChangeToAModeItCannotFollowShowsABox) {
  const struct {
    WPARAM bits;
    int w, h;
    bool box;
  } cases[] = {{8, 1024, 768, false}, {8, 640, 480, false}, {8, 800, 600, false},
               {8, 1280, 1024, true}, {16, 640, 480, true}, {0x10008, 1024, 768, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits));
    w32::TestClearShownBoxes();
    EXPECT_EQ(Send(WM_DISPLAYCHANGE, c.bits, MAKELPARAM(c.w, c.h)), 0);
    auto boxes = BoxTexts();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "* Display Change *");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST_F(WndProc, PaintCopiesTheWorkPortAndValidatesEveryWindowsRequest) {
  const Rect16 all{0, 0, 640, 480};
  PortFillRect(&WorkPort, &all, 9);
  // UpdateWindow has the paint message handled before it returns, so the screen can be read on the
  // next line. A request left unvalidated would keep bringing paint messages, which is why the
  // update region must be empty afterwards.
  InvalidateRect(MainWindow, nullptr, FALSE);
  UpdateWindow(MainWindow);
  EXPECT_EQ(w32::TestCaptureScreen().At(320, 240), 9);
  RECT dirty{};
  EXPECT_FALSE(GetUpdateRect(MainWindow, &dirty, FALSE));

  // While the engine goes down the request is validated without drawing.
  PortFillRect(&WorkPort, &all, 5);
  // The port now holds 5 while the screen still shows 9, so a copy made during the exit would be
  // visible.
  CoreExiting = 1;
  InvalidateRect(MainWindow, nullptr, FALSE);
  UpdateWindow(MainWindow);
  CoreExiting = 0;
  EXPECT_EQ(w32::TestCaptureScreen().At(320, 240), 9);
  EXPECT_FALSE(GetUpdateRect(MainWindow, &dirty, FALSE));

  // Another window of the class: "Wrong Window", and its request is validated too.
  HWND other = CreateWindowExA(0, AppClassName, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // Cleared after the window is created, so that only the box from the paint below is counted.
  w32::TestClearShownBoxes();
  InvalidateRect(other, nullptr, FALSE);
  UpdateWindow(other);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Wrong Window"}));
  EXPECT_FALSE(GetUpdateRect(other, &dirty, FALSE));
}

TEST_F(WndProc, FilterThatTakesAMessageDecidesTheResult) {
  testapp::results.windowMessageFilter = 1;
  testapp::results.filterResult = 1234;
  KeyCode = 0;
  // Escape would set KeyCode to 8; the 0 below shows that the engine's own handling was skipped,
  // not just its result replaced.
  EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 1234);
  EXPECT_EQ(KeyCode, 0);
  // filterResult is still 1234, so a match with DefWindowProcA shows that this switch overrides
  // the filter's own result.
  testapp::results.filterUseDefault = 1;
  EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), DefWindowProcA(MainWindow, WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_EQ(KeyCode, 0);
  testapp::results.windowMessageFilter = 0;
}

// The destroy path: timer off, CD stopped, closed and opened again, the registry's display mode
// back, and the end through CoreExit (which closes the CD device for good).
class Destroy : public EngineTest {};

TEST_F(Destroy, RestoresTheModeClosesCdAudioAndEndsThroughCoreExit) {
  // The machine must be chosen before Init, which opens the CD device checked below.
  UseMachine(MachineSpec{"640x480x8", "9x", "2:00 3:00"});
  ASSERT_EQ(Init(), -1);
  // Leaves the registry's 640x480, so that the return to it can be seen in the screen width.
  ASSERT_EQ(SetDisplayMode8(800, 600, 8), DISP_CHANGE_SUCCESSFUL);
  ASSERT_EQ(w32::TestCaptureScreen().width, 800);
  const int16_t firstDevice = gCDDevice;
  ASSERT_NE(firstDevice, 0);
  // Capture begins after Init, so the device's first opening is not in the list: the sequence
  // starts with the close of that device.
  w32::EffectCapture effects;
  CoreMsg.wParam = 0;
  EXPECT_EQ(Run([] { DestroyWindow(MainWindow); }), 0);
  up_ = false;
  EXPECT_EQ(testapp::calls.exit, 1);
  EXPECT_EQ(w32::TestCaptureScreen().width, 640);
  EXPECT_EQ(gCDDevice, 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  std::vector<std::string> mci;
  // Each MCI effect is reduced to its kind. Anything but an open or a close becomes "other" and
  // would fail the exact comparison, so no further command may slip in between.
  for (const std::string& l : effects.Of("mci"))
    mci.push_back(l.find("\"open\"") != std::string::npos    ? "open"
                  : l.find("\"close\"") != std::string::npos ? "close"
                                                             : "other");
  EXPECT_EQ(mci, (std::vector<std::string>{"close", "open", "close"}));
}

// Alt+F4 goes to the default processing, which destroys the window; the destroy row ends it.
TEST_F(Destroy, AltF4EndsTheProgramThroughTheDestroyPath) {
  ASSERT_EQ(Init(), -1);
  w32::TestInjectKey(VK_F4, true, true);
  long long status = Run([] {
    for (int i = 0; i < 1000; ++i) CorePumpMessage();
  });
  up_ = false;
  EXPECT_NE(status, -1);
  EXPECT_EQ(testapp::calls.exit, 1);
}

// Two conditions must hold before the engine is told: it is marked initialised and the
// notification reports success. Failure and abort are sent to a ready engine, so only their code
// can be what stops them.
TEST_F(WndProc, McINotificationReachesTheSoundEngineOnlyOnSuccess) {
  struct Engine : DSoundDriver {
    int notified = 0;
    // Counts the calls, so a notification passed on twice would fail as well.
    int CS_MIDINotify() override { return ++notified; }
  };
  auto* e = new Engine;
  gSoundEngine = e;
  e->m_Initialised = 0;
  Send(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  EXPECT_EQ(e->notified, 0) << "an engine that is not ready is not asked";
  e->m_Initialised = 1;
  Send(MM_MCINOTIFY, MCI_NOTIFY_FAILURE, 1);
  Send(MM_MCINOTIFY, MCI_NOTIFY_ABORTED, 1);
  EXPECT_EQ(e->notified, 0);
  Send(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  EXPECT_EQ(e->notified, 1);
  // The test owns this engine; the global is set to null so that it does not keep pointing at the
  // deleted object.
  delete e;
  gSoundEngine = nullptr;
}

}  // namespace
}  // namespace startup
