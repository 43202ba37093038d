// DirectDraw surfaces: their memory, locks, descriptions, loss and restore, colour keys, the
// clipper and palette attached to them, and flip chains. Blt and BltFast are in Blit.cpp.
#include <cstring>
#include <new>

#include "../gdi32/Screen.h"
#include "Objects.h"

namespace w32::ddraw {

namespace {

// One fixed format, 8-bit palettized, serves surface descriptions and GetPixelFormat alike. The
// pixel code here counts on it: one byte per pixel, so a width in pixels is also a width in bytes.
void FillPixelFormat(DDPIXELFORMAT& pf) {
  std::memset(&pf, 0, sizeof pf);
  pf.dwSize = sizeof pf;
  pf.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
  pf.dwRGBBitCount = 8;
}

}  // namespace

// The vector is allocated once and not freed, so it can still be used by a surface that dies while
// static objects are being torn down. It holds bare pointers: the constructor adds an entry and
// the destructor removes it, and no reference is held.
std::vector<Surface*>& LiveSurfaces() {
  static auto* v = new std::vector<Surface*>;
  return *v;
}

Surface::Surface(DirectDrawObject* owner, Memory memory, DWORD caps, int width, int height)
    : owner_(owner), memory_(memory), caps_(caps), width_(width), height_(height), pitch_(width) {
  ++gSurfaceCount;
  LiveSurfaces().push_back(this);
  // Remembers which screen mode the surface was made in. IsLostNow compares this number with the
  // current one to notice a mode change.
  serial_ = ScreenModeSerial();
}

// Returns null when either the object or its pixels can't be allocated. A display surface gets no
// pixels of its own: own_ stays empty, and the width and height passed in give way to those of the
// current mode.
Surface* Surface::Make(DirectDrawObject* owner, Memory memory, DWORD caps, int width, int height) {
  auto* s = new (std::nothrow) Surface(owner, memory, caps, width, height);
  if (!s) return nullptr;
  if (memory == Memory::Display) {
    s->Adopt(s->serial_);
    return s;
  }
  try {
    // The cast comes before the multiplication so that the product is computed as size_t rather
    // than int. Pixels start as index 0.
    s->own_.assign(static_cast<size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    s->owner_ = nullptr;          // nothing to tell the owner: it never listed the surface
    s->memory_ = Memory::System;  // nor any video memory to give back
    delete s;
    return nullptr;
  }
  // Counted only once the pixels exist. The destructor subtracts the same product, so a video
  // surface must keep its width and height for life; Adopt, which changes them, is called for
  // display surfaces only.
  if (memory == Memory::Video) gVideoBytesUsed += static_cast<long long>(width) * height;
  return s;
}

// Wraps pixels that belong to the caller: they are neither copied nor freed here, so they must
// outlive the surface. The pitch may differ from the width, for instance when the surface is a
// window onto a wider image.
Surface* Surface::OverMemory(DirectDrawObject* owner, uint8_t* pixels, int width, int height,
                             int pitch) {
  auto* s = new (std::nothrow)
      Surface(owner, Memory::Caller, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, width, height);
  if (!s) return nullptr;
  s->caller_ = pixels;
  s->pitch_ = pitch;
  return s;
}

// Undoes the constructor's bookkeeping and gives back counted video memory. References to the
// palette, clipper and back buffers are dropped earlier, in Release.
Surface::~Surface() {
  --gSurfaceCount;
  auto& live = LiveSurfaces();
  for (size_t i = 0; i < live.size(); ++i)
    if (live[i] == this) {
      live.erase(live.begin() + static_cast<long>(i));
      break;
    }
  if (memory_ == Memory::Video) gVideoBytesUsed -= static_cast<long long>(width_) * height_;
}

// Takes the size of the current mode and marks the surface as belonging to the given mode serial.
// Make uses it for a new display surface, Restore for one that outlived a mode change.
void Surface::Adopt(unsigned serial) {
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  width_ = w;
  height_ = h;
  pitch_ = w;
  serial_ = serial;
}

HRESULT Surface::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  HRESULT hr;
  // When Injected returns true, the call ends with the result it put in hr. The same check opens
  // many of the methods below, before they change any state.
  if (Injected("IDirectDrawSurface::QueryInterface", hr)) return hr;
  // IUnknown and version 1 give the same pointer, so callers comparing IUnknown pointers for
  // identity see one object. V1 and V2 share a single reference count.
  if (riid == IID_IUnknown || riid == IID_IDirectDrawSurface) {
    *ppv = V1();
  } else if (riid == IID_IDirectDrawSurface2) {
    *ppv = V2();
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG Surface::AddRef() { return ++refs_; }

// On the last reference the surface lets go of what it holds, tells its owner, and deletes itself.
// No member may be touched after the delete.
ULONG Surface::Release() {
  ULONG left = --refs_;
  if (left > 0) return left;
  if (palette_) {
    // Skipped without an owner, because Orphan has already told the palette that it left the
    // primary.
    if (memory_ == Memory::Display && owner_) palette_->AttachedToPrimary(false);
    palette_->Release();
  }
  if (clipper_) clipper_->Release();
  for (Surface* b : backs_) {
    // A back buffer may live on if the program holds its own reference, so its link to the dying
    // front is cut first. AttachedBackBuffer and GetFlipStatus both look at front_.
    b->front_ = nullptr;
    b->Release();
  }
  if (owner_) owner_->SurfaceGone(this);
  delete this;
  return 0;
}

// Cuts the surface off from its DirectDraw object while programs may still hold references to it.
// From then on, methods that test owner_ answer DDERR_INVALIDOBJECT, and Release no longer calls
// SurfaceGone. The palette is detached first, since that step depends on owner_.
void Surface::Orphan() {
  if (memory_ == Memory::Display && palette_ && owner_) palette_->AttachedToPrimary(false);
  owner_ = nullptr;
}

// Takes over one reference to each buffer without an AddRef; the front's last Release gives them
// back. Order matters: backs_[0] is the next one to be shown.
void Surface::SetBackBuffers(std::vector<Surface*> backs) {
  backs_ = std::move(backs);
  for (Surface* b : backs_) b->front_ = this;
}

bool Surface::IsLostNow() const {
  // lost_ marks a loss explicitly and applies to any kind of memory. The serial test below it
  // leaves system and caller memory alone, as a mode change doesn't touch them.
  if (lost_) return true;
  // The display's memory is made anew with every change of mode.
  return (memory_ == Memory::Display || memory_ == Memory::Video) && serial_ != ScreenModeSerial();
}

// A missing owner is reported ahead of a loss, because Restore can cure a loss but refuses a
// surface that has no owner.
HRESULT Surface::Usable() const {
  if (!owner_) return DDERR_INVALIDOBJECT;
  return IsLostNow() ? DDERR_SURFACELOST : DD_OK;
}

// Gives the first byte of the pixels and sets the pitch, or returns null when the surface can't be
// used. On null the pitch may be unset, so callers must test the pointer first.
uint8_t* Surface::Pixels(int& pitch) {
  if (Usable() != DD_OK) return nullptr;
  switch (memory_) {
    case Memory::Display: {
      int w, h;
      // The frame is fetched afresh on each call and its pitch comes from the screen, not from
      // pitch_. A frame whose size differs from the surface's is refused, since offsets worked out
      // from width_ and height_ would not fit it.
      uint8_t* frame = ScreenWritableFrame(w, h, pitch);
      return w == width_ && h == height_ ? frame : nullptr;
    }
    case Memory::Caller: pitch = pitch_; return caller_;
    default: pitch = pitch_; return own_.data();
  }
}

// The key is written even when none is set; only the returned flag says whether it counts.
bool Surface::SourceKey(DDCOLORKEY& key) const {
  key = srcKey_;
  return hasSrcKey_;
}

// Hands out a pointer straight into the surface's memory. One lock may be open at a time, whatever
// its rectangle, and it stays open until Unlock.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Lock", hr)) return hr;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if ((hr = Usable()) != DD_OK) return hr;
  if (BlitterStillDrawing(flags & DDLOCK_WAIT)) return DDERR_WASSTILLDRAWING;
  if (locked_) return DDERR_SURFACEBUSY;
  // No rectangle means the whole surface. One that reaches outside is refused rather than trimmed.
  const RECT r = rect ? *rect : RECT{0, 0, width_, height_};
  if (!RectInside(r, width_, height_)) return DDERR_INVALIDRECT;
  int pitch;
  uint8_t* base = Pixels(pitch);
  if (!base) return DDERR_SURFACELOST;
  // Describe clears the structure, so the lock's own fields must be filled in after it. The pitch
  // is set again because the display's real one comes from Pixels.
  Describe(*desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lPitch = pitch;
  // With a pitch of 640, a rectangle starting at left 10, top 5 begins 5 * 640 + 10 = 3210 bytes
  // in. The cast to ptrdiff_t keeps the product from being computed as int.
  desc->lpSurface = base + static_cast<ptrdiff_t>(r.top) * pitch + r.left;
  locked_ = static_cast<uint8_t*>(desc->lpSurface);
  ++lockCalls_;
  return DD_OK;
}

// A loss isn't checked here, so a lock taken before a mode change can still be closed. The caller
// may pass null or the exact pointer Lock returned; another value is refused and the lock stays
// open.
HRESULT Surface::Unlock(LPVOID pixels) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Unlock", hr)) return hr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  if (!locked_) return DDERR_NOTLOCKED;
  if (pixels && pixels != locked_) return DDERR_INVALIDPARAMS;
  locked_ = nullptr;
  // What was written while locked is on screen at the next present.
  if (memory_ == Memory::Display) ScreenMarkDirty();
  return DD_OK;
}

// Fills the description from scratch, keeping only dwSize, which the caller must have set.
// Optional fields get their flag only when they hold something, so a reader must test dwFlags
// before using a colour key or the back buffer count.
void Surface::Describe(DDSURFACEDESC& d) const {
  const DWORD size = d.dwSize;
  std::memset(&d, 0, sizeof d);
  d.dwSize = size;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(width_);
  d.dwHeight = static_cast<DWORD>(height_);
  d.lPitch = pitch_;
  if (!backs_.empty()) {
    d.dwFlags |= DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = static_cast<DWORD>(backs_.size());
  }
  if (hasSrcKey_) {
    d.dwFlags |= DDSD_CKSRCBLT;
    d.ddckCKSrcBlt = srcKey_;
  }
  if (hasDstKey_) {
    d.dwFlags |= DDSD_CKDESTBLT;
    d.ddckCKDestBlt = dstKey_;
  }
  FillPixelFormat(d.ddpfPixelFormat);
  d.ddsCaps.dwCaps = caps_;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::GetSurfaceDesc", hr)) return hr;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  Describe(*desc);
  return DD_OK;
}

// Makes a lost surface usable again in the current mode. Only the bookkeeping changes: bytes in
// own_ are left as they were. Restoring a front brings its back buffers with it.
HRESULT Surface::Restore() {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Restore", hr)) return hr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  const unsigned serial = ScreenModeSerial();
  if (memory_ == Memory::Display) {
    int w, h, bits;
    ScreenGetMode(w, h, bits);
    // A flip chain's back buffers keep their size: the chain comes back only in its own mode.
    for (Surface* b : backs_)
      if (b->width_ != w || b->height_ != h) return DDERR_WRONGMODE;
    // Reached only after all back buffers have passed the size test, so a refusal leaves the whole
    // chain as it was. For example, a 640x480 chain can't be restored while the screen is at
    // 800x600.
    Adopt(serial);
    for (Surface* b : backs_) {
      b->lost_ = false;
      b->serial_ = serial;
    }
  }
  lost_ = false;
  serial_ = serial;
  return DD_OK;
}

HRESULT Surface::IsLost() {
  if (!owner_) return DDERR_INVALIDOBJECT;
  return IsLostNow() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  caps->dwCaps = caps_;
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  FillPixelFormat(*format);
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::SetColorKey", hr)) return hr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  // Other flag bits are masked off, then exactly one kind must remain. Source and destination
  // together fail the second test with DDERR_INVALIDPARAMS.
  const DWORD kind =
      flags & (DDCKEY_SRCBLT | DDCKEY_DESTBLT | DDCKEY_SRCOVERLAY | DDCKEY_DESTOVERLAY);
  if (kind & (DDCKEY_SRCOVERLAY | DDCKEY_DESTOVERLAY)) return DDERR_NOOVERLAYHW;
  if (kind != DDCKEY_SRCBLT && kind != DDCKEY_DESTBLT) return DDERR_INVALIDPARAMS;
  bool& has = kind == DDCKEY_SRCBLT ? hasSrcKey_ : hasDstKey_;
  DDCOLORKEY& stored = kind == DDCKEY_SRCBLT ? srcKey_ : dstKey_;
  // A null key removes the stored one: clearing the flag is enough, as the old value is no longer
  // read as valid.
  has = key != nullptr;
  if (key) {
    stored = *key;
    // Without DDCKEY_COLORSPACE the key is a single colour, so the high end is made equal to the
    // low one: 5 to 9 is stored as 5 to 5.
    if (!(flags & DDCKEY_COLORSPACE)) stored.dwColorSpaceHighValue = stored.dwColorSpaceLowValue;
  }
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (!key) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  // The flags must match exactly here; SetColorKey, by contrast, ignores unrelated bits.
  if (flags == DDCKEY_SRCBLT) {
    if (!hasSrcKey_) return DDERR_NOCOLORKEY;
    *key = srcKey_;
  } else if (flags == DDCKEY_DESTBLT) {
    if (!hasDstKey_) return DDERR_NOCOLORKEY;
    *key = dstKey_;
  } else {
    return DDERR_INVALIDPARAMS;
  }
  return DD_OK;
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE palette) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::SetPalette", hr)) return hr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  auto* p = static_cast<Palette*>(palette);
  // Setting the same palette again changes nothing, neither reference counts nor its tie to the
  // primary.
  if (p == palette_) return DD_OK;
  if (p) p->AddRef();
  if (palette_) {
    // The old palette leaves the primary before the new one is attached. Only a palette on the
    // display surface is told about this.
    if (memory_ == Memory::Display) palette_->AttachedToPrimary(false);
    palette_->Release();
  }
  palette_ = p;
  if (p && memory_ == Memory::Display) p->AttachedToPrimary(true);
  return DD_OK;
}

HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE* palette) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  // The caller receives a reference of its own and must release it.
  palette_->AddRef();
  *palette = palette_;
  return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::SetClipper", hr)) return hr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  auto* c = static_cast<Clipper*>(clipper);
  // The new clipper is referenced before the old one is released. If both are the same object, the
  // reverse order could destroy it in between.
  if (c) c->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = c;
  return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* clipper) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  if (!clipper_) return DDERR_NOCLIPPERATTACHED;
  clipper_->AddRef();
  *clipper = clipper_;
  return DD_OK;
}

