// The DirectDraw side of the ports: fills, copies, the making of the ports and the tile object.
#include "Core/display/Core2DD.h"

#include "Core/display/CoregrafPic.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"

CoreDDContext* gCoreDDTile = nullptr;

namespace {

void DDError() { LogErr("DD Error", __FILE__, __LINE__); }

// Both ports' surfaces, else "DD Error".
bool FetchBoth(Port* src, Port* dst, IDirectDrawSurface2*& from, IDirectDrawSurface2*& to) {
  from = FetchSurface(src->coreDD, src->surfaceIndex);
  // The second fetch runs only if the first succeeded, so a non-null to proves that both surfaces
  // are there.
  to = from ? FetchSurface(dst->coreDD, dst->surfaceIndex) : nullptr;
  if (to) return true;
  DDError();
  return false;
}

// The report flag only governs a failed blit; a surface that cannot be fetched is logged either
// way.
int Copy(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
         int16_t height, DWORD flags, bool report) {
  IDirectDrawSurface2 *from, *to;
  if (!FetchBoth(src, dst, from, to)) return 0;
  // The right and bottom edges are exclusive: sx 10 with width 20 covers columns 10 to 29.
  RECT r{sx, sy, sx + width, sy + height};
  const int result = BlitSurface(dst->coreDD, from, to, dx, dy, &r, flags);
  if (!result && report) DDError();
  return result;
}

// One off-screen port to make: the index its surface is attached under, its entry in PortSizeTable
// and the message logged if making it fails.
struct DDPortPlan {
  Port* port;
  int32_t surfaceIndex;
  int sizeEntry;
  const char* failure;
};

// The order in which the off-screen ports are made.
const DDPortPlan kOffScreenPorts[] = {
    {&PristinePort, 1, PORT_SIZE_PRISTINE, "Failed to creat PRISTINE port"},
    {&PicPort, 2, PORT_SIZE_PIC, "Unable to create PIC port!!!"},
    {&ScreenBufferPort, 5, PORT_SIZE_SCREENBUF, "Failed to create SCREEN BUFFER port!!!"},
    {&ButtonPort, 3, PORT_SIZE_BUTTON, "Failed to create BUTTON port"},
    {&GeneralPort, 4, PORT_SIZE_GENERAL, "Failed to create GENERAL port"},
};

// DDReleasePorts walks this list to clear pointers to the destroyed context, so a port missing
// from it would keep a dangling one.
Port* const kAllPorts[] = {&ScreenPort, &WorkPort,    &PristinePort,    &PicPort,
                           &ButtonPort, &GeneralPort, &ScreenBufferPort};

// Fills in the port's fields only; the surface is made separately. Width and height are taken from
// the right and bottom edges, so the rectangle must start at 0, 0.
void Surfaced(Port* p, int32_t index, Rect16 rect, int16_t pitch) {
  p->dc = nullptr;
  p->bitmap = nullptr;
  p->prevBitmap = nullptr;
  p->surfaceIndex = index;
  p->lockCount = 0;
  p->font = -1;
  p->width = rect.right;
  p->pitch = pitch;
  p->height = rect.bottom;
  p->rect = rect;
  p->pixels = nullptr;
  p->coreDD = gCoreDD;
}

}  // namespace

int DDPortFillRect(Port* port, const Rect16* rect, uint8_t colour) {
  // Cut to the port on all four sides, as the WinG fill is.
  int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  if (r > port->width) r = port->width;
  if (b > port->height) b = port->height;
  // A rectangle wholly outside the port, or an empty one, counts as success and draws nothing.
  if (r <= l || b <= t) return 1;
  const int result = FillSurfaceRectRGB(port->coreDD, port->surfaceIndex, l, t, r, b, colour);
  if (!result) DDError();
  return result;
}

int DDPortClear(Port* port, int32_t colour) {
  // Only the low byte is kept, so a colour of -1 clears with 255.
  const DWORD c = static_cast<DWORD>(colour & 0xFF);
  // The work port is the top-left part of a back buffer that may be larger: only the port is
  // cleared, as under WinG.
  const CoreDDSurfaceRecord* r =
      port->coreDD ? CoreDDGetSurfaceRecord(port->coreDD, port->surfaceIndex) : nullptr;
  // Without a surface record the sizes cannot be compared, and the whole surface is filled.
  const bool part = r && (port->width < r->width || port->height < r->height);
  const int result = part ? FillSurfaceRectRGB(port->coreDD, port->surfaceIndex, 0, 0, port->width,
                                               port->height, c)
                          : FillSurfaceRGB(port->coreDD, port->surfaceIndex, c);
  if (!result) DDError();
  return result;
}

// Failed blits are not logged here, unlike in DDPortBlitArea, which also takes its arguments in
// another order: the size first, then the source and destination positions.
int DDPortBlit(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
               int16_t height) {
  return Copy(src, sx, sy, dst, dx, dy, width, height, DDBLTFAST_WAIT, false);
}

