// Any bytes read as a block file, and line by line through the Win32 handle layer, stay within
// the buffers: an accepted block holds 0 to 80000 bytes.
#include <cstdlib>
#include <cstring>

#include "Core/platform/Corefile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Put("block.vla", data, size);
  HFILE h;
  if (CoreFileOpen("C:\\block.vla", &h, 1)) {
    if (ReadBlockData(h) && (gBlockLength < 0 || gBlockLength > BLOCK_DATA_MAX ||
                             static_cast<size_t>(gBlockLength) + 8 > size)) {
      std::abort();
    }
    CoreFileClose(h);
  }
  HANDLE w = WinFileOpen("C:\\block.vla", 1);
  if (w != INVALID_HANDLE_VALUE) {
    const int32_t max = size ? 1 + data[0] % 64 : 1;
    char line[65];
    size_t lines = 0;
    for (;;) {
      int32_t length = max;
      if (!WinFileReadLine(w, line, &length)) break;
      if (length < 0 || length > max || strlen(line) > static_cast<size_t>(length)) std::abort();
      if (++lines > size + 1) std::abort();  // every line takes at least one byte
    }
    WinFileClose(w);
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
