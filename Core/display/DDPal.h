// DDPal: the engine's object around one 256-entry DirectDraw palette, with the current and the
// original colour tables beside it, range writes and reads, fades from and to black and the
// god-palette fills that leave the system's entries 0 to 9 and 255 alone.
#pragma once

#include <cstdint>

#include "DDraw.h"

struct DDPal {
  IDirectDraw2* directDraw;     // the object that makes the palette (not owned)
  IDirectDrawPalette* palette;  // owned; null after release
  PALETTEENTRY current[256];    // the colours the fades start from or end at
  PALETTEENTRY original[256];   // the colours given at creation (red, green, blue)
  int32_t allow256;             // DDPCAPS_ALLOW256 when the palette is made anew
  int32_t fadedIn;
  int32_t fadedOut;
};

// Results are DirectDraw results (E_FAIL when refused) unless said otherwise. A null record, one
// without its palette, a null table or a range outside 0..255 is refused with "DD Error".

// A new record whose palette is made from the 256 entries; entries 0 to count - 1 go into the
// current and original tables. apply: also FillGodPalette. Null on failure (reported).
DDPal* DDPalCreate(IDirectDraw2* directDraw, const PALETTEENTRY* entries, int32_t count,
                   int32_t allow256, int32_t apply);
// Releases the palette and frees the record: 1, or 0 (not freed) when refused.
int DDPalRelease(DDPal* pal);
HRESULT GetPalCaps(DDPal* pal, DWORD* caps);
IDirectDrawPalette* DDPalGetPalette(DDPal* pal);
// Every entry one Windows colour (red in the low byte).
HRESULT SetPalToColor(DDPal* pal, COLORREF colour);
// The palette's entries start to start + count - 1 from (into) entries[0..count - 1].
HRESULT SetPalRange(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries);
HRESULT GetPalRange(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries);
HRESULT SetSurfacePalette(DDPal* pal, IDirectDrawSurface2* surface);
// Red, green and blue of entries start to start + count - 1: the writers read entries[i] for
// entry i, the readers write them compactly into entries[0..count - 1]. 1, or 0 when refused.
int DDPalSetCurrent(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries);
int DDPalSetOriginal(DDPal* pal, uint32_t start, uint32_t count, const PALETTEENTRY* entries);
int DDPalGetCurrent(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries);
int DDPalGetOriginal(DDPal* pal, uint32_t start, uint32_t count, PALETTEENTRY* entries);
// From black to the current table in 61 steps and one more, then the work port to the screen;
// refused when already faded in or the check value lies outside 0 to 255.
HRESULT DDPalFadeIn(DDPal* pal, int32_t check);
// From the current table to black; refused when already faded out.
HRESULT DDPalFadeOut(DDPal* pal, int32_t check);
// Entries 10 to 254 from entries[10..254], animatable; 0 to 9 and 255 stay as they are.
HRESULT FillGodPalette(DDPal* pal, const PALETTEENTRY* entries);
// Current entries start to start + count - 1 from entries[i] (reserved), then all 256 are set.
HRESULT AlterPalette(DDPal* pal, const PALETTEENTRY* entries, int16_t start, int16_t count);
// Makes the palette anew: black with a white last entry.
HRESULT InitGodPalette(DDPal* pal);
void DDPalBlackOut(DDPal* pal);
HRESULT DDPalCheck(DDPal* pal);
int DDPalCheckTable(DDPal* pal, const PALETTEENTRY* table);
