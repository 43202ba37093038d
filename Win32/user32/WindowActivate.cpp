// Showing and hiding windows, activation and the input focus.
#include <algorithm>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {
namespace {

// Returns a snapshot, so that callers can send messages without the lock while window procedures
// reorder or destroy windows.
std::vector<uintptr_t> TopLevelsOfThread(uint32_t thread) {
  Lock l(Windowing().lock);
  std::vector<uintptr_t> out;
  for (uintptr_t h : Windowing().zorder) {
    auto w = Get(h);
    if (w && w->thread == thread) out.push_back(h);
  }
  return out;
}

void BringToTop(uintptr_t h) {
  auto& z = Windowing().zorder;
  auto it = std::find(z.begin(), z.end(), h);
  // Only top-level windows are in zorder; other handles are left alone.
  if (it == z.end()) return;
  z.erase(it);
  z.insert(z.begin(), h);
}

}  // namespace

void SetFocusTo(uintptr_t h) {
  uintptr_t old;
  {
    // The focus changes before either message is sent, so a handler that calls GetFocus already
    // sees the new window. Setting the same focus again sends nothing.
    Lock l(Windowing().lock);
    old = Windowing().focus;
    if (old == h) return;
    Windowing().focus = h;
  }
  if (old) SendMessageA(ToHwnd(old), WM_KILLFOCUS, reinterpret_cast<WPARAM>(ToHwnd(h)), 0);
  if (h) SendMessageA(ToHwnd(h), WM_SETFOCUS, reinterpret_cast<WPARAM>(ToHwnd(old)), 0);
}

// Makes a top-level window the active one: the old one hears WM_ACTIVATE WA_INACTIVE, the
// application WM_ACTIVATEAPP when it was not active, the new one WM_ACTIVATE, and the new one
// takes the focus unless its procedure gave it to one of its children.
void Activate(uintptr_t h, WPARAM how, bool appStaysActive) {
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    // A window that is already active gets no messages and is not raised either.
    if (!Get(h) || Windowing().active == h) return;
    old = Windowing().active;
  }
  if (old) {
    SendMessageA(ToHwnd(old), WM_NCACTIVATE, FALSE, 0);
    SendMessageA(ToHwnd(old), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(ToHwnd(h)));
  }
  {
    Lock l(Windowing().lock);
    // The handlers of the old window ran without the lock and may have destroyed h, so it is
    // looked up again.
    if (!Get(h)) return;
    Windowing().active = h;
    Windowing().lastActive = h;
    BringToTop(h);
  }
  // Deactivate clears the active window before it calls here, so old is 0 although the application
  // never became inactive; appStaysActive keeps WM_ACTIVATEAPP from being sent in that case.
  if (!old && !appStaysActive) {
    for (uintptr_t t : TopLevelsOfThread(ThisThread()))
      SendMessageA(ToHwnd(t), WM_ACTIVATEAPP, TRUE, 0);
  }
  SendMessageA(ToHwnd(h), WM_NCACTIVATE, TRUE, 0);
  SendMessageA(ToHwnd(h), WM_ACTIVATE, how, reinterpret_cast<LPARAM>(ToHwnd(old)));
  bool focusInside;
  {
    Lock l(Windowing().lock);
    focusInside = Windowing().focus && IsDescendant(Windowing().focus, h);
  }
  // The focus moves only if h is still alive and active, since its WM_ACTIVATE handler may have
  // activated another window.
  if (!focusInside && Get(h) && Windowing().active == h) SetFocusTo(h);
}

// The active window went away (hidden or destroyed): another visible top-level window of the
// thread becomes active, or the application is no longer active.
void Deactivate(uintptr_t h) {
  {
    Lock l(Windowing().lock);
    if (Windowing().active != h) return;
  }
  SendMessageA(ToHwnd(h), WM_NCACTIVATE, FALSE, 0);
  SendMessageA(ToHwnd(h), WM_ACTIVATE, WA_INACTIVE, 0);
  uintptr_t next = 0;
  {
    Lock l(Windowing().lock);
    Windowing().active = 0;
    // The focus is dropped without WM_KILLFOCUS. With no focus left, the Activate below gives it
    // to the next window.
    if (Windowing().focus && IsDescendant(Windowing().focus, h)) Windowing().focus = 0;
    // zorder runs from the top down, so the first match is the topmost candidate.
    for (uintptr_t t : Windowing().zorder) {
      auto w = Get(t);
      if (t != h && w && !w->destroying && (w->style & WS_VISIBLE) && w->thread == ThisThread()) {
        next = t;
        break;
      }
    }
  }
  if (next) {
    Activate(next, WA_ACTIVE, true);
  } else {
    for (uintptr_t t : TopLevelsOfThread(ThisThread()))
      if (t != h) SendMessageA(ToHwnd(t), WM_ACTIVATEAPP, FALSE, 0);
  }
}

void ActivateWindow(uintptr_t h) {
  uintptr_t top = TopLevelOf(h);
  if (top) Activate(top);
}

