// The DirectDraw object: the cooperative level, the display mode, the video memory and the making
// of surfaces, clippers and palettes. This file also defines the class and interface identifiers
// and registers the classes with ole32.
#include <cstring>
#include <new>

#include "../Machine.h"
#include "../gdi32/Screen.h"
#include "../ole32/ClassRegistry.h"
#include "../testing/Faults.h"
#include "../user32/WindowApi.h"
#include "Objects.h"

// Creates DirectDraw objects through DirectDrawCreate or through the COM class registry, and makes
// the surfaces, clippers and palettes handed to callers. An object from the registry must pass
// through Initialize before its other calls work, and SetCooperativeLevel must succeed before a
// mode change, a surface or a palette is granted. Most methods begin with Ready, which gives a
// test's injected failure first and the uninitialised error second. Exclusive mode and the video
// memory count are shared by all DirectDraw objects in the process, while each object lists its
// own surfaces without owning them. The last Release orphans those surfaces and undoes the mode
// change.
const CLSID CLSID_DirectDraw = {
    0xD7B70EE0, 0x4340, 0x11CF, {0xB0, 0x63, 0x00, 0x20, 0xAF, 0xC2, 0xCD, 0x35}};
const CLSID CLSID_DirectDrawClipper = {
    0x593817A0, 0x7DB3, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const IID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw2 = {
    0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const IID IID_IDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface2 = {
    0x57805885, 0x6EEC, 0x11CF, {0x94, 0x41, 0xA8, 0x23, 0x03, 0xC1, 0x0E, 0x27}};
const IID IID_IDirectDrawPalette = {
    0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawClipper = {
    0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace w32::ddraw {

// Raised in the constructor and lowered in the destructor, so it counts objects rather than
// references.
std::atomic<int> gDirectDrawCount{0};
std::atomic<int> gSurfaceCount{0};
std::atomic<int> gClipperCount{0};
std::atomic<int> gPaletteCount{0};
int gBlitterBusy = 0;
long long gVideoBytesUsed = 0;

// Leaves hr unwritten when no failure is due, so callers may read it only after a true answer.
bool Injected(const char* call, HRESULT& hr) {
  long r;
  if (!InjectedFailure(call, &r)) return false;
  hr = static_cast<HRESULT>(r);
  return true;
}

// Models a busy blitter as a count of refusals instead of elapsed time. With gBlitterBusy at 2,
// two calls that do not wait get true and the third gets false; a single waiting call sets the
// count to 0 at once.
bool BlitterStillDrawing(bool wait) {
  if (gBlitterBusy <= 0) return false;
  if (wait) {
    gBlitterBusy = 0;
    return false;
  }
  --gBlitterBusy;
  return true;
}

// Widened before the multiplication, so a large KiB figure does not overflow 32 bits.
long long VideoBytesTotal() { return static_cast<long long>(Machine().videoMemoryKiB) * 1024; }

long long VideoBytesFree() {
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  // The display frame is charged at one byte per pixel, whatever depth ScreenGetMode gives. With
  // 4096 KiB and a 640 x 480 screen, 4194304 - 307200 leaves 3887104 bytes before any surface is
  // counted.
  const long long left = VideoBytesTotal() - static_cast<long long>(w) * h - gVideoBytesUsed;
  // A larger display mode can push the sum below zero; callers then see no room rather than a
  // negative size.
  return left > 0 ? left : 0;
}

namespace {

// The one object that holds exclusive mode, if any.
DirectDrawObject* gExclusive = nullptr;

// The side limit alone would admit 16384 x 16384, which is 268435456 bytes, so MakeOffScreen also
// checks the area against kMaxBytes.
constexpr int kMaxSide = 16384;
constexpr long long kMaxBytes = 64ll << 20;  // far above any screen the engine keeps
constexpr DWORD kMaxBackBuffers = 3;

// Class factory for ole32. The object is made uninitialised, so methods guarded by Ready answer
// DDERR_NOTINITIALIZED until the caller runs Initialize.
HRESULT CreateObject(REFIID riid, void** ppv) {
  auto* dd = new (std::nothrow) DirectDrawObject(false);
  if (!dd) return E_OUTOFMEMORY;
  HRESULT hr = dd->QueryInterface(riid, ppv);
  // Drops the reference the object was born with. After a successful QueryInterface the caller's
  // reference remains; after a failed one the count reaches 0 and the object is freed here.
  dd->Release();
  return hr;
}

// Follows the same reference pattern as CreateObject: QueryInterface takes the caller's reference
// and Release gives up the first one.
HRESULT CreateClipperObject(REFIID riid, void** ppv) {
  auto* c = new (std::nothrow) Clipper;
  if (!c) return E_OUTOFMEMORY;
  HRESULT hr = c->QueryInterface(riid, ppv);
  c->Release();
  return hr;
}

// Registration happens as a side effect of initialising this constant. The && means the clipper
// class is registered only if the DirectDraw class was.
const bool kRegistered = ole::RegisterComClass(CLSID_DirectDraw, &CreateObject) &&
                         ole::RegisterComClass(CLSID_DirectDrawClipper, &CreateClipperObject);

void DescribeMode(DDSURFACEDESC& d, int width, int height, int bits) {
  // Clears the whole structure, so the caller's dwSize is lost and has to be written again below.
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = static_cast<DWORD>(height);
  // Rounds the depth up to whole bytes: 15 bits gives (15 + 7) / 8 = 2 bytes, so a 640 pixel row
  // has a pitch of 1280.
  d.lPitch = width * ((bits + 7) / 8);
  // The same 60 Hz that SetDisplayMode accepts and GetMonitorFrequency reports.
  d.dwRefreshRate = 60;
  d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
  // Only 8-bit modes are marked as palette indexed; other depths carry DDPF_RGB alone.
  d.ddpfPixelFormat.dwFlags = bits == 8 ? DDPF_PALETTEINDEXED8 | DDPF_RGB : DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bits);
}

}  // namespace

DirectDrawObject::DirectDrawObject(bool initialised) : initialised_(initialised) {
  ++gDirectDrawCount;
}

DirectDrawObject::~DirectDrawObject() { --gDirectDrawCount; }

HRESULT DirectDrawObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  HRESULT hr;
  if (Injected("IDirectDraw::QueryInterface", hr)) {
    *ppv = nullptr;
    return hr;
  }
  // The object has two interface bases, each with its own IUnknown, so the cast must name one.
  // IUnknown goes through IDirectDraw every time, which keeps the pointer the same for callers
  // that compare identities.
  if (riid == IID_IUnknown || riid == IID_IDirectDraw) {
    *ppv = static_cast<IDirectDraw*>(this);
  } else if (riid == IID_IDirectDraw2) {
    *ppv = static_cast<IDirectDraw2*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG DirectDrawObject::AddRef() { return ++refs_; }

ULONG DirectDrawObject::Release() {
  ULONG left = --refs_;
  if (left > 0) return left;
  // Its surfaces go with it: their interfaces answer DDERR_INVALIDOBJECT until released.
  for (Surface* s : surfaces_) s->Orphan();
  // The surfaces are orphaned before the list is emptied and the object deleted, because they keep
  // a pointer back to it. The list holds no references, so clearing it frees no surface.
  surfaces_.clear();
  primary_ = nullptr;
  // Without this, gExclusive would point at a deleted object and other objects would be refused
  // exclusive mode.
  if (gExclusive == this) gExclusive = nullptr;
  // Null with no flags returns to the default mode, and only if this object had changed it and not
  // yet restored it.
  if (modeSet_) ChangeDisplaySettingsA(nullptr, 0);
  delete this;
  return 0;
}

// The injected failure comes before the state check, so a test can fail a call even on an
// uninitialised object.
HRESULT DirectDrawObject::Ready(const char* call) const {
  HRESULT hr;
  if (Injected(call, hr)) return hr;
  return initialised_ ? DD_OK : DDERR_NOTINITIALIZED;
}

// Lists the surface without taking a reference.
Surface* DirectDrawObject::AdoptSurface(Surface* s) {
  if (s) surfaces_.push_back(s);
  return s;
}

bool DirectDrawObject::Exclusive() const { return gExclusive == this; }

// Removes the surface from the list so that the last Release does not orphan freed memory. A
// surface that is not listed is ignored.
void DirectDrawObject::SurfaceGone(Surface* s) {
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i] == s) {
      surfaces_.erase(surfaces_.begin() + static_cast<long>(i));
      break;
    }
  // Lets MakePrimary succeed again once the old primary has been freed.
  if (primary_ == s) primary_ = nullptr;
}

HRESULT DirectDrawObject::Initialize(GUID* driver) {
  HRESULT hr;
  if (Injected("IDirectDraw::Initialize", hr)) return hr;
  // Checked before the initialised state, so a foreign GUID gets this error even on an object that
  // is already initialised.
  if (driver && *driver != GUID_NULL) return DDERR_INVALIDDIRECTDRAWGUID;
  if (initialised_) return DDERR_ALREADYINITIALIZED;
  initialised_ = true;
  return DD_OK;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  HRESULT hr = Ready("IDirectDraw::SetCooperativeLevel");
  if (hr != DD_OK) return hr;
  const DWORD known = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_NORMAL |
                      DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;
  if (flags & ~known) return DDERR_INVALIDPARAMS;
  // Flags of 0, or full screen without exclusive, fail the check below. An accepted level is
  // therefore never 0, which lets level_ == 0 mean that none was set.
  const bool normal = flags & DDSCL_NORMAL;
  const bool excl = flags & DDSCL_EXCLUSIVE, full = flags & DDSCL_FULLSCREEN;
  // Normal alone, or exclusive and full screen together.
  if (normal ? (excl || full) : !(excl && full)) return DDERR_INVALIDPARAMS;
  const bool exclusive = !normal;
  if (hwnd && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
  if (exclusive) {
    if (!hwnd) return DDERR_INVALIDPARAMS;
    // The holder itself may call again, for example to name another window.
    if (gExclusive && gExclusive != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    gExclusive = this;
  } else if (gExclusive == this) {
    // Going back to normal gives up exclusive mode, so another object can take it.
    gExclusive = nullptr;
  }
  // Stored only after every check, so a refused call leaves the earlier level and window in force.
  level_ = flags;
  window_ = hwnd;
  return DD_OK;
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
  return SetDisplayMode(width, height, bits, 0, 0);
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate,
                                         DWORD flags) {
  HRESULT hr = Ready("IDirectDraw::SetDisplayMode");
  if (hr != DD_OK) return hr;
  if (flags) return DDERR_INVALIDPARAMS;
  if (refreshRate != 0 && refreshRate != 60) return DDERR_INVALIDMODE;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  // Exclusive mode is not required of the caller; the change is refused only while another object
  // holds it.
  if (gExclusive && gExclusive != this) return DDERR_NOEXCLUSIVEMODE;
  // Larger values would turn negative as signed 32-bit sizes.
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return DDERR_INVALIDMODE;
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  dm.dmPelsWidth = width;
  dm.dmPelsHeight = height;
  dm.dmBitsPerPel = bits;
  const LONG r = ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN);
  if (r == DISP_CHANGE_BADMODE) return DDERR_INVALIDMODE;
  if (r != DISP_CHANGE_SUCCESSFUL) return DDERR_GENERIC;
  // Set only on success, so RestoreDisplayMode and the last Release have a real change to undo.
  modeSet_ = true;
  return DD_OK;
}

HRESULT DirectDrawObject::RestoreDisplayMode() {
  HRESULT hr = Ready("IDirectDraw::RestoreDisplayMode");
  if (hr != DD_OK) return hr;
  if (!modeSet_) return DD_OK;
  // Cleared before the attempt, so a failed restore is not tried again by a later call or by
  // Release.
  modeSet_ = false;
  return ChangeDisplaySettingsA(nullptr, 0) == DISP_CHANGE_SUCCESSFUL ? DD_OK : DDERR_GENERIC;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                        IUnknown* outer) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  HRESULT hr = Ready("IDirectDraw::CreateSurface");
  if (hr != DD_OK) return hr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  // Without DDSD_CAPS this is 0, which sends the request to MakeOffScreen.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  // The first match decides the error: a request for both an overlay and a texture gets
  // DDERR_NOOVERLAYHW.
  if (caps & DDSCAPS_OVERLAY) return DDERR_NOOVERLAYHW;
  if (caps & DDSCAPS_TEXTURE) return DDERR_NOTEXTUREHW;
  if (caps & DDSCAPS_ZBUFFER) return DDERR_NOZBUFFERHW;
  if (caps & DDSCAPS_3DDEVICE) return DDERR_NO3D;
  if (caps & DDSCAPS_ALPHA) return DDERR_NOALPHAHW;
  // The format may be left out; if given, it must be 8-bit palette indexed.
  if (desc->dwFlags & DDSD_PIXELFORMAT) {
    const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
    if (pf.dwSize != sizeof pf || !(pf.dwFlags & DDPF_PALETTEINDEXED8) || pf.dwRGBBitCount != 8)
      return DDERR_INVALIDPIXELFORMAT;
  }
  Surface* made = nullptr;
  hr = (caps & DDSCAPS_PRIMARYSURFACE) ? MakePrimary(*desc, made) : MakeOffScreen(*desc, made);
  if (hr != DD_OK) return hr;
  // Colour keys are applied after the surface exists, each only when its flag marks the field as
  // filled in.
  if (desc->dwFlags & DDSD_CKSRCBLT)
    made->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &desc->ddckCKSrcBlt);
  if (desc->dwFlags & DDSD_CKDESTBLT)
    made->SetColorKey(DDCKEY_DESTBLT | DDCKEY_COLORSPACE, &desc->ddckCKDestBlt);
  *surface = made->V1();
  return DD_OK;
}

HRESULT DirectDrawObject::MakePrimary(const DDSURFACEDESC& desc, Surface*& out) {
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  // The primary takes its size from the current display mode, so the caller may not give one.
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  const DWORD caps = desc.ddsCaps.dwCaps;
  const bool flip = caps & DDSCAPS_FLIP, complex = caps & DDSCAPS_COMPLEX;
  // DDSCAPS_FLIP and DDSCAPS_COMPLEX are accepted only together or not at all.
  if (flip != complex || (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_OFFSCREENPLAIN)))
    return DDERR_INVALIDCAPS;
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  DWORD backs = 0;
  if (flip) {
    if (!Exclusive()) return DDERR_NOEXCLUSIVEMODE;
    backs = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) ? desc.dwBackBufferCount : 0;
    if (backs < 1 || backs > kMaxBackBuffers) return DDERR_INVALIDPARAMS;
    // Only the back buffers are charged, as VideoBytesFree has already taken off the display
    // frame. At 640 x 480, two back buffers need 614400 bytes.
    if (static_cast<long long>(w) * h * backs > VideoBytesFree()) return DDERR_OUTOFVIDEOMEMORY;
  }
  const DWORD chainCaps = flip ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0;
  Surface* p = Surface::Make(this, Memory::Display,
                             DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_VIDEOMEMORY |
                                 (flip ? DDSCAPS_FRONTBUFFER : 0) | chainCaps,
                             w, h);
  if (!p) return DDERR_OUTOFMEMORY;
  std::vector<Surface*> chain;
  for (DWORD i = 0; i < backs; ++i) {
    Surface* b = Surface::Make(this, Memory::Video,
                               DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY | chainCaps, w, h);
    if (!b) {
      // Gives up the back buffers already made and then the front. primary_ is not set yet, so a
      // later attempt is not refused as a second primary.
      for (Surface* made : chain) made->Release();
      p->Release();
      return DDERR_OUTOFMEMORY;
    }
    surfaces_.push_back(b);
    chain.push_back(b);
  }
  // Hands each back buffer's first reference to the primary, which owns the chain from here on.
  p->SetBackBuffers(chain);
  surfaces_.push_back(p);
  primary_ = p;
  out = p;
  return DD_OK;
}

