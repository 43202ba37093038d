// The blitter: colour fills, copies (stretched to the destination rectangle when sizes differ)
// and source colour keys, clipped to the destination's clip list.
#include <cstring>

#include "../gdi32/Screen.h"
#include "Objects.h"

namespace w32::ddraw {

bool RectInside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

namespace {

// Where a copy reads: pixel (x, y) of the source rectangle's surface is at
// base + (y - originY) * pitch + (x - originX).
struct SourceView {
  const uint8_t* base;
  ptrdiff_t pitch;
  long originX, originY;
  const uint8_t* At(long x, long y) const { return base + (y - originY) * pitch + (x - originX); }
};

bool Intersect(const RECT& a, const RECT& b, RECT& out) {
  out.left = a.left > b.left ? a.left : b.left;
  out.top = a.top > b.top ? a.top : b.top;
  out.right = a.right < b.right ? a.right : b.right;
  out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  return out.left < out.right && out.top < out.bottom;
}

bool Keyed(uint8_t v, const DDCOLORKEY& key) {
  return v >= key.dwColorSpaceLowValue && v <= key.dwColorSpaceHighValue;
}

// Copies the part of destination rectangle d that lies in `part` from source rectangle s.
void CopyPart(uint8_t* base, ptrdiff_t pitch, const RECT& d, const RECT& part, const SourceView& src,
              const RECT& s, const DDCOLORKEY* key) {
  const long dw = d.right - d.left, dh = d.bottom - d.top;
  const long sw = s.right - s.left, sh = s.bottom - s.top;
  const size_t n = static_cast<size_t>(part.right - part.left);
  if (dw == sw && dh == sh) {
    for (long y = part.top; y < part.bottom; ++y) {
      const uint8_t* from = src.At(s.left + (part.left - d.left), s.top + (y - d.top));
      uint8_t* to = base + y * pitch + part.left;
      if (!key) {
        std::memcpy(to, from, n);
        continue;
      }
      for (size_t i = 0; i < n; ++i)
        if (!Keyed(from[i], *key)) to[i] = from[i];
    }
    return;
  }
  // Stretched: destination pixel (x, y) takes source pixel (s.left + (x - d.left) * sw / dw, ...).
  for (long y = part.top; y < part.bottom; ++y) {
    const long long sy = s.top + static_cast<long long>(y - d.top) * sh / dh;
    const uint8_t* row = src.At(s.left, static_cast<long>(sy));
    uint8_t* to = base + y * pitch;
    for (long x = part.left; x < part.right; ++x) {
      const uint8_t v = row[static_cast<long long>(x - d.left) * sw / dw];
      if (!key || !Keyed(v, *key)) to[x] = v;
    }
  }
}

}  // namespace

HRESULT Surface::BltFrom(LPRECT dstRect, Surface* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  HRESULT hr;
  if ((hr = Usable()) != DD_OK) return hr;
  const DWORD handled = DDBLT_ASYNC | DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT;
  if (flags & DDBLT_ROP) return DDERR_NORASTEROPHW;
  if (flags & ~handled) return DDERR_UNSUPPORTED;
  const bool fill = flags & DDBLT_COLORFILL;
  const DWORD keys = flags & (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE);
  if ((fill || (flags & DDBLT_KEYSRCOVERRIDE)) && (!fx || fx->dwSize != sizeof(DDBLTFX)))
    return DDERR_INVALIDPARAMS;
  if (fill ? keys != 0 : (!src || keys == (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE))) return DDERR_INVALIDPARAMS;
  if (!fill && (hr = src->Usable()) != DD_OK) return hr;
  if (BlitterStillDrawing(flags & DDBLT_WAIT)) return DDERR_WASSTILLDRAWING;
  if (Locked() || (!fill && src->Locked())) return DDERR_SURFACEBUSY;

  const RECT d = dstRect ? *dstRect : RECT{0, 0, width_, height_};
  if (d.left >= d.right || d.top >= d.bottom) return DDERR_INVALIDRECT;
  RECT s{};
  if (!fill) {
    s = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
    if (!RectInside(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
  }
  std::vector<RECT> clips;
  bool clipped;
  if ((hr = ClipRects(clips, clipped)) != DD_OK) return hr;
  if (!clipped) {
    // Without a clipper the rectangle must lie on the surface.
    if (!RectInside(d, width_, height_)) return DDERR_INVALIDRECT;
    clips.assign(1, d);
  }
  DDCOLORKEY key{};
  if ((flags & DDBLT_KEYSRC) && !src->SourceKey(key)) return DDERR_COLORKEYNOTSET;
  if (flags & DDBLT_KEYSRCOVERRIDE) key = fx->ddckSrcColorkey;

  std::vector<RECT> parts;
  for (const RECT& c : clips) {
    RECT part;
    if (Intersect(d, c, part)) parts.push_back(part);
  }
  if (parts.empty()) return DD_OK;  // all of it clipped away: nothing is touched
  int pitch;
  uint8_t* base = Pixels(pitch);
  if (!base) return DDERR_SURFACELOST;
  if (fill) {
    const uint8_t colour = static_cast<uint8_t>(fx->dwFillColor);
    for (const RECT& p : parts)
      for (long y = p.top; y < p.bottom; ++y)
        std::memset(base + y * static_cast<ptrdiff_t>(pitch) + p.left, colour,
                    static_cast<size_t>(p.right - p.left));
    return DD_OK;
  }
  int srcPitch;
  const uint8_t* srcBase = src->Pixels(srcPitch);
  if (!srcBase) return DDERR_SURFACELOST;
  SourceView view{srcBase, srcPitch, 0, 0};
  std::vector<uint8_t> copy;
  if (src == this) {
    // Within one surface the source is read from a copy, so overlapping areas come out whole.
    const long sw = s.right - s.left, sh = s.bottom - s.top;
    copy.resize(static_cast<size_t>(sw) * sh);
    for (long y = 0; y < sh; ++y)
      std::memcpy(copy.data() + y * sw, srcBase + (s.top + y) * static_cast<ptrdiff_t>(srcPitch) + s.left,
                  static_cast<size_t>(sw));
    view = SourceView{copy.data(), sw, s.left, s.top};
  }
  for (const RECT& p : parts) CopyPart(base, pitch, d, p, view, s, keys ? &key : nullptr);
  return DD_OK;
}

HRESULT Surface::Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Blt", hr)) return hr;
  return BltFrom(dstRect, src ? From(src) : nullptr, srcRect, flags, fx);
}

HRESULT Surface::Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Blt", hr)) return hr;
  return BltFrom(dstRect, src ? From(src) : nullptr, srcRect, flags, fx);
}

namespace {

// BltFast's copy as a Blt: same size, at x, y.
HRESULT FastAsBlt(Surface* dst, DWORD x, DWORD y, Surface* src, LPRECT srcRect, DWORD trans,
                  RECT& d, DWORD& flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  if (trans & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT)) return DDERR_INVALIDPARAMS;
  if (trans & DDBLTFAST_DESTCOLORKEY) return DDERR_UNSUPPORTED;
  const RECT s = srcRect ? *srcRect : RECT{0, 0, src->Width(), src->Height()};
  if (x > 0x7FFFFFFF || y > 0x7FFFFFFF) return DDERR_INVALIDRECT;
  const long long right = static_cast<long long>(x) + (s.right - s.left);
  const long long bottom = static_cast<long long>(y) + (s.bottom - s.top);
  if (right > dst->Width() || bottom > dst->Height()) return DDERR_INVALIDRECT;
  d = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  flags = ((trans & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0) | ((trans & DDBLTFAST_WAIT) ? DDBLT_WAIT : 0);
  return DD_OK;
}

}  // namespace

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD trans) {
  return BltFast(x, y, src ? From(src)->V2() : nullptr, srcRect, trans);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD trans) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::BltFast", hr)) return hr;
  if (clipper_) return DDERR_BLTFASTCANTCLIP;
  Surface* from = src ? From(src) : nullptr;
  RECT d;
  DWORD flags;
  if ((hr = FastAsBlt(this, x, y, from, srcRect, trans, d, flags)) != DD_OK) return hr;
  return BltFrom(&d, from, srcRect, flags, nullptr);
}

}  // namespace w32::ddraw
