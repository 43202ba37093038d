// DDClip: the engine's object around one DirectDraw clipper, bound to a window and attached to a
// surface, so that copies onto the surface stay inside the window's visible parts.
#pragma once

#include "DDraw.h"

struct DDClip {
  IDirectDraw2* directDraw;      // the object that made the clipper (not owned)
  IDirectDrawSurface2* surface;  // the surface it is attached to (not owned)
  IDirectDrawClipper* clipper;   // owned; null after release
  HWND window;                   // the window given at creation
};

// A new record with its clipper bound to the window and attached to the surface, or null (after
// the failure's report) with nothing left behind.
DDClip* DDClipCreate(IDirectDraw2* directDraw, IDirectDrawSurface2* surface, HWND window);
// Releases the clipper (when held) and frees the record; 0 for a null record.
int DDClipRelease(DDClip* clip);
// The clipper's calls; a null record or one without its clipper gives "DD Error" and E_FAIL.
HRESULT DDClipSetHWnd(DDClip* clip, HWND window);
HRESULT DDClipGetHWnd(DDClip* clip, HWND* window);
HRESULT DDClipSetClipList(DDClip* clip, RGNDATA* list);
HRESULT DDClipGetClipList(DDClip* clip, RECT* rect, RGNDATA* list, DWORD* size);
// 1 when the clip list changed since it was last read; 0 otherwise and for a refused record.
int DDClipIsClipChanged(DDClip* clip);
