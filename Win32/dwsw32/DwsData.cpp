// Parsing the stand-in's sound data: its own header, or a RIFF WAVE file's "fmt " and "data".
#include "DwsData.h"

#include <cstring>

#include "../DWS.h"

namespace w32::dwsw32 {

namespace {

// Rates a voice can be mixed at.
constexpr uint32_t kLowestRate = 100;
constexpr uint32_t kHighestRate = 200000;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutLe16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void PutLe32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The depth and channel tests leave Align() at 1, 2 or 4, so later divisions by it never meet
// zero. Both rate bounds are inclusive.
bool PlayableFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  return (bits == 8 || bits == 16) && (channels == 1 || channels == 2) && rate >= kLowestRate &&
         rate <= kHighestRate;
}

// Keeps whole frames; false when not one is left.
bool WholeFrames(SoundData& d, uint32_t bytes) {
  // Ten bytes of 16-bit stereo have an Align() of 4: the last 2 are dropped and 8 kept.
  d.bytes = bytes - bytes % d.Align();
  return d.bytes > 0;
}

// Fields sit at fixed offsets after the four magic bytes. The result is built in a local and
// copied to `out` at the end, so a failed parse leaves the caller's value as it was.
WORD ParseOwn(const uint8_t* p, size_t extent, SoundData& out) {
  if (extent < dws_DATA_HEADER_BYTES) return dws_D_NOTADWD;
  if (Le16(p + 4) != dws_DATA_VERSION) return dws_D_NOTSUPPORTEDVER;
  SoundData d;
  d.channels = Le16(p + 6);
  d.rate = Le32(p + 8);
  d.bits = Le16(p + 12);
  const uint32_t bytes = Le32(p + 16);
  if (!PlayableFormat(d.rate, d.bits, d.channels)) return dws_D_NOTADWD;
  // The first check keeps this subtraction from wrapping; adding the header size to `bytes`
  // instead could overflow where size_t has 32 bits.
  if (bytes > extent - dws_DATA_HEADER_BYTES) return dws_D_NOTADWD;
  d.samples = p + dws_DATA_HEADER_BYTES;
  if (!WholeFrames(d, bytes)) return dws_D_NOTADWD;
  out = d;
  return 0;
}

}  // namespace

WORD ParseWave(const uint8_t* p, size_t extent, SoundData& out) {
  if (!p || extent < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return dws_D_NOTADWD;
  // The form's own size bounds its chunks when it is within the extent.
  size_t end = extent;
  const uint32_t form = Le32(p + 4);
  // The form size counts from byte 8: with 100 bytes given and a size of 60, parsing ends at 68. A
  // size under 4 or past the extent is ignored.
  if (form >= 4 && form <= extent - 8) end = 8 + static_cast<size_t>(form);
  bool haveFormat = false;
  uint16_t tag = 0;
  SoundData d;
  // `at` stays at or below `end`, so the unsigned difference cannot wrap; 8 bytes are a chunk's
  // name and size.
  for (size_t at = 12; end - at >= 8;) {
    const uint8_t* chunk = p + at;
    const size_t size = Le32(chunk + 4);
    const size_t body = at + 8;
    const size_t inside = size < end - body ? size : end - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (inside < 16) return dws_D_NOTADWD;
      tag = Le16(chunk + 8);
      d.channels = Le16(chunk + 10);
      d.rate = Le32(chunk + 12);
      const uint16_t align = Le16(chunk + 20);
      d.bits = Le16(chunk + 22);
      haveFormat = true;
      if (tag != 1 || !PlayableFormat(d.rate, d.bits, d.channels) || align != d.Align())
        return dws_WAV2DWD_UNSUPPORTEDFORMAT;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The samples cannot be cut into frames before the format is known, so "fmt " has to come
      // first.
      if (!haveFormat) return dws_D_NOTADWD;
      d.samples = chunk + 8;
      if (!WholeFrames(d, static_cast<uint32_t>(inside))) return dws_D_NOTADWD;
      out = d;
      return 0;
    }
    // Leaving here, before `at` is moved on, keeps a huge chunk size from overflowing the sum
    // below.
    if (size > end - body) break;
    // Chunks start at even offsets: a 5-byte body at 20 puts the next chunk at 26.
    at = body + size + (size & 1);
    if (at > end) break;
  }
  return dws_D_NOTADWD;
}

// Four bytes are needed to compare the magic, which alone picks the parser.
WORD ParseSoundData(const uint8_t* p, size_t extent, SoundData& out) {
  if (!p || extent < 4) return dws_D_NOTADWD;
  if (std::memcmp(p, dws_DATA_MAGIC, 4) == 0) return ParseOwn(p, extent, out);
  return ParseWave(p, extent, out);
}

// Writes the fields in the order ParseOwn reads them, with a zero word filling offset 14. The
// bytes behind d.samples must still be there.
std::string OwnFormat(const SoundData& d) {
  std::string s(dws_DATA_MAGIC);
  PutLe16(s, dws_DATA_VERSION);
  PutLe16(s, d.channels);
  PutLe32(s, d.rate);
  PutLe16(s, d.bits);
  PutLe16(s, 0);
  PutLe32(s, d.bytes);
  s.append(reinterpret_cast<const char*>(d.samples), d.bytes);
  return s;
}

}  // namespace w32::dwsw32
