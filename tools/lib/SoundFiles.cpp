// Writers for WAVE files and ".ds" banks, and the generated sounds of the demo banks.
#include "SoundFiles.h"

#include <algorithm>
#include <cmath>

namespace gwtools {

namespace {

// Builds sound data as byte strings with the low byte of each number first, whatever the host's
// byte order. The tone, click and chime generators compute one value in -1..1 per frame and send
// it through PutFrame, which alone turns it into bytes. MakeWaveFile, MakeDwsSound and
// MakeSoundBank then put headers around finished samples. The samples carry no format of their
// own, so the caller must give the header writer the same PcmFormat that the generator had.
// Nothing is kept between calls, so equal arguments give equal bytes.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One sample value in -1..1 written in the format, the same on every channel.
void PutFrame(std::string& out, const PcmFormat& f, double v) {
  // Without the limits a loud value would wrap: 1.1 * 32767 is 36044, which as 16 bits reads
  // -29492.
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  for (int c = 0; c < f.channels; ++c) {
    if (f.bits == 8) {
      // -1, 0 and 1 become 1, 128 and 255, so byte 0 never occurs.
      out.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128 + v * 127))));
    } else {
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
  }
}

// A gain that rises over the first `ramp` frames and falls over the last ones.
double Envelope(uint32_t i, uint32_t frames, uint32_t ramp) {
  // Tones of under 4 frames get a ramp of 0, which must not reach the divisions below.
  if (ramp == 0) return 1;
  double g = 1;
  if (i < ramp) g = static_cast<double>(i) / ramp;
  // i must stay below frames, as the subtraction is unsigned. The first frame has gain 0, the last
  // 1 / ramp.
  if (frames - i <= ramp) g = std::min(g, static_cast<double>(frames - i) / ramp);
  return g;
}

const double kPi = 3.14159265358979323846;

}  // namespace

uint32_t FramesOf(const PcmFormat& f, uint32_t ms) {
  // The product needs 64 bits: 100 seconds at 44100 already exceed 32. Part frames are dropped, so
  // 90 ms at 11025 give 992, not 992.25.
  return static_cast<uint32_t>(static_cast<uint64_t>(f.rate) * ms / 1000);
}

std::string ToneSamples(const PcmFormat& f, double hz, uint32_t frames, double amplitude) {
  std::string out;
  out.reserve(static_cast<size_t>(frames) * f.BlockAlign());
  // 5 ms, or 55 frames at 11025, but at most a quarter of the tone, so the two ramps never
  // overlap.
  const uint32_t ramp = std::min<uint32_t>(frames / 4, f.rate / 200);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    PutFrame(out, f, amplitude * Envelope(i, frames, ramp) * std::sin(2 * kPi * hz * t));
  }
  return out;
}

std::string ClickSamples(const PcmFormat& f, uint32_t frames, double amplitude) {
  std::string out;
  out.reserve(static_cast<size_t>(frames) * f.BlockAlign());
  uint32_t x = 12345;
  for (uint32_t i = 0; i < frames; ++i) {
    // The unsigned product wraps at 2^32, which the generator relies on.
    x = x * 1103515245u + 12345u;
    // Fifteen bits, 0..32767, are scaled to 0..2 and shifted to -1..1.
    const double noise = static_cast<double>((x >> 16) & 0x7FFF) / 16383.5 - 1;
    // The gain falls from 1 to about exp(-6), 0.0025, by the last frame.
    const double decay = std::exp(-6.0 * i / (frames ? frames : 1));
    PutFrame(out, f, amplitude * decay * noise);
  }
  return out;
}

std::string SilenceSamples(const PcmFormat& f, uint32_t frames) {
  return std::string(static_cast<size_t>(frames) * f.BlockAlign(), f.bits == 8 ? '\x80' : '\0');
}

