#include "ImagesEnv.h"

#include <cstring>

#include "DisplayFiles.h"

namespace imagestest {

void ImagesTest::SetUp() {
  w32::MachineUse(machine_.path());
  w32::TestUseHeadless();
  w32::TestResetWindows();
  w32::TestResetScreen();
  testapp::Reset();
  w32::TestThrowOnExit(true);
  CoreMsg = MSG{};
  PauseFlag = 0;
  PaintHold = 1;  // no paint copies the work port over what a test shows
  for (int32_t& c : CountdownCounters) c = 0;
  MouseState = MouseRecord{};
  KeyCode = TypedChar = 0;
  PressedButton = ClickedButton = RightPressedButton = RightClickedButton = 0;
  ButtonTable.count = 0;
  RequesterActive = 0;
  CurrentPicture = 0;
  FlcStopFlag = 0;

  WNDCLASSA wc{};
  wc.lpfnWndProc = CoreWndProc;
  wc.style = CS_OWNDC;
  wc.lpszClassName = "ImagesTestClass";
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, "ImagesTestClass", "images", WS_POPUP, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(MainWindow, nullptr);
  ShowWindow(MainWindow, SW_SHOW);
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenPort = Port{};
  ScreenPort.surfaceIndex = -1;
  ScreenPort.font = -1;
  ScreenPort.dc = GetDC(MainWindow);
  ScreenPort.window = MainWindow;
  ScreenPort.width = 640;
  ScreenPort.height = 480;
  ScreenPort.rect = {0, 0, 640, 480};
  ScreenRect = {0, 0, 640, 480};
  PictureRect = {0, 0, 640, 480};
  WindowOrigin = {0, 0};
  UseDirDraw = 0;
  PaletteFadedIn = 0;
  PaletteFadedOut = 0;
  memset(GamePalette, 0, sizeof GamePalette);
  ASSERT_NE(CreateGamePalette(), nullptr);
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);

  memcpy(savedSizes_, PortSizeTable, sizeof savedSizes_);
  memcpy(savedFonts_, ChrFontFileNames, sizeof savedFonts_);
  memcpy(savedPictures_, PictureNames, sizeof savedPictures_);
  memcpy(savedSlotSizes_, SpriteSlotSizes, sizeof savedSlotSizes_);
  const Rect16 launcher[PORT_SIZE_COUNT] = {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
                                            {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1472, 736}};
  memcpy(PortSizeTable, launcher, sizeof launcher);
  ASSERT_EQ(CreateWinGPorts(), 1);
  WorkPort.width = 640;
  WorkPort.height = 480;
  WorkPort.rect = {0, 0, 640, 480};
  for (int i = 0; i < WORK_BUFFER_COUNT; ++i) {
    WorkBuffers[i] = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, kWorkBufferTable[i].bytes));
    ASSERT_NE(WorkBuffers[i], nullptr);
  }
  ResetObjectAreas();
  ResetSpriteAreas();
  ResetMiscAreas();
  TickTime = LastTickTime = (int32_t)timeGetTime();
  w32::TestClearShownBoxes();
}

void ImagesTest::TearDown() {
  if (FlcState.open) FlcClose(FlcState.file);
  FreeSpriteSlotBlock();
  for (uint8_t*& b : WorkBuffers) {
    if (b) CORE_FREE_PTR(b);
    b = nullptr;
  }
  ReleaseWinGPorts();
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  ScreenPaletteHandle = nullptr;
  memcpy(PortSizeTable, savedSizes_, sizeof savedSizes_);
  memcpy(ChrFontFileNames, savedFonts_, sizeof savedFonts_);
  ChrFontLoadAll();  // the font module back to the test application's fonts
  memcpy(PictureNames, savedPictures_, sizeof savedPictures_);
  memcpy(SpriteSlotSizes, savedSlotSizes_, sizeof savedSlotSizes_);
  ButtonTable.count = 0;
  RequesterActive = 0;
  PaintHold = 0;
  w32::TestThrowOnExit(false);
  w32::TestResetWindows();
  MainWindow = nullptr;
  ScreenPort = Port{};
}

std::string ImagesTest::WriteC(const std::string& rel, const std::string& bytes) {
  EXPECT_TRUE(testsupport::WriteHostFile(machine_.path() + "/drive_c/" + rel, bytes));
  std::string win = "C:\\" + rel;
  for (char& c : win)
    if (c == '/') c = '\\';
  return win;
}

std::vector<std::string> ImagesTest::BoxTexts() const {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

void ImagesTest::LoadFonts() {
  static const char* names[6] = {"f0.chr", "f1.chr", "f2.chr", nullptr};
  memcpy(ChrFontFileNames, names, sizeof names);
  for (int i = 0; i < 3; ++i)
    WriteC(std::string("TestData/") + names[i], gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(6 + i)));
  ChrFontLoadAll();
  ASSERT_EQ(ChrFontCount, 3);
}

void ImagesTest::Script(const std::string& text) {
  std::string error;
  ASSERT_TRUE(w32::TestSetInputScript(text, &error)) << error;
}

std::vector<Rgb> RandomPalette(uint32_t seed) {
  std::vector<Rgb> p(256);
  for (Rgb& c : p)
    for (uint8_t& v : c) {
      seed = seed * 1103515245u + 12345u;
      v = (uint8_t)(seed >> 16);
    }
  return p;
}

std::vector<uint8_t> PortRect(Port* port, int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  const uint8_t* base = GetBaseAddr(port);
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = base + (size_t)(y + r) * port->pitch + x;
    out.insert(out.end(), row, row + w);
  }
  ReleaseBaseAddr(port);
  return out;
}

void FillPort(Port* port, uint8_t value) {
  memset(GetBaseAddr(port), value, (size_t)port->pitch * port->height);
  ReleaseBaseAddr(port);
}

int GuardDamage(Port* port, int w, int h, uint8_t value) {
  const uint8_t* base = GetBaseAddr(port);
  int bad = 0;
  for (int y = 0; y < port->height; ++y)
    for (int x = 0; x < port->pitch; ++x)
      if ((x >= w || y >= h) && base[(size_t)y * port->pitch + x] != value) ++bad;
  ReleaseBaseAddr(port);
  return bad;
}

MemPort::MemPort(int width, int height, int pitch, uint8_t fill, int guard)
    : mem_((size_t)pitch * height + 2 * guard, 0xA7), guard_(guard), port_{} {
  std::fill(mem_.begin() + guard, mem_.end() - guard, fill);
  port_.surfaceIndex = 9;
  port_.font = -1;
  port_.width = (int16_t)width;
  port_.height = (int16_t)height;
  port_.pitch = (int16_t)pitch;
  port_.rect = {0, 0, (int16_t)width, (int16_t)height};
  port_.pixels = mem_.data() + guard;
}

bool MemPort::GuardsIntact() const {
  for (int i = 0; i < guard_; ++i)
    if (mem_[i] != 0xA7 || mem_[mem_.size() - 1 - i] != 0xA7) return false;
  return true;
}

}  // namespace imagestest
