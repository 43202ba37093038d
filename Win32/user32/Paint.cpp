// The invalid area of windows, UpdateWindow, BeginPaint and EndPaint, and the default erase of the
// background; the device contexts are gdi32's.
#include <algorithm>

#include "../gdi32/Gdi32.h"
#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

// A return of 0 tells the sender that nothing was erased, and BeginPaint then sets fErase to TRUE.
// That is the result for an unknown window, a null DC or a class without a brush.
LRESULT DefaultErase(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    Lock l(Windowing().lock);
    auto w = Get(hwnd);
    if (!w || !w->cls) return 0;
    brush = w->cls->wc.hbrBackground;
    // The screen rectangle is moved to the origin: {100, 50, 420, 290} gives a client area of {0,
    // 0, 320, 240}.
    client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  if (!brush || !dc) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool erase;
  {
    // The invalid state is copied and cleared in one locked step, before WM_ERASEBKGND goes out.
    // An InvalidateRect made by the erase handler is therefore kept for the next paint instead of
    // being wiped here.
    Lock l(Windowing().lock);
    erase = w->erase;
    ps->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  HDC dc = GetDC(hwnd);
  ps->hdc = dc;
  // fErase tells the caller that the background still needs erasing.
  if (erase)
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

// A null window marks every window invalid in full, and rect is then ignored.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock l(Windowing().lock);
  if (!hwnd) {
    for (uintptr_t h : Windowing().windows)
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
  // A rectangle wholly outside the client area, or an empty one, succeeds without marking
  // anything, and its erase request is dropped too.
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  if (w->invalid) {
    RECT& u = w->invalidRect;
    // The union is a bounding box, so {0, 0, 10, 10} and {50, 50, 60, 60} become {0, 0, 60, 60},
    // including the untouched area between them.
    u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
  } else {
    w->invalidRect = r;
  }
  w->invalid = true;
  // An erase request stays set until a paint or a full validation clears it; a later call with
  // FALSE does not cancel it.
  w->erase = w->erase || erase;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock l(Windowing().lock);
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
  Lock l(Windowing().lock);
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
  // Holding shared pointers keeps each Window object readable even if an earlier WM_PAINT handler
  // destroys that window.
  std::vector<std::shared_ptr<Window>> todo{w};
  {
    Lock l(Windowing().lock);
    for (uintptr_t c : Windowing().windows) {
      auto cw = Get(c);
      if (cw && cw != w && IsDescendant(c, w->handle)) todo.push_back(cw);
    }
  }
  for (auto& x : todo) {
    bool paint;
    {
      // The state is checked again just before each send, because painting one window can
      // validate, hide or destroy a later one. The lock is released before the window procedure
      // runs.
      Lock l(Windowing().lock);
      paint = x->invalid && !x->destroyed && IsShownLocked(x);
    }
    if (paint) SendMessageA(ToHwnd(x->handle), WM_PAINT, 0, 0);
  }
  return TRUE;
}
