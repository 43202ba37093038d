// CoreDD: the DirectDraw context, its surfaces, locks, restores and palette, and the CDirDraw test
// routines. Fills, blits and presentation are in coreddBlit.cpp.
#include "Core/display/coredd.h"

#include <cstring>

#include "Core/display/DDClip.h"
#include "Core/display/DDErr.h"
#include "Core/display/DDPal.h"
#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"

// Keeps a DirectDraw object with its primary surface, back buffer and numbered off-screen surfaces
// in one context, beside their lock pointers and size records. CoreDDCreate makes the object
// through COM and InitPrimAndBack the two main surfaces; CreateOffScreenSurface makes others,
// which AttachOffScreenSurface puts into slots. Later calls name a surface by index, which
// FetchSurface turns into a pointer for locks, restores and palettes. Resizing and restoring
// rewrite the main records, because rows are stepped by them. The CDirDraw routines work on the
// same fields in their own order: Init, InitMainSurfaces, ReleaseAll.
CoreDDContext* gCoreDD = nullptr;
// While nonzero, the windowed back buffer and the off-screen surfaces go to system memory however
// much video memory is free. The full-screen flip chain does not consult it.
int32_t gForceSystemMemory = 1;

namespace {

// Always returns false, so a check can log and fail in one expression: "ok || Refuse()" ends
// false, and "!p && !Refuse()" ends true once the message is out.
bool Refuse() {
  LogErr("DD Error", __FILE__, __LINE__);
  return false;
}

// A context and its DirectDraw object, else "DD Error".
bool Usable(const CoreDDContext* c) { return (c && c->directDraw) || Refuse(); }
// A context at all, else "DD Error".
bool Known(const CoreDDContext* c) { return c || Refuse(); }

// The surface field of an index: -1 the primary, 0 the back buffer, 1 to 25 the off-screen slots;
// null for any other index.
IDirectDrawSurface2** SurfaceField(CoreDDContext* c, int index) {
  // Index 0 means the back buffer, so element 0 of the off-screen array cannot be reached through
  // here.
  if (index == -1) return &c->primary;
  if (index == 0) return &c->backBuffer;
  if (index < 1 || index >= COREDD_SLOTS) return nullptr;
  return &c->offScreen[index];
}

// Accepts exactly the indices SurfaceField accepts. LockSurface and UnlockSurface rely on that:
// once FetchSurface has found a surface, they use this result without a null test.
uint8_t** LockField(CoreDDContext* c, int index) {
  if (index == -1) return &c->primaryLock;
  if (index == 0) return &c->backLock;
  if (index < 1 || index >= COREDD_SLOTS) return nullptr;
  return &c->offScreenLocks[index];
}

// The record of an occupied off-screen slot, else null.
CoreDDSurfaceRecord* OffScreenRecord(CoreDDContext* c, int index) {
  if (!Known(c) || index < 1 || index >= COREDD_SLOTS || !c->offScreen[index]) return nullptr;
  return &c->offScreenRecords[index];
}

// DirectDraw checks dwSize to tell which structure it was handed, so a description must pass
// through here before a call fills or reads it.
void Blank(DDSURFACEDESC& d) {
  memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
}

template <typename T>
void ReleaseField(T*& p) {
  // Nulling the field after the release makes a second call harmless, so the teardown paths may
  // run over fields that were never filled or are already empty.
  if (!p) return;
  p->Release();
  p = nullptr;
}

// Makes a surface of the description and takes its second version into out; the first version
// is let go whatever happens. Each failure is reported with its step's text.
HRESULT MakeSurface2(CoreDDContext* c, DDSURFACEDESC& d, IDirectDrawSurface2*& out,
                     const char* createText, const char* queryText) {
  HRESULT hr = c->directDraw->CreateSurface(&d, &c->scratch, nullptr);
  if (hr != DD_OK) {
    DDErrReport(createText, hr);
    return hr;
  }
  // QueryInterface takes a reference of its own, so the surface lives on through out after the
  // first version is released on the next line.
  hr = c->scratch->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&out));
  ReleaseField(c->scratch);
  if (hr != DD_OK) {
    out = nullptr;
    DDErrReport(queryText, hr);
  }
  return hr;
}

