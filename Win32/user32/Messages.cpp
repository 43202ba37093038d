// The message queues: posting and sending, PeekMessageA and GetMessageA with the pump of the back
// end's input, TranslateMessage, DispatchMessageA and the default window procedure.
#include <algorithm>
#include <cstring>

#include "../gdi32/Screen.h"
#include "../kernel32/Errors.h"
#include "QueuePollers.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {
namespace {

constexpr size_t kMaxQueued = 10000;        // as Windows: a full queue refuses further posts
constexpr size_t kMaxEventsPerPump = 4096;  // a back end that never runs dry cannot hold the pump
constexpr DWORD kErrorNotEnoughQuota = 1816;
constexpr DWORD kErrorInvalidThreadId = 1444;
// Keystroke lParam: repeat count 1, extended key (bit 24), Alt held (bit 29), previous state
// (bit 30), transition (bit 31). Bits 25 and 26, reserved by Windows, carry Shift and Ctrl as
// they were when the key went down, for TranslateMessage.
constexpr LPARAM kExtended = 1 << 24;
constexpr LPARAM kShiftHeld = 1 << 25;
constexpr LPARAM kCtrlHeld = 1 << 26;
constexpr LPARAM kAltHeld = 1 << 29;
constexpr LPARAM kWasDown = 1 << 30;
// Shifted as unsigned because 1 << 31 does not fit a signed int.
constexpr LPARAM kKeyUp = static_cast<LPARAM>(1u << 31);

// A filter of 0, 0 means no filter; otherwise both ends are included.
bool InRange(UINT msg, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (lo <= msg && msg <= hi);
}

// A null filter takes everything, and -1 takes only thread messages, which have no window. With a
// real window as filter, thread messages are passed over.
bool WindowMatches(uintptr_t msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == 0;
  return msgHwnd && IsDescendant(msgHwnd, FromHandle(filter));
}

// Reads the shared clock value and cursor, so the lock must be held. The time is the last one
// noted; callers that have a newer clock reading overwrite it.
MSG Make(uintptr_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = ToHwnd(hwnd);
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Windowing().lastNow;
  m.pt = Windowing().cursor;
  return m;
}

// The caller holds the lock. A full queue drops the new message and reports failure; messages
// already queued are untouched.
bool PushLocked(uint32_t thread, const MSG& m) {
  Queue& q = QueueOf(thread);
  if (q.posted.size() >= kMaxQueued) {
    SetLastError(kErrorNotEnoughQuota);
    return false;
  }
  q.posted.push_back(m);
  // A thread that rests in its back end's wait hears of a post from another thread.
  if (thread != ThisThread()) TheBackend().Wake();
  return true;
}

// Runs when a message leaves the queue for good. It records the time and position for
// GetMessageTime and GetMessagePos, and moves syncKeys forward, so that GetKeyState follows the
// messages and not the raw input. The caller holds the lock.
void NoteRemoved(Queue& q, const MSG& m) {
  q.lastTime = static_cast<LONG>(m.time);
  q.lastPos = static_cast<DWORD>(MAKELONG(static_cast<SHORT>(m.pt.x), static_cast<SHORT>(m.pt.y)));
  uint8_t* k = Windowing().syncKeys;
  // Only a first press flips the toggle bit. A key at 0x00 goes to 0x81 when pressed, stays there
  // through repeats, falls to 0x01 on release, and the next press makes it 0x80.
  auto press = [&](int vk, bool repeat) {
    if (!repeat) k[vk] ^= 0x01;
    k[vk] |= 0x80;
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(m.wParam & 0xFF, (m.lParam & kWasDown) != 0); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: k[m.wParam & 0xFF] &= 0x01; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON, false); break;
    case WM_LBUTTONUP: k[VK_LBUTTON] &= 0x01; break;
    case WM_RBUTTONUP: k[VK_RBUTTON] &= 0x01; break;
    case WM_MBUTTONUP: k[VK_MBUTTON] &= 0x01; break;
    default: break;
  }
}

