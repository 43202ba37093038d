// Display settings and device capabilities: refused changes change nothing, an accepted one
// resizes the display and the maximised window and tells the windows.
#include <cstring>

#include "GdiFixture.h"

namespace gditest {
namespace {

// The dmFields bits say which members hold a request, so the size and the depth are asked for
// together. A caller that adds another member must add its bit as well.
DEVMODEA Mode(DWORD w, DWORD h, DWORD bits) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  dm.dmPelsWidth = w;
  dm.dmPelsHeight = h;
  dm.dmBitsPerPel = bits;
  return dm;
}

class DisplayTest : public GdiTest {
 protected:
  // The window starts at 300x200 and fills the display once maximised. The record is cleared last,
  // so the messages of creating and maximising it do not count in the test.
  HWND Maximised() {
    HWND hwnd = Window(0, 0, 300, 200);
    ShowWindow(hwnd, SW_MAXIMIZE);
    Seen().clear();
    return hwnd;
  }
  static SIZE Client(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // The window procedure records WM_SIZE too, and a resized window gets both, so the list is
  // filtered before it is counted.
  static std::vector<Msg> DisplayChanges() {
    std::vector<Msg> out;
    for (auto& m : Seen())
      if (m.msg == WM_DISPLAYCHANGE) out.push_back(m);
    return out;
  }
};

TEST_F(DisplayTest, RefusedChangesReturnTheirCodeAndChangeNothing) {
  HWND hwnd = Maximised();
  w32::EffectCapture effects;
  // 800x600x8 is one of the fixture's modes, so the rows that use it are decided by their flags or
  // by the forced driver answer, not by the mode. The row with 32 bits has a listed size and fails
  // for its depth alone.
  struct {
    const char* name;
    DEVMODEA mode;
    DWORD flags;
    LONG forced;
    LONG want;
  } cases[] = {
      {"unlisted size", Mode(1280, 1024, 8), 0, 0, DISP_CHANGE_BADMODE},
      {"unlisted depth", Mode(800, 600, 32), 0, 0, DISP_CHANGE_BADMODE},
      {"unknown flag", Mode(800, 600, 8), 0x100, 0, DISP_CHANGE_BADFLAGS},
      {"no reset without the registry", Mode(800, 600, 8), CDS_NORESET, 0, DISP_CHANGE_BADFLAGS},
      {"driver wants a restart", Mode(800, 600, 8), 0, DISP_CHANGE_RESTART, DISP_CHANGE_RESTART},
      {"driver fails", Mode(800, 600, 8), 0, DISP_CHANGE_FAILED, DISP_CHANGE_FAILED},
      {"only a test", Mode(800, 600, 8), CDS_TEST, 0, DISP_CHANGE_SUCCESSFUL},
  };
  for (auto& c : cases) {
    // A zero means that the row leaves the driver's answer alone.
    if (c.forced) w32::TestForceDisplayChange(c.forced, 1);
    // The result is checked first and then the screen mode and the window, because a refused
    // change could return the right code and still have altered something.
    EXPECT_EQ(ChangeDisplaySettingsA(&c.mode, c.flags), c.want) << c.name;
    int w, h, bits;
    w32::ScreenGetMode(w, h, bits);
    EXPECT_EQ(w, 640) << c.name;
    EXPECT_EQ(h, 480) << c.name;
    EXPECT_EQ(bits, 8) << c.name;
    EXPECT_EQ(Client(hwnd).cx, 640) << c.name;
  }
  // Checked once after all the rows: none of them, the successful CDS_TEST included, may have told
  // a window or reached the back end.
  EXPECT_TRUE(DisplayChanges().empty());
  EXPECT_TRUE(effects.Of("display").empty());
}

TEST_F(DisplayTest, AcceptedChangeResizesDisplayAndWindowAndTellsIt) {
  HWND hwnd = Maximised();
  // Fetched before the change, so the checks on HORZRES and VERTRES show that a DC already held
  // reports the new size.
  HDC dc = GetDC(hwnd);
  w32::EffectCapture effects;
  DEVMODEA dm = Mode(800, 600, 8);
  ASSERT_EQ(ChangeDisplaySettingsA(&dm, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(Client(hwnd).cx, 800);
  EXPECT_EQ(Client(hwnd).cy, 600);
  std::vector<Msg> changes = DisplayChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].wParam, 8u);
  // The message carries the depth in wParam and the size in lParam, with the width in the low word
  // and the height in the high word.
  EXPECT_EQ(changes[0].lParam, MAKELPARAM(800, 600));
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
  w32::TestFrame f = w32::TestCaptureScreen();
  EXPECT_EQ(f.width, 800);
  EXPECT_EQ(f.pixels.size(), 800u * 600u);
  EXPECT_EQ(effects.Of("display").size(), 1u);

  // The same mode again changes nothing; null goes back to the desktop.
  Seen().clear();
  // Asking for the mode already in force is a success but sends no message, so a program that sets
  // its mode twice does not see a second change.
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(DisplayChanges().empty());
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(Client(hwnd).cx, 640);
  ASSERT_EQ(DisplayChanges().size(), 1u);
  EXPECT_EQ(DisplayChanges()[0].lParam, MAKELPARAM(640, 480));
}

TEST_F(DisplayTest, CapabilitiesFollowTheDepth) {
  // One screen DC serves for both depths; its answers have to change with the display and may not
  // be fixed when it is obtained.
  HDC dc = GetDC(nullptr);
  struct {
    // At 8 bits the palette has 256 entries, 20 of them reserved for the static colours. At 16
    // bits there is no palette and all three values are 0. The first row names the mode already
    // set, so only the second one changes the display.
    DWORD bits;
    int rasterPalette, sizePalette, reserved;
  } cases[] = {{8, RC_PALETTE, 256, 20}, {16, 0, 0, 0}};
  for (auto& c : cases) {
    DEVMODEA dm = Mode(640, 480, c.bits);
    ASSERT_EQ(ChangeDisplaySettingsA(&dm, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), static_cast<int>(c.bits));
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, c.rasterPalette);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizePalette);
    EXPECT_EQ(GetDeviceCaps(dc, NUMRESERVED), c.reserved);
  }
  ReleaseDC(nullptr, dc);
}

