// Reading a MIDI file: every track's events walked for their delta times and the tempo changes,
// which then turn the longest track's ticks into time.
#include "MidiFile.h"

#include <algorithm>
#include <vector>

namespace w32::winmm {

namespace {

uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t LE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Tempo {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

// A variable-length quantity of at most four bytes; false when the data ends inside it.
bool ReadVlq(const uint8_t* p, size_t n, size_t& i, uint32_t& v) {
  v = 0;
  for (int k = 0; k < 4; ++k) {
    if (i >= n) return false;
    uint8_t b = p[i++];
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Walks one track; its last tick is where its events end.
uint64_t WalkTrack(const uint8_t* p, size_t n, std::vector<Tempo>& tempi) {
  uint64_t tick = 0;
  size_t i = 0;
  uint8_t running = 0;
  while (i < n) {
    uint32_t delta;
    if (!ReadVlq(p, n, i, delta)) break;
    if (i >= n) break;
    uint64_t at = tick + delta;
    uint8_t status = p[i];
    if (status & 0x80) {
      ++i;
    } else if (running) {
      status = running;  // running status: the data bytes follow at once
    } else {
      break;
    }
    if (status == 0xFF) {
      if (i >= n) break;
      uint8_t type = p[i++];
      uint32_t len;
      if (!ReadVlq(p, n, i, len) || len > n - i) break;
      if (type == 0x51 && len >= 3)
        tempi.push_back({at, (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2]});
      i += len;
      tick = at;
      if (type == 0x2F) break;  // the end of the track
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      if (!ReadVlq(p, n, i, len) || len > n - i) break;
      i += len;
      tick = at;
      continue;
    }
    if (status >= 0xF0) break;  // no other system message belongs in a file
    running = status;
    size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (data > n - i) break;
    i += data;
    tick = at;
  }
  return tick;
}

bool SmfRead(const uint8_t* data, size_t size, MidiInfo& info) {
  if (size < 14 || BE32(data) != 0x4D546864 /* MThd */) return false;
  uint32_t headLen = BE32(data + 4);
  if (headLen < 6 || headLen > size - 8) return false;
  const uint16_t format = static_cast<uint16_t>((data[8] << 8) | data[9]);
  const uint16_t division = static_cast<uint16_t>((data[12] << 8) | data[13]);
  if (division == 0 || format > 1) return false;
  MidiInfo out;
  out.format = format;
  if (division & 0x8000) {
    // SMPTE time: frames a second (29 stands for 29.97) times ticks a frame.
    out.smpte = true;
    out.framesPerSecond = -static_cast<int8_t>(division >> 8);
    out.ticksPerFrame = division & 0xFF;
    const int fps = out.framesPerSecond;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || out.ticksPerFrame == 0) return false;
  } else {
    out.ticksPerQuarter = division;
  }

  std::vector<Tempo> tempi;
  size_t i = 8 + headLen;
  while (i + 8 <= size) {
    uint32_t len = BE32(data + i + 4);
    size_t body = std::min<size_t>(len, size - i - 8);
    if (BE32(data + i) == 0x4D54726B /* MTrk */) {
      out.lastTick = std::max(out.lastTick, WalkTrack(data + i + 8, body, tempi));
      if (out.tracks < 0xFFFF) ++out.tracks;
    }
    if (len > size - i - 8) break;
    i += 8 + len;
  }

  double micros = 0;
  if (out.smpte) {
    double ticksPerSecond =
        (out.framesPerSecond == 29 ? 29.97 : out.framesPerSecond) * out.ticksPerFrame;
    micros = static_cast<double>(out.lastTick) * 1e6 / ticksPerSecond;
  } else {
    // Ticks a quarter note, through the tempo map (120 beats a minute until the first change).
    std::stable_sort(tempi.begin(), tempi.end(),
                     [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    uint64_t tick = 0;
    uint32_t tempo = 500000;
    for (const Tempo& t : tempi) {
      if (t.tick >= out.lastTick) break;
      micros += static_cast<double>(t.tick - tick) * tempo / division;
      tick = t.tick;
      tempo = t.microsPerQuarter;
    }
    micros += static_cast<double>(out.lastTick - tick) * tempo / division;
    if (!tempi.empty() && tempi.front().tick == 0) out.firstTempo = tempi.front().microsPerQuarter;
  }
  double total = micros / 1000.0 + 0.5;
  out.lengthMs = total >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
  info = out;
  return true;
}

}  // namespace

bool MidiFileRead(const uint8_t* data, size_t size, MidiInfo& out) {
  // A RIFF "RMID" form holds the MIDI file in its "data" chunk.
  if (size >= 12 && data[0] == 'R' && data[1] == 'I' && data[2] == 'F' && data[3] == 'F' &&
      data[8] == 'R' && data[9] == 'M' && data[10] == 'I' && data[11] == 'D') {
    size_t end = std::min<size_t>(size, 8 + static_cast<size_t>(LE32(data + 4)));
    size_t i = 12;
    for (;;) {
      if (i + 8 > end) return false;
      uint32_t len = LE32(data + i + 4);
      if (data[i] == 'd' && data[i + 1] == 'a' && data[i + 2] == 't' && data[i + 3] == 'a')
        return SmfRead(data + i + 8, std::min<size_t>(len, end - i - 8), out);
      if (len > end - i - 8) return false;
      i += 8 + len + (len & 1);
    }
  }
  return SmfRead(data, size, out);
}

bool MidiFileLength(const uint8_t* data, size_t size, uint32_t& ms) {
  MidiInfo info;
  if (!MidiFileRead(data, size, info)) return false;
  ms = info.lengthMs;
  return true;
}

}  // namespace w32::winmm
