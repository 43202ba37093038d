// The sound data the DiamondWare stand-in plays: a sound of its own format or a RIFF WAVE file of
// PCM samples, read within a known extent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../WinTypes.h"

namespace w32::dwsw32 {

struct SoundData {
  const uint8_t* samples = nullptr;  // inside the parsed bytes
  uint32_t bytes = 0;                // whole frames only
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t channels = 0;
  uint16_t Align() const { return static_cast<uint16_t>(channels * bits / 8); }
};

// Reads the `extent` bytes at p as sound data: 0, or the library's error number:
// dws_D_NOTADWD (neither format, or no whole frame), dws_D_NOTSUPPORTEDVER (the own format in
// another version), dws_WAV2DWD_UNSUPPORTEDFORMAT (a WAVE file of other than 8- or 16-bit PCM,
// mono or stereo). The own format's samples must lie within the extent; a WAVE file's data chunk
// is cut at the extent's end.
WORD ParseSoundData(const uint8_t* p, size_t extent, SoundData& out);
// The same, for a RIFF WAVE file only.
WORD ParseWave(const uint8_t* p, size_t extent, SoundData& out);
// The own format's bytes of a sound.
std::string OwnFormat(const SoundData& d);

}  // namespace w32::dwsw32
