// Windows: creation, showing and activation, painting, geometry, longs, the display change.
#include <cstring>

#include "UserFixture.h"

namespace usertest {
namespace {

// Tests here drive the Win32 window calls against a FakeBackend and then read what reached
// RecordingProc. UserTest::SetUp gives a fresh machine, an empty log and no hook, and this class
// adds the window class "W". A test clears Log() just before the step it wants to observe, so that
// messages from creating the window don't count, and sets Hook() when it must answer or inspect a
// message before DefWindowProcA does.
class WindowTest : public UserTest {
 protected:
  void SetUp() override {
    // The base goes first because it resets the window state and installs the back end that the
    // registration then runs on.
    UserTest::SetUp();
    // A zero atom means the registration failed. A fatal failure in SetUp makes gtest skip the
    // test body, so no test goes on without its class.
    ASSERT_NE(Register("W", CS_DBLCLKS), 0);
  }
};

TEST_F(WindowTest, CreateDeliversNcCreateAndCreateBeforeReturning) {
  int param = 0;
  CREATESTRUCTA seen{};
  HWND during = nullptr;
  // Returning false lets DefWindowProcA answer too, so creation goes ahead as if the hook weren't
  // there.
  Hook() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_CREATE) {
      // Copied by value because the checks run after CreateWindowExA has returned, when the struct
      // behind lParam may be gone.
      seen = *reinterpret_cast<CREATESTRUCTA*>(l);
      during = h;
    }
    return false;
  };
  // The style lacks the WS_VISIBLE bit (0x10000000), which is why the window must still be hidden
  // after creation.
  HWND h = CreateWindowExA(0, "w", "Title", 0x86000008, 3, 4, 640, 480, nullptr, nullptr, nullptr,
                           &param);  // class names match without regard to case
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(during, h);
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(seen.cx, 640);
  EXPECT_EQ(seen.cy, 480);
  EXPECT_EQ(seen.x, 3);
  EXPECT_EQ(seen.y, 4);
  EXPECT_EQ(static_cast<DWORD>(seen.style), 0x86000008u);
  EXPECT_STREQ(seen.lpszName, "Title");
  // Seen drops the messages outside the set but keeps the log's order, so other messages in
  // between don't upset the comparison.
  auto order = Seen({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), static_cast<LONG>(0x86000008));
  // Eight bytes hold the five letters and the terminator. The returned length leaves the
  // terminator out: 5 here, and 2 when a size of 3 has room for "Ti" and its null.
  char text[8];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
  EXPECT_EQ(GetWindowTextA(h, text, 3), 2) << "cut to the buffer";
  EXPECT_STREQ(text, "Ti");
  EXPECT_EQ(fake->title, "Title");
}

TEST_F(WindowTest, CreationFailures) {
  struct Case {
    const char* name;
    // Runs after the loop has cleared the log and the hook and counted the handles, so a case can
    // install its own hook and a leak during creation shows.
    std::function<void()> arrange;
    const char* cls;
    DWORD style;
    DWORD error;  // 0: not checked
    // Whether WM_DESTROY must reach the procedure. It separates a window that got as far as
    // WM_CREATE from one that was given up earlier.
    bool destroyHeard;
  };
  const Case cases[] = {
      {"unknown class", [] {}, "Nope", WS_POPUP, ERROR_CANNOT_FIND_WND_CLASS, false},
      {"injected failure", [] { w32::TestFailCreateWindow(1); }, "W", WS_POPUP, 0, false},
      {"WM_NCCREATE refuses",
       [] {
         // RecordingProc uses r just when the hook returns true, so setting it for other messages
         // does no harm. A result of 0 to WM_NCCREATE refuses the window before WM_CREATE is sent,
         // and no WM_DESTROY follows.
         Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
           r = 0;
           return m == WM_NCCREATE;
         };
       },
       "W", WS_POPUP, 0, false},
      {"WM_CREATE refuses",
       [] {
         // WM_CREATE refuses with -1, not 0. By then the window exists, so it is torn down through
         // WM_DESTROY.
         Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
           r = -1;
           return m == WM_CREATE;
         };
       },
       "W", WS_POPUP, 0, true},
      {"child without parent", [] {}, "W", WS_CHILD, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Hook() = nullptr;
    size_t handles = w32::HandleCount();
    c.arrange();
    HWND h = Make(c.cls, c.style);
    EXPECT_EQ(h, nullptr);
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(!Seen({WM_DESTROY}).empty(), c.destroyHeard);
    EXPECT_EQ(w32::HandleCount(), handles) << "nothing is left behind";
  }
  // The cases above all expect null, so a creation that could never succeed would pass them. This
  // one has to work.
  Hook() = nullptr;
  EXPECT_NE(Make("W"), nullptr) << "one injected failure only";
}

