// CD audio on a simulated disc of three tracks (1:00, 0:45, 2:00): every operation and command,
// the waits of command 0, the door, no disc and no drive.
#include <functional>
#include <string>
#include <vector>

#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/sound/Corecd.h"
#include "Machine.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

// The track lengths are set in the constructor so that they are in place before SetUp runs. They
// are in milliseconds: 45000 is the track of 0:45.
class CdAudio : public SoundTest {
 protected:
  CdAudio() { moreIni_ = "[cdaudio]\ntracks = 60000 45000 120000\n"; }
  void SetUp() override {
    SoundTest::SetUp();
    MouseState = MouseRecord{};
    gCDDevice = CDAudioOpen();
    ASSERT_NE(gCDDevice, 0);
  }
  // Command 8 goes first because it needs the id still held in gCDDevice. Its result is not
  // checked, since a test may have closed the device already or left an id that opens nothing; the
  // id is then zeroed by hand for such cases.
  void TearDown() override {
    CDAudioCommand(8, 0, 0, 0);
    gCDDevice = 0;
    MouseState = MouseRecord{};
    w32::TestCdReset();
    SoundTest::TearDown();
  }
  // Asks MCI directly rather than through the engine, so that the checks of mode and time format
  // do not lean on the functions under test. A failed query gives 0xFFFFFFFF, which equals none of
  // the values compared with it.
  static DWORD Item(DWORD item) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    if (mciSendCommandA(static_cast<MCIDEVICEID>(gCDDevice), MCI_STATUS, MCI_STATUS_ITEM,
                        reinterpret_cast<DWORD_PTR>(&s)) != 0)
      return 0xFFFFFFFF;
    return static_cast<DWORD>(s.dwReturn);
  }
  static DWORD Mode() { return Item(MCI_STATUS_MODE); }
  // The disc's position in TMSF, as the device is left, to the second (each read of the clock
  // moves it on by a millisecond).
  static DWORD Tmsf() { return CDAudioPositionTMSF(MainWindow, gCDDevice) & 0x00FFFFFF; }
};

TEST_F(CdAudio, TheOpenDeviceCountsInTmsf) {
  EXPECT_EQ(Item(MCI_STATUS_TIME_FORMAT), static_cast<DWORD>(MCI_FORMAT_TMSF))
      << "so that the track commands' track numbers are tracks";
  EXPECT_EQ(CDAudioTrackCount(MainWindow, gCDDevice), 3);
  EXPECT_EQ(CDAudioCurrentTrack(MainWindow, gCDDevice), 1);
  EXPECT_EQ(CDAudioPosition(MainWindow, gCDDevice), MCI_MAKE_MSF(0, 0, 0));
}

