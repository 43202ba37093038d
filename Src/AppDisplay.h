// The launcher's display-mode hook.
#pragma once

#include <cstdint>

// Modes 1, 2 and 3 switch to 640x480, 800x600 and 1024x768 at 8 bits; any mode then fits the
// screen and work ports to the client area. 1, or 0 when the change failed (sizes untouched).
int32_t AppSetDisplayMode(int16_t mode);
