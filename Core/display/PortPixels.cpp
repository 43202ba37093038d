// Fills, single pixels, lines and colour replacement on ports, the 16-bit rectangle operations and
// the overlap-safe byte move.
#include <cstring>

#include "Core/display/Core2DD.h"
#include "Core/display/Port.h"
#include "Core/platform/Log.h"

namespace {

// The part of [lo, hi) that lies inside [0, limit).
void ClampSpan(int& lo, int& hi, int limit) {
  // A span wholly outside comes back with hi at or below lo: [700, 800) against 640 leaves 700 and
  // 640. Callers must treat that as empty before using hi - lo as a length.
  if (lo < 0) lo = 0;
  if (hi > limit) hi = limit;
}

}  // namespace

void PortFillRect(Port* port, const Rect16* rect, uint8_t colour) {
  if (UseDirDraw) {
    DDPortFillRect(port, rect, colour);
    return;
  }
  // Clipped to the port on all four sides.
  int l = rect->left, r = rect->right, t = rect->top, b = rect->bottom;
  ClampSpan(l, r, port->width);
  ClampSpan(t, b, port->height);
  // Tested before the lock, so nothing needs releasing, and before the subtraction: a negative r -
  // l cast to size_t would give memset a huge length.
  if (r <= l || b <= t) return;
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  for (int y = t; y < b; ++y)
    memset(base + (ptrdiff_t)y * port->pitch + l, colour, (size_t)(r - l));
  ReleaseBaseAddr(port);
}

void PortClear(Port* port, uint8_t colour) {
  if (UseDirDraw) {
    DDPortClear(port, colour);
    return;
  }
  // A negative width would become a huge size_t in memset; a height of zero or less simply runs no
  // rows.
  if (port->width <= 0) return;
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  for (int y = 0; y < port->height; ++y)
    memset(base + (ptrdiff_t)y * port->pitch, colour, (size_t)port->width);
  ReleaseBaseAddr(port);
}

void PortPutPixel(Port* port, int16_t x, int16_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= port->width || y >= port->height) return;
  uint8_t* base = GetBaseAddr(port);
  if (!base) {
    if (UseDirDraw) LogErr("DD Error", __FILE__, __LINE__);
    return;
  }
  base[(ptrdiff_t)y * port->pitch + x] = colour;
  ReleaseBaseAddr(port);
}

// Gives 0 for a point off the port and for a failed lock as well, so the caller cannot tell either
// from a pixel of colour 0.
uint8_t PortGetPixel(Port* port, int16_t x, int16_t y) {
  if (x < 0 || y < 0 || x >= port->width || y >= port->height) return 0;
  uint8_t* base = GetBaseAddr(port);
  if (!base) {
    if (UseDirDraw) LogErr("DD Error", __FILE__, __LINE__);
    return 0;
  }
  uint8_t c = base[(ptrdiff_t)y * port->pitch + x];
  ReleaseBaseAddr(port);
  return c;
}

// Steps one pixel at a time along the longer axis and carries the shorter one as an integer error.
// The walk covers both ends, which are also plotted before and after it, so plot must bear
// repeats; a line of a single point calls it three times.
void PortLineWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  void (*plot)(void* context, int16_t x, int16_t y), void* context) {
  const int16_t dx = (int16_t)(x2 - x1), dy = (int16_t)(y2 - y1);
  const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
  const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int ex = 0, ey = 0;
  int px = x1, py = y1;
  plot(context, x1, y1);
  // From (0,0) to (4,2) the error reads 2, 4, 6 and the pixels are (0,0), (1,0), (2,1), (3,1),
  // (4,2). Equal lengths come here too, where the strict test keeps the first pixel on the start.
  if (ax >= ay) {
    // The x-major road moves in y only when the error exceeds ax.
    for (int i = 0; i <= ax; ++i) {
      ex += ay;
      if (ex > ax) {
        ex -= ax;
        py += sy;
      }
      plot(context, (int16_t)px, (int16_t)py);
      px += sx;
    }
  } else {
    // The y-major road moves in x as soon as the error reaches ay.
    for (int i = 0; i <= ay; ++i) {
      ey += ax;
      // From (0,0) to (2,4) the pixels are (0,0), (1,1), (1,2), (2,3), (2,4). A tie steps at once
      // here, so the result is not the x-major line mirrored.
      if (ey >= ay) {
        ey -= ay;
        px += sx;
      }
      plot(context, (int16_t)px, (int16_t)py);
      py += sy;
    }
  }
  plot(context, x2, y2);
}

namespace {
struct LinePen {
  Port* port;
  uint8_t colour;
};
void PlotOnPort(void* context, int16_t x, int16_t y) {
  auto* pen = static_cast<LinePen*>(context);
  PortPutPixel(pen->port, x, y, pen->colour);
}
}  // namespace

void PortDrawLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  // The port stays locked for the whole line; the pixel calls only nest.
  if (!GetBaseAddr(port)) {
    if (UseDirDraw) {
      LogErr("Failed to get base addr!", __FILE__, __LINE__);
      LogErr("DD Error", __FILE__, __LINE__);
    }
    return;
  }
  // The line is not clipped beforehand: PortPutPixel drops each point that falls off the port.
  LinePen pen{port, colour};
  PortLineWalk(x1, y1, x2, y2, PlotOnPort, &pen);
  ReleaseBaseAddr(port);
}

