// Logical palettes, their realisation into the system palette, palette animation and the use of
// the static colours.
//
// A palette realised in the foreground in a window DC takes the system entries of its own indexes
// that are not fixed by the current use (identity mapping, as an application with a 256-entry
// palette of PC_NOCOLLAPSE / PC_RESERVED entries gets it); its other entries map to the nearest
// system colour. AnimatePalette writes the system entries such a palette owns at once.
#include <algorithm>
#include <cstring>

#include "../testing/TestingScreen.h"
#include "GdiInternal.h"
#include "Screen.h"

namespace w32::gdi {

namespace {

// Keeps each logical palette's colours apart from the 256 shared system entries and links the two
// through the palette's map. SelectPalette only records a handle in the DC; RealizePalette then
// claims system slots, fills the map and sets mapped, which PaletteRgbIndex and AnimatePalette
// depend on. The system colours live in the screen state and are changed by fetching a copy,
// editing it and writing it back. The state declared here, the current use and the foreground
// palette, is read and written under GdiLock.
struct PalState {
  UINT use = SYSPAL_STATIC;
  uintptr_t foreground = 0;  // the palette realised in the foreground last
};

// Allocated once and never destroyed, so it stays valid for code that runs during exit. Callers
// hold GdiLock.
PalState& SystemPalette() {
  static auto* p = new PalState;
  return *p;
}

// Tells which slots a realised palette may not take. SYSPAL_STATIC fixes 0 to 9 and 246 to 255,
// leaving 236 free; SYSPAL_NOSTATIC leaves 254.
bool FixedSlot(UINT use, int slot) {
  switch (use) {
    case SYSPAL_NOSTATIC: return slot == 0 || slot == 255;
    case SYSPAL_NOSTATIC256: return false;
    default: return slot < 10 || slot > 245;
  }
}

// Compares squared distances, so no root is needed. The strict comparison keeps the lowest index
// among equals, and bestD of -1 makes the first entry always count.
int Nearest(const uint8_t sys[256][4], uint8_t r, uint8_t g, uint8_t b) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = long(sys[i][0]) - r, dg = long(sys[i][1]) - g, db = long(sys[i][2]) - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  return best;
}

std::shared_ptr<Palette> GetPal(HPALETTE h) { return HandleGetAs<Palette>(h, ObjKind::Palette); }

// Writes the static colours back into the slots the use fixes (lock held).
void RestoreFixed(UINT use) {
  uint8_t sys[256][4];
  ScreenGetPalette(sys);
  for (int i = 0; i < 10; ++i) {
    std::memcpy(sys[i], kStaticColors[i], 3);
    std::memcpy(sys[246 + i], kStaticColors[10 + i], 3);
    sys[i][3] = sys[246 + i][3] = 0;
  }
  if (use == SYSPAL_NOSTATIC) {
    std::memset(sys[0], 0, 4);
    std::memset(sys[255], 255, 3);
    sys[255][3] = 0;
  }
  // With no fixed slots there is nothing to restore: the edited copy is dropped and the screen
  // keeps its colours.
  if (use == SYSPAL_NOSTATIC256) return;
  ScreenSetPalette(0, 256, sys);
}

}  // namespace

std::shared_ptr<Palette> MakeDefaultPalette() {
  auto p = std::make_shared<Palette>();
  p->stock = true;
  p->entries.resize(20);
  for (int i = 0; i < 20; ++i)
    p->entries[i] = PALETTEENTRY{kStaticColors[i][0], kStaticColors[i][1], kStaticColors[i][2], 0};
  p->map.resize(20);
  // Entries 0 to 9 map to themselves and 10 to 19 to the top of the system palette: 10 gives 246,
  // 19 gives 255.
  for (int i = 0; i < 20; ++i) p->map[i] = static_cast<uint8_t>(i < 10 ? i : 236 + i);
  // Marked as realised from the start, because RealizePalette returns early for a stock palette
  // and would never fill this map.
  p->mapped = true;
  return p;
}

