// CoreDD: colour fills, copies between surfaces, copies of images in memory, colour keys and the
// presentation of the back buffer.
#include <cstring>

#include "Core/display/DDErr.h"
#include "Core/display/coredd.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"

namespace {

// Logs the error and returns false, so a check can end in "|| Refuse()". In the form "(!p &&
// !Refuse())" a null p logs once and makes the condition true, which sends the caller to its
// return 0.
bool Refuse() {
  LogErr("DD Error", __FILE__, __LINE__);
  return false;
}

// The short circuit means Refuse runs only for a null context or one without its DirectDraw
// object, so a good context logs nothing.
bool Usable(const CoreDDContext* c) { return (c && c->directDraw) || Refuse(); }

// The texts a fill reports its failures with.
struct FillTexts {
  // Reported with DD_OK, because no DirectDraw call has failed at that point; the other two texts
  // go with the failing result.
  const char* noSurface;
  const char* restore;
  const char* blt;
};

// Fills the rectangle (null: the whole surface) without waiting for the blitter: a busy one is
// asked again, a lost surface is restored and filled again.
int FillLoop(CoreDDContext* c, int index, RECT* rect, DWORD colour, const FillTexts& texts) {
  IDirectDrawSurface2* s = FetchSurface(c, index);
  if (!s) {
    DDErrReport(texts.noSurface, DD_OK);
    return 0;
  }
  // DirectDraw reads dwSize to know the structure, so the block is zeroed and its size set before
  // the first Blt. The loop reuses it unchanged for each attempt.
  DDBLTFX fx;
  memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  for (;;) {
    const HRESULT hr =
        s->Blt(rect, static_cast<IDirectDrawSurface2*>(nullptr), nullptr, DDBLT_COLORFILL, &fx);
    if (hr == DD_OK) return 1;
    if (hr == DDERR_WASSTILLDRAWING) continue;
    if (hr == DDERR_SURFACELOST) {
      // Only the filled surface needs to come back, as a fill has no source. A failed restore ends
      // the loop; otherwise a surface that stays lost would be tried forever.
      const HRESULT restored = RestoreSurface(c, index);
      if (restored == DD_OK) continue;
      DDErrReport(texts.restore, restored);
      return 0;
    }
    DDErrReport(texts.blt, hr);
    return 0;
  }
}

// Copies onto the destination with the blitter waiting; lost surfaces are restored and the copy
// tried again while the restore succeeds.
int CopyLoop(CoreDDContext* c, IDirectDrawSurface2* destination, RECT* destinationRect,
             IDirectDrawSurface2* source, RECT* sourceRect, DWORD flags) {
  for (;;) {
    const HRESULT hr = destination->Blt(destinationRect, source, sourceRect, flags, nullptr);
    if (hr == DD_OK) return 1;
    // The source or the destination may be the lost one, so all surfaces are restored, not just
    // one. Any other failure gives 0 without a report, unlike FillLoop.
    if (hr != DDERR_SURFACELOST || RestoreAllSurfaces(c) != DD_OK) return 0;
  }
}

// Shared by BlitImage and BlitImageToRect: the destination is always the back buffer, and index
// names the source. Whether key-coloured pixels are skipped depends on the colourKeyed mark that
// SetTransparentColor leaves, not on the caller.
int ImageCopy(CoreDDContext* c, RECT* destinationRect, int index, RECT* sourceRect,
              const char* noSurface) {
  IDirectDrawSurface2* s = FetchSurface(c, index);
  IDirectDrawSurface2* back = FetchSurface(c, 0);
  if (!s || !back) {
    DDErrReport(noSurface, DD_OK);
    return 0;
  }
  // The primary's key is never used.
  const DWORD flags =
      DDBLT_WAIT | (index >= 0 && index < COREDD_SLOTS && c->colourKeyed[index] ? DDBLT_KEYSRC : 0);
  return CopyLoop(c, back, destinationRect, s, sourceRect, flags);
}

}  // namespace

// Fills with the value 0, which is black on an RGB surface but palette entry 0 on an 8-bit one,
// whatever colour that entry holds.
int ClearSurface(CoreDDContext* context, int index) {
  if (!Usable(context)) return 0;
  return FillLoop(
      context, index, nullptr, 0,
      {"ClearSurface() - FetchSurface", "ClearSurface() - RestoreSurface", "ClearSurface() - Blt"});
}

