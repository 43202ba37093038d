// Device contexts, stock objects, brushes, SelectObject and DeleteObject, and FillRect.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "../kernel32/Errors.h"
#include "../user32/UserShared.h"
#include "../user32/WindowApi.h"
#include "GdiInternal.h"
#include "Screen.h"

namespace w32::gdi {

namespace {

// Creates device contexts and the objects selected into them, and fills rectangles either in the
// screen frame or in a memory DC's bitmap. Callers hold handles, which are resolved to shared
// objects on each call, while a DC stores the handles of its selections and, for a memory DC, the
// bitmap itself. Windows with an own or class DC style keep one DC in a shared map until the
// window is destroyed or the DCs are reset. A recursive lock guards that map, the lazily built
// stock objects and the bitmap selection counts.
struct Stock {
  uintptr_t handles[DEFAULT_GUI_FONT + 1] = {};
  uintptr_t defaultBitmap = 0;
};

std::map<uintptr_t, uintptr_t>& OwnDCs() {  // window -> its own DC
  static auto* m = new std::map<uintptr_t, uintptr_t>;
  return *m;
}

uintptr_t AddStock(std::shared_ptr<Object> obj) { return HandleAdd(std::move(obj)); }

std::shared_ptr<Brush> MakeBrush(COLORREF c, bool hollow, bool stock) {
  auto b = std::make_shared<Brush>();
  b->color = c;
  b->hollow = hollow;
  b->stock = stock;
  return b;
}

// Builds the whole set on first use, under the lock, so no other thread sees a partly filled
// table. The lock has to be recursive because GetDC already holds it when NewDC comes here. Index
// 9 has no object and stays 0.
Stock& Stocks() {
  static Stock* s = nullptr;
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  if (s) return *s;
  s = new Stock;
  s->handles[WHITE_BRUSH] = AddStock(MakeBrush(RGB(255, 255, 255), false, true));
  s->handles[LTGRAY_BRUSH] = AddStock(MakeBrush(RGB(192, 192, 192), false, true));
  s->handles[GRAY_BRUSH] = AddStock(MakeBrush(RGB(128, 128, 128), false, true));
  s->handles[DKGRAY_BRUSH] = AddStock(MakeBrush(RGB(64, 64, 64), false, true));
  s->handles[BLACK_BRUSH] = AddStock(MakeBrush(RGB(0, 0, 0), false, true));
  s->handles[NULL_BRUSH] = AddStock(MakeBrush(0, true, true));
  for (int i : {WHITE_PEN, BLACK_PEN, NULL_PEN}) {
    auto p = std::make_shared<Plain>(ObjKind::Pen);
    p->stock = true;
    s->handles[i] = AddStock(p);
  }
  for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
    auto f = std::make_shared<Plain>(ObjKind::Font);
    f->stock = true;
    s->handles[i] = AddStock(f);
  }
  s->handles[DEFAULT_PALETTE] = AddStock(MakeDefaultPalette());
  // A 1x1 bitmap that a new memory DC holds until a real one is selected. Its single row is padded
  // to 4 bytes.
  auto bmp = std::make_shared<Bitmap>();
  bmp->width = bmp->height = 1;
  bmp->pitch = 4;
  bmp->bits.assign(4, 0);
  bmp->stock = true;
  s->defaultBitmap = AddStock(bmp);
  return *s;
}

// The flag lives in each concrete type rather than in Object, so the kind has to pick the cast.
// Kinds without the flag, such as DCs, are not stock.
bool IsStock(const std::shared_ptr<Object>& o) {
  switch (o->kind) {
    case ObjKind::Brush: return static_cast<Brush*>(o.get())->stock;
    case ObjKind::Bitmap: return static_cast<Bitmap*>(o.get())->stock;
    case ObjKind::Palette: return static_cast<Palette*>(o.get())->stock;
    case ObjKind::Pen:
    case ObjKind::Font: return static_cast<Plain*>(o.get())->stock;
    default: return false;
  }
}

// A window DC gets no bitmap because it draws into the screen frame. Returns null when no handle
// can be allocated.
HDC NewDC(bool window, uintptr_t hwnd, bool owned) {
  Stock& st = Stocks();
  auto dc = std::make_shared<DC>();
  dc->window = window;
  dc->hwnd = hwnd;
  dc->owned = owned;
  dc->palette = st.handles[DEFAULT_PALETTE];
  dc->brush = st.handles[WHITE_BRUSH];
  dc->pen = st.handles[BLACK_PEN];
  dc->font = st.handles[SYSTEM_FONT];
  if (!window) {
    dc->bitmap = st.defaultBitmap;
    dc->bmp = HandleGetAs<Bitmap>(st.defaultBitmap, ObjKind::Bitmap);
  }
  DC* raw = dc.get();
  uintptr_t h = HandleAdd(dc);
  if (!h) return nullptr;
  // The handle is known only after registration, and DropDC later needs it to remove the DC.
  raw->handle = h;
  return reinterpret_cast<HDC>(h);
}

// Callers hold the GDI lock. Giving back the selection count is what lets the bitmap be selected
// elsewhere or deleted afterwards; stock bitmaps are not counted.
void DropDC(const std::shared_ptr<DC>& dc) {
  if (dc->bmp && !dc->bmp->stock && dc->bmp->selected > 0) --dc->bmp->selected;
  dc->bmp.reset();
  dc->bitmap = 0;
  HandleRemove(dc->handle);
}

// The palette index a colour stands for in a DC.
int ColorIndex(const DC& dc, COLORREF c) {
  // The high byte tells the colour forms apart: PALETTEINDEX(5) is 0x01000005 and yields 5
  // directly, with no colour matching.
  if ((c >> 24) == 0x01) return static_cast<int>(c & 0xFF);
  uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  // A memory DC matches against its bitmap's own colour table by squared RGB distance. The strict
  // comparison keeps the lowest index on a tie.
  if (!dc.window && dc.bmp) {
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = dc.bmp->colors[i];
      long dr = long(q.rgbRed) - r, dg = long(q.rgbGreen) - g, db = long(q.rgbBlue) - b;
      long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD) bestD = d, best = i;
    }
    return best;
  }
  // A PALETTERGB colour is tried in the DC's logical palette first. A negative answer falls
  // through to the nearest screen colour.
  if ((c >> 24) == 0x02) {
    int mapped = PaletteRgbIndex(dc.palette, r, g, b);
    if (mapped >= 0) return mapped;
  }
  return ScreenNearestIndex(r, g, b);
}

}  // namespace

