// The object, sprite and misc areas, the raw object files and their stencil copy, and the resets
// of the save-under slot lists.
#include "Core/display/Coregraf.h"
#include "Core/display/CoregrafLoad.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/sprites/SpriteSlots.h"

using coregraf::Le16;
using coregraf::Le32;

AreaTableRecord<OBJECT_AREA_SLOTS> objareas;
AreaTableRecord<SPRITE_AREA_SLOTS> spriteareas;
AreaTableRecord<MISC_AREA_SLOTS> miscareas;
int16_t ShapeWidth;
int16_t ShapeHeight;
SpriteSaveSlotLists SpriteSaveSlots;
uint8_t* SpriteSlotBlock;
int32_t SpriteSlotBlockBytes;

namespace {

// Work buffers by number.
enum {
  OBJECT_BUFFER = 1,
  MISC_BUFFER = 13,
  SPRITE_POOL = 14,
  SPRITE_BUFFER = 15,
  FIXED_SLOT_TABLE = 16
};
uint8_t* WorkBuffer(int number) { return WorkBuffers[number - 1]; }
int32_t WorkBufferBytes(int number) { return kWorkBufferTable[number - 1].bytes; }

// One table with its buffer, seen the same way whatever its size.
struct Area {
  uint8_t** start;
  int16_t* count;
  int16_t* sprites;  // null for the sprite areas
  int32_t* total;
  int16_t capacity;
  int buffer;  // work buffer number
};

template <int N>
Area View(AreaTableRecord<N>& t, int buffer, bool counted) {
  return Area{t.start, &t.count, counted ? t.sprites : nullptr, counted ? &t.total : nullptr,
              N,       buffer};
}

void Reset(const Area& a) {
  *a.count = 0;
  if (a.total) *a.total = 0;
  for (int i = 0; i <= a.capacity; ++i) a.start[i] = WorkBuffer(a.buffer);
}

// Bytes from the next area's start to the end of the buffer; 0 when the start lies outside it.
int64_t SpaceLeft(const Area& a) {
  const uint8_t* b = WorkBuffer(a.buffer);
  const uint8_t* at = a.start[*a.count];
  if (!b || !at) return 0;
  const uintptr_t lo = (uintptr_t)b, hi = lo + (uintptr_t)WorkBufferBytes(a.buffer),
                  p = (uintptr_t)at;
  return p < lo || p > hi ? 0 : (int64_t)(hi - p);
}

// The texts of one bank loader.
struct BankTexts {
  const char* full;       // through LogErr when the table is full
  const char* notLoaded;  // the bank does not open
  const char* index;      // its index does not read
  const char* records;    // its records do not read or do not fit
  const char* close;      // it does not close
};

const BankTexts kObjectTexts = {
    "Attempting to Load to many Objects. Overflowing objareas[]",
    "Object not loaded Function: LoadObject", "Index problem Function: LoadObject",
    "Can't load sprites Function: LoadObject", "cant close file Function: LoadObject"};
const BankTexts kMiscTexts = {
    "Attempting to Load to many Misc Objects. Overflowing miscareas[]",
    "Object not loaded Function: MiscObject", "Index problem Function: MiscObject",
    "Can't load sprites Function: MiscObject", "cant close file Function: MiscObject"};
const BankTexts kSpriteTexts = {
    "Attempting to Load to many Sprites. Overflowing spriteareas[]",
    "Sprites not loaded Function: LoadSprites", "Index problem Function: LoadSprite",
    "Can't load sprites Function: LoadSprite", "cant close file Function: LoadSprite"};

constexpr int64_t kPointerBytes = sizeof(SpriteHeader*);

// Reads the bank's index into the scratch port's pixels: 1, 0 when it does not read (-1 when it
// would not fit there).
int ReadBankIndex(int32_t slot, Port* scratch) {
  int32_t indexBytes = 0;
  if (!SpriteBankGetIndexSize(slot, &indexBytes)) return 0;
  uint8_t* buffer = GetBaseAddr(scratch);
  if (!buffer) return 0;
  int r = -1;
  if (indexBytes <= coregraf::PortBytes(scratch))
    r = SpriteBankReadIndex(slot, buffer, &indexBytes) ? 1 : 0;
  ReleaseBaseAddr(scratch);
  return r;
}

// Reads the n records of an open bank to the area start + n pointers and writes the pointers in
// front of them; the bytes the area takes, or -1 when they do not fit the space left or do not
// read. The reader checks each record against its index entry before it is stored.
int64_t ReadBankRecords(int32_t slot, int32_t n, uint8_t* start, int64_t space) {
  int32_t bytes = 0;
  if (!SpriteBankRangeSize(slot, 0, n - 1, &bytes)) return -1;
  const int64_t need = kPointerBytes * n + bytes;
  if (need > space) return -1;
  uint8_t* record = start + kPointerBytes * n;
  if (!SpriteBankReadRange(slot, 0, n - 1, record, nullptr, &bytes)) return -1;
  for (int32_t i = 0; i < n; ++i) {
    SpriteHeader* s = reinterpret_cast<SpriteHeader*>(record);
    memcpy(start + kPointerBytes * i, &s, sizeof s);
    int32_t body;
    memcpy(&body, record + offsetof(SpriteHeader, bodySize), sizeof body);
    record += kSpriteHeaderSize + body;
  }
  return need;
}

// Loads a bank into the next area of the table: its sprite count, or -1 after the report.
int32_t LoadBank(const Area& a, const char* name, Port* scratch, const BankTexts& texts) {
  if (*a.count >= a.capacity) {
    LogErr(texts.full, __FILE__, __LINE__);
    return -1;
  }
  uint8_t* start = a.start[*a.count];
  int32_t slot = -1, n = 0;
  if (!SpriteBankOpen(name, &slot, &n)) {
    CoreMessage(texts.notLoaded, name, CORE_MSG_WARN);
    return -1;
  }
  const char* failed = nullptr;
  int64_t bytes = -1;
  const int index = ReadBankIndex(slot, scratch);
  if (index == 0) {
    failed = texts.index;
  } else if (index < 0 || (bytes = ReadBankRecords(slot, n, start, SpaceLeft(a))) < 0) {
    failed = texts.records;
  }
  if (!SpriteBankClose(slot) && !failed) failed = texts.close;
  if (failed) {
    CoreMessage(failed, name, CORE_MSG_WARN);
    return -1;
  }
  if (a.sprites) a.sprites[*a.count] = (int16_t)n;
  ++*a.count;
  a.start[*a.count] = start + bytes;
  if (a.total) *a.total += (int32_t)bytes;
  return n;
}

Area Objects() { return View(objareas, OBJECT_BUFFER, true); }
Area Sprites() { return View(spriteareas, SPRITE_BUFFER, false); }
Area Misc() { return View(miscareas, MISC_BUFFER, true); }

}  // namespace

