// ddraw: DirectDraw over the emulated display, for 8-bit palettised surfaces.
//
// A DirectDraw object (CoCreateInstance(CLSID_DirectDraw) then Initialize, or DirectDrawCreate)
// makes surfaces, clippers and palettes. Every surface holds one byte per pixel:
//   - the primary surface is a view of the display's frame (gdi32's screen): its size is the
//     display mode's, its rows are the display's width apart, and what is written into it is on
//     screen at the next pump step. A change of display mode loses it; Restore then views the new
//     mode. A full-screen primary made with DDSCAPS_FLIP | DDSCAPS_COMPLEX carries its back
//     buffers; Flip exchanges their contents with the display's.
//   - off-screen surfaces live in system memory (DDSCAPS_SYSTEMMEMORY) or in the machine's video
//     memory (machine.ini [display] videomemory, in KiB); a change of display mode loses the
//     video-memory ones, never the system-memory ones. Their rows are their width apart.
// A palette attached to the primary drives the system palette (entries 0 and 255 only when it was
// made with DDPCAPS_ALLOW256); an unattached palette changes only itself. A clipper attached to a
// surface keeps Blt inside its clip list: the visible part of its window's client area (in screen
// coordinates) or the rectangles given to SetClipList.
//
// Records carry their own size: DDSURFACEDESC and DDBLTFX are refused (DDERR_INVALIDPARAMS)
// unless dwSize is their sizeof in this build (108 and 100 bytes are their 32-bit sizes; the
// pointer fields make them larger here). Objects keep real reference counts; a surface keeps a
// reference to the clipper and the palette attached to it. Releasing the DirectDraw object
// releases the display mode it set; its surfaces then answer DDERR_INVALIDOBJECT until they are
// released themselves. Everything here is used from one thread.
#pragma once

#include "Ole.h"
#include "WinTypes.h"
#include "gdi32/Gdi32.h"

struct IDirectDraw;
struct IDirectDraw2;
struct IDirectDrawSurface;
struct IDirectDrawSurface2;
struct IDirectDrawPalette;
struct IDirectDrawClipper;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw2* LPDIRECTDRAW2;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawSurface2* LPDIRECTDRAWSURFACE2;
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

// ---------------------------------------------------------------- results

#define _FACDD 0x876
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)

