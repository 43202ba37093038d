// Mouse and keyboard input as messages, double clicks, capture, the cursor, scripted input.
#include <cstdlib>

#include "UserFixture.h"
#include "backend/headless/HeadlessInput.h"

namespace usertest {
namespace {

// Feeds mouse, key and close events into the window layer and checks the messages that come out
// against literal expectations. The fixture puts up two visible popups that do not overlap, one
// whose class asks for double clicks and one whose class does not, so the screen point of an
// injected event decides its target. Injected events are collected through Input(), and a call to
// it also ends one batch before the next. The later tests swap in the real headless back end with
// a timed script, and check the script verbs on their own without the fixture.
class InputTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Dbl", CS_DBLCLKS);
    Register("Plain");
    win = Make("Dbl", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    plain = Make("Plain", WS_POPUP | WS_VISIBLE, 0, 300, 200, 100);
    ASSERT_TRUE(win && plain);
    // Making and showing the windows can leave messages queued and records in the log; both are
    // emptied so that a test sees only what it causes.
    Drain();
    Log().clear();
  }
  // Takes what is queued now without WM_PAINT: repaints come from the state of the windows, not
  // from the injected input, and would upset the exact counts.
  std::vector<MSG> Input() {
    std::vector<MSG> out;
    for (auto& m : Drain())
      if (m.message != WM_PAINT) out.push_back(m);
    return out;
  }
  HWND win = nullptr, plain = nullptr;
};

TEST_F(InputTest, MouseEventsBecomeMessagesInClientCoordinatesWithKeyFlags) {
  w32::TestInjectMouseMove(150, 120);
  w32::TestInjectButton(0, true, 150, 120);
  w32::TestInjectMouseMove(160, 130);
  w32::TestInjectButton(0, false, 160, 130);
  w32::TestInjectButton(1, true, 10, 310);  // on the other window
  auto got = Input();
  // A popup without a border has its client origin at its window corner, so 150,120 on win becomes
  // 50,20 and 10,310 on plain becomes 10,10. The flags give the state after the event: a press
  // includes its own button, a release no longer does.
  const struct {
    HWND hwnd;
    UINT msg;
    WPARAM flags;
    int x, y;
  } want[] = {{win, WM_MOUSEMOVE, 0, 50, 20},
              {win, WM_LBUTTONDOWN, MK_LBUTTON, 50, 20},
              {win, WM_MOUSEMOVE, MK_LBUTTON, 60, 30},
              {win, WM_LBUTTONUP, 0, 60, 30},
              {plain, WM_RBUTTONDOWN, MK_RBUTTON, 10, 10}};
  // Fatal on a mismatch, because the loop below indexes want with the size of got.
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].hwnd, want[i].hwnd);
    EXPECT_EQ(got[i].message, want[i].msg);
    EXPECT_EQ(got[i].wParam, want[i].flags);
    EXPECT_EQ(GET_X_LPARAM(got[i].lParam), want[i].x);
    EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), want[i].y);
  }
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 310);
}

TEST_F(InputTest, MovesInARowToOneWindowAreMerged) {
  // The moves end at x 114; only that last position survives, and 114 - 100 gives 14.
  for (int i = 0; i < 5; ++i) w32::TestInjectMouseMove(110 + i, 110);
  auto got = Input();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 14);
}

// One double click case: where and when the second press falls, and what the second and third
// presses must become.
struct ClickCase {
  const char* name;
  bool dblClass;
  uint32_t gap;  // ms between the presses
  int dx;        // pixels between the presses
  UINT second;   // message of the second press
  UINT third;    // of a third press right after the second, at the same place
};
// GoogleTest finds this by argument lookup and prints the name in a failure instead of the bytes
// of the struct.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, SecondPress) {
  const ClickCase& c = GetParam();
  HWND target = c.dblClass ? win : plain;
  RECT r;
  GetWindowRect(target, &r);
  int x = r.left + 20, y = r.top + 20;
  uint32_t t0 = fake->clock;
  w32::TestInjectButton(0, true, x, y);
  w32::TestInjectButton(0, false, x, y);
  auto first = Input();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // Counted from t0 and not added to the present clock, because an empty peek while draining moves
  // the fake clock and would lengthen the gap.
  fake->clock = t0 + c.gap;
  w32::TestInjectButton(0, true, x + c.dx, y);
  w32::TestInjectButton(0, false, x + c.dx, y);
  // The clock stands still between the second and third presses, so only what the second press
  // counted as decides the third.
  w32::TestInjectButton(0, true, x + c.dx, y);
  auto got = Input();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, c.second);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(got[2].message, c.third);
}