TEST_F(WindowTest, FirstShowActivatesTheApplicationAndTheWindow) {
  HWND h = Make("W");
  Log().clear();
  // ShowWindow returns the earlier visibility, not success: FALSE for the first show and TRUE for
  // the second.
  EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL)) << "was hidden";
  auto first = Seen({WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS});
  EXPECT_EQ(first, (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
  for (auto& r : Log()) {
    if (r.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(r.wParam, static_cast<WPARAM>(TRUE));
    }
    if (r.msg == WM_ACTIVATE) {
      EXPECT_EQ(r.wParam, static_cast<WPARAM>(WA_ACTIVE));
    }
  }
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetForegroundWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_TRUE(IsWindowVisible(h));
  // Cleared again so that the second show is judged on its own messages.
  Log().clear();
  EXPECT_TRUE(ShowWindow(h, SW_SHOWNORMAL));
  EXPECT_TRUE(Seen({WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE}).empty()) << "already shown";
}

TEST_F(WindowTest, MaximisedPopupCoversTheDisplayAndFollowsItsChanges) {
  HWND h = Make("W", 0x86000008, 50, 60, 320, 200);
  Log().clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  // The edges of the window rectangle are compared with the display size directly, as right and
  // bottom are exclusive and the left top corner is 0,0.
  int dw = GetSystemMetrics(SM_CXSCREEN), dh = GetSystemMetrics(SM_CYSCREEN);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, dw);
  EXPECT_EQ(r.bottom, dh);
  EXPECT_TRUE(IsZoomed(h));
  // Guards the loop below, which would pass without checking anything if no WM_SIZE had come.
  bool sizeSeen = false;
  for (auto& rec : Log())
    if (rec.msg == WM_SIZE) {
      sizeSeen = true;
      EXPECT_EQ(rec.wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
      EXPECT_EQ(rec.lParam, MAKELPARAM(dw, dh));
    }
  EXPECT_TRUE(sizeSeen);

  // A second top-level window that is neither maximised nor shown. It must keep its size and still
  // hear WM_DISPLAYCHANGE, which makes the count below 2.
  HWND plain = Make("W", WS_POPUP, 0, 0, 100, 100);
  Log().clear();
  // The depth travels in wParam and the size in lParam, width in the low word: 1024 by 768 packs
  // to 0x03000400.
  w32::WindowsDisplayModeChanged(1024, 768, 8);
  GetClientRect(h, &r);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  GetClientRect(plain, &r);
  EXPECT_EQ(r.right, 100) << "only maximised windows follow the display";
  int changes = 0;
  for (auto& rec : Log()) {
    if (rec.msg == WM_DISPLAYCHANGE) {
      ++changes;
      EXPECT_EQ(rec.wParam, 8u);
      EXPECT_EQ(rec.lParam, MAKELPARAM(1024, 768));
    }
  }
  EXPECT_EQ(changes, 2) << "every top-level window hears it";
  // Just the maximised window is resized, so the WM_SIZE at the front is its own and must precede
  // the first WM_DISPLAYCHANGE of either window.
  auto order = Seen({WM_SIZE, WM_DISPLAYCHANGE});
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), static_cast<UINT>(WM_SIZE)) << "resized before the news";
}

TEST_F(WindowTest, UpdateWindowPaintsOnlyAnInvalidWindow) {
  HWND h = Make("W", WS_POPUP | WS_VISIBLE);
  PAINTSTRUCT seen{};
  int paints = 0;
  // BeginPaint hands out the invalid area in rcPaint and makes the window valid, which is what
  // lets the next UpdateWindow find nothing to do. The struct is kept outside the hook so the test
  // can read the area afterwards.
  Hook() = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_PAINT) return false;
    ++paints;
    BeginPaint(hw, &seen);
    EndPaint(hw, &seen);
    r = 0;
    return true;
  };
  // UpdateWindow calls the procedure itself and doesn't wait for the message queue, so the count
  // is up to date when it returns.
  UpdateWindow(h);
  EXPECT_EQ(paints, 1) << "a new window is invalid";
  // 200 is the default width of Make: the whole client area is invalid at first.
  EXPECT_EQ(seen.rcPaint.right, 200);
  UpdateWindow(h);
  EXPECT_EQ(paints, 1) << "valid now";
  // Only this part becomes invalid, so rcPaint must match it and not the full window. FALSE asks
  // for no erasing, which fErase reports back.
  RECT part{10, 10, 20, 30};
  InvalidateRect(h, &part, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(seen.rcPaint.left, 10);
  EXPECT_EQ(seen.rcPaint.bottom, 30);
  EXPECT_FALSE(seen.fErase);
  // A hidden window is not painted.
  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  EXPECT_EQ(paints, 2);
}

