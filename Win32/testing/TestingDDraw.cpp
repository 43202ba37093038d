// DirectDraw test controls.
#include "TestingDDraw.h"

#include "../ddraw/Objects.h"

namespace w32 {

using namespace ddraw;

// Drives and inspects DirectDraw through the counters and the list of live surfaces that the ddraw
// code owns, keeping no state here. Interface pointers handed in by a test are turned back into
// the layer's own objects, so they must come from this layer.
void TestDDrawStillDrawing(int calls) { gBlitterBusy = calls > 0 ? calls : 0; }

void TestDDrawLoseSurfaces() {
  for (Surface* s : LiveSurfaces()) s->MarkLost();
}

TestDDrawObjects TestDDrawLiveObjects() {
  TestDDrawObjects o;
  o.directDraws = gDirectDrawCount.load();
  o.surfaces = gSurfaceCount.load();
  o.clippers = gClipperCount.load();
  o.palettes = gPaletteCount.load();
  return o;
}

int TestDDrawLockedSurfaces() {
  int n = 0;
  for (Surface* s : LiveSurfaces()) n += s->Locked() ? 1 : 0;
  return n;
}

int TestDDrawLockCalls(IDirectDrawSurface2* surface) {
  return surface ? Surface::From(surface)->LockCalls() : 0;
}

bool TestDDrawIsLocked(IDirectDrawSurface2* surface) {
  return surface && Surface::From(surface)->Locked();
}

HRESULT TestDDrawSurfaceOverMemory(IDirectDraw2* dd, uint8_t* pixels, int width, int height,
                                   int pitch, IDirectDrawSurface2** surface) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  // *surface is already null here, so a failure from this point on leaves no stale pointer. A
  // pitch below the width would make rows overlap.
  if (!dd || !pixels || width <= 0 || height <= 0 || pitch < width) return DDERR_INVALIDPARAMS;
  Surface* s = static_cast<DirectDrawObject*>(dd)->AdoptSurface(
      Surface::OverMemory(static_cast<DirectDrawObject*>(dd), pixels, width, height, pitch));
  // A null from AdoptSurface is reported as lack of memory.
  if (!s) return DDERR_OUTOFMEMORY;
  *surface = s->V2();
  return DD_OK;
}

void TestDDrawReset() { gBlitterBusy = 0; }

}  // namespace w32
