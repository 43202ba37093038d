// Any file read as a run-length image through a GENERAL port of 64 KB, into a small guarded
// port: nothing is read past the file or written outside the port.
#include <cstdlib>

#include "Core/display/Coregraf.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  fuzzsupport::Put("in.img", data, size);
  fuzzsupport::GuardedPort general(256, 256);
  GeneralPort = *general.get();
  fuzzsupport::GuardedPort port(40, 25);
  LoadRunImage("C:\\in.img", port.get());
  if (!port.Intact()) std::abort();
  GeneralPort = Port{};
  fuzzsupport::ForgetBoxes();
  return 0;
}
