// Any stream read as a ".CCP" snapshot, raw or compressed: a whole one gives the table, anything
// shorter leaves it reset; cycling over what was read stays inside the palette.
#include <zlib.h>

#include <cstdlib>

#include "Core/display/Coregraf.h"
#include "Core/platform/Corerout.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4000) return 0;
  const bool compress = data[0] & 1;
  ++data;
  --size;
  if (compress) {
    gzFile f = gzopen((fuzzsupport::DriveC() + "/in.CCP").c_str(), "wb");
    if (!f) return 0;
    if (size) gzwrite(f, data, (unsigned)size);
    gzclose(f);
  } else {
    fuzzsupport::Put("in.CCP", data, size);
  }
  ResetCycleRanges();
  const int ok = LoadCycleData("C:\\in.CCP");
  if (!ok && CycleRanges.first[0] != -1) std::abort();
  for (int i = 0; i < 3; ++i) {
    CountdownCounters[COUNTER_CYCLE] = 0;
    PaletteCycleStep();
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