// Both limits are inclusive: 500 ms and 2 pixels still make a double click, 501 ms or 3 pixels do
// not.
INSTANTIATE_TEST_SUITE_P(
    Clicks, DoubleClickTest,
    // After a double click the next press starts a new click; after a plain second press the
    // third one completes a double click with it.
    ::testing::Values(ClickCase{"fast", true, 100, 1, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
                      ClickCase{"at the limit", true, 500, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
                      ClickCase{"too slow", true, 501, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
                      ClickCase{"too far", true, 100, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
                      ClickCase{"class without CS_DBLCLKS", false, 100, 0, WM_LBUTTONDOWN,
                                WM_LBUTTONDOWN}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "at the limit"
      // becomes at_the_limit.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(InputTest, CaptureTakesTheMouseAndClipKeepsTheCursorIn) {
  SetCapture(win);
  EXPECT_EQ(GetCapture(), win);
  // Capture sends the move to win in its own client coordinates, which may be negative: 10 - 100
  // is -90 and 320 - 100 is 220.
  w32::TestInjectMouseMove(10, 320);  // over the other window
  auto got = Input();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, win);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -90);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 220);
  Log().clear();
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Seen({WM_CAPTURECHANGED}).size(), 1u);

  // Right and bottom are exclusive, so 5,500 is held at 100,199. That point lies in win, which
  // therefore gets the move by position now that capture is released.
  RECT clip{100, 100, 300, 200};
  ClipCursor(&clip);
  w32::TestInjectMouseMove(5, 500);
  got = Input();
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 199);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, win);
  // The clip has to go first, or the position 5 set next would be held at 100 again.
  ClipCursor(nullptr);
  SetCursorPos(5, 5);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 5);
}

TEST_F(InputTest, KeysGoToTheFocusAndAltMakesSystemKeys) {
  SetFocus(plain);
  w32::TestInjectKey('A', true);
  w32::TestInjectKey('A', true);  // auto-repeat
  w32::TestInjectKey('A', false);
  // Alt travels as a flag of the event; no Alt key press is injected for it.
  w32::TestInjectKey('X', true, /*alt=*/true);
  auto got = Input();
  const UINT want[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN};
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, want[i]);
    EXPECT_EQ(got[i].hwnd, plain);
  }
  // In lParam, bit 30 says the key was already down, bit 31 that it is being released and bit 29
  // that Alt is held.
  EXPECT_EQ(got[0].lParam & (1 << 30), 0) << "first press";
  EXPECT_NE(got[1].lParam & (1 << 30), 0) << "repeat";
  EXPECT_NE(got[2].lParam & (1u << 31), 0u) << "release";
  EXPECT_NE(got[3].lParam & (1 << 29), 0) << "alt";
}

TEST_F(InputTest, CloseEventClosesTheMainWindow) {
  // The event names no window, so it must be routed to the main one.
  w32::InputEvent ev;
  ev.type = w32::InputEvent::Close;
  w32::TestInjectInput(ev);
  auto got = Input();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(got[0].hwnd, w32::WindowMain());
}

TEST_F(InputTest, ShowCursorCountsAndTellsTheBackEndAtZero) {
  // The count starts at 0 and the cursor shows while it is 0 or more. Only the steps 0 to -1, -1
  // to 0 and 0 to -1 cross that border, hence three calls to the back end for seven steps.
  const struct {
    BOOL show;
    int count;
  } steps[] = {{FALSE, -1}, {FALSE, -2}, {TRUE, -1}, {TRUE, 0}, {TRUE, 1}, {FALSE, 0}, {FALSE, -1}};
  for (auto& s : steps) EXPECT_EQ(ShowCursor(s.show), s.count);
  EXPECT_EQ(fake->cursorCalls, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, SystemCursorsLoadAndProgramCursorsDoNot) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_NE(arrow, nullptr);
  EXPECT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "shared";
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(128)), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(128)), nullptr);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
}

