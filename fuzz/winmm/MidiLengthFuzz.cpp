// Any bytes read as a MIDI file give a length or a refusal, the same each time, without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "winmm/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t a = 0, b = 0;
  bool okA = w32::winmm::MidiFileLength(data, size, a);
  bool okB = w32::winmm::MidiFileLength(data, size, b);
  if (okA != okB || (okA && a != b)) std::abort();
  return 0;
}