#define DD_OK S_OK
#define DDERR_ALREADYINITIALIZED MAKE_DDHRESULT(5)
#define DDERR_CANNOTATTACHSURFACE MAKE_DDHRESULT(10)
#define DDERR_CANNOTDETACHSURFACE MAKE_DDHRESULT(20)
#define DDERR_CURRENTLYNOTAVAIL MAKE_DDHRESULT(40)
#define DDERR_EXCEPTION MAKE_DDHRESULT(55)
#define DDERR_GENERIC E_FAIL
#define DDERR_HEIGHTALIGN MAKE_DDHRESULT(90)
#define DDERR_INCOMPATIBLEPRIMARY MAKE_DDHRESULT(95)
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDCLIPLIST MAKE_DDHRESULT(110)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_LOCKEDSURFACES MAKE_DDHRESULT(160)
#define DDERR_NO3D MAKE_DDHRESULT(170)
#define DDERR_NOALPHAHW MAKE_DDHRESULT(180)
#define DDERR_NOCLIPLIST MAKE_DDHRESULT(205)
#define DDERR_NOCOLORCONVHW MAKE_DDHRESULT(210)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOCOLORKEY MAKE_DDHRESULT(215)
#define DDERR_NOCOLORKEYHW MAKE_DDHRESULT(220)
#define DDERR_NODIRECTDRAWSUPPORT MAKE_DDHRESULT(222)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_NOGDI MAKE_DDHRESULT(240)
#define DDERR_NOMIRRORHW MAKE_DDHRESULT(250)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOOVERLAYHW MAKE_DDHRESULT(260)
#define DDERR_NORASTEROPHW MAKE_DDHRESULT(280)
#define DDERR_NOROTATIONHW MAKE_DDHRESULT(290)
#define DDERR_NOSTRETCHHW MAKE_DDHRESULT(310)
#define DDERR_NOT4BITCOLOR MAKE_DDHRESULT(316)
#define DDERR_NOT4BITCOLORINDEX MAKE_DDHRESULT(317)
#define DDERR_NOT8BITCOLOR MAKE_DDHRESULT(320)
#define DDERR_NOTEXTUREHW MAKE_DDHRESULT(330)
#define DDERR_NOVSYNCHW MAKE_DDHRESULT(335)
#define DDERR_NOZBUFFERHW MAKE_DDHRESULT(340)
#define DDERR_NOZOVERLAYHW MAKE_DDHRESULT(350)
#define DDERR_OUTOFCAPS MAKE_DDHRESULT(360)
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_OVERLAYCANTCLIP MAKE_DDHRESULT(382)
#define DDERR_OVERLAYCOLORKEYONLYONEACTIVE MAKE_DDHRESULT(384)
#define DDERR_PALETTEBUSY MAKE_DDHRESULT(387)
#define DDERR_COLORKEYNOTSET MAKE_DDHRESULT(400)
#define DDERR_SURFACEALREADYATTACHED MAKE_DDHRESULT(410)
#define DDERR_SURFACEALREADYDEPENDENT MAKE_DDHRESULT(420)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_CANTLOCKSURFACE MAKE_DDHRESULT(435)
#define DDERR_SURFACEISOBSCURED MAKE_DDHRESULT(440)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_SURFACENOTATTACHED MAKE_DDHRESULT(460)
#define DDERR_TOOBIGHEIGHT MAKE_DDHRESULT(470)
#define DDERR_TOOBIGSIZE MAKE_DDHRESULT(480)
#define DDERR_TOOBIGWIDTH MAKE_DDHRESULT(490)
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_UNSUPPORTEDFORMAT MAKE_DDHRESULT(510)
#define DDERR_UNSUPPORTEDMASK MAKE_DDHRESULT(520)
#define DDERR_VERTICALBLANKINPROGRESS MAKE_DDHRESULT(537)
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_XALIGN MAKE_DDHRESULT(560)
#define DDERR_INVALIDDIRECTDRAWGUID MAKE_DDHRESULT(561)
#define DDERR_DIRECTDRAWALREADYCREATED MAKE_DDHRESULT(562)
#define DDERR_NODIRECTDRAWHW MAKE_DDHRESULT(563)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_NOEMULATION MAKE_DDHRESULT(565)
#define DDERR_REGIONTOOSMALL MAKE_DDHRESULT(566)
#define DDERR_CLIPPERISUSINGHWND MAKE_DDHRESULT(567)
#define DDERR_NOCLIPPERATTACHED MAKE_DDHRESULT(568)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_HWNDSUBCLASSED MAKE_DDHRESULT(570)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_NOPALETTEATTACHED MAKE_DDHRESULT(572)
#define DDERR_NOPALETTEHW MAKE_DDHRESULT(573)
#define DDERR_BLTFASTCANTCLIP MAKE_DDHRESULT(574)
#define DDERR_NOBLTHW MAKE_DDHRESULT(575)
#define DDERR_NODDROPSHW MAKE_DDHRESULT(576)
#define DDERR_OVERLAYNOTVISIBLE MAKE_DDHRESULT(577)
#define DDERR_NOOVERLAYDEST MAKE_DDHRESULT(578)
#define DDERR_INVALIDPOSITION MAKE_DDHRESULT(579)
#define DDERR_NOTAOVERLAYSURFACE MAKE_DDHRESULT(580)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_CANTDUPLICATE MAKE_DDHRESULT(583)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_IMPLICITLYCREATED MAKE_DDHRESULT(588)
#define DDERR_NOTPALETTIZED MAKE_DDHRESULT(589)
#define DDERR_NOTPAGELOCKED MAKE_DDHRESULT(600)
#define DDERR_NOTINITIALIZED CO_E_NOTINITIALIZED

// ---------------------------------------------------------------- flags

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_ALLOWREBOOT 0x00000002
#define DDSCL_NOWINDOWCHANGES 0x00000004
#define DDSCL_NORMAL 0x00000008
#define DDSCL_EXCLUSIVE 0x00000010
#define DDSCL_ALLOWMODEX 0x00000040

// Which fields of a DDSURFACEDESC are valid.
#define DDSD_CAPS 0x00000001
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_ZBUFFERBITDEPTH 0x00000040
#define DDSD_ALPHABITDEPTH 0x00000080
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_CKDESTOVERLAY 0x00002000
#define DDSD_CKDESTBLT 0x00004000
#define DDSD_CKSRCOVERLAY 0x00008000
#define DDSD_CKSRCBLT 0x00010000
#define DDSD_MIPMAPCOUNT 0x00020000
#define DDSD_REFRESHRATE 0x00040000

