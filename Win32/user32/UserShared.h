// What the rest of the layer (gdi32, wing32, winmm) needs of the windows of user32.
//
// Coordinates: the screen is the emulated display, (0, 0) at its top-left corner. A window has no
// frame: its client area is its window rectangle.
#pragma once

#include "../WinTypes.h"

namespace w32 {

// True when hwnd names a live window (the desktop window included).
bool WindowIsValid(HWND hwnd);
// The client rectangle of a window in screen coordinates (for the desktop: the whole display,
// read with ScreenGetMode). False for an unknown window.
bool WindowScreenRect(HWND hwnd, RECT& rect);
// The client size of a window; false for an unknown window.
bool WindowClientSize(HWND hwnd, int& width, int& height);
// The class style of a window's class (CS_OWNDC, ...); 0 for an unknown window.
UINT WindowClassStyle(HWND hwnd);
// True when the window and all its parents are visible.
bool WindowIsShown(HWND hwnd);

// The main window: the active top-level window, else the first created top-level window that
// still exists; null when there is none.
HWND WindowMain();

// The display mode changed (called by gdi32 after it resized the emulated display): every
// maximised top-level window is resized to cover the new display (WM_SIZE follows), then
// WM_DISPLAYCHANGE (wParam bits per pixel, lParam width | height << 16) is sent to every
// top-level window. Runs on the calling thread; window procedures are called from here.
void WindowsDisplayModeChanged(int width, int height, int bits);

}  // namespace w32
