// The launcher's display-mode hook: switches to one of its three modes at 8 bits and fits the
// screen and work ports to the main window's client area.
#include "Src/AppDisplay.h"

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"

int32_t AppSetDisplayMode(int16_t mode) {
  int32_t width = 0, height = 0;
  switch (mode) {
    case 1: width = 640, height = 480; break;
    case 2: width = 800, height = 600; break;
    case 3: width = 1024, height = 768; break;
    default: break;  // no change of mode; the client area is read again all the same
  }
  if (width) {
    if (SetDisplayMode8(width, height, 8) != DISP_CHANGE_SUCCESSFUL) return 0;
    ScreenWidth = (int16_t)width;
    ScreenHeight = (int16_t)height;
  }
  CoreFitPortsToClient();
  UpdateWindow(MainWindow);
  return 1;
}