// The size of a windowed back buffer: at least the work port's size, so that a change to the
// largest display mode never reaches past it.
void BackBufferSize(int32_t& width, int32_t& height) {
  // The table entry's right and bottom serve as width and height, and the size only grows: with a
  // work port 800 wide, 640 becomes 800 while 1024 stays.
  const Rect16 work = PortSizeTable[PORT_SIZE_WORK];
  if (width < work.right) width = work.right;
  if (height < work.bottom) height = work.bottom;
}

// Fills the record of index from its surface's description (flag 0); left as it was when the
// description cannot be read.
void RecordFromSurface(CoreDDContext* c, int index, CoreDDSurfaceRecord& record) {
  DDSURFACEDESC d;
  Blank(d);
  if (GetSurfaceDesc(c, index, &d)) record = {index, (int32_t)d.dwWidth, (int32_t)d.dwHeight, 0};
}

// Everything a context holds goes, in the order of the destroy: the display mode, the surfaces,
// the palette and clipper objects, the DirectDraw objects.
void ReleaseHeld(CoreDDContext* c) {
  // Needs a live directDraw when fullScreen is set; both callers test for it first. The surfaces,
  // palette and clipper go before the DirectDraw objects they were made from.
  if (c->fullScreen) c->directDraw->RestoreDisplayMode();
  ReleaseField(c->primary);
  ReleaseField(c->backBuffer);
  for (int i = 1; i < COREDD_SLOTS; ++i) ReleaseField(c->offScreen[i]);
  c->offScreenCount = 0;
  ReleaseField(c->scratch);
  // The lock pointers pointed into surfaces that have just been released, so they are cleared with
  // them.
  c->primaryLock = c->backLock = nullptr;
  memset(c->offScreenLocks, 0, sizeof c->offScreenLocks);
  if (c->palette) DDPalRelease(c->palette);
  c->palette = nullptr;
  if (c->clipper) DDClipRelease(c->clipper);
  c->clipper = nullptr;
  ReleaseField(c->directDraw);
  ReleaseField(c->firstVersion);
}

void Announce(const char* text, const char* caption) {
  // The box is modal: the calling routine stands still until it is dismissed.
  MessageBoxA(MainWindow, text, caption, MB_OK);
}

}  // namespace

// ---------------------------------------------------------------- life cycle

