// Writers for the sound formats the engine only reads: RIFF WAVE files and ".ds" sound banks, a
// small generator of PCM sounds (tones, clicks) for them, and the demo banks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

// A PCM sample format. 8-bit samples are unsigned (silence 0x80), 16-bit signed little-endian.
struct PcmFormat {
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint16_t channels = 1;
  uint16_t BlockAlign() const { return static_cast<uint16_t>(channels * bits / 8); }
};

// The three sample formats the launcher's banks and movie cues use.
inline PcmFormat Pcm11k8Mono() { return {11025, 8, 1}; }
inline PcmFormat Pcm22k16Mono() { return {22050, 16, 1}; }
inline PcmFormat Pcm44k16Stereo() { return {44100, 16, 2}; }

// A sine tone of `frames` sample frames at the given frequency and amplitude (0..1), with short
// ramps at both ends so that it starts and stops without a click.
std::string ToneSamples(const PcmFormat& f, double hz, uint32_t frames, double amplitude = 0.5);
// A click: a burst of noise from a fixed seed that decays over `frames`.
std::string ClickSamples(const PcmFormat& f, uint32_t frames, double amplitude = 0.8);
// Silence of `frames` sample frames.
std::string SilenceSamples(const PcmFormat& f, uint32_t frames);
// Bytes that differ from frame to frame and never repeat within 2^24 bytes: a test signal whose
// every byte shows where it came from (not meant to be listened to).
std::string RampSamples(uint32_t bytes, uint32_t seed = 1);
// Frames of a duration in milliseconds.
uint32_t FramesOf(const PcmFormat& f, uint32_t ms);

// One RIFF chunk: id (four characters), size, body and a pad byte when the size is odd.
std::string RiffChunk(const std::string& id, const std::string& body);
// The 16-byte PCM format record of a "fmt " chunk.
std::string PcmRecord(const PcmFormat& f);

// A WAVE file: "RIFF" "WAVE", the chunks before, "fmt " (the PCM record), the chunks between,
// "data" with the samples, the chunks after.
struct WaveChunk {
  std::string id;
  std::string body;
};
struct WaveLayout {
  std::vector<WaveChunk> before;
  std::vector<WaveChunk> between;
  std::vector<WaveChunk> after;
};
std::string MakeWaveFile(const PcmFormat& f, const std::string& samples,
                         const WaveLayout& layout = {});

// A ".ds" bank: 2048 directory entries of 140 bytes (i32 size, i32 offset, 128 bytes of name,
// i32 streaming flag), the i32 count, a zero word, then each sound's data in order. A streamed
// sound has no data in the bank: its name is the WAVE file to stream from the Wav folder.
struct BankSound {
  std::string name;
  std::string data;
  bool streaming = false;
};
enum { kBankHeaderBytes = 286728 };
std::string MakeSoundBank(const std::vector<BankSound>& sounds);

// A sound in the DiamondWare library's own format: "DWSD", u16 version 1, u16 channels, u32
// samples a second, u16 bits, u16 0, u32 bytes of samples, then the samples (little-endian).
// `bytes` overrides the size written (for damaged files); -1 writes the samples' own size.
std::string MakeDwsSound(const PcmFormat& f, const std::string& samples, long long bytes = -1,
                         uint16_t version = 1);

// The demo banks. intro.ds: sound 1 a chime in 44.1 kHz 16-bit stereo (the first logo's, at most
// 150000 bytes), sound 2 a two-note fanfare in 11025 Hz 8-bit mono (the second logo's).
// GWing.ds: the menu sounds in 11025 Hz 8-bit mono: 1 click, 2 select, 3 back, 4 launch.
std::string MakeIntroBank();
std::string MakeGWingBank();
// The same sounds as samples, for the tests that compare what plays with what was stored.
std::string IntroLogoChime();
std::string IntroFanfare();
std::vector<BankSound> GWingMenuSounds();

}  // namespace gwtools
