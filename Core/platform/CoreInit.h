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

// The one way out once the engine runs: releases the engine, calls AppExit, and ends the process
// with the wParam of the last message the pump removed (0 when none was removed).
[[noreturn]] void CoreExit();
// Does nothing; called at a few fixed points of the engine.
void CoreEmptyHook();
