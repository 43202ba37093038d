// The DirectDraw clipper object.
#include "Core/display/DDClip.h"

#include "Core/display/DDErr.h"
#include "Core/platform/Log.h"

namespace {

// A record that can reach its clipper; else "DD Error".
bool Usable(const DDClip* clip) {
  if (clip && clip->clipper) return true;
  LogErr("DD Error", __FILE__, __LINE__);
  return false;
}

}  // namespace

// Works in the order clipper, window, surface, and each failure undoes just what was made before
// it: after a failed CreateClipper only the record is freed, later the clipper is released first.
DDClip* DDClipCreate(IDirectDraw2* directDraw, IDirectDrawSurface2* surface, HWND window) {
  auto* clip = static_cast<DDClip*>(CORE_ALLOC_PTR(GPTR, sizeof(DDClip)));
  if (!clip) {
    LogErr("DD Error", __FILE__, __LINE__);
    return nullptr;
  }
  clip->directDraw = directDraw;
  clip->surface = surface;
  clip->window = window;
  clip->clipper = nullptr;
  // A null directDraw skips the call and becomes E_FAIL, which has the same value as
  // DDERR_GENERIC, so the box shows that text.
  HRESULT hr = directDraw ? directDraw->CreateClipper(0, &clip->clipper, nullptr) : E_FAIL;
  if (hr != DD_OK) {
    DDErrReport("DDClip - CreateClipper()", hr);
    CORE_FREE_PTR(clip);
    return nullptr;
  }
  // DDClipSetHWnd reports its own failure, so nothing is reported here. It needs clip->clipper,
  // which is why it follows CreateClipper.
  if (DDClipSetHWnd(clip, window) != DD_OK) {
    clip->clipper->Release();
    CORE_FREE_PTR(clip);
    return nullptr;
  }
  hr = surface ? surface->SetClipper(clip->clipper) : E_FAIL;
  if (hr != DD_OK) {
    DDErrReport("DDClip - SetClipper()", hr);
    clip->clipper->Release();
    CORE_FREE_PTR(clip);
    return nullptr;
  }
  return clip;
}

int DDClipRelease(DDClip* clip) {
  if (!clip) {
    LogErr("DD Error", __FILE__, __LINE__);
    return 0;
  }
  // The surface keeps its own reference until it is released itself.
  if (clip->clipper) {
    clip->clipper->Release();
    clip->clipper = nullptr;
  }
  CORE_FREE_PTR(clip);
  return 1;
}

// Rebinds the clipper only; clip->window goes on holding the window given at creation.
HRESULT DDClipSetHWnd(DDClip* clip, HWND window) {
  if (!Usable(clip)) return E_FAIL;
  HRESULT hr = clip->clipper->SetHWnd(0, window);
  if (hr != DD_OK) DDErrReport("DDClip - SetHWnd", hr);
  return hr;
}

HRESULT DDClipGetHWnd(DDClip* clip, HWND* window) {
  if (!Usable(clip)) return E_FAIL;
  HRESULT hr = clip->clipper->GetHWnd(window);
  if (hr != DD_OK) DDErrReport("DDClip - GetHWnd", hr);
  return hr;
}

// DirectDraw refuses an explicit list with DDERR_CLIPPERISUSINGHWND while a window is bound to the
// clipper, and DDClipCreate binds one.
HRESULT DDClipSetClipList(DDClip* clip, RGNDATA* list) {
  if (!Usable(clip)) return E_FAIL;
  HRESULT hr = clip->clipper->SetClipList(list, 0);
  if (hr != DD_OK) DDErrReport("DDClip - SetClipList()", hr);
  return hr;
}

HRESULT DDClipGetClipList(DDClip* clip, RECT* rect, RGNDATA* list, DWORD* size) {
  if (!Usable(clip)) return E_FAIL;
  HRESULT hr = clip->clipper->GetClipList(rect, list, size);
  if (hr != DD_OK) DDErrReport("DDClip - GetClipList()", hr);
  return hr;
}

int DDClipIsClipChanged(DDClip* clip) {
  if (!Usable(clip)) return 0;
  BOOL changed = FALSE;
  HRESULT hr = clip->clipper->IsClipListChanged(&changed);
  if (hr != DD_OK) {
    DDErrReport("DDClip - IsClipChanged()", hr);
    return 0;
  }
  // A failed query has already returned 0, so the caller cannot tell it from an unchanged list.
  return changed ? 1 : 0;
}
