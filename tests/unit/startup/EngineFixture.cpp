/*
 * Gives each test a fresh machine and puts the engine's global state back to its starting values,
 * since those globals outlive a single test. SetUp writes the machine, resets the simulated system
 * and then the globals; a test calls Init, which goes through Run to turn a process exit into a
 * status. Init records in up_ whether the engine is running, and TearDown relies on that to decide
 * if CoreExit is still due.
 */
#include "EngineFixture.h"

#include "Core/anim/CAnimEng.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/sound/Corecd.h"
#include "Core/sound/Sounds.h"
#include "MMSystem.h"
#include "Machine.h"
#include "Windows.h"
#include "testapp/TestApp.h"

namespace startup {

void EngineTest::SetUp() {
  // The marker files make the folders c and d exist before machine.ini names them as drives.
  testsupport::WriteHostFile(dir_.Sub("c/.keep"), "");
  testsupport::WriteHostFile(dir_.Sub("d/.keep"), "");
  UseMachine(MachineSpec{});
  w32::TestUseHeadless();
  w32::TestResetWindows();
  w32::TestResetScreen();
  w32::TestResetMci();
  w32::TestResetGlobalAllocFailures();
  w32::TestClearShownBoxes();
  w32::TestThrowOnExit(true);
  testapp::Reset();

  CoreExiting = 0;
  CoreMsg = MSG{};
  PauseFlag = 0;
  UseDirDraw = 0;
  MainWindow = nullptr;
  MouseState = MouseRecord{};
  KeyCode = TypedChar = 0;
  ButtonLock = 0;
  DoubleClickAsClick = PaintHold = 0;
  PressedButton = RightPressedButton = ClickedButton = RightClickedButton = 0;
  ButtonTable.count = 0;
  RequesterActive = 0;
  WindowOrigin = Point16{0, 0};
  gCDDevice = 0;
  gSoundEngine = nullptr;
  InstanceMutex = nullptr;
  ScreenWidth = ScreenHeight = 0;
  DisplayBitsPerPixel = DisplayPlanes = 0;
  for (HCURSOR& c : CursorHandles) c = nullptr;
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\TestData\\");
  DataDrive[0] = 0;
  for (auto& p : DriveStrings) snprintf(p, sizeof p, "%s", "C:");
}

void EngineTest::TearDown() {
  // Must come before TestThrowOnExit(false): Run can catch the exit only while it is thrown as an
  // exception.
  if (up_) Run([] { CoreExit(); });
  CoreExiting = 0;
  w32::TestThrowOnExit(false);
  w32::TestResetGlobalAllocFailures();
  w32::TestResetWindows();
  w32::TestResetMci();
  MainWindow = nullptr;
  w32::SetBackend(nullptr);
}

void EngineTest::UseMachine(const MachineSpec& m) {
  std::string ini =
      "[drives]\nC = fixed c\nD = fixed d\n[display]\ndesktop = " + m.desktop +
      "\nmodes = 640x480x8 800x600x8 1024x768x8\nscale = 1\n[system]\nplatform = " + m.platform +
      "\n";
  // With cdTracks "3:00 4:00" the file gains a [cdaudio] section; when empty the section is left
  // out, and with it the CD drive.
  if (!m.cdTracks.empty()) ini += "[cdaudio]\ntracks = " + m.cdTracks + "\n";
  ASSERT_TRUE(testsupport::WriteHostFile(dir_.Sub("machine.ini"), ini));
  w32::MachineUse(dir_.path());
  w32::MachineReload();
  w32::CurrentDirectoryReset();
  w32::TestResetScreen();
}

long long EngineTest::Run(const std::function<void()>& f) {
  try {
    f();
  } catch (const w32::ExitCalled& e) {
    return e.code;
  }
  return -1;
}

long long EngineTest::Init() {
  long long status = Run([] {
    HINSTANCE self = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
    CoreInit(self, nullptr);
  });
  // Stays false when the start ended the process, whatever the status, so TearDown does not
  // release an engine that never came up.
  up_ = status == -1;
  return status;
}

std::vector<std::string> EngineTest::BoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

}  // namespace startup
