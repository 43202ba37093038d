// BeginPaint and EndPaint, and the default erase of the background; the device contexts are
// gdi32's.
#include "../gdi32/Gdi32.h"
#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

LRESULT DefaultErase(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    Lock l(S().lock);
    auto w = Get(hwnd);
    if (!w || !w->cls) return 0;
    brush = w->cls->wc.hbrBackground;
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
    Lock l(S().lock);
    erase = w->erase;
    ps->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  HDC dc = GetDC(hwnd);
  ps->hdc = dc;
  // fErase tells the caller that the background still needs erasing.
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}