void ResetObjectAreas() { Reset(Objects()); }
void ResetSpriteAreas() { Reset(Sprites()); }
void ResetMiscAreas() { Reset(Misc()); }

int16_t LoadObject(const char* bankName) {
  const int32_t n = LoadBank(Objects(), bankName, &PicPort, kObjectTexts);
  return n < 0 ? 0 : (int16_t)(n - 1);
}

int16_t MiscObject(const char* bankName) {
  const int32_t n = LoadBank(Misc(), bankName, &PicPort, kMiscTexts);
  return n < 0 ? 0 : (int16_t)(n - 1);
}

int16_t LoadSprites(const char* bankName) {
  return LoadBank(Sprites(), bankName, &WorkPort, kSpriteTexts) < 0 ? 0 : 1;
}

int16_t LoadObjectFile(int16_t index, int16_t noDrive) {
  const Area a = Sprites();
  if (*a.count >= a.capacity) {
    LogErr(kSpriteTexts.full, __FILE__, __LINE__);
    return 0;
  }
  if (index < 0 || index >= (int16_t)(sizeof ObjectFileNames / sizeof ObjectFileNames[0]) ||
      !ObjectFileNames[index])
    return 0;
  char path[CORE_PATH_BUFFER];
  const int n = snprintf(path, sizeof path, "%s%sspr\\%s", noDrive ? "" : DriveStrings[1], DataRoot,
                         ObjectFileNames[index]);
  if (n < 0 || n > CORE_PATH_MAX) return 0;
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) FatalError(2, 0, 7);
  uint8_t* start = a.start[*a.count];
  const int32_t size = coregraf::SizeWithin(h, SpaceLeft(a), 0);
  if (size < 0) {
    CoreFileClose(h);
    CoreMessage("Can't load sprites Function: LoadObjectFile", path, CORE_MSG_WARN);
    return 0;
  }
  if (!coregraf::ReadAndClose(h, start, size)) return 0;
  ++*a.count;
  a.start[*a.count] = start + size;
  return 1;
}