// Scripted input through the real headless back end and its virtual clock.
TEST_F(InputTest, ScriptedInputArrivesAtItsVirtualTimes) {
  w32::SetBackend(w32::MakeBackend("headless"));
  std::string err;
  // Times given with "at" count from arming, "after 50" from the entry before it (1300 + 50 =
  // 1350), and lines without a time keep 1350. The key line gives a press and a release, so five
  // lines make six messages.
  ASSERT_TRUE(
      w32::TestSetInputScript("at 1200 move 150 120\n"
                              "at 1300 lbuttondown 150 120\n"
                              "after 50 lbuttonup 150 120\n"
                              "key VK_ESCAPE\n"
                              "char a\n",
                              &err))
      << err;
  uint32_t start = w32::TestClockNow();  // the input was armed at this time
  struct Got {
    UINT msg;
    uint32_t at;  // virtual time since the input was armed
    LPARAM lp;
  };
  std::vector<Got> got;
  MSG m;
  // The bound turns a message that never arrives into a failed size check instead of an endless
  // loop.
  for (int i = 0; i < 100000 && got.size() < 6; ++i) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_PAINT) {
      // WM_PAINT comes back until the window is validated, and peeks that keep finding it would
      // never be empty.
      ValidateRect(m.hwnd, nullptr);
      continue;
    }
    got.push_back(Got{m.message, m.time - start, m.lParam});
  }
  // The WM_CHAR comes from the char line of the script, since the loop never calls
  // TranslateMessage.
  const struct {
    UINT msg;
    uint32_t due;
  } want[] = {{WM_MOUSEMOVE, 1200}, {WM_LBUTTONDOWN, 1300}, {WM_LBUTTONUP, 1350},
              {WM_KEYDOWN, 1350},   {WM_KEYUP, 1350},       {WM_CHAR, 1350}};
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].msg, want[i].msg);
    EXPECT_GE(got[i].at, want[i].due);
    EXPECT_LE(got[i].at, want[i].due + 20) << "delivered soon after it was due";
  }
  EXPECT_EQ(GET_X_LPARAM(got[0].lp), 50);
  EXPECT_EQ(GET_Y_LPARAM(got[1].lp), 20);
}

TEST(ScriptInput, VerbsAndTheirErrors) {
  struct Case {
    const char* verb;
    std::vector<std::string> args;
    std::vector<w32::InputEvent::Type> want;  // empty: refused
  };
  using T = w32::InputEvent;
  const Case cases[] = {
      {"move", {"1", "2"}, {T::MouseMove}},
      {"mouse", {"1", "2"}, {T::MouseMove}},
      {"rbuttondown", {"1", "2"}, {T::ButtonDown}},
      {"mbuttonup", {"1", "2"}, {T::ButtonUp}},
      {"click", {"1", "2"}, {T::ButtonDown, T::ButtonUp}},
      {"key", {"VK_F4", "alt"}, {T::KeyDown, T::KeyUp}},
      {"keydown", {"q"}, {T::KeyDown}},
      {"keyup", {"0x1B"}, {T::KeyUp}},
      {"char", {"65"}, {T::Char}},
      {"text", {"ab"}, {T::Char, T::Char}},
      {"close", {}, {T::Close}},
      {"focus", {}, {T::FocusGained}},
      {"unfocus", {}, {T::FocusLost}},
      {"move", {"1"}, {}},
      {"move", {"1", "y"}, {}},
      {"key", {"VK_NOPE"}, {}},
      {"key", {"A", "meta"}, {}},
      {"char", {"300"}, {}},
      {"close", {"now"}, {}},
      {"jump", {}, {}},
  };
  // An accepted verb must give exactly the listed events in order; a refused one must return false
  // with an error that starts with the line number of its entry.
  for (const Case& c : cases) {
    w32::ScriptEntry e;
    e.line = 3;
    e.verb = c.verb;
    e.args = c.args;
    std::vector<w32::InputEvent> out;
    std::string err;
    bool ok = w32::ScriptEntryToInput(e, out, &err);
    SCOPED_TRACE(c.verb);
    EXPECT_EQ(ok, !c.want.empty());
    if (!ok) {
      EXPECT_EQ(err.rfind("line 3: ", 0), 0u) << err;
      continue;
    }
    ASSERT_EQ(out.size(), c.want.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].type, c.want[i]);
  }
  // The key name also works without its VK_ prefix, and a null error pointer is accepted here.
  w32::ScriptEntry f4;
  f4.verb = "key";
  f4.args = {"F4", "alt"};
  std::vector<w32::InputEvent> out;
  ASSERT_TRUE(w32::ScriptEntryToInput(f4, out, nullptr));
  EXPECT_EQ(out[0].vk, static_cast<UINT>(VK_F4));
  EXPECT_TRUE(out[0].alt);
}

}  // namespace
}  // namespace usertest