// Takes the oldest message that passes both filters and leaves the ones it skips in their order.
// Without remove, neither the queue nor the synchronous key state changes, so the same message can
// be found again.
bool TakePosted(uint32_t thread, HWND filter, UINT lo, UINT hi, bool remove, MSG& out) {
  Lock l(Windowing().lock);
  Queue& q = QueueOf(thread);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InRange(it->message, lo, hi) || !WindowMatches(FromHandle(it->hwnd), filter)) continue;
    out = *it;
    if (remove) {
      q.posted.erase(it);
      NoteRemoved(q, out);
    }
    return true;
  }
  return false;
}

// Paint messages are not queued here but made up from a window's invalid flag, so many
// invalidations yield one WM_PAINT. It is found again on each call until the flag is cleared.
// Hidden windows are skipped and keep their flag.
bool FindPaint(uint32_t thread, HWND filter, MSG& out) {
  Lock l(Windowing().lock);
  for (uintptr_t h : Windowing().windows) {
    auto w = Get(h);
    if (!w || w->thread != thread || !w->invalid || !WindowMatches(h, filter)) continue;
    if (!WindowIsShown(ToHwnd(h))) continue;
    out = Make(h, WM_PAINT, 0, 0);
    return true;
  }
  return false;
}

// The character TranslateMessage makes of a key, 0 for none.
UINT CharOfKey(UINT vk, bool shift, bool ctrl, bool caps) {
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_SPACE: return ' ';
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control characters: Ctrl+A is 1, Ctrl+Z is 26.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other: either one alone gives the capital, both or neither
    // the small letter ('A' 65 plus 32 is 'a' 97).
    return (shift != caps) ? vk : vk + ('a' - 'A');
  }
  if (ctrl) return 0;
  // The string is indexed by the digit, in the order of a US keyboard: Shift+2 picks '@' and
  // Shift+0 picks ')'.
  if (vk >= '0' && vk <= '9') return shift ? static_cast<UINT>(")!@#$%^&*("[vk - '0']) : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  return 0;
}

bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
  }
}

// Uses the clip rectangle if one is set, otherwise the whole display. The cursor must be limited
// before it is used to find the target window. Call with the lock held.
POINT ClampToCursorArea(int x, int y) {
  State& s = Windowing();
  int w, h, b;
  DisplayMode(w, h, b);
  RECT r = s.clipOn ? s.clip : RECT{0, 0, w, h};
  POINT p{x, y};
  p.x = std::clamp<LONG>(p.x, r.left, std::max(r.left, r.right - 1));
  p.y = std::clamp<LONG>(p.y, r.top, std::max(r.top, r.bottom - 1));
  return p;
}

// Must be called after keys has been updated for the event: a button's down message then includes
// its own flag and its up message does not. Shift and Ctrl count if either the key table or the
// event itself reports them.
WPARAM MouseKeyFlags(const InputEvent& ev) {
  const uint8_t* k = Windowing().keys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if ((k[VK_SHIFT] & 0x80) || ev.shift) f |= MK_SHIFT;
  if ((k[VK_CONTROL] & 0x80) || ev.ctrl) f |= MK_CONTROL;
  return f;
}

// Falls back from the focus window to the active one and then to the main window, passing over
// handles that no longer resolve. The result may still be no window, so callers check it.
uintptr_t KeyTarget() {
  State& s = Windowing();
  if (Get(s.focus)) return s.focus;
  if (Get(s.active)) return s.active;
  return FromHandle(WindowMain());
}

// Posts a mouse message to the window under the cursor (or the capture), in its client
// coordinates. A move right after a move to the same window replaces it, as Windows does.
void PostMouse(UINT msg, const InputEvent& ev, uintptr_t target, uint32_t now) {
  auto w = Get(target);
  // Input for a missing or disabled window is dropped; it is not handed to a parent.
  if (!w || !w->enabled) return;
  POINT p = Windowing().cursor;
  ScreenToClient(ToHwnd(target), &p);
  // The casts keep negative coordinates, which occur when a capturing window gets a move to its
  // left or above it: x = -5 is stored as 0xFFFB in the low word.
  LPARAM lp = MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y));
  MSG m = Make(target, msg, MouseKeyFlags(ev), lp);
  m.time = now;
  Queue& q = QueueOf(w->thread);
  // Only the last entry may be replaced. With a button message in between, both moves stay, so the
  // press keeps its place in the path of the mouse.
  if (msg == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
      q.posted.back().hwnd == m.hwnd) {
    q.posted.back() = m;
    return;
  }
  PushLocked(w->thread, m);
}