HRESULT DirectDrawObject::MakeOffScreen(const DDSURFACEDESC& desc, Surface*& out) {
  // Both sizes are required, since there is no display mode to take them from.
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
    return DDERR_INVALIDPARAMS;
  DWORD caps = desc.ddsCaps.dwCaps;
  if (caps &
      (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE))
    return DDERR_INVALIDCAPS;
  const bool system = caps & DDSCAPS_SYSTEMMEMORY, video = caps & DDSCAPS_VIDEOMEMORY;
  if (system && video) return DDERR_INVALIDCAPS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth > kMaxSide) return DDERR_TOOBIGWIDTH;
  if (desc.dwHeight > kMaxSide) return DDERR_TOOBIGHEIGHT;
  // One byte per pixel, as surfaces here are 8-bit. 16384 x 4096 is exactly 67108864 bytes and
  // still passes the limit below.
  const long long bytes = static_cast<long long>(desc.dwWidth) * desc.dwHeight;
  if (bytes > kMaxBytes) return DDERR_TOOBIGSIZE;
  const bool fits = bytes <= VideoBytesFree();
  // Only an explicit request for video memory fails for lack of room; otherwise the surface falls
  // back to system memory.
  if (video && !fits) return DDERR_OUTOFVIDEOMEMORY;
  // Placed in video memory when it holds the surface, unless system memory is asked for.
  const Memory where = system || !fits ? Memory::System : Memory::Video;
  // The memory flags are rewritten to tell where the surface really went. A request naming neither
  // kind, with room on the card, ends up with DDSCAPS_OFFSCREENPLAIN and DDSCAPS_VIDEOMEMORY.
  caps &= ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY);
  caps |= DDSCAPS_OFFSCREENPLAIN |
          (where == Memory::Video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  Surface* s = Surface::Make(this, where, caps, static_cast<int>(desc.dwWidth),
                             static_cast<int>(desc.dwHeight));
  if (!s) return DDERR_OUTOFMEMORY;
  surfaces_.push_back(s);
  out = s;
  return DD_OK;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper,
                                        IUnknown* outer) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  HRESULT hr = Ready("IDirectDraw::CreateClipper");
  if (hr != DD_OK) return hr;
  // Passes a second injection point there, so a failure set for either call name can show up here.
  // No cooperative level is needed.
  return DirectDrawCreateClipper(flags, clipper, outer);
}