int DDPortBlitArea(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy,
                   int16_t dx, int16_t dy) {
  return Copy(src, sx, sy, dst, dx, dy, width, height, DDBLTFAST_WAIT, true);
}

int DDPortBlitKeyed(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy,
                    int16_t width, int16_t height, int32_t key) {
  IDirectDrawSurface2 *from, *to;
  // These pointers are not used again, as Copy fetches its own. The check keeps the colour key
  // from being set when either surface is missing.
  if (!FetchBoth(src, dst, from, to)) return 0;
  // The key goes on the source surface and must be set before the copy, because
  // DDBLTFAST_SRCCOLORKEY takes it from there.
  if (!SetTransparentColor(src->coreDD, src->surfaceIndex, static_cast<DWORD>(key & 0xFF))) {
    DDError();
    return 0;
  }
  return Copy(src, sx, sy, dst, dx, dy, width, height, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY,
              true);
}

int DDPortBitBlit(Port* dst, int16_t x, int16_t y, int16_t width, int16_t height, Port* src,
                  int16_t sx, int16_t sy) {
  IDirectDrawSurface2* from = FetchSurface(src->coreDD, src->surfaceIndex);
  IDirectDrawSurface2* to = FetchSurface(dst->coreDD, dst->surfaceIndex);
  if (!from || !to) return 0;
  RECT r{sx, sy, sx + width, sy + height};
  // No wait flag is passed, unlike in the other copies, and failures are left to the caller
  // without a log entry.
  return BlitSurface(dst->coreDD, from, to, x, y, &r, 0);
}

int DDPortCreateSurface(Port* port) {
  IDirectDrawSurface2* s = CreateOffScreenSurface(port->coreDD, port->width, port->height);
  if (!s) {
    DDError();
    return 0;
  }
  const int attached = AttachOffScreenSurface(port->coreDD, s, port->surfaceIndex);
  // If attaching fails, the new surface is released here so that it does not leak.
  if (!attached) s->Release();
  return attached;
}

int16_t DDCreatePorts() {
  ScreenPort.coreDD = gCoreDD;
  // The back buffer is at least the work port's PortSizeTable size: its rows are that far apart.
  const CoreDDSurfaceRecord* back = gCoreDD ? &gCoreDD->backRecord : nullptr;
  // Rows of the work port are spaced by the back buffer's width: a 640-pixel port on a 1024-pixel
  // buffer needs a pitch of 1024. ScreenWidth serves when no width is known.
  const int16_t pitch = back && back->width > 0 ? static_cast<int16_t>(back->width) : ScreenWidth;
  Surfaced(&WorkPort, 0, Rect16{0, 0, ScreenWidth, ScreenHeight}, pitch);
  PortClear(&WorkPort, 0);
  for (const DDPortPlan& plan : kOffScreenPorts) {
    const Rect16 r = PortSizeTable[plan.sizeEntry];
    // This must precede DDPortCreateSurface, which reads the context, size and surface index from
    // the port.
    Surfaced(plan.port, plan.surfaceIndex, r, r.right);
    if (!DDPortCreateSurface(plan.port)) {
      LogErr(plan.failure, __FILE__, __LINE__);
      DDError();
      // The first failure ends the loop; ports made before it stay set up, and later ones are not
      // touched.
      return 0;
    }
    if (plan.port == &ScreenBufferPort) PortClear(plan.port, 0);
  }
  // The image loaders read through the GENERAL port's pixels, which are null until it is locked.
  ImageLoadCursor = GeneralPort.pixels;
  RectSet(&gClipRect, 0, 0, 1344, 672);
  return 1;
}

int DDCreateTileObject(Port* port, int32_t depth) {
  RECT r;
  if (!GetWindowRect(port->window, &r)) return 0;
  // The size is that of the whole window, frame included, because GetWindowRect gives screen
  // coordinates of the outer edges. A window from 100 to 740 yields a width of 640.
  gCoreDDTile = CoreDDCreate(port->window, r.right - r.left, r.bottom - r.top, depth, 0, 1);
  if (!gCoreDDTile) {
    LogErr("Unable to create DirDraw tile object!!!", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

void DDReleasePorts() {
  // The pointer is kept in a local because gCoreDD is cleared before the loop, which still
  // compares each port against the old context.
  CoreDDContext* context = gCoreDD;
  if (!context) return;
  CoreDDDestroy(context);
  gCoreDD = nullptr;
  for (Port* p : kAllPorts) {
    // Ports tied to a different context, or to none, are left as they are.
    if (p->coreDD != context) continue;
    p->coreDD = nullptr;
    p->pixels = nullptr;
    p->lockCount = 0;
  }
}