// Surface capabilities.
#define DDSCAPS_ALPHA 0x00000002
#define DDSCAPS_BACKBUFFER 0x00000004
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_OVERLAY 0x00000080
#define DDSCAPS_PALETTE 0x00000100
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_TEXTURE 0x00001000
#define DDSCAPS_3DDEVICE 0x00002000
#define DDSCAPS_VIDEOMEMORY 0x00004000
#define DDSCAPS_VISIBLE 0x00008000
#define DDSCAPS_WRITEONLY 0x00010000
#define DDSCAPS_ZBUFFER 0x00020000
#define DDSCAPS_OWNDC 0x00040000

// Pixel formats.
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// Blt.
#define DDBLT_ALPHADEST 0x00000001
#define DDBLT_ALPHAEDGEBLEND 0x00000010
#define DDBLT_ALPHASRC 0x00000020
#define DDBLT_ASYNC 0x00000200
#define DDBLT_COLORFILL 0x00000400
#define DDBLT_DDFX 0x00000800
#define DDBLT_DDROPS 0x00001000
#define DDBLT_KEYDEST 0x00002000
#define DDBLT_KEYDESTOVERRIDE 0x00004000
#define DDBLT_KEYSRC 0x00008000
#define DDBLT_KEYSRCOVERRIDE 0x00010000
#define DDBLT_ROP 0x00020000
#define DDBLT_ROTATIONANGLE 0x00040000
#define DDBLT_ZBUFFER 0x00080000
#define DDBLT_WAIT 0x01000000
#define DDBLT_DEPTHFILL 0x02000000

// BltFast.
#define DDBLTFAST_NOCOLORKEY 0x00000000
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_DESTCOLORKEY 0x00000002
#define DDBLTFAST_WAIT 0x00000010

// Lock, Flip and the status queries.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000
#define DDLOCK_WAIT 0x00000001
#define DDLOCK_EVENT 0x00000002
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020
#define DDFLIP_WAIT 0x00000001
#define DDGBS_CANBLT 0x00000001
#define DDGBS_ISBLTDONE 0x00000002
#define DDGFS_CANFLIP 0x00000001
#define DDGFS_ISFLIPDONE 0x00000002

// Colour keys.
#define DDCKEY_COLORSPACE 0x00000001
#define DDCKEY_DESTBLT 0x00000002
#define DDCKEY_DESTOVERLAY 0x00000004
#define DDCKEY_SRCBLT 0x00000008
#define DDCKEY_SRCOVERLAY 0x00000010

// Palettes.
#define DDPCAPS_4BIT 0x00000001
#define DDPCAPS_8BITENTRIES 0x00000002
#define DDPCAPS_8BIT 0x00000004
#define DDPCAPS_INITIALIZE 0x00000008
#define DDPCAPS_PRIMARYSURFACE 0x00000010
#define DDPCAPS_PRIMARYSURFACELEFT 0x00000020
#define DDPCAPS_ALLOW256 0x00000040
#define DDPCAPS_VSYNC 0x00000080
#define DDPCAPS_1BIT 0x00000100
#define DDPCAPS_2BIT 0x00000200

// EnumDisplayModes and WaitForVerticalBlank.
#define DDEDM_REFRESHRATES 0x00000001
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1
#define DDWAITVB_BLOCKBEGIN 0x00000001
#define DDWAITVB_BLOCKEND 0x00000004

// ---------------------------------------------------------------- records

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDSCAPS {
  DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  union {
    DWORD dwRGBBitCount;
    DWORD dwYUVBitCount;
    DWORD dwZBufferBitDepth;
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask;
    DWORD dwYBitMask;
  };
  union {
    DWORD dwGBitMask;
    DWORD dwUBitMask;
  };
  union {
    DWORD dwBBitMask;
    DWORD dwVBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask;
    DWORD dwYUVAlphaBitMask;
  };
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;
static_assert(sizeof(DDPIXELFORMAT) == 32, "eight 32-bit fields");

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;
    DWORD dwLinearSize;
  };
  DWORD dwBackBufferCount;
  union {
    DWORD dwMipMapCount;
    DWORD dwZBufferBitDepth;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == 108, "the 32-bit layout");

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  union {
    DWORD dwZDestConst;
    LPDIRECTDRAWSURFACE lpDDSZBufferDest;
  };
  DWORD dwZSrcConstBitDepth;
  union {
    DWORD dwZSrcConst;
    LPDIRECTDRAWSURFACE lpDDSZBufferSrc;
  };
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  union {
    DWORD dwAlphaDestConst;
    LPDIRECTDRAWSURFACE lpDDSAlphaDest;
  };
  DWORD dwAlphaSrcConstBitDepth;
  union {
    DWORD dwAlphaSrcConst;
    LPDIRECTDRAWSURFACE lpDDSAlphaSrc;
  };
  union {
    DWORD dwFillColor;
    DWORD dwFillDepth;
    DWORD dwFillPixel;
    LPDIRECTDRAWSURFACE lpDDSPattern;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};