void AppFocus(bool gained) {
  if (gained) {
    uintptr_t h;
    {
      Lock l(Windowing().lock);
      if (Windowing().active) return;
      auto last = Get(Windowing().lastActive);
      // Prefers the window that was active before the application lost the focus, if it still
      // exists and is visible. WindowMain takes the lock again, which works because the mutex is
      // recursive.
      h = (last && (last->style & WS_VISIBLE)) ? Windowing().lastActive : FromHandle(WindowMain());
    }
    if (h) Activate(h);
    return;
  }
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    old = Windowing().active;
    // Keys held while the application is in the background never report their release here.
    for (auto& k : Windowing().keys) k &= 0x01;
    // Only the toggle bit is kept: 0x81 (down and toggled) becomes 0x01, so Caps Lock, for
    // example, keeps its state.
    for (auto& k : Windowing().syncKeys) k &= 0x01;
  }
  if (!old) return;
  SendMessageA(ToHwnd(old), WM_NCACTIVATE, FALSE, 0);
  SendMessageA(ToHwnd(old), WM_ACTIVATE, WA_INACTIVE, 0);
  {
    Lock l(Windowing().lock);
    Windowing().active = 0;
    // Remembered for the next gain of focus, which activates this window again.
    Windowing().lastActive = old;
  }
  for (uintptr_t t : TopLevelsOfThread(ThisThread()))
    SendMessageA(ToHwnd(t), WM_ACTIVATEAPP, FALSE, 0);
  SetFocusTo(0);
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible, sized = false, moved = false, activate = false, show = true;
  {
    Lock l(Windowing().lock);
    wasVisible = (w->style & WS_VISIBLE) != 0;
    RECT before = w->rect;
    bool wasMin = w->minimized;
    switch (cmd) {
      case SW_HIDE: show = false; break;
      case SW_SHOWMAXIMIZED:
        if (!w->maximized) {
          // A minimised window already has its normal rectangle in restoreRect, so it is not saved
          // again. A window at {10, 10, 330, 250} maximised on a 640 by 480 display gets {0, 0,
          // 640, 480}, and SW_RESTORE brings the first rectangle back.
          if (!w->minimized) w->restoreRect = w->rect;
          if (w->parent) {
            auto p = Get(w->parent);
            w->rect = p ? RECT{0, 0, Width(p->rect), Height(p->rect)} : w->rect;
          } else {
            w->rect = DisplayRect();  // no frame: a maximised window covers the display
          }
          w->maximized = true;
        }
        w->minimized = false;
        activate = true;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWDEFAULT:
        // restoreRect is used only after a maximise or minimise; for a normal window it may be
        // empty or out of date.
        if (w->maximized || w->minimized) w->rect = w->restoreRect;
        w->maximized = w->minimized = false;
        activate = true;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        // Minimising a maximised window keeps the older restoreRect; saving here would make a
        // later restore cover the whole display.
        if (!w->minimized && !w->maximized) w->restoreRect = w->rect;
        w->minimized = true;
        w->maximized = false;
        activate = cmd == SW_SHOWMINIMIZED;
        break;
      case SW_SHOW: activate = true; break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA: break;
      default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    // Minimising leaves the rectangle as it is, so the change of the minimised flag must count as
    // a size change for SendSizeMove to be called.
    sized = Width(before) != Width(w->rect) || Height(before) != Height(w->rect) ||
            wasMin != w->minimized;
    moved = before.left != w->rect.left || before.top != w->rect.top;
    if (sized || moved) InvalidateAll(w, true);
  }
  if (!show) {
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    {
      Lock l(Windowing().lock);
      w->style &= ~WS_VISIBLE;
    }
    // Child windows are never the active window, so only a top-level one hands activation on.
    if (!w->parent) Deactivate(w->handle);
    return TRUE;
  }
  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    Lock l(Windowing().lock);
    // The WM_SHOWWINDOW handler may have destroyed the window; w still holds the object, so the
    // flag can be read.
    if (w->destroyed) return FALSE;
    w->style |= WS_VISIBLE;
    InvalidateAll(w, true);
  }
  if (activate && !w->parent) Activate(w->handle);
  if (sized || moved) SendSizeMove(w, sized, moved);
  // The result is the visibility before the call, not success: showing a hidden window returns
  // FALSE.
  return wasVisible ? TRUE : FALSE;
}

HWND GetActiveWindow() {
  Lock l(Windowing().lock);
  return ToHwnd(Windowing().active);
}

HWND SetActiveWindow(HWND hwnd) {
  // A child handle stands for its top-level window here.
  uintptr_t top = TopLevelOf(FromHandle(hwnd));
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    old = Windowing().active;
  }
  if (!top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Activate(top);
  return ToHwnd(old);
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
  uintptr_t top = TopLevelOf(FromHandle(hwnd));
  if (!top) return FALSE;
  Activate(top);
  return TRUE;
}

HWND GetFocus() {
  Lock l(Windowing().lock);
  return ToHwnd(Windowing().focus);
}

HWND SetFocus(HWND hwnd) {
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    old = Windowing().focus;
  }
  if (!hwnd) {
    SetFocusTo(0);
    return ToHwnd(old);
  }
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  uintptr_t top = TopLevelOf(FromHandle(hwnd));
  // Activating may first put the focus on the top-level window itself; SetFocusTo then moves it to
  // hwnd. The return value was read before both steps.
  if (top && top != Windowing().active) Activate(top);
  SetFocusTo(FromHandle(hwnd));
  return ToHwnd(old);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto w = Get(hwnd);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    Lock l(Windowing().lock);
    wasDisabled = !w->enabled;
    w->enabled = enable != 0;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // Equal values mean a real change: a disabled window (true) being enabled (true) sends
  // WM_ENABLE, while enabling an enabled one (false against true) sends nothing.
  if (wasDisabled == (enable != 0)) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return w && w->enabled;
}
