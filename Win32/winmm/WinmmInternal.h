// winmm's own state that the test controls reach.
#pragma once

#include <cstdint>

#include "../WinTypes.h"

namespace w32::winmm {

void SetDefaultMmioBuffer(long bytes);  // 0: MMIO_DEFAULTBUFFER
int OpenMmioCount();
DWORD MidiVolume();

}  // namespace w32::winmm
