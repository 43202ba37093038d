// Window longs and window texts.
#include <algorithm>
#include <cstring>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {
namespace {
// Reads and changes a window's stored values and its text. The text lives in one field of the
// window record: SetWindowTextA and GetWindowTextA reach it by sending a message to the window,
// and DefaultText does the reading or writing when that message arrives there. SetWindowLongA and
// GetWindowLongA work on the record directly, under the windowing lock, with no message sent.
constexpr DWORD kErrorInvalidIndex = 1413;
}  // namespace

void SetTitleOf(const std::shared_ptr<Window>& w) {
  std::string text;
  {
    Lock l(Windowing().lock);
    if (w->parent || w->isDesktop) return;
    // The copy lets the backend be called after the lock is released, with text no other thread
    // can change.
    text = w->text;
  }
  TheBackend().SetTitle(text.c_str());
}

// The text messages of DefWindowProcA.
LRESULT DefaultText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = Get(hwnd);
  if (!w) return 0;
  if (msg == WM_SETTEXT) {
    {
      Lock l(Windowing().lock);
      const char* t = reinterpret_cast<const char*>(lParam);
      w->text = t ? t : "";
    }
    SetTitleOf(w);
    return TRUE;
  }
  // Whatever is neither WM_SETTEXT nor WM_GETTEXTLENGTH is answered as WM_GETTEXT, so callers must
  // pass just these three.
  Lock l(Windowing().lock);
  if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(w->text.size());
  // WM_GETTEXT: at most wParam - 1 characters and the terminating zero.
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam == 0) return 0;
  // "Hello" with wParam 4 gives min(5, 3) = 3: "Hel" and a zero at out[3]. A wParam of 0 has
  // returned above, since 0 - 1 would wrap to a huge size.
  size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
  std::memcpy(out, w->text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// A return of 0 can be an old value or a failure; success does not clear the last error.
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  Lock l(Windowing().lock);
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
      // Going through LONG extends the sign: where LONG_PTR has 64 bits, style 0x80000000 is
      // returned as 0xFFFFFFFF80000000.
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
    default: break;
  }
  // The whole LONG_PTR must fit: with 8-byte values and 12 extra bytes, index 4 passes and 5
  // fails. memcpy is used because the index need not be aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(kErrorInvalidIndex);
  return 0;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  Lock l(Windowing().lock);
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
  // Leaves an empty string if the handle is bad or the window's procedure writes nothing.
  buffer[0] = 0;
  if (!Get(hwnd)) return 0;
  return static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
