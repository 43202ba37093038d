// The menu files: the ".mnu" text that defines the menus, and the ".MEN" cache, a gzip copy of
// the three tables that is read in place of the text whenever it is there.
#include <new>

#include "Core/platform/CoreArch.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Src/menusys.h"

namespace {

// ---------------------------------------------------------------- values of a line

// The text after the first ':' of a line; null when there is none.
const char* ValueOf(const char* line) {
  const char* colon = strchr(line, ':');
  return colon ? colon + 1 : nullptr;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A signed decimal after the colon (leading blanks skipped), its low 16 bits; 0 when there is
// none.
int16_t Number(const char* line) {
  const char* p = ValueOf(line);
  if (!p) return 0;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = (v * 10 + (uint32_t)(*p - '0')) & 0xFFFF;
  if (negative) v = (0u - v) & 0xFFFF;
  return (int16_t)(uint16_t)v;
}

// The character right after the colon; 0 when there is none.
uint8_t Character(const char* line) {
  const char* p = ValueOf(line);
  return p ? (uint8_t)*p : 0;
}

// The rest of the line after the colon, a leading blank included; empty when there is none.
void Text(char* to, size_t size, const char* line) {
  const char* p = ValueOf(line);
  snprintf(to, size, "%s", p ? p : "");
}

// ---------------------------------------------------------------- the text

enum class Parse { Ok, Bad };

// Reads the fields of the header and the body into the (reset) menu table. A file that ends
// inside a block leaves that block's unread fields at their reset values.
class MnuReader {
 public:
  explicit MnuReader(crt::FILE* file) : file_(file) {}

  Parse Read() {
    MenuDef& head = MenuTable[0];
    if (!FirstWord(head.spriteFile, sizeof head.spriteFile)) return Parse::Bad;
    char line[MENU_TEXT_SIZE];
    if (Clean(line)) head.hintBoxColour = Number(line);
    if (Clean(line)) head.textColour = Number(line);
    if (Clean(line)) head.hintFont = Number(line);
    for (auto& name : head.fontName) {
      if (!Clean(line)) break;
      if (strlen(line) >= sizeof name) return Parse::Bad;
      snprintf(name, sizeof name, "%s", line);
    }
    Body();
    return MenuCount >= 0 ? Parse::Ok : Parse::Bad;
  }

 private:
  // The next line of each kind; false from the end of the file on.
  bool Clean(char* line) {
    if (!ended_ && !MenuReadCleanLine(line, file_)) ended_ = true;
    return !ended_;
  }
  bool Raw(char* line) {
    if (!ended_ && !MenuReadRawLine(line, file_)) ended_ = true;
    return !ended_;
  }

  // The menu sprite file name: the first white-space delimited word, at most size - 1 characters.
  bool FirstWord(char* out, size_t size) {
    int c;
    do c = crt::fgetc(file_);
    while (c != EOF && IsSpace((char)c));
    size_t n = 0;
    while (c != EOF && !IsSpace((char)c)) {
      if (n + 1 >= size) return false;
      out[n++] = (char)c;
      c = crt::fgetc(file_);
    }
    out[n] = 0;
    if (c != EOF) crt::ungetc(c, file_);
    return true;
  }

  void Body() {
    MenuCount = -1;
    bool itemMode = false;
    char line[MENU_TEXT_SIZE];
    while (Raw(line)) {
      const char c = line[0];
      if (c == '*') {
        itemMode = false;
        continue;
      }
      if (c == '~') return;
      if (c == '#' || c == ';') continue;
      if (!itemMode) {
        if (MenuCount + 1 >= MENU_MAX) {
          LogErr("WARNING: Too many menus.", __FILE__, __LINE__);
          return;
        }
        MenuBlock(MenuTable[++MenuCount], line);
        itemMode = true;
      } else {
        MenuDef& m = MenuTable[MenuCount];
        if (m.itemCount + 1 >= MENU_ITEM_MAX) {
          LogErr("WARNING: too many sub menus.", __FILE__, __LINE__);
          return;
        }
        ItemBlock(m.items[m.itemCount], line);
        ++m.itemCount;
      }
    }
  }

  void MenuBlock(MenuDef& m, const char* first) {
    char line[MENU_TEXT_SIZE];
    m.id = Number(first);
    m.itemCount = 0;
    if (!Clean(line)) return;
    m.layerCode = Number(line);
    if (!Clean(line)) return;
    m.layer = (uint8_t)Number(line);
    if (!Clean(line)) return;
    m.visible = (uint8_t)Number(line);
    if (!Clean(line)) return;
    m.background = Number(line);
    if (!Clean(line)) return;
    m.fileChar = Character(line);
    if (!Clean(line)) return;
    m.spare148 = Number(line);
    if (!Clean(line)) return;
    m.parent = Number(line);
    if (!Clean(line)) return;
    m.x = Number(line);
    if (!Clean(line)) return;
    m.y = Number(line);
    if (!Clean(line)) return;
    Text(m.name, sizeof m.name, line);
  }

  void ItemBlock(MenuItem& it, const char* first) {
    char line[MENU_TEXT_SIZE];
    it.id = Number(first);
    if (!Raw(line)) return;
    it.type = Number(line);
    if (!Raw(line)) return;
    it.fontCode = (uint8_t)Number(line);
    it.animDelay = (int8_t)it.fontCode;
    if (!Raw(line)) return;
    it.enabled = (uint8_t)Number(line);
    if (!Raw(line)) return;
    it.sprite = Number(line);
    if (!Raw(line)) return;
    it.hotkey = Character(line);
    if (!Raw(line)) return;
    it.value = Number(line);
    if (!Raw(line)) return;
    it.sprite2 = Number(line);
    if (!Raw(line)) return;
    it.sound = Number(line);
    if (!Clean(line)) return;
    Text(it.text, sizeof it.text, line);
    Text(it.hint, sizeof it.hint, line);
  }

  crt::FILE* file_;
  bool ended_ = false;
};

// ---------------------------------------------------------------- the cache

// The cache as it lies in the file.
struct CacheImage {
  MenuDef menus[MENU_MAX];
  int16_t menuCount;
  DrawEntry stack[DRAW_STACK_MAX];
  int16_t stackLast;
  ListEntry lists[LIST_STACK_MAX];
  int16_t listsLast;
};
static_assert(sizeof(CacheImage) == MENU_CACHE_BYTES, "the cache image is the file's layout");
static_assert(offsetof(CacheImage, menuCount) == MENU_CACHE_COUNT &&
                  offsetof(CacheImage, stack) == MENU_CACHE_STACK &&
                  offsetof(CacheImage, stackLast) == MENU_CACHE_STACK_LAST &&
                  offsetof(CacheImage, lists) == MENU_CACHE_LISTS &&
                  offsetof(CacheImage, listsLast) == MENU_CACHE_LISTS_LAST,
              "cache pieces");

struct Piece {
  size_t offset;
  int32_t bytes;
};
constexpr Piece kPieces[] = {
    {offsetof(CacheImage, menus), (int32_t)sizeof(CacheImage::menus)},
    {offsetof(CacheImage, menuCount), 2},
    {offsetof(CacheImage, stack), (int32_t)sizeof(CacheImage::stack)},
    {offsetof(CacheImage, stackLast), 2},
    {offsetof(CacheImage, lists), (int32_t)sizeof(CacheImage::lists)},
    {offsetof(CacheImage, listsLast), 2},
};

template <size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

// The values the rest of the menu system indexes by hold; texts end inside their fields.
bool CacheHolds(CacheImage& c) {
  if (c.menuCount < 0 || c.menuCount >= MENU_MAX) return false;
  if (c.stackLast < -1 || c.stackLast >= DRAW_STACK_MAX) return false;
  if (c.listsLast < -1 || c.listsLast >= LIST_STACK_MAX) return false;
  for (int i = 0; i <= c.menuCount; ++i)
    if (c.menus[i].itemCount < 0 || c.menus[i].itemCount > MENU_ITEM_MAX) return false;
  for (int i = 0; i <= c.stackLast; ++i)
    if (c.stack[i].menuIndex < -1 || c.stack[i].menuIndex > c.menuCount) return false;
  for (MenuDef& m : c.menus) {
    Terminate(m.spriteFile);
    for (auto& f : m.fontName) Terminate(f);
    Terminate(m.name);
    for (MenuItem& it : m.items) {
      for (auto& t : it.columnText) Terminate(t);
      Terminate(it.text);
      Terminate(it.hint);
    }
  }
  for (ListEntry& e : c.lists) {
    Terminate(e.text);
    for (auto& t : e.columnText) Terminate(t);
  }
  return true;
}

int16_t ReadCache(const char* path, bool loud) {
  gzFile stream = ArchOpen(path, "rb");
  if (!stream) {
    if (loud) LogErr("WARNING: Could not load .MEN data file.", __FILE__, __LINE__);
    return 0;
  }
  // Read aside first: a short or bad cache leaves the live tables as they are.
  std::unique_ptr<CacheImage> image(new (std::nothrow) CacheImage);
  bool whole = image != nullptr;
  uint8_t* base = reinterpret_cast<uint8_t*>(image.get());
  for (const Piece& p : kPieces) {
    if (!whole) break;
    whole = ArchRead(base + p.offset, p.bytes, stream) == 1;
  }
  ArchClose(stream);
  if (!whole || !CacheHolds(*image)) return 0;
  memcpy(MenuTable, image->menus, sizeof MenuTable);
  MenuCount = image->menuCount;
  memcpy(DrawStack, image->stack, sizeof DrawStack);
  DrawStackLast = image->stackLast;
  memcpy(ListStack, image->lists, sizeof ListStack);
  ListStackLast = image->listsLast;
  return 1;
}

// Loads the header's sprite bank and fonts after the tables are in place.
int16_t LoadSpritesAndFonts() {
  if (!MenuLoadSprites(MenuTable[0].spriteFile)) {
    LogErr("WARNING: Could not load menus sprites", __FILE__, __LINE__);
    return 0;
  }
  for (int16_t a = 1; a <= MENU_FONT_AREAS; ++a) FontAreaLoad(MenuTable[0].fontName[a - 1], a);
  return 1;
}

}  // namespace

char* MenuReadCleanLine(char* line, crt::FILE* file) {
  return ReadScriptLine(line, MENU_TEXT_SIZE, file);
}

char* MenuReadRawLine(char* line, crt::FILE* file) {
  return crt::fgets(line, MENU_TEXT_SIZE, file);
}

int16_t MenuReadCache(const char* path) { return ReadCache(path, false); }

int16_t MenuReadCacheLoud(const char* path) { return ReadCache(path, true); }

int16_t MenuWriteCache(const char* path) {
  gzFile stream = ArchOpen(path, "wb");
  if (!stream) {
    LogErr("WARNING: Could create .MEN data file.", __FILE__, __LINE__);
    return 0;
  }
  const void* pieces[] = {MenuTable,      &MenuCount, DrawStack,
                          &DrawStackLast, ListStack,  &ListStackLast};
  static_assert(sizeof MenuTable == sizeof(CacheImage::menus) &&
                    sizeof DrawStack == sizeof(CacheImage::stack) &&
                    sizeof ListStack == sizeof(CacheImage::lists),
                "the live tables are the cache's pieces");
  bool whole = true;
  for (size_t i = 0; i < std::size(kPieces) && whole; ++i)
    whole = ArchWrite(pieces[i], kPieces[i].bytes, stream) == 1;
  // A cache that is not whole would be read back as one that is short: none is kept.
  if (!ArchClose(stream) || !whole) {
    CoreDeleteFile(path);
    return 0;
  }
  return 1;
}

int16_t MenuLoadFile(const char* name) {
  char path[CORE_PATH_BUFFER];
  snprintf(path, sizeof path, "%s", name);
  ChangeExtension(path, ".MEN");
  DataPath(path, DATA_MENU);
  if (MenuReadCache(path)) {
    for (int i = 0; i <= DrawStackLast; ++i) {
      DrawEntry& e = DrawStack[i];
      e.drawn = 0;
      if (e.menuIndex < 0) continue;
      MenuDef& m = MenuTable[e.menuIndex];
      for (int s = 0; s < m.itemCount; ++s) m.items[s].clean = 0;
    }
    // The state of the menus before (hover, hint, pop-ups, edit) names records that are gone.
    MenuResetState();
    return LoadSpritesAndFonts() ? 5 : 0;
  }

  snprintf(path, sizeof path, "%s", name);
  DataPath(path, DATA_MENU);
  if (CoreFileLength(path) == 0) {
    LogErr("WARNING: .mnu file size = 0.", __FILE__, __LINE__);
    return 0;
  }
  crt::FILE* file = crt::fopen(path, "r");
  if (!file) {
    LogErr("WARNING: Could not load .mnu data file.", __FILE__, __LINE__);
    return 0;
  }
  MenuReset();
  const Parse parsed = MnuReader(file).Read();
  crt::fclose(file);
  if (parsed != Parse::Ok) {
    MenuCount = -1;
    LogErr("WARNING: Could not load .mnu data file.", __FILE__, __LINE__);
    return 0;
  }
  return LoadSpritesAndFonts() ? 1 : 0;
}
