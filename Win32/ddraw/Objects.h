// The DirectDraw objects: the DirectDraw object, its surfaces, clippers and palettes. Every method
// runs on the program's one GUI thread; reference counts and the live counts are atomic all the
// same, so that a leak check may read them from anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "../DDraw.h"

namespace w32::ddraw {

class DirectDrawObject;
class Surface;
class Palette;
class Clipper;

// Gives the injected failure of `call`, if one is due.
bool Injected(const char* call, HRESULT& hr);

// Objects alive, for leak checks.
extern std::atomic<int> gDirectDrawCount;
extern std::atomic<int> gSurfaceCount;
extern std::atomic<int> gClipperCount;
extern std::atomic<int> gPaletteCount;

// The blitter: while busy, a Blt, Lock or Flip that does not wait answers DDERR_WASSTILLDRAWING
// and takes one step off; one that waits finds it done.
extern int gBlitterBusy;
// Answers DDERR_WASSTILLDRAWING for a call that does not wait while the blitter is busy.
bool BlitterStillDrawing(bool wait);

// Bytes of video memory the surfaces of every DirectDraw object take; the card's total and what is
// left of it beside the display's own frame.
extern long long gVideoBytesUsed;
long long VideoBytesTotal();
long long VideoBytesFree();

// Every surface that exists, in the order made.
std::vector<Surface*>& LiveSurfaces();
// True when r is not empty and lies inside a surface of width x height.
bool RectInside(const RECT& r, int width, int height);

// Where a surface's pixels live.
enum class Memory {
  Display,  // the primary: a view of the display's frame
  Video,    // the card's memory: lost with a change of display mode
  System,   // the program's memory
  Caller,   // memory a test handed over (see TestingDDraw.h)
};

class Palette final : public IDirectDrawPalette {
 public:
  Palette(DWORD caps, const PALETTEENTRY* entries);
  ~Palette();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCaps(LPDWORD caps) override;
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;
  HRESULT Initialize(LPDIRECTDRAW dd, DWORD flags, LPPALETTEENTRY table) override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;

  // Attached to (or taken off) a primary: the system palette follows it while attached.
  void AttachedToPrimary(bool on);
  // Writes entries [first, first + count) into the system palette, but for the entries the
  // system keeps (0 and 255 without DDPCAPS_ALLOW256).
  void Drive(int first, int count) const;

 private:
  std::atomic<ULONG> refs_{1};
  DWORD caps_;
  PALETTEENTRY entries_[256];
  int primaries_ = 0;  // primaries it is attached to
};

class Clipper final : public IDirectDrawClipper {
 public:
  Clipper();
  ~Clipper();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetClipList(LPRECT rect, LPRGNDATA list, LPDWORD size) override;
  HRESULT GetHWnd(HWND* hwnd) override;
  HRESULT Initialize(LPDIRECTDRAW dd, DWORD flags) override;
  HRESULT IsClipListChanged(BOOL* changed) override;
  HRESULT SetClipList(LPRGNDATA list, DWORD flags) override;
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override;

  // The clip list now: false when there is none (no window and no list set).
  bool CurrentList(std::vector<RECT>& out) const;

 private:
  std::atomic<ULONG> refs_{1};
  HWND hwnd_ = nullptr;
  bool haveList_ = false;
  std::vector<RECT> list_;
  std::vector<RECT> lastRead_;  // what GetClipList gave last, for IsClipListChanged
};

class Surface final : public IDirectDrawSurface, public IDirectDrawSurface2 {
 public:
  // A new surface with its pixels (none for the primary), or null when the memory cannot be had.
  static Surface* Make(DirectDrawObject* owner, Memory memory, DWORD caps, int width, int height);
  // Over memory that stays the caller's.
  static Surface* OverMemory(DirectDrawObject* owner, uint8_t* pixels, int width, int height,
                             int pitch);
  ~Surface();

  static Surface* From(IDirectDrawSurface* s) { return static_cast<Surface*>(s); }
  static Surface* From(IDirectDrawSurface2* s) { return static_cast<Surface*>(s); }
  IDirectDrawSurface* V1() { return this; }
  IDirectDrawSurface2* V2() { return this; }

