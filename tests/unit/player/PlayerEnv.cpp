/*
 * Builds a complete player environment before each test and takes it down afterwards, checking
 * that nothing leaked. SetUp works from the outside in: drives and machine, window and screen
 * palette, WinG ports, registry values, then MovieInit, which reads those values. Tests then put
 * files on drive D, start the sound engine if they need it, and look at scrbuf, the message boxes
 * and the palettes that an observer records in static storage. TearDown releases all this before
 * it compares the handle and global block counts with those taken at the start.
 */
#include "PlayerEnv.h"

#include <cstring>
#include <filesystem>

#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/sound/Sounds.h"
#include "MMSystem.h"
#include "Machine.h"
#include "SoundFiles.h"
#include "Testing.h"
#include "Windows.h"
#include "kernel32/Handles.h"
#include "support/coredd/CoreDDSurfaces.h"
#include "testapp/TestApp.h"

namespace playertest {

namespace {

const char kKey[] = "Software\\Korvid_Interactive\\GullWing";

// Called through ApplyPaletteObserver with 256 entries. It copies them together with the image of
// that moment, so a test can tell what was decoded before the palette changed; the image is empty
// when scrbuf is null.
void Record(const PalEntry* p) {
  PlayerTest::Applied().emplace_back(p, p + 256);
  PlayerTest::ImageAtApply() = scrbuf ? PlayerTest::Image() : std::vector<uint8_t>{};
}

// Null text deletes the value whatever dword says, so a DWORD needs some non-null text, which is
// then ignored. The key is created if it does not exist, which also restores it after a test
// deleted it.
void WriteValue(const char* name, const char* text, bool dword) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (!text) {
    RegDeleteValueA(key, name);
  } else if (dword) {
    const DWORD v = 7;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  } else {
    // The size given for a REG_SZ includes the terminating zero.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(strlen(text) + 1));
  }
  RegCloseKey(key);
}

}  // namespace

std::vector<std::vector<PalEntry>>& PlayerTest::Applied() {
  static std::vector<std::vector<PalEntry>> v;
  return v;
}

// SetUp clears Applied but not this picture, so read it only after a palette was shown in the same
// test.
std::vector<uint8_t>& PlayerTest::ImageAtApply() {
  static std::vector<uint8_t> v;
  return v;
}

void PlayerTest::SetUp() {
  testsupport::WriteHostFile(machine_.Sub("c/Data/Sounds/.keep"), "");
  testsupport::WriteHostFile(machine_.Sub("d/.keep"), "");
  testsupport::WriteHostFile(machine_.Sub("machine.ini"),
                             "[drives]\nC = fixed c\nD = cdrom d\n[system]\nplatform = 9x\n");
  w32::MachineUse(machine_.path());
  w32::MachineReload();
  w32::CurrentDirectoryReset();
  w32::TestUseHeadless();
  w32::TestResetWindows();
  w32::TestResetScreen();
  w32::TestResetMci();
  w32::TestResetGlobalAllocFailures();
  // An exit of the program becomes a w32::ExitCalled exception, which a test can expect.
  w32::TestThrowOnExit(true);
  testapp::Reset();
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\Data\\");
  for (auto& p : DriveStrings) snprintf(p, sizeof p, "%s", "C:");
  CoreMsg = MSG{};
  // Taken before the ports and the player's buffers exist, as TearDown compares after releasing
  // both.
  blocksAtStart_ = w32::TestGlobalBlockCount();

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  // The window keeps one device context of its own, so the palette selected into it below stays
  // selected.
  wc.style = CS_OWNDC;
  wc.lpszClassName = "PlayerTestClass";
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, "PlayerTestClass", "player", WS_POPUP, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(MainWindow, nullptr);
  ShowWindow(MainWindow, SW_SHOW);
  CoreDDTestScreenPort(MainWindow);
  UseDirDraw = 0;
  ASSERT_NE(CreateGamePalette(), nullptr);
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);
  // The launcher's port sizes: a work bitmap of 1024 by 768 of which 640 by 480 are in use.
  memcpy(savedSizes_, PortSizeTable, sizeof savedSizes_);
  // CreateWinGPorts takes its sizes from this table, so the table is filled first. Both this list
  // and savedSizes_ have six entries and must follow PORT_SIZE_COUNT.
  const Rect16 sizes[PORT_SIZE_COUNT] = {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
                                         {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1472, 736}};
  memcpy(PortSizeTable, sizes, sizeof sizes);
  ASSERT_EQ(CreateWinGPorts(), 1);
  WorkPort.width = 640;
  WorkPort.height = 480;
  WorkPort.rect = {0, 0, 640, 480};

  Applied().clear();
  ApplyPaletteObserver = Record;
  WriteValue("HWebPath", "D:", false);
  WriteValue("SFXPATH", "D:", false);
  MovieInit();
  // Counted after MovieInit and before a test can start the sound engine, so TearDown has to close
  // the engine before it compares.
  handlesAtStart_ = w32::HandleCount();
  w32::TestClearShownBoxes();
}

