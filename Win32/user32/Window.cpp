// Window classes and windows: creation and destruction, showing, activation and focus, position
// and size, window longs and texts, system metrics, the display-mode change.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "../gdi32/GdiInternal.h"
#include "../gdi32/Screen.h"
#include "../kernel32/Errors.h"
#include "../kernel32/SyncApi.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32 {
namespace user {

namespace {
constexpr DWORD kErrorInvalidIndex = 1413;
constexpr DWORD kErrorTlwWithChild = 1406;
constexpr int kMaxWndExtra = 1024;
}  // namespace

State& S() {
  static State* s = new State;  // never destroyed: windows may be touched from atexit paths
  return *s;
}

// The queue of a thread is found by the id GetCurrentThreadId gives, so that
// PostThreadMessageA reaches it.
uint32_t ThisThread() { return GetCurrentThreadId(); }

Queue& QueueOf(uint32_t thread) {
  State& s = S();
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
std::shared_ptr<Window> Get(HWND hwnd) { return Get(V(hwnd)); }

uint32_t Now() {
  uint32_t t = TheBackend().Now();
  Lock l(S().lock);
  S().lastNow = t;
  return t;
}

void DisplayMode(int& width, int& height, int& bits) {
  if (ScreenGetMode(width, height, bits) && width > 0 && height > 0) return;
  {
    width = 640;
    height = 480;
    bits = 8;
  }
}

LRESULT CallProc(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  uintptr_t h;
  {
    Lock l(S().lock);
    proc = w->proc;
    h = w->handle;
  }
  if (!proc) return DefWindowProcA(H(h), msg, wParam, lParam);
  return proc(H(h), msg, wParam, lParam);
}

uintptr_t TopLevelOf(uintptr_t h) {
  Lock l(S().lock);
  for (int depth = 0; depth < 64; ++depth) {
    auto w = Get(h);
    if (!w) return 0;
    if (!w->parent) return h;
    h = w->parent;
  }
  return 0;
}

namespace {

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

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  State& s = S();
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  for (auto& c : s.classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c;
  return nullptr;
}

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

bool IsDescendant(uintptr_t h, uintptr_t ancestor) {
  for (int depth = 0; h && depth < 64; ++depth) {
    if (h == ancestor) return true;
    auto w = Get(h);
    if (!w) return false;
    h = w->parent;
  }
  return false;
}

std::vector<uintptr_t> TopLevelsOfThread(uint32_t thread) {
  Lock l(S().lock);
  std::vector<uintptr_t> out;
  for (uintptr_t h : S().zorder) {
    auto w = Get(h);
    if (w && w->thread == thread) out.push_back(h);
  }
  return out;
}

void BringToTop(uintptr_t h) {
  auto& z = S().zorder;
  auto it = std::find(z.begin(), z.end(), h);
  if (it == z.end()) return;
  z.erase(it);
  z.insert(z.begin(), h);
}

void SetFocusTo(uintptr_t h) {
  uintptr_t old;
  {
    Lock l(S().lock);
    old = S().focus;
    if (old == h) return;
    S().focus = h;
  }
  if (old) SendMessageA(H(old), WM_KILLFOCUS, reinterpret_cast<WPARAM>(H(h)), 0);
  if (h) SendMessageA(H(h), WM_SETFOCUS, reinterpret_cast<WPARAM>(H(old)), 0);
}

// Makes a top-level window the active one: the old one hears WM_ACTIVATE WA_INACTIVE, the
// application WM_ACTIVATEAPP when it was not active, the new one WM_ACTIVATE, and the new one
// takes the focus unless its procedure gave it to one of its children.
void Activate(uintptr_t h, WPARAM how = WA_ACTIVE, bool appStaysActive = false) {
  uintptr_t old;
  {
    Lock l(S().lock);
    if (!Get(h) || S().active == h) return;
    old = S().active;
  }
  if (old) {
    SendMessageA(H(old), WM_NCACTIVATE, FALSE, 0);
    SendMessageA(H(old), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(H(h)));
  }
  {
    Lock l(S().lock);
    if (!Get(h)) return;
    S().active = h;
    S().lastActive = h;
    BringToTop(h);
  }
  if (!old && !appStaysActive) {
    for (uintptr_t t : TopLevelsOfThread(ThisThread())) SendMessageA(H(t), WM_ACTIVATEAPP, TRUE, 0);
  }
  SendMessageA(H(h), WM_NCACTIVATE, TRUE, 0);
  SendMessageA(H(h), WM_ACTIVATE, how, reinterpret_cast<LPARAM>(H(old)));
  bool focusInside;
  {
    Lock l(S().lock);
    focusInside = S().focus && IsDescendant(S().focus, h);
  }
  if (!focusInside && Get(h) && S().active == h) SetFocusTo(h);
}

// The active window went away (hidden or destroyed): another visible top-level window of the
// thread becomes active, or the application is no longer active.
void Deactivate(uintptr_t h) {
  {
    Lock l(S().lock);
    if (S().active != h) return;
  }
  SendMessageA(H(h), WM_NCACTIVATE, FALSE, 0);
  SendMessageA(H(h), WM_ACTIVATE, WA_INACTIVE, 0);
  uintptr_t next = 0;
  {
    Lock l(S().lock);
    S().active = 0;
    if (S().focus && IsDescendant(S().focus, h)) S().focus = 0;
    for (uintptr_t t : S().zorder) {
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
      if (t != h) SendMessageA(H(t), WM_ACTIVATEAPP, FALSE, 0);
  }
}

void SendSizeMove(const std::shared_ptr<Window>& w, bool sized, bool moved) {
  RECT r;
  WPARAM kind;
  {
    Lock l(S().lock);
    r = w->rect;
    kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  }
  HWND h = H(w->handle);
  if (sized) SendMessageA(h, WM_SIZE, kind, MAKELPARAM(Width(r), Height(r)));
  if (moved) SendMessageA(h, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
}

void SetTitleOf(const std::shared_ptr<Window>& w) {
  std::string text;
  {
    Lock l(S().lock);
    if (w->parent || w->isDesktop) return;
    text = w->text;
  }
  TheBackend().SetTitle(text.c_str());
}

}  // namespace

void ActivateWindow(uintptr_t h) {
  uintptr_t top = TopLevelOf(h);
  if (top) Activate(top);
}

void AppFocus(bool gained) {
  if (gained) {
    uintptr_t h;
    {
      Lock l(S().lock);
      if (S().active) return;
      auto last = Get(S().lastActive);
      h = (last && (last->style & WS_VISIBLE)) ? S().lastActive : V(WindowMain());
    }
    if (h) Activate(h);
    return;
  }
  uintptr_t old;
  {
    Lock l(S().lock);
    old = S().active;
    // Keys held while the application is in the background never report their release here.
    for (auto& k : S().keys) k &= 0x01;
    for (auto& k : S().syncKeys) k &= 0x01;
  }
  if (!old) return;
  SendMessageA(H(old), WM_NCACTIVATE, FALSE, 0);
  SendMessageA(H(old), WM_ACTIVATE, WA_INACTIVE, 0);
  {
    Lock l(S().lock);
    S().active = 0;
    S().lastActive = old;
  }
  for (uintptr_t t : TopLevelsOfThread(ThisThread())) SendMessageA(H(t), WM_ACTIVATEAPP, FALSE, 0);
  SetFocusTo(0);
}

uintptr_t WindowAt(POINT pt) {
  Lock l(S().lock);
  for (uintptr_t top : S().zorder) {
    auto w = Get(top);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = w->rect;
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
    // The deepest visible child under the point, the most recently created on top.
    uintptr_t found = top;
    POINT origin{r.left, r.top};
    for (int depth = 0; depth < 64; ++depth) {
      uintptr_t child = 0;
      std::shared_ptr<Window> best;
      for (auto& c : S().windows) {
        auto cw = Get(c);
        if (!cw || cw->parent != found || !(cw->style & WS_VISIBLE)) continue;
        RECT cr = cw->rect;
        LONG x = pt.x - origin.x, y = pt.y - origin.y;
        if (x >= cr.left && x < cr.right && y >= cr.top && y < cr.bottom) {
          if (!best || cw->serial > best->serial) {
            best = cw;
            child = c;
          }
        }
      }
      if (!child) break;
      origin.x += best->rect.left;
      origin.y += best->rect.top;
      found = child;
    }
    return found;
  }
  return 0;
}

}  // namespace user

using namespace user;

// ---------------------------------------------------------------- what gdi32 uses

bool WindowIsValid(HWND hwnd) { return Get(hwnd) != nullptr; }

bool WindowScreenRect(HWND hwnd, RECT& rect) {
  Lock l(S().lock);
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
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w) return false;
  RECT r = OwnRect(w);
  width = Width(r);
  height = Height(r);
  return true;
}

UINT WindowClassStyle(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return (w && w->cls) ? w->cls->wc.style : 0;
}

bool WindowIsShown(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return w && IsShownLocked(w);
}

HWND WindowMain() {
  Lock l(S().lock);
  State& s = S();
  if (s.active && Get(s.active)) return H(s.active);
  std::shared_ptr<Window> first;
  for (uintptr_t h : s.zorder) {
    auto w = Get(h);
    if (w && !w->destroying && (!first || w->serial < first->serial)) first = w;
  }
  return first ? H(first->handle) : nullptr;
}

void WindowsDisplayModeChanged(int width, int height, int bits) {
  std::vector<std::shared_ptr<Window>> tops;
  {
    Lock l(S().lock);
    for (uintptr_t h : S().zorder)
      if (auto w = Get(h)) tops.push_back(w);
  }
  for (auto& w : tops) {
    bool resize = false;
    {
      Lock l(S().lock);
      if (w->maximized && !w->destroyed) {
        RECT r{0, 0, width, height};
        resize = std::memcmp(&r, &w->rect, sizeof r) != 0;
        w->rect = r;
        if (resize) InvalidateAll(w, true);
      }
    }
    if (resize) SendSizeMove(w, true, false);
  }
  for (auto& w : tops)
    if (!w->destroyed)
      SendMessageA(H(w->handle), WM_DISPLAYCHANGE, static_cast<WPARAM>(bits), MAKELPARAM(width, height));
}

}  // namespace w32

using namespace w32;
using namespace w32::user;

// ---------------------------------------------------------------- classes

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || (IS_INTRESOURCE(wc->lpszClassName)) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock l(S().lock);
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  c->wc.lpszClassName = nullptr;
  c->wc.lpszMenuName = nullptr;
  c->atom = S().nextAtom++;
  if (S().nextAtom == 0) S().nextAtom = 0xC000;
  S().classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  Lock l(S().lock);
  auto c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (uintptr_t h : S().windows) {
    auto w = Get(h);
    if (w && w->cls == c) {
      SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
      return FALSE;
    }
  }
  auto& v = S().classes;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
  Lock l(S().lock);
  auto c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->wc;
  wc->lpszClassName = className;
  return TRUE;
}