// Turns one back end event into queued messages and updates the key table, cursor and click memory
// on the way. The lock is held throughout, so a focus change is only flagged here; the caller acts
// on it once the lock is released.
void ConvertLocked(const InputEvent& ev, uint32_t now, bool& focusEvent) {
  State& s = Windowing();
  KeyEventMemo memo = s.lastKey;
  // The memo lasts for one event: only a Char that directly follows its KeyDown can be recognised
  // as the same keystroke.
  s.lastKey.valid = false;
  switch (ev.type) {
    case InputEvent::MouseMove: {
      s.cursor = ClampToCursorArea(ev.x, ev.y);
      PostMouse(WM_MOUSEMOVE, ev, s.capture ? s.capture : WindowAt(s.cursor), now);
      break;
    }
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp: {
      if (ev.button < 0 || ev.button > 2) break;
      static const int kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
      static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
      static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
      static const UINT kDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
      s.cursor = ClampToCursorArea(ev.x, ev.y);
      // While a window holds the capture it gets the mouse messages, wherever the cursor is.
      uintptr_t target = s.capture ? s.capture : WindowAt(s.cursor);
      bool down = ev.type == InputEvent::ButtonDown;
      if (down) {
        if (!(s.keys[kVk[ev.button]] & 0x80)) s.keys[kVk[ev.button]] ^= 0x01;
        s.keys[kVk[ev.button]] |= 0x80;
      } else {
        s.keys[kVk[ev.button]] &= 0x01;
      }
      UINT msg = down ? kDown[ev.button] : kUp[ev.button];
      if (down) {
        // A second press of the same button on the same window of a CS_DBLCLKS class, within the
        // double-click time and the double-click rectangle, is a double click; the press after
        // it starts a new click.
        auto w = Get(target);
        auto& c = s.lastClick;
        // The double-click width is centred on the first press, so a width of 4 allows 2 pixels
        // either way.
        int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        // The elapsed time is an unsigned 32-bit difference, so it stays right when the clock
        // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
        bool dbl = w && w->cls && (w->cls->wc.style & CS_DBLCLKS) && c.button == ev.button &&
                   c.hwnd == target && static_cast<uint32_t>(now - c.time) <= s.dblTime &&
                   std::abs(s.cursor.x - c.pt.x) <= half && std::abs(s.cursor.y - c.pt.y) <= half;
        if (dbl) {
          msg = kDbl[ev.button];
          // Forgetting the button makes a third quick press a plain click instead of a second
          // double click.
          c.button = -1;
        } else {
          c.button = ev.button;
          c.hwnd = target;
          c.time = now;
          c.pt = s.cursor;
        }
      }
      PostMouse(msg, ev, target, now);
      break;
    }
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: {
      UINT vk = ev.vk & 0xFF;
      if (vk == 0) break;
      bool down = ev.type == InputEvent::KeyDown;
      // Read before the table is changed, since both the toggle and the previous-state bit depend
      // on how the key stood before this event.
      bool wasDown = (s.keys[vk] & 0x80) != 0;
      if (down) {
        if (!wasDown) s.keys[vk] ^= 0x01;
        s.keys[vk] |= 0x80;
      } else {
        s.keys[vk] &= 0x01;
      }
      bool alt = ev.alt || (s.keys[VK_MENU] & 0x80);
      bool shift = ev.shift || (s.keys[VK_SHIFT] & 0x80);
      bool ctrl = ev.ctrl || (s.keys[VK_CONTROL] & 0x80);
      // For the Alt key itself the event decides: on its release bit 29 is clear, though the
      // message is still a WM_SYSKEYUP through the VK_MENU test below.
      if (vk == VK_MENU) alt = down;
      // Alt makes a system key unless Ctrl is held too, so Ctrl+Alt combinations arrive as
      // ordinary WM_KEYDOWN. F10 and Alt itself are system keys in any case.
      bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
      LPARAM lp = 1;
      if (IsExtendedKey(vk)) lp |= kExtended;
      if (alt) lp |= kAltHeld;
      if (shift) lp |= kShiftHeld;
      if (ctrl) lp |= kCtrlHeld;
      // A release has the previous-state bit set in every case. A press has it only for a repeat,
      // which is how NoteRemoved knows not to flip the toggle again.
      if (down ? (ev.repeat || wasDown) : true) lp |= kWasDown;
      if (!down) lp |= kKeyUp;
      UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      uintptr_t target = KeyTarget();
      auto w = Get(target);
      if (w) {
        MSG m = Make(target, msg, vk, lp);
        m.time = now;
        PushLocked(w->thread, m);
      }
      if (down && !sys) {
        // Remembers the character that TranslateMessage is expected to make, so that the back
        // end's Char event for it is not delivered a second time. When CharOfKey gives 0, as for
        // punctuation keys, the Char event is let through and becomes the WM_CHAR.
        s.lastKey.valid = true;
        s.lastKey.ch = CharOfKey(vk, shift, ctrl, (s.keys[VK_CAPITAL] & 0x01) != 0);
      }
      break;
    }
    case InputEvent::Char: {
      // The character of the key just reported comes from TranslateMessage already.
      if (memo.valid && memo.ch != 0 && memo.ch == ev.ch) break;
      uintptr_t target = KeyTarget();
      auto w = Get(target);
      if (w && ev.ch) {
        MSG m = Make(target, WM_CHAR, ev.ch, 1);
        m.time = now;
        PushLocked(w->thread, m);
      }
      break;
    }
    case InputEvent::Close: {
      // A close request is posted to the main window as WM_CLOSE, so the application can still
      // decline it.
      uintptr_t target = FromHandle(WindowMain());
      auto w = Get(target);
      if (w) PushLocked(w->thread, Make(target, WM_CLOSE, 0, 0));
      break;
    }
    case InputEvent::FocusGained:
    case InputEvent::FocusLost: focusEvent = true; break;
  }
}

}  // namespace

