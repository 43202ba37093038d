// WinG: 8-bit DIBs in memory DCs and the byte copies from them to windows and to each other.
#include "../WinG.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "../gdi32/GdiInternal.h"
#include "../gdi32/Screen.h"
#include "../testing/TestingScreen.h"

using namespace w32;
using namespace w32::gdi;

namespace {

// Largest bitmap made: far above any screen buffer, far below what would overflow a size.
constexpr long long kMaxBitmapBytes = 256ll << 20;

// The bitmap selected into a memory DC, or null for a window DC, a stock bitmap or a DC without a
// bitmap. The shared pointer keeps the pixels alive while a caller copies.
std::shared_ptr<Bitmap> SourceBitmap(HDC src) {
  auto dc = GetDCObject(src);
  if (!dc || dc->window || !dc->bmp || dc->bmp->stock) return nullptr;
  return dc->bmp;
}

// Clips a copy of w x h from (sx, sy) in a source of sw x sh to (dx, dy) in the area
// [bl, br) x [bt, bb) of the destination. False when nothing is left.
bool Clip(int& dx, int& dy, int& w, int& h, int& sx, int& sy, int sw, int sh, long bl, long bt,
          long br, long bb) {
  if (w <= 0 || h <= 0) return false;
  // Works on copies, so the arguments change only when something is left to copy. With dx = 5, w =
  // 10, sx = -3, the source step gives x0 = 8, ww = 7, s0 = 0; a destination starting at bl = 10
  // then gives x0 = 10, ww = 5, s0 = 2. Both starts move together, so each kept pixel still lands
  // where it would have unclipped.
  long x0 = dx, y0 = dy, s0 = sx, t0 = sy, ww = w, hh = h;
  // the source
  if (s0 < 0) x0 -= s0, ww += s0, s0 = 0;
  if (t0 < 0) y0 -= t0, hh += t0, t0 = 0;
  ww = std::min<long>(ww, sw - s0);
  hh = std::min<long>(hh, sh - t0);
  // the destination
  if (x0 < bl) s0 += bl - x0, ww -= bl - x0, x0 = bl;
  if (y0 < bt) t0 += bt - y0, hh -= bt - y0, y0 = bt;
  ww = std::min<long>(ww, br - x0);
  hh = std::min<long>(hh, bb - y0);
  if (ww <= 0 || hh <= 0) return false;
  dx = static_cast<int>(x0), dy = static_cast<int>(y0), sx = static_cast<int>(s0),
  sy = static_cast<int>(t0), w = static_cast<int>(ww), h = static_cast<int>(hh);
  return true;
}

}  // namespace

BOOL WinGRecommendDIBFormat(BITMAPINFO* info) {
  if (!info || FaultHit(static_cast<int>(GdiFault::WinGRecommendDIBFormat))) return FALSE;
  BITMAPINFOHEADER& h = info->bmiHeader;
  std::memset(&h, 0, sizeof h);
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = 1;
  h.biHeight = -1;  // top-down rows copy fastest here
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  return TRUE;
}

HDC WinGCreateDC() {
  if (FaultHit(static_cast<int>(GdiFault::WinGCreateDC))) return nullptr;
  return CreateCompatibleDC(nullptr);
}

HBITMAP WinGCreateBitmap(HDC hdc, const BITMAPINFO* info, void** bits) {
  if (bits) *bits = nullptr;
  if (!info || !GetDCObject(hdc)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN is refused because its negation does not fit the bitmap's int height.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 8 ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return nullptr;
  const long long width = h.biWidth, height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
  // Rows are padded to a multiple of 4 bytes: width 5 gives pitch 8, width 8 stays 8.
  const long long pitch = (width + 3) & ~3ll;
  // The product is taken in 64 bits, where two 32-bit sizes cannot overflow it; passing this limit
  // also makes the casts to int below lossless.
  if (pitch * height > kMaxBitmapBytes) return nullptr;
  if (FaultHit(static_cast<int>(GdiFault::WinGCreateBitmap))) return nullptr;
  auto bmp = std::make_shared<Bitmap>();
  bmp->width = static_cast<int>(width);
  bmp->height = static_cast<int>(height);
  bmp->topDown = h.biHeight < 0;
  bmp->pitch = static_cast<int>(pitch);
  try {
    bmp->bits.assign(static_cast<size_t>(pitch * height), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The colour table follows the header (biSize bytes from its start).
  UINT colors = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed;
  const RGBQUAD* table =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
  // With biClrUsed 0 or above 256 the caller must supply all 256 entries; with 16, entries 16 to
  // 255 stay as the new Bitmap had them.
  std::memcpy(bmp->colors, table, colors * sizeof(RGBQUAD));
  uint8_t* pixels = bmp->bits.data();
  uintptr_t handle = HandleAdd(bmp);
  if (!handle) return nullptr;
  if (bits) *bits = pixels;
  return reinterpret_cast<HBITMAP>(handle);
}

// The pointer returned leads into the bitmap's own storage and does not keep it alive, so it must
// not be used once the bitmap is gone. A given info gets its header filled in; no colour table is
// written.
void* WinGGetDIBPointer(HBITMAP hbmp, BITMAPINFO* info) {
  auto bmp = HandleGetAs<Bitmap>(hbmp, ObjKind::Bitmap);
  if (!bmp || bmp->stock) return nullptr;
  if (info) {
    BITMAPINFOHEADER& h = info->bmiHeader;
    std::memset(&h, 0, sizeof h);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bmp->width;
    // A negative height marks top-down rows, as WinGCreateBitmap reads it.
    h.biHeight = bmp->topDown ? -bmp->height : bmp->height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(bmp->bits.size());
  }
  return bmp->bits.data();
}

UINT WinGSetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  auto bmp = SourceBitmap(hdc);
  if (!bmp || !colors || start >= 256) return 0;
  // Start 250 with count 10 sets 6 entries. The check above keeps 256 - start from wrapping.
  count = std::min<UINT>(count, 256 - start);
  std::memcpy(bmp->colors + start, colors, count * sizeof(RGBQUAD));
  return count;
}

UINT WinGGetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  auto bmp = SourceBitmap(hdc);
  if (!bmp || !colors || start >= 256) return 0;
  count = std::min<UINT>(count, 256 - start);
  std::memcpy(colors, bmp->colors + start, count * sizeof(RGBQUAD));
  return count;
}

// Copies palette indexes as they are, with no colour matching, to the screen frame for a window DC
// or else to the DC's bitmap. A copy clipped away entirely still succeeds.
BOOL WinGBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY) {
  auto from = SourceBitmap(src);
  auto to = GetDCObject(dst);
  if (!from || !to) return FALSE;
  if (to->window) {
    RECT client, visible;
    if (!WindowDCArea(*to, client, visible)) return FALSE;
    // x and y count from the client area, while the clip is against the visible part in frame
    // coordinates: client.left 100 and x 5 give dx 105.
    int dx = x + client.left, dy = y + client.top;
    if (!Clip(dx, dy, width, height, srcX, srcY, from->width, from->height, visible.left,
              visible.top, visible.right, visible.bottom))
      return TRUE;
    int fw, fh, pitch;
    uint8_t* frame = ScreenWritableFrame(fw, fh, pitch);
    for (int r = 0; r < height; ++r)
      std::memcpy(frame + static_cast<size_t>(dy + r) * pitch + dx, from->Row(srcY + r) + srcX,
                  static_cast<size_t>(width));
    return TRUE;
  }
  std::shared_ptr<Bitmap> target = to->bmp;
  if (!target || target->stock) return FALSE;
  int dx = x, dy = y;
  if (!Clip(dx, dy, width, height, srcX, srcY, from->width, from->height, 0, 0, target->width,
            target->height))
    return TRUE;
  for (int r = 0; r < height; ++r)  // memmove: source and destination may be one bitmap
    std::memmove(target->Row(dy + r) + dx, from->Row(srcY + r) + srcX, static_cast<size_t>(width));
  return TRUE;
}

