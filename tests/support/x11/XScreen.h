// Reading an X server's screen in tests: the top-level window of a size, and a rectangle of the
// root window's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include <X11/Xlib.h>

namespace testsupport {

// A viewable child of the root window of exactly this size, with its place on the root. False
// when there is none (yet).
bool FindTopWindow(Display* display, int width, int height, Window& window, int& rootX, int& rootY);
// The pixels of a rectangle of the root window as packed red, green, blue bytes.
bool ReadRootPixels(Display* display, int x, int y, int width, int height,
                    std::vector<uint8_t>& rgb);

}  // namespace testsupport
