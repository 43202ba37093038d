// The creation and destruction of windows, and the desktop window.
#include <algorithm>

#include "../gdi32/GdiInternal.h"
#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {
namespace {
// Creates a window in two stages: under the lock its record is filled and entered in the handle
// table and the window list, then its procedure gets the creation messages with that lock
// released. Destruction sends the closing messages, destroys the children between them, and ends
// in Discard, which takes the handle out of the shared state. A window procedure may destroy its
// own window during a message, so creation looks at the destroyed flag before it goes on.
constexpr DWORD kErrorTlwWithChild = 1406;
constexpr int kMaxWndExtra = 1024;
}  // namespace

// Forgets a window that has had its last message.
void Discard(const std::shared_ptr<Window>& w) {
  Lock l(Windowing().lock);
  State& s = Windowing();
  uintptr_t h = w->handle;
  // Code that still holds the shared pointer, such as CreateWindowExA between two messages, learns
  // from these flags that the window is gone.
  w->destroying = true;
  w->destroyed = true;
  s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), h), s.zorder.end());
  s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), h), s.windows.end());
  // Messages for this window are dropped from the queues of all threads, since any thread may have
  // posted to it.
  for (auto& q : s.queues) {
    auto& p = q.second.posted;
    p.erase(
        std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return FromHandle(m.hwnd) == h; }),
        p.end());
  }
  if (s.active == h) s.active = 0;
  if (s.focus == h) s.focus = 0;
  if (s.capture == h) s.capture = 0;
  if (s.lastActive == h) s.lastActive = 0;
  if (s.lastClick.hwnd == h) s.lastClick.button = -1;
  RemoveTimersOf(h);
  HandleRemove(h);
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  auto w = std::make_shared<Window>();
  uintptr_t h;
  {
    Lock l(Windowing().lock);
    State& s = Windowing();
    // A count of 2 makes the next two creations fail, each using up one.
    if (s.failCreateWindow > 0) {
      --s.failCreateWindow;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    auto cls = FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    auto pw = Get(parent);
    // Only a WS_CHILD window records its parent. A child of the desktop gets parent 0 and so
    // counts as top-level below, with a place in the z-order.
    if (style & WS_CHILD) {
      if (!pw) {
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : kErrorTlwWithChild);
        return nullptr;
      }
      w->parent = pw->isDesktop ? 0 : FromHandle(parent);
    }
    int dw, dh, db;
    DisplayMode(dw, dh, db);
    // A default x also overrides y, and a default width also overrides height, whatever the caller
    // gave for them.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = dw;
      height = dh;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // The show state is held back until the end, so the window is still hidden while it handles
    // WM_NCCREATE and WM_CREATE. ShowWindow applies it afterwards.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->menu = menu;
    w->instance = instance;
    w->extra.assign(std::clamp(cls->wc.cbWndExtra, 0, kMaxWndExtra), 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->restoreRect = w->rect;
    if (windowName) w->text = windowName;
    w->thread = ThisThread();
    w->serial = s.nextSerial++;
    InvalidateAll(w, true);
    h = HandleAdd(w);
    if (!h) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    w->handle = h;
    s.windows.push_back(h);
    if (!w->parent) s.zorder.insert(s.zorder.begin(), h);
    QueueOf(w->thread);
  }
  HWND hwnd = ToHwnd(h);
  CREATESTRUCTA cs{
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  // Zero from WM_NCCREATE refuses the window. It has not seen WM_CREATE, so it gets no WM_DESTROY
  // either, only WM_NCDESTROY.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Discard(w);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  // After WM_CREATE a refusal (-1) goes through the full DestroyWindow, WM_DESTROY included.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  SendSizeMove(w, true, true);
  if (!w->parent && windowName) SetTitleOf(w);
  if (style & WS_VISIBLE) {
    // With both bits set, WS_MAXIMIZE wins over WS_MINIMIZE.
    int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                      : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return w->destroyed ? nullptr : hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool visible;
  {
    Lock l(Windowing().lock);
    if (w->thread != ThisThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;  // already on its way out (a call from its WM_DESTROY)
    w->destroying = true;
    visible = (w->style & WS_VISIBLE) != 0;
  }
  uintptr_t h = w->handle;
  if (visible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    Lock l(Windowing().lock);
    w->style &= ~WS_VISIBLE;
  }
  if (!w->parent) Deactivate(h);
  uintptr_t focus, capture;
  {
    Lock l(Windowing().lock);
    focus = Windowing().focus;
    capture = Windowing().capture;
  }
  // The focus or capture may sit in a child or deeper, so descendants are checked too, while the
  // parent links still exist.
  if (focus && IsDescendant(focus, h)) SetFocusTo(0);
  if (capture && IsDescendant(capture, h)) ReleaseCapture();
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // The children are collected first because each DestroyWindow erases from the window list, which
  // would break a loop running over it.
  std::vector<uintptr_t> children;
  {
    Lock l(Windowing().lock);
    for (uintptr_t c : Windowing().windows) {
      auto cw = Get(c);
      if (cw && cw->parent == h) children.push_back(c);
    }
  }
  for (uintptr_t c : children) DestroyWindow(ToHwnd(c));
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  GdiWindowDestroyed(hwnd);  // frees the window's own DC (CS_OWNDC)
  Discard(w);
  return TRUE;
}

HWND GetDesktopWindow() {
  Lock l(Windowing().lock);
  // Made on first request. It enters neither the window list nor the z-order, so a search by point
  // doesn't find it.
  if (!Get(Windowing().desktop)) {
    auto w = std::make_shared<Window>();
    w->isDesktop = true;
    w->style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
    w->thread = 0;
    uintptr_t h = HandleAdd(w);
    if (!h) return nullptr;
    w->handle = h;
    Windowing().desktop = h;
  }
  return ToHwnd(Windowing().desktop);
}
