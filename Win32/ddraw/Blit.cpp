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

// A colour key as a range of byte values: v is keyed when (v - low) mod 256 <= span. A key whose
// range holds no byte value keys nothing.
struct ByteKey {
  uint8_t low = 0;
  uint8_t span = 0;
  bool any = false;  // false: no pixel value is keyed
  explicit ByteKey(const DDCOLORKEY& k) {
    if (k.dwColorSpaceLowValue > 255 || k.dwColorSpaceHighValue < k.dwColorSpaceLowValue) return;
    const DWORD high = k.dwColorSpaceHighValue > 255 ? 255 : k.dwColorSpaceHighValue;
    low = static_cast<uint8_t>(k.dwColorSpaceLowValue);
    span = static_cast<uint8_t>(high - low);
    any = true;
  }
  bool Keyed(uint8_t v) const { return any && static_cast<uint8_t>(v - low) <= span; }
};

// One row of a keyed copy. A key of one colour (the usual one) goes eight pixels at a time: a
// byte of from ^ key is zero exactly where the pixel is keyed, and those bytes keep what the
// destination holds.
void KeyedRow(uint8_t* to, const uint8_t* from, size_t n, const ByteKey& key) {
  size_t i = 0;
  if (key.span == 0) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    const uint64_t keys = 0x0101010101010101ull * key.low;
    for (; i + 8 <= n; i += 8) {
      uint64_t v, d;
      std::memcpy(&v, from + i, 8);
      std::memcpy(&d, to + i, 8);
      const uint64_t t = v ^ keys;
      const uint64_t zero = ~(((t & kLow7) + kLow7) | t) & kHigh;  // high bit of each keyed byte
      const uint64_t keep = (zero >> 7) * 0xFF;
      const uint64_t out = (v & ~keep) | (d & keep);
      std::memcpy(to + i, &out, 8);
    }
  }
  for (; i < n; ++i)
    if (!key.Keyed(from[i])) to[i] = from[i];
}

// Copies the part of destination rectangle d that lies in `part` from source rectangle s.
void CopyPart(uint8_t* base, ptrdiff_t pitch, const RECT& d, const RECT& part,
              const SourceView& src, const RECT& s, const ByteKey* key) {
  if (key && !key->any) key = nullptr;
  const long dw = d.right - d.left, dh = d.bottom - d.top;
  const long sw = s.right - s.left, sh = s.bottom - s.top;
  const size_t n = static_cast<size_t>(part.right - part.left);
  if (dw == sw && dh == sh) {
    for (long y = part.top; y < part.bottom; ++y) {
      const uint8_t* from = src.At(s.left + (part.left - d.left), s.top + (y - d.top));
      uint8_t* to = base + y * pitch + part.left;
      if (key)
        KeyedRow(to, from, n, *key);
      else
        std::memcpy(to, from, n);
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
      if (!key || !key->Keyed(v)) to[x] = v;
    }
  }
}

}  // namespace

HRESULT Surface::BltFrom(LPRECT dstRect, Surface* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  HRESULT hr;
  if ((hr = Usable()) != DD_OK) return hr;
  const DWORD handled =
      DDBLT_ASYNC | DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT;
  if (flags & DDBLT_ROP) return DDERR_NORASTEROPHW;
  if (flags & ~handled) return DDERR_UNSUPPORTED;
  const bool fill = flags & DDBLT_COLORFILL;
  const DWORD keys = flags & (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE);
  if ((fill || (flags & DDBLT_KEYSRCOVERRIDE)) && (!fx || fx->dwSize != sizeof(DDBLTFX)))
    return DDERR_INVALIDPARAMS;
  if (fill ? keys != 0 : (!src || keys == (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE)))
    return DDERR_INVALIDPARAMS;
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
      std::memcpy(copy.data() + y * sw,
                  srcBase + (s.top + y) * static_cast<ptrdiff_t>(srcPitch) + s.left,
                  static_cast<size_t>(sw));
    view = SourceView{copy.data(), sw, s.left, s.top};
  }
  const ByteKey byteKey(key);
  for (const RECT& p : parts) CopyPart(base, pitch, d, p, view, s, keys ? &byteKey : nullptr);
  return DD_OK;
}

HRESULT Surface::Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD flags,
                     LPDDBLTFX fx) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Blt", hr)) return hr;
  return BltFrom(dstRect, src ? From(src) : nullptr, srcRect, flags, fx);
}

HRESULT Surface::Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD flags,
                     LPDDBLTFX fx) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Blt", hr)) return hr;
  return BltFrom(dstRect, src ? From(src) : nullptr, srcRect, flags, fx);
}

namespace {

// BltFast's copy as a Blt: same size, at x, y.
HRESULT FastAsBlt(Surface* dst, DWORD x, DWORD y, Surface* src, LPRECT srcRect, DWORD trans,
                  RECT& d, DWORD& flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  if (trans & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT))
    return DDERR_INVALIDPARAMS;
  if (trans & DDBLTFAST_DESTCOLORKEY) return DDERR_UNSUPPORTED;
  const RECT s = srcRect ? *srcRect : RECT{0, 0, src->Width(), src->Height()};
  if (x > 0x7FFFFFFF || y > 0x7FFFFFFF) return DDERR_INVALIDRECT;
  const long long right = static_cast<long long>(x) + (s.right - s.left);
  const long long bottom = static_cast<long long>(y) + (s.bottom - s.top);
  if (right > dst->Width() || bottom > dst->Height()) return DDERR_INVALIDRECT;
  d = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right),
           static_cast<LONG>(bottom)};
  flags = ((trans & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0) |
          ((trans & DDBLTFAST_WAIT) ? DDBLT_WAIT : 0);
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