// ---------------------------------------------------------------- creation and destruction

namespace {
void Discard(const std::shared_ptr<Window>& w);
}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  auto w = std::make_shared<Window>();
  uintptr_t h;
  {
    Lock l(S().lock);
    State& s = S();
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
    if (style & WS_CHILD) {
      if (!pw) {
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : kErrorTlwWithChild);
        return nullptr;
      }
      w->parent = pw->isDesktop ? 0 : V(parent);
    }
    int dw, dh, db;
    DisplayMode(dw, dh, db);
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = dw;
      height = dh;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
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
  HWND hwnd = H(h);
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Discard(w);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  SendSizeMove(w, true, true);
  if (!w->parent && windowName) SetTitleOf(w);
  if (style & WS_VISIBLE) {
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                                                : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return w->destroyed ? nullptr : hwnd;
}

namespace {

// Forgets a window that has had its last message.
void Discard(const std::shared_ptr<Window>& w) {
  Lock l(S().lock);
  State& s = S();
  uintptr_t h = w->handle;
  w->destroying = true;
  w->destroyed = true;
  s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), h), s.zorder.end());
  s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), h), s.windows.end());
  for (auto& q : s.queues) {
    auto& p = q.second.posted;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return V(m.hwnd) == h; }),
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

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool visible;
  {
    Lock l(S().lock);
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
    Lock l(S().lock);
    w->style &= ~WS_VISIBLE;
  }
  if (!w->parent) Deactivate(h);
  uintptr_t focus, capture;
  {
    Lock l(S().lock);
    focus = S().focus;
    capture = S().capture;
  }
  if (focus && IsDescendant(focus, h)) SetFocusTo(0);
  if (capture && IsDescendant(capture, h)) ReleaseCapture();
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<uintptr_t> children;
  {
    Lock l(S().lock);
    for (uintptr_t c : S().windows) {
      auto cw = Get(c);
      if (cw && cw->parent == h) children.push_back(c);
    }
  }
  for (uintptr_t c : children) DestroyWindow(H(c));
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  GdiWindowDestroyed(hwnd);  // frees the window's own DC (CS_OWNDC)
  Discard(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Get(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) { return WindowIsShown(hwnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return w && w->maximized;
}

// ---------------------------------------------------------------- showing

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible, sized = false, moved = false, activate = false, show = true;
  {
    Lock l(S().lock);
    wasVisible = (w->style & WS_VISIBLE) != 0;
    RECT before = w->rect;
    bool wasMin = w->minimized;
    switch (cmd) {
      case SW_HIDE:
        show = false;
        break;
      case SW_SHOWMAXIMIZED:
        if (!w->maximized) {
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
        if (w->maximized || w->minimized) w->rect = w->restoreRect;
        w->maximized = w->minimized = false;
        activate = true;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        if (!w->minimized && !w->maximized) w->restoreRect = w->rect;
        w->minimized = true;
        w->maximized = false;
        activate = cmd == SW_SHOWMINIMIZED;
        break;
      case SW_SHOW:
        activate = true;
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA:
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    sized = Width(before) != Width(w->rect) || Height(before) != Height(w->rect) ||
            wasMin != w->minimized;
    moved = before.left != w->rect.left || before.top != w->rect.top;
    if (sized || moved) InvalidateAll(w, true);
  }
  if (!show) {
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    {
      Lock l(S().lock);
      w->style &= ~WS_VISIBLE;
    }
    if (!w->parent) Deactivate(w->handle);
    return TRUE;
  }
  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    Lock l(S().lock);
    if (w->destroyed) return FALSE;
    w->style |= WS_VISIBLE;
    InvalidateAll(w, true);
  }
  if (activate && !w->parent) Activate(w->handle);
  if (sized || moved) SendSizeMove(w, sized, moved);
  return wasVisible ? TRUE : FALSE;
}

// ---------------------------------------------------------------- activation and focus

HWND GetActiveWindow() {
  Lock l(S().lock);
  return H(S().active);
}

HWND SetActiveWindow(HWND hwnd) {
  uintptr_t top = TopLevelOf(V(hwnd));
  uintptr_t old;
  {
    Lock l(S().lock);
    old = S().active;
  }
  if (!top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Activate(top);
  return H(old);
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
  uintptr_t top = TopLevelOf(V(hwnd));
  if (!top) return FALSE;
  Activate(top);
  return TRUE;
}

HWND GetFocus() {
  Lock l(S().lock);
  return H(S().focus);
}

HWND SetFocus(HWND hwnd) {
  uintptr_t old;
  {
    Lock l(S().lock);
    old = S().focus;
  }
  if (!hwnd) {
    SetFocusTo(0);
    return H(old);
  }
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  uintptr_t top = TopLevelOf(V(hwnd));
  if (top && top != S().active) Activate(top);
  SetFocusTo(V(hwnd));
  return H(old);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto w = Get(hwnd);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    Lock l(S().lock);
    wasDisabled = !w->enabled;
    w->enabled = enable != 0;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  if (wasDisabled == (enable != 0)) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return w && w->enabled;
}

// ---------------------------------------------------------------- painting state

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock l(S().lock);
  if (!hwnd) {
    for (uintptr_t h : S().windows)
      if (auto w = Get(h)) InvalidateAll(w, erase);
    return TRUE;
  }
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT client{0, 0, Width(OwnRect(w)), Height(OwnRect(w))};
  RECT r = rect ? *rect : client;
  r.left = std::max(r.left, client.left);
  r.top = std::max(r.top, client.top);
  r.right = std::min(r.right, client.right);
  r.bottom = std::min(r.bottom, client.bottom);
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  if (w->invalid) {
    RECT& u = w->invalidRect;
    u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
  } else {
    w->invalidRect = r;
  }
  w->invalid = true;
  w->erase = w->erase || erase;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The invalid area is kept as one rectangle: it becomes valid when the given rectangle covers
  // it; a part of it stays invalid as the whole.
  const RECT& u = w->invalidRect;
  if (!rect || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right &&
                rect->bottom >= u.bottom)) {
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::vector<std::shared_ptr<Window>> todo{w};
  {
    Lock l(S().lock);
    for (uintptr_t c : S().windows) {
      auto cw = Get(c);
      if (cw && cw != w && IsDescendant(c, w->handle)) todo.push_back(cw);
    }
  }
  for (auto& x : todo) {
    bool paint;
    {
      Lock l(S().lock);
      paint = x->invalid && !x->destroyed && IsShownLocked(x);
    }
    if (paint) SendMessageA(H(x->handle), WM_PAINT, 0, 0);
  }
  return TRUE;
}

// ---------------------------------------------------------------- geometry

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT r = OwnRect(w);
  *rect = RECT{0, 0, Width(r), Height(r)};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect || !WindowScreenRect(hwnd, *rect)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool sized, moved;
  {
    Lock l(S().lock);
    RECT before = w->rect;
    RECT r = before;
    if (!(flags & SWP_NOMOVE)) {
      r.right = x + Width(before);
      r.bottom = y + Height(before);
      r.left = x;
      r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
    }
    w->rect = r;
    sized = Width(r) != Width(before) || Height(r) != Height(before);
    moved = r.left != before.left || r.top != before.top;
    if ((sized || moved) && !(flags & SWP_NOREDRAW)) InvalidateAll(w, true);
    if (!(flags & SWP_NOZORDER) && !w->parent) {
      auto& z = S().zorder;
      uintptr_t h = w->handle;
      z.erase(std::remove(z.begin(), z.end(), h), z.end());
      if (insertAfter == HWND_BOTTOM) {
        z.push_back(h);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
                 insertAfter == HWND_NOTOPMOST) {
        z.insert(z.begin(), h);
      } else {
        auto it = std::find(z.begin(), z.end(), V(insertAfter));
        z.insert(it == z.end() ? z.begin() : it + 1, h);
      }
    }
  }
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE)) Activate(w->handle);
  if (sized || moved) SendSizeMove(w, sized, moved);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  RECT r;
  if (!pt || !WindowScreenRect(hwnd, r)) return FALSE;
  pt->x -= r.left;
  pt->y -= r.top;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  RECT r;
  if (!pt || !WindowScreenRect(hwnd, r)) return FALSE;
  pt->x += r.left;
  pt->y += r.top;
  return TRUE;
}