TEST_F(WindowTest, QueueGivesWmPaintUntilTheWindowIsValid) {
  HWND h = Make("W", WS_POPUP | WS_VISIBLE);
  MSG m;
  // PM_REMOVE doesn't take WM_PAINT away. It is produced for as long as the window is invalid, and
  // nothing here dispatches or validates it, so both rounds get it.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, h);
  }
  // The paint message was never stored in the queue, so the queue is empty even while peeks keep
  // returning it.
  EXPECT_TRUE(w32::TestQueuedMessages().empty());
  ValidateRect(h, nullptr);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // Posted before the window is made invalid, yet the order of these two lines doesn't decide the
  // result: WM_PAINT comes when no posted message is waiting.
  PostMessageA(h, WM_USER, 0, 0);
  InvalidateRect(h, nullptr, FALSE);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER)) << "posted messages first";
}

TEST_F(WindowTest, GeometryOfWindowsAndChildren) {
  HWND top = Make("W", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
  // A child's position counts from its parent's client area. The popup has no frame, so the child
  // lands at 100+10, 50+20, that is 110,70 on the screen.
  HWND child = Make("W", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, top);
  ASSERT_TRUE(top && child);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 70);
  // p still holds the screen point 110,70. Less the parent's origin 100,50 it gives 10,20, the
  // child's place in its parent.
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  // The child covers 110 to 160 across and 70 to 110 down, so 115,75 hits it. 105,55 is inside the
  // parent alone, and 5,5 is outside both.
  EXPECT_EQ(WindowFromPoint(POINT{115, 75}), child);
  EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // The child moves with its parent.
  MoveWindow(top, 0, 0, 300, 200, TRUE);
  // The parent now sits at 0,0, so the child's screen position equals its offset.
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  // Destroying the parent destroys the child.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, TopWindowsOfTheDesktopAndOfAWindow) {
  // A null handle stands for the desktop, which has no top-level windows yet.
  EXPECT_EQ(GetTopWindow(nullptr), nullptr);
  HWND a = Make("W", WS_POPUP | WS_VISIBLE);
  HWND b = Make("W", WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetTopWindow(nullptr), b);  // the newest on top
  // Bringing a window to the foreground also raises it in the stacking order.
  SetForegroundWindow(a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_EQ(GetTopWindow(GetDesktopWindow()), a);
  EXPECT_EQ(GetTopWindow(a), nullptr);
  HWND c1 = Make("W", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  // Made without WS_VISIBLE: a hidden child counts in the stacking order as well.
  HWND c2 = Make("W", WS_CHILD, 0, 0, 10, 10, a);
  EXPECT_EQ(GetTopWindow(a), c2);
  DestroyWindow(c2);
  EXPECT_EQ(GetTopWindow(a), c1);
  EXPECT_EQ(GetTopWindow(c1), nullptr);
  DestroyWindow(a);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  // Null is also the answer for a window without children, so the error code is what tells a dead
  // handle apart.
  EXPECT_EQ(GetTopWindow(a), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, WinHelpIsLoggedNotShown) {
  // Collects the effects logged while it is in scope. The calls show nothing, so the log lines are
  // the result to check.
  w32::EffectCapture cap;
  EXPECT_TRUE(
      WinHelpA(nullptr, "C:\\HELP\\GAME.HLP", HELP_KEY, reinterpret_cast<ULONG_PTR>("ships")));
  EXPECT_TRUE(WinHelpA(nullptr, nullptr, HELP_QUIT, 0));
  HELPWININFOA place{};
  // Six 32-bit fields make 24 bytes, the two characters 26, and alignment rounds that up to the 28
  // in the expected line.
  place.wStructSize = sizeof place;
  place.wMax = SW_SHOW;
  // Two bytes: the letter and its terminator, which fill rgchMember.
  std::memcpy(place.rgchMember, "m", 2);
  EXPECT_TRUE(WinHelpA(nullptr, "a.hlp", HELP_SETWINPOS, reinterpret_cast<ULONG_PTR>(&place)));
  // The last parameter is logged by command: as text for HELP_KEY, as a number for HELP_QUIT and
  // field by field for HELP_SETWINPOS. A null file becomes an empty string.
  EXPECT_EQ(cap.Of("winhelp"),
            (std::vector<std::string>{
                "{\"effect\":\"winhelp\",\"file\":\"C:\\\\HELP\\\\GAME.HLP\",\"command\":257,"
                "\"text\":\"ships\"}",
                "{\"effect\":\"winhelp\",\"file\":\"\",\"command\":2,\"data\":0}",
                "{\"effect\":\"winhelp\",\"file\":\"a.hlp\",\"command\":515,\"size\":28,\"x\":0,"
                "\"y\":0,\"width\":0,\"height\":0,\"show\":5,\"window\":\"m\"}"}));
}

TEST_F(WindowTest, WindowLongsHoldPointers) {
  HWND h = Make("W");
  // Wider than 32 bits, so a value cut to a LONG on its way in or out would fail the comparison.
  LONG_PTR big = static_cast<LONG_PTR>(0x1122334455667788ll);
  EXPECT_EQ(SetWindowLongA(h, GWL_USERDATA, big), 0);
  EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), big);
  // It captures nothing, so the unary plus below can turn it into a plain function pointer to
  // store as the procedure.
  auto other = [](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_USER ? 99 : DefWindowProcA(hw, m, w, l);
  };
  WNDPROC old =
      reinterpret_cast<WNDPROC>(SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+other)));
  EXPECT_EQ(old, &RecordingProc);
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 99);
  // Calling the old procedure directly goes round the new one: with no hook set, RecordingProc
  // passes WM_USER to DefWindowProcA, which answers 0 instead of 99.
  EXPECT_EQ(CallWindowProcA(old, h, WM_USER, 0, 0), 0);
  SetWindowLongA(h, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN));
  // Index 0 addresses the extra bytes of the window, and class "W" asked for none. A stored zero
  // would look the same, so the error, 1413 for an invalid index, settles it.
  EXPECT_EQ(GetWindowLongA(h, 0), 0) << "no extra bytes";
  EXPECT_EQ(GetLastError(), 1413u);
}