  // IUnknown (both versions share the object's one count).
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // The first version's calls that name surfaces.
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE surface) override;
  HRESULT Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD flags,
              LPDDBLTFX fx) override;
  HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD trans) override;
  HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE surface) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* out) override;
  HRESULT UpdateOverlay(LPRECT srcRect, LPDIRECTDRAWSURFACE dst, LPRECT dstRect, DWORD flags,
                        LPDDOVERLAYFX fx) override;
  HRESULT UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE reference) override;
  // The second version's.
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE2 surface) override;
  HRESULT Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD flags,
              LPDDBLTFX fx) override;
  HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD trans) override;
  HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE2 surface) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE2 target, DWORD flags) override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE2* out) override;
  HRESULT UpdateOverlay(LPRECT srcRect, LPDIRECTDRAWSURFACE2 dst, LPRECT dstRect, DWORD flags,
                        LPDDOVERLAYFX fx) override;
  HRESULT UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE2 reference) override;
  HRESULT GetDDInterface(LPVOID* dd) override;
  HRESULT PageLock(DWORD flags) override;
  HRESULT PageUnlock(DWORD flags) override;
  // Both versions.
  HRESULT AddOverlayDirtyRect(LPRECT rect) override;
  HRESULT BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags) override;
  HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) override;
  HRESULT EnumOverlayZOrders(DWORD flags, LPVOID context,
                             LPDDENUMSURFACESCALLBACK callback) override;
  HRESULT GetBltStatus(DWORD flags) override;
  HRESULT GetCaps(LPDDSCAPS caps) override;
  HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) override;
  HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT GetFlipStatus(DWORD flags) override;
  HRESULT GetOverlayPosition(LPLONG x, LPLONG y) override;
  HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) override;
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT Initialize(LPDIRECTDRAW dd, LPDDSURFACEDESC desc) override;
  HRESULT IsLost() override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override;
  HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT SetOverlayPosition(LONG x, LONG y) override;
  HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;
  HRESULT Unlock(LPVOID pixels) override;
  HRESULT UpdateOverlayDisplay(DWORD flags) override;

  // --- for the rest of the library
  // Its DirectDraw object is gone: every call answers DDERR_INVALIDOBJECT from now on.
  void Orphan();
  // A flip chain: the back buffers this primary owns (one reference each).
  void SetBackBuffers(std::vector<Surface*> backs);
  bool IsLostNow() const;
  // The pixels and their pitch; null when lost or orphaned. The primary's are the frame's, valid
  // until the next change of display mode.
  uint8_t* Pixels(int& pitch);
  int Width() const { return width_; }
  int Height() const { return height_; }
  Memory MemoryKind() const { return memory_; }
  bool Locked() const { return locked_ != nullptr; }
  // The clip list of a Blt onto it, in its coordinates, cut to the surface; clipped is false
  // when it has no clipper. DDERR_NOCLIPLIST for a clipper with neither window nor list.
  HRESULT ClipRects(std::vector<RECT>& out, bool& clipped) const;
  // Its description (dwSize kept).
  void Describe(DDSURFACEDESC& d) const;
  bool SourceKey(DDCOLORKEY& key) const;
  // Test controls.
  void MarkLost() { lost_ = true; }
  int LockCalls() const { return lockCalls_; }

 private:
  Surface(DirectDrawObject* owner, Memory memory, DWORD caps, int width, int height);
  HRESULT Usable() const;  // DD_OK, DDERR_INVALIDOBJECT or DDERR_SURFACELOST
  HRESULT BltFrom(LPRECT dstRect, Surface* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT FlipChain(Surface* target, DWORD flags);
  HRESULT AttachedBackBuffer(LPDDSCAPS caps, Surface*& out);
  void Adopt(unsigned serial);  // sizes of the display now (the primary)

  std::atomic<ULONG> refs_{1};
  DirectDrawObject* owner_;
  Memory memory_;
  DWORD caps_;
  int width_, height_, pitch_;
  std::vector<uint8_t> own_;
  uint8_t* caller_ = nullptr;
  unsigned serial_ = 0;  // the display's mode serial it was made or restored in
  bool lost_ = false;
  uint8_t* locked_ = nullptr;  // what Lock gave, while locked
  int lockCalls_ = 0;
  int pageLocks_ = 0;
  bool hasSrcKey_ = false, hasDstKey_ = false;
  DDCOLORKEY srcKey_{}, dstKey_{};
  Palette* palette_ = nullptr;
  Clipper* clipper_ = nullptr;
  std::vector<Surface*> backs_;  // a flip chain's back buffers (owned references)
  Surface* front_ = nullptr;     // a back buffer's primary (not owned)
};

class DirectDrawObject final : public IDirectDraw, public IDirectDraw2 {
 public:
  explicit DirectDrawObject(bool initialised);
  ~DirectDrawObject();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Compact() override;
  HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                        IUnknown* outer) override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                        IUnknown* outer) override;
  HRESULT DuplicateSurface(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWSURFACE* copy) override;
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                           LPDDENUMMODESCALLBACK callback) override;
  HRESULT EnumSurfaces(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                       LPDDENUMSURFACESCALLBACK callback) override;
  HRESULT FlipToGDISurface() override;
  HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
  HRESULT GetDisplayMode(LPDDSURFACEDESC desc) override;
  HRESULT GetFourCCCodes(LPDWORD count, LPDWORD codes) override;
  HRESULT GetGDISurface(LPDIRECTDRAWSURFACE* surface) override;
  HRESULT GetMonitorFrequency(LPDWORD frequency) override;
  HRESULT GetScanLine(LPDWORD line) override;
  HRESULT GetVerticalBlankStatus(BOOL* inBlank) override;
  HRESULT Initialize(GUID* driver) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) override;
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate,
                         DWORD flags) override;
  HRESULT GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) override;

  // --- for its surfaces
  bool Exclusive() const;
  void SurfaceGone(Surface* s);  // a surface it made was freed
  Surface* Primary() const { return primary_; }
  // Lists a surface made outside CreateSurface as its own (null passes through).
  Surface* AdoptSurface(Surface* s);

 private:
  HRESULT Ready(const char* call) const;  // the injected failure of call, or DDERR_NOTINITIALIZED
  HRESULT MakePrimary(const DDSURFACEDESC& desc, Surface*& out);
  HRESULT MakeOffScreen(const DDSURFACEDESC& desc, Surface*& out);

  std::atomic<ULONG> refs_{1};
  bool initialised_;
  DWORD level_ = 0;  // cooperative level; 0 until set
  HWND window_ = nullptr;
  bool modeSet_ = false;  // SetDisplayMode changed the mode; RestoreDisplayMode undoes it
  Surface* primary_ = nullptr;
  std::vector<Surface*> surfaces_;  // every surface it made that still exists (not owned)
};

}  // namespace w32::ddraw
