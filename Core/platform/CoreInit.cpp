// Engine start-up globals and the one exit routine.
#include "Core/platform/CoreInit.h"

#include "Core/platform/AppHooks.h"
#include "Core/platform/Corerout.h"

HWND MainWindow;
HACCEL AccelTable;
HINSTANCE AppInstance;
int16_t ScreenWidth;
int16_t ScreenHeight;

void CoreEmptyHook() {}

void CoreExit() {
  // The release of the display, the buffers, the palette, the CD device and the mouse capture
  // comes before the application's exit hook; the sound engine and the mutex after it.
  AppExit();
  // The status is the wParam of the last message the pump removed: the quit code after WM_QUIT,
  // 0 when no message was removed yet.
  ExitProcess(static_cast<UINT>(CoreMsg.wParam));
}
