// The message queue: order, filters, PM_NOREMOVE, WM_QUIT, timers, TranslateMessage, Alt+F4.
#include <thread>

#include "UserFixture.h"

namespace usertest {
namespace {

// Checks in what order posted, quit, timer and key messages leave the queue, and what translating
// and dispatching them does. The base fixture gives two windows of one class and an empty log; the
// timer and key fixtures build on it. Messages go in by posting, by a timer falling due or by
// injected keys, and come out through peeks. Time is a fake clock that the tests move by hand, but
// an empty peek idles and moves it too, so timer counts at one instant have to put it back.
class QueueTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Q");
    a = Make("Q");
    b = Make("Q");
    ASSERT_TRUE(a && b);
    // Creating the windows may already have called their procedure; clearing the log lets a test
    // assert that nothing was dispatched.
    Log().clear();
  }
  HWND a = nullptr, b = nullptr;
};

TEST_F(QueueTest, PostedMessagesComeOutOnePerPeekInOrder) {
  PostMessageA(a, WM_USER + 1, 1, 10);
  PostMessageA(b, WM_USER + 2, 2, 20);
  // A thread message belongs to no window and comes out with a null hwnd, yet keeps its place in
  // the same order.
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 3, 30);
  MSG m;
  // PM_NOREMOVE shows the head and leaves it.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_EQ(w32::TestQueuedMessages().size(), 3u);
  const struct {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
  } want[] = {{a, WM_USER + 1, 1, 10}, {b, WM_USER + 2, 2, 20}, {nullptr, WM_USER + 3, 3, 30}};
  for (auto& e : want) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, e.hwnd);
    EXPECT_EQ(m.message, e.msg);
    EXPECT_EQ(m.wParam, e.w);
    EXPECT_EQ(m.lParam, e.l);
  }
  // The three removing peeks must have emptied the queue, so the earlier PM_NOREMOVE peek left no
  // extra copy.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(Log().empty()) << "peeking dispatches nothing";
}

TEST_F(QueueTest, FiltersTakeTheFirstMatchAndLeaveTheRest) {
  struct Case {
    const char* name;
    // Picks the window filter; lo and hi both 0 mean no limit on the message number.
    int window;  // 0 any, 1 a, 2 b, 3 thread messages only
    UINT lo, hi;
    UINT want;  // 0: nothing matches
  };
  const Case cases[] = {
      {"any", 0, 0, 0, WM_USER + 1},
      {"range", 0, WM_USER + 2, WM_USER + 3, WM_USER + 2},
      {"one id", 0, WM_USER + 3, WM_USER + 3, WM_USER + 3},
      {"window b", 2, 0, 0, WM_USER + 2},
      {"thread only", 3, 0, 0, WM_USER + 3},
      {"window and range", 1, WM_USER + 2, WM_USER + 9, 0},
      {"empty range", 0, WM_USER + 7, WM_USER + 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may take a message, and the size check below counts from exactly three, so the class,
    // windows and posts are made afresh for each one.
    w32::TestResetWindows();
    Register("Q");
    a = Make("Q");
    b = Make("Q");
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    // The handle -1 selects only messages without a window, while null selects those of any window
    // and of the thread.
    HWND f = c.window == 1   ? a
             : c.window == 2 ? b
             : c.window == 3 ? reinterpret_cast<HWND>(-1)
                             : nullptr;
    MSG m{};
    BOOL got = PeekMessageA(&m, f, c.lo, c.hi, PM_REMOVE);
    EXPECT_EQ(got != 0, c.want != 0);
    if (got) {
      EXPECT_EQ(m.message, c.want);
    }
    // A match removes one message and leaves two; a filter that matches nothing must leave the
    // three untouched. For "window and range", a holds only WM_USER + 1, below the range, so
    // nothing is taken.
    EXPECT_EQ(w32::TestQueuedMessages().size(), got ? 2u : 3u);
  }
}

// The quit request waits until the posted message is taken, carries its exit code in wParam and is
// handed out once: the last peek finds nothing.
TEST_F(QueueTest, QuitComesAfterPostedMessagesAndGetMessageReturnsZero) {
  PostMessageA(a, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG m;
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  // WM_QUIT passes any filter.
  EXPECT_EQ(GetMessageA(&m, a, WM_USER, WM_USER), FALSE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, EmptyPeekPumpsTheBackEndThenIdles) {
  MSG m;
  uint32_t before = fake->clock;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // One empty peek idles once, and that idling is what moves the clock.
  EXPECT_EQ(fake->idles, 1);
  EXPECT_GT(fake->clock, before);
  EXPECT_GE(fake->polls, 1);
  // A queued message is handed out without idling.
  PostMessageA(a, WM_USER, 0, 0);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(fake->idles, 1);
}

// A thread that rests in its back end's wait is woken by a post from another thread, not by its
// own posts.
TEST_F(QueueTest, APostFromAnotherThreadWakesTheBackEnd) {
  // The thread is joined before the checks, so its post is surely in the queue and the wake count
  // no longer changes.
  std::thread other([&] { PostMessageA(a, WM_USER, 1, 0); });
  other.join();
  EXPECT_EQ(fake->wakes, 1);
  PostMessageA(a, WM_USER, 2, 0);
  // Still 1: the post from the test's own thread added no wake.
  EXPECT_EQ(fake->wakes, 1);
  EXPECT_EQ(Ids(Drain()), (std::vector<UINT>{WM_USER, WM_USER}));
}

TEST_F(QueueTest, SendMessageCallsTheProcedureAtOnceAndInvalidWindowsFail) {
  // Returning true from the hook supplies r as the result of the procedure; returning false passes
  // the message on.
  Hook() = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT& r) {
    if (m != WM_USER) return false;
    r = static_cast<LRESULT>(w * 2);
    return true;
  };
  EXPECT_EQ(SendMessageA(a, WM_USER, 21, 0), 42);
  EXPECT_TRUE(w32::TestQueuedMessages().empty());
  DestroyWindow(b);
  // The hook would have answered 42, so 0 shows that the procedure of the destroyed window was not
  // called.
  EXPECT_EQ(SendMessageA(b, WM_USER, 21, 0), 0);
  EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  MSG m;
  // GetMessageA gives -1 for a bad window, which is neither the 0 of WM_QUIT nor the usual TRUE.
  EXPECT_EQ(GetMessageA(&m, b, 0, 0), -1);
}

TEST_F(QueueTest, MessagesOfADestroyedWindowAreDropped) {
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  DestroyWindow(a);
  // Looks at the queue directly, because a peek would itself take or skip messages and hide what
  // DestroyWindow did.
  auto q = w32::TestQueuedMessages();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].message, WM_USER + 2u);
}

