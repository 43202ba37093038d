// CoreDD: the DirectDraw layer of the display. One context stands for one DirectDraw display: the
// DirectDraw object, the primary surface (index -1), one back buffer (index 0), up to 24
// off-screen surfaces (indexes 1 to 24), a clipper and a palette object. The engine makes one
// windowed context at start-up under DirectDraw (gCoreDD); its ports are surfaces of it.
//
// Results are 1 for success and 0 for failure unless said otherwise. A null context, or one
// without its DirectDraw object, shows "DD Error" and gives 0 or null; the operations marked
// "quiet" give 0 or null for one without a box. DirectDraw failures are shown by DDErrReport.
// Rows of every surface are stepped by the surface's width, whatever pitch a lock reports.
#pragma once

#include <cstdint>

#include "DDraw.h"
#include "Windows.h"

struct DDClip;
struct DDPal;

enum { COREDD_SLOTS = 26, COREDD_MAX_OFFSCREEN = 24 };

// Index, width, height and the system-memory flag of a surface.
struct CoreDDSurfaceRecord {
  int32_t index;
  int32_t width;
  int32_t height;
  int32_t systemMemory;
};

struct CoreDDContext {
  int32_t width;  // display size and depth asked for at creation
  int32_t height;
  int32_t depth;
  int32_t backBufferCount;  // full screen: the flip chain's count
  RECT windowRect;          // screen rectangle the back buffer is presented to
  DDSURFACEDESC
  primaryDesc;  // the primary's creation description; its caps go to GetAvailableVidMem
  IDirectDraw* firstVersion;    // set only by CDirDraw::Init
  IDirectDraw2* directDraw;     // null: the context is not usable
  IDirectDrawSurface* scratch;  // a first-version surface held until its second version is had
  IDirectDrawSurface2* primary;
  IDirectDrawSurface2* backBuffer;
  CoreDDSurfaceRecord primaryRecord;
  CoreDDSurfaceRecord backRecord;
  uint32_t offScreenCount;
  IDirectDrawSurface2* offScreen[COREDD_SLOTS];  // slot n holds index n; slot 0 is never filled
  int32_t colourKeyed[COREDD_SLOTS];             // a source key was set (slot 0: the back buffer)
  CoreDDSurfaceRecord offScreenRecords[COREDD_SLOTS];
  uint8_t* primaryLock;  // pixel pointers while locked
  uint8_t* backLock;
  uint8_t* offScreenLocks[COREDD_SLOTS];
  HWND window;
  int32_t fullScreen;
  DDPal* palette;
  DDClip* clipper;
};

extern CoreDDContext* gCoreDD;
// 1: every off-screen surface and the windowed back buffer live in system memory.
extern int32_t gForceSystemMemory;

// ---------------------------------------------------------------- life cycle

// Windowed: the window's client area on screen, one back buffer of at least the work port's
// PortSizeTable size, a clipper on the primary. Full screen: exclusive mode, the display mode, a
// flip chain. Null on failure, with everything made so far released.
CoreDDContext* CoreDDCreate(HWND window, int32_t width, int32_t height, int32_t depth,
                            int32_t fullScreen, int32_t backBufferCount);