CoreDDContext* CoreDDCreate(HWND window, int32_t width, int32_t height, int32_t depth,
                            int32_t fullScreen, int32_t backBufferCount) {
  if (!window) {
    Refuse();
    return nullptr;
  }
  // GPTR asks for zeroed memory. The failure path depends on it, since ReleaseHeld takes a null
  // field to mean that nothing was made.
  auto* c = static_cast<CoreDDContext*>(CORE_ALLOC_PTR(GPTR, sizeof(CoreDDContext)));
  if (!c) {
    Refuse();
    return nullptr;
  }
  c->width = width;
  c->height = height;
  c->depth = depth;
  c->backBufferCount = backBufferCount;
  c->window = window;
  c->fullScreen = fullScreen;
  if (fullScreen) {
    SetRect(&c->windowRect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  } else {
    // The client area is turned into screen coordinates corner by corner. In windowed mode
    // InitPrimAndBack later replaces this rectangle with the window's own.
    RECT client{};
    GetClientRect(window, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    SetRect(&c->windowRect, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }

  // FAILED lets S_FALSE through, COM's answer when the thread is already initialised. That still
  // counts as a successful call, so CoUninitialize must balance it.
  if (FAILED(CoInitialize(nullptr))) {
    LogErr("Failed to init COM library", __FILE__, __LINE__);
    CORE_FREE_PTR(c);
    return nullptr;
  }
  // An object made by CoCreateInstance, unlike one from DirectDrawCreate, must have Initialize
  // called before anything else; a null GUID selects the active display driver.
  HRESULT hr = CoCreateInstance(CLSID_DirectDraw, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                IID_IDirectDraw2, reinterpret_cast<void**>(&c->directDraw));
  bool made = false;
  if (FAILED(hr) || !c->directDraw) {
    DDErrReport("CoreDD Create", hr);
  } else if ((hr = c->directDraw->Initialize(nullptr)) != DD_OK) {
    DDErrReport("DirDraw Constructor - Initialize()", hr);
  } else if ((hr = c->directDraw->SetCooperativeLevel(
                  window, fullScreen ? DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE
                                     : DDSCL_NORMAL)) != DD_OK) {
    DDErrReport("SetCooperativeLevel Failure - Initialized Constructor!", hr);
  } else {
    // A refused display mode is reported but does not end creation; only the result of
    // InitPrimAndBack decides whether the context is kept.
    if (fullScreen && (hr = c->directDraw->SetDisplayMode(width, height, depth, 0, 0)) != DD_OK)
      DDErrReport("SetDisplaymode Failure - Initialized Constructor", hr);
    if ((hr = InitPrimAndBack(c, width, height, depth, fullScreen, backBufferCount)) != DD_OK)
      DDErrReport("InitPrimAndBack Failure - Initialized Constructor!", hr);
    else
      made = true;
  }
  if (made) return c;
  // Nothing is left behind: what was made is released and COM is given back.
  if (c->directDraw) ReleaseHeld(c);
  CORE_FREE_PTR(c);
  CoUninitialize();
  return nullptr;
}

// Releases what is held, then the context's own memory, then the COM initialisation taken in
// CoreDDCreate. The caller's pointer is dead afterwards.
void CoreDDDestroy(CoreDDContext* context) {
  if (!Known(context)) return;
  MessageBeep(MB_ICONEXCLAMATION);
  if (!context->directDraw) return;
  ReleaseHeld(context);
  CORE_FREE_PTR(context);
  CoUninitialize();
  MessageBeep(MB_ICONASTERISK);
}

BOOL CoreDDResizeBackBuffer(CoreDDContext* context, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
  if (!Known(context)) return 0;
  if (left < 0) left = context->windowRect.left;
  if (top < 0) top = context->windowRect.top;
  if (right < 0) right = context->width;
  if (bottom < 0) bottom = context->height;
  RECT& r = context->windowRect;
  SetRect(&r, left, top, right, bottom);
  // The corners arrive relative to the client area. With that area at (100,50) on screen, 0, 0,
  // 640, 480 becomes (100,50)-(740,530), and the differences below give 640 by 480 again.
  POINT corner{r.left, r.top};
  BOOL result = ClientToScreen(context->window, &corner);
  r.left = corner.x;
  r.top = corner.y;
  if (result == 1) {
    corner = POINT{r.right, r.bottom};
    result = ClientToScreen(context->window, &corner);
    r.right = corner.x;
    r.bottom = corner.y;
  }
  // In full screen the back buffer belongs to the primary's flip chain and cannot be replaced
  // alone, so only the rectangle changes.
  if (context->fullScreen) return result;
  ReleaseField(context->backBuffer);
  // The pointer led into the surface just released; kept, it would make UnlockSurface pass a stale
  // address to the new one.
  context->backLock = nullptr;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  BackBufferSize(w, h);
  context->backBuffer = CreateOffScreenSurface(context, w, h);
  // The return value speaks only of the coordinate conversion. A failed re-creation shows as a
  // null back buffer with a zeroed record.
  if (!context->backBuffer) {
    LogErr("Failed to re-create back buffer!", __FILE__, __LINE__);
    context->backRecord = {0, 0, 0, 0};
  } else {
    // Rows of the back buffer are stepped by its record's width: it follows the new surface.
    RecordFromSurface(context, 0, context->backRecord);
  }
  return result;
}

int CoreDDIsReady(CoreDDContext* context) { return context && context->directDraw ? 1 : 0; }

int CoreDDIsFullScreen(CoreDDContext* context) { return Known(context) ? context->fullScreen : 0; }
int32_t CoreDDGetWidth(CoreDDContext* context) { return Known(context) ? context->width : 0; }
int32_t CoreDDGetHeight(CoreDDContext* context) { return Known(context) ? context->height : 0; }
int32_t CoreDDGetDepth(CoreDDContext* context) { return Known(context) ? context->depth : 0; }
HWND CoreDDGetWindow(CoreDDContext* context) { return Known(context) ? context->window : nullptr; }
uint32_t CoreDDGetSurfaceCount(CoreDDContext* context) {
  return Known(context) ? context->offScreenCount : 0;
}
uint32_t CoreDDGetOffScreenCount(CoreDDContext* context) { return CoreDDGetSurfaceCount(context); }
int CoreDDHasPalette(CoreDDContext* context) { return Known(context) && context->palette ? 1 : 0; }

int CoreDDHasOffScreen(CoreDDContext* context, int index) {
  if (!Known(context)) return 0;
  return index >= 1 && index < COREDD_SLOTS && context->offScreen[index] ? 1 : 0;
}

// The main surfaces' records are given out whether or not those surfaces exist; an off-screen
// record only while its slot is filled. The pointer leads into the context, so it must not outlive
// it.
CoreDDSurfaceRecord* CoreDDGetSurfaceRecord(CoreDDContext* context, int index) {
  if (!Known(context)) return nullptr;
  if (index == -1) return &context->primaryRecord;
  if (index == 0) return &context->backRecord;
  if (index < 1 || index >= COREDD_SLOTS || !context->offScreen[index]) return nullptr;
  return &context->offScreenRecords[index];
}

// An empty slot or an index outside the slots gives 0, as do the three getters below. Valid slots
// start at 1, so 0 is never a real off-screen index.
int32_t CoreDDGetSurfaceIndex(CoreDDContext* context, int index) {
  const CoreDDSurfaceRecord* r = OffScreenRecord(context, index);
  return r ? r->index : 0;
}

int32_t CoreDDGetSurfaceWidth(CoreDDContext* context, int index) {
  const CoreDDSurfaceRecord* r = OffScreenRecord(context, index);
  return r ? r->width : 0;
}

int32_t CoreDDGetSurfaceHeight(CoreDDContext* context, int index) {
  const CoreDDSurfaceRecord* r = OffScreenRecord(context, index);
  return r ? r->height : 0;
}

// A 0 can mean a surface outside system memory, an empty slot, or the primary or back buffer, none
// of which have an off-screen record.
int32_t CoreDDIsSystemMemory(CoreDDContext* context, int index) {
  const CoreDDSurfaceRecord* r = OffScreenRecord(context, index);
  return r ? r->systemMemory : 0;
}

// ---------------------------------------------------------------- surfaces

HRESULT InitPrimAndBack(CoreDDContext* context, int32_t width, int32_t height, int32_t depth,
                        int32_t fullScreen, int32_t backBufferCount) {
  // On failure, whatever was already made stays in the context for the caller to release, as
  // CoreDDCreate does through ReleaseHeld.
  if (!Usable(context)) return E_FAIL;
  DDSURFACEDESC& primary = context->primaryDesc;
  Blank(primary);
  HRESULT hr;
  // The mode is read from the context, so its fullScreen field must be set before this call.
  if (context->fullScreen) {
    // DirectDraw creates the primary and its back buffers together as one flipping chain; the back
    // buffer is then fetched from the chain, not created.
    primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    primary.dwBackBufferCount = static_cast<DWORD>(backBufferCount);
    hr = MakeSurface2(context, primary, context->primary, "Create primary Surface Failure",
                      "Get Primary Surface2 Failure");
    if (hr != DD_OK) return hr;
    DDSCAPS back{DDSCAPS_BACKBUFFER};
    hr = context->primary->GetAttachedSurface(&back, &context->backBuffer);
    if (hr != DD_OK) {
      context->backBuffer = nullptr;
      DDErrReport("GetBackBuffer Failure", hr);
      return hr;
    }
  } else {
    // Presented to the main window's rectangle, in place of the client area creation took.
    GetWindowRect(ScreenPort.window, &context->windowRect);
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    hr = MakeSurface2(context, primary, context->primary, "Create primary Surface Failure",
                      "Get Primary Surface2 Failure");
    if (hr != DD_OK) return hr;
    DDSURFACEDESC back;
    Blank(back);
    int32_t w = width, h = height;
    // Widens only the surface being made; the width and height stored in the context keep the
    // requested values.
    BackBufferSize(w, h);
    back.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    back.dwWidth = static_cast<DWORD>(w);
    back.dwHeight = static_cast<DWORD>(h);
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (gForceSystemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
    hr = MakeSurface2(context, back, context->backBuffer, "Create BackBuffer Surface Failure",
                      "Get BackBuf Surface2 Failure");
    if (hr != DD_OK) return hr;
    context->clipper = DDClipCreate(context->directDraw, context->primary, ScreenPort.window);
    // A missing clipper is logged and start-up carries on, so the clipper field may be null in a
    // working windowed context.
    if (!context->clipper) LogErr("Failed to creat Clipper Class!", __FILE__, __LINE__);
  }
  // Read back from the surfaces, since the real size may differ from the request: a windowed
  // primary covers the whole display.
  RecordFromSurface(context, 0, context->backRecord);
  RecordFromSurface(context, -1, context->primaryRecord);
  return DD_OK;
}

// The returned surface belongs to the caller until AttachOffScreenSurface accepts it; after that
// ReleaseHeld lets it go.
IDirectDrawSurface2* CreateOffScreenSurface(CoreDDContext* context, int32_t width, int32_t height) {
  if (!Usable(context)) return nullptr;
  DWORD total = 0, free = 0;
  HRESULT hr =
      context->directDraw->GetAvailableVidMem(&context->primaryDesc.ddsCaps, &total, &free);
  if (hr != DD_OK) {
    DDErrReport("CreateOffScreenSurface", hr);
    // A failed query counts as no free memory, so a surface of any size above zero goes to system
    // memory instead of the call failing.
    free = 0;
  }
  DDSURFACEDESC d;
  Blank(d);
  d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = static_cast<DWORD>(height);
  // Counts one byte per pixel: 640 by 480 needs 307200, so 300000 bytes free would send it to
  // system memory. The 64-bit product keeps 65536 by 65536 from wrapping to 0.
  const uint64_t bytes =
      static_cast<uint64_t>(static_cast<uint32_t>(width)) * static_cast<uint32_t>(height);
  d.ddsCaps.dwCaps = free < bytes || gForceSystemMemory
                         ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY
                         : DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface* first = nullptr;
  hr = context->directDraw->CreateSurface(&d, &first, nullptr);
  if (hr != DD_OK) {
    LogErr("Failed to create surface", __FILE__, __LINE__);
    DDErrReport("CreateOffScreenSurface()", hr);
    return nullptr;
  }
  IDirectDrawSurface2* surface = nullptr;
  hr = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&surface));
  first->Release();
  if (hr != DD_OK) {
    DDErrReport("Get Offscreen Surface2 Failure", hr);
    return nullptr;
  }
  return surface;
}

// A return of 0 means the surface was not taken and stays with the caller; 1 means that the
// context now owns it.
int AttachOffScreenSurface(CoreDDContext* context, IDirectDrawSurface2* surface, int index) {
  if (!Usable(context) || (!surface && !Refuse())) return 0;
  if (context->offScreenCount + 1 >= COREDD_MAX_OFFSCREEN + 1) {
    LogErr("Too many OffScreens!", __FILE__, __LINE__);
    return 0;
  }
  // Each surface has its own index from 1 to 24; a slot is never taken twice.
  if (index < 1 || index > COREDD_MAX_OFFSCREEN || context->offScreen[index]) {
    Refuse();
    return 0;
  }
  context->offScreenCount++;
  context->offScreen[index] = surface;
  context->colourKeyed[index] = 0;
  DDSURFACEDESC d;
  Blank(d);
  HRESULT hr = surface->GetSurfaceDesc(&d);
  if (hr == DD_OK) {
    context->offScreenRecords[index] = {index, (int32_t)d.dwWidth, (int32_t)d.dwHeight,
                                        (d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) ? 1 : 0};
  } else {
    // Only reported: the surface stays attached and the call still returns 1, but its record has
    // not been written.
    DDErrReport("GetSurfaceDesc", hr);
  }
  return 1;
}

// Null stands both for an index outside the range and for an empty field. Nothing is logged here,
// so callers report it in their own words. No reference is added.
IDirectDrawSurface2* FetchSurface(CoreDDContext* context, int index) {
  if (!context) return nullptr;
  IDirectDrawSurface2** field = SurfaceField(context, index);
  return field ? *field : nullptr;
}

// The field is nulled along with the release, which lets AttachOffScreenSurface use an off-screen
// slot again.
void CoreDDReleaseSurface(CoreDDContext* context, int index) {
  if (!context) return;
  IDirectDrawSurface2** field = SurfaceField(context, index);
  if (field) ReleaseField(*field);
}

// The description must have its dwSize set beforehand, as Blank does; its contents count only when
// 1 is returned.
int GetSurfaceDesc(CoreDDContext* context, int index, DDSURFACEDESC* description) {
  if (!Usable(context)) return 0;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport("GetSurfaceDesc() - FetchSurface", DD_OK);
    return 0;
  }
  HRESULT hr = s->GetSurfaceDesc(description);
  if (hr != DD_OK) {
    DDErrReport("CoreDD - GetSurfaceDesc()", hr);
    return 0;
  }
  return 1;
}

int GetAvailableMemory(CoreDDContext* context, DWORD* total, DWORD* free) {
  if (!Usable(context)) return 0;
  HRESULT hr = context->directDraw->GetAvailableVidMem(&context->primaryDesc.ddsCaps, total, free);
  if (hr != DD_OK) {
    DDErrReport("Get Available memory", hr);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- locks

uint8_t* LockSurface(CoreDDContext* context, int index, RECT* rect, int wait) {
  if (!Usable(context)) return nullptr;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport("LockSurface() - FetchSurface", DD_OK);
    return nullptr;
  }
  DDSURFACEDESC d;
  Blank(d);
  // Either setting blocks while the surface is busy: with DDLOCK_WAIT the wait happens inside
  // Lock, without it the loop below keeps asking.
  const DWORD flags = wait ? DDLOCK_WAIT : 0;
  HRESULT hr;
  for (;;) {
    hr = s->Lock(rect, &d, flags, nullptr);
    if (hr == DDERR_WASSTILLDRAWING) continue;
    // A lost surface is restored, and this lock ends with nothing: its pixels are undefined.
    if (hr == DDERR_SURFACELOST) RestoreSurface(context, index);
    break;
  }
  if (hr != DD_OK) {
    DDErrReport("CoreDD - LockSurface()", hr);
    return nullptr;
  }
  // With a rectangle given, the address is that of its top left corner, not of the surface. One
  // address is kept per surface, and UnlockSurface hands that same one back.
  uint8_t* pixels = static_cast<uint8_t*>(d.lpSurface);
  *LockField(context, index) = pixels;
  return pixels;
}

int UnlockSurface(CoreDDContext* context, int index) {
  if (!Usable(context)) return 0;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport("UnlockSurface() - FetchSurface", DD_OK);
    return 0;
  }
  uint8_t** held = LockField(context, index);
  // No recorded lock means no call to DirectDraw and a result of 0. If Unlock fails, the pointer
  // is kept, so the unlock can be tried again.
  if (!*held) return 0;
  HRESULT hr = s->Unlock(*held);
  if (hr != DD_OK) {
    DDErrReport("CoreDD - UnlockSurface()", hr);
    return 0;
  }
  *held = nullptr;
  return 1;
}

uint8_t* CoreDDGetSurfaceMemory(CoreDDContext* context, int index, RECT* rect) {
  return LockSurface(context, index, rect, 1);
}

int CoreDDReleaseSurfaceMemory(CoreDDContext* context, int index) {
  return UnlockSurface(context, index);
}

namespace {

int PageCall(CoreDDContext* context, int index, bool lock) {
  if (!Usable(context)) return 0;
  // This test turns away the primary, the back buffer and empty slots too, because
  // CoreDDIsSystemMemory gives 0 for them; they get the same message.
  if (CoreDDIsSystemMemory(context, index) == 0) {
    LogErr("Surface is NOT in SYSTEM MEMORY!", __FILE__, __LINE__);
    return 0;
  }
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport(lock ? "PageLockSurface() - FetchSurface" : "PageUnlockSurface() - FetchSurface",
                DD_OK);
    return 0;
  }
  HRESULT hr = lock ? s->PageLock(0) : s->PageUnlock(0);
  if (hr != DD_OK) {
    DDErrReport(lock ? "CoreDD - PageLock()" : "CoreDD - PageUnlock()", hr);
    return 0;
  }
  return 1;
}

}  // namespace