void CopySpriteShapeSized(Port* src, Port* dst, const uint8_t* file, int32_t size, uint16_t index,
                          int16_t x, int16_t y) {
  if (!file || size < 0) return;
  const int64_t at = 4 * (int64_t)index;
  if (at + 4 > size) return;
  const uint32_t offset = Le32(file + at);
  if ((int64_t)offset + 10 > size) return;
  const uint8_t* h = file + offset;
  const int16_t w = (int16_t)Le16(h + 4), height = (int16_t)Le16(h + 6);
  ShapeWidth = w;
  ShapeHeight = height;
  if (x < 0 || y < 0) {
    x = (int16_t)Le16(h);
    y = (int16_t)Le16(h + 2);
  }
  if (w <= 0 || height <= 0) return;

  // Columns and rows that may be written: inside the clip rectangle and both ports.
  auto room = [](const Port* p) { return p->width < p->pitch ? p->width : p->pitch; };
  const int left = std::max<int>(gClipRect.left, 0);
  const int right = std::min<int>({gClipRect.right, room(src), room(dst)});
  const int top = std::max<int>(gClipRect.top, 0);
  const int bottom = std::min<int>({gClipRect.bottom, src->height, dst->height});
  const uint8_t* p = h + 10;
  const uint8_t* const end = file + size;
  for (int r = 0; r < height; ++r) {
    const int row = y + r;
    if (row >= bottom) return;
    uint8_t* s = nullptr;
    uint8_t* d = nullptr;
    if (row >= top) {
      s = coregraf::LockPixels(src, "DD Error");
      if (!s) return;
      d = coregraf::LockPixels(dst, "DD Error");
      if (!d) {
        ReleaseBaseAddr(src);
        return;
      }
      s += (ptrdiff_t)row * src->pitch;
      d += (ptrdiff_t)row * dst->pitch;
    }
    // Every row is read through its end code, whether it is copied or passed over.
    bool ok = true;
    for (int px = x;;) {
      if (p >= end) {
        ok = false;
        break;
      }
      const uint8_t code = *p++;
      if (code == kRowEnd) break;
      if (p >= end) {
        ok = false;
        break;
      }
      if (code == kRowSkip) {
        px += *p++;
        continue;
      }
      const int n = code & 0x7F;
      const int operands = code < kRowSkip ? 1 : n;
      if (end - p < operands) {
        ok = false;
        break;
      }
      p += operands;
      if (d) {
        const int from = std::max(px, left), to = std::min(px + n, right);
        for (int c = from; c < to; ++c) d[c] = s[c];
      }
      px += n;
    }
    if (d) {
      ReleaseBaseAddr(dst);
      ReleaseBaseAddr(src);
    }
    if (!ok) return;
  }
}

void CopySpriteShape(Port* src, Port* dst, const uint8_t* objectFile, uint16_t index, int16_t x,
                     int16_t y) {
  for (int i = 0; i < spriteareas.count && i < SPRITE_AREA_SLOTS; ++i) {
    const uint8_t* a = spriteareas.start[i];
    const uint8_t* b = spriteareas.start[i + 1];
    if (a && objectFile >= a && objectFile < b) {
      CopySpriteShapeSized(src, dst, objectFile, (int32_t)(b - objectFile), index, x, y);
      return;
    }
  }
}

// ---------------------------------------------------------------- save-under slots

