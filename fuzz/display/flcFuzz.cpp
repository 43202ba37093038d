// Any file opened as an FLC animation in a 96 x 64 area, every frame decoded into a guarded work
// port through a 64 KB chunk buffer: nothing is read past a chunk or written outside the port.
#include "Core/display/Coregraf.h"
#include "DisplayFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 300000) return 0;
  displayfuzz::Put("in.flc", data, size);
  displayfuzz::GuardedPort general(256, 256, 256), work(96, 64, 128), pic(96, 64, 96);
  GeneralPort = *general.get();
  WorkPort = *work.get();
  PicPort = *pic.get();
  HFILE h;
  if (FlcOpen("C:\\in.flc", &h)) {
    if (FlcState.width > 96 || FlcState.height > 64) std::abort();
    FlcPlayFrames(h, (int16_t)FlcState.frameCount);
    FlcClose(h);
  }
  work.Check();
  GeneralPort = WorkPort = PicPort = Port{};
  displayfuzz::ForgetBoxes();
  return 0;
}
