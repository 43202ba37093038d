// The application's side of the engine: the hooks the engine calls at fixed points of its life and
// the configuration block it reads. Both are bound at link time: the engine calls every hook by its
// name and reads every item directly, so an application defines all of them, even the hooks it has
// nothing to do in.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Windows.h"

// ---------------------------------------------------------------- configuration block

// Title of the main window and name of the single-instance mutex.
extern char AppTitle[24];
// The data-root folder, first part of every data path; holds the default until start-up replaces
// it. Room for a whole path (Corefile.h declares it the same way).
extern char DataRoot[256];
// Memory manager: entry 0 is not read; entries 1 to 3 give each region's start, its size in bytes
// and its smallest chunk in bytes.
extern void* MMRegionAddresses[4];
extern int32_t MMRegionSizes[4];
extern int32_t MMChunkSizes[4];
// Rectangles of the off-screen ports: PRISTINE, work, PIC, BUTTON, SCREEN BUFFER, GENERAL.
enum {
  PORT_SIZE_PRISTINE,
  PORT_SIZE_WORK,
  PORT_SIZE_PIC,
  PORT_SIZE_BUTTON,
  PORT_SIZE_SCREENBUF,
  PORT_SIZE_GENERAL,
  PORT_SIZE_COUNT
};
extern Rect16 PortSizeTable[PORT_SIZE_COUNT];
// Picture names by index; a null pointer ends the table.
extern const char* PictureNames[26];
// File names of the five bitmap fonts in font-number order; null ends the table.
extern const char* ChrFontFileNames[6];
// File names of the raw object files; null ends the table.
extern const char* ObjectFileNames[4];
// Entry 0 is 0; entry i + 1 is the save-buffer size of fixed save-under slot i (0 to 38).
extern int32_t SpriteSlotSizes[40];
// File name of the data palette that the drive probe looks for.
extern char DataPaletteName[16];
// Entries of the cursor table (read as a 16-bit value), and the cursor ids by index: 0 the system
// arrow, 1 the system wait cursor, any other value a cursor resource of the program.
extern int32_t CursorCount;
extern int16_t CursorTable[];
// Name of the main window's class.
extern const char* AppClassName;

// ---------------------------------------------------------------- hooks, in the order of first
// call

// After the engine settings are read, before the display checks. Result not used.
int32_t AppEarlyInit();
// Fills the class record with the given window procedure and instance. Non-zero: the engine
// registers the record; 0: it registers nothing.
int32_t AppRegisterClass(WNDCLASSA* windowClass, WNDPROC windowProc, HINSTANCE instance);
// Creates the main window of the given size (the desktop's at start-up).
HWND AppCreateWindow(HINSTANCE instance, int width, int height);
// Right after the main window and its device context exist. Result not used.
int32_t AppAfterCreateWindow();
// The accelerator table for every pump step; null for none.
HACCEL AppGetAccelerators(HINSTANCE instance);
// The application's whole run, after the engine is up.
int32_t AppMain();
// First word on every message of the main window. Non-zero: the message is the application's; the
// window procedure returns DefWindowProcA when *useDefault was set, else *result.
int32_t AppWindowMessageFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               int32_t* useDefault, LRESULT* result);
// For each message removed while the engine is paused (it is in CoreMsg). Non-zero: dispatch it;
// 0: drop it.
int32_t AppPausedMessageFilter();
// Last word before the sound engine closes: free memory and objects, draw nothing. Result not used.
int32_t AppExit();
// Two spare hooks of the set; the engine does not call them.
int32_t AppSpareHook0();
int32_t AppSpareHook1();
