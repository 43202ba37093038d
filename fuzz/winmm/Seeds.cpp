// Writes the seed corpus of the MIDI file reader: small MIDI files of every kind it reads, and one
// it refuses. winmm_fuzz_seeds <folder> makes <folder>/fuzz_midi_length/.
#include <cstdio>
#include <string>
#include <vector>

#include "MidiFiles.h"
#include "support/Support.h"

namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: winmm_fuzz_seeds <folder>\n");
    return 2;
  }
  using namespace gwtools;
  const std::string dir = std::string(argv[1]) + "/fuzz_midi_length/";
  auto Put = [&](const char* name, const std::string& bytes) {
    testsupport::WriteHostFile(dir + name, bytes);
  };
  const std::string end = MidiEndOfTrack();
  const std::string tempo = MidiTempo(0, 500000);
  // Notes with running status, a program change, a system-exclusive and a text event.
  const std::string notes = MidiNoteOn(0, 60) + MidiNoteOff(480, 60) +
                            B({0x60, 0x3E, 0x40, 0x00, 0xC0, 0x05, 0x00, 0xF0, 0x02, 0x7E, 0xF7,
                               0x00, 0xFF, 0x01, 0x02, 'h', 'i'});
  Put("format0.mid", MakeMidiFile(0, 480, {tempo + notes + end}));
  Put("format1.mid", MakeMidiFile(1, 96, {tempo + end, notes + end, notes}));
  Put("smpte.mid", MakeMidiFile(0, 0xE728, {notes + end}));
  Put("smpte30drop.mid", MakeMidiFile(1, 0xE364, {tempo + end, notes + end}));
  Put("format2.mid", MakeMidiFile(2, 96, {notes + end, notes + end}));
  Put("tempi.mid", MakeMidiFile(0, 96, {tempo + notes + MidiTempo(96, 250000) + notes + end}));
  const std::string inner = MakeMidiFile(0, 480, {notes + end});
  const std::string body =
      "RMID" + std::string("data") + B({static_cast<int>(inner.size()), 0, 0, 0}) + inner;
  Put("rmid.rmi", "RIFF" + B({static_cast<int>(body.size()), 0, 0, 0}) + body);
  return 0;
}
