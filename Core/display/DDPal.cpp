// The DirectDraw palette object.
#include "Core/display/DDPal.h"

#include <cstring>

#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/display/DDErr.h"
#include "Core/platform/Log.h"

namespace {

// Wraps a 256-colour DirectDraw palette and keeps two tables of colours beside it. Writes of
// entries reach the palette object through SetPalRange; the fades scale the current table and send
// it through FillGodPalette, which does not change that table, so the colours survive a fade to
// black. AlterPalette changes both the table and the palette. The record's fadedIn and fadedOut
// make the two fades alternate, while the PaletteFadedOut global carries the black state outside
// the record.
constexpr BYTE kExplicit = PC_EXPLICIT;
// PC_RESERVED marks an entry as one to be animated, so other windows' colours are not matched to
// it; PC_NOCOLLAPSE gives it a slot of its own even when an equal colour exists.
constexpr BYTE kReservedNoCollapse = PC_RESERVED | PC_NOCOLLAPSE;
// Both the divisor and the last step number: step 60 gives the table exactly and step 0 black,
// hence 61 steps.
constexpr int kFadeSteps = 60;

bool Refuse() {
  LogErr("DD Error", __FILE__, __LINE__);
  return false;
}

bool Usable(const DDPal* pal) { return (pal && pal->palette) || Refuse(); }

// A range of entries that lies inside 0..255, counted so that nothing wraps.
bool RangeOk(uint32_t start, uint32_t count) {
  // Tested by subtraction: start 250 allows a count of 6 and refuses 7, and a huge count cannot
  // wrap as start + count could. A count of 0 passes.
  return (start <= 255 && count <= 256 - start) || Refuse();
}

bool TableOk(const void* table) { return table || Refuse(); }

// The target's peFlags are left alone, so new colours in the current table keep the flags that
// AlterPalette later sends with them.
void CopyColours(PALETTEENTRY* to, const PALETTEENTRY* from, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    to[i].peRed = from[i].peRed;
    to[i].peGreen = from[i].peGreen;
    to[i].peBlue = from[i].peBlue;
  }
}

int SetTable(DDPal* pal, PALETTEENTRY* table, uint32_t start, uint32_t count,
             const PALETTEENTRY* entries) {
  if (!Usable(pal) || !TableOk(entries) || !RangeOk(start, count)) return 0;
  CopyColours(table + start, entries + start, count);
  return 1;
}

int GetTable(DDPal* pal, const PALETTEENTRY* table, uint32_t start, uint32_t count,
             PALETTEENTRY* entries) {
  if (!Usable(pal) || !TableOk(entries) || !RangeOk(start, count)) return 0;
  CopyColours(entries, table + start, count);
  return 1;
}

// One fade step: the current table scaled by num / 60.
HRESULT FadeStep(DDPal* pal, int num) {
  PALETTEENTRY table[256];
  for (int e = 0; e < 256; ++e) {
    // Integer scaling that rounds down: a red of 200 at step 30 becomes 200 * 30 / 60 = 100, and
    // 59 at step 1 becomes 0. The product is at most 255 * 60, well inside an int.
    table[e].peRed = (BYTE)(pal->current[e].peRed * num / kFadeSteps);
    table[e].peGreen = (BYTE)(pal->current[e].peGreen * num / kFadeSteps);
    table[e].peBlue = (BYTE)(pal->current[e].peBlue * num / kFadeSteps);
    table[e].peFlags = 0;
  }
  return FillGodPalette(pal, table);
}

bool FadeRefused(const DDPal* pal, int32_t check, int32_t already) {
  return !pal || !pal->palette || check < 0 || check > 255 || already;
}

}  // namespace

