// The bounded block decoder on any frame, in a buffer of the frame's own size, into an output
// buffer of the type's image size between guard bytes: the decoder must agree with the per-pixel
// reference on the result and every output byte, and leave the guards alone.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/MovieDecode.h"
#include "movie/MovieFuzz.h"
#include "support/movie/MovieFrames.h"

namespace {

constexpr size_t kGuard = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  std::vector<uint8_t> frame;
  if (selector < moviefuzz::kRawFrame) {
    const uint8_t type = moviefuzz::kTypes[selector % 3];
    int columns, rows;
    FrameTypeGrid(type, &columns, &rows);
    frame = {(uint8_t)columns, (uint8_t)rows, type, 0};
  }
  frame.insert(frame.end(), data + 1, data + size);

  // The record on the heap at its exact length, so that a read past it is caught.
  const size_t frameBytes = frame.size();
  uint8_t* record = static_cast<uint8_t*>(malloc(4 + frameBytes));
  memset(record, 0xFF, 4);  // a size word the decoder must not rely on
  if (frameBytes) memcpy(record + 4, frame.data(), frameBytes);

  int columns = 80, rows = 60;
  if (frameBytes > 2) FrameTypeGrid(frame[2], &columns, &rows);
  const size_t capacity = (size_t)columns * rows * 64;
  std::vector<uint8_t> ours(capacity + 2 * kGuard), ref(capacity + 2 * kGuard);
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = ref[i] = (uint8_t)(i * 13);

  const int got = DecodeFrameBounded(record, frameBytes, ours.data() + kGuard, capacity);
  const int want =
      testsupport::movie::RefDecodeFrame(record + 4, frameBytes, ref.data() + kGuard, capacity);
  if (got != want || ours != ref) abort();
  free(record);
  return 0;
}
