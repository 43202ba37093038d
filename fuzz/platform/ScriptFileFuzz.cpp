// Any text read line by line with ReadScriptLine, and as a list file, stays within its buffers;
// every line given back is non-empty, without comments, and without a trailing blank.
#include <cstdlib>
#include <cstring>

#include "Core/platform/Corefile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the line size and the open mode.
  const int32_t lineSize = 2 + data[0] % 255;
  const char* mode = (data[0] & 0x80) ? "rb" : "r";
  fuzzsupport::Put("script.txt", data + 1, size - 1);
  crt::FILE* f = crt::fopen("C:\\script.txt", mode);
  if (f) {
    char line[256];
    while (char* r = ReadScriptLine(line, lineSize, f)) {
      const size_t n = strlen(r);
      if (n == 0 || n >= static_cast<size_t>(lineSize)) std::abort();
      if (strchr(r, '#') || strchr(r, ';')) std::abort();
      if (r[n - 1] == ' ' || r[n - 1] == '\t' || r[0] == ' ' || r[0] == '\t') std::abort();
    }
    crt::fclose(f);
  }
  if (LoadListFile("C:\\script.txt")) {
    if (ListFileCount < 0 || ListFileCount > LIST_FILE_ENTRIES) std::abort();
    char out[LIST_FILE_ENTRY_SIZE];
    for (int32_t i = 0; i < ListFileCount; ++i) {
      if (!GetListFileEntry(i, out) || out[0] == '*' || out[0] == '~') std::abort();
    }
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
