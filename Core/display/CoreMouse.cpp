// The mouse waits and polls of the display module, the mouse-event queue (nothing puts entries
// into it) and hiding and showing the mouse.
#include "Core/display/CoreMessage.h"

#include "Core/display/Port.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/sprites/corecur.h"

// The polls clear flags in MouseState, let CorePumpMessage process input and then read what was
// recorded, so the clear has to come before the pump. PopMouseEvent takes entries off the front of
// MouseEventQueue into LastMouseEvent, with MouseState.queuedEvents as the count. Hiding and
// showing set the system cursor, the hidden flag and gCursorSpriteOn together.
uint16_t MouseEventQueue[MOUSE_QUEUE_ENTRIES][4];
uint16_t LastMouseEvent[4];

int WaitTicksOrClick(int16_t count, int16_t ticks) {
  for (int i = 0; i < count; ++i) {
    // WaitTicks returns at once for values below 1, so ticks is raised to at least 1.
    WaitTicks(ticks > 1 ? ticks : 1);
    if (PollMouseRelease()) return 1;
  }
  return 0;
}

void WaitForMouseButton() {
  MouseState.any = 0;
  while (!MouseState.any) {
    CorePumpMessage();
    PopMouseEvent();
  }
}

int PollMouseRelease() {
  MouseState.leftPressed = 0;
  MouseState.leftReleased = 0;
  CorePumpMessage();
  return MouseState.leftReleased ? 1 : 0;
}

int PollMousePress() {
  MouseState.leftPressed = 0;
  MouseState.leftReleased = 0;
  CorePumpMessage();
  return MouseState.leftPressed ? 1 : 0;
}

void FlushMouseMessages() {
  MouseState.queuedEvents = 0;
  for (int removed = 0;; ++removed) {
    // The limit ends the loop even when new mouse messages keep arriving. Removed messages are not
    // dispatched, so the window procedure does not see them.
    if (removed == 1001) {
      CoreEmptyHook();
      return;
    }
    if (!PeekMessageA(&CoreMsg, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE | PM_NOYIELD))
      return;
  }
}

uint16_t PopMouseEvent() {
  int n = MouseState.queuedEvents;
  if (n <= 0) {
    // Only the first value is cleared; the other three keep what they held.
    LastMouseEvent[0] = 0;
    return 0;
  }
  if (n > MOUSE_QUEUE_ENTRIES) n = MOUSE_QUEUE_ENTRIES;
  for (int k = 0; k < 4; ++k) LastMouseEvent[k] = MouseEventQueue[0][k];
  // Entries 1 to 31 move down by one and entry 31 is then zeroed. A count of 40 is first cut to 32
  // and stored as 31.
  for (int i = 1; i < MOUSE_QUEUE_ENTRIES; ++i)
    for (int k = 0; k < 4; ++k) MouseEventQueue[i - 1][k] = MouseEventQueue[i][k];
  for (int k = 0; k < 4; ++k) MouseEventQueue[MOUSE_QUEUE_ENTRIES - 1][k] = 0;
  MouseState.queuedEvents = (int16_t)(n - 1);
  return LastMouseEvent[0];
}

void GetMousePos(Point16* point) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(MainWindow, &p);
  point->x = (int16_t)(p.x - WindowOrigin.x);
  point->y = (int16_t)(p.y - WindowOrigin.y);
}

int HideMouse() {
  // ShowCursor keeps a display count, so repeated hides need as many shows, while the two flags
  // are simply set.
  const int r = ShowCursor(FALSE);
  MouseState.hidden = 1;
  gCursorSpriteOn = 0;
  return r;
}

int ShowMouse() {
  const int r = ShowCursor(TRUE);
  MouseState.hidden = 0;
  gCursorSpriteOn = 1;
  return r;
}