void ResetSpriteSlots() {
  if (!SpriteSlotBlock) {
    int64_t total = 0;
    for (int i = 1; i < FIXED_SAVE_SLOTS; ++i)
      if (SpriteSlotSizes[i] > 0) total += SpriteSlotSizes[i];
    if (total > 0) {
      if (total > INT32_MAX) FatalError(0, 2, 0);
      SpriteSlotBlock = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, (int32_t)total));
      if (!SpriteSlotBlock) FatalError(0, 2, 0);
      SpriteSlotBlockBytes = (int32_t)total;
    }
  }
  SpriteSaveSlots.fixedCount = 0;
  // Slot i's buffer starts after those of the slots before it; entry i + 1 is its size, and the
  // last slot, which the table gives no size, has none.
  int64_t at = 0;
  for (int i = 0; i < FIXED_SAVE_SLOTS; ++i) {
    SpriteSaveSlot& s = SpriteSaveSlots.fixed[i];
    s.sprite = nullptr;
    s.size = 0;
    s.x = s.y = 0;
    const int32_t bytes = i + 1 < FIXED_SAVE_SLOTS ? SpriteSlotSizes[i + 1] : 0;
    s.buffer = SpriteSlotBlock && bytes > 0 && at + bytes <= SpriteSlotBlockBytes
                   ? SpriteSlotBlock + at
                   : nullptr;
    if (bytes > 0) at += bytes;
  }
  if (uint8_t* table = WorkBuffer(FIXED_SLOT_TABLE)) memset(table, 0xFF, 2 * sizeof(int32_t));
}

void ResetSpritePool() {
  SpriteSaveSlots.poolCount = 0;
  uint8_t* pool = WorkBuffer(SPRITE_POOL);
  for (SpriteSaveSlot& s : SpriteSaveSlots.pool) {
    s.sprite = nullptr;
    s.buffer = pool;
    s.size = 0;
    s.x = s.y = 0;
  }
  if (pool) memset(pool, 0xFF, 2 * sizeof(int32_t));
}

void FreeSpriteSlotBlock() {
  if (!SpriteSlotBlock) return;
  CORE_FREE_PTR(SpriteSlotBlock);
  SpriteSlotBlock = nullptr;
  SpriteSlotBlockBytes = 0;
  for (SpriteSaveSlot& s : SpriteSaveSlots.fixed) s.buffer = nullptr;
}

void RestoreAllSpriteSlots(Port* port) {
  for (int i = SpriteSaveSlots.fixedCount - 1; i >= 0; --i) SpriteSlotRestore(port, (int16_t)i);
}

void RestoreAllPoolSlots(Port* port, int16_t reduction) {
  for (int i = SpriteSaveSlots.poolCount - 1; i >= 0; --i)
    SpritePoolRestore(port, (int16_t)i, reduction);
}

void MoveSpriteAlongLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t, int16_t every,
                         const void* table, int16_t index) {
  const SpriteHeader* sprite = AreaSprite(static_cast<const uint8_t*>(table), (uint16_t)index);
  const int w = sprite->width, h = sprite->height;
  auto rect = [&](int x, int y) {
    return Rect16{(int16_t)x, (int16_t)y, (int16_t)(x + w), (int16_t)(y + h)};
  };
  ResetSpriteSlots();
  Rect16 previous = rect(x0, y0);
  PortCopyRect(&WorkPort, &ScreenPort, &previous, &previous);
  int count = every;
  // The background back, the sprite in slot 0, the two rectangles to the screen.
  auto draw = [&](int x, int y) {
    SpriteSlotRestore(&WorkPort, 0);
    ResetSpriteSlots();
    SpriteTableDrawSave(&WorkPort, table, (uint16_t)index, (int16_t)x, (int16_t)y);
    const Rect16 now = rect(x, y);
    if (RectsDisjoint(&now, &previous)) {
      Rect16 both;
      RectUnion(&now, &previous, &both);
      PortCopyRect(&WorkPort, &ScreenPort, &both, &both);
    } else {
      PortCopyRect(&WorkPort, &ScreenPort, &now, &now);
      PortCopyRect(&WorkPort, &ScreenPort, &previous, &previous);
    }
    previous = now;
    count = every;
  };
  const int dx = x1 - x0, dy = y1 - y0;
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int x = x0, y = y0, error = 0;
  if (ax >= ay) {
    for (int i = 0; i <= ax; ++i) {
      error += ay;
      if (error >= ax) {
        error -= ax;
        y += sy;
      }
      if (--count < 1) draw(x, y);
      x += sx;
    }
  } else {
    for (int i = 0; i <= ay; ++i) {
      error += ax;
      if (error >= ay) {
        error -= ay;
        x += sx;
      }
      if (--count < 1) draw(x, y);
      y += sy;
    }
  }
  draw(x1, y1);
}