// Turns the clipper's list into rectangles that lie inside the surface. An empty list means two
// things: with clipped false there is no clipper and no limit, with clipped true nothing may be
// drawn.
HRESULT Surface::ClipRects(std::vector<RECT>& out, bool& clipped) const {
  out.clear();
  clipped = clipper_ != nullptr;
  if (!clipper_) return DD_OK;
  std::vector<RECT> list;
  if (!clipper_->CurrentList(list)) return DDERR_NOCLIPLIST;
  for (RECT r : list) {
    // On a 640-wide surface, left -10 and right 700 become 0 and 640. Rectangles left without any
    // area are dropped, so users of the list need not test for them.
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > width_) r.right = width_;
    if (r.bottom > height_) r.bottom = height_;
    if (r.left < r.right && r.top < r.bottom) out.push_back(r);
  }
  return DD_OK;
}

HRESULT Surface::PageLock(DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::PageLock", hr)) return hr;
  if (flags) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  // Just a count, which lets PageUnlock refuse a call that has no matching PageLock.
  ++pageLocks_;
  return DD_OK;
}

HRESULT Surface::PageUnlock(DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::PageUnlock", hr)) return hr;
  if (flags) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  if (pageLocks_ == 0) return DDERR_NOTPAGELOCKED;
  --pageLocks_;
  return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* dd) {
  if (!dd) return DDERR_INVALIDPARAMS;
  *dd = nullptr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  owner_->AddRef();
  *dd = static_cast<IDirectDraw*>(owner_);
  return DD_OK;
}