std::recursive_mutex& GdiLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

uintptr_t StockHandle(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return 0;
  return Stocks().handles[index];
}

std::shared_ptr<DC> GetDCObject(HDC dc) { return HandleGetAs<DC>(dc, ObjKind::DC); }

// client is the unclipped area and gives the drawing origin, while visible is its part on the
// display. On a 640-wide display a client spanning 600 to 700 is visible from 600 to 640. A hidden
// window succeeds with an empty visible area, so drawing becomes a no-op rather than an error.
bool WindowDCArea(const DC& dc, RECT& client, RECT& visible) {
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  RECT display{0, 0, w, h};
  if (dc.hwnd == 0) {
    client = display;
  } else {
    HWND hwnd = reinterpret_cast<HWND>(dc.hwnd);
    if (!WindowScreenRect(hwnd, client)) return false;
    if (!WindowIsShown(hwnd)) {
      visible = RECT{0, 0, 0, 0};
      return true;
    }
  }
  visible.left = std::max(client.left, display.left);
  visible.top = std::max(client.top, display.top);
  visible.right = std::min(client.right, display.right);
  visible.bottom = std::min(client.bottom, display.bottom);
  // An area wholly off the display would come out inverted: left 700 and right 640 become an empty
  // span at 700.
  if (visible.right < visible.left) visible.right = visible.left;
  if (visible.bottom < visible.top) visible.bottom = visible.top;
  return true;
}

