// What the rest of the layer needs of gdi32's device contexts, bitmaps and palettes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "../kernel32/Handles.h"
#include "Gdi32.h"

namespace w32 {
// A window was destroyed: the DC it owned (CS_OWNDC) goes with it. Safe for any handle.
void GdiWindowDestroyed(HWND hwnd);
}  // namespace w32

namespace w32::gdi {

// An 8-bit bitmap: a WinG bitmap, or the 1 x 1 default bitmap of a fresh memory DC.
struct Bitmap : Object {
  Bitmap() : Object(ObjKind::Bitmap) {}
  int width = 0, height = 0;  // height > 0; rows top-down when topDown
  bool topDown = true;
  int pitch = 0;  // bytes per row, a multiple of 4
  std::vector<uint8_t> bits;
  RGBQUAD colors[256] = {};
  bool stock = false;
  int selected = 0;  // number of DCs holding it
  // The row of a top-to-bottom row number in memory.
  uint8_t* Row(int y) {
    return bits.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * pitch;
  }
};

struct Palette : Object {
  Palette() : Object(ObjKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  std::vector<uint8_t> map;  // logical index -> system index, after a realisation
  bool mapped = false;
  bool stock = false;
};

struct Brush : Object {
  Brush() : Object(ObjKind::Brush) {}
  COLORREF color = 0;
  bool hollow = false;
  bool stock = false;
};

// Pens and fonts are only kept and handed back by SelectObject.
struct Plain : Object {
  explicit Plain(ObjKind k) : Object(k) {}
  bool stock = false;
};

struct DC : Object {
  DC() : Object(ObjKind::DC) {}
  bool window = false;  // a window or display DC (writes the frame)
  uintptr_t hwnd = 0;   // 0 for the display as a whole
  bool owned = false;   // the own DC of a CS_OWNDC window
  uintptr_t handle = 0;
  uintptr_t bitmap = 0;  // memory DCs: the selected bitmap
  std::shared_ptr<Bitmap> bmp;
  uintptr_t palette = 0;  // the selected palette (the stock default palette at first)
  bool background = false;
  uintptr_t brush = 0, pen = 0, font = 0;
};

// One lock for the DCs and palettes; taken before the screen's own lock, never inside it.
std::recursive_mutex& GdiLock();
uintptr_t StockHandle(int index);
std::shared_ptr<DC> GetDCObject(HDC dc);
// The stock default palette: the 20 static colours.
std::shared_ptr<Palette> MakeDefaultPalette();
// The system index of the nearest entry of a palette selected into a DC, once it is realised;
// -1 when it is not.
int PaletteRgbIndex(uintptr_t palette, uint8_t r, uint8_t g, uint8_t b);
// A palette is being deleted (it stops being the foreground palette).
void PaletteDeleted(uintptr_t palette);
// Tests: forget the own DCs of windows; back to SYSPAL_STATIC and no foreground palette.
void ResetDCs();
void ResetPalettes();
void ResetDisplay();
// The area of the frame a window DC draws into: the client rectangle in display coordinates,
// clipped to the display. False for a DC whose window is gone.
bool WindowDCArea(const DC& dc, RECT& clientOnScreen, RECT& visible);

// Failure injection (TestingScreen.cpp).
bool FaultHit(int which);

}  // namespace w32::gdi
