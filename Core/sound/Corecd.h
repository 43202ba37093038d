// CD audio through the MCI device "cdaudio": one device opened at start-up and a dispatcher for
// the rest of the program. MCI errors are swallowed.
#pragma once

#include <cstdint>

#include "MMSystem.h"

// Id of the open "cdaudio" device; 0 when none.
extern int16_t gCDDevice;

// Opens "cdaudio" (shareable); the new device id, or 0 when the open fails.
int16_t CDAudioOpen();
// MCI_CLOSE / MCI_STOP of the device: 1 success, 0 failure.
int CDAudioClose(HWND window, int16_t device);
int CDAudioStop(HWND window, int16_t device);
// Receives every failing MCI code; does nothing.
void CDAudioError(MCIERROR error);

// Command 1: stop, close, then open the device again (result: the close's). Command 8: close;
// the id is cleared when that succeeds (result: the close's). Other commands do nothing and give 0.
int32_t CDAudioCommand(int16_t command, int16_t a, int16_t b, int16_t c);
