// The message pump, timer 1, the countdown tick and counters, and the pause loop.
#include "Core/platform/Corerout.h"

#include "Core/display/Coregraf.h"
#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"

MSG CoreMsg;
int16_t PauseFlag;
int32_t CountdownCounters[COUNTER_COUNT];
int32_t TickTime;
int32_t LastTickTime;
int16_t CurrentCursorIndex;

namespace {

// Every counter that is not 0 falls by one. A negative counter keeps falling and wraps as a 32-bit
// two's-complement value would, without overflowing a signed int.
void LowerCounters() {
  for (int32_t& c : CountdownCounters) {
    if (c != 0) c = static_cast<int32_t>(static_cast<uint32_t>(c) - 1u);
  }
}

// Steps 1 to 3 of a removed message: accelerators, WM_QUIT, translate and dispatch.
void HandleRemovedMessage() {
  if (TranslateAcceleratorA(MainWindow, AccelTable, &CoreMsg)) return;
  if (CoreMsg.message == WM_QUIT) CoreExit();
  TranslateMessage(&CoreMsg);
  DispatchMessageA(&CoreMsg);
}

// Removes one message into CoreMsg. CoreMsg changes only when a message was removed, so that its
// wParam stays the one of the last removal.
bool RemoveMessage() {
  MSG msg{};
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  CoreMsg = msg;
  return true;
}

}  // namespace

void CorePumpMessage() {
  // The palette-cycling step runs here, first of every pump step.
  PaletteCycleStep();
  CoreTick();
  if (RemoveMessage()) HandleRemovedMessage();
  if (PauseFlag != 0) CorePauseLoop();
}

void CorePauseLoop() {
  while (PauseFlag != 0) {
    if (!RemoveMessage()) continue;
    // A quit request is never dropped, whatever the filter says: the program could not end else.
    if (AppPausedMessageFilter() != 0 || CoreMsg.message == WM_QUIT) HandleRemovedMessage();
  }
}

void CoreTimerProc(HWND, UINT, UINT_PTR, DWORD) { LowerCounters(); }

void CoreTick() {
  TickTime = static_cast<int32_t>(timeGetTime());
  // The time since the last tick as a difference of 32-bit clock values, so that it stays right
  // where the clock passes 2^31 or wraps at 2^32. A clock behind the last tick starts over there.
  int32_t ahead =
      static_cast<int32_t>(static_cast<uint32_t>(TickTime) - static_cast<uint32_t>(LastTickTime));
  if (ahead < 0) {
    LastTickTime = TickTime;
    return;
  }
  if (ahead < 100) return;
  LowerCounters();
  LastTickTime = TickTime;
}

DWORD CoreGetTime() { return timeGetTime(); }

int CoreClearScreen() {
  RECT r{0, 0, ScreenWidth, ScreenHeight};
  return FillRect(ScreenPort.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

BOOL CoreTakeMessage(UINT messageId) {
  // GetMessageA gives 0 for WM_QUIT and would be asked again for ever.
  if (messageId == WM_QUIT) return 0;
  MSG msg{};
  if (!PeekMessageA(&msg, MainWindow, messageId, messageId, PM_NOREMOVE)) return 0;
  if (msg.message != messageId) return 0;  // only that id counts as waiting
  BOOL r;
  do {
    r = GetMessageA(&msg, MainWindow, messageId, messageId);
  } while (r == 0);
  return r;
}

void CoreSetCursorIndex(int16_t index) {
  if (index < static_cast<int16_t>(CursorCount)) CurrentCursorIndex = index;
}

int16_t CoreHasDisplayMode(int16_t mode) {
  DWORD width, height;
  switch (mode) {
    case 1: width = 640, height = 480; break;
    case 2: width = 800, height = 600; break;
    case 3: width = 1024, height = 768; break;
    default: return 0;
  }
  // The result of each call is not looked at: a number past the last mode leaves the record as
  // the previous call left it. The record starts cleared, so a failing first call matches nothing.
  DEVMODEA dm{};
  dm.dmSize = sizeof(dm);
  for (DWORD n = 0; n < 10; ++n) {
    EnumDisplaySettingsA(nullptr, n, &dm);
    if (dm.dmPelsWidth == width && dm.dmPelsHeight == height) return 1;
  }
  return 0;
}

void CoreSpareEntry1() { CoreEmptyHook(); }
void CoreSpareEntry2() { CoreEmptyHook(); }
