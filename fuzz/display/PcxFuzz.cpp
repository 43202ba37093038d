// Any file read as a PCX picture through a buffer of exactly its size, loaded and overlaid into a
// small guarded port: nothing is read past the file or written outside the port.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  fuzzsupport::Put("in.pcx", data, size);
  std::vector<uint8_t> buffer(size ? size : 1);
  fuzzsupport::GuardedPort port(50, 30);
  PcxLoadSized("C:\\in.pcx", port.get(), buffer.data(), (int32_t)size);
  if (!port.Intact()) std::abort();
  fuzzsupport::GuardedPort overlay(33, 17);
  PcxOverlaySized("C:\\in.pcx", overlay.get(), buffer.data(), (int32_t)size);
  if (!overlay.Intact()) std::abort();
  fuzzsupport::ForgetBoxes();
  return 0;
}