// Releases everything and frees the context, with a beep before and after.
void CoreDDDestroy(CoreDDContext* context);
// A new window rectangle (negative values keep the old left and top, and take the context's
// width and height); windowed, the back buffer is made anew at that size, never below the work
// port's size. Returns the last ClientToScreen result.
BOOL CoreDDResizeBackBuffer(CoreDDContext* context, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
// Quiet: 1 when the DirectDraw object exists.
int CoreDDIsReady(CoreDDContext* context);

int CoreDDIsFullScreen(CoreDDContext* context);
int32_t CoreDDGetWidth(CoreDDContext* context);
int32_t CoreDDGetHeight(CoreDDContext* context);
int32_t CoreDDGetDepth(CoreDDContext* context);
HWND CoreDDGetWindow(CoreDDContext* context);
uint32_t CoreDDGetSurfaceCount(CoreDDContext* context);
uint32_t CoreDDGetOffScreenCount(CoreDDContext* context);
int CoreDDHasPalette(CoreDDContext* context);
int CoreDDHasOffScreen(CoreDDContext* context, int index);
// The record of index -1, 0 or an occupied slot, else null.
CoreDDSurfaceRecord* CoreDDGetSurfaceRecord(CoreDDContext* context, int index);
int32_t CoreDDGetSurfaceIndex(CoreDDContext* context, int index);
int32_t CoreDDGetSurfaceWidth(CoreDDContext* context, int index);
int32_t CoreDDGetSurfaceHeight(CoreDDContext* context, int index);
int32_t CoreDDIsSystemMemory(CoreDDContext* context, int index);

// ---------------------------------------------------------------- surfaces

// Makes the primary and the back buffer; a DirectDraw result (E_FAIL without a context).
HRESULT InitPrimAndBack(CoreDDContext* context, int32_t width, int32_t height, int32_t depth,
                        int32_t fullScreen, int32_t backBufferCount);
// A new off-screen surface that the caller owns until it attaches it, or null.
IDirectDrawSurface2* CreateOffScreenSurface(CoreDDContext* context, int32_t width, int32_t height);
// Puts the surface into slot index (1 to 24, empty) and fills its record.
int AttachOffScreenSurface(CoreDDContext* context, IDirectDrawSurface2* surface, int index);
// Quiet: the surface of the index, or null.
IDirectDrawSurface2* FetchSurface(CoreDDContext* context, int index);
// Quiet: releases the surface of the index when there is one.
void CoreDDReleaseSurface(CoreDDContext* context, int index);
int GetSurfaceDesc(CoreDDContext* context, int index, DDSURFACEDESC* description);
int GetAvailableMemory(CoreDDContext* context, DWORD* total, DWORD* free);

// Locks surface `index` (rect null: the whole surface) and gives its pixels, or null; the pointer
// is kept as the index's lock pointer.
uint8_t* LockSurface(CoreDDContext* context, int index, RECT* rect, int wait);
// 1 when the surface was unlocked and its lock pointer cleared.
int UnlockSurface(CoreDDContext* context, int index);
uint8_t* CoreDDGetSurfaceMemory(CoreDDContext* context, int index, RECT* rect);
int CoreDDReleaseSurfaceMemory(CoreDDContext* context, int index);
int PageLock(CoreDDContext* context, int index);
int PageUnlock(CoreDDContext* context, int index);

// Quiet. A DirectDraw result: the surface's Restore, or E_INVALIDARG for a missing surface (and
// for a null context). The two below give 0 when everything came back, else the last failure.
HRESULT RestoreSurface(CoreDDContext* context, int index);
HRESULT RestoreAllSurfaces(CoreDDContext* context);
HRESULT RestoreOffScreenSurfaces(CoreDDContext* context);

// ---------------------------------------------------------------- palette

int CoreDDCreatePalette(CoreDDContext* context, const PALETTEENTRY* entries, int32_t count,
                        int32_t apply);
int CoreDDAttachPalette(CoreDDContext* context, int index);
// Takes 256 entries of blue, green, red and a spare byte, and announces setting the primary's and
// the back buffer's palette from them.
int SetPalette(CoreDDContext* context, const uint8_t* entries);

// ---------------------------------------------------------------- fills, blits, presentation

// Fills repeat after a restore of a lost surface; a fill that fails otherwise is reported and
// gives 0. Colour is what DirectDraw writes: for 8-bit surfaces the colour index.
int ClearSurface(CoreDDContext* context, int index);
int FillSurfaceRGB(CoreDDContext* context, int index, DWORD colour);
int FillSurfaceRectRGB(CoreDDContext* context, int index, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, DWORD colour);
// Quiet. The colour of a red, green, blue, flags entry as 0x00RRGGBB.
int FillSurfaceRGBEntry(CoreDDContext* context, int index, const uint8_t* entry);
// Copies the source rectangle to x, y of the destination; flags DDBLTFAST_SRCCOLORKEY skips the
// source's key colour. Retries after restoring lost surfaces while the restore succeeds.
int BlitSurface(CoreDDContext* context, IDirectDrawSurface2* source,
                IDirectDrawSurface2* destination, int32_t x, int32_t y, RECT* sourceRect,
                DWORD flags);
int BlitImage(CoreDDContext* context, int32_t x, int32_t y, int index, RECT* sourceRect);
int BlitImageToRect(CoreDDContext* context, RECT* destinationRect, int index, RECT* sourceRect);
// Copies a rectangle of an 8-bit image (rows `pitch` bytes apart; size must be its width x
// height) to x, y of the surface of the index.
int BlitBits(CoreDDContext* context, int32_t x, int32_t y, int index, const uint8_t* bits,
             int32_t size, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pitch);
// The surface's source colour key becomes that one colour (with a box saying so).
int SetTransparentColor(CoreDDContext* context, int index, DWORD colour);
// Quiet. Full screen: flips. Windowed: the window-sized top-left part of the back buffer to the
// window's rectangle on the primary.
int CoreDDPresent(CoreDDContext* context);
int FlipToGDISurface(CoreDDContext* context);

// ---------------------------------------------------------------- the CDirDraw test routines

// A full-screen DirectDraw display set up step by step, each step announced in a box.
class CDirDraw {
 public:
  // A first-version object (its second version becomes the context's), exclusive mode, 640x480x8.
  static int Init(CoreDDContext* context);
  // The primary with one back buffer.
  static int InitMainSurfaces(CoreDDContext* context);
  // Releases the palette, the clipper and every surface, and restores the display mode.
  static int ReleaseAll(CoreDDContext* context);
};
