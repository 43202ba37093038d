// The position and size of windows, and the window under a point.
#include <algorithm>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

// Changes and reports window rectangles, converts points between screen and client coordinates,
// and finds the window under a point. SetWindowPos does the work for MoveWindow too: it updates
// the rectangle and z-order under the lock, then shows, hides or activates the window, and last
// reports the change through WM_SIZE and WM_MOVE. Top-level rectangles are in screen coordinates
// and child rectangles are relative to the parent, so a search by point adds up origins on its way
// down.
void SendSizeMove(const std::shared_ptr<Window>& w, bool sized, bool moved) {
  RECT r;
  WPARAM kind;
  {
    Lock l(Windowing().lock);
    r = w->rect;
    kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  }
  HWND h = ToHwnd(w->handle);
  if (sized) SendMessageA(h, WM_SIZE, kind, MAKELPARAM(Width(r), Height(r)));
  if (moved) SendMessageA(h, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
}

uintptr_t WindowAt(POINT pt) {
  Lock l(Windowing().lock);
  for (uintptr_t top : Windowing().zorder) {
    auto w = Get(top);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = w->rect;
    // The right and bottom edges lie outside: a window from 0 to 100 holds x = 99 but not x = 100.
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
    // The deepest visible child under the point, the most recently created on top.
    uintptr_t found = top;
    // The screen position of the window found so far. With a top window at 100, 50 and a child at
    // 10, 20 in it, the point 115, 75 is tested against the child as 15, 25, and the origin then
    // moves to 110, 70 for the grandchildren.
    POINT origin{r.left, r.top};
    // Each pass goes down one level; the limit ends the search even if the parent links form a
    // loop.
    for (int depth = 0; depth < 64; ++depth) {
      uintptr_t child = 0;
      std::shared_ptr<Window> best;
      for (auto& c : Windowing().windows) {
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

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock l(Windowing().lock);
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
    Lock l(Windowing().lock);
    RECT before = w->rect;
    RECT r = before;
    // The move comes before the resize, which counts from the new corner. A 100x50 window moved to
    // 30, 40 gets right 130 and bottom 90; a size of 200x80 then makes them 230 and 120.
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
    // Child windows have no place in the z-order list; the serial number decides which of them is
    // on top.
    if (!(flags & SWP_NOZORDER) && !w->parent) {
      auto& z = Windowing().zorder;
      uintptr_t h = w->handle;
      z.erase(std::remove(z.begin(), z.end(), h), z.end());
      if (insertAfter == HWND_BOTTOM) {
        z.push_back(h);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
                 insertAfter == HWND_NOTOPMOST) {
        z.insert(z.begin(), h);
      } else {
        // The window goes directly below insertAfter: with A, B, C from the top, placing C after A
        // gives A, C, B. It has already been taken out of the list, so naming itself, or a window
        // not listed, puts it on top.
        auto it = std::find(z.begin(), z.end(), FromHandle(insertAfter));
        z.insert(it == z.end() ? z.begin() : it + 1, h);
      }
    }
  }
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW)
    ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE))
    Activate(w->handle);
  // Sent after the lock is released, and only for what differs from the old rectangle.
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

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

HWND WindowFromPoint(POINT pt) { return ToHwnd(WindowAt(pt)); }