typedef DDBLTFX* LPDDBLTFX;
static_assert(sizeof(void*) != 4 || sizeof(DDBLTFX) == 100, "the 32-bit layout");

// A clip list: the header, then nCount RECTs.
struct RGNDATAHEADER {
  DWORD dwSize;  // sizeof(RGNDATAHEADER)
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
typedef RGNDATA* LPRGNDATA;
#define RDH_RECTANGLES 1

// Records of calls this layer does not provide (they answer DDERR_UNSUPPORTED).
struct DDCAPS;
struct DDBLTBATCH;
struct DDOVERLAYFX;
typedef DDCAPS* LPDDCAPS;
typedef DDBLTBATCH* LPDDBLTBATCH;
typedef DDOVERLAYFX* LPDDOVERLAYFX;

typedef HRESULT (*LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC desc, LPVOID context);
typedef HRESULT (*LPDDENUMSURFACESCALLBACK)(LPDIRECTDRAWSURFACE surface, LPDDSURFACEDESC desc,
                                            LPVOID context);

// ---------------------------------------------------------------- interfaces

// The clip list of a surface's Blt.
struct IDirectDrawClipper : IUnknown {
  // The clip list as it stands (intersected with rect when given): with a window, the visible part
  // of its client area in screen coordinates. A null list asks for the size needed;
  // DDERR_REGIONTOOSMALL when *size is too small, DDERR_NOCLIPLIST without a window or a list.
  virtual HRESULT GetClipList(LPRECT rect, LPRGNDATA list, LPDWORD size) = 0;
  virtual HRESULT GetHWnd(HWND* hwnd) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW dd, DWORD flags) = 0;
  // Whether the clip list changed since it was last read.
  virtual HRESULT IsClipListChanged(BOOL* changed) = 0;
  // DDERR_CLIPPERISUSINGHWND while a window is set; null clears the list.
  virtual HRESULT SetClipList(LPRGNDATA list, DWORD flags) = 0;
  // Null: no window (the rectangles of SetClipList, if any, apply).
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;

 protected:
  ~IDirectDrawClipper() = default;
};

struct IDirectDrawPalette : IUnknown {
  virtual HRESULT GetCaps(LPDWORD caps) = 0;
  // start + count must not pass 256; flags must be 0.
  virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW dd, DWORD flags, LPPALETTEENTRY table) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;

 protected:
  ~IDirectDrawPalette() = default;
};

