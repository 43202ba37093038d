// Any file read as a ".pal" palette: a whole one fills red, green and blue, anything else leaves
// the table as it was.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Put("in.pal", data, size);
  PalEntry table[256], before[256];
  memset(table, 0x5A, sizeof table);
  memcpy(before, table, sizeof before);
  const int ok = LoadPalFile("C:\\in.pal", table);
  if (!ok && memcmp(before, table, sizeof table) != 0) std::abort();
  if (ok && size >= 776) {
    for (int i = 0; i < 256; ++i)
      if (table[i].red != data[8 + 3 * i] || table[i].flag != 0x5A) std::abort();
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
