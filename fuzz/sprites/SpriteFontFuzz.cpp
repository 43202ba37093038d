// Loads the input as a .FNT definition over a small glyph bank, then measures and draws text.
#include <cstdint>
#include <vector>

#include "Core/sprites/SpriteFont.h"
#include "FuzzSupport.h"

namespace {
std::string GlyphBank() {
  // Four glyphs: 3 x 2 fills of colours 1 to 4.
  std::string bank(32 + 4 * 8, '\0'), data;
  auto put = [](std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
  };
  for (int g = 0; g < 4; ++g) {
    std::string rec(24, '\0');
    rec[4] = 3;
    rec[6] = 2;
    const char body[] = {0x03, (char)(g + 1), 0, 0x03, (char)(g + 1), 0};
    put(rec, 12, 6);
    rec.append(body, 6);
    put(bank, 32 + g * 8, (int32_t)data.size());
    put(bank, 36 + g * 8, (int32_t)rec.size());
    data += rec;
  }
  put(bank, 0, 4);
  put(bank, 4, 32);
  put(bank, 8, 32);
  put(bank, 12, 64);
  put(bank, 16, (int32_t)data.size());
  return bank + data;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool init = [] {
    InitSprites();
    fuzzsupport::Put("glyphs.spr", GlyphBank());
    return true;
  }();
  (void)init;
  fuzzsupport::Put("font.fnt", std::string((const char*)data, size));
  static std::vector<uint8_t> block(1 << 16);
  static std::vector<uint8_t> pixels(64 * 16);
  SpriteFont* font = reinterpret_cast<SpriteFont*>(block.data());
  if (!SpriteFontLoadInto("C:\\font.fnt", font, nullptr, 1, nullptr, 5, 1, nullptr,
                          (int64_t)block.size()))
    return 0;
  Port port{};
  port.width = 64;
  port.height = 16;
  port.pitch = 64;
  port.pixels = pixels.data();
  font->port = &port;
  const char text[] = "AZaz09 \x80\xff";
  for (int n : {0, 1, 3}) {
    font->reduction = n;
    SpriteFontTextWidth(font, text);
    SpriteFontHeight(font);
    SpriteFontDrawText(font, text, 1, 1);
  }
  return 0;
}
