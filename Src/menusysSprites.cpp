// The menu sprites: the sprite buffer loaded from the menu file's bank, the four external sprite
// areas, the lookup by number and area, and the drawing of one sprite.
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Src/menusys.h"

// Loads a sprite bank into one locked memory block, finds sprites by number and area, and draws
// them. The block starts with a table of pointers and the sprite data follows; MenuSpriteLookup
// reads that table for area 0 and the attached tables for areas 1 to 4. The size, place and
// drawing functions all go through the lookup and give 0 when it finds nothing. MenuSpriteCount is
// set only when a load has fully succeeded, so area 0 gives no sprites before that.
uint8_t* MenuSpriteBuffer = nullptr;
int16_t MenuSpriteCount = 0;
SpriteHeader** gSpriteArea1 = nullptr;
SpriteHeader** gSpriteArea2 = nullptr;
SpriteHeader** gSpriteArea3 = nullptr;
SpriteHeader** gSpriteArea4 = nullptr;

namespace {

// Unlocking and freeing take the handle, not the locked pointer, so it is kept beside
// MenuSpriteBuffer and the two are set and cleared together.
HGLOBAL gSpriteBufferHandle = nullptr;
// A number past the menu sprites is reported once per load; items that keep asking for it are
// redrawn on every frame.
bool gOutOfBoundsReported = false;

// The slot of areas 1 to 4, else null.
SpriteHeader*** AreaSlot(int16_t area) {
  // Holds the addresses of the area variables, so that MenuAttachSpriteArea can store a table
  // through the result.
  static SpriteHeader*** const slots[] = {&gSpriteArea1, &gSpriteArea2, &gSpriteArea3,
                                          &gSpriteArea4};
  return area >= 1 && area <= 4 ? slots[area - 1] : nullptr;
}

}  // namespace

int16_t MenuAllocBuffer(int32_t size) {
  // Size 0 returns before the old buffer is freed; any other size gives the old one up first, even
  // if the allocation then fails.
  if (size == 0) {
    LogTrace("MenuBuffSize = 0", __FILE__, __LINE__);
    return 0;
  }
  MenuFreeBuffer();
  if (size < 0 || (int64_t)size + MENU_SPRITE_SPARE > INT32_MAX) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size + MENU_SPRITE_SPARE);
  if (!h) return 0;
  // The block stays locked until MenuFreeBuffer, since the pointer table inside it holds absolute
  // addresses.
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return 0;
  }
  gSpriteBufferHandle = h;
  MenuSpriteBuffer = static_cast<uint8_t*>(p);
  return 1;
}

void MenuFreeBuffer() {
  // The text field's background sprite may lie in the buffer.
  MenuForgetTextField();
  if (gSpriteBufferHandle) {
    GlobalUnlock(gSpriteBufferHandle);
    GlobalFree(gSpriteBufferHandle);
  }
  gSpriteBufferHandle = nullptr;
  MenuSpriteBuffer = nullptr;
  MenuSpriteCount = 0;
}

int16_t MenuAttachSpriteArea(int16_t area, SpriteHeader** table) {
  SpriteHeader*** slot = AreaSlot(area);
  if (!table || !slot) return 0;
  // An area is attached once and a second table is refused. Only the pointer is kept, so the table
  // must outlive its use here.
  if (*slot) {
    char text[64];
    snprintf(text, sizeof text, "gSpriteArea%d is already pointing to an sprite area.", area);
    LogTrace(text, __FILE__, __LINE__);
    return 0;
  }
  *slot = table;
  return 1;
}

SpriteHeader* MenuSpriteLookup(int16_t sprite, int16_t area) {
  // Negative numbers, such as the -1 that stands for no sprite, give null without a log line.
  if (sprite < 0) return nullptr;
  if (area == 0) {
    if (sprite >= MenuSpriteCount || !MenuSpriteBuffer) {
      if (!gOutOfBoundsReported) {
        gOutOfBoundsReported = true;
        char text[64];
        snprintf(text, sizeof text, "Sprite offset %d is out of bounds", sprite);
        LogErr(text, __FILE__, __LINE__);
      }
      return nullptr;
    }
    return reinterpret_cast<SpriteHeader**>(MenuSpriteBuffer)[sprite];
  }
  if (SpriteHeader*** slot = AreaSlot(area)) {
    SpriteHeader** table = *slot;
    if (!table) {
      char text[64];
      snprintf(text, sizeof text, "gSpriteArea%d is Null and was used..", area);
      LogTrace(text, __FILE__, __LINE__);
      return nullptr;
    }
    return table[sprite];
  }
  LogTrace("SpriteArea unknown", __FILE__, __LINE__);
  return nullptr;
}

