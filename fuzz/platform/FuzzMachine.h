// A machine for the platform fuzz targets: one fixed drive C in a temporary folder, headless,
// boxes answered and forgotten after each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platformfuzz {

// Makes the machine on first use; returns the host folder of drive C.
const std::string& DriveC();
// Writes bytes to a host file of drive C.
void PutFile(const std::string& name, const uint8_t* data, size_t size);
// Forgets the boxes shown so far.
void ForgetBoxes();

}  // namespace platformfuzz
