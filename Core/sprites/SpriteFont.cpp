// Sprite fonts: the .FNT loader and text drawing through the reduced blitters.
#include "Core/sprites/SpriteFont.h"

#include <cerrno>
#include <cstdlib>

#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Core/sprites/SpriteFile.h"

namespace {

constexpr int kNameMax = 256;  // the name buffer DataPath needs

// A newline does not count as blank here, because it ends a line of the definition.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a signed decimal number (leading blanks allowed); false when there is none.
bool ReadNumber(const char*& p, long& value) {
  while (IsBlank(*p)) ++p;
  char* end = nullptr;
  // strtol sets errno only on overflow and never clears it, so an old ERANGE would reject a good
  // number. An end pointer equal to p means no digits were found.
  errno = 0;
  long v = strtol(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  p = end;
  value = v;
  return true;
}

// Drawn size of a glyph dimension at the font's reduction.
int Drawn(int size, int reduction) {
  // A partly covered last step still counts as a pixel, so the division rounds up: size 7 at
  // reduction 1 gives 7 / 2 = 3 plus 1, that is 4.
  if (reduction < 1) return size;
  const int k = reduction + 1;
  return size / k + (size % k ? 1 : 0);
}

// An unmapped code adds neither width nor spacing. Drawing and measuring both step through here,
// so they agree.
int Advance(const SpriteFont* font, uint8_t c) {
  const int g = font->map[c];
  if (g < 0) return 0;
  return Drawn(font->glyphs[g]->width, font->reduction) + font->spacing;
}

// The definition text: bank name in the first word of the first line, then command lines.
// Sprite numbers go into the map; codes outside 0..255 fail; sprite numbers that no map entry
// can hold are no glyph.
bool ParseDefinition(const char* text, char* bankName, SpriteFont* font, int& assignments) {
  const char* p = text;
  int n = 0;
  while (*p && !IsBlank(*p) && *p != '\n' && n < kNameMax - 1) bankName[n++] = *p++;
  bankName[n] = 0;
  while (*p && *p != '\n') ++p;
  auto sprite = [](long v) -> int16_t { return v < 0 || v > INT16_MAX ? -1 : (int16_t)v; };
  // At the top of each pass p stands on a newline or on the terminator, so the step past it cannot
  // leave the text.
  while (*p) {
    ++p;  // past the '\n'
    const char* line = p;
    while (*p && *p != '\n') ++p;
    // A line holds its command letter, a blank and the numbers; copy it so that number reads
    // stop at its end.
    char buf[kNameMax];
    const size_t len = std::min<size_t>((size_t)(p - line), sizeof buf - 1);
    memcpy(buf, line, len);
    buf[len] = 0;
    const char* q = buf;
    while (IsBlank(*q)) ++q;
    if (!*q) continue;  // a blank line holds no command
    // The command letter must be the first character of its line; an indented command fails the
    // whole definition.
    if (q != buf) return false;
    const char cmd = buf[0];
    const char* args = buf + 1;
    if (cmd == 'd') return true;
    if (cmd == 'v') {
      long code, spr;
      if (!ReadNumber(args, code) || !ReadNumber(args, spr)) return false;
      if (code < 0 || code > 255) return false;
      font->map[code] = sprite(spr);
      // Counts assignments, not distinct glyphs: a code set twice counts twice, and a sprite
      // number turned into -1 counts too. The total is therefore an upper bound for the glyph
      // table.
      assignments++;
    } else if (cmd == 'r') {
      // The fourth number must be present, but its value is not used. With first 65, last 67 and
      // sprite 10, codes 65, 66 and 67 get sprites 10, 11 and 12.
      long first, last, spr, unused;
      if (!ReadNumber(args, first) || !ReadNumber(args, last) || !ReadNumber(args, spr) ||
          !ReadNumber(args, unused))
        return false;
      // A reversed range is skipped before the bounds test, so it does not fail even with codes
      // outside 0..255.
      if (last < first) continue;
      if (first < 0 || last > 255) return false;
      for (long c = first; c <= last; ++c, ++spr) {
        font->map[c] = sprite(spr);
        assignments++;
      }
    } else {
      return false;
    }
  }
  return true;  // the text ended without a "d" line
}

void ClearMap(SpriteFont* font) {
  for (int16_t& m : font->map) m = -1;
}

}  // namespace

int SpriteFontLoadInto(const char* path, SpriteFont* font, int32_t* needed, int32_t spacing,
                       SpriteHeader** glyphTable, uint8_t colour, int32_t fillMode, Port* port,
                       int64_t capacity) {
  font->port = port ? port : &WorkPort;
  if (needed) *needed = 0;
  font->spacing = spacing;
  font->glyphs = glyphTable;
  font->colour = colour;
  font->fillMode = fillMode;
  // Done before anything can fail: with every entry at -1, drawing and measuring skip all
  // characters and never touch the glyph table.
  ClearMap(font);
  font->reduction = 0;

  HFILE file;
  if (!CoreFileOpen(path, &file, 1)) return 0;
  // One byte more than the largest definition, for the terminator.
  char text[kSpriteFontTextMax + 1];
  int32_t size = 0;
  CoreFileSize(file, &size);
  if (size < 0 || size > kSpriteFontTextMax || !spritefile::ReadExact(file, text, size)) {
    CoreFileClose(file);
    return 0;
  }
  text[size] = 0;

  char bankName[kNameMax];
  int assignments = 0;
  if (!ParseDefinition(text, bankName, font, assignments)) {
    // Parsing may have stored sprite numbers before it failed, and they must not be taken for
    // glyph indices.
    ClearMap(font);
    CoreFileClose(file);
    return 0;
  }

  DataPath(bankName, kSpriteFontFolder);
  int32_t slot = -1, count = 0;
  const int opened = SpriteBankOpen(bankName, &slot, &count);
  int result = opened;
  if (opened && assignments > 0) {
    // From here on each entry that is not negative names a sprite below the bank's count.
    for (int16_t& m : font->map)
      if (m >= count) m = -1;
    SpriteBankHeader* h = nullptr;
    SpriteBankGetHeader(slot, &h);
    // At least one byte is requested, so an empty index is not mistaken for a failed allocation.
    uint8_t* index = static_cast<uint8_t*>(CORE_ALLOC_PTR(0, h->indexSize > 0 ? h->indexSize : 1));
    result = index && SpriteBankReadIndex(slot, index, nullptr);
    if (result) {
      SpriteHeader** table = glyphTable;
      uint8_t* blockStart;
      if (!table) {
        table = reinterpret_cast<SpriteHeader**>(font + 1);
        font->glyphs = table;
        blockStart = reinterpret_cast<uint8_t*>(font);
      } else {
        blockStart = reinterpret_cast<uint8_t*>(table);
      }
      // The records start behind one table slot per assignment, since the number of real glyphs is
      // not known yet. With 8-byte pointers and the font's own table, three assignments put the
      // table at byte 560 and the first record at 584.
      uint8_t* place = reinterpret_cast<uint8_t*>(table + assignments);
      // The font record is counted even when the caller supplies the table, whereas the capacity
      // test then starts at the table.
      int64_t used = (int64_t)sizeof(SpriteFont) + (int64_t)sizeof(SpriteHeader*) * assignments;
      if (capacity >= 0 && place - blockStart > capacity) result = 0;
      int glyph = 0;
      int left = assignments;
      for (int c = 0; c < 256 && left > 0 && result; ++c) {
        if (font->map[c] < 0) continue;
        left--;
        SpriteIndexEntry e;
        int32_t got = 0;
        // The order matters: the entry gives the size, the size is checked against the capacity,
        // and only then is the record written.
        if (!SpriteBankGetEntry(slot, font->map[c], &e) ||
            (capacity >= 0 && (place - blockStart) + (int64_t)e.size > capacity) ||
            !SpriteBankReadSprite(slot, font->map[c], place, &got)) {
          result = 0;
          break;
        }
        // The sprite number has served its purpose, so the entry becomes a glyph index. Codes 65
        // and 70 on sprites 10 and 4 end as glyphs 0 and 1. Two codes sharing a sprite each get
        // their own copy.
        font->map[c] = (int16_t)glyph;
        table[glyph] = reinterpret_cast<SpriteHeader*>(place);
        glyph++;
        used += got;
        place += got;
      }
      // Also set when the loop stopped early; it then covers only the records read so far.
      if (needed) *needed = (int32_t)std::min<int64_t>(used, INT32_MAX);
    }
    if (index) CORE_FREE_PTR(index);
    // A failed load leaves a font without glyphs, never a map of sprite numbers.
    if (!result) ClearMap(font);
  } else if (!opened || assignments == 0) {
    ClearMap(font);
  }
  if (opened) SpriteBankClose(slot);
  CoreFileClose(file);
  return result;
}

int SpriteFontLoad(const char* path, SpriteFont* font, int32_t* needed, int32_t spacing,
                   SpriteHeader** glyphTable, uint8_t colour, int32_t fillMode, Port* port) {
  // A negative capacity turns the size checks off, so the caller's block must be large enough.
  return SpriteFontLoadInto(path, font, needed, spacing, glyphTable, colour, fillMode, port, -1);
}

int SpriteFontLoadDefault(const char* path, SpriteFont* font, int32_t* needed) {
  return SpriteFontLoad(path, font, needed, 0, nullptr, 0, 0, nullptr);
}

// A negative count never reaches zero in practice, so the text runs to its terminator. Bytes are
// read unsigned, so codes above 127 index the upper half of the map.
void SpriteFontDrawTextN(SpriteFont* font, const char* text, int count, int x, int y) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && count != 0;
       ++p, --count) {
    const int g = font->map[*p];
    if (g < 0) continue;
    const SpriteHeader* glyph = font->glyphs[g];
    if (font->fillMode)
      SpriteFillReduced(font->port, glyph, x, y, (uint8_t)font->colour, font->reduction);
    else
      SpriteDrawReduced(font->port, glyph, x, y, font->reduction);
    x += Advance(font, *p);
  }
}

