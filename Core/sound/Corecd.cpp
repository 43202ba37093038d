// CD audio control.
#include "Core/sound/Corecd.h"

#include "Core/platform/CoreInit.h"

int16_t gCDDevice;

void CDAudioError(MCIERROR) {}

int16_t CDAudioOpen() {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  MCIERROR e = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE,
                               reinterpret_cast<DWORD_PTR>(&open));
  if (e != 0) {
    CDAudioError(e);
    return 0;
  }
  return static_cast<int16_t>(open.wDeviceID);
}

int CDAudioClose(HWND window, int16_t device) {
  MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(window)};
  MCIERROR e = mciSendCommandA(static_cast<MCIDEVICEID>(static_cast<uint16_t>(device)), MCI_CLOSE, 0,
                               reinterpret_cast<DWORD_PTR>(&p));
  if (e != 0) {
    CDAudioError(e);
    return 0;
  }
  return 1;
}

int CDAudioStop(HWND window, int16_t device) {
  MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(window)};
  MCIERROR e = mciSendCommandA(static_cast<MCIDEVICEID>(static_cast<uint16_t>(device)), MCI_STOP, 0,
                               reinterpret_cast<DWORD_PTR>(&p));
  if (e != 0) {
    CDAudioError(e);
    return 0;
  }
  return 1;
}

int32_t CDAudioCommand(int16_t command, int16_t, int16_t, int16_t) {
  switch (command) {
    case 1: {
      CDAudioStop(MainWindow, gCDDevice);
      int result = CDAudioClose(MainWindow, gCDDevice);
      gCDDevice = 0;
      gCDDevice = CDAudioOpen();
      return result;
    }
    case 8: {
      int result = CDAudioClose(MainWindow, gCDDevice);
      if (result == 1) gCDDevice = 0;
      return result;
    }
    default:
      return 0;
  }
}
