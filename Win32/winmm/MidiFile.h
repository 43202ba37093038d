// The length of a Standard MIDI File, read from its header, its tracks and its tempo changes:
// what the silent sequencer plays for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w32::winmm {

// The playing time of the file in milliseconds (the longest track, through the tempo map), or
// false when the bytes are no MIDI file (a bare "MThd" file or one inside a RIFF "RMID" form).
// A track cut short ends where its bytes end.
bool MidiFileLength(const uint8_t* data, size_t size, uint32_t& ms);

}  // namespace w32::winmm