// Drops only the DCs kept for windows. An entry whose handle no longer names a DC is skipped, and
// the map is cleared in any case.
void ResetDCs() {
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  for (auto& p : OwnDCs())
    if (auto dc = HandleGetAs<DC>(p.second, ObjKind::DC)) DropDC(dc);
  OwnDCs().clear();
}

}  // namespace w32::gdi

namespace w32 {

// Must run when a window goes away, since ReleaseDC and DeleteDC both leave an owned DC in place.
void GdiWindowDestroyed(HWND hwnd) {
  using namespace gdi;
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  auto it = OwnDCs().find(FromHandle(hwnd));
  if (it == OwnDCs().end()) return;
  if (auto dc = HandleGetAs<DC>(it->second, ObjKind::DC)) DropDC(dc);
  OwnDCs().erase(it);
}

}  // namespace w32

using namespace w32;
using namespace w32::gdi;

HDC GetDC(HWND hwnd) {
  if (!hwnd) return NewDC(true, 0, false);
  if (!WindowIsValid(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  uintptr_t h = FromHandle(hwnd);
  // CS_CLASSDC is treated like CS_OWNDC: each window gets a DC of its own rather than sharing one
  // across the class.
  if (!(WindowClassStyle(hwnd) & (CS_OWNDC | CS_CLASSDC))) return NewDC(true, h, false);
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  auto it = OwnDCs().find(h);
  if (it != OwnDCs().end()) {
    auto dc = HandleGetAs<DC>(it->second, ObjKind::DC);
    // The kept DC comes back with its selections intact. The check rejects an entry whose handle
    // has gone or now belongs to another window's DC; such an entry is dropped and a new DC made.
    if (dc && dc->hwnd == h) return reinterpret_cast<HDC>(it->second);
    OwnDCs().erase(it);
  }
  HDC dc = NewDC(true, h, true);
  if (dc) OwnDCs()[h] = FromHandle(dc);
  return dc;
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND hwnd, HDC hdc) {
  auto dc = GetDCObject(hdc);
  if (!dc || !dc->window) return 0;
  if (dc->owned) return 1;  // the window keeps its own DC
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  DropDC(dc);
  return 1;
}

// A DC for the whole display has window 0, so it gives null just as a memory DC does.
HWND WindowFromDC(HDC hdc) {
  auto dc = GetDCObject(hdc);
  return dc && dc->window ? reinterpret_cast<HWND>(dc->hwnd) : nullptr;
}

// The source DC is only validated, and null is accepted. Nothing is copied from it: the new DC
// starts with the stock selections.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !GetDCObject(hdc)) return nullptr;
  return NewDC(false, 0, false);
}

// Works on memory DCs and on window DCs that are not owned.
BOOL DeleteDC(HDC hdc) {
  auto dc = GetDCObject(hdc);
  if (!dc || dc->owned) return FALSE;
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  DropDC(dc);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) { return ToHandle(StockHandle(index)); }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  auto dc = GetDCObject(hdc);
  auto o = HandleGet(FromHandle(obj));
  if (!dc || !o) return nullptr;
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  uintptr_t h = FromHandle(obj), prev = 0;
  switch (o->kind) {
    case ObjKind::Bitmap: {
      if (dc->window) return nullptr;
      auto bmp = std::static_pointer_cast<Bitmap>(o);
      // Reselecting the current bitmap must be caught before the count check, which would refuse
      // it because this DC already holds it.
      if (h == dc->bitmap) return obj;
      // A bitmap is in one memory DC at a time.
      if (!bmp->stock && bmp->selected > 0) return nullptr;
      prev = dc->bitmap;
      // The old bitmap gives up its count before the new one takes its own, so a non-stock
      // bitmap's count shows whether a DC holds it.
      if (dc->bmp && !dc->bmp->stock && dc->bmp->selected > 0) --dc->bmp->selected;
      if (!bmp->stock) ++bmp->selected;
      dc->bmp = bmp;
      dc->bitmap = h;
      return ToHandle(prev);
    }
    case ObjKind::Brush: prev = dc->brush, dc->brush = h; return ToHandle(prev);
    case ObjKind::Pen: prev = dc->pen, dc->pen = h; return ToHandle(prev);
    case ObjKind::Font: prev = dc->font, dc->font = h; return ToHandle(prev);
    default: return nullptr;  // palettes go through SelectPalette
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  uintptr_t h = FromHandle(obj);
  auto o = HandleGet(h);
  if (!o) return FALSE;
  switch (o->kind) {
    case ObjKind::Bitmap:
    case ObjKind::Brush:
    case ObjKind::Pen:
    case ObjKind::Font:
    case ObjKind::Palette: break;
    // DC handles are refused here; they go through DeleteDC or ReleaseDC.
    default: return FALSE;
  }
  if (IsStock(o)) return TRUE;  // stock objects are never deleted
  std::lock_guard<std::recursive_mutex> g(GdiLock());
  // A bitmap still selected in a memory DC cannot be deleted; select another one first.
  if (o->kind == ObjKind::Bitmap && static_cast<Bitmap*>(o.get())->selected > 0) return FALSE;
  // The palette code is told while the handle still resolves.
  if (o->kind == ObjKind::Palette) PaletteDeleted(h);
  return HandleRemove(h) ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  // The mask keeps the two low bits of the high byte, so PALETTEINDEX and PALETTERGB colours stay
  // recognisable to ColorIndex at fill time.
  uintptr_t h = HandleAdd(MakeBrush(color & 0x03FFFFFF, false, false));
  return reinterpret_cast<HBRUSH>(h);
}

// Having nothing to paint, through a hollow brush or an empty clip, counts as success. The colour
// is resolved at each fill, so one brush can give different indices on different DCs.
int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
  auto dc = GetDCObject(hdc);
  auto brush = HandleGetAs<Brush>(hbrush, ObjKind::Brush);
  if (!dc || !rect || !brush) return 0;
  if (brush->hollow) return 1;
  const int index = ColorIndex(*dc, brush->color);
  if (dc->window) {
    RECT client, visible;
    if (!WindowDCArea(*dc, client, visible)) return 0;
    // The rectangle moves from client to screen coordinates and is then clipped. With client.left
    // 600 and visible.right 640, a span of 10 to 90 becomes 610 to 690 and is cut to 610 to 640,
    // so 30 bytes a row.
    LONG l = std::max(rect->left + client.left, visible.left);
    LONG t = std::max(rect->top + client.top, visible.top);
    LONG r = std::min(rect->right + client.left, visible.right);
    LONG b = std::min(rect->bottom + client.top, visible.bottom);
    if (l >= r || t >= b) return 1;
    int w, h, pitch;
    uint8_t* frame = ScreenWritableFrame(w, h, pitch);
    for (LONG y = t; y < b; ++y)
      std::memset(frame + static_cast<size_t>(y) * pitch + l, index, static_cast<size_t>(r - l));
    return 1;
  }
  std::shared_ptr<Bitmap> bmp = dc->bmp;
  if (!bmp) return 0;
  LONG l = std::max<LONG>(rect->left, 0), t = std::max<LONG>(rect->top, 0);
  LONG r = std::min<LONG>(rect->right, bmp->width), b = std::min<LONG>(rect->bottom, bmp->height);
  // Testing l < r in the loop keeps an empty or inverted width from turning into a huge unsigned
  // length.
  for (LONG y = t; y < b && l < r; ++y)
    std::memset(bmp->Row(y) + l, index, static_cast<size_t>(r - l));
  return 1;
}

BOOL GdiFlush() { return TRUE; }
