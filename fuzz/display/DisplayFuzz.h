// A headless machine whose drive C holds the fuzz input, for the display module's readers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "Machine.h"
#include "Testing.h"
#include "support/PortOver.h"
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

// A port over heap memory of exactly its pitch x height bytes, the pitch wider than the width:
// writes past the rows are caught by the sanitizer, writes past the width by Check.
class GuardedPort {
 public:
  GuardedPort(int width, int height, int pitch, uint8_t fill = 0xEE)
      : mem_((size_t)pitch * height, fill), fill_(fill),
        port_(testsupport::PortOver(mem_.data(), width, height, pitch)) {}
  Port* get() { return &port_; }
  // Aborts when a pixel right of the width was written.
  void Check() const {
    for (int y = 0; y < port_.height; ++y)
      for (int x = port_.width; x < port_.pitch; ++x)
        if (mem_[(size_t)y * port_.pitch + x] != fill_) std::abort();
  }

 private:
  std::vector<uint8_t> mem_;
  uint8_t fill_;
  Port port_;
};

}  // namespace displayfuzz
