// A headless machine whose drive C holds the fuzz input, for the display module's readers.
#pragma once

#include <cstdint>
#include <string>

#include "Machine.h"
#include "Testing.h"
#include "support/Support.h"

namespace displayfuzz {

inline const std::string& DriveC() {
  static testsupport::TempDir machine;
  static testsupport::TempDir drive;
  static bool ready = [] {
    testsupport::WriteHostFile(machine.path() + "/machine.ini", "[drives]\nC = fixed " + drive.path() + "\n");
    w32::MachineUse(machine.path());
    w32::TestUseHeadless();
    return true;
  }();
  (void)ready;
  return drive.path();
}

// Writes the input as a file on drive C (rel uses '/').
inline void Put(const std::string& rel, const uint8_t* data, size_t size) {
  testsupport::WriteHostFile(DriveC() + "/" + rel, std::string(reinterpret_cast<const char*>(data), size));
}

// Boxes shown by the readers are answered and forgotten.
inline void ForgetBoxes() { w32::TestClearShownBoxes(); }

}  // namespace displayfuzz
