// Loads the input as a .FNT definition over a small glyph bank, then measures and draws text.
#include <cstdint>
#include <vector>

#include "Core/sprites/SpriteFont.h"
#include "FuzzSupport.h"
#include "SpriteBanks.h"

namespace {
// Four glyphs: 3 x 2 fills of colours 1 to 4.
std::string GlyphBank() {
  std::vector<std::vector<uint8_t>> glyphs;
  for (uint8_t g = 1; g <= 4; ++g)
    glyphs.push_back(gwtools::MakeSpriteRecord({0x03, g, 0, 0x03, g, 0}, 3, 2));
  return gwtools::BuildSpriteBank(glyphs);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process: the glyph bank stays in place while each input replaces only font.fnt.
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
  // A refused definition ends the run here, so the calls below see only a font that loaded.
  if (!SpriteFontLoadInto("C:\\font.fnt", font, nullptr, 1, nullptr, 5, 1, nullptr,
                          (int64_t)block.size()))
    return 0;
  Port port{};
  port.width = 64;
  port.height = 16;
  port.pitch = 64;
  // 64 x 16 is 1024 bytes, exactly the size of pixels, so a write past the last row leaves the
  // buffer.
  port.pixels = pixels.data();
  // The port is a local but the block outlives this call, so the pointer must be set again after
  // each load.
  font->port = &port;
  // The last two bytes are negative where char is signed, which tries the character lookup outside
  // ASCII.
  const char text[] = "AZaz09 \x80\xff";
  for (int n : {0, 1, 3}) {
    font->reduction = n;
    SpriteFontTextWidth(font, text);
    SpriteFontHeight(font);
    SpriteFontDrawText(font, text, 1, 1);
  }
  return 0;
}
