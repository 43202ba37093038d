// Any bytes in a block of exactly their size, read as the DiamondWare stand-in's sound data (its
// own format or a RIFF WAVE file; the first byte says which reader): a refusal with one of the
// library's numbers, or samples of whole frames inside the block, which the own format carries
// through unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "DWS.h"
#include "dwsw32/DwsData.h"

using w32::dwsw32::SoundData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool waveOnly = data[0] & 1;
  const size_t extent = size - 1;
  std::unique_ptr<uint8_t[]> block(new uint8_t[extent ? extent : 1]);
  if (extent) std::memcpy(block.get(), data + 1, extent);
  SoundData d;
  const WORD e = waveOnly ? w32::dwsw32::ParseWave(block.get(), extent, d)
                          : w32::dwsw32::ParseSoundData(block.get(), extent, d);
  if (e != 0) {
    if (e != dws_D_NOTADWD && e != dws_D_NOTSUPPORTEDVER && e != dws_WAV2DWD_UNSUPPORTEDFORMAT)
      std::abort();
    return 0;
  }
  if (d.bytes == 0 || d.Align() == 0 || d.bytes % d.Align() != 0) std::abort();
  if (d.samples < block.get() || d.samples + d.bytes > block.get() + extent) std::abort();
  const std::string own = w32::dwsw32::OwnFormat(d);
  SoundData again;
  if (w32::dwsw32::ParseSoundData(reinterpret_cast<const uint8_t*>(own.data()), own.size(),
                                  again) != 0)
    std::abort();
  if (again.bytes != d.bytes || again.rate != d.rate || again.bits != d.bits ||
      again.channels != d.channels || std::memcmp(again.samples, d.samples, d.bytes) != 0)
    std::abort();
  return 0;
}
