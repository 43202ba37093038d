// Standard MIDI Files as the silent sequencer reads them: the header, every track's events for
// their delta times, and the tempo map, which turn the longest track into a playing time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w32::winmm {

struct MidiInfo {
  uint16_t format = 0;           // 0 (one track) or 1 (tracks played together)
  uint16_t tracks = 0;           // "MTrk" chunks read
  bool smpte = false;            // the division counts SMPTE frames, not quarter notes
  uint16_t ticksPerQuarter = 0;  // division in quarter notes
  int framesPerSecond = 0;       // SMPTE: 24, 25, 29 (30 drop frame, 29.97 a second) or 30
  int ticksPerFrame = 0;         // SMPTE
  uint32_t firstTempo = 500000;  // microseconds a quarter at the start (120 beats a minute)
  uint64_t lastTick = 0;         // where the longest track's events end
  uint32_t lengthMs = 0;         // the playing time
};

// Reads a MIDI file (a bare "MThd" file or one inside a RIFF "RMID" form); false when the bytes
// are none, or of format 2 (tracks that play one after another), which the sequencer does not
// play. A track cut short ends where its bytes end; running status carries across meta and
// system-exclusive events.
bool MidiFileRead(const uint8_t* data, size_t size, MidiInfo& out);
// Its playing time in milliseconds.
bool MidiFileLength(const uint8_t* data, size_t size, uint32_t& ms);

enum class MidiOpen { Ok, NotFound, Invalid };
// Reads the MIDI file of a Windows path (through the drive map).
MidiOpen MidiFileOpen(const char* windowsPath, MidiInfo& out);

}  // namespace w32::winmm