HRESULT DirectDrawObject::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                        LPDIRECTDRAWPALETTE* palette, IUnknown* outer) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  HRESULT hr = Ready("IDirectDraw::CreatePalette");
  if (hr != DD_OK) return hr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!entries) return DDERR_INVALIDPARAMS;
  // Smaller palettes are refused as unsupported even when DDPCAPS_8BIT is also given.
  if (flags & (DDPCAPS_1BIT | DDPCAPS_2BIT | DDPCAPS_4BIT)) return DDERR_UNSUPPORTED;
  if (!(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  auto* p = new (std::nothrow) Palette(flags, entries);
  if (!p) return DDERR_OUTOFMEMORY;
  *palette = p;
  return DD_OK;
}

HRESULT DirectDrawObject::GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) {
  HRESULT hr = Ready("IDirectDraw::GetAvailableVidMem");
  if (hr != DD_OK) return hr;
  // Either output may be null, but not both.
  if (!caps || (!total && !free)) return DDERR_INVALIDPARAMS;
  if (caps->dwCaps & DDSCAPS_SYSTEMMEMORY) return DDERR_INVALIDCAPS;
  if (total) *total = static_cast<DWORD>(VideoBytesTotal());
  if (free) *free = static_cast<DWORD>(VideoBytesFree());
  return DD_OK;
}