void SpriteFontDrawText(SpriteFont* font, const char* text, int x, int y) {
  SpriteFontDrawTextN(font, text, -1, x, y);
}

// The spacing after the last glyph is included: two glyphs 7 wide at reduction 1 with spacing 2
// measure 4 + 2 + 4 + 2 = 12.
int SpriteFontTextWidthN(const SpriteFont* font, const char* text, int count) {
  int w = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && count != 0;
       ++p, --count)
    w += Advance(font, *p);
  return w;
}

int SpriteFontTextWidth(const SpriteFont* font, const char* text) {
  return SpriteFontTextWidthN(font, text, -1);
}

// The height is that of the glyph with the lowest mapped code, not the tallest one; a font without
// glyphs gives 0.
int SpriteFontHeight(const SpriteFont* font) {
  for (int c = 0; c < 256; ++c)
    if (font->map[c] >= 0) return Drawn(font->glyphs[font->map[c]]->height, font->reduction);
  return 0;
}

void SpriteFontSetColor(SpriteFont* font, uint8_t colour, int32_t fillMode) {
  // Only the low byte is replaced; the higher bits of the field are kept.
  font->colour = (font->colour & ~0xFF) | colour;
  font->fillMode = fillMode;
}

void SpriteFontFillOn(SpriteFont* font) { font->fillMode = 1; }
void SpriteFontFillOff(SpriteFont* font) { font->fillMode = 0; }
void SpriteFontSetSpacing(SpriteFont* font, int32_t spacing) { font->spacing = spacing; }
void SpriteFontNoSpacing(SpriteFont* font) { font->spacing = 0; }
