// Writes the seed corpus of the MIDI length reader: small MIDI files of every kind it reads.
//   winmm_fuzz_seeds <folder>  makes <folder>/fuzz_midi_length/.
#include <cstdio>
#include <string>
#include <vector>

#include "support/Support.h"

namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
std::string Be(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  return s;
}
std::string Smf(int format, int division, const std::vector<std::string>& tracks) {
  std::string f = "MThd" + Be(6, 4) + Be(format, 2) + Be(static_cast<uint32_t>(tracks.size()), 2) + Be(division, 2);
  for (const std::string& t : tracks) f += "MTrk" + Be(static_cast<uint32_t>(t.size()), 4) + t;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: winmm_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/fuzz_midi_length/";
  auto Put = [&](const char* name, const std::string& bytes) { testsupport::WriteHostFile(dir + name, bytes); };
  const std::string end = B({0x00, 0xFF, 0x2F, 0x00});
  const std::string tempo = B({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  const std::string notes = B({0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x60, 0x3E, 0x40,
                               0x00, 0xC0, 0x05, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x01, 0x02, 'h', 'i'});
  Put("format0.mid", Smf(0, 480, {tempo + notes + end}));
  Put("format1.mid", Smf(1, 96, {tempo + end, notes + end, notes}));
  Put("smpte.mid", Smf(0, 0xE728, {notes + end}));
  std::string inner = Smf(0, 480, {notes + end});
  std::string body = "RMID" + std::string("data") + B({static_cast<int>(inner.size()), 0, 0, 0}) + inner;
  Put("rmid.rmi", "RIFF" + B({static_cast<int>(body.size()), 0, 0, 0}) + body);
  return 0;
}