// Searches the palette's own entries, not the system colours, then translates the winner through
// the map. White in the default palette finds entry 19 and returns 255.
int PaletteRgbIndex(uintptr_t palette, uint8_t r, uint8_t g, uint8_t b) {
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  auto p = HandleGetAs<Palette>(palette, ObjKind::Palette);
  if (!p || !p->mapped || p->entries.empty()) return -1;
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long dr = long(e.peRed) - r, dg = long(e.peGreen) - g, db = long(e.peBlue) - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return p->map[static_cast<size_t>(best)];
}

void PaletteDeleted(uintptr_t palette) {
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  // Otherwise a later palette that received the same handle value would pass for the foreground
  // one.
  if (SystemPalette().foreground == palette) SystemPalette().foreground = 0;
}

void ResetPalettes() {
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  SystemPalette().use = SYSPAL_STATIC;
  SystemPalette().foreground = 0;
}

}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024 || lp->palVersion != 0x300)
    return nullptr;
  if (FaultHit(static_cast<int>(GdiFault::CreatePalette))) return nullptr;
  auto p = std::make_shared<Palette>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  // The map has one element per entry from the start, but mapped stays false, so these zeros are
  // not used as indexes before RealizePalette.
  p->map.assign(p->entries.size(), 0);
  return reinterpret_cast<HPALETTE>(HandleAdd(p));
}

// Changes no colours and no map; the new palette and its background flag take effect at the next
// RealizePalette on this DC.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground) {
  auto dc = GetDCObject(hdc);
  if (!dc || !GetPal(pal)) return nullptr;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  uintptr_t prev = dc->palette;
  dc->palette = FromHandle(pal);
  dc->background = forceBackground != FALSE;
  return reinterpret_cast<HPALETTE>(prev);
}

UINT RealizePalette(HDC hdc) {
  auto dc = GetDCObject(hdc);
  if (!dc) return GDI_ERROR;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  auto p = HandleGetAs<Palette>(dc->palette, ObjKind::Palette);
  if (!p) return GDI_ERROR;
  if (p->stock) return 0;  // the default palette is the static colours themselves
  uint8_t sys[256][4];
  ScreenGetPalette(sys);
  const size_t n = p->entries.size();
  // Every mapping is rebuilt, since the system colours or the use may have changed since the last
  // realisation.
  p->map.assign(n, 0);
  std::vector<bool> owned(n, false);
  UINT written = 0;
  // Memory DCs and background selections take no slots: their entries are all matched to existing
  // colours and the result is 0.
  const bool foreground = dc->window && !dc->background;
  if (foreground) {
    const UINT use = SystemPalette().use;
    for (size_t i = 0; i < n && i < 256; ++i) {
      if (FixedSlot(use, static_cast<int>(i))) continue;
      const PALETTEENTRY& e = p->entries[i];
      sys[i][0] = e.peRed;
      sys[i][1] = e.peGreen;
      sys[i][2] = e.peBlue;
      sys[i][3] = e.peFlags;
      p->map[i] = static_cast<uint8_t>(i);
      owned[i] = true;
      // Counts slots taken, not colours changed. A 256-entry palette under SYSPAL_STATIC gives
      // 236, and gives 236 again when realised twice.
      ++written;
    }
    ScreenSetPalette(0, 256, sys);
    SystemPalette().foreground = dc->palette;
  }
  // Runs after the slots are taken, so the remaining entries, including those from 256 up, can
  // also match colours this palette has just placed in sys.
  for (size_t i = 0; i < n; ++i)
    if (!owned[i])
      p->map[i] = static_cast<uint8_t>(
          Nearest(sys, p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue));
  p->mapped = true;
  return written;
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  auto o = HandleGet(FromHandle(obj));
  if (!o) return FALSE;
  if (o->kind == ObjKind::Brush) return TRUE;
  if (o->kind != ObjKind::Palette) return FALSE;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  auto p = std::static_pointer_cast<Palette>(o);
  // A stock palette keeps its map because realisation would not rebuild it. Others answer -1 in
  // PaletteRgbIndex until realised again.
  if (!p->stock) p->mapped = false;
  if (SystemPalette().foreground == FromHandle(obj)) SystemPalette().foreground = 0;
  return TRUE;
}

