// Standard MIDI File writer.
#include "MidiFiles.h"

namespace gwtools {

namespace {

// Most significant byte first; bits above the requested width are dropped. Be(480, 2) gives 01 E0.
std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Event(uint32_t delta, std::initializer_list<int> bytes) {
  std::string s = MidiVlq(delta);
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

}  // namespace

std::string MidiVlq(uint32_t value) {
  // The low seven bits form the last byte, with its top bit clear to end the number; higher groups
  // go in front with 0x80 set. 480 becomes 83 60, and zero still yields one byte.
  std::string s(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) s.insert(s.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return s;
}

std::string MidiNoteOn(uint32_t delta, int key, int velocity, int channel) {
  return Event(delta, {0x90 | (channel & 0x0F), key & 0x7F, velocity & 0x7F});
}

std::string MidiNoteOff(uint32_t delta, int key, int channel) {
  return Event(delta, {0x80 | (channel & 0x0F), key & 0x7F, 0});
}

std::string MidiTempo(uint32_t delta, uint32_t micros) {
  // The tempo field holds three bytes, so bits of micros above the 24th are lost.
  return Event(delta, {0xFF, 0x51, 0x03, static_cast<int>(micros >> 16) & 0xFF,
                       static_cast<int>(micros >> 8) & 0xFF, static_cast<int>(micros) & 0xFF});
}

std::string MidiEndOfTrack(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

std::string MakeMidiFile(int format, int division, const std::vector<std::string>& tracks) {
  std::string f = "MThd" + Be(6, 4) + Be(static_cast<uint32_t>(format), 2) +
                  Be(static_cast<uint32_t>(tracks.size()), 2) +
                  Be(static_cast<uint32_t>(division), 2);
  // Tracks are copied as given, so each must already finish with MidiEndOfTrack.
  for (const std::string& t : tracks) f += "MTrk" + Be(static_cast<uint32_t>(t.size()), 4) + t;
  return f;
}

std::string MidiTune(uint32_t ms) {
  // 120 beats a minute, 480 ticks a quarter: 960 ticks a second.
  const uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(ms) * 960 / 1000);
  // With no tempo event, the format's default of 500000 microseconds a quarter applies; 250 ms
  // becomes 240 ticks.
  return MakeMidiFile(0, 480, {MidiNoteOn(0, 60) + MidiNoteOff(ticks, 60) + MidiEndOfTrack()});
}

}  // namespace gwtools