void PlayerTest::TearDown() {
  MovieClose();
  MovieFree();
  MovieFree();  // a second release does nothing
  EXPECT_EQ(cdwebbuf, nullptr);
  EXPECT_EQ(scrbuf, nullptr);
  CS_CloseSoundEngine();
  if (checkHandles_) {
    EXPECT_EQ(w32::HandleCount(), handlesAtStart_) << "handles left behind";
  }
  ApplyPaletteObserver = nullptr;
  ReleaseWinGPorts();
  ReleaseDC(MainWindow, ScreenPort.dc);
  DestroyWindow(MainWindow);
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  ScreenPaletteHandle = nullptr;
  memcpy(PortSizeTable, savedSizes_, sizeof savedSizes_);
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocksAtStart_) << "global blocks left behind";
  w32::TestThrowOnExit(false);
  w32::TestResetGlobalAllocFailures();
  w32::TestResetWindows();
  w32::TestResetMci();
  MainWindow = nullptr;
  ScreenPort = Port{};
}

void PlayerTest::PutD(const std::string& rel, const std::string& bytes) const {
  ASSERT_TRUE(testsupport::WriteHostFile(machine_.Sub("d/" + rel), bytes));
}

void PlayerTest::RemoveD(const std::string& rel) const {
  // Removing a file that does not exist is no error.
  std::filesystem::remove(machine_.Sub("d/" + rel));
}

// The number indexes MovieNames directly, so it must be that of a real movie; tests of bad numbers
// pass them to MovieOpen alone.
void PlayerTest::PutMovie(int movie, const std::string& pal, const std::string& pat) const {
  PutD(std::string(MovieNames[movie]) + ".pal", pal);
  PutD(std::string(MovieNames[movie]) + ".pat", pat);
}

void PlayerTest::SetValue(const char* name, const char* text, bool dword) {
  WriteValue(name, text, dword);
  Reinit();
}

void PlayerTest::Reinit() {
  MovieFree();
  MovieInit();
}

// The bank file must be on drive C before the engine opens it.
void PlayerTest::StartSound() {
  ASSERT_TRUE(
      testsupport::WriteHostFile(machine_.Sub("c/Data/Sounds/GWing.ds"), gwtools::MakeGWingBank()));
  char bank[256] = "GWing.ds";
  ASSERT_EQ(CS_InitSoundEngine(bank, 150000, 8, 7, 1, 10, MainWindow, 0), 1);
}

// Needs the player's buffers: after MovieFree scrbuf is null and there is nothing to copy.
std::vector<uint8_t> PlayerTest::Image() {
  return std::vector<uint8_t>(scrbuf, scrbuf + kMovieImageBytes);
}

std::vector<std::string> PlayerTest::BoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

std::string TestPalette() {
  uint8_t six[256][3];
  // Entry 100, for example, is (36, 27, 25). Red and green repeat after 64 entries, and blue tells
  // the four groups apart.
  for (int i = 0; i < 256; ++i) {
    six[i][0] = static_cast<uint8_t>(i % 64);
    six[i][1] = static_cast<uint8_t>(63 - i % 64);
    six[i][2] = static_cast<uint8_t>(i / 4);
  }
  return gwtools::MakeMoviePal(six);
}

std::vector<uint8_t> TestImage(int w, int h, uint32_t seed) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  // The same seed gives the same picture in each run.
  uint32_t x = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < w; ++i) {
      // A colour per block, with a stripe of another one and now and then a pixel of its own.
      x = x * 1664525u + 1013904223u;
      // With seed 1 the pixel at (8, 0) gets 31 + 7 = 38, and (10, 0) lies on the stripe and gets
      // 138, unless the random pixel below replaces them. Sums wrap at 8 bits.
      uint8_t v = static_cast<uint8_t>(seed * 31 + (i / 8) * 7 + (y / 8) * 13);
      if ((i + y) % 5 == 0) v = static_cast<uint8_t>(v + 100);
      // The top five bits of x are zero about once in 32 pixels.
      if ((x >> 27) == 0) v = static_cast<uint8_t>(x >> 8);
      out[static_cast<size_t>(y) * w + i] = v;
    }
  }
  return out;
}

}  // namespace playertest
