// Any file read as a PCX picture through a buffer of exactly its size, loaded and overlaid into a
// small guarded port: nothing is read past the file or written outside the port.
#include <cstring>

#include "Core/display/Coregraf.h"
#include "DisplayFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  displayfuzz::Put("in.pcx", data, size);
  std::vector<uint8_t> buffer(size ? size : 1);
  displayfuzz::GuardedPort port(50, 30, 64);
  PcxLoadSized("C:\\in.pcx", port.get(), buffer.data(), (int32_t)size);
  port.Check();
  displayfuzz::GuardedPort overlay(33, 17, 48);
  PcxOverlaySized("C:\\in.pcx", overlay.get(), buffer.data(), (int32_t)size);
  overlay.Check();
  displayfuzz::ForgetBoxes();
  return 0;
}
