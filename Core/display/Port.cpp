// The fixed ports and the lock pair through which every pixel writer reaches a port's pixels.
#include "Core/display/Port.h"

#include "Core/display/Core2DD.h"
#include "Core/display/CoreMessage.h"
#include "Core/display/CoregrafPic.h"
#include "Core/display/coredd.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "WinG.h"

Port ScreenPort = {-1,           0, nullptr, nullptr, nullptr, nullptr, nullptr,
                   {0, 0, 0, 0}, 0, 0,       -1,      0,       nullptr};
Port WorkPort = {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                 0, 0, -1,      0,       nullptr};
Port PristinePort = {1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                     0, 0, -1,      0,       nullptr};
Port PicPort = {2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                0, 0, -1,      0,       nullptr};
Port ButtonPort = {3, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                   0, 0, -1,      0,       nullptr};
Port GeneralPort = {4, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                    0, 0, -1,      0,       nullptr};
Port ScreenBufferPort = {5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 0},
                         0, 0, -1,      0,       nullptr};

int UseDirDraw = 0;
Point16 WindowOrigin = {0, 0};
Rect16 ScreenRect = {0, 0, 0, 0};

// The DirectDraw halves of the lock pair (Port.h).
uint8_t* LockPortSurface(Port* port) {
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

int UnlockPortSurface(Port* port) {
  if (port->lockCount <= 0) return 0;
  port->lockCount--;
  if (port->lockCount > 0) return 1;
  int ok = UnlockSurface(port->coreDD, port->surfaceIndex);
  // After a failed unlock the pointer stays, and the next GetBaseAddr uses it without locking.
  if (ok == 1) port->pixels = nullptr;
  return ok;
}

// ---------------------------------------------------------------- WinG port creation

PortBitmapInfoRecord PortBitmapInfo;
int16_t DibOrientation = -1;

namespace {

struct FixedPort {
  Port* port;
  int32_t surfaceIndex;
  int sizeEntry;  // entry of PortSizeTable
};

// The order in which the ports are made.
const FixedPort kWinGPorts[] = {
    {&PristinePort, 1, PORT_SIZE_PRISTINE}, {&ScreenBufferPort, 5, PORT_SIZE_SCREENBUF},
    {&WorkPort, 0, PORT_SIZE_WORK},         {&PicPort, 2, PORT_SIZE_PIC},
    {&ButtonPort, 3, PORT_SIZE_BUTTON},     {&GeneralPort, 4, PORT_SIZE_GENERAL},
};

}  // namespace

int16_t CreateWinGPorts() {
  ScreenPort.surfaceIndex = -1;
  ScreenPort.lockCount = 0;
  DibOrientation = -1;

  BITMAPINFOHEADER& h = PortBitmapInfo.bmiHeader;
  h.biSize = 40;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  h.biSizeImage = 307200;
  h.biClrUsed = 256;
  h.biClrImportant = 256;
  for (int i = 0; i < 256; ++i) {
    const BYTE v = i == 255 ? 255 : 0;
    PortBitmapInfo.bmiColors[i] = RGBQUAD{v, v, v, 1};
  }

  if (UseDirDraw) return DDCreatePorts();

  for (const FixedPort& f : kWinGPorts) {
    Port* p = f.port;
    const Rect16 r = PortSizeTable[f.sizeEntry];
    h.biWidth = r.right;
    h.biHeight = -r.bottom;
    p->dc = WinGCreateDC();
    if (p->dc) {
      void* bits = nullptr;
      p->bitmap = WinGCreateBitmap(p->dc, PortBitmapInfoPtr(), &bits);
      if (!p->bitmap) {
        DeleteDC(p->dc);
        p->dc = nullptr;
        p->pixels = nullptr;
        FatalError(1, 0, 0);
      }
      p->pixels = static_cast<uint8_t*>(bits);
      p->prevBitmap = SelectObject(p->dc, p->bitmap);
    } else {
      // No device context: the port has no bitmap and no pixels.
      p->bitmap = nullptr;
      p->prevBitmap = nullptr;
      p->pixels = nullptr;
    }
    p->surfaceIndex = f.surfaceIndex;
    p->lockCount = 0;
    p->font = -1;
    p->width = r.right;
    // WinG rows are rounded up to 4 bytes.
    p->pitch = static_cast<int16_t>((r.right + 3) & ~3);
    p->height = r.bottom;
    p->rect = r;
    if (p == &ScreenBufferPort || p == &WorkPort) PortClear(p, 0);
  }
  // The image loaders read their files through the GENERAL port's pixels.
  ImageLoadCursor = GeneralPort.pixels;
  gClipRect = {0, 0, 1344, 672};
  return 1;
}

void ReleaseWinGPorts() {
  for (const FixedPort& f : kWinGPorts) {
    Port* p = f.port;
    if (!p->dc) continue;
    SelectObject(p->dc, p->prevBitmap);
    if (p->bitmap) DeleteObject(p->bitmap);
    DeleteDC(p->dc);
    p->dc = nullptr;
    p->bitmap = nullptr;
    p->prevBitmap = nullptr;
    p->pixels = nullptr;
  }
}
