// Keyboard state, mouse capture, the cursor (position, clipping, shape, display counter).
#include <algorithm>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {
namespace {

// Shared by cursors and icons; it carries just the system id it was made for, no picture.
struct CursorObject : Object {
  explicit CursorObject(WORD i) : Object(ObjKind::Cursor), id(i) {}
  WORD id;
};

// The system's cursors and icons are loaded once and shared, as in Windows.
HCURSOR SystemCursor(WORD id) {
  static const WORD kKnown[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                32644, 32645, 32646, 32648, 32649, 32650, 32651};
  if (std::find(std::begin(kKnown), std::end(kKnown), id) == std::end(kKnown)) return nullptr;
  static std::vector<std::pair<WORD, uintptr_t>>* cache =
      new std::vector<std::pair<WORD, uintptr_t>>;
  // Held over both the search and the insertion, so two threads asking for the same id cannot each
  // create a handle. A cached handle that no longer resolves is passed over and a new one is
  // added.
  Lock l(Windowing().lock);
  for (auto& c : *cache)
    if (c.first == id && HandleGet(c.second, ObjKind::Cursor))
      return reinterpret_cast<HCURSOR>(c.second);
  uintptr_t h = HandleAdd(std::make_shared<CursorObject>(id));
  if (!h) return nullptr;
  cache->emplace_back(id, h);
  return reinterpret_cast<HCURSOR>(h);
}

// Right and bottom are exclusive, so the last pixel of a 640 wide display is x = 639.
RECT DisplayBounds() {
  int w, h, b;
  DisplayMode(w, h, b);
  return RECT{0, 0, w, h};
}

// Call with the windowing lock held. The upper limits are one less than right and bottom because
// those edges are exclusive; the std::max keeps the upper limit from falling below the lower one,
// which std::clamp requires, when the area is empty.
void KeepCursorInside() {
  State& s = Windowing();
  RECT r = s.clipOn ? s.clip : DisplayBounds();
  s.cursor.x = std::clamp<LONG>(s.cursor.x, r.left, std::max(r.left, r.right - 1));
  s.cursor.y = std::clamp<LONG>(s.cursor.y, r.top, std::max(r.top, r.bottom - 1));
}

}  // namespace

// Returns the windowing state to its start values. The window handles are collected and the
// windows marked destroyed under the lock; the handles themselves are removed after it is
// released. No messages are sent to the windows.
void ResetAll() {
  std::vector<uintptr_t> handles;
  {
    Lock l(Windowing().lock);
    State& s = Windowing();
    handles = s.windows;
    if (s.desktop) handles.push_back(s.desktop);
    for (uintptr_t h : handles)
      if (auto w = HandleGetAs<Window>(h, ObjKind::Window)) w->destroyed = true;
    s.windows.clear();
    s.zorder.clear();
    s.classes.clear();
    s.nextAtom = 0xC000;
    s.queues.clear();
    s.timers.clear();
    s.nextTimerId = 0x7F00;
    s.desktop = s.active = s.focus = s.capture = s.lastActive = 0;
    s.cursor = POINT{0, 0};
    s.clipOn = false;
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    std::fill(std::begin(s.syncKeys), std::end(s.syncKeys), 0);
    s.modShift = s.modCtrl = s.modAlt = false;
    s.dblTime = 500;
    // No button has the number -1, so the next press cannot pair with an earlier one as a double
    // click.
    s.lastClick.button = -1;
    s.lastKey = KeyEventMemo{};
    s.cursorCount = 0;
    s.cursor_ = nullptr;
    s.failSetTimer = s.failCreateWindow = 0;
  }
  for (uintptr_t h : handles) HandleRemove(h);
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// ---------------------------------------------------------------- keyboard

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Lock l(Windowing().lock);
  uint8_t k = Windowing().syncKeys[vk];
  // Bit 15 says the key is down and bit 0 is its toggle: a stored 0x81 is returned as 0x8001.
  // syncKeys changes as messages are removed from the queue, so the answer fits the message being
  // handled.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Lock l(Windowing().lock);
  // Reads keys, which changes as soon as input is pumped, ahead of the messages still queued. The
  // toggle bit is not reported here.
  return static_cast<SHORT>((Windowing().keys[vk] & 0x80) ? 0x8000 : 0);
}