DDPal* DDPalCreate(IDirectDraw2* directDraw, const PALETTEENTRY* entries, int32_t count,
                   int32_t allow256, int32_t apply) {
  auto* pal = static_cast<DDPal*>(CORE_ALLOC_PTR(GPTR, sizeof(DDPal)));
  if (!pal) {
    LogErr("DD Error", __FILE__, __LINE__);
    return nullptr;
  }
  pal->directDraw = directDraw;
  pal->allow256 = allow256;
  // The capabilities are these two whatever allow256 says.
  HRESULT hr = directDraw ? directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256,
                                                      const_cast<PALETTEENTRY*>(entries),
                                                      &pal->palette, nullptr)
                          : E_FAIL;
  if (hr != DD_OK) {
    DDErrReport("DDPal - Create Palette()", hr);
    CORE_FREE_PTR(pal);
    return nullptr;
  }
  // Comes after CreatePalette because SetTable refuses a record without a palette. A negative
  // count turns into a huge one in the cast and is refused by RangeOk.
  DDPalSetCurrent(pal, 0, static_cast<uint32_t>(count), entries);
  DDPalSetOriginal(pal, 0, static_cast<uint32_t>(count), entries);
  if (apply) FillGodPalette(pal, entries);
  return pal;
}

int DDPalRelease(DDPal* pal) {
  if (!Usable(pal)) return 0;
  pal->palette->Release();
  pal->palette = nullptr;
  CORE_FREE_PTR(pal);
  return 1;
}

HRESULT GetPalCaps(DDPal* pal, DWORD* caps) {
  if (!Usable(pal)) return E_FAIL;
  HRESULT hr = pal->palette->GetCaps(caps);
  if (hr != DD_OK) DDErrReport("DDPal - GetPalCaps()", hr);
  return hr;
}

IDirectDrawPalette* DDPalGetPalette(DDPal* pal) { return pal ? pal->palette : nullptr; }

HRESULT SetPalToColor(DDPal* pal, COLORREF colour) {
  if (!Usable(pal)) return E_FAIL;
  PALETTEENTRY table[256];
  for (PALETTEENTRY& e : table)
    e = PALETTEENTRY{(BYTE)(colour & 0xFF), (BYTE)((colour >> 8) & 0xFF),
                     (BYTE)((colour >> 16) & 0xFF), 0};
  HRESULT hr = SetPalRange(pal, 0, 256, table);
  if (hr != DD_OK) DDErrReport("DDPal - SetPalToColor()", hr);
  return hr;
}

// Writes the palette only; the record's current table does not follow, so a later fade does not
// start from these colours.
HRESULT SetPalRange(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
  if (!Usable(pal) || !TableOk(entries) || !RangeOk(start, count)) return E_FAIL;
  HRESULT hr = pal->palette->SetEntries(0, start, count, const_cast<PALETTEENTRY*>(entries));
  if (hr != DD_OK) DDErrReport("DDPal - SetPalRange()", hr);
  return hr;
}

HRESULT GetPalRange(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries) {
  if (!Usable(pal) || !TableOk(entries) || !RangeOk(start, count)) return E_FAIL;
  HRESULT hr = pal->palette->GetEntries(0, start, count, entries);
  if (hr != DD_OK) DDErrReport("DDPal - GetPalRange()", hr);
  return hr;
}

HRESULT SetSurfacePalette(DDPal* pal, IDirectDrawSurface2* surface) {
  if (!Usable(pal) || !TableOk(surface)) return E_FAIL;
  HRESULT hr = surface->SetPalette(pal->palette);
  if (hr != DD_OK) DDErrReport("SetSurfacePalette", hr);
  return hr;
}

int DDPalSetCurrent(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
  return SetTable(pal, pal ? pal->current : nullptr, start, count, entries);
}

int DDPalSetOriginal(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
  return SetTable(pal, pal ? pal->original : nullptr, start, count, entries);
}

int DDPalGetCurrent(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries) {
  return GetTable(pal, pal ? pal->current : nullptr, start, count, entries);
}

int DDPalGetOriginal(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries) {
  return GetTable(pal, pal ? pal->original : nullptr, start, count, entries);
}

HRESULT DDPalFadeIn(DDPal* pal, int32_t check) {
  if (FadeRefused(pal, check, pal ? pal->fadedIn : 0)) {
    Refuse();
    return E_FAIL;
  }
  for (int i = 0; i <= kFadeSteps; ++i) FadeStep(pal, i);
  HRESULT hr = FillGodPalette(pal, pal->current);
  // The flags change even when the fill failed. fadedIn refuses a second fade in until
  // DDPalFadeOut clears it.
  pal->fadedIn = 1;
  pal->fadedOut = 0;
  PaletteFadedOut = 0;
  DDPortBlitArea(&WorkPort, &ScreenPort, ScreenPort.width, ScreenPort.height, 0, 0, 0, 0);
  return hr;
}