// ---------------------------------------------------------------- flip chains

HRESULT Surface::AttachedBackBuffer(LPDDSCAPS caps, Surface*& out) {
  // Cleared before the first return, because both GetAttachedSurface versions read it even when
  // the call fails.
  out = nullptr;
  HRESULT hr;
  if (Injected("IDirectDrawSurface::GetAttachedSurface", hr)) return hr;
  if (!caps) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  // In a chain of a front and two back buffers, the front answers DDSCAPS_BACKBUFFER with the
  // first, the first answers DDSCAPS_FLIP with the second, and the second finds nothing. The walk
  // doesn't wrap round to the front.
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && !backs_.empty()) {
    out = backs_[0];
  } else if ((caps->dwCaps & DDSCAPS_FLIP) && front_) {
    // The next buffer of the chain after this back buffer.
    for (size_t i = 0; i + 1 < front_->backs_.size(); ++i)
      if (front_->backs_[i] == this) out = front_->backs_[i + 1];
  }
  if (!out) return DDERR_NOTFOUND;
  out->AddRef();
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  Surface* s;
  HRESULT hr = AttachedBackBuffer(caps, s);
  *out = s ? s->V1() : nullptr;
  return hr;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE2* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  Surface* s;
  HRESULT hr = AttachedBackBuffer(caps, s);
  *out = s ? s->V2() : nullptr;
  return hr;
}

