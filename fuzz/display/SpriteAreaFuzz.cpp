// Any file loaded as a sprite bank into object areas until the table is full or a load fails:
// every area's pointers then point at records that lie inside the area, and the areas inside
// the 100,000-byte buffer.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 300000) return 0;
  fuzzsupport::Put("in.SPR", data, size);
  static uint8_t* buffer = WorkBuffers[0] = new uint8_t[100000];
  fuzzsupport::GuardedPort scratch(256, 256);
  PicPort = *scratch.get();
  ResetObjectAreas();
  while (objareas.count < OBJECT_AREA_SLOTS) {
    const int16_t before = objareas.count;
    LoadObject("C:\\in.SPR");
    if (objareas.count == before) break;
  }
  for (int a = 0; a < objareas.count; ++a) {
    const uint8_t* start = objareas.start[a];
    const uint8_t* end = objareas.start[a + 1];
    if (start < buffer || end > buffer + 100000 || end < start) std::abort();
    const int n = objareas.sprites[a];
    for (int i = 0; i < n; ++i) {
      const uint8_t* s = (const uint8_t*)AreaSprite(start, (uint16_t)i);
      int32_t body;
      memcpy(&body, s + 12, sizeof body);
      if (s < start + n * sizeof(void*) || body < 0 || s + 24 + body > end) std::abort();
    }
  }
  PicPort = Port{};
  fuzzsupport::ForgetBoxes();
  return 0;
}
