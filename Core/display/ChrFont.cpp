// The bitmap fonts: five ".chr" files of run-length glyphs drawn in one colour, the text drawer
// with its font and colour escapes, and the centred and work-port forms.
//
// A font file starts with 256 u16 glyph offsets; a glyph is a u16 width, a u16 height and height
// rows of codes: 0x00 ends the row, 0x80 n skips n pixels, 0x01..0x7F c (one unused byte) sets c
// pixels, 0x81..0xFF c (c - 128 unused bytes) sets c - 128 pixels. A row also ends once its runs
// and skips cover the width. Every glyph is checked against the font's own bytes when it loads; a
// glyph that does not decode draws nothing and has no width.
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"

uint8_t* ChrFontMemory;
uint8_t* ChrFontPointers[CHR_FONT_SLOTS];
int32_t ChrFontSizes[CHR_FONT_SLOTS];
int16_t ChrFontCount;
int8_t ChrFontAdvance[CHR_FONT_FILES][256];
uint8_t ChrFontHeight[CHR_FONT_FILES];
Rect16 TextClipRect = {0, 0, 1024, 768};

namespace {

uint8_t gOwnFontMemory[CHR_FONT_BUFFER_BYTES];
bool gGlyphGood[CHR_FONT_FILES][256];

unsigned Le16(const uint8_t* p) { return (unsigned)p[0] | (unsigned)p[1] << 8; }

bool Loaded(int font) { return font >= 0 && font < ChrFontCount && font < CHR_FONT_FILES; }

// Where the pixels of one decoded row go; null only checks the codes.
struct RowTarget {
  uint8_t* row;  // pixel row of the port
  int left, right;
  uint8_t colour;
};

// Decodes one row from pos; false when the codes run past the font's bytes.
bool DecodeRow(const uint8_t* d, size_t size, size_t& pos, int x, int width, const RowTarget* t) {
  int remaining = width;
  int px = x;
  for (;;) {
    if (pos >= size) return false;
    const uint8_t c = d[pos++];
    if (c == 0) return true;
    int n;
    bool set = true;
    if (c == 0x80) {
      if (pos >= size) return false;
      n = d[pos++];
      set = false;
    } else if (c < 0x80) {
      if (pos >= size) return false;
      ++pos;
      n = c;
    } else {
      n = c - 128;
      if ((size_t)n > size - pos) return false;
      pos += (size_t)n;
    }
    if (set && t) {
      for (int i = 0; i < n; ++i) {
        const int xx = px + i;
        if (xx >= t->left && xx < t->right) t->row[xx] = t->colour;
      }
    }
    px += n;
    remaining -= n;
    if (remaining <= 0) return true;
  }
}

// Finds a glyph's size and the position of its first row; false when it lies outside the font.
bool GlyphHeader(int font, uint8_t code, int& width, int& height, size_t& rows) {
  const uint8_t* d = ChrFontPointers[font];
  const size_t size = (size_t)ChrFontSizes[font];
  const size_t off = Le16(d + 2 * code);
  if (off + 4 > size) return false;
  width = (int)Le16(d + off);
  height = (int)Le16(d + off + 2);
  rows = off + 4;
  return true;
}

bool CheckGlyph(int font, uint8_t code) {
  int w, h;
  size_t pos;
  if (!GlyphHeader(font, code, w, h, pos)) return false;
  const uint8_t* d = ChrFontPointers[font];
  const size_t size = (size_t)ChrFontSizes[font];
  for (int r = 0; r < h; ++r)
    if (!DecodeRow(d, size, pos, 0, w, nullptr)) return false;
  return true;
}

void DrawGlyph(Port* port, int font, uint8_t code, int x, int y, uint8_t colour) {
  if (!Loaded(font) || !gGlyphGood[font][code]) return;
  int w, h;
  size_t pos;
  if (!GlyphHeader(font, code, w, h, pos)) return;
  uint8_t* base = GetBaseAddr(port);
  if (!base) {
    if (UseDirDraw) LogErr("Failed to get base addr!", __FILE__, __LINE__);
    return;
  }
  // Pixels land inside the text clip rectangle and inside the port.
  const int cl = TextClipRect.left > 0 ? TextClipRect.left : 0;
  const int ct = TextClipRect.top > 0 ? TextClipRect.top : 0;
  const int cr = TextClipRect.right < port->width ? TextClipRect.right : port->width;
  const int cb = TextClipRect.bottom < port->height ? TextClipRect.bottom : port->height;
  const uint8_t* d = ChrFontPointers[font];
  const size_t size = (size_t)ChrFontSizes[font];
  for (int r = 0; r < h; ++r) {
    const int sy = y + r;
    if (sy < ct) {
      // A row above the clip is passed over up to and including its next 0x00 byte.
      while (pos < size && d[pos++] != 0) {
      }
      continue;
    }
    if (sy >= cb) break;
    RowTarget t{base + (ptrdiff_t)sy * port->pitch, cl, cr, colour};
    if (!DecodeRow(d, size, pos, x, w, &t)) break;
  }
  ReleaseBaseAddr(port);
}

int FontOfData(const uint8_t* data) {
  if (!data) return -1;
  for (int j = 0; j < ChrFontCount && j < CHR_FONT_FILES; ++j)
    if (ChrFontPointers[j] == data) return j;
  return -1;
}

// Draws the text glyph by glyph in one font, no escapes.
void DrawPlain(Port* port, const char* text, int x, int y, uint8_t colour, int16_t font) {
  for (const char* p = text; *p; ++p) {
    const uint8_t c = (uint8_t)*p;
    DrawGlyph(port, font, c, x, y, colour);
    x += ChrFontCharAdvance(font, c);
  }
}

}  // namespace

