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
  int32_t surfaceIndex;    // -1 screen (primary), 0 work port (back buffer), 1..5 off-screen
  int32_t lockCount;       // unmatched GetBaseAddr calls; counted under DirectDraw only
  CoreDDContext* coreDD;   // owner of the port's surface (DirectDraw)
  HDC dc;                  // WinG DC, or the main window's DC for the screen port
  HWND window;             // non-null marks a window port
  HBITMAP bitmap;          // WinG bitmap selected into dc
  HGDIOBJ prevBitmap;      // what dc held before
  Rect16 rect;             // 0, 0, width, height
  int16_t width;
  int16_t height;
  int16_t font;            // bitmap font last used for text; -1 at creation
  int16_t pitch;           // bytes from one row to the next
  uint8_t* pixels;         // first pixel of the top row (valid under DirectDraw only while locked)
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
// the port stays locked or was unlocked, 0 when it was not locked or the unlock failed.
uint8_t* GetBaseAddr(Port* port);
int ReleaseBaseAddr(Port* port);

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