// Returns 1 once all rows are done, even if no pixel matched. The caller's rectangle is left
// clipped to the port's.
int PortReplaceColor(Port* port, Rect16* rect, uint8_t oldColour, uint8_t newColour) {
  if (port == &ScreenPort) return 0;
  if (RectClip(rect, &port->rect, 1) == -1) return 0;
  // The clip keeps right and bottom at the port's edge at most; the port's own size bounds it too.
  int l = rect->left, r = rect->right, t = rect->top, b = rect->bottom;
  ClampSpan(l, r, port->width);
  ClampSpan(t, b, port->height);
  for (int y = t; y < b; ++y) {
    // Locked and released row by row, so a failure here returns 0 with the rows above already
    // recoloured.
    uint8_t* base = GetBaseAddr(port);
    if (!base) return 0;
    uint8_t* row = base + (ptrdiff_t)y * port->pitch;
    for (int x = l; x < r; ++x)
      if (row[x] == oldColour) row[x] = newColour;
    ReleaseBaseAddr(port);
  }
  return 1;
}

// ---------------------------------------------------------------- rectangles

void RectSet(Rect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
}

Rect16* RectOffset(Rect16* rect, int16_t dx, int16_t dy) {
  rect->left = (int16_t)(rect->left + dx);
  rect->right = (int16_t)(rect->right + dx);
  rect->top = (int16_t)(rect->top + dy);
  rect->bottom = (int16_t)(rect->bottom + dy);
  return rect;
}

// Right and bottom are exclusive: between left 0 and right 10, x = 9 is inside and x = 10 is not.
int RectHasPoint(Point16 point, const Rect16* rect) {
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? 1
             : 0;
}

int RectWiden(RECT* out, Rect16 rect) {
  out->left = rect.left;
  out->top = rect.top;
  out->right = rect.right;
  out->bottom = rect.bottom;
  return 1;
}

// A rectangle a that ends exactly at b's left or top still counts as meeting it, while one that
// starts at b's right or bottom does not. RectClip can therefore leave an empty rectangle.
int RectsDisjoint(const Rect16* a, const Rect16* b) {
  return a->right < b->left || a->left >= b->right || a->top >= b->bottom || a->bottom < b->top ? 1
                                                                                                : 0;
}

void RectUnion(const Rect16* a, const Rect16* b, Rect16* result) {
  // Read both first: the result may be one of the inputs.
  const Rect16 x = *a, y = *b;
  // An empty input still counts: all zeros joined with (10,10)-(20,20) gives (0,0)-(20,20).
  result->top = x.top < y.top ? x.top : y.top;
  result->bottom = x.bottom > y.bottom ? x.bottom : y.bottom;
  result->left = x.left < y.left ? x.left : y.left;
  result->right = x.right > y.right ? x.right : y.right;
}

// Returns -1 for no contact, 0 for a rectangle inside that stays short of the right and bottom
// bounds, else 1. Only apply == 1 changes rect; one equal to bounds gives 1 though nothing moves.
int RectClip(Rect16* rect, const Rect16* bounds, int16_t apply) {
  if (RectsDisjoint(rect, bounds)) return -1;
  if (rect->left >= bounds->left && rect->right < bounds->right && rect->top >= bounds->top &&
      rect->bottom < bounds->bottom)
    return 0;
  if (apply == 1) {
    if (rect->left < bounds->left) rect->left = bounds->left;
    if (rect->top < bounds->top) rect->top = bounds->top;
    if (rect->right > bounds->right) rect->right = bounds->right;
    if (rect->bottom > bounds->bottom) rect->bottom = bounds->bottom;
  }
  return 1;
}

// Right and bottom are held to the last pixel, not one past it: on a port 640 wide a right of 640
// becomes 639. The result is 1 when nothing had to change and 0 when rect was altered.
int RectValidate(const Port* port, Rect16* rect) {
  const Rect16 before = *rect;
  if (rect->left < 0) rect->left = 0;
  if (rect->top < 0) rect->top = 0;
  if (rect->bottom >= port->height) rect->bottom = (int16_t)(port->height - 1);
  if (rect->right >= port->width) rect->right = (int16_t)(port->width - 1);
  if (rect->left >= port->width || rect->top >= port->height) *rect = Rect16{0, 0, 0, 0};
  return memcmp(&before, rect, sizeof before) == 0 ? 1 : 0;
}

void CoreMemMove(const void* source, void* destination, int32_t length) {
  if (length <= 0) return;
  const uintptr_t s = (uintptr_t)source, d = (uintptr_t)destination;
  const uint8_t* from = static_cast<const uint8_t*>(source);
  uint8_t* to = static_cast<uint8_t*>(destination);
  // When the destination starts inside the source, copying runs from the end. Moving 4 bytes from
  // 100 to 102 forwards would overwrite byte 102 before it had been read.
  if (s < d && d < s + (uintptr_t)length) {
    for (int32_t i = length - 1; i >= 0; --i) to[i] = from[i];
  } else {
    for (int32_t i = 0; i < length; ++i) to[i] = from[i];
  }
}
