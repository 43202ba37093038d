// The window manager's state and lookups, the walks up and down the window tree, and what the rest
// of the layer asks of windows (UserShared.h).
#include <algorithm>

#include "../gdi32/Screen.h"
#include "../kernel32/Errors.h"
#include "../kernel32/SyncApi.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

State& Windowing() {
  static State* s = new State;  // never destroyed: windows may be touched from atexit paths
  return *s;
}

// The queue of a thread is found by the id GetCurrentThreadId gives, so that
// PostThreadMessageA reaches it.
uint32_t ThisThread() { return GetCurrentThreadId(); }

Queue& QueueOf(uint32_t thread) {
  State& s = Windowing();
  for (auto& q : s.queues)
    if (q.first == thread) return q.second;
  s.queues.emplace_back(thread, Queue{});
  return s.queues.back().second;
}

std::shared_ptr<Window> Get(uintptr_t h) {
  if (h == 0) return nullptr;
  auto w = HandleGetAs<Window>(h, ObjKind::Window);
  if (!w || w->destroyed) return nullptr;
  return w;
}

std::shared_ptr<Window> Get(HWND hwnd) { return Get(FromHandle(hwnd)); }

uint32_t Now() {
  uint32_t t = TheBackend().Now();
  Lock l(Windowing().lock);
  Windowing().lastNow = t;
  return t;
}

void DisplayMode(int& width, int& height, int& bits) {
  if (ScreenGetMode(width, height, bits) && width > 0 && height > 0) return;
  width = 640;
  height = 480;
  bits = 8;
}

LRESULT CallProc(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  uintptr_t h;
  {
    Lock l(Windowing().lock);
    proc = w->proc;
    h = w->handle;
  }
  if (!proc) return DefWindowProcA(ToHwnd(h), msg, wParam, lParam);
  return proc(ToHwnd(h), msg, wParam, lParam);
}

uintptr_t TopLevelOf(uintptr_t h) {
  Lock l(Windowing().lock);
  for (int depth = 0; depth < 64; ++depth) {
    auto w = Get(h);
    if (!w) return 0;
    if (!w->parent) return h;
    h = w->parent;
  }
  return 0;
}

// The one walk up the window tree (at most 64 levels, so a broken chain cannot loop).
bool IsDescendant(uintptr_t h, uintptr_t ancestor) {
  for (int depth = 0; h && depth < 64; ++depth) {
    if (h == ancestor) return true;
    auto w = Get(h);
    if (!w) return false;
    h = w->parent;
  }
  return false;
}

// The screen position of a window's client origin.
bool ScreenOrigin(const std::shared_ptr<Window>& w, POINT& pt) {
  pt = {0, 0};
  std::shared_ptr<Window> cur = w;
  for (int depth = 0; cur && depth < 64; ++depth) {
    pt.x += cur->rect.left;
    pt.y += cur->rect.top;
    if (!cur->parent) return true;
    cur = Get(cur->parent);
  }
  return false;
}

RECT DisplayRect() {
  int w, h, b;
  DisplayMode(w, h, b);
  return RECT{0, 0, w, h};
}

// The window's rectangle in its parent's client coordinates (screen for top-level windows).
RECT OwnRect(const std::shared_ptr<Window>& w) { return w->isDesktop ? DisplayRect() : w->rect; }

bool IsShownLocked(const std::shared_ptr<Window>& w) {
  std::shared_ptr<Window> cur = w;
  for (int depth = 0; cur && depth < 64; ++depth) {
    if (cur->isDesktop) return true;
    if (!(cur->style & WS_VISIBLE)) return false;
    if (!cur->parent) return true;
    cur = Get(cur->parent);
  }
  return false;
}

void InvalidateAll(const std::shared_ptr<Window>& w, bool erase) {
  w->invalid = true;
  w->erase = w->erase || erase;
  w->invalidRect = RECT{0, 0, Width(w->rect), Height(w->rect)};
}

}  // namespace w32::user

namespace w32 {

using namespace user;

bool WindowIsValid(HWND hwnd) { return Get(hwnd) != nullptr; }

bool WindowScreenRect(HWND hwnd, RECT& rect) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  if (!w) return false;
  if (w->isDesktop) {
    rect = DisplayRect();
    return true;
  }
  POINT o;
  if (!ScreenOrigin(w, o)) return false;
  rect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
  return true;
}

bool WindowClientSize(HWND hwnd, int& width, int& height) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  if (!w) return false;
  RECT r = OwnRect(w);
  width = Width(r);
  height = Height(r);
  return true;
}

UINT WindowClassStyle(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return (w && w->cls) ? w->cls->wc.style : 0;
}

bool WindowIsShown(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return w && IsShownLocked(w);
}

HWND WindowMain() {
  Lock l(Windowing().lock);
  State& s = Windowing();
  if (s.active && Get(s.active)) return ToHwnd(s.active);
  std::shared_ptr<Window> first;
  for (uintptr_t h : s.zorder) {
    auto w = Get(h);
    if (w && !w->destroying && (!first || w->serial < first->serial)) first = w;
  }
  return first ? ToHwnd(first->handle) : nullptr;
}

}  // namespace w32

using namespace w32;
using namespace w32::user;

BOOL IsWindow(HWND hwnd) { return Get(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) { return WindowIsShown(hwnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return w && w->maximized;
}

HWND GetParent(HWND hwnd) {
  Lock l(Windowing().lock);
  auto w = Get(hwnd);
  return w ? ToHwnd(w->parent) : nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  Lock l(Windowing().lock);
  State& s = Windowing();
  if (!hwnd || FromHandle(hwnd) == s.desktop) {
    for (uintptr_t h : s.zorder) {
      auto w = Get(h);
      if (w && !w->destroying) return ToHwnd(h);
    }
    return nullptr;
  }
  if (!Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Children are stacked in creation order, the newest on top (as WindowAt finds them).
  std::shared_ptr<Window> top;
  for (uintptr_t h : s.windows) {
    auto w = Get(h);
    if (w && !w->destroying && w->parent == FromHandle(hwnd) && (!top || w->serial > top->serial))
      top = w;
  }
  return top ? ToHwnd(top->handle) : nullptr;
}
