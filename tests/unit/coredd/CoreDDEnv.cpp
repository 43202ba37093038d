/*
 * Builds a headless display before each test and takes it apart afterwards, counting what is left
 * alive. Set-up goes from the machine file to the window and screen palette, then to gCoreDD,
 * which takes that window, and last to the ports. Pixels locks through gCoreDD, so it works only
 * while that context lives.
 */
#include "CoreDDEnv.h"

#include <cstring>

#include "Machine.h"
#include "testapp/TestApp.h"

namespace coreddtest {

void CoreDDTest::SetUp() {
  ASSERT_TRUE(
      testsupport::WriteHostFile(machine_.Sub("machine.ini"),
                                 "[display]\ndesktop = 640x480x8\nmodes = 640x480x8 1024x768x8\n"));
  w32::MachineUse(machine_.path());
  w32::TestUseHeadless();
  w32::TestResetWindows();
  w32::TestResetScreen();
  w32::TestResetCallFailures();
  w32::TestDDrawReset();
  testapp::Reset();
  w32::TestThrowOnExit(true);

  CoreDDTestMainWindow("CoreDDTestClass");
  ASSERT_NE(MainWindow, nullptr);
  ASSERT_NE(CreateGamePalette(), nullptr);
  PaletteFadedIn = 0;
  PaletteFadedOut = 0;

  CoreDDTestLauncherSizes(savedSizes_);
  UseDirDraw = 1;
  gCoreDD = CoreDDCreate(MainWindow, 640, 480, 8, 0, 1);
  ASSERT_NE(gCoreDD, nullptr);
  gCoreDD->palette = DDPalCreate(gCoreDD->directDraw, ScreenPalette.palPalEntry, 256, 0, 0);
  ASSERT_EQ(DDCreatePorts(), 1);
  ClearBoxes();
}

void CoreDDTest::TearDown() {
  DDReleasePorts();
  UseDirDraw = 0;
  memcpy(PortSizeTable, savedSizes_, sizeof savedSizes_);
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  ScreenPaletteHandle = nullptr;
  // Counted after DDReleasePorts, which also ends gCoreDD; a test that makes a context, surface or
  // palette of its own must release it before this runs.
  const w32::TestDDrawObjects live = w32::TestDDrawLiveObjects();
  EXPECT_EQ(live.directDraws, 0);
  EXPECT_EQ(live.surfaces, 0);
  EXPECT_EQ(live.clippers, 0);
  EXPECT_EQ(live.palettes, 0);
  w32::TestResetCallFailures();
  w32::TestThrowOnExit(false);
  w32::TestResetWindows();
  MainWindow = nullptr;
  ScreenPort = Port{};
}

std::vector<std::string> CoreDDTest::Boxes() {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

std::vector<uint8_t> CoreDDTest::Pixels(int index, const std::vector<uint8_t>* set) {
  const CoreDDSurfaceRecord* r = CoreDDGetSurfaceRecord(gCoreDD, index);
  uint8_t* p = LockSurface(gCoreDD, index, nullptr, 1);
  EXPECT_NE(p, nullptr);
  if (!p) return {};
  // One run of width x height bytes treats the pitch as equal to the width; set must hold at least
  // that many, 1024 x 768 = 786432 for the windowed back buffer.
  const size_t bytes = static_cast<size_t>(r->width) * r->height;
  if (set) memcpy(p, set->data(), bytes);
  std::vector<uint8_t> out(p, p + bytes);
  UnlockSurface(gCoreDD, index);
  return out;
}

uint8_t CoreDDTest::PortAt(Port* port, int x, int y) {
  return PortGetPixel(port, (int16_t)x, (int16_t)y);
}

}  // namespace coreddtest