// The first and second versions of a surface differ in the surfaces they take and give.
struct IDirectDrawSurface : IUnknown {
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE surface) = 0;
  virtual HRESULT AddOverlayDirtyRect(LPRECT rect) = 0;
  // Copies (stretched when the rectangles' sizes differ) or fills (DDBLT_COLORFILL with
  // fx->dwFillColor). Null rectangles mean whole surfaces. DDERR_INVALIDRECT, with nothing
  // written, for an empty or inverted rectangle, a source rectangle outside the source or a
  // destination outside a surface without a clipper; DDERR_SURFACEBUSY while either surface is
  // locked; DDERR_SURFACELOST when either is lost; DDERR_WASSTILLDRAWING while the blitter is
  // busy, unless DDBLT_WAIT. DDBLT_KEYSRC skips the source's colour-key pixels.
  virtual HRESULT Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD flags,
                      LPDDBLTFX fx) = 0;
  virtual HRESULT BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags) = 0;
  // An unscaled copy to x, y; refused (DDERR_BLTFASTCANTCLIP) with a clipper attached.
  virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE src, LPRECT srcRect,
                          DWORD trans) = 0;
  virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE surface) = 0;
  virtual HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) = 0;
  virtual HRESULT EnumOverlayZOrders(DWORD flags, LPVOID context,
                                     LPDDENUMSURFACESCALLBACK callback) = 0;
  // Full-screen flip chains in exclusive mode only.
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) = 0;
  // DDSCAPS_BACKBUFFER of a flip chain's primary: its first back buffer; else DDERR_NOTFOUND.
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* out) = 0;
  virtual HRESULT GetBltStatus(DWORD flags) = 0;
  virtual HRESULT GetCaps(LPDDSCAPS caps) = 0;
  virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetFlipStatus(DWORD flags) = 0;
  virtual HRESULT GetOverlayPosition(LPLONG x, LPLONG y) = 0;
  virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW dd, LPDDSURFACEDESC desc) = 0;
  virtual HRESULT IsLost() = 0;
  // The pixels of rect (null: the whole surface) in desc->lpSurface, rows desc->lPitch apart,
  // until Unlock. One lock at a time: DDERR_SURFACEBUSY while locked.
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  // Brings a lost surface back (its pixels are then undefined); DD_OK for one that is not lost.
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
  // DDCKEY_SRCBLT or DDCKEY_DESTBLT, with DDCKEY_COLORSPACE for a range; a null key removes it.
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT SetOverlayPosition(LONG x, LONG y) = 0;
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
  // The pointer Lock gave, or null.
  virtual HRESULT Unlock(LPVOID pixels) = 0;
  virtual HRESULT UpdateOverlay(LPRECT srcRect, LPDIRECTDRAWSURFACE dst, LPRECT dstRect,
                                DWORD flags, LPDDOVERLAYFX fx) = 0;
  virtual HRESULT UpdateOverlayDisplay(DWORD flags) = 0;
  virtual HRESULT UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE reference) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

struct IDirectDrawSurface2 : IUnknown {
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE2 surface) = 0;
  virtual HRESULT AddOverlayDirtyRect(LPRECT rect) = 0;
  virtual HRESULT Blt(LPRECT dstRect, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect, DWORD flags,
                      LPDDBLTFX fx) = 0;
  virtual HRESULT BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE2 src, LPRECT srcRect,
                          DWORD trans) = 0;
  virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE2 surface) = 0;
  virtual HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) = 0;
  virtual HRESULT EnumOverlayZOrders(DWORD flags, LPVOID context,
                                     LPDDENUMSURFACESCALLBACK callback) = 0;
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE2 target, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE2* out) = 0;
  virtual HRESULT GetBltStatus(DWORD flags) = 0;
  virtual HRESULT GetCaps(LPDDSCAPS caps) = 0;
  virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetFlipStatus(DWORD flags) = 0;
  virtual HRESULT GetOverlayPosition(LPLONG x, LPLONG y) = 0;
  virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW dd, LPDDSURFACEDESC desc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT SetOverlayPosition(LONG x, LONG y) = 0;
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
  virtual HRESULT Unlock(LPVOID pixels) = 0;
  virtual HRESULT UpdateOverlay(LPRECT srcRect, LPDIRECTDRAWSURFACE2 dst, LPRECT dstRect,
                                DWORD flags, LPDDOVERLAYFX fx) = 0;
  virtual HRESULT UpdateOverlayDisplay(DWORD flags) = 0;
  virtual HRESULT UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE2 reference) = 0;
  // The DirectDraw object that made the surface (its IDirectDraw).
  virtual HRESULT GetDDInterface(LPVOID* dd) = 0;
  // Page locks of system memory are only counted (nothing here is ever paged out).
  virtual HRESULT PageLock(DWORD flags) = 0;
  virtual HRESULT PageUnlock(DWORD flags) = 0;

 protected:
  ~IDirectDrawSurface2() = default;
};

