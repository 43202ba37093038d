// The engine's message pump, timer 1, the countdown counters and the pause loop.
//
// There is no central main loop: every loop of the engine and of the application calls
// CorePumpMessage once per pass. One step runs the palette cycling and the countdown tick, removes
// at most one message, translates and dispatches it, and ends the program on WM_QUIT. Two sources
// lower the seven countdown counters toward zero: timer 1 of the main window (its WM_TIMER is
// dispatched by the pump) and the countdown tick, at least 100 ms apart. Code that sets a counter
// pumps until it reads 0.
#pragma once

#include <cstdint>

#include "Windows.h"

// The one MSG record of the pump and the pause loop. Its wParam after the last removal is the
// exit status of CoreExit.
extern MSG CoreMsg;
// While non-zero the pump runs the pause loop after its own step. Cleared by the window procedure
// on activation.
extern int16_t PauseFlag;

// The countdown counters, in this order.
enum {
  COUNTER_WAIT,   // tick waits and FLIC frame delays
  COUNTER_CYCLE,  // the palette-cycling pace; the button bar's auto-repeat
  COUNTER_SPARE3,
  COUNTER_SPARE4,
  COUNTER_CARET,  // the blink of the text field's caret
  COUNTER_HINT,   // the delay before an item's hint appears
  COUNTER_SPARE7,
  COUNTER_COUNT
};
extern int32_t CountdownCounters[COUNTER_COUNT];

// The countdown tick's clock: the last timeGetTime read by the tick, and the time of the last tick
// that lowered the counters. CoreInit starts them (tick time now, last tick time 0).
extern int32_t TickTime;
extern int32_t LastTickTime;

// Period of timer 1 in milliseconds, by platform kind (50 on Windows NT, else 10).
enum { CORE_TIMER_ID = 1, CORE_TIMER_PERIOD = 10, CORE_TIMER_PERIOD_NT = 50 };

// One pump step. Does not return when the removed message is WM_QUIT.
void CorePumpMessage();
// Returns when PauseFlag is 0; meanwhile removes messages and lets AppPausedMessageFilter decide
// which are dispatched.
void CorePauseLoop();
// Timer 1's callback: every counter that is not 0 falls by 1. The arguments are not used.
void CoreTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD systemTime);
// The countdown tick: lowers every counter that is not 0 by 1 when 100 ms or more have passed
// since the last tick.
void CoreTick();
// The engine clock: timeGetTime, milliseconds.
DWORD CoreGetTime();
// Fills 0, 0, ScreenWidth, ScreenHeight of the screen port's device context with black.
int CoreClearScreen();
// Removes a waiting message of this id for the main window; 0 when none was waiting.
BOOL CoreTakeMessage(UINT messageId);
// Takes an index below the configuration block's cursor count as the current cursor index.
void CoreSetCursorIndex(int16_t index);
extern int16_t CurrentCursorIndex;
// 1 when display mode 1 (640x480), 2 (800x600) or 3 (1024x768) is among the first ten modes.
int16_t CoreHasDisplayMode(int16_t mode);
// Two spare entry points that only call CoreEmptyHook.
void CoreSpareEntry1();
void CoreSpareEntry2();