int FillSurfaceRGB(CoreDDContext* context, int index, DWORD colour) {
  if (!Usable(context)) return 0;
  return FillLoop(context, index, nullptr, colour,
                  {"FillSurfaceRGB() - FetchSurface", "FillSurfaceRGB() - RestoreSurface",
                   "FillSurfaceRGB() - Blt"});
}

// As in any DirectDraw rectangle, right and bottom lie just outside the area: 10, 10, 20, 20 fills
// 10 by 10 pixels.
int FillSurfaceRectRGB(CoreDDContext* context, int index, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, DWORD colour) {
  if (!Usable(context)) return 0;
  RECT r{left, top, right, bottom};
  return FillLoop(context, index, &r, colour,
                  {"FillSurfaceRectRGB() - FetchSurface", "FillSurfaceRectRGB() - RestoreSurface",
                   "FillSurfaceRectRGB() - Blt"});
}

int FillSurfaceRGBEntry(CoreDDContext* context, int index, const uint8_t* entry) {
  if (!context || !entry) return 0;
  // The entry's first byte becomes the highest colour byte: red 255, green 128, blue 0 gives 0 +
  // 32768 + 16711680 = 0xFF8000. The fourth byte is not read.
  const DWORD colour = entry[2] + entry[1] * 256u + entry[0] * 65536u;
  return FillLoop(context, index, nullptr, colour,
                  {"FillSurfaceRGBEntry() - FetchSurface", "FillSurfaceRGBEntry() - RestoreSurface",
                   "FillSurfaceRGBEntry() - Blt"});
}