int PageLock(CoreDDContext* context, int index) { return PageCall(context, index, true); }
int PageUnlock(CoreDDContext* context, int index) { return PageCall(context, index, false); }

// ---------------------------------------------------------------- restore

HRESULT RestoreSurface(CoreDDContext* context, int index) {
  if (!context) return E_INVALIDARG;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  HRESULT hr = s ? s->Restore() : E_INVALIDARG;
  if (hr != DD_OK) {
    DDErrReport("RestoreSurface() - Restore", hr);
    return hr;
  }
  // A primary restored after a change of display mode has the new mode's size: its record
  // follows, since rows are stepped by the record's width.
  if (index == -1) RecordFromSurface(context, -1, context->primaryRecord);
  if (index == 0) RecordFromSurface(context, 0, context->backRecord);
  return hr;
}

// Stops at the first failure among the main surfaces: if the primary cannot come back, neither the
// back buffer nor the off-screen surfaces are tried.
HRESULT RestoreAllSurfaces(CoreDDContext* context) {
  if (!context) return E_INVALIDARG;
  HRESULT hr = RestoreSurface(context, -1);
  if (hr == DD_OK) hr = RestoreSurface(context, 0);
  if (hr == DD_OK) hr = RestoreOffScreenSurfaces(context);
  return hr;
}