TEST_F(DisplayTest, EnumeratesTheMachinesModesAndLeavesTheRecordPastTheEnd) {
  // This is the order of the modes line in the fixture's machine.ini; change the two together.
  const DWORD want[][3] = {{640, 480, 8}, {800, 600, 8}, {1024, 768, 8}, {640, 480, 16}};
  DEVMODEA dm{};
  for (DWORD n = 0; n < 4; ++n) {
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, n, &dm)) << n;
    EXPECT_EQ(dm.dmPelsWidth, want[n][0]);
    EXPECT_EQ(dm.dmPelsHeight, want[n][1]);
    EXPECT_EQ(dm.dmBitsPerPel, want[n][2]);
    // The three bits are 0x40000 for the depth, 0x80000 for the width and 0x100000 for the height,
    // together 0x1C0000.
    EXPECT_EQ(dm.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL), 0x1C0000u);
  }
  DEVMODEA before;
  // Filled with a pattern that is no real mode, so that a single byte written by the failing call
  // shows in the comparison. Index 4 is the first one past the four modes.
  std::memset(&before, 0xAB, sizeof before);
  DEVMODEA after = before;
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 4, &after));
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  DEVMODEA big = Mode(1024, 768, 8);
  ASSERT_EQ(ChangeDisplaySettingsA(&big, 0), DISP_CHANGE_SUCCESSFUL);
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm));
  EXPECT_EQ(dm.dmPelsWidth, 1024u);
  // The change above was made with no flags, so it did not touch the stored settings: the current
  // mode is 1024 wide and the registry's is still 640.
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &dm));
  EXPECT_EQ(dm.dmPelsWidth, 640u);
}

}  // namespace
}  // namespace gditest
