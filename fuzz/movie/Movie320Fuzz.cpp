// The bounded 320 x 200 decoder on any frame, in a buffer of the frame's own size, into a 64000-
// byte output between guard bytes: it must agree with the per-pixel reference on the result, on
// every output byte and on the key waits, and leave the guards alone.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/Movie320.h"
#include "Testing.h"
#include "movie/MovieFuzz.h"
#include "support/movie/MovieFrames.h"

namespace {

constexpr size_t kGuard = 64;

int KeyReads() {
  int n = 0;
  for (const w32::PcCall& c : w32::TestPcCalls()) n += c.interrupt == 0x16;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes = moviefuzz::HeadlessFrame(data, size);
  uint8_t* frame = static_cast<uint8_t*>(malloc(bytes.size() + 1));
  if (!bytes.empty()) memcpy(frame, bytes.data(), bytes.size());

  std::vector<uint8_t> ours(kFrame320Bytes + 2 * kGuard), ref(ours.size());
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = ref[i] = (uint8_t)(i * 13);
  w32::TestPcClearLogs();
  int waits = 0;
  const uint32_t got =
      DecodeFrame320Bounded(frame, bytes.size(), ours.data() + kGuard, kFrame320Bytes);
  const uint32_t want = testsupport::movie::RefDecodeFrame320(
      frame, bytes.size(), ref.data() + kGuard, kFrame320Bytes, &waits);
  if (got != want || ours != ref || KeyReads() != waits) abort();
  free(frame);
  return 0;
}
