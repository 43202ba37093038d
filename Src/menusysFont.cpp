// The four font areas: sprite fonts named by the menu file's header, chosen by font code (the
// tens digit picks the area, the units digit the size), and the text drawn with them.
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Src/menusys.h"

SpriteFont* gFontArea1 = nullptr;
SpriteFont* gFontArea2 = nullptr;
SpriteFont* gFontArea3 = nullptr;
SpriteFont* gFontArea4 = nullptr;

namespace {

// Bytes of each area's block (the font's load may fill no more).
int64_t gFontAreaBytes[MENU_FONT_AREAS];

SpriteFont** Slot(int16_t area) {
  static SpriteFont** const slots[] = {&gFontArea1, &gFontArea2, &gFontArea3, &gFontArea4};
  return area >= 1 && area <= MENU_FONT_AREAS ? slots[area - 1] : nullptr;
}

// Codes 10-13, 20-23, 30-33 and 40-43 set a size: full, half, a quarter, a tenth.
bool HasSize(int16_t code) { return code >= 10 && code <= 43 && code % 10 <= 3; }

int32_t ReductionOf(int16_t code) {
  static const int32_t reductions[] = {0, 1, 3, 9};
  return reductions[code % 10];
}

// The font of a code's area when the area is allocated, else null.
SpriteFont* FontOf(int16_t code) {
  SpriteFont** slot = Slot(FontAreaOfCode(code));
  return slot ? *slot : nullptr;
}

void FreeArea(int16_t area) {
  // The text field draws with an area's font.
  MenuForgetTextField();
  SpriteFont** slot = Slot(area);
  HGLOBAL h = GlobalHandle(*slot);
  GlobalUnlock(h);
  GlobalFree(h);
  *slot = nullptr;
  gFontAreaBytes[area - 1] = 0;
}

// The font name with a new extension, looked up in the Fonts folder (the path is used as it
// stands when it is not found).
void FontPath(char* path, const char* name, const char* extension) {
  snprintf(path, CORE_PATH_BUFFER, "%s", name);
  ChangeExtension(path, extension);
  DataPath(path, DATA_FONTS);
}

// A code of an area that is not allocated: reported, as drawing with it draws nothing.
bool AreaMissing(int16_t code) {
  const int16_t area = FontAreaOfCode(code);
  if (area == 0 || *Slot(area)) return false;
  char text[32];
  snprintf(text, sizeof text, "Font Area %d not allocated", area);
  LogErr(text, __FILE__, __LINE__);
  return true;
}

}  // namespace

int16_t FontAreaOfCode(int16_t code) {
  if (code >= 1 && code <= 4) return code;
  if (HasSize(code)) return (int16_t)(code / 10);
  return 0;
}

int16_t FontAreaAlloc(int32_t bytes, int16_t area) {
  if (bytes <= 0 || area <= 0) return 0;
  SpriteFont** slot = Slot(area);
  if (!slot) return 1;
  if (*slot) return 0;
  const int64_t size = (int64_t)bytes + FONT_AREA_SPARE;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size);
  if (!h) return 0;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return 0;
  }
  *slot = static_cast<SpriteFont*>(p);
  gFontAreaBytes[area - 1] = size;
  return 1;
}

int16_t FontAreaFree(int16_t areaOrCode) {
  if (areaOrCode < 0) return 0;
  if (areaOrCode == 0) {
    for (int16_t a = 1; a <= MENU_FONT_AREAS; ++a)
      if (*Slot(a)) FreeArea(a);
    return 1;
  }
  const int16_t area = FontAreaOfCode(areaOrCode);
  if (area == 0) return 1;
  if (!*Slot(area)) return 0;
  FreeArea(area);
  return 1;
}

int16_t FontAreaLoad(const char* name, int16_t area) {
  if (strcmp(name, "NULL") == 0) return 0;
  if (!Slot(area)) return 1;
  char path[CORE_PATH_BUFFER];
  FontPath(path, name, ".SPR");
  const int32_t length = CoreFileLength(path);
  if (length == 0) return 0;
  if (!FontAreaAlloc(length, area)) {
    LogErr("WARNING: Could not allocate memory for the Fonts.", __FILE__, __LINE__);
    return 0;
  }
  FontPath(path, name, ".FNT");
  SpriteFont* font = *Slot(area);
  if (!SpriteFontLoadInto(path, font, nullptr, 0, nullptr, 0, 0, nullptr,
                          gFontAreaBytes[area - 1])) {
    LogErr("WARNING: Could not load Fonts.", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int16_t FontAreaSetColour(int16_t code, uint8_t colour, int32_t fillMode) {
  if (FontAreaOfCode(code) == 0) return 1;
  SpriteFont* font = FontOf(code);
  if (!font) return 0;
  SpriteFontSetColor(font, colour, fillMode);
  return 1;
}

int16_t FontAreaSetPort(Port* port, int16_t code) {
  if (FontAreaOfCode(code) == 0) return 1;
  SpriteFont* font = FontOf(code);
  if (!font) return 0;
  font->port = port;
  return 1;
}

int16_t FontAreaSetStyle(int16_t code) {
  if (!HasSize(code)) return 1;
  SpriteFont* font = FontOf(code);
  if (!font) return 0;
  font->reduction = ReductionOf(code);
  return 1;
}

int16_t FontAreaDrawText(Port* port, int16_t code, Rect16* rect, const char* text, int32_t wrap,
                         int32_t justify) {
  if (!FontAreaSetPort(port, code) || !FontAreaSetStyle(code)) return 0;
  const int16_t h = FontAreaLineHeight(code);
  rect->top = (int16_t)(rect->top + (rect->bottom - rect->top) / 2 - h / 2);
  if (AreaMissing(code)) return 0;
  SpriteFont* font = FontOf(code);
  if (!font) return 1;
  TextBox box;
  TextBoxInit(&box, text, rect, 1, wrap, justify, font, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  return 1;
}

int16_t FontAreaDrawAt(Port* port, int16_t code, const char* text, int16_t x, int16_t y) {
  if (!FontAreaSetPort(port, code) || !FontAreaSetStyle(code) || AreaMissing(code)) return 0;
  if (SpriteFont* font = FontOf(code)) SpriteFontDrawText(font, text, x, y);
  return 1;
}

int16_t FontAreaTextWidth(int16_t code, const char* text) {
  if (!HasSize(code)) return 0;
  SpriteFont* font = FontOf(code);
  if (!font) return 0;
  font->reduction = ReductionOf(code);
  return (int16_t)SpriteFontTextWidth(font, text);
}

int16_t FontAreaLineHeight(int16_t code) {
  if (!HasSize(code)) return 0;
  SpriteFont* font = FontOf(code);
  if (!font) return 0;
  font->reduction = ReductionOf(code);
  return (int16_t)SpriteFontHeight(font);
}
