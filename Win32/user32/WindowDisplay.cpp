// The display-mode change as windows see it, and the system metrics of the display.
#include <cstring>

#include "UserInternal.h"
#include "WindowApi.h"

namespace w32 {

using namespace user;

// Carries a display-mode change to the top-level windows and answers metric queries from the
// current mode or fixed sizes. The z-order is copied first, because the window procedures called
// later may reorder or destroy windows. Maximized windows are resized before WM_DISPLAYCHANGE goes
// to all that are still alive.
void WindowsDisplayModeChanged(int width, int height, int bits) {
  std::vector<std::shared_ptr<Window>> tops;
  {
    Lock l(Windowing().lock);
    for (uintptr_t h : Windowing().zorder)
      if (auto w = Get(h)) tops.push_back(w);
  }
  for (auto& w : tops) {
    bool resize = false;
    {
      Lock l(Windowing().lock);
      // A maximized window always fills the display: going from 640x480 to 800x600, its rectangle
      // becomes 0, 0, 800, 600. When the rectangle is already right, no WM_SIZE is sent.
      if (w->maximized && !w->destroyed) {
        RECT r{0, 0, width, height};
        resize = std::memcmp(&r, &w->rect, sizeof r) != 0;
        w->rect = r;
        if (resize) InvalidateAll(w, true);
      }
    }
    if (resize) SendSizeMove(w, true, false);
  }
  for (auto& w : tops)
    if (!w->destroyed)
      SendMessageA(ToHwnd(w->handle), WM_DISPLAYCHANGE, static_cast<WPARAM>(bits),
                   MAKELPARAM(width, height));
}

}  // namespace w32

using namespace w32;
using namespace w32::user;

int GetSystemMetrics(int index) {
  int w, h, b;
  DisplayMode(w, h, b);
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return w;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return h;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CMONITORS: return 1;
    // An index not listed gives 0 without an error, SM_SWAPBUTTON for one.
    default: return 0;
  }
}

// The low word is the horizontal unit, 8, and the high word the vertical one, 16.
LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }
