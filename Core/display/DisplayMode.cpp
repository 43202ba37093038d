// The display-mode change: a dynamic change to a width, height and depth, the return to the
// registry's mode, and the count of the device's modes.
#include <cstring>

#include "Core/display/Coregraf.h"

Rect16 PictureRect = {0, 0, 640, 480};
int16_t DisplayBitsPerPixel;

namespace {

// The five failures that end the program, with the text the fatal report shows after "ERROR ".
const char* FailureText(LONG result) {
  switch (result) {
    case DISP_CHANGE_RESTART:
      return " DISP_CHANGE_RESTART\tThe computer must be restarted in order for the graphics mode "
             "to work.";
    case DISP_CHANGE_FAILED:
      return " DISP_CHANGE_FAILED\tThe display driver failed the specified graphics mode.";
    case DISP_CHANGE_BADMODE: return " DISP_CHANGE_BADMODE\tThe graphics mode is not supported.";
    case DISP_CHANGE_NOTUPDATED:
      return " DISP_CHANGE_NOTUPDATED\tWindows NT only: Unable to write settings to the registry.";
    case DISP_CHANGE_BADFLAGS:
      return " DISP_CHANGE_BADFLAGS\tAn invalid set of flags was passed in.";
    default: return nullptr;
  }
}

LONG ReportChange(LONG result) {
  if (const char* text = FailureText(result)) CoreMessage("ERROR ", text, CORE_MSG_FATAL);
  return result;
}

}  // namespace

void FillDisplayMode8(DEVMODEA* mode, int32_t width, int32_t height, int32_t bitsPerPixel) {
  memset(mode, 0, sizeof *mode);
  mode->dmSize = sizeof *mode;
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode->dmPelsWidth = (DWORD)width;
  mode->dmPelsHeight = (DWORD)height;
  mode->dmBitsPerPel = (DWORD)bitsPerPixel;
}

LONG SetDisplayMode8(int32_t width, int32_t height, int32_t bitsPerPixel) {
  DEVMODEA mode;
  FillDisplayMode8(&mode, width, height, bitsPerPixel);
  return ReportChange(ChangeDisplaySettingsA(&mode, 0));
}

LONG RestoreDesktopMode() { return ReportChange(ChangeDisplaySettingsA(nullptr, 0)); }

int32_t CountDisplayModes() {
  DEVMODEA mode;
  memset(&mode, 0, sizeof mode);
  mode.dmSize = sizeof mode;
  int32_t n = 0;
  while (EnumDisplaySettingsA(nullptr, (DWORD)n, &mode)) ++n;
  return n;
}
