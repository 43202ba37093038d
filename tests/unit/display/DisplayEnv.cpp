/*
 * Builds the headless world in which the display tests run and takes it down again. SetUp goes
 * from the machine to the window, then the screen port, the palette and the WinG ports, as the
 * later steps use what the earlier ones made. The window procedure and the palette observer write
 * to two process-wide records, which tests read through their accessors. The engine state is
 * global as well, so SetUp resets it and TearDown puts back what could reach the next test.
 */
#include "DisplayEnv.h"

#include <cstring>

#include "support/coredd/CoreDDSurfaces.h"

namespace displaytest {

std::vector<std::vector<PalEntry>>& AppliedPalettes() {
  static std::vector<std::vector<PalEntry>> v;
  return v;
}

int& UserMessagesSeen() {
  static int n = 0;
  return n;
}

namespace {
// Copies all 256 entries, so later changes to the source palette leave the record alone.
void Record(const PalEntry* p) { AppliedPalettes().emplace_back(p, p + 256); }

LRESULT CALLBACK EnvWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    ++UserMessagesSeen();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

void DisplayTest::SetUp() {
  w32::MachineUse(machine_.path());
  w32::TestUseHeadless();
  w32::TestResetWindows();
  w32::TestResetScreen();
  testapp::Reset();
  w32::TestThrowOnExit(true);
  CoreMsg = MSG{};
  PauseFlag = 0;
  for (int32_t& c : CountdownCounters) c = 0;

  WNDCLASSA wc{};
  // SetUp runs after construction, so a derived fixture's override is the one called here.
  wc.lpfnWndProc = WindowProcedure();
  wc.style = CS_OWNDC;
  wc.lpszClassName = "DisplayTestClass";
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, "DisplayTestClass", "display", WS_POPUP, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(MainWindow, nullptr);
  ShowWindow(MainWindow, SW_SHOW);
  CoreDDTestScreenPort(MainWindow);
  UseDirDraw = 0;

  PaletteFadedIn = 0;
  PaletteFadedOut = 0;
  memset(GamePalette, 0, sizeof GamePalette);
  ASSERT_NE(CreateGamePalette(), nullptr);
  // Must come before RealizePalette: with SYSPAL_NOSTATIC the system keeps only black and white,
  // at entries 0 and 255, and the rest can take game colours.
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);

  memcpy(savedSizes_, PortSizeTable, sizeof savedSizes_);
  const Rect16 launcher[PORT_SIZE_COUNT] = {{0, 0, 1024, 768}, {0, 0, 1024, 768},
                                            {0, 0, 1024, 768}, {0, 0, 1024, 768},
                                            {0, 0, 1024, 768}, {0, 0, 1472, 736}};
  // The sizes have to be in place before the ports are created from them.
  memcpy(PortSizeTable, launcher, sizeof launcher);
  ASSERT_EQ(CreateWinGPorts(), 1);
  // The engine shows the window and fits the work port to the client area.
  WorkPort.width = 640;
  WorkPort.height = 480;
  WorkPort.rect = {0, 0, 640, 480};

  // Cleared last, so that messages and palette calls made during setup are not counted.
  UserMessagesSeen() = 0;
  AppliedPalettes().clear();
  ApplyPaletteObserver = Record;
  w32::TestClearShownBoxes();
}

WNDPROC DisplayTest::WindowProcedure() { return EnvWndProc; }

void DisplayTest::TearDown() {
  ApplyPaletteObserver = nullptr;
  ReleaseWinGPorts();
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  ScreenPaletteHandle = nullptr;
  memcpy(PortSizeTable, savedSizes_, sizeof savedSizes_);
  ButtonTable.count = 0;
  RequesterActive = 0;
  w32::TestThrowOnExit(false);
  w32::TestResetWindows();
  MainWindow = nullptr;
  ScreenPort = Port{};
}

std::string DisplayTest::WriteC(const std::string& rel, const std::string& bytes) {
  EXPECT_TRUE(testsupport::WriteHostFile(HostC(rel), bytes));
  std::string win = "C:\\" + rel;
  // For example, "TestData/f0.chr" comes back as C:\TestData\f0.chr.
  for (char& c : win)
    if (c == '/') c = '\\';
  return win;
}

std::vector<std::string> DisplayTest::BoxTexts() const {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

void FillTestGamePalette() {
  // Since 7 is odd, i * 7 modulo 256 takes each value once: entry 37 gets blue 259 & 255 = 3.
  for (int i = 0; i < 256; ++i)
    GamePalette[i] = PalEntry{(uint8_t)i, (uint8_t)(255 - i), (uint8_t)((i * 7) & 255), 0};
}

}  // namespace displaytest
