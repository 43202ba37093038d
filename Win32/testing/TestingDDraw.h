// Test controls for DirectDraw: a busy blitter, lost surfaces, the objects alive, surface locks
// and surfaces over a test's own memory.
//
// Any call fails by its name through TestFailCall (TestingFaults.h), returning the given result
// and doing nothing else: "DirectDrawCreate", "DirectDrawCreateClipper", "IDirectDraw::<call>"
// (either version of the object, e.g. "IDirectDraw::CreateSurface"), "IDirectDrawSurface::<call>"
// (either version: QueryInterface, Blt, BltFast, Lock, Unlock, Flip, GetAttachedSurface,
// GetSurfaceDesc, Restore, SetColorKey, SetPalette, SetClipper, PageLock, PageUnlock),
// "IDirectDrawClipper::<call>" and "IDirectDrawPalette::<call>". A surface whose Restore fails
// that way stays lost.
#pragma once

#include <cstdint>

#include "../WinTypes.h"

struct IDirectDraw2;
struct IDirectDrawSurface2;

namespace w32 {

// The blitter is busy for the next `calls` calls of Blt, Lock and Flip made without their wait
// flag: each answers DDERR_WASSTILLDRAWING. A call with its wait flag finds it done.
void TestDDrawStillDrawing(int calls);
// Every surface that exists now is lost (system-memory ones too), as when another program takes
// the display; each answers DDERR_SURFACELOST until its Restore.
void TestDDrawLoseSurfaces();

// DirectDraw objects alive now (leak checks).
struct TestDDrawObjects {
  int directDraws = 0, surfaces = 0, clippers = 0, palettes = 0;
};
TestDDrawObjects TestDDrawLiveObjects();
// Surfaces locked now, of all objects.
int TestDDrawLockedSurfaces();
// Locks of the surface that succeeded since it was made, and whether it is locked now.
int TestDDrawLockCalls(IDirectDrawSurface2* surface);
bool TestDDrawIsLocked(IDirectDrawSurface2* surface);

// A system-memory surface of dd whose pixels are the caller's (rows `pitch` bytes apart), for
// tests that guard the bytes around a surface. The memory must outlive the surface.
HRESULT TestDDrawSurfaceOverMemory(IDirectDraw2* dd, uint8_t* pixels, int width, int height,
                                   int pitch, IDirectDrawSurface2** surface);

// The blitter idle again.
void TestDDrawReset();

}  // namespace w32