void ChrFontLoadAll() {
  uint8_t* buffer = ChrFontMemory ? ChrFontMemory : gOwnFontMemory;
  ChrFontCount = 0;
  for (int j = 0; j < CHR_FONT_SLOTS; ++j) {
    // Slots that receive no font point at nothing, so that they draw nothing.
    ChrFontPointers[j] = nullptr;
    ChrFontSizes[j] = 0;
  }
  memset(ChrFontAdvance, 0, sizeof ChrFontAdvance);
  memset(ChrFontHeight, 0, sizeof ChrFontHeight);
  memset(gGlyphGood, 0, sizeof gGlyphGood);
  int32_t used = 0;
  for (int j = 0; j < CHR_FONT_FILES; ++j) {
    const char* name = ChrFontFileNames[j];
    if (!name) break;
    char path[CORE_PATH_BUFFER];
    if (snprintf(path, sizeof path, "%s%s", DataRoot, name) >= (int)sizeof path) break;
    SetErrorFileName(path);
    HFILE h;
    if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) break;
    int32_t size = 0;
    CoreFileSize(h, &size);
    // A font that does not fit the space left, or is smaller than its offset table, is refused
    // as a missing file is.
    if (size < CHR_FONT_TABLE_BYTES || size > CHR_FONT_BUFFER_BYTES - used) {
      CoreFileClose(h);
      break;
    }
    int32_t got = size;
    const int ok = CoreFileRead(h, buffer + used, &got);
    CoreFileClose(h);
    if (!ok || got != size) FatalError(0, 0, 0);
    ChrFontPointers[j] = buffer + used;
    ChrFontSizes[j] = size;
    for (int k = 0; k < 256; ++k) {
      gGlyphGood[j][k] = CheckGlyph(j, (uint8_t)k);
      int w = 0, hgt = 0;
      size_t rows;
      if (gGlyphGood[j][k] && GlyphHeader(j, (uint8_t)k, w, hgt, rows))
        ChrFontAdvance[j][k] = (int8_t)(uint8_t)((w & 0xFF) + 1);
    }
    int w = 0, hgt = 0;
    size_t rows;
    if (gGlyphGood[j][65] && GlyphHeader(j, 65, w, hgt, rows))
      ChrFontHeight[j] = (uint8_t)(hgt & 0xFF);
    used += size;
    ChrFontCount++;
  }
}

int ChrFontCharAdvance(int16_t font, uint8_t code) {
  return Loaded(font) ? ChrFontAdvance[font][code] : 0;
}

int ChrFontLineHeight(int16_t font) { return Loaded(font) ? ChrFontHeight[font] : 0; }

int16_t ChrFontTextWidth(const char* text, int16_t font) {
  int16_t w = 0;
  for (const char* p = text; *p; ++p) w = (int16_t)(w + ChrFontCharAdvance(font, (uint8_t)*p));
  return w;
}

void ChrFontDrawChar(Port* port, const uint8_t* fontData, uint8_t code, int16_t x, int16_t y,
                     uint8_t colour) {
  DrawGlyph(port, FontOfData(fontData), code, x, y, colour);
}

int16_t ChrFontDrawText(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour,
                        int16_t font) {
  port->font = font;
  TextClipRect = Rect16{x, y, (int16_t)(ScreenWidth - 1), (int16_t)(ScreenHeight - 1)};
  int16_t current = font;
  uint8_t ink = colour;
  int16_t drawn = 0;
  int cx = x;
  const char* p = text;
  while (*p) {
    uint8_t c = (uint8_t)*p++;
    if (c == '~') {
      // A '~' with nothing after it ends the text.
      const uint8_t e = (uint8_t)*p;
      if (!e) break;
      ++p;
      if (e >= '0' && e <= '9')
        current = (int16_t)(e - '0');
      else if (e == 'A')
        ink = colour;
      else
        ink = (uint8_t)(e - 65);
      // The byte after an escape is always a character, even another '~'.
      c = (uint8_t)*p;
      if (!c) break;
      ++p;
    }
    DrawGlyph(port, current, c, cx, y, ink);
    ++drawn;
    cx = (int16_t)(cx + ChrFontCharAdvance(current, c));
  }
  return drawn;
}

int16_t ChrFontDrawTextCentred(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour,
                               int16_t font) {
  return ChrFontDrawText(port, text, (int16_t)(x - ChrFontTextWidth(text, font) / 2), y, colour,
                         font);
}

int ChrFontShowText(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
  WorkPort.font = font;
  ScreenPort.font = font;
  TextClipRect = Rect16{x, y, 639, 479};
  DrawPlain(&WorkPort, text, x, y, colour, font);
  const Rect16 r{x, y, (int16_t)(x + ChrFontTextWidth(text, font)),
                 (int16_t)(y + ChrFontLineHeight(font) + 1)};
  PortCopyRect(&WorkPort, &ScreenPort, &r, &r);
  return 1;
}

int ChrFontShowTextCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
  return ChrFontShowText(text, (int16_t)(x - ChrFontTextWidth(text, font) / 2), y, colour, font);
}

int ChrFontDrawWork(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
  WorkPort.font = font;
  TextClipRect = Rect16{x, y, 639, 479};
  DrawPlain(&WorkPort, text, x, y, colour, font);
  return (int)strlen(text);
}

int ChrFontDrawWorkCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
  return ChrFontDrawWork(text, (int16_t)(x - ChrFontTextWidth(text, font) / 2), y, colour, font);
}

void PortSetFont(Port* port, int16_t font) { port->font = font; }
