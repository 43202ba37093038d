// Display ports: 8-bit drawing targets with a row pitch and, while locked, a pixel pointer.
// Every pixel writer brackets its work with GetBaseAddr / ReleaseBaseAddr.
#pragma once

#include <cstdint>

#include "Windows.h"

struct CoreDDContext;

// Four 16-bit values; right and bottom are exclusive.
struct Rect16 {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};
static_assert(sizeof(Rect16) == 8, "Rect16 is four 16-bit values");

struct Point16 {
  int16_t x;
  int16_t y;
};

struct Port {
  int32_t surfaceIndex;   // -1 screen (primary), 0 work port (back buffer), 1..5 off-screen
  int32_t lockCount;      // unmatched GetBaseAddr calls; counted under DirectDraw only
  CoreDDContext* coreDD;  // owner of the port's surface (DirectDraw)
  HDC dc;                 // WinG DC, or the main window's DC for the screen port
  HWND window;            // non-null marks a window port
  HBITMAP bitmap;         // WinG bitmap selected into dc
  HGDIOBJ prevBitmap;     // what dc held before
  Rect16 rect;            // 0, 0, width, height
  int16_t width;
  int16_t height;
  int16_t font;     // bitmap font last used for text; -1 at creation
  int16_t pitch;    // bytes from one row to the next
  uint8_t* pixels;  // first pixel of the top row (valid under DirectDraw only while locked)
};

extern Port ScreenPort;
extern Port WorkPort;
extern Port PristinePort;
extern Port PicPort;
extern Port ButtonPort;
extern Port GeneralPort;
extern Port ScreenBufferPort;

// 0: WinG (pixel bases always valid, nothing counted); otherwise DirectDraw (counted locks).
extern int UseDirDraw;
// Added to every destination on the screen port.
extern Point16 WindowOrigin;
// 0, 0, client width, client height.
extern Rect16 ScreenRect;

// Lock pair. GetBaseAddr gives null when a DirectDraw lock fails. ReleaseBaseAddr gives 1 when
// the port stays locked or was unlocked, 0 when it was not locked or the unlock failed. Under
// WinG the pixels are always there and nothing is counted: that half is inline, as every small
// draw takes the pair.
uint8_t* LockPortSurface(Port* port);
int UnlockPortSurface(Port* port);
inline uint8_t* GetBaseAddr(Port* port) {
  return UseDirDraw ? LockPortSurface(port) : port->pixels;
}
inline int ReleaseBaseAddr(Port* port) { return UseDirDraw ? UnlockPortSurface(port) : 1; }

// Copies. The source port is named first except in BitBlit.
int BitBlit(Port* dst, int16_t x, int16_t y, int16_t width, int16_t height, Port* src, int16_t sx,
            int16_t sy);
void PortCopyRect(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect);
void PortCopyArea(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy,
                  int16_t dx, int16_t dy);
void PortCopyKeyed(Port* src, Port* dst, const Rect16* srcRect, Point16 dstPoint, uint8_t key);
void PortCopyAreaTopDown(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx,
                         int16_t sy, int16_t dx, int16_t dy);
void PortCopyAreaBottomUp(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx,
                          int16_t sy, int16_t dx, int16_t dy);
void PortRestoreRect(const Rect16* rect);
void PortShowRect(const Rect16* rect);
void PortShowScreenRect(Port* port);

// Pixels. Every operation clips to the port: a read outside it gives 0, a write outside it draws
// nothing.
void PortFillRect(Port* port, const Rect16* rect, uint8_t colour);
void PortClear(Port* port, uint8_t colour);
void PortPutPixel(Port* port, int16_t x, int16_t y, uint8_t colour);
uint8_t PortGetPixel(Port* port, int16_t x, int16_t y);
// A Bresenham line of single pixels; the port stays locked from start to end.
void PortDrawLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// The points of that line in plot order (the first and last point come twice, a one-point line
// three times).
void PortLineWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  void (*plot)(void* context, int16_t x, int16_t y), void* context);
// Replaces one colour by another inside the rectangle (clipped to the port in place). 0 for the
// screen port or a rectangle that misses the port.
int PortReplaceColor(Port* port, Rect16* rect, uint8_t oldColour, uint8_t newColour);

// Rectangles.
void RectSet(Rect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
Rect16* RectOffset(Rect16* rect, int16_t dx, int16_t dy);
// 1 when left <= x < right and top <= y < bottom.
int RectHasPoint(Point16 point, const Rect16* rect);
// Fills a Windows RECT from a Rect16, each value sign-extended; 1.
int RectWiden(RECT* out, Rect16 rect);
// 1 when a.right < b.left, a.left >= b.right, a.top >= b.bottom or a.bottom < b.top.
int RectsDisjoint(const Rect16* a, const Rect16* b);
void RectUnion(const Rect16* a, const Rect16* b, Rect16* result);
// -1 disjoint, 0 inside, else 1 (each side clamped into the bounds when apply is 1).
int RectClip(Rect16* rect, const Rect16* bounds, int16_t apply);
// Keeps the rectangle inside the port with inclusive right and bottom; 1 when nothing changed.
int RectValidate(const Port* port, Rect16* rect);
// Byte move, safe for overlapping areas. The source comes first.
void CoreMemMove(const void* source, void* destination, int32_t length);

// ---------------------------------------------------------------- WinG port creation

// The one BITMAPINFO every WinG port bitmap is made with: the header and 256 colours.
struct PortBitmapInfoRecord {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(PortBitmapInfoRecord) == 40 + 256 * 4, "header and 256 colours");
extern PortBitmapInfoRecord PortBitmapInfo;
inline BITMAPINFO* PortBitmapInfoPtr() { return reinterpret_cast<BITMAPINFO*>(&PortBitmapInfo); }
// -1: top-down bitmaps (the only orientation the ports use).
extern int16_t DibOrientation;

// Makes the six off-screen WinG ports from PortSizeTable (PRISTINE, SCREEN BUFFER, work, PIC,
// BUTTON, GENERAL), clears the work and SCREEN BUFFER ports and sets gClipRect. A bitmap that
// cannot be made ends the program through FatalError kind 1. Returns 1; under DirectDraw the
// result of DDCreatePorts, which makes the ports as surfaces instead.
int16_t CreateWinGPorts();
// Selects each port's previous bitmap back and deletes its bitmap and device context.
void ReleaseWinGPorts();