TEST_F(WindowTest, CloseGoesThroughDestroy) {
  HWND h = Make("W", WS_POPUP | WS_VISIBLE);
  HWND other = Make("W", WS_POPUP | WS_VISIBLE);
  // The window made visible last is the active one. Closing it must therefore move the activation,
  // which the later checks depend on.
  ASSERT_EQ(GetActiveWindow(), other);
  Log().clear();
  // No hook answers WM_CLOSE, so DefWindowProcA does, and its answer is to destroy the window.
  SendMessageA(other, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(other));
  EXPECT_EQ(Seen({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(GetActiveWindow(), h) << "the next window takes over";
  // The handle is dead by now, so destroying it again must fail.
  EXPECT_FALSE(DestroyWindow(other));
  EXPECT_EQ(w32::WindowMain(), h);
}

TEST_F(WindowTest, FocusFromTheBackEnd) {
  HWND h = Make("W", WS_POPUP | WS_VISIBLE);
  Log().clear();
  w32::InputEvent lost;
  lost.type = w32::InputEvent::FocusLost;
  w32::TestInjectInput(lost);
  MSG m;
  // Injected input takes effect when the thread looks at its queue. PM_NOREMOVE makes it look
  // without taking a message out.
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  w32::InputEvent gained;
  gained.type = w32::InputEvent::FocusGained;
  w32::TestInjectInput(gained);
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(GetActiveWindow(), h);
  // Kept with wParam, since the same two messages come on losing and on gaining focus. Going out,
  // the window hears first and then the application; coming back it is the other way round.
  std::vector<std::pair<UINT, WPARAM>> act;
  for (auto& r : Log())
    if (r.msg == WM_ACTIVATE || r.msg == WM_ACTIVATEAPP) act.emplace_back(r.msg, r.wParam);
  std::vector<std::pair<UINT, WPARAM>> want = {{WM_ACTIVATE, WA_INACTIVE},
                                               {WM_ACTIVATEAPP, FALSE},
                                               {WM_ACTIVATEAPP, TRUE},
                                               {WM_ACTIVATE, WA_ACTIVE}};
  EXPECT_EQ(act, want);
}

}  // namespace
}  // namespace usertest
