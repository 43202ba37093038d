// Engine start-up and the one exit routine, and the engine globals that start-up sets.
#pragma once

#include <cstdint>

#include "Windows.h"

// The main window (made by AppCreateWindow), its accelerator table (AppGetAccelerators; null for
// none) and the module instance given to WinMain.
extern HWND MainWindow;
extern HACCEL AccelTable;
extern HINSTANCE AppInstance;
// The desktop size at start-up and the main window's size.
extern int16_t ScreenWidth;
extern int16_t ScreenHeight;
// PLANES of the desktop, then of the main window's device context (only the 8-bit check reads it).
extern int16_t DisplayPlanes;
// Read at start-up and kept for nothing else: menu bar height, cursor height, dialog base units.
extern int32_t SystemMenuHeight;
extern int32_t SystemCursorHeight;
extern LONG DialogBaseUnits;

// The window class record that CoreRegisterClass hands to AppRegisterClass.
extern WNDCLASSA CoreWindowClass;

// Cursor handles by index of the configuration block's cursor table.
enum { CORE_CURSOR_SLOTS = 32 };
extern HCURSOR CursorHandles[CORE_CURSOR_SLOTS];

// The sixteen work buffers, by number 1 to 16 at index 0 to 15.
enum { WORK_BUFFER_COUNT = 16 };
extern uint8_t* WorkBuffers[WORK_BUFFER_COUNT];
struct WorkBufferSpec {
  int32_t bytes;
  int16_t fatalNumber;  // the number FatalError shows when the allocation fails
};
extern const WorkBufferSpec kWorkBufferTable[WORK_BUFFER_COUNT];

// Reads the main window's client area into ScreenRect, PictureRect and the screen and work ports
// rectangles and sizes (the work port no larger than its bitmap).
void CoreFitPortsToClient();

// 1 while CoreExit releases the engine.
extern int16_t CoreExiting;

// Brings the engine up in its fixed order; ends the process on any refusal.
void CoreInit(HINSTANCE instance, HINSTANCE previousInstance);
// The one way out once the engine runs: releases the engine in its fixed order, calls AppExit,
// closes the sound engine and ends the process with the wParam of the last message the pump
// removed (0 when none was removed). A second call, made while the first is releasing, ends the
// process at once with the same status.
[[noreturn]] void CoreExit();
// Does nothing; called at a few fixed points of the engine.
void CoreEmptyHook();

// The parts of CoreInit.
int16_t CoreCreateMainWindow(HINSTANCE instance, HINSTANCE previousInstance, int16_t show);
void CoreRegisterClass(HINSTANCE instance, HINSTANCE previousInstance);
void CoreCreateSurfaces();
int16_t CoreAllocWorkBuffers();
int CoreCentreWindow();
void CheckVideoMode();
// The WinG ports, the work buffers but the sprite save pool and the misc area, the wave sound, the
// palette and the mouse capture; the result of ReleaseCapture.
BOOL CoreFreeSurfaces();