// ---------------------------------------------------------------- timers

int gTimerCalls = 0;
HWND gTimerHwnd = nullptr;
UINT_PTR gTimerId = 0;
// Notes its arguments in globals, since a timer procedure has no parameter for the caller's own
// data.
void CALLBACK CountingTimer(HWND h, UINT, UINT_PTR id, DWORD) {
  ++gTimerCalls;
  gTimerHwnd = h;
  gTimerId = id;
}

class TimerTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    // The globals outlive a test, so they are reset before the next one counts.
    gTimerCalls = 0;
    gTimerHwnd = nullptr;
    gTimerId = 0;
  }
  // The WM_TIMERs that successive peeks give at the present clock, without moving it.
  int TimersNow(UINT flags = PM_REMOVE) {
    int n = 0;
    MSG m;
    uint32_t keep = fake->clock;
    // With PM_REMOVE a due timer counts once and the later peeks are empty; with PM_NOREMOVE it
    // stays and counts in all five.
    for (int i = 0; i < 5; ++i) {
      // The empty peek before may have moved the clock, which could make another period fall due
      // in the middle of the count.
      fake->clock = keep;
      if (PeekMessageA(&m, nullptr, 0, 0, flags) && m.message == WM_TIMER) ++n;
    }
    fake->clock = keep;
    return n;
  }
};

TEST_F(TimerTest, DueTimerGivesOneMessageAndCallsItsProcedure) {
  ASSERT_EQ(SetTimer(a, 1, 10, CountingTimer), 1u);
  EXPECT_EQ(TimersNow(), 0) << "not due yet";
  // A timer is due as soon as its full period has passed: 10 ms is enough for a period of 10.
  fake->clock += 10;
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_TRUE(w32::TestQueuedMessages().empty()) << "a timer is never queued";
  // The message carries the timer's procedure, so dispatching calls that in place of the window
  // procedure.
  EXPECT_EQ(DispatchMessageA(&m), 0);
  EXPECT_EQ(gTimerCalls, 1);
  EXPECT_EQ(gTimerHwnd, a);
  EXPECT_EQ(gTimerId, 1u);
  EXPECT_TRUE(Log().empty()) << "a timer with a procedure does not reach the window";
}

