// Any file opened as an FLC animation in a 96 x 64 area, every frame decoded into a guarded work
// port through a 64 KB chunk buffer: nothing is read past a chunk or written outside the port.
#include <cstdlib>

#include "Core/display/Coregraf.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 300000) return 0;
  fuzzsupport::Put("in.flc", data, size);
  fuzzsupport::GuardedPort general(256, 256), work(96, 64), pic(96, 64);
  GeneralPort = *general.get();
  WorkPort = *work.get();
  PicPort = *pic.get();
  HFILE h;
  if (FlcOpen("C:\\in.flc", &h)) {
    if (FlcState.width > 96 || FlcState.height > 64) std::abort();
    FlcPlayFrames(h, (int16_t)FlcState.frameCount);
    FlcClose(h);
  }
  if (!work.Intact()) std::abort();
  GeneralPort = WorkPort = PicPort = Port{};
  fuzzsupport::ForgetBoxes();
  return 0;
}