int16_t MenuSpriteX(int16_t sprite, int16_t area) {
  const SpriteHeader* s = MenuSpriteLookup(sprite, area);
  return s ? s->x : 0;
}

int16_t MenuSpriteY(int16_t sprite, int16_t area) {
  const SpriteHeader* s = MenuSpriteLookup(sprite, area);
  return s ? s->y : 0;
}

int16_t MenuSpriteW(int16_t sprite, int16_t area) {
  const SpriteHeader* s = MenuSpriteLookup(sprite, area);
  // A missing sprite has width 0, so the boxes the hit tests build from it contain no point.
  return s ? s->width : 0;
}

int16_t MenuSpriteH(int16_t sprite, int16_t area) {
  const SpriteHeader* s = MenuSpriteLookup(sprite, area);
  return s ? s->height : 0;
}

int16_t MenuDrawSprite(Port* port, int16_t sprite, int16_t x, int16_t y, int16_t area) {
  const SpriteHeader* s = MenuSpriteLookup(sprite, area);
  if (!s) return 0;
  // One negative coordinate is enough to replace both: x -1 and y 40 for a sprite placed at 10, 20
  // draws at 10, 20.
  if (x < 0 || y < 0) {
    x = s->x;
    y = s->y;
  }
  SpriteRemapDraw(port, s, x, y);
  const Rect16 r = {x, y, (int16_t)(x + s->width + 1), (int16_t)(y + s->height + 1)};
  MenuClipToScreen(&r);
  return 1;
}

int16_t MenuLoadSprites(const char* name) {
  char path[CORE_PATH_BUFFER];
  snprintf(path, sizeof path, "%s", name);
  DataPath(path, DATA_MENU);
  // Reset before the bank is opened, so even a failed load lets the next bad number be reported.
  gOutOfBoundsReported = false;
  int32_t slot = -1, count = 0;
  if (!SpriteBankOpen(path, &slot, &count)) {
    // Nothing has been freed yet, so sprites from an earlier load stay in use.
    LogErr("WARNING: Could not load sprites.", __FILE__, __LINE__);
    return 0;
  }
  // Every failure from here on leaves no bank open and no sprites.
  auto fail = [&](const char* text) -> int16_t {
    LogErr(text, __FILE__, __LINE__);
    SpriteBankClose(slot);
    MenuFreeBuffer();
    return 0;
  };
  // Sprite numbers and MenuSpriteCount are 16-bit, so a larger count could not be held.
  if (count < 0 || count > INT16_MAX) return fail("WARNING: Could not load sprites.");
  SpriteBankHeader* header = nullptr;
  if (!SpriteBankGetHeader(slot, &header))
    return fail("Error Reading sprite header to get size of sprite body.");
  const int64_t table = (int64_t)sizeof(SpriteHeader*) * count;
  // Added in 64 bits, so the limit below is tested on the true sum. With 100 sprites, 4-byte
  // pointers and 5000 bytes of data, the table takes 400 and the size is 5400.
  const int64_t size = (int64_t)header->totalBytes + table;
  if (header->totalBytes < 0 || size > INT32_MAX - MENU_SPRITE_SPARE ||
      !MenuAllocBuffer((int32_t)size))
    return fail("WARNING: Could not allocate memory for the menu.");
  SpriteHeader** pointers = reinterpret_cast<SpriteHeader**>(MenuSpriteBuffer);
  // The reader refuses any record the blitters could not walk.
  if (!SpriteBankReadRange(slot, 0, count - 1, MenuSpriteBuffer + table, pointers, nullptr))
    return fail("WARNING: Can't load sprites");
  // `fail` is not used here, as it would close the bank a second time.
  if (!SpriteBankClose(slot)) {
    LogErr("WARNING: cant close file", __FILE__, __LINE__);
    MenuFreeBuffer();
    return 0;
  }
  // Must come after MenuAllocBuffer, which sets the count to 0 through MenuFreeBuffer.
  MenuSpriteCount = (int16_t)count;
  return 1;
}