// ---------------------------------------------------------------- capture and clicks

HWND SetCapture(HWND hwnd) {
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    old = Windowing().capture;
    // An invalid window leaves the present capture as it was.
    if (!Get(hwnd)) return ToHwnd(old);
    Windowing().capture = FromHandle(hwnd);
  }
  // Sent after the new capture is stored and this lock released, so a handler that calls
  // GetCapture already sees the new owner. Setting the same window again sends nothing.
  if (old && old != FromHandle(hwnd))
    SendMessageA(ToHwnd(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return ToHwnd(old);
}

BOOL ReleaseCapture() {
  uintptr_t old;
  {
    Lock l(Windowing().lock);
    old = Windowing().capture;
    Windowing().capture = 0;
  }
  if (old) SendMessageA(ToHwnd(old), WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  Lock l(Windowing().lock);
  return ToHwnd(Windowing().capture);
}

UINT GetDoubleClickTime() {
  Lock l(Windowing().lock);
  return Windowing().dblTime;
}

BOOL SetDoubleClickTime(UINT ms) {
  Lock l(Windowing().lock);
  // Zero restores the default of 500 ms.
  Windowing().dblTime = ms ? ms : 500;
  return TRUE;
}

// ---------------------------------------------------------------- cursor

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only the system's cursors exist: the program carries no cursor resources.
  if (!instance && name && IS_INTRESOURCE(name)) {
    if (HCURSOR c = SystemCursor(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))) return c;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!instance && name && IS_INTRESOURCE(name)) {
    WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (id >= 32512 && id <= 32517) {
      // Icons share the cursor objects' kind; the ids 32512.. name the system icons.
      static HICON icons[6] = {};
      Lock l(Windowing().lock);
      HICON& slot = icons[id - 32512];
      // Each id has its own slot, for example 32514 uses slot 2. A slot is filled on first use and
      // refilled if its handle no longer resolves.
      if (!slot || !HandleGet(reinterpret_cast<uintptr_t>(slot), ObjKind::Cursor)) {
        uintptr_t h = HandleAdd(std::make_shared<CursorObject>(id));
        slot = reinterpret_cast<HICON>(h);
      }
      return slot;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  Lock l(Windowing().lock);
  HCURSOR old = Windowing().cursor_;
  // Only the handle is recorded; visibility is governed separately by ShowCursor.
  Windowing().cursor_ = cursor;
  return old;
}

HCURSOR GetCursor() {
  Lock l(Windowing().lock);
  return Windowing().cursor_;
}

int ShowCursor(BOOL show) {
  int count;
  {
    Lock l(Windowing().lock);
    // The back end is called only when the counter crosses between -1 and 0. From 0, two hides
    // give -1 (hidden) and -2 (no call); two shows then give -1 (no call) and 0 (shown).
    count = show ? ++Windowing().cursorCount : --Windowing().cursorCount;
  }
  // The cursor is shown while the counter is at least 0; tell the back end when that changes.
  if (show && count == 0) TheBackend().ShowSystemCursor(true);
  if (!show && count == -1) TheBackend().ShowSystemCursor(false);
  return count;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  Lock l(Windowing().lock);
  *pt = Windowing().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Lock l(Windowing().lock);
  Windowing().cursor = POINT{x, y};
  // A position outside the clip area or the display is pulled to the nearest allowed pixel, not
  // refused.
  KeepCursorInside();
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  Lock l(Windowing().lock);
  State& s = Windowing();
  if (!rect) {
    s.clipOn = false;
    return TRUE;
  }
  RECT d = DisplayBounds();
  // The clip is cut to the display: on 640x480, {600, 400, 800, 600} becomes {600, 400, 640, 480}.
  // A rectangle wholly outside comes out empty and is refused, leaving the earlier clip in force.
  RECT r{std::max(rect->left, d.left), std::max(rect->top, d.top), std::min(rect->right, d.right),
         std::min(rect->bottom, d.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.clip = r;
  s.clipOn = true;
  // The cursor obeys the new clip at once, without waiting for the next mouse move.
  KeepCursorInside();
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  Lock l(Windowing().lock);
  *rect = Windowing().clipOn ? Windowing().clip : DisplayBounds();
  return TRUE;
}
