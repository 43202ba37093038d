// Any file read as a run-length image through a GENERAL port of 64 KB, into a small guarded
// port: nothing is read past the file or written outside the port.
#include "Core/display/Coregraf.h"
#include "DisplayFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  displayfuzz::Put("in.img", data, size);
  displayfuzz::GuardedPort general(256, 256, 256);
  GeneralPort = *general.get();
  displayfuzz::GuardedPort port(40, 25, 48);
  LoadRunImage("C:\\in.img", port.get());
  port.Check();
  GeneralPort = Port{};
  displayfuzz::ForgetBoxes();
  return 0;
}
