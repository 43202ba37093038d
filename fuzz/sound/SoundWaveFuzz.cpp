// Any bytes as a WAVE file through mmio with a buffer of the input's choosing: the reader, the
// piecewise reads, the loader, and the copy of its extra chunks into a new file stay within the
// file and their buffers and close everything they open.
//
// Input: a byte choosing the mmio buffer size, then the file.
#include <cstring>
#include <vector>

#include "Core/sound/Wave.h"
#include "SoundFuzzWorld.h"
#include "Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const long buffers[] = {0, 16, 1, 7, 64, 4096};
  w32::TestSetMmioBufferSize(buffers[data[0] % 6]);
  soundfuzz::Begin();
  soundfuzz::PutData("Wav", "in.wav", data + 1, size - 1);
  const char* path = "C:\\TestData\\Wav\\in.wav";

  HMMIO h = nullptr;
  WAVEFORMATEX* f = nullptr;
  MMCKINFO riff{}, chunk{};
  if (WavOpenRead(path, &h, &f, &riff) == 0) {
    if (!h || !f) __builtin_trap();
    if (WavSeekData(&h, &chunk, &riff) == 0) {
      std::vector<BYTE> part(777);
      size_t total = 0;
      for (UINT want = 1; total <= size; want = want * 3 % 777 + 1) {
        UINT got = 7;
        const int r = WavReadData(h, want, part.data(), &chunk, &got);
        if (got > want || (r != 0 && got != 0)) __builtin_trap();
        total += got;
        if (got == 0) break;
      }
      if (total > size) __builtin_trap();
    }
    HMMIO out = nullptr;
    MMCKINFO outFmt{}, outRiff{}, extra{}, outData{};
    MMIOINFO info{};
    UINT written = 0;
    if (WavCreate("C:\\TestData\\Wav\\out.wav", &out, f, &outFmt, &outRiff) == 0) {
      WavCopyExtraChunks(&h, &extra, &riff, &out);
      if (WavStartWrite(&out, &outData, &info) == 0) {
        WavWriteData(out, 10, reinterpret_cast<const BYTE*>("0123456789"), &outData, &written,
                     &info);
      }
      WavCloseWrite(&out, &outData, &outRiff, &info, written);
      if (out) mmioClose(out, 0);
    }
    WavCloseRead(&h, &f);
  }
  UINT bytes = 0;
  BYTE* loaded = nullptr;
  if (WavLoadFile(path, &bytes, nullptr, &f, &loaded) == 0) {
    if (!loaded || !f || bytes > size) __builtin_trap();
    GlobalFree(loaded);
    GlobalFree(f);
  } else if (loaded || f || bytes != 0) {
    __builtin_trap();
  }
  soundfuzz::End();
  return 0;
}