// The message goes to the queue of the thread that owns the window, which need not be the calling
// thread.
bool PostTo(uintptr_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return PushLocked(w->thread, Make(hwnd, msg, wParam, lParam));
}

// Moves waiting input into the message queues and returns the clock reading used as its time
// stamp. Injected input is taken before the back end is polled. Call it without the lock, as focus
// changes run window procedures.
uint32_t PumpInput() {
  // The events are taken first and stamped with the clock read after them, so that no message
  // carries a time before its event was due.
  std::vector<InputEvent> events;
  InputEvent ev;
  while (events.size() < kMaxEventsPerPump && (TakeInjectedInput(ev) || TheBackend().PollEvent(ev)))
    events.push_back(ev);
  uint32_t now = user::Now();
  for (const InputEvent& e : events) {
    // Events are handled one by one, and a focus change takes effect before the next event is
    // converted. A key that follows it in the same batch is therefore aimed at the new focus
    // window.
    bool focusEvent = false;
    {
      Lock l(Windowing().lock);
      ConvertLocked(e, now, focusEvent);
    }
    // Activation messages are sent, not posted: the window hears them before anything queued.
    if (focusEvent) AppFocus(e.type == InputEvent::FocusGained);
  }
  return now;
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// ---------------------------------------------------------------- posting and sending

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(ThisThread(), msg, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    // PostTo takes the same lock again inside this loop, so the lock has to be one its holder can
    // enter repeatedly.
    Lock l(Windowing().lock);
    for (uintptr_t h : Windowing().zorder) PostTo(h, msg, wParam, lParam);
    return TRUE;
  }
  return PostTo(FromHandle(hwnd), msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock l(Windowing().lock);
  // The calling thread is accepted even before it has a queue; any other thread must already have
  // one.
  bool known = threadId == ThisThread();
  for (auto& q : Windowing().queues) known = known || q.first == threadId;
  if (!known) {
    SetLastError(kErrorInvalidThreadId);
    return FALSE;
  }
  return PushLocked(threadId, Make(0, msg, wParam, lParam)) ? TRUE : FALSE;
}

// Calls the window procedure directly and returns its result. The message skips the queue, so it
// overtakes everything posted earlier and does not touch the synchronous key state.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<uintptr_t> tops;
    {
      Lock l(Windowing().lock);
      // Copied because the procedures run without this lock and may create, destroy or reorder
      // windows. Each handle is looked up again before its call, so a window destroyed by an
      // earlier one is skipped.
      tops = Windowing().zorder;
    }
    for (uintptr_t h : tops)
      if (auto w = Get(h)) CallProc(w, msg, wParam, lParam);
    return 0;
  }
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallProc(w, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  Lock l(Windowing().lock);
  Queue& q = QueueOf(ThisThread());
  // Quitting is a flag and not a queued message: PeekMessageA looks at it only after it finds no
  // matching posted message, so work posted before the quit is still delivered. A second call only
  // replaces the exit code.
  q.quit = true;
  q.quitCode = exitCode;
}