// Copies between two surfaces the caller already holds, so colourKeyed is not looked up here; the
// caller asks for the key through flags.
int BlitSurface(CoreDDContext* context, IDirectDrawSurface2* source,
                IDirectDrawSurface2* destination, int32_t x, int32_t y, RECT* sourceRect,
                DWORD flags) {
  if (!Usable(context) || ((!source || !destination || !sourceRect) && !Refuse())) return 0;
  // The destination takes the source's size, so nothing is stretched: source 10, 20, 42, 52 copied
  // to 100, 50 gives 100, 50, 132, 82.
  RECT d{x, y, x + (sourceRect->right - sourceRect->left),
         y + (sourceRect->bottom - sourceRect->top)};
  // The caller passes a BltFast flag, but the copy is done with Blt, which has its own flag
  // values. The key bit is therefore translated, and other bits are dropped.
  const DWORD blt = DDBLT_WAIT | ((flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0);
  return CopyLoop(context, destination, &d, source, sourceRect, blt);
}

int BlitImage(CoreDDContext* context, int32_t x, int32_t y, int index, RECT* sourceRect) {
  if (!Usable(context) || (!sourceRect && !Refuse())) return 0;
  RECT d{x, y, x + (sourceRect->right - sourceRect->left),
         y + (sourceRect->bottom - sourceRect->top)};
  return ImageCopy(context, &d, index, sourceRect, "BlitImage() - FetchSurface");
}

// Blt scales when the two rectangles differ in size, so this is the stretching form of BlitImage.
// A null rectangle stands for the whole surface on its side.
int BlitImageToRect(CoreDDContext* context, RECT* destinationRect, int index, RECT* sourceRect) {
  if (!Usable(context)) return 0;
  return ImageCopy(context, destinationRect, index, sourceRect, "BlitImageToRect() - FetchSurface");
}

// Works through a lock instead of the blitter: check the rectangle, lock the target area, copy row
// by row, unlock. The checks come before the lock, so a refused call leaves no surface locked.
int BlitBits(CoreDDContext* context, int32_t x, int32_t y, int index, const uint8_t* bits,
             int32_t size, int32_t left, int32_t top, int32_t right, int32_t bottom,
             int32_t pitch) {
  if (!Usable(context) || (!bits && !Refuse())) return 0;
  // Widened to 64 bits before subtracting, so extreme edges cannot wrap into a size that looks
  // valid; w * h below is wide for the same reason.
  const int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
  // Rows are read at (top + r) * pitch + left: a rectangle that starts left of or above the
  // image, an empty one or rows shorter than its right edge would read outside it.
  if (left < 0 || top < 0 || w <= 0 || h <= 0 || pitch < right) return Refuse();
  // The caller's size must agree with the rectangle itself, not with the whole image: left 10,
  // right 30, top 2, bottom 7 needs 20 * 5 = 100.
  if (size != w * h) return Refuse();
  if (!FetchSurface(context, index)) {
    DDErrReport("BlitBits() - FetchSurface", DD_OK);
    return 0;
  }
  const CoreDDSurfaceRecord* record = CoreDDGetSurfaceRecord(context, index);
  if (!record) {
    DDErrReport("CoreDD - CoreDDBlitBits() - Unable to get SurfaceDesc", E_FAIL);
    return 0;
  }
  RECT area{x, y, static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
  uint8_t* to = CoreDDGetSurfaceMemory(context, index, &area);
  if (!to) {
    DDErrReport("CoreDD - BlitBits() - Failed to get mem ptr!", E_FAIL);
    return 0;
  }
  // The lock pointer is taken as the pixel at x, y, so the target offset starts at 0 while the
  // source offset includes top and left. With pitch 640, top 2 and left 10, row 0 is read from
  // 1290 and row 1 from 1930.
  for (int64_t r = 0; r < h; ++r)
    memcpy(to + r * record->width, bits + (top + r) * pitch + left, static_cast<size_t>(w));
  if (!CoreDDReleaseSurfaceMemory(context, index)) {
    DDErrReport("CoreDD - BlitBits() - Failed to release mem ptr!", E_FAIL);
    return 0;
  }
  return 1;
}

int SetTransparentColor(CoreDDContext* context, int index, DWORD colour) {
  if (!Usable(context)) return 0;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport("SetTransparentColor() - FetchSurface", DD_OK);
    return 0;
  }
  // A colour key is a range from low to high; equal ends make it a single colour.
  DDCOLORKEY key{colour, colour};
  const HRESULT hr = s->SetColorKey(DDCKEY_SRCBLT, &key);
  if (hr != DD_OK) {
    DDErrReport("SetTransparentColor() - SetColorKey", hr);
    return 0;
  }
  // ImageCopy reads this mark to decide on DDBLT_KEYSRC, so it is set only after DirectDraw has
  // accepted the key. The primary, index -1, has no entry.
  if (index >= 0 && index < COREDD_SLOTS) context->colourKeyed[index] = 1;
  MessageBoxA(MainWindow, "SetColorKey - SUCCESS", "SetTransparentColor()", MB_OK);
  return 1;
}

int CoreDDPresent(CoreDDContext* context) {
  if (!context || !context->primary) return 0;
  if (context->fullScreen) {
    for (;;) {
      // A null target flips to the next buffer of the chain. Without a wait flag the call may
      // answer that it is still drawing, and it is then simply repeated.
      const HRESULT hr = context->primary->Flip(static_cast<IDirectDrawSurface2*>(nullptr), 0);
      if (hr == DD_OK) return 1;
      if (hr == DDERR_WASSTILLDRAWING) continue;
      // The chain comes back and is flipped again, so the frame is shown.
      if (hr != DDERR_SURFACELOST || RestoreAllSurfaces(context) != DD_OK) return 0;
    }
  }
  if (!context->backBuffer) return 0;
  // The window-sized top-left part of the back buffer, unscaled: the buffer is the work port's
  // size, at least as large as the display.
  const RECT& window = context->windowRect;
  // Cut to the back buffer's size so that the source stays inside it. A 1000 by 700 window at 100,
  // 50 with an 800 by 600 buffer gives the destination 100, 50, 900, 650, and the rest of the
  // window is not drawn.
  LONG w = window.right - window.left, h = window.bottom - window.top;
  if (w > context->backRecord.width) w = context->backRecord.width;
  if (h > context->backRecord.height) h = context->backRecord.height;
  RECT source{0, 0, w, h};
  RECT destination{window.left, window.top, window.left + w, window.top + h};
  return CopyLoop(context, context->primary, &destination, context->backBuffer, &source,
                  DDBLT_WAIT);
}

// A windowed context has no flip chain to turn back, so it succeeds without calling DirectDraw.
int FlipToGDISurface(CoreDDContext* context) {
  if (!Usable(context)) return 0;
  if (context->fullScreen != 1) return 1;
  const HRESULT hr = context->directDraw->FlipToGDISurface();
  if (hr != DD_OK) {
    DDErrReport("FlipToGDISurface", hr);
    return 0;
  }
  return 1;
}
