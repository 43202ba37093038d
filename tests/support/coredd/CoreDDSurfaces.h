// Ports over a test's own memory as surfaces of a real CoreDD context, so that the port layer's
// lock counting runs through the engine's LockSurface and UnlockSurface on DirectDraw surfaces
// whose bytes (and the guards a test keeps around them) are the test's.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/display/coredd.h"

// The context the surfaces belong to: a DirectDraw object in normal mode with no window, made on
// first use and kept for the whole run.
CoreDDContext* CoreDDTestContext();
// Makes memory (the port's width by height, rows its pitch apart) the surface of the port's
// surface index (0 to 24) and points the port at the test context; the port's pixel base is
// cleared, so it is reached through locks only. A surface the index had before is released.
void CoreDDTestAttach(Port* port, uint8_t* memory);
// Releases the port's surface; the port no longer names a context.
void CoreDDTestDetach(Port* port);
// Locks of the port's surface that succeeded, and whether it is locked now.
int CoreDDTestLockCalls(const Port* port);
bool CoreDDTestLocked(const Port* port);
// Non-zero: every lock fails (DDERR_GENERIC, reported as the engine reports it); 0: none does.
void CoreDDTestFailLocks(int fail);

// A shown 640 x 480 main window of a class of its own name, with the screen port over it as the
// engine's start-up sets it (ScreenWidth, ScreenHeight, ScreenRect and WindowOrigin too).
void CoreDDTestMainWindow(const char* className);
// The screen port over a 640 x 480 window, as the engine's start-up sets it (ScreenWidth,
// ScreenHeight, ScreenRect and WindowOrigin too).
void CoreDDTestScreenPort(HWND window);
// The launcher's port sizes (1024 x 768, GENERAL 1472 x 736) in PortSizeTable; the old ones, when
// saved is given, go there first.
void CoreDDTestLauncherSizes(Rect16* saved = nullptr);
