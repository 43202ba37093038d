// Any bytes read as a MIDI file give its facts or a refusal, the same each time, without fault, and
// facts that hold together: a format the sequencer plays, a division of one kind, the length the
// length query gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "winmm/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  w32::winmm::MidiInfo a, b;
  bool okA = w32::winmm::MidiFileRead(data, size, a);
  bool okB = w32::winmm::MidiFileRead(data, size, b);
  uint32_t ms = 0;
  bool okLength = w32::winmm::MidiFileLength(data, size, ms);
  if (okA != okB || okA != okLength) std::abort();
  if (!okA) return 0;
  if (a.lengthMs != b.lengthMs || a.lastTick != b.lastTick || a.lengthMs != ms) std::abort();
  if (a.format > 1) std::abort();
  if (a.smpte ? (a.ticksPerQuarter != 0 || a.ticksPerFrame == 0)
              : (a.ticksPerQuarter == 0 || a.framesPerSecond != 0))
    std::abort();
  return 0;
}
