// Any file loaded as bitmap font 0, then every glyph drawn near the edges of a guarded port and
// wrapped: nothing is written outside the port's pixels.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "FuzzSupport.h"

// The result of loading is not looked at, so drawing runs on whatever font state the file leaves.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 130000) return 0;
  fuzzsupport::Put("TestData/font10.chr", data, size);
  ChrFontLoadAll();
  // Each row has 48 pixels and 16 guard bytes, with 256 more before and after the rows, 3072 bytes
  // in all.
  constexpr int kW = 48, kH = 40, kPitch = 64, kLead = 256;
  std::vector<uint8_t> mem(kLead + kPitch * kH + kLead, 0xEE);
  Port p{};
  p.width = kW;
  p.height = kH;
  p.pitch = kPitch;
  p.rect = {0, 0, kW, kH};
  p.pixels = mem.data() + kLead;
  ScreenWidth = 640;
  ScreenHeight = 480;
  char text[257];
  for (int k = 1; k < 256; ++k) text[k - 1] = (char)k;
  text[255] = 0;
  const int16_t xs[] = {-20, 0, 30, 47};
  for (int16_t x : xs) {
    // The mask turns a negative x into a valid start in the text: -20 & 0x7F is 108, so that
    // string begins with character 109.
    ChrFontDrawText(&p, text + (x & 0x7F), x, (int16_t)(x / 2), 7, 0);
    for (int k = 0; k < 256; ++k)
      ChrFontDrawChar(&p, ChrFontPointers[0], (uint8_t)k, x, (int16_t)(x - 10), 3);
  }
  const Rect16 r{0, 0, kW, kH};
  // Wrapping comes first because the draw call receives no text of its own.
  WrapText(text, &r, 0);
  DrawWrappedText(&p, &r, 9, 1);
  // One pass checks both ends: i = 0 tests bytes 0 and 3071.
  for (int i = 0; i < kLead; ++i)
    if (mem[i] != 0xEE || mem[mem.size() - 1 - i] != 0xEE) std::abort();
  for (int y = 0; y < kH; ++y)
    for (int x = kW; x < kPitch; ++x)
      if (mem[kLead + y * kPitch + x] != 0xEE) std::abort();
  fuzzsupport::ForgetBoxes();
  return 0;
}
