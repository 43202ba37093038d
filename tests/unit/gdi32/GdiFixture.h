// A machine of the test's own, the headless back end, and one visible window whose class keeps
// its own DC; the window procedure records WM_DISPLAYCHANGE and WM_SIZE.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Machine.h"
#include "Testing.h"
#include "WinG.h"
#include "Windows.h"
#include "gdi32/Screen.h"
#include "support/Support.h"

namespace gditest {

struct Msg {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Msg>& Seen() {
  static std::vector<Msg> v;
  return v;
}

inline LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DISPLAYCHANGE || m == WM_SIZE) Seen().push_back(Msg{m, w, l});
  return DefWindowProcA(h, m, w, l);
}

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::WriteHostFile(dir_.Sub("machine.ini"),
                                           "[display]\ndesktop = 640x480x8\nmodes = 640x480x8 "
                                           "800x600x8 1024x768x8 640x480x16\nscale = 2\n"));
    w32::MachineUse(dir_.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetWindows();
    w32::TestResetScreen();
    Seen().clear();
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "GdiTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    w32::TestResetWindows();
    w32::TestResetScreen();
    w32::SetBackend(nullptr);
  }
  HWND Window(int x, int y, int w, int h) {
    HWND hwnd = CreateWindowExA(0, "GdiTest", "t", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  // Fills the whole display with one palette index.
  static void FillDisplay(int index) {
    HDC dc = GetDC(nullptr);
    HBRUSH b = CreateSolidBrush(PALETTEINDEX(index));
    RECT r{0, 0, 4096, 4096};
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(nullptr, dc);
  }

  testsupport::TempDir dir_;
};

}  // namespace gditest
