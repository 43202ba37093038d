// Port copies. Under WinG a copy to the screen port (or any window port) goes through BitBlit to
// WinGBitBlt; copies between off-screen ports move rows through the lock pair. Under DirectDraw
// both go to the blitter.
#include <cstring>

#include "Core/display/Core2DD.h"
#include "Core/display/Port.h"
#include "Core/platform/Log.h"
#include "WinG.h"

namespace {

bool IsWindowPort(const Port* p) { return p == &ScreenPort || p->window != nullptr; }

// Drops a copy whose lefts or tops lie outside their ports (both ends allowed) and cuts the width
// and height to what both ports hold. Gives false when nothing is left to copy.
bool FitToPorts(const Port* src, const Port* dst, int sl, int st, int dl, int dt, int& w, int& h) {
  if (sl < 0 || sl > src->width || dl < 0 || dl > dst->width) return false;
  if (w > src->width - sl) w = src->width - sl;
  if (w > dst->width - dl) w = dst->width - dl;
  if (st < 0 || st > src->height || dt < 0 || dt > dst->height) return false;
  if (h > src->height - st) h = src->height - st;
  if (h > dst->height - dt) h = dst->height - dt;
  return w > 0 && h > 0;
}

enum class RowOrder { TopDown, BottomUp };

// Locks both ports once and moves h rows of w bytes. memmove keeps copies inside one port sound.
void CopyRows(Port* src, int sl, int st, Port* dst, int dl, int dt, int w, int h, RowOrder order,
              const int* key) {
  uint8_t* sb = GetBaseAddr(src);
  if (!sb) {
    LogErr("Failed to get base addr!", __FILE__, __LINE__);
    return;
  }
  uint8_t* db = GetBaseAddr(dst);
  if (!db) {
    LogErr("Failed to get base addr!", __FILE__, __LINE__);
    ReleaseBaseAddr(src);
    return;
  }
  const ptrdiff_t sp = src->pitch, dp = dst->pitch;
  for (int i = 0; i < h; ++i) {
    int row = order == RowOrder::TopDown ? i : h - 1 - i;
    const uint8_t* s = sb + (ptrdiff_t)(st + row) * sp + sl;
    uint8_t* d = db + (ptrdiff_t)(dt + row) * dp + dl;
    if (key) {
      for (int c = 0; c < w; ++c)
        if (s[c] != (uint8_t)*key) d[c] = s[c];
    } else {
      memmove(d, s, (size_t)w);
    }
  }
  ReleaseBaseAddr(dst);
  ReleaseBaseAddr(src);
}

// The screen and window roads shared by the area copies; true when the copy went that way.
bool CopyToWindow(Port* src, Port* dst, int w, int h, int sx, int sy, int dx, int dy) {
  if (dst == &ScreenPort) {
    BitBlit(&ScreenPort, (int16_t)(dx + WindowOrigin.x), (int16_t)(dy + WindowOrigin.y), (int16_t)w,
            (int16_t)h, src, (int16_t)sx, (int16_t)sy);
    return true;
  }
  if (dst->window) {
    BitBlit(dst, (int16_t)dx, (int16_t)dy, (int16_t)w, (int16_t)h, src, (int16_t)sx, (int16_t)sy);
    return true;
  }
  return false;
}

// The area copies; only PortCopyArea takes the blitter under DirectDraw.
void CopyArea(Port* src, Port* dst, int w, int h, int sx, int sy, int dx, int dy, RowOrder order,
              bool blitter) {
  if (IsWindowPort(src)) return;
  if (w <= 0 || h <= 0) return;
  if (CopyToWindow(src, dst, w, h, sx, sy, dx, dy)) return;
  if (!FitToPorts(src, dst, sx, sy, dx, dy, w, h)) return;
  if (blitter && UseDirDraw) {
    DDPortBlitArea(src, dst, (int16_t)w, (int16_t)h, (int16_t)sx, (int16_t)sy, (int16_t)dx,
                   (int16_t)dy);
    return;
  }
  CopyRows(src, sx, sy, dst, dx, dy, w, h, order, nullptr);
}

}  // namespace

int BitBlit(Port* dst, int16_t x, int16_t y, int16_t width, int16_t height, Port* src, int16_t sx,
            int16_t sy) {
  if (!UseDirDraw) {
    if (WinGBitBlt(dst->dc, x, y, width, height, src->dc, sx, sy)) GdiFlush();
    return 1;
  }
  return DDPortBitBlit(dst, x, y, width, height, src, sx, sy);
}

void PortCopyRect(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect) {
  const int sw = ScreenPort.width, sh = ScreenPort.height;
  int sl = srcRect->left, st = srcRect->top, dl = dstRect->left, dt = dstRect->top;
  int w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  // Every value is lowered to at most the screen's size; nothing is raised.
  if (sl > sw) sl = sw;
  if (dl > sw) dl = sw;
  if (w > sw) w = sw;
  if (st > sh) st = sh;
  if (dt > sh) dt = sh;
  if (h > sh) h = sh;
  if (IsWindowPort(src)) return;
  if (CopyToWindow(src, dst, w, h, sl, st, dl, dt)) return;
  if (!FitToPorts(src, dst, sl, st, dl, dt, w, h)) return;
  if (UseDirDraw) {
    DDPortBlit(src, (int16_t)sl, (int16_t)st, dst, (int16_t)dl, (int16_t)dt, (int16_t)w,
               (int16_t)h);
    return;
  }
  CopyRows(src, sl, st, dst, dl, dt, w, h, RowOrder::TopDown, nullptr);
}

void PortCopyArea(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy,
                  int16_t dx, int16_t dy) {
  CopyArea(src, dst, width, height, sx, sy, dx, dy, RowOrder::TopDown, true);
}

void PortCopyAreaTopDown(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx,
                         int16_t sy, int16_t dx, int16_t dy) {
  CopyArea(src, dst, width, height, sx, sy, dx, dy, RowOrder::TopDown, false);
}

void PortCopyAreaBottomUp(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx,
                          int16_t sy, int16_t dx, int16_t dy) {
  CopyArea(src, dst, width, height, sx, sy, dx, dy, RowOrder::BottomUp, false);
}

void PortCopyKeyed(Port* src, Port* dst, const Rect16* srcRect, Point16 dstPoint, uint8_t key) {
  int sl = srcRect->left, st = srcRect->top;
  int w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  if (IsWindowPort(src)) return;
  if (CopyToWindow(src, dst, w, h, sl, st, dstPoint.x, dstPoint.y)) return;
  if (!FitToPorts(src, dst, sl, st, dstPoint.x, dstPoint.y, w, h)) return;
  if (UseDirDraw) {
    DDPortBlitKeyed(src, (int16_t)sl, (int16_t)st, dst, dstPoint.x, dstPoint.y, (int16_t)w,
                    (int16_t)h, key);
    return;
  }
  int k = key;
  CopyRows(src, sl, st, dst, dstPoint.x, dstPoint.y, w, h, RowOrder::TopDown, &k);
}

void PortRestoreRect(const Rect16* rect) { PortCopyRect(&PristinePort, &WorkPort, rect, rect); }

void PortShowRect(const Rect16* rect) { PortCopyRect(&WorkPort, &ScreenPort, rect, rect); }

void PortShowScreenRect(Port* port) { PortCopyRect(port, &ScreenPort, &ScreenRect, &ScreenRect); }