// ---------------------------------------------------------------- taking messages

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const uint32_t thread = ThisThread();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (TakePosted(thread, hwnd, filterMin, filterMax, remove, *msg)) return TRUE;

  // Nothing queued: the back end's input becomes messages, the screen shows a changed frame.
  uint32_t now = PumpInput();
  ScreenPresentIfDirty();
  // Runs between the pump and the second look at the queue, so that what a poller posts is picked
  // up in this same call.
  const uint32_t pollersDue = RunQueuePollers(now);
  if (TakePosted(thread, hwnd, filterMin, filterMax, remove, *msg)) return TRUE;
  {
    Lock l(Windowing().lock);
    Queue& q = QueueOf(thread);
    // The message filters are not applied to the quit flag, so a loop that asks for a narrow range
    // still learns of it.
    if (q.quit) {
      *msg = Make(0, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(q.quitCode)), 0);
      msg->time = now;
      if (remove) {
        q.quit = false;
        NoteRemoved(q, *msg);
      }
      return TRUE;
    }
  }
  // Paint is checked ahead of timers. The window's procedure has to clear the invalid state,
  // otherwise this branch is taken on the next call as well and the timers below are not reached.
  if (InRange(WM_PAINT, filterMin, filterMax) && FindPaint(thread, hwnd, *msg)) {
    msg->time = now;  // stays until the window is validated
    return TRUE;
  }
  if (InRange(WM_TIMER, filterMin, filterMax)) {
    Lock l(Windowing().lock);
    Timer t;
    if (DueTimer(thread, FromHandle(hwnd), hwnd == nullptr, now, t)) {
      *msg = Make(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
      msg->time = now;
      // A timer is rearmed only when its message is removed; after a PM_NOREMOVE look it is still
      // due and is found again.
      if (remove) {
        RearmTimer(t.hwnd, t.id, t.thread, now);
        NoteRemoved(QueueOf(thread), *msg);
      }
      return TRUE;
    }
  }
  // Nothing to take: until the thread's next timer or the pollers' next post nothing can come
  // but input (or a post from another thread, which wakes the back end).
  uint32_t due;
  {
    Lock l(Windowing().lock);
    // The earlier of the two limits is used, so that resting for a far-off timer does not delay a
    // poller.
    due = std::min(NextTimerDue(thread, now), pollersDue);
  }
  // Called outside the lock, so other threads can post and wake this one while it rests.
  TheBackend().IdleFor(due);
  return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  // The loop has no wait of its own, because an empty PeekMessageA already rests in the back end.
  // The window is checked again on each turn, as it may be destroyed in the meantime; the result
  // is then -1, distinct from the FALSE of WM_QUIT.
  for (;;) {
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Get(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE))
      return msg->message == WM_QUIT ? FALSE : TRUE;
  }
}

BOOL WaitMessage() {
  MSG m;
  // PM_NOREMOVE leaves the message in place for the caller's next PeekMessageA or GetMessageA.
  while (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
  }
  return TRUE;
}

LONG GetMessageTime() {
  Lock l(Windowing().lock);
  // Changes only when a message is removed; looking with PM_NOREMOVE does not affect it.
  return QueueOf(ThisThread()).lastTime;
}