BOOL WinGStretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight) {
  if (width == srcWidth && height == srcHeight)
    return WinGBitBlt(dst, x, y, width, height, src, srcX, srcY);
  auto from = SourceBitmap(src);
  auto to = GetDCObject(dst);
  if (!from || !to) return FALSE;
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return TRUE;
  // Nearest pixel: destination pixel (i, j) takes source (srcX + i * sw / w, srcY + j * sh / h).
  uint8_t* base;
  int pitch;
  long bl, bt, br, bb, ox = 0, oy = 0;
  std::shared_ptr<Bitmap> target;
  if (to->window) {
    RECT client, visible;
    if (!WindowDCArea(*to, client, visible)) return FALSE;
    int fw, fh;
    base = ScreenWritableFrame(fw, fh, pitch);
    bl = visible.left, bt = visible.top, br = visible.right, bb = visible.bottom;
    ox = client.left, oy = client.top;
  } else {
    target = to->bmp;
    if (!target || target->stock) return FALSE;
    // Unused for a bitmap: the loop takes its rows from target when that is set.
    base = nullptr;
    pitch = 0;
    bl = 0, bt = 0, br = target->width, bb = target->height;
  }
  for (int j = 0; j < height; ++j) {
    long dy = oy + y + j;
    if (dy < bt || dy >= bb) continue;
    // From 2 source rows to 5, j = 0 to 4 take rows 0, 0, 0, 1, 1. Pixels outside source or
    // destination are skipped instead of trimming the rectangle, which would change the scale.
    long sy = srcY + static_cast<long>(j) * srcHeight / height;
    if (sy < 0 || sy >= from->height) continue;
    const uint8_t* srow = from->Row(static_cast<int>(sy));
    for (int i = 0; i < width; ++i) {
      long dx = ox + x + i;
      long sx = srcX + static_cast<long>(i) * srcWidth / width;
      if (dx < bl || dx >= br || sx < 0 || sx >= from->width) continue;
      uint8_t* d = target ? target->Row(static_cast<int>(dy)) + dx : base + dy * pitch + dx;
      *d = srow[sx];
    }
  }
  return TRUE;
}

HPALETTE WinGCreateHalftonePalette() {
  // Laid out like LOGPALETTE, which declares just one entry, with room for 256. The braces zero
  // it, so entries 226 to 245, which neither loop sets, stay black.
  struct {
    WORD version, count;
    PALETTEENTRY e[256];
  } lp{};
  lp.version = 0x300;
  lp.count = 256;
  for (int i = 0; i < 10; ++i) {
    lp.e[i] = PALETTEENTRY{kStaticColors[i][0], kStaticColors[i][1], kStaticColors[i][2], 0};
    lp.e[246 + i] = PALETTEENTRY{kStaticColors[10 + i][0], kStaticColors[10 + i][1],
                                 kStaticColors[10 + i][2], 0};
  }
  // A 6 x 6 x 6 colour cube in steps of 51, blue fastest: i = 123 gives 3, 2, 3, so entry 133 is
  // (153, 102, 153).
  for (int i = 0; i < 216; ++i)
    lp.e[10 + i] = PALETTEENTRY{static_cast<BYTE>(i / 36 * 51), static_cast<BYTE>(i / 6 % 6 * 51),
                                static_cast<BYTE>(i % 6 * 51), PC_NOCOLLAPSE};
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}