// Shared by both Flip versions. The front stays the same object throughout; only pixel contents
// move, so pointers programs hold to the front and back surfaces keep their roles.
HRESULT Surface::FlipChain(Surface* target, DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectDrawSurface::Flip", hr)) return hr;
  if ((hr = Usable()) != DD_OK) return hr;
  if (backs_.empty()) return DDERR_NOTFLIPPABLE;
  if (!owner_->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
  size_t with = 0;  // the back buffer whose contents come on screen
  if (target) {
    while (with < backs_.size() && backs_[with] != target) ++with;
    if (with == backs_.size()) return DDERR_INVALIDPARAMS;
  }
  // All buffers are checked before any pixels move, so a refusal here leaves the chain untouched.
  // A locked one is refused because swapping own_ would put the program's pointer into another
  // surface's memory.
  for (Surface* b : backs_) {
    if ((hr = b->Usable()) != DD_OK) return hr;
    if (b->locked_) return DDERR_SURFACEBUSY;
  }
  if (BlitterStillDrawing(flags & DDFLIP_WAIT)) return DDERR_WASSTILLDRAWING;
  if (locked_) return DDERR_SURFACEBUSY;
  int pitch;
  uint8_t* frame = Pixels(pitch);
  if (!frame) return DDERR_SURFACELOST;
  const size_t bytes = static_cast<size_t>(width_) * height_;
  // The screen's bytes are saved first, as the copy below overwrites them.
  std::vector<uint8_t> shown(frame, frame + bytes);
  if (target) {
    // Front and target exchange their contents.
    std::memcpy(frame, target->own_.data(), bytes);
    target->own_.swap(shown);
  } else {
    // Round the chain: the front shows the first back buffer, each takes the next one's, the
    // last takes what was on screen.
    std::memcpy(frame, backs_[0]->own_.data(), bytes);
    // With A on screen and B, C behind, the screen gets B, this loop leaves C, B, and the last
    // swap puts A in place of B, giving C, A.
    for (size_t i = 0; i + 1 < backs_.size(); ++i) backs_[i]->own_.swap(backs_[i + 1]->own_);
    backs_.back()->own_.swap(shown);
  }
  ScreenMarkDirty();
  return DD_OK;
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE target, DWORD flags) {
  return FlipChain(target ? From(target) : nullptr, flags);
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE2 target, DWORD flags) {
  return FlipChain(target ? From(target) : nullptr, flags);
}

HRESULT Surface::EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  for (Surface* b : backs_) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    b->Describe(d);
    b->AddRef();  // the callback owns the reference it is given
    if (callback(b->V1(), &d, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT Surface::GetBltStatus(DWORD flags) {
  // Exactly one of the two questions may be asked, and both get the same answer from gBlitterBusy,
  // which is not kept per surface.
  if (flags != DDGBS_CANBLT && flags != DDGBS_ISBLTDONE) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  return gBlitterBusy > 0 ? DDERR_WASSTILLDRAWING : DD_OK;
}

HRESULT Surface::GetFlipStatus(DWORD flags) {
  if (flags != DDGFS_CANFLIP && flags != DDGFS_ISFLIPDONE) return DDERR_INVALIDPARAMS;
  if (!owner_) return DDERR_INVALIDOBJECT;
  // Any member of a chain may be asked, front or back; a surface outside a chain can't be flipped.
  if (backs_.empty() && !front_) return DDERR_NOTFLIPPABLE;
  return gBlitterBusy > 0 ? DDERR_WASSTILLDRAWING : DD_OK;
}

// ---------------------------------------------------------------- calls not provided

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE) { return DDERR_CANNOTATTACHSURFACE; }
// Chains are built through SetBackBuffers, so programs can neither attach nor detach a surface
// themselves.
HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE2) { return DDERR_CANNOTATTACHSURFACE; }
HRESULT Surface::DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE) {
  return DDERR_CANNOTDETACHSURFACE;
}
HRESULT Surface::DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE2) {
  return DDERR_CANNOTDETACHSURFACE;
}
// No surface acts as an overlay, so the overlay calls refuse without looking at their arguments.
// SetColorKey turns down overlay keys in the same spirit.
HRESULT Surface::UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDOVERLAYFX) {
  return DDERR_NOTAOVERLAYSURFACE;
}
HRESULT Surface::UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE2, LPRECT, DWORD, LPDDOVERLAYFX) {
  return DDERR_NOTAOVERLAYSURFACE;
}
HRESULT Surface::UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE) {
  return DDERR_NOTAOVERLAYSURFACE;
}
HRESULT Surface::UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE2) {
  return DDERR_NOTAOVERLAYSURFACE;
}
HRESULT Surface::UpdateOverlayDisplay(DWORD) { return DDERR_NOTAOVERLAYSURFACE; }
HRESULT Surface::AddOverlayDirtyRect(LPRECT) { return DDERR_NOTAOVERLAYSURFACE; }
HRESULT Surface::EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) {
  return DDERR_NOTAOVERLAYSURFACE;
}
HRESULT Surface::GetOverlayPosition(LPLONG, LPLONG) { return DDERR_NOTAOVERLAYSURFACE; }
HRESULT Surface::SetOverlayPosition(LONG, LONG) { return DDERR_NOTAOVERLAYSURFACE; }
HRESULT Surface::BltBatch(LPDDBLTBATCH, DWORD, DWORD) { return DDERR_UNSUPPORTED; }
HRESULT Surface::GetDC(HDC* dc) {
  // The handle is cleared so that a caller who ignores the result doesn't go on with a stale one.
  if (dc) *dc = nullptr;
  return DDERR_CANTCREATEDC;
}
HRESULT Surface::ReleaseDC(HDC) { return DDERR_NODC; }
HRESULT Surface::Initialize(LPDIRECTDRAW, LPDDSURFACEDESC) { return DDERR_ALREADYINITIALIZED; }

}  // namespace w32::ddraw
