// user32's own state and helpers, shared by its source files (and by testing/TestingInput.cpp);
// nothing else uses them. What the rest of the layer may use is in UserShared.h.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../backend/Backend.h"
#include "../kernel32/Handles.h"
#include "UserShared.h"
#include "WindowApi.h"

namespace w32::user {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  WNDCLASSA wc{};  // lpszClassName and lpszMenuName are not kept
};

struct Window : Object {
  Window() : Object(ObjKind::Window) {}
  uintptr_t handle = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  uintptr_t parent = 0;  // 0 for a top-level window
  HMENU menu = nullptr;  // the child id for a child window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;  // cbWndExtra bytes
  RECT rect{};                 // screen coordinates
  RECT restoreRect{};          // the rectangle before maximising
  bool maximized = false, minimized = false;
  bool enabled = true;
  std::string text;
  bool invalid = false, erase = false;
  RECT invalidRect{};  // client coordinates; bounding box of the invalid area
  bool destroying = false, destroyed = false, isDesktop = false;
  uint32_t thread = 0;
  uint64_t serial = 0;  // creation order
};

struct Timer {
  uintptr_t hwnd = 0;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint32_t due = 0;  // the clock time at which the next WM_TIMER is made
  uint32_t thread = 0;
};

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  LONG lastTime = 0;
  DWORD lastPos = 0;
};

struct KeyEventMemo {  // for dropping the Char that repeats a translated KeyDown
  bool valid = false;
  UINT ch = 0;
};

struct State {
  std::recursive_mutex lock;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::vector<uintptr_t> windows;  // every live window but the desktop, in creation order
  std::vector<uintptr_t> zorder;   // live top-level windows, topmost first
  uint64_t nextSerial = 1;
  std::vector<std::pair<uint32_t, Queue>> queues;  // by thread
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 0x7F00;
  uintptr_t desktop = 0;
  uintptr_t active = 0, focus = 0, capture = 0, lastActive = 0;
  uint32_t lastNow = 0;  // the clock at the last pump step (stamps messages posted between)
  // input
  POINT cursor{0, 0};
  bool clipOn = false;
  RECT clip{};
  uint8_t keys[256] = {};      // as the input arrives (GetAsyncKeyState): 0x80 down, 0x01 toggled
  uint8_t syncKeys[256] = {};  // as of the messages removed from the queue (GetKeyState)
  bool modShift = false, modCtrl = false, modAlt = false;  // from the last event's flags
  UINT dblTime = 500;
  struct {
    int button = -1;
    uintptr_t hwnd = 0;
    uint32_t time = 0;
    POINT pt{0, 0};
  } lastClick;
  KeyEventMemo lastKey;
  int cursorCount = 0;
  HCURSOR cursor_ = nullptr;
  // failure injection
  int failSetTimer = 0, failCreateWindow = 0;
};

// The state of the window manager: classes, windows, queues, timers, focus and input.
State& Windowing();
using Lock = std::lock_guard<std::recursive_mutex>;

uint32_t ThisThread();
Queue& QueueOf(uint32_t thread);         // lock held
std::shared_ptr<Window> Get(HWND hwnd);  // live windows only (desktop included)
std::shared_ptr<Window> Get(uintptr_t h);
inline HWND ToHwnd(uintptr_t h) { return reinterpret_cast<HWND>(h); }
uint32_t Now();  // the back end's clock; also remembered in lastNow
void DisplayMode(int& width, int& height, int& bits);
// Calls a window's procedure without holding the lock.
LRESULT CallProc(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam);
// The top-level ancestor of a window (itself when it is top-level).
uintptr_t TopLevelOf(uintptr_t h);
// Whether h is `ancestor` or a window below it.
bool IsDescendant(uintptr_t h, uintptr_t ancestor);

// Geometry (lock held): a window's client origin on the screen (false for a broken parent
// chain); the display as a rectangle; a window's rectangle in its parent's client coordinates.
bool ScreenOrigin(const std::shared_ptr<Window>& w, POINT& pt);
RECT DisplayRect();
RECT OwnRect(const std::shared_ptr<Window>& w);
inline LONG Width(const RECT& r) { return r.right - r.left; }
inline LONG Height(const RECT& r) { return r.bottom - r.top; }
// Whether the window and all its parents are visible (lock held).
bool IsShownLocked(const std::shared_ptr<Window>& w);
// Marks the whole client area invalid (lock held).
void InvalidateAll(const std::shared_ptr<Window>& w, bool erase);
// WM_SIZE and WM_MOVE as the window's rectangle now stands.
void SendSizeMove(const std::shared_ptr<Window>& w, bool sized, bool moved);

// The class of a name or an atom (lock held); null when there is none.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// Forgets a window that has had its last message.
void Discard(const std::shared_ptr<Window>& w);
// The focus moves to h (0: nowhere); WM_KILLFOCUS and WM_SETFOCUS are sent.
void SetFocusTo(uintptr_t h);
// Makes a top-level window the active one (see WindowActivate.cpp); the active window h went
// away (hidden or destroyed).
void Activate(uintptr_t h, WPARAM how = WA_ACTIVE, bool appStaysActive = false);
void Deactivate(uintptr_t h);
// A top-level window's text becomes the back end's window title.
void SetTitleOf(const std::shared_ptr<Window>& w);
// The deepest visible window at a screen point, or 0.
uintptr_t WindowAt(POINT pt);
// Posts to a window's thread queue; false for an unknown window.
bool PostTo(uintptr_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Activation of the app, from the back end's focus events.
void AppFocus(bool gained);
// Drains the injected test events and the back end's events into messages; returns the clock
// time they were stamped with.
uint32_t PumpInput();
bool TakeInjectedInput(InputEvent& ev);  // TestingInput.cpp
// Timers: the due timer for a filter, if any (lock held); RemoveTimersOf drops a window's timers.
bool DueTimer(uint32_t thread, uintptr_t hwndFilter, bool any, uint32_t now, Timer& out);
void RearmTimer(uintptr_t hwnd, UINT_PTR id, uint32_t thread, uint32_t now);
// Milliseconds until the thread's next timer is due (0 when one is due now), kNothingDue when the
// thread has none.
uint32_t NextTimerDue(uint32_t thread, uint32_t now);
void RemoveTimersOf(uintptr_t hwnd);
void ResetAll();
// The text messages of DefWindowProcA (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH).
LRESULT DefaultText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_ERASEBKGND of DefWindowProcA: fills the client area with the class brush.
LRESULT DefaultErase(HWND hwnd, HDC dc);
// Makes the top-level window of h the active window.
void ActivateWindow(uintptr_t h);

}  // namespace w32::user