HRESULT DDPalFadeOut(DDPal* pal, int32_t check) {
  if (FadeRefused(pal, check, pal ? pal->fadedOut : 0)) {
    Refuse();
    return E_FAIL;
  }
  pal->fadedIn = 0;
  pal->fadedOut = 0;
  for (int i = kFadeSteps; i >= 0; --i) FadeStep(pal, i);
  // Repeats the black step to get the result returned; the results of the loop's steps are
  // dropped.
  HRESULT hr = FadeStep(pal, 0);
  pal->fadedOut = 1;
  PaletteFadedOut = 1;
  return hr;
}

HRESULT FillGodPalette(DDPal* pal, const PALETTEENTRY* entries) {
  if (!TableOk(entries)) return E_FAIL;
  PALETTEENTRY table[256];
  for (int i = 0; i < 256; ++i) {
    // Flags in entries are ignored and replaced, so callers need only supply colours. pal is first
    // checked in SetPalRange.
    table[i] = PALETTEENTRY{entries[i].peRed, entries[i].peGreen, entries[i].peBlue,
                            i == 0 || i == 255 ? kExplicit : kReservedNoCollapse};
  }
  // Entries 10 to 254, each from its own place: the system keeps 0 to 9 and 255.
  HRESULT hr = SetPalRange(pal, 10, 245, table + 10);
  if (hr != DD_OK) DDErrReport("DDPal - FillGodPalette()", hr);
  return hr;
}

HRESULT AlterPalette(DDPal* pal, const PALETTEENTRY* entries, int16_t start, int16_t count) {
  if (!Usable(pal) || !TableOk(entries)) return E_FAIL;
  if (start < 0 || count < 0) {
    Refuse();
    return E_FAIL;
  }
  if (!RangeOk(static_cast<uint32_t>(start), static_cast<uint32_t>(count))) return E_FAIL;
  // entries is indexed by absolute position: start 20 and count 3 read entries[20] to entries[22],
  // so the array must reach that far.
  for (int i = start; i < start + count; ++i)
    pal->current[i] =
        PALETTEENTRY{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, PC_RESERVED};
  // Sends the whole table with the flags held in it, so entries 0 to 9 and 255 go too, unlike in
  // FillGodPalette.
  HRESULT hr = SetPalRange(pal, 0, 256, pal->current);
  if (hr != DD_OK) DDErrReport("DDPal - AlterPalette()", hr);
  return hr;
}

// Needs the record but not a palette, so it can restore one whose palette is null. The original
// table and the fade flags stay as they were, and a surface gets the new palette only through
// SetSurfacePalette.
HRESULT InitGodPalette(DDPal* pal) {
  if (!pal) {
    Refuse();
    return E_FAIL;
  }
  if (pal->palette) {
    pal->palette->Release();
    pal->palette = nullptr;
  }
  for (int i = 1; i < 255; ++i) pal->current[i] = PALETTEENTRY{0, 0, 0, PC_RESERVED};
  pal->current[0] = PALETTEENTRY{0, 0, 0, 0};
  pal->current[255] = PALETTEENTRY{255, 255, 255, 0};
  const DWORD caps = DDPCAPS_8BIT | (pal->allow256 ? DDPCAPS_ALLOW256 : 0);
  HRESULT hr = pal->directDraw
                   ? pal->directDraw->CreatePalette(caps, pal->current, &pal->palette, nullptr)
                   : E_FAIL;
  if (hr != DD_OK) {
    pal->palette = nullptr;
    DDErrReport("DDPal - InitGodPalette()", hr);
  }
  return hr;
}

void DDPalBlackOut(DDPal* pal) {
  if (!Usable(pal)) return;
  PALETTEENTRY black[256];
  memset(black, 0, sizeof black);
  // The current table is not touched, so its colours remain available after the screen goes black.
  FillGodPalette(pal, black);
  PaletteFadedOut = 1;
}

HRESULT DDPalCheck(DDPal* pal) { return Usable(pal) ? DD_OK : E_FAIL; }

int DDPalCheckTable(DDPal* pal, const PALETTEENTRY* table) {
  return Usable(pal) && TableOk(table) ? 1 : 0;
}