HRESULT DirectDrawObject::FlipToGDISurface() {
  HRESULT hr = Ready("IDirectDraw::FlipToGDISurface");
  if (hr != DD_OK) return hr;
  // Flips exchange contents, so the display always shows the primary's own memory: GDI's.
  return Exclusive() ? DD_OK : DDERR_NOEXCLUSIVEMODE;
}

HRESULT DirectDrawObject::GetDisplayMode(LPDDSURFACEDESC desc) {
  HRESULT hr = Ready("IDirectDraw::GetDisplayMode");
  if (hr != DD_OK) return hr;
  // The caller must fill in dwSize before the call.
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  DescribeMode(*desc, w, h, bits);
  return DD_OK;
}

HRESULT DirectDrawObject::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                                           LPDDENUMMODESCALLBACK callback) {
  HRESULT hr = Ready("IDirectDraw::EnumDisplayModes");
  if (hr != DD_OK) return hr;
  if (!callback || (desc && desc->dwSize != sizeof(DDSURFACEDESC))) return DDERR_INVALIDPARAMS;
  // A null desc lists every mode. Otherwise only the fields flagged in dwFlags are compared, and
  // of the pixel format only the bit count.
  for (const DisplayModeInfo& m : Machine().modes) {
    if (desc && (desc->dwFlags & DDSD_WIDTH) && desc->dwWidth != static_cast<DWORD>(m.width))
      continue;
    if (desc && (desc->dwFlags & DDSD_HEIGHT) && desc->dwHeight != static_cast<DWORD>(m.height))
      continue;
    if (desc && (desc->dwFlags & DDSD_PIXELFORMAT) &&
        desc->ddpfPixelFormat.dwRGBBitCount != static_cast<DWORD>(m.bits))
      continue;
    DDSURFACEDESC d;
    DescribeMode(d, m.width, m.height, m.bits);
    // Each mode gets a fresh description, so what the callback writes to it does not reach the
    // next one. Cancelling ends the list early but still counts as success.
    if (callback(&d, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT DirectDrawObject::GetGDISurface(LPDIRECTDRAWSURFACE* surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  HRESULT hr = Ready("IDirectDraw::GetGDISurface");
  if (hr != DD_OK) return hr;
  if (!primary_) return DDERR_NOTFOUND;
  // primary_ is not an owned reference, so the caller needs one of its own to release.
  primary_->AddRef();
  *surface = primary_->V1();
  return DD_OK;
}

HRESULT DirectDrawObject::Compact() { return Ready("IDirectDraw::Compact"); }

HRESULT DirectDrawObject::DuplicateSurface(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWSURFACE* copy) {
  // Cleared even when the call fails, and it fails every time.
  if (copy) *copy = nullptr;
  HRESULT hr = Ready("IDirectDraw::DuplicateSurface");
  return hr != DD_OK ? hr : DDERR_CANTDUPLICATE;
}

HRESULT DirectDrawObject::EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK) {
  HRESULT hr = Ready("IDirectDraw::EnumSurfaces");
  return hr != DD_OK ? hr : DDERR_UNSUPPORTED;
}

HRESULT DirectDrawObject::GetCaps(LPDDCAPS, LPDDCAPS) {
  HRESULT hr = Ready("IDirectDraw::GetCaps");
  return hr != DD_OK ? hr : DDERR_UNSUPPORTED;
}

HRESULT DirectDrawObject::GetFourCCCodes(LPDWORD count, LPDWORD) {
  HRESULT hr = Ready("IDirectDraw::GetFourCCCodes");
  if (hr != DD_OK) return hr;
  // The count is required because it is the only answer: no codes are offered, and the code array
  // is left untouched.
  if (!count) return DDERR_INVALIDPARAMS;
  *count = 0;
  return DD_OK;
}

HRESULT DirectDrawObject::GetMonitorFrequency(LPDWORD frequency) {
  HRESULT hr = Ready("IDirectDraw::GetMonitorFrequency");
  if (hr != DD_OK) return hr;
  if (!frequency) return DDERR_INVALIDPARAMS;
  *frequency = 60;
  return DD_OK;
}

HRESULT DirectDrawObject::GetScanLine(LPDWORD line) {
  HRESULT hr = Ready("IDirectDraw::GetScanLine");
  return hr != DD_OK ? hr : DDERR_UNSUPPORTED;
}

HRESULT DirectDrawObject::GetVerticalBlankStatus(BOOL* inBlank) {
  HRESULT hr = Ready("IDirectDraw::GetVerticalBlankStatus");
  if (hr != DD_OK) return hr;
  if (!inBlank) return DDERR_INVALIDPARAMS;
  *inBlank = FALSE;
  return DD_OK;
}

HRESULT DirectDrawObject::WaitForVerticalBlank(DWORD, HANDLE) {
  // Returns at once without waiting.
  return Ready("IDirectDraw::WaitForVerticalBlank");
}

}  // namespace w32::ddraw

using namespace w32;
using namespace w32::ddraw;

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* dd, IUnknown* outer) {
  if (!dd) return DDERR_INVALIDPARAMS;
  *dd = nullptr;
  HRESULT hr;
  if (Injected("DirectDrawCreate", hr)) return hr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (driver && *driver != GUID_NULL) return DDERR_INVALIDDIRECTDRAWGUID;
  // Made already initialised, unlike an object from the class registry, so a later Initialize with
  // an accepted driver answers DDERR_ALREADYINITIALIZED.
  auto* object = new (std::nothrow) DirectDrawObject(true);
  if (!object) return DDERR_OUTOFMEMORY;
  *dd = object;
  return DD_OK;
}

// Needs no DirectDraw object. The new clipper's first reference goes straight to the caller.
HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  HRESULT hr;
  if (Injected("DirectDrawCreateClipper", hr)) return hr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (flags) return DDERR_INVALIDPARAMS;
  auto* c = new (std::nothrow) Clipper;
  if (!c) return DDERR_OUTOFMEMORY;
  *clipper = c;
  return DD_OK;
}
