/*
 * Finds a viewable top-level window by its exact size and copies a rectangle of the root window
 * into packed RGB bytes, both through Xlib. The root position that the first function gives can
 * serve as the rectangle's corner for the second. Neither keeps state between calls, and the Xlib
 * memory each obtains is freed before it returns.
 */
#include "XScreen.h"

#include <X11/Xutil.h>

namespace testsupport {

bool FindTopWindow(Display* d, int width, int height, Window& window, int& rootX, int& rootY) {
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned n = 0;
  bool found = false;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return false;
  // XQueryTree lists children from the bottom of the stack to the top, so of two windows of equal
  // size the lower one is taken.
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes at;
    if (XGetWindowAttributes(d, children[i], &at) && at.map_state == IsViewable &&
        at.width == width && at.height == height) {
      Window child;
      found = XTranslateCoordinates(d, children[i], root, 0, 0, &rootX, &rootY, &child);
      // Set even if the translation failed, so the outputs count only when the function returns
      // true.
      window = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

bool ReadRootPixels(Display* d, int x, int y, int width, int height, std::vector<uint8_t>& rgb) {
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
  if (!img) return false;
  // Counts the zero bits below a channel's mask: 0xff00 gives 8, so pixel 0x123456 yields green
  // 0x34. A zero mask gives 0 instead of looping for ever.
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  const int rs = shift(img->red_mask), gs = shift(img->green_mask), bs = shift(img->blue_mask);
  rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const unsigned long p = XGetPixel(img, i, j);
      // Rows are packed without padding: with width 10, pixel (2, 1) starts at byte (1 * 10 + 2) *
      // 3 = 36.
      uint8_t* o = &rgb[(static_cast<size_t>(j) * width + i) * 3];
      o[0] = static_cast<uint8_t>((p & img->red_mask) >> rs);
      o[1] = static_cast<uint8_t>((p & img->green_mask) >> gs);
      o[2] = static_cast<uint8_t>((p & img->blue_mask) >> bs);
    }
  XDestroyImage(img);
  return true;
}

}  // namespace testsupport