// An empty peek tells the back end how long nothing can come but input: until the thread's
// next timer (none: no limit), whatever another thread's timers say.
TEST_F(TimerTest, AnEmptyPeekRestsUntilTheThreadsNextTimer) {
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(fake->restFor.back(), w32::kNothingDue);
  // The other thread sets a 2 ms timer of its own; if timers were shared, the rest of 18 ms
  // expected below would be shorter.
  std::thread other([] {
    SetTimer(nullptr, 0, 2, nullptr);
    MSG n;
    PeekMessageA(&n, nullptr, 0, 0, PM_NOREMOVE);
  });
  other.join();
  SetTimer(a, 1, 30, nullptr);
  fake->clock += 12;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // 30 ms less the 12 that have passed.
  EXPECT_EQ(fake->restFor.back(), 18u);
  SetTimer(nullptr, 0, 15, nullptr);  // 17 ms before the window's
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The new 15 ms timer is nearer than the window's, so it sets the rest.
  EXPECT_EQ(fake->restFor.back(), 15u);
  // A timer due but kept out by the filter leaves no time to rest.
  fake->clock += 100;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(fake->restFor.back(), 0u);
}

TEST_F(TimerTest, MissedPeriodsGiveOneMessage) {
  SetTimer(a, 1, 10, nullptr);
  // Periods that pass unseen do not pile up: the timer is either due or not.
  fake->clock += 1000;  // a hundred periods
  EXPECT_EQ(TimersNow(PM_NOREMOVE), 5) << "left in place by PM_NOREMOVE";
  EXPECT_TRUE(w32::TestQueuedMessages().empty());
  EXPECT_EQ(TimersNow(), 1);
  // Taking the message starts a new period, so 10 ms more make it due again.
  fake->clock += 10;
  EXPECT_EQ(TimersNow(), 1);
}

TEST_F(TimerTest, PostedMessagesComeBeforeADueTimer) {
  SetTimer(a, 1, 10, nullptr);
  fake->clock += 50;
  // Posted after the timer fell due and still delivered first, since timers are looked at only
  // when no posted message matches.
  PostMessageA(a, WM_USER, 0, 0);
  auto got = Ids(Drain(3));
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_TIMER}));
}

TEST_F(TimerTest, KilledOrForgedTimersCallNothing) {
  SetTimer(a, 1, 10, CountingTimer);
  fake->clock += 10;
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The message is already out when the timer is killed, so the dispatch has to find out for
  // itself that the timer is gone.
  EXPECT_TRUE(KillTimer(a, 1));
  DispatchMessageA(&m);
  EXPECT_EQ(gTimerCalls, 0);
  EXPECT_FALSE(KillTimer(a, 1));
  // A posted WM_TIMER naming a procedure that is no live timer's is not a call to that address.
  MSG forged{nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(&CountingTimer), 0, {0, 0}};
  DispatchMessageA(&forged);
  EXPECT_EQ(gTimerCalls, 0);
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIdsAndResetReplaces) {
  // Without a window the given id 0 is not used; SetTimer picks a fresh id and returns it.
  UINT_PTR t1 = SetTimer(nullptr, 0, 20, CountingTimer);
  UINT_PTR t2 = SetTimer(nullptr, 0, 20, CountingTimer);
  ASSERT_NE(t1, 0u);
  ASSERT_NE(t2, 0u);
  EXPECT_NE(t1, t2);
  EXPECT_TRUE(KillTimer(nullptr, t2));
  // Setting the same window timer again restarts it with the new period.
  SetTimer(a, 3, 10, nullptr);
  SetTimer(a, 3, 100, nullptr);
  // At 20 ms t1 is due. The window timer would be due too if its first period of 10 still held,
  // but it now runs to 100.
  fake->clock += 20;
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, t1);
  DispatchMessageA(&m);
  EXPECT_EQ(gTimerCalls, 1);
  // Otherwise t1 would come due again and be counted below.
  KillTimer(nullptr, t1);
  // 20 + 79 is 99, one short of the period of 100; the next step reaches it. This works to the
  // millisecond because TimersNow restores the clock.
  fake->clock += 79;
  EXPECT_EQ(TimersNow(), 0);
  fake->clock += 1;
  EXPECT_EQ(TimersNow(), 1);
}