std::string RampSamples(uint32_t bytes, uint32_t seed) {
  std::string out(bytes, '\0');
  uint32_t x = seed;
  for (uint32_t i = 0; i < bytes; ++i) {
    x = x * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after few steps; the
    // lowest merely alternates.
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

std::string RiffChunk(const std::string& id, const std::string& body) {
  std::string out = id.substr(0, 4);
  // A shorter id is filled with spaces, since the size must start at byte 4.
  out.resize(4, ' ');
  Put32(out, static_cast<uint32_t>(body.size()));
  out += body;
  // The pad byte is not counted in the size: a body of 5 bytes is stored with size 5 and takes 14
  // bytes in all.
  if (body.size() % 2) out.push_back('\0');
  return out;
}

std::string PcmRecord(const PcmFormat& f) {
  std::string out;
  Put16(out, 1);
  Put16(out, f.channels);
  Put32(out, f.rate);
  // Bytes per second, 176400 for 44.1 kHz 16-bit stereo.
  Put32(out, f.rate * f.BlockAlign());
  Put16(out, f.BlockAlign());
  Put16(out, f.bits);
  return out;
}

std::string MakeWaveFile(const PcmFormat& f, const std::string& samples, const WaveLayout& layout) {
  // The form type counts towards the RIFF size, so 1000 bytes of samples without extra chunks give
  // 4 + 24 + 1008 = 1036.
  std::string body = "WAVE";
  for (const WaveChunk& c : layout.before) body += RiffChunk(c.id, c.body);
  body += RiffChunk("fmt ", PcmRecord(f));
  for (const WaveChunk& c : layout.between) body += RiffChunk(c.id, c.body);
  body += RiffChunk("data", samples);
  for (const WaveChunk& c : layout.after) body += RiffChunk(c.id, c.body);
  return RiffChunk("RIFF", body);
}

std::string MakeSoundBank(const std::vector<BankSound>& sounds) {
  std::string directory;
  std::string data;
  // Sounds past the 2048th are left out, and the stored count is limited to match.
  const size_t count = std::min<size_t>(sounds.size(), 2048);
  for (size_t i = 0; i < 2048; ++i) {
    std::string entry(140, '\0');
    if (i < count) {
      const BankSound& s = sounds[i];
      std::string fields;
      Put32(fields, s.streaming ? 0 : static_cast<uint32_t>(s.data.size()));
      // An offset from the start of the file, so it has to be taken before this sound's data is
      // appended below. The first stored sound gets 286728, which is 2048 * 140 + 8.
      Put32(fields, s.streaming ? 0 : static_cast<uint32_t>(kBankHeaderBytes + data.size()));
      entry.replace(0, 8, fields);
      // At most 127 characters, so that the 128-byte name field always keeps a closing zero.
      entry.replace(8, std::min<size_t>(s.name.size(), 127), s.name.substr(0, 127));
      std::string flag;
      Put32(flag, s.streaming ? 1 : 0);
      entry.replace(136, 4, flag);
      if (!s.streaming) data += s.data;
    }
    directory += entry;
  }
  Put32(directory, static_cast<uint32_t>(count));
  Put32(directory, 0);
  return directory + data;
}

// ---------------------------------------------------------------- the demo banks

std::string MakeDwsSound(const PcmFormat& f, const std::string& samples, long long bytes,
                         uint16_t version) {
  std::string out("DWSD");
  Put16(out, version);
  Put16(out, f.channels);
  Put32(out, f.rate);
  Put16(out, f.bits);
  Put16(out, 0);
  // Only the size field changes with an override, even one of 0; the samples follow in full.
  Put32(out, bytes < 0 ? static_cast<uint32_t>(samples.size()) : static_cast<uint32_t>(bytes));
  return out + samples;
}

std::string IntroLogoChime() {
  // Three notes of a major chord struck one after another and left to ring: 0.8 s, 141120 bytes.
  const PcmFormat f = Pcm44k16Stereo();
  const uint32_t frames = FramesOf(f, 800);
  const double notes[3] = {523.25, 659.25, 783.99};
  std::string out;
  out.reserve(static_cast<size_t>(frames) * f.BlockAlign());
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    double v = 0;
    for (int n = 0; n < 3; ++n) {
      const double start = 0.08 * n;
      // A note adds nothing before it is struck, and its age then counts from 0, so its sine
      // begins near zero without a jump.
      if (t < start) continue;
      const double age = t - start;
      // Three notes at 0.25 stay within 0.75, so PutFrame never has to clip the chord.
      v += 0.25 * std::exp(-3.0 * age) * std::sin(2 * kPi * notes[n] * age);
    }
    // The notes still ring at 0.8 s, so a ramp of 441 frames, 10 ms, fades them out.
    PutFrame(out, f, v * Envelope(i, frames, f.rate / 100));
  }
  return out;
}

std::string IntroFanfare() {
  const PcmFormat f = Pcm11k8Mono();
  std::string out = ToneSamples(f, 392.0, FramesOf(f, 250), 0.6);
  // Each tone has its own ramps, so the two join near silence.
  out += ToneSamples(f, 523.25, FramesOf(f, 700), 0.6);
  return out;
}

std::vector<BankSound> GWingMenuSounds() {
  const PcmFormat f = Pcm11k8Mono();
  // The order here sets each sound's place in the bank's directory.
  std::vector<BankSound> sounds;
  sounds.push_back({"click", ClickSamples(f, FramesOf(f, 40))});
  sounds.push_back({"select", ToneSamples(f, 880.0, FramesOf(f, 120), 0.5)});
  sounds.push_back({"back", ToneSamples(f, 440.0, FramesOf(f, 90), 0.5) +
                                ToneSamples(f, 330.0, FramesOf(f, 120), 0.5)});
  std::string launch;
  for (double hz : {523.25, 659.25, 783.99, 1046.5})
    launch += ToneSamples(f, hz, FramesOf(f, 90), 0.5);
  sounds.push_back({"launch", launch});
  return sounds;
}

std::string MakeIntroBank() {
  // Streaming keeps its default of false, so both sounds are stored. The chime's 141120 bytes put
  // the fanfare at offset 427848.
  return MakeSoundBank({{"logo1", IntroLogoChime()}, {"logo2", IntroFanfare()}});
}

std::string MakeGWingBank() { return MakeSoundBank(GWingMenuSounds()); }

}  // namespace gwtools
