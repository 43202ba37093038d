// Sprite fonts: text drawn with glyphs that are run-length sprites from a bank in the Fonts
// folder, assigned to character codes by a small definition text (".FNT").
#pragma once

#include <cstdint>

#include "Core/sprites/Sprite.h"

struct SpriteFont {
  int32_t spacing;        // pixels added after every drawn glyph
  int32_t fillMode;       // 0: the glyphs' own pixels; else their shape in the font colour
  int32_t reduction;      // n of the reduced blitters: 0 full, 1 half, 2..17 one pixel in n + 1
  int32_t colour;         // palette index in the low byte
  SpriteHeader** glyphs;  // glyph i is the record glyphs[i] points at
  Port* port;             // where the text is drawn
  int16_t map[256];       // character code (unsigned byte) to glyph index, -1 for none
  int32_t reserved[4];
};
// When the font keeps its own glyph table, the table and the glyph records follow the record.
static_assert(sizeof(SpriteFont) % alignof(SpriteHeader*) == 0, "the glyph table follows the font");

constexpr int kSpriteFontTextMax = 4096;
constexpr int kSpriteFontFolder = 18;  // Fonts

// Loads the definition and the glyphs it assigns. glyphTable null: the table and the glyph
// records are kept behind the font record, in the caller's block. needed (optional) receives
// the bytes used, the font record included.
int SpriteFontLoad(const char* path, SpriteFont* font, int32_t* needed, int32_t spacing,
                   SpriteHeader** glyphTable, uint8_t colour, int32_t fillMode, Port* port);
// The same, refusing to store more than capacity bytes: counted from the font record when the
// font keeps its own table, else from the start of glyphTable.
int SpriteFontLoadInto(const char* path, SpriteFont* font, int32_t* needed, int32_t spacing,
                       SpriteHeader** glyphTable, uint8_t colour, int32_t fillMode, Port* port,
                       int64_t capacity);
int SpriteFontLoadDefault(const char* path, SpriteFont* font, int32_t* needed);

void SpriteFontDrawText(SpriteFont* font, const char* text, int x, int y);
void SpriteFontDrawTextN(SpriteFont* font, const char* text, int count, int x, int y);
int SpriteFontHeight(const SpriteFont* font);
int SpriteFontTextWidth(const SpriteFont* font, const char* text);
int SpriteFontTextWidthN(const SpriteFont* font, const char* text, int count);
void SpriteFontSetColor(SpriteFont* font, uint8_t colour, int32_t fillMode);
void SpriteFontFillOn(SpriteFont* font);
void SpriteFontFillOff(SpriteFont* font);
void SpriteFontSetSpacing(SpriteFont* font, int32_t spacing);
void SpriteFontNoSpacing(SpriteFont* font);
