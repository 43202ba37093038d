// Any file read as a ".CYC" cycle text (there is no snapshot of the name), then cycling steps
// over whatever was loaded: rotations stay inside the palette.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/Corerout.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  fuzzsupport::Put("TestData/Data/in.CYC", data, size);
  char name[32] = "in.cyc";
  if (LoadCycleText(name) != 1) std::abort();
  ToggleCycling();
  for (int i = 0; i < 4; ++i) {
    CountdownCounters[COUNTER_CYCLE] = 0;
    PaletteCycleStep();
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