HWND WindowFromPoint(POINT pt) { return H(WindowAt(pt)); }

HWND GetParent(HWND hwnd) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  return w ? H(w->parent) : nullptr;
}

HWND GetDesktopWindow() {
  Lock l(S().lock);
  if (!Get(S().desktop)) {
    auto w = std::make_shared<Window>();
    w->isDesktop = true;
    w->style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
    w->thread = 0;
    uintptr_t h = HandleAdd(w);
    if (!h) return nullptr;
    w->handle = h;
    S().desktop = h;
  }
  return H(S().desktop);
}

// ---------------------------------------------------------------- longs and texts

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w || w->isDesktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_ID:
      old = reinterpret_cast<LONG_PTR>(w->menu);
      w->menu = reinterpret_cast<HMENU>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    default:
      break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(kErrorInvalidIndex);
  return 0;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  Lock l(S().lock);
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return static_cast<LONG_PTR>(w->parent);
    default: break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(kErrorInvalidIndex);
  return 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!Get(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                       reinterpret_cast<LPARAM>(buffer)));
}

namespace w32::user {

// The text messages of DefWindowProcA.
LRESULT DefaultText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = Get(hwnd);
  if (!w) return 0;
  if (msg == WM_SETTEXT) {
    {
      Lock l(S().lock);
      const char* t = reinterpret_cast<const char*>(lParam);
      w->text = t ? t : "";
    }
    SetTitleOf(w);
    return TRUE;
  }
  Lock l(S().lock);
  if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(w->text.size());
  // WM_GETTEXT: at most wParam - 1 characters and the terminating zero.
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam == 0) return 0;
  size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
  std::memcpy(out, w->text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

}  // namespace w32::user

// ---------------------------------------------------------------- metrics

int GetSystemMetrics(int index) {
  int w, h, b;
  DisplayMode(w, h, b);
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN:
      return w;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN:
      return h;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }
