// Window classes.
#include <strings.h>

#include <algorithm>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

// Keeps the registered window classes in one list in the shared windowing state, found by atom or
// by name without regard to case. Registering, unregistering and querying all go through this
// lookup, and so does window creation. It takes no lock itself: its callers hold the windowing
// lock, so that the list can't change between the search and what they do with the result.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  State& s = Windowing();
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

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || (IS_INTRESOURCE(wc->lpszClassName)) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock l(Windowing().lock);
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  // The name now lives in the class's own string. The caller's pointers may not outlive this call,
  // so none is kept.
  c->wc.lpszClassName = nullptr;
  c->wc.lpszMenuName = nullptr;
  c->atom = Windowing().nextAtom++;
  // 0 is the failure result, so a counter that wraps restarts at 0xC000.
  if (Windowing().nextAtom == 0) Windowing().nextAtom = 0xC000;
  Windowing().classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  Lock l(Windowing().lock);
  auto c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (uintptr_t h : Windowing().windows) {
    auto w = Get(h);
    if (w && w->cls == c) {
      SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
      return FALSE;
    }
  }
  auto& v = Windowing().classes;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
  Lock l(Windowing().lock);
  auto c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->wc;
  // The stored record has no name pointer, so the caller gets back the one it passed in.
  wc->lpszClassName = className;
  return TRUE;
}
