// Test memory as CoreDD surfaces.
#include "support/coredd/CoreDDSurfaces.h"

#include <climits>
#include <cstring>

#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Testing.h"

namespace {

// Gives the address of the slot, not the surface, so that callers can fill or clear it. Index 0 is
// the back buffer, 1 to COREDD_MAX_OFFSCREEN are the offscreen slots, and others, such as the
// screen port's -1, give null.
IDirectDrawSurface2** Field(CoreDDContext* c, int index) {
  if (index == 0) return &c->backBuffer;
  if (index < 1 || index > COREDD_MAX_OFFSCREEN) return nullptr;
  return &c->offScreen[index];
}

IDirectDrawSurface2* SurfaceOf(const Port* port) {
  CoreDDContext* c = CoreDDTestContext();
  IDirectDrawSurface2** f = Field(c, port->surfaceIndex);
  return f ? *f : nullptr;
}

}  // namespace

CoreDDContext* CoreDDTestContext() {
  // The initializer runs on the first call only, and later calls share its context.
  static CoreDDContext* context = [] {
    // GPTR asks for zeroed memory, so the surface slots start null and attaching can tell an empty
    // slot from a used one.
    auto* c = static_cast<CoreDDContext*>(CORE_ALLOC_PTR(GPTR, sizeof(CoreDDContext)));
    CoInitialize(nullptr);
    CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDraw2,
                     reinterpret_cast<void**>(&c->directDraw));
    c->directDraw->Initialize(nullptr);
    c->directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    return c;
  }();
  return context;
}

void CoreDDTestAttach(Port* port, uint8_t* memory) {
  CoreDDContext* c = CoreDDTestContext();
  IDirectDrawSurface2** f = Field(c, port->surfaceIndex);
  if (!f) return;
  // The slot is emptied before it is passed on as the output, so it does not keep a pointer to the
  // released surface.
  if (*f) (*f)->Release();
  *f = nullptr;
  w32::TestDDrawSurfaceOverMemory(c->directDraw, memory, port->width, port->height, port->pitch, f);
  if (port->surfaceIndex >= 1) {
    // The record repeats the port's index and size, and has to change together with the surface in
    // the slot.
    c->offScreenRecords[port->surfaceIndex] = {port->surfaceIndex, port->width, port->height, 1};
  } else {
    c->backRecord = {0, port->width, port->height, 0};
  }
  port->coreDD = c;
  port->pixels = nullptr;
  port->lockCount = 0;
}

void CoreDDTestDetach(Port* port) {
  CoreDDContext* c = CoreDDTestContext();
  IDirectDrawSurface2** f = Field(c, port->surfaceIndex);
  if (f && *f) {
    (*f)->Release();
    *f = nullptr;
  }
  // The held lock pointer is cleared even when the slot had no surface, so that no address into
  // the test's memory outlives the detach.
  if (port->surfaceIndex >= 0 && port->surfaceIndex < COREDD_SLOTS) {
    uint8_t*& held = port->surfaceIndex == 0 ? c->backLock : c->offScreenLocks[port->surfaceIndex];
    held = nullptr;
  }
  port->coreDD = nullptr;
}

int CoreDDTestLockCalls(const Port* port) { return w32::TestDDrawLockCalls(SurfaceOf(port)); }

bool CoreDDTestLocked(const Port* port) { return w32::TestDDrawIsLocked(SurfaceOf(port)); }

void CoreDDTestFailLocks(int fail) {
  // INT_MAX stands for failing without a practical end; a count of 0 turns the failures off.
  w32::TestFailCall("IDirectDrawSurface::Lock", DDERR_GENERIC, fail ? INT_MAX : 0);
}

void CoreDDTestMainWindow(const char* className) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  // With a device context of its own, the window keeps the one that the screen port stores for
  // later drawing.
  wc.style = CS_OWNDC;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, className, className, WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                               nullptr, nullptr, nullptr, nullptr);
  CoreDDTestScreenPort(MainWindow);
}

void CoreDDTestScreenPort(HWND window) {
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenPort = Port{};
  // No surface slot belongs to -1, so the attach function returns early if it is given this port.
  ScreenPort.surfaceIndex = -1;
  ScreenPort.font = -1;
  ScreenPort.dc = GetDC(window);
  ScreenPort.window = window;
  ScreenPort.width = 640;
  ScreenPort.height = 480;
  ScreenPort.rect = {0, 0, 640, 480};
  ScreenRect = ScreenPort.rect;
  WindowOrigin = {0, 0};
}

void CoreDDTestLauncherSizes(Rect16* saved) {
  // The whole table is copied, so saved must have room for PORT_SIZE_COUNT rectangles.
  if (saved) memcpy(saved, PortSizeTable, sizeof PortSizeTable);
  const Rect16 launcher[PORT_SIZE_COUNT] = {{0, 0, 1024, 768}, {0, 0, 1024, 768},
                                            {0, 0, 1024, 768}, {0, 0, 1024, 768},
                                            {0, 0, 1024, 768}, {0, 0, 1472, 736}};
  memcpy(PortSizeTable, launcher, sizeof launcher);
}