TEST_F(TimerTest, InjectedFailureAndDestroyedWindows) {
  // Only the next SetTimer fails; the same call right after it succeeds.
  w32::TestFailSetTimer(1);
  EXPECT_EQ(SetTimer(a, 1, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(a, 1, 10, nullptr), 1u);
  DestroyWindow(a);
  fake->clock += 100;
  EXPECT_EQ(TimersNow(), 0) << "a window's timers die with it";
  EXPECT_EQ(SetTimer(a, 1, 10, nullptr), 0u);
}

// ---------------------------------------------------------------- keys

struct CharCase {
  UINT vk;
  bool shift;
  UINT want;  // 0: no WM_CHAR
};
void PrintTo(const CharCase& c, std::ostream* os) {
  *os << "vk " << c.vk << (c.shift ? " shift" : "");
}

class TranslateTest : public QueueTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(TranslateTest, KeyDownGivesItsCharacterAsTheNextMessage) {
  const CharCase& c = GetParam();
  SetFocus(a);
  // Shift is a key press of its own, so it adds a WM_KEYDOWN in front and is never released here.
  if (c.shift) w32::TestInjectKey(VK_SHIFT, true);
  w32::TestInjectKey(c.vk, true);
  w32::TestInjectKey(c.vk, false);
  std::vector<UINT> order;
  UINT ch = 0;
  MSG m;
  for (int i = 0; i < 10 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    if (m.message == WM_CHAR) ch = static_cast<UINT>(m.wParam);
    EXPECT_EQ(m.hwnd, a);
    // Translated only after it is recorded, so the WM_CHAR it produces shows up as the next peek's
    // message, ahead of the key up already waiting.
    TranslateMessage(&m);
  }
  // Builds the expected order from the plain pair: A with Shift becomes key down, key down,
  // WM_CHAR, key up.
  std::vector<UINT> want = {WM_KEYDOWN, WM_KEYUP};
  if (c.shift) want.insert(want.begin(), WM_KEYDOWN);
  if (c.want) want.insert(want.end() - 1, WM_CHAR);  // before the key goes up
  EXPECT_EQ(order, want);
  EXPECT_EQ(ch, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateTest,
    ::testing::Values(CharCase{'A', false, 'a'}, CharCase{'A', true, 'A'},
                      CharCase{'Z', false, 'z'}, CharCase{'5', false, '5'},
                      CharCase{VK_RETURN, false, '\r'}, CharCase{VK_ESCAPE, false, 27},
                      CharCase{VK_BACK, false, 8}, CharCase{VK_TAB, false, '\t'},
                      CharCase{VK_SPACE, false, ' '}, CharCase{VK_F2, false, 0},
                      CharCase{VK_LEFT, false, 0}, CharCase{VK_SHIFT, false, 0}),
    [](const auto& info) {
      // The suffix keeps the two cases for A apart, vk65 and vk65_shift, as test names must be
      // unique.
      return "vk" + std::to_string(info.param.vk) + (info.param.shift ? "_shift" : "");
    });

TEST_F(QueueTest, TypedTextThatRepeatsATranslatedKeyIsNotDoubled) {
  SetFocus(a);
  // Translating this press already gives q, so the q injected as text is dropped as its repeat,
  // while the exclamation mark passes through.
  w32::TestInjectKey('Q', true);
  w32::TestInjectChar('q');  // the back end's text for the same key
  w32::TestInjectChar('!');  // a character no key message gives
  w32::TestInjectKey('Q', false);
  std::vector<UINT> chars;
  MSG m;
  for (int i = 0; i < 10 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&m);
    if (m.message == WM_CHAR) chars.push_back(static_cast<UINT>(m.wParam));
  }
  EXPECT_EQ(chars, (std::vector<UINT>{'q', '!'}));
}

TEST_F(QueueTest, KeyStateFollowsTheMessagesTaken) {
  SetFocus(a);
  w32::TestInjectKey(VK_CONTROL, true);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  // The asynchronous state changes when the input arrives, GetKeyState only when the message is
  // removed. A negative value means the top bit, key down, is set.
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0) << "not taken yet";
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  w32::TestInjectKey(VK_CONTROL, false);
  Drain();
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST_F(QueueTest, AltF4ClosesAndDestroysTheWindow) {
  ShowWindow(a, SW_SHOW);
  Log().clear();
  w32::TestInjectKey(VK_F4, true, /*alt=*/true);
  MSG m;
  // Stops once the window is gone. The default handling turns Alt+F4 into WM_SYSCOMMAND, then
  // WM_CLOSE, then destruction, so each message has to be dispatched.
  for (int i = 0; i < 10 && IsWindow(a) && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_FALSE(IsWindow(a));
  auto seen = Seen({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY});
  EXPECT_EQ(seen,
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  for (auto& r : Log()) {
    if (r.msg == WM_SYSCOMMAND) {
      // The low four bits of a WM_SYSCOMMAND parameter are for the system's own use and must be
      // masked off before comparing.
      EXPECT_EQ(r.wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    }
  }
}

TEST_F(QueueTest, AKeyWithoutAltIsAPlainKeyAndF4AloneClosesNothing) {
  SetFocus(a);
  w32::TestInjectKey(VK_F4, true);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
  // Dispatched so that the default handling sees F4; without Alt it must leave the window alive.
  DispatchMessageA(&m);
  EXPECT_TRUE(IsWindow(a));
}

}  // namespace
}  // namespace usertest