// The DirectDraw object. Every call but Initialize answers DDERR_NOTINITIALIZED until Initialize
// has succeeded (DirectDrawCreate does it at once).
struct IDirectDraw : IUnknown {
  virtual HRESULT Compact() = 0;
  virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
  // DDPCAPS_8BIT palettes only.
  virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                IUnknown* outer) = 0;
  // Needs a cooperative level. The primary (DDSCAPS_PRIMARYSURFACE, no size) once per object;
  // with DDSCAPS_FLIP | DDSCAPS_COMPLEX and a back buffer count, in exclusive mode only.
  // Off-screen surfaces (DDSCAPS_OFFSCREENPLAIN, a width and a height) go to video memory when it
  // holds them unless DDSCAPS_SYSTEMMEMORY asks otherwise.
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                IUnknown* outer) = 0;
  virtual HRESULT DuplicateSurface(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWSURFACE* copy) = 0;
  // The machine's display modes (desc, when given, filters by its width, height and pixel format).
  virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                                   LPDDENUMMODESCALLBACK callback) = 0;
  virtual HRESULT EnumSurfaces(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                               LPDDENUMSURFACESCALLBACK callback) = 0;
  // In exclusive mode: the display shows what GDI draws (the primary's own memory).
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT GetFourCCCodes(LPDWORD count, LPDWORD codes) = 0;
  virtual HRESULT GetGDISurface(LPDIRECTDRAWSURFACE* surface) = 0;
  virtual HRESULT GetMonitorFrequency(LPDWORD frequency) = 0;
  virtual HRESULT GetScanLine(LPDWORD line) = 0;
  virtual HRESULT GetVerticalBlankStatus(BOOL* inBlank) = 0;
  // Null or the default driver's GUID.
  virtual HRESULT Initialize(GUID* driver) = 0;
  // Back to the display mode before this object's SetDisplayMode.
  virtual HRESULT RestoreDisplayMode() = 0;
  // DDSCL_NORMAL (any window or none), or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN with a window (one
  // object at a time), each with DDSCL_ALLOWREBOOT, DDSCL_NOWINDOWCHANGES, DDSCL_ALLOWMODEX.
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  // One of the machine's modes, through ChangeDisplaySettingsA: windows follow, the primary and
  // video-memory surfaces are lost.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

 protected:
  ~IDirectDraw() = default;
};

struct IDirectDraw2 : IUnknown {
  virtual HRESULT Compact() = 0;
  virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                IUnknown* outer) = 0;
  virtual HRESULT DuplicateSurface(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWSURFACE* copy) = 0;
  virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                                   LPDDENUMMODESCALLBACK callback) = 0;
  virtual HRESULT EnumSurfaces(DWORD flags, LPDDSURFACEDESC desc, LPVOID context,
                               LPDDENUMSURFACESCALLBACK callback) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT GetFourCCCodes(LPDWORD count, LPDWORD codes) = 0;
  virtual HRESULT GetGDISurface(LPDIRECTDRAWSURFACE* surface) = 0;
  virtual HRESULT GetMonitorFrequency(LPDWORD frequency) = 0;
  virtual HRESULT GetScanLine(LPDWORD line) = 0;
  virtual HRESULT GetVerticalBlankStatus(BOOL* inBlank) = 0;
  virtual HRESULT Initialize(GUID* driver) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  // The refresh rate may be 0 (the default) or 60; flags must be 0.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate,
                                 DWORD flags) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
  // Video memory for surfaces of these capabilities: the machine's total and what the display and
  // the video-memory surfaces leave free. DDERR_INVALIDCAPS for system memory.
  virtual HRESULT GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) = 0;

 protected:
  ~IDirectDraw2() = default;
};

// ---------------------------------------------------------------- identifiers and creation

extern const CLSID CLSID_DirectDraw;         // {D7B70EE0-4340-11CF-B063-0020AFC2CD35}
extern const CLSID CLSID_DirectDrawClipper;  // {593817A0-7DB3-11CF-A2DE-00AA00B93356}
extern const IID IID_IDirectDraw;            // {6C14DB80-A733-11CE-A521-0020AF0BE560}
extern const IID IID_IDirectDraw2;           // {B3A6F3E0-2B43-11CF-A2DE-00AA00B93356}
extern const IID IID_IDirectDrawSurface;     // {6C14DB81-A733-11CE-A521-0020AF0BE560}
extern const IID IID_IDirectDrawSurface2;    // {57805885-6EEC-11CF-9441-A82303C10E27}
extern const IID IID_IDirectDrawPalette;     // {6C14DB84-A733-11CE-A521-0020AF0BE560}
extern const IID IID_IDirectDrawClipper;     // {6C14DB85-A733-11CE-A521-0020AF0BE560}

// A DirectDraw object for the display driver (null: the default one), already initialised.
HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* dd, IUnknown* outer);
// A clipper that belongs to no DirectDraw object.
HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer);