// Changes the logical colours only. The map and the system entries stay as they were until the
// palette is realised again.
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = GetPal(pal);
  if (!p || !entries || p->stock) return 0;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  if (start >= p->entries.size()) return 0;
  // The check on start comes first so that this subtraction cannot wrap. With 256 entries, start
  // 250 and count 10 become a count of 6.
  count = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy(entries, entries + count, p->entries.begin() + start);
  return count;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto p = GetPal(pal);
  if (!p) return 0;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  // A null buffer asks for the size, whatever start and count are.
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  count = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy(p->entries.begin() + start, p->entries.begin() + start + count, entries);
  return count;
}

// Returns a logical index without going through the map, so the palette need not be realised.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  auto p = GetPal(pal);
  if (!p || p->entries.empty()) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  UINT best = 0;
  long bestD = -1;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color),
         db = long(e.peBlue) - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = static_cast<UINT>(i);
  }
  return best;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = GetPal(pal);
  if (!p || !entries || p->stock) return FALSE;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  const size_t n = p->entries.size();
  if (start >= n) return FALSE;
  count = std::min<UINT>(count, static_cast<UINT>(n) - start);
  // When not live, the logical entries still change below, but sys is neither filled nor used.
  const bool live = SystemPalette().foreground == FromHandle(pal) && p->mapped;
  uint8_t sys[256][4];
  if (live) ScreenGetPalette(sys);
  int lo = 256, hi = -1;
  for (UINT k = 0; k < count; ++k) {
    size_t i = start + k;
    PALETTEENTRY& e = p->entries[i];
    // Only entries flagged PC_RESERVED are animated; the rest keep their colour, and k still
    // advances so that source and target stay aligned.
    if (!(e.peFlags & PC_RESERVED)) continue;
    e.peRed = entries[k].peRed;
    e.peGreen = entries[k].peGreen;
    e.peBlue = entries[k].peBlue;
    // A map equal to i is not enough to prove ownership: a slot taken under SYSPAL_NOSTATIC, such
    // as 5, is fixed again once the use returns to SYSPAL_STATIC. The test for 255 also keeps i
    // inside sys.
    if (!live || i > 255 || p->map[i] != i || FixedSlot(SystemPalette().use, static_cast<int>(i)))
      continue;
    sys[i][0] = e.peRed;
    sys[i][1] = e.peGreen;
    sys[i][2] = e.peBlue;
    lo = std::min(lo, static_cast<int>(i));
    hi = std::max(hi, static_cast<int>(i));
  }
  // One write covers the whole span. If 20 and 30 changed, 11 entries go out, and those between
  // carry the colours just read. With no slot touched, hi stays below lo and nothing is written.
  if (live && hi >= lo) ScreenSetPalette(lo, hi - lo + 1, sys + lo);
  return TRUE;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  if (!GetDCObject(hdc)) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  count = std::min<UINT>(count, 256 - start);
  uint8_t sys[256][4];
  ScreenGetPalette(sys);
  // Flags are reported as 0, although the screen stores those given at realisation.
  for (UINT k = 0; k < count; ++k)
    entries[k] = PALETTEENTRY{sys[start + k][0], sys[start + k][1], sys[start + k][2], 0};
  return count;
}

UINT SetSystemPaletteUse(HDC hdc, UINT use) {
  if (!GetDCObject(hdc)) return SYSPAL_ERROR;
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC && use != SYSPAL_NOSTATIC256)
    return SYSPAL_ERROR;
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  if (bits != 8) return SYSPAL_ERROR;  // only a palette device has a system palette to share
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  UINT prev = SystemPalette().use;
  SystemPalette().use = use;
  // Only the colours of fixed slots are put back here. Palettes already realised keep their maps
  // until their next RealizePalette.
  if (use != prev) RestoreFixed(use);
  return prev;
}

UINT GetSystemPaletteUse(HDC hdc) {
  if (!GetDCObject(hdc)) return SYSPAL_ERROR;
  std::lock_guard<std::recursive_mutex> l(GdiLock());
  return SystemPalette().use;
}
