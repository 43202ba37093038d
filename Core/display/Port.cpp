// The fixed ports and the lock pair through which every pixel writer reaches a port's pixels.
#include "Core/display/Port.h"

#include "Core/display/coredd.h"
#include "Core/platform/Log.h"

Port ScreenPort = {-1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port WorkPort = {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port PristinePort = {1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port PicPort = {2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port ButtonPort = {3, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port GeneralPort = {4, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};
Port ScreenBufferPort = {5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0}, 0, 0, -1, 0, nullptr};

int UseDirDraw = 0;
Point16 WindowOrigin = {0, 0};
Rect16 ScreenRect = {0, 0, 0, 0};

uint8_t* GetBaseAddr(Port* port) {
  if (!UseDirDraw) return port->pixels;
  if (!port->pixels) {
    uint8_t* p = LockSurface(port->coreDD, port->surfaceIndex, nullptr, 1);
    if (!p) {
      LogErr("DD Error", __FILE__, __LINE__);
      return nullptr;
    }
    port->pixels = p;
  }
  // A port already locked is not locked again: nested calls only count.
  port->lockCount++;
  return port->pixels;
}

int ReleaseBaseAddr(Port* port) {
  if (!UseDirDraw) return 1;
  if (port->lockCount <= 0) return 0;
  port->lockCount--;
  if (port->lockCount > 0) return 1;
  int ok = UnlockSurface(port->coreDD, port->surfaceIndex);
  // After a failed unlock the pointer stays, and the next GetBaseAddr uses it without locking.
  if (ok == 1) port->pixels = nullptr;
  return ok;
}
