// A writer of Standard MIDI Files, for the fixtures of the sequencer and of the music players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

// A delta time (or any number) as a variable-length quantity.
std::string MidiVlq(uint32_t value);
// Events of a track, each after its delta time in ticks.
std::string MidiNoteOn(uint32_t delta, int key, int velocity = 0x40, int channel = 0);
std::string MidiNoteOff(uint32_t delta, int key, int channel = 0);
std::string MidiTempo(uint32_t delta, uint32_t microsPerQuarter);
std::string MidiEndOfTrack(uint32_t delta = 0);
// "MThd" (format, the tracks' count, division: ticks a quarter, or 0x8000 | -fps << 8 | ticks a
// frame for SMPTE), then each track as an "MTrk" chunk of its events.
std::string MakeMidiFile(int format, int division, const std::vector<std::string>& tracks);
// One track of a note held for `ms` milliseconds at 120 beats a minute (480 ticks a quarter).
std::string MidiTune(uint32_t ms);

}  // namespace gwtools