DWORD GetMessagePos() {
  Lock l(Windowing().lock);
  return QueueOf(ThisThread()).lastPos;
}

// ---------------------------------------------------------------- translating and dispatching

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  Lock l(Windowing().lock);
  const uint8_t* k = Windowing().syncKeys;
  // The lParam bits hold the modifiers as they were at the press, so Shift counts even when the
  // back end reported it only with the key event and sent no separate Shift key press.
  bool shift = (k[VK_SHIFT] & 0x80) || (msg->lParam & kShiftHeld);
  bool ctrl = (k[VK_CONTROL] & 0x80) || (msg->lParam & kCtrlHeld);
  bool caps = (k[VK_CAPITAL] & 0x01) != 0;
  // Ctrl is ignored for system keys, so control characters are made only from WM_KEYDOWN.
  UINT ch = CharOfKey(static_cast<UINT>(msg->wParam & 0xFF), shift, ctrl && m == WM_KEYDOWN, caps);
  if (ch == 0) return TRUE;
  // The character is the next message the thread takes, ahead of anything queued.
  MSG c = *msg;
  c.message = (m == WM_SYSKEYDOWN) ? WM_SYSCHAR : WM_CHAR;
  c.wParam = ch;
  // The two private modifier bits are taken out before the application sees the character message.
  c.lParam = msg->lParam & ~(kShiftHeld | kCtrlHeld);
  uint32_t thread = ThisThread();
  if (auto w = Get(msg->hwnd)) thread = w->thread;
  // Placed directly and not through PushLocked, so a full queue does not lose the character.
  QueueOf(thread).posted.push_front(c);
  return TRUE;
}

// Timer messages that carry a procedure go to that procedure, everything else to the window's own.
// A message whose window no longer exists is dropped with result 0.
LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only the procedure of a live timer is called: a posted WM_TIMER cannot name any address.
    TIMERPROC proc = nullptr;
    {
      Lock l(Windowing().lock);
      for (auto& t : Windowing().timers)
        if (t.hwnd == FromHandle(msg->hwnd) && t.id == msg->wParam &&
            reinterpret_cast<LPARAM>(t.proc) == msg->lParam && (t.hwnd || t.thread == ThisThread()))
          proc = t.proc;
    }
    // Called after the lock is released, so the procedure may set or kill timers, its own
    // included.
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
    // A thread timer whose procedure was not found has nowhere to go. With a window, the message
    // carries on to the window procedure as a plain WM_TIMER.
    if (!msg->hwnd) return 0;
  }
  auto w = Get(msg->hwnd);
  if (!w) return 0;
  return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // TRUE lets the operation go on; a 0 from WM_NCCREATE would make window creation fail.
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    // A window that wants to ask before closing handles WM_CLOSE itself and does not pass it on.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window, through the system menu's close command.
      if ((wParam & 0xFF) == VK_F4) {
        HWND top = ToHwnd(TopLevelOf(FromHandle(hwnd)));
        // Closing runs in steps, SC_CLOSE, then WM_CLOSE, then DestroyWindow, and the window can
        // step in at each message.
        if (top) SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off: 0xF062
      // is still SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Even an unhandled paint must clear the invalid region, or FindPaint would offer the same
      // window again. If BeginPaint fails, ValidateRect does that instead.
      if (BeginPaint(hwnd, &ps))
        EndPaint(hwnd, &ps);
      else
        ValidateRect(hwnd, nullptr);
      return 0;
    }
    case WM_ERASEBKGND: return DefaultErase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      // A window that is activated takes the keyboard focus, unless its procedure handles the
      // message in its own way.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r;
      if (!WindowScreenRect(hwnd, r)) return HTNOWHERE;
      // The point is in screen coordinates, and the right and bottom edges lie outside. The whole
      // window counts as client area; no borders or caption are told apart.
      return (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) ? HTCLIENT
                                                                                : HTNOWHERE;
    }
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return DefaultText(hwnd, msg, wParam, lParam);
    default: return 0;
  }
}

// With 0 for every message, a usual message loop goes on to TranslateMessage and DispatchMessageA.
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg) { return 0; }

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  // The program has no accelerator resources.
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

void InitCommonControls() {}