HRESULT RestoreOffScreenSurfaces(CoreDDContext* context) {
  if (!context) return E_INVALIDARG;
  HRESULT last = DD_OK;
  for (int i = 1; i < COREDD_SLOTS; ++i) {
    if (!context->offScreen[i]) continue;
    const HRESULT hr = RestoreSurface(context, i);
    // One failure does not keep the remaining slots from being restored; the last error is the one
    // returned.
    if (hr != DD_OK) last = hr;
  }
  return last;
}

// ---------------------------------------------------------------- palette

int CoreDDCreatePalette(CoreDDContext* context, const PALETTEENTRY* entries, int32_t count,
                        int32_t apply) {
  if (!Known(context)) return 0;
  // The palette object replaced goes (start-up has already made one).
  if (context->palette) DDPalRelease(context->palette);
  // The old palette is already gone at this point, so a failure leaves the context with none, and
  // CoreDDHasPalette answers 0.
  context->palette = DDPalCreate(context->directDraw, entries, count, context->fullScreen, apply);
  if (!context->palette) {
    LogErr("Failed to Create Palette", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

// Sets the context's palette on one surface; CoreDDCreatePalette must have succeeded first.
int CoreDDAttachPalette(CoreDDContext* context, int index) {
  if (!Known(context) || (!context->palette && !Refuse())) return 0;
  IDirectDrawSurface2* s = FetchSurface(context, index);
  if (!s) {
    DDErrReport("CoreDDAttachPalette() - FetchSurface", DD_OK);
    return 0;
  }
  HRESULT hr = SetSurfacePalette(context->palette, s);
  if (hr != DD_OK) {
    DDErrReport("SetPalette() - lpSurface->SetPalette", hr);
    return 0;
  }
  return 1;
}

// Reads 256 entries of four bytes, so entries must hold 1024. The palette made here goes straight
// to the two main surfaces; the context's own palette field is not touched.
int SetPalette(CoreDDContext* context, const uint8_t* entries) {
  if (!Usable(context) || (!entries && !Refuse())) return 0;
  // Blue, green, red and a spare byte each.
  PALETTEENTRY table[256];
  for (int i = 0; i < 256; ++i)
    table[i] = PALETTEENTRY{entries[i * 4 + 2], entries[i * 4 + 1], entries[i * 4], 0};
  Announce("About to Set Primary Palette", "SetPalette()");
  IDirectDrawPalette* palette = nullptr;
  // DDPCAPS_ALLOW256 lets all 256 entries be defined; without it DirectDraw keeps entries 0 and
  // 255 for black and white.
  HRESULT hr =
      context->directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, table, &palette, nullptr);
  if (hr != DD_OK) {
    DDErrReport("Failed to create palette", hr);
    return 0;
  }
  int result = 1;
  if (!context->primary || (hr = context->primary->SetPalette(palette)) != DD_OK) {
    DDErrReport("SetPalette() - Primary->SetPalette", hr);
    // Failure on the primary does not stop the attempt on the back buffer; a 0 at the end means at
    // least one of them went without the palette.
    result = 0;
  }
  Announce("About to Set Back Buffer Palette", "SetPalette()");
  if (!context->backBuffer || (hr = context->backBuffer->SetPalette(palette)) != DD_OK) {
    DDErrReport("SetPalette() - BackBuf->SetPalette", hr);
    result = 0;
  }
  Announce("Set Palette for Back Buf", "SetPalette()");
  palette->Release();  // the surfaces hold their own references
  return result;
}

// ---------------------------------------------------------------- CDirDraw

int CDirDraw::Init(CoreDDContext* context) {
  if (!Known(context)) return 0;
  // A fresh start: whatever the context held is let go.
  ReleaseField(context->firstVersion);
  ReleaseField(context->primary);
  ReleaseField(context->backBuffer);
  for (int i = 0; i < COREDD_SLOTS; ++i) {
    ReleaseField(context->offScreen[i]);
    context->colourKeyed[i] = 0;
  }
  context->offScreenCount = 0;
  // The context's window is not used in this routine; the cooperative level below is set on
  // MainWindow.
  context->window = nullptr;
  HRESULT hr = DirectDrawCreate(nullptr, &context->firstVersion, nullptr);
  if (hr != DD_OK) {
    DDErrReport("Init() - DirectDrawCreate", hr);
    return 0;
  }
  // The object's second version serves InitMainSurfaces and ReleaseAll.
  ReleaseField(context->directDraw);
  hr = context->firstVersion->QueryInterface(IID_IDirectDraw2,
                                             reinterpret_cast<void**>(&context->directDraw));
  if (hr != DD_OK) {
    context->directDraw = nullptr;
    DDErrReport("Init() - QueryInterface", hr);
    return 0;
  }
  Announce("Created Direct Draw Object!", "CDirDraw");
  // Exclusive full-screen control has to come before the mode change, which DirectDraw otherwise
  // refuses. Both go through the first version, whose SetDisplayMode takes just width, height and
  // depth.
  hr = context->firstVersion->SetCooperativeLevel(MainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (hr != DD_OK) {
    DDErrReport("Init() - SetCooperativeLevel", hr);
    return 0;
  }
  Announce("Set Cooperative Level", "CDirDraw");
  hr = context->firstVersion->SetDisplayMode(640, 480, 8);
  if (hr != DD_OK) {
    DDErrReport("Init() - SetDisplayMode", hr);
    return 0;
  }
  Announce("Set Display Mode", "CDirDraw");
  return 1;
}

// Expects Init to have run, since it needs directDraw and the exclusive level for a flipping
// primary. It fills the primary and back buffer fields without writing their size records.
int CDirDraw::InitMainSurfaces(CoreDDContext* context) {
  if (!Usable(context)) return 0;
  DDSURFACEDESC d;
  Blank(d);
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  HRESULT hr = context->directDraw->CreateSurface(&d, &context->scratch, nullptr);
  if (hr != DD_OK) {
    DDErrReport("InitMainSurfaces() - CreateSurface", hr);
    return 0;
  }
  hr = context->scratch->QueryInterface(IID_IDirectDrawSurface2,
                                        reinterpret_cast<void**>(&context->primary));
  ReleaseField(context->scratch);
  if (hr != DD_OK) {
    context->primary = nullptr;
    DDErrReport("Get Primary Surface2 Failure", hr);
    return static_cast<int>(hr);
  }
  Announce("Create Surface SUCCESS", "InitMainSurfaces()");
  DDSCAPS back{DDSCAPS_BACKBUFFER};
  hr = context->primary->GetAttachedSurface(&back, &context->backBuffer);
  if (hr != DD_OK) {
    context->backBuffer = nullptr;
    DDErrReport("InitMainSurfaces() - GetAttachedSurface", hr);
    return 0;
  }
  Announce("Get Attached Surface SUCCESS", "InitMainSurfaces()");
  return 1;
}

// Unlike ReleaseHeld, this keeps the DirectDraw objects and the context, so directDraw is still
// there to restore the display mode after the surfaces are gone.
int CDirDraw::ReleaseAll(CoreDDContext* context) {
  if (!Usable(context)) return 0;
  if (context->palette) DDPalRelease(context->palette);
  context->palette = nullptr;
  if (context->clipper) DDClipRelease(context->clipper);
  context->clipper = nullptr;
  CoreDDReleaseSurface(context, -1);
  // Starting at 0 takes in the back buffer, which CoreDDReleaseSurface finds under that index; the
  // primary went separately as -1.
  for (int i = 0; i < COREDD_SLOTS; ++i) CoreDDReleaseSurface(context, i);
  HRESULT hr = context->directDraw->RestoreDisplayMode();
  if (hr != DD_OK) {
    DDErrReport("ReleaseAll() - RestoreDisplayMode", hr);
    return 0;
  }
  Announce("RestoreDisplayMode - SUCCESS", "ReleaseAll()");
  return 1;
}