TEST_F(CdAudio, EveryCommand) {
  // The rows run in order on one device and each starts from the state the row before it left:
  // "previous" gives 2 only because the disc is then at track 3. A new row in the middle can
  // change what the later ones must expect.
  struct Step {
    const char* what;
    // For command 0 these are the track, the start in seconds and the seconds to wait, so 3, 75, 0
    // starts track 3 at 1:15 and returns at once. Command 6 takes its track in a.
    int16_t command, a, b, c;
    // Commands 4, 5 and 6 return the number of the track they started, or 0 for none; 0 and 3
    // return 1 for success.
    int32_t result;
    DWORD mode;  // after it
    // Compared without frames, which Tmsf masks off in the top byte. Zero can stand for "not
    // looked at" because a position on the disc has a track number of at least 1.
    DWORD tmsf;  // after it; 0: not looked at
  } steps[] = {
      {"track 3 from 1:15, no wait", 0, 3, 75, 0, 1, MCI_MODE_PLAY, MCI_MAKE_TMSF(3, 1, 15, 0)},
      {"pause", 3, 0, 0, 0, 1, MCI_MODE_PAUSE, MCI_MAKE_TMSF(3, 1, 15, 0)},
      {"a paused disc plays on", 3, 0, 0, 0, 1, MCI_MODE_PLAY, MCI_MAKE_TMSF(3, 1, 15, 0)},
      {"next after the last is the first", 4, 0, 0, 0, 1, MCI_MODE_PLAY, MCI_MAKE_TMSF(1, 0, 0, 0)},
      {"previous before the first is the last", 5, 0, 0, 0, 3, MCI_MODE_PLAY,
       MCI_MAKE_TMSF(3, 0, 0, 0)},
      {"previous", 5, 0, 0, 0, 2, MCI_MODE_PLAY, MCI_MAKE_TMSF(2, 0, 0, 0)},
      {"next", 4, 0, 0, 0, 3, MCI_MODE_PLAY, MCI_MAKE_TMSF(3, 0, 0, 0)},
      {"track 2", 6, 2, 0, 0, 2, MCI_MODE_PLAY, MCI_MAKE_TMSF(2, 0, 0, 0)},
      {"a track beyond the last plays the first", 6, 9, 0, 0, 1, MCI_MODE_PLAY,
       MCI_MAKE_TMSF(1, 0, 0, 0)},
      {"track 0 is none", 6, 0, 0, 0, 0, MCI_MODE_PLAY, 0},
      {"a negative start does nothing", 0, 2, -5, 0, 0, MCI_MODE_PLAY, 0},
      {"7 does nothing", 7, 1, 1, 1, 0, MCI_MODE_PLAY, 0},
      {"nor does 42", 42, 1, 1, 1, 0, MCI_MODE_PLAY, 0},
      {"track 1 from 0:59", 0, 1, 59, 0, 1, MCI_MODE_PLAY, MCI_MAKE_TMSF(1, 0, 59, 0)},
      {"pause again", 3, 0, 0, 0, 1, MCI_MODE_PAUSE, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(CDAudioCommand(s.command, s.a, s.b, s.c), s.result);
    EXPECT_EQ(Mode(), s.mode);
    if (s.tmsf) {
      EXPECT_EQ(Tmsf(), s.tmsf);
    }
  }
  // The last row left the disc paused. The stop makes command 3 start from a stopped disc, a case
  // the rows do not cover.
  ASSERT_EQ(CDAudioStop(MainWindow, gCDDevice), 1);
  EXPECT_EQ(CDAudioCommand(3, 0, 0, 0), 1) << "a stopped disc plays on";
  EXPECT_EQ(Mode(), static_cast<DWORD>(MCI_MODE_PLAY));

  // Eject: the door opens and every later command fails quietly.
  EXPECT_EQ(CDAudioCommand(2, 0, 0, 0), 0);
  EXPECT_EQ(Mode(), static_cast<DWORD>(MCI_MODE_OPEN));
  // The first argument is 1, a track that exists, so command 6 fails because of the door and not
  // because of its track number.
  for (int16_t command : {0, 3, 4, 5, 6}) EXPECT_EQ(CDAudioCommand(command, 1, 0, 0), 0) << command;
  EXPECT_EQ(CDAudioEject(MainWindow, gCDDevice), 0u) << "the result of MCI";
  EXPECT_EQ(CDAudioEject(MainWindow, 999), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
  w32::TestCdDoor(false);

  // Command 1 closes and opens again; command 8 closes for good.
  const int16_t before = gCDDevice;
  // The reopened device has a new id and must be switched to TMSF again, as the format belongs to
  // the open device.
  EXPECT_EQ(CDAudioCommand(1, 0, 0, 0), 1);
  EXPECT_NE(gCDDevice, before);
  EXPECT_EQ(Item(MCI_STATUS_TIME_FORMAT), static_cast<DWORD>(MCI_FORMAT_TMSF));
  EXPECT_EQ(CDAudioCommand(8, 0, 0, 0), 1);
  EXPECT_EQ(gCDDevice, 0);
  EXPECT_EQ(CDAudioCommand(8, 0, 0, 0), 0) << "the second close fails";
  EXPECT_EQ(gCDDevice, 0);
  EXPECT_TRUE(BoxTexts().empty());
}

// Ten seconds from 0:10 of track 2 end at 0:20, well inside its 45 seconds, so it is the wait that
// runs out and not the track.
TEST_F(CdAudio, CommandZeroWaitsForDiscTime) {
  const uint32_t start = w32::TestClockNow();
  EXPECT_EQ(CDAudioCommand(0, 2, 10, 10), 1) << "the stop's result";
  const uint32_t took = w32::TestClockNow() - start;
  EXPECT_GE(took, 10000u);
  // The upper bound leaves a second for the steps in which the wait looks at the position.
  EXPECT_LE(took, 11000u);
  EXPECT_EQ(Mode(), static_cast<DWORD>(MCI_MODE_STOP));
  EXPECT_EQ(MCI_TMSF_SECOND(Tmsf()), 20);
  EXPECT_EQ(MCI_TMSF_TRACK(Tmsf()), 2);
}

// What happens while command 0 waits: at a time of the clock, a timer of the test's does it.
HWND gPressWindow = nullptr;
// A timer without a window runs its callback from the message loop, so this fires only if command
// 0 handles messages while it waits. The timer is killed first because it would otherwise repeat
// every 3000 ms.
void CALLBACK PressLeft(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageA(gPressWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
}
void CALLBACK OpenDoor(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  w32::TestCdDoor(true);
}

TEST_F(CdAudio, CommandZerosWaitEndsEarly) {
  // The window the press goes to passes it to the engine's procedure.
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CoreWndProc));
  gPressWindow = window_;
  const struct {
    const char* what;
    std::function<void()> arrange;
    int16_t track, from, seconds;
    // Each bound is the moment of the event plus a little: 3000 + 200 for the press, 2000 + 200
    // for the door, and 5000 + 200 for track 3, which has 5 of its 120 seconds left from 1:55. All
    // lie far below the 30 or 60 seconds asked for.
    uint32_t atMost;  // ms
  } cases[] = {
      {"a mouse press", [] { SetTimer(nullptr, 0, 3000, &PressLeft); }, 1, 0, 30, 3200},
      {"the disc's end", [] {}, 3, 115, 60, 5200},
      {"a position that cannot be read",
       [] { w32::TestFailCall("mciSendCommandA MCI_STATUS", MCIERR_HARDWARE, 1, 40); }, 1, 0, 30,
       1000},
      {"the door opened", [] { SetTimer(nullptr, 0, 2000, &OpenDoor); }, 1, 0, 30, 2200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MouseState = MouseRecord{};
    c.arrange();
    const uint32_t start = w32::TestClockNow();
    CDAudioCommand(0, c.track, c.from, c.seconds);
    EXPECT_LE(w32::TestClockNow() - start, c.atMost);
    // Only "not playing" is asked, since the rows end in different modes: an open door does not
    // report a stopped disc.
    EXPECT_NE(Mode(), static_cast<DWORD>(MCI_MODE_PLAY));
    // The door and the planned failure are put back so that the next row has one cause for its
    // early end.
    w32::TestCdDoor(false);
    w32::TestResetCallFailures();
  }
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}

TEST_F(CdAudio, NoDiscAndNoDrive) {
  w32::TestCdRemoveDisc();
  // The drive is still there and its device open, which is why closing it with command 8 below
  // succeeds although these all fail.
  for (int16_t command : {0, 3, 4, 5, 6}) EXPECT_EQ(CDAudioCommand(command, 1, 0, 5), 0) << command;
  EXPECT_EQ(CDAudioTrackCount(MainWindow, gCDDevice), 0);
  EXPECT_EQ(CDAudioPosition(MainWindow, gCDDevice), 0u);
  EXPECT_EQ(CDAudioCommand(8, 0, 0, 0), 1);

  // The new ini lists a fixed drive only, and the reload makes the machine take it up. Command 1
  // is in the loop this time, as it has no drive to reopen.
  testsupport::WriteHostFile(machine_.Sub("machine.ini"), "[drives]\nC = fixed c\n");
  w32::MachineReload();
  EXPECT_EQ(CDAudioOpen(), 0) << "a machine without a CD drive";
  gCDDevice = 0;
  for (int16_t command : {0, 1, 2, 3, 4, 5, 6, 8})
    EXPECT_EQ(CDAudioCommand(command, 1, 0, 5), 0) << command;
  EXPECT_EQ(gCDDevice, 0);
  EXPECT_TRUE(BoxTexts().empty());
}

// MCI closes the device behind the engine's back, so gCDDevice holds an id that no longer opens
// anything. As ids are not reused, such an old id cannot reach a device opened later.
TEST_F(CdAudio, CloseAllLeavesTheIdToFailQuietly) {
  ASSERT_EQ(CDAudioCommand(0, 1, 0, 0), 1);
  EXPECT_EQ(mciSendStringA("close all", nullptr, 0, nullptr), 0u);
  EXPECT_NE(gCDDevice, 0) << "the id is kept";
  for (int16_t command : {0, 3, 4, 5, 6, 8})
    EXPECT_EQ(CDAudioCommand(command, 1, 0, 0), 0) << command;
  EXPECT_EQ(CDAudioOpen(), gCDDevice + 1) << "ids are not given again";
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace soundtest
