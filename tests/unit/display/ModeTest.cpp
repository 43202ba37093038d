// The display-mode change and the launcher's display-mode hook.
#include <cstring>

#include "DisplayEnv.h"
#include "Src/AppDisplay.h"

namespace {

using displaytest::DisplayTest;

// Reads the width from the display itself, not from ScreenWidth, so the tests can tell a real mode
// change from a changed variable.
int CurrentWidth() { return w32::TestCaptureScreen().width; }

TEST(DisplayMode, TheRecordHoldsOnlySizeFieldsAndTheMode) {
  DEVMODEA m;
  // The junk bytes make any field that FillDisplayMode8 leaves unwritten show up in the memcmp at
  // the end, which expects zero everywhere outside the five set fields.
  memset(&m, 0xCD, sizeof m);
  FillDisplayMode8(&m, 1024, 768, 8);
  EXPECT_EQ(m.dmSize, 156);
  // The three field bits for colour depth, width and height: 0x40000 + 0x80000 + 0x100000. The
  // refresh rate is not among them.
  EXPECT_EQ(m.dmFields, 0x1C0000u);
  EXPECT_EQ(m.dmPelsWidth, 1024u);
  EXPECT_EQ(m.dmPelsHeight, 768u);
  EXPECT_EQ(m.dmBitsPerPel, 8u);
  DEVMODEA z;
  memset(&z, 0, sizeof z);
  z.dmSize = 156;
  z.dmFields = 0x1C0000;
  z.dmPelsWidth = 1024;
  z.dmPelsHeight = 768;
  z.dmBitsPerPel = 8;
  EXPECT_EQ(memcmp(&m, &z, sizeof m), 0);
}

TEST_F(DisplayTest, SetDisplayMode8ChangesTheModeAndHandsBackOtherResults) {
  EXPECT_EQ(SetDisplayMode8(800, 600, 8), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(CurrentWidth(), 800);
  EXPECT_EQ(RestoreDesktopMode(), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(CurrentWidth(), 640);
  // This result is handed back to the caller with no box, unlike the five failures in the next
  // test, which end the program.
  w32::TestForceDisplayChange(DISP_CHANGE_BADPARAM, 1);
  EXPECT_EQ(SetDisplayMode8(800, 600, 8), DISP_CHANGE_BADPARAM);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(CountDisplayModes(), 3);
}

TEST_F(DisplayTest, EachFailureEndsTheProgramWithItsText) {
  const struct {
    LONG result;
    const char* detail;
  } cases[] = {
      {DISP_CHANGE_RESTART,
       " DISP_CHANGE_RESTART\tThe computer must be restarted in order for the graphics mode to "
       "work."},
      {DISP_CHANGE_FAILED,
       " DISP_CHANGE_FAILED\tThe display driver failed the specified graphics mode."},
      {DISP_CHANGE_BADMODE, " DISP_CHANGE_BADMODE\tThe graphics mode is not supported."},
      {DISP_CHANGE_NOTUPDATED,
       " DISP_CHANGE_NOTUPDATED\tWindows NT only: Unable to write settings to the registry."},
      {DISP_CHANGE_BADFLAGS, " DISP_CHANGE_BADFLAGS\tAn invalid set of flags was passed in."},
  };
  for (const auto& c : cases) {
    w32::TestClearShownBoxes();
    // Forces the result for one change only. The 1280 by 1024 request after the loop is therefore
    // judged by the display itself.
    w32::TestForceDisplayChange(c.result, 1);
    EXPECT_THROW(SetDisplayMode8(1024, 768, 8), w32::ExitCalled);
    ASSERT_EQ(BoxTexts().size(), 1u);
    // Each detail begins with a space of its own, so the full text has two spaces after ERROR.
    EXPECT_EQ(BoxTexts()[0], std::string("ERROR ") + c.detail);
  }
  // A mode the display cannot do.
  w32::TestClearShownBoxes();
  EXPECT_THROW(SetDisplayMode8(1280, 1024, 8), w32::ExitCalled);
  EXPECT_EQ(BoxTexts().back(), "ERROR  DISP_CHANGE_BADMODE\tThe graphics mode is not supported.");
}

TEST_F(DisplayTest, AppSetDisplayModeSwitchesAndFitsThePorts) {
  // A maximised window follows the screen, so the client area from which the rectangles are taken
  // becomes 800 by 600.
  ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
  EXPECT_EQ(AppSetDisplayMode(2), 1);
  EXPECT_EQ(CurrentWidth(), 800);
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  for (const Rect16& r : {ScreenRect, PictureRect, ScreenPort.rect, WorkPort.rect}) {
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
  }
  EXPECT_EQ(WorkPort.width, 800);
  // Only the visible width shrinks. The rows stay 1024 bytes apart, so code that steps through
  // them must use the pitch and not the width.
  EXPECT_EQ(WorkPort.pitch, 1024);
  EXPECT_EQ(PicPort.width, 1024);  // the other ports keep their size
}

TEST_F(DisplayTest, AppSetDisplayModeWithAnotherModeOnlyRereadsTheClientArea) {
  ScreenWidth = 640;
  // The client size differs from the 640 by 480 screen, so each check below shows which of the two
  // a field was taken from.
  SetWindowPos(MainWindow, nullptr, 0, 0, 500, 300, SWP_NOZORDER);
  // Mode 9 asks for no display change. It still succeeds and fits the ports and rectangles to the
  // window, but leaves ScreenWidth alone.
  EXPECT_EQ(AppSetDisplayMode(9), 1);
  EXPECT_EQ(CurrentWidth(), 640);
  EXPECT_EQ(ScreenWidth, 640);
  EXPECT_EQ(ScreenPort.width, 500);
  EXPECT_EQ(WorkPort.height, 300);
  EXPECT_EQ(ScreenRect.right, 500);
  EXPECT_EQ(PictureRect.bottom, 300);
}

TEST_F(DisplayTest, AFailedChangeLeavesEverySizeAsItWas) {
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenRect = PictureRect = Rect16{0, 0, 640, 480};
  // The window no longer matches the ports, so a client area reread after the failed change would
  // show as 500 by 300.
  SetWindowPos(MainWindow, nullptr, 0, 0, 500, 300, SWP_NOZORDER);
  // BADPARAM is used because SetDisplayMode8 returns it; the failures with a text would end the
  // program before AppSetDisplayMode could answer 0.
  w32::TestForceDisplayChange(DISP_CHANGE_BADPARAM, 1);
  EXPECT_EQ(AppSetDisplayMode(3), 0);
  EXPECT_EQ(ScreenWidth, 640);
  EXPECT_EQ(ScreenHeight, 480);
  EXPECT_EQ(ScreenRect.right, 640);
  EXPECT_EQ(PictureRect.bottom, 480);
  EXPECT_EQ(ScreenPort.width, 640);
  EXPECT_EQ(WorkPort.width, 640);
}

}  // namespace
