// The bounded banked decoder on any frame, in a buffer of the frame's own size, into the checked
// window of the simulated adapter at the granularity the selector picks: display memory must equal
// the per-pixel reference's image, the guards around the window and display memory untouched.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/MovieBanked.h"
#include "Testing.h"
#include "movie/MovieFuzz.h"
#include "support/movie/MovieFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes = moviefuzz::HeadlessFrame(data, size);
  uint8_t* frame = static_cast<uint8_t*>(malloc(bytes.size() + 1));
  if (!bytes.empty()) memcpy(frame, bytes.data(), bytes.size());

  w32::TestPcReset();
  const int kb = 1 << (data[0] % 7);
  w32::TestPcSetGranularity(kb);
  SetBankGranularity((uint32_t)kb);
  std::vector<uint8_t> want(pc::kDisplayMemoryBytes, 0);
  const uint32_t got = DecodeFrameBankedBounded(frame, bytes.size());
  const uint32_t expect = testsupport::movie::RefDecodeBanked(frame, bytes.size(), want.data());
  if (got != expect || w32::TestPcReadDisplay(0, pc::kDisplayMemoryBytes) != want ||
      !w32::TestPcGuardsIntact())
    abort();
  free(frame);
  return 0;
}
