// What the sound fuzz targets share: the machine's data folders, the device in exact mode, a
// window for DirectSound, and the checks that an input left nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Windows.h"

namespace soundfuzz {

// Makes the world on first use: drive C with C:\TestData\Sounds and C:\TestData\Wav, the data
// root and drive prefixes pointing there, the device at 11025 Hz exact, and a window.
HWND World();
// Writes bytes into a data folder of drive C ("Sounds", "Wav").
void PutData(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);
// Aborts when sound objects, mmio files or global blocks are left from the count taken before the
// input (Begin), and forgets the boxes shown.
void Begin();
void End();

}  // namespace soundfuzz
