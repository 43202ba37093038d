// What the fuzz targets of the engine's readers share: a headless machine whose drive C is a
// temporary folder (removed at exit), the input written there as a file, and message boxes
// answered and forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Machine.h"
#include "Testing.h"
#include "support/Support.h"

namespace fuzzsupport {

inline const std::string& DriveC() {
  static testsupport::TempDir machine;
  static testsupport::TempDir drive;
  static const bool ready = [] {
    testsupport::WriteHostFile(
        machine.path() + "/machine.ini",
        "[drives]\nC = fixed " + drive.path() + "\n[system]\nplatform = 9x\n");
    w32::MachineUse(machine.path());
    w32::TestUseHeadless();
    return true;
  }();
  (void)ready;
  return drive.path();
}

// Writes bytes as a file on drive C (name uses '/'); its Windows path is "C:\" and the name.
inline void Put(const std::string& name, const uint8_t* data, size_t size) {
  testsupport::WriteHostFile(DriveC() + "/" + name,
                             std::string(reinterpret_cast<const char*>(data), size));
}
inline void Put(const std::string& name, const std::string& bytes) {
  testsupport::WriteHostFile(DriveC() + "/" + name, bytes);
}

inline void ForgetBoxes() { w32::TestClearShownBoxes(); }

}  // namespace fuzzsupport
