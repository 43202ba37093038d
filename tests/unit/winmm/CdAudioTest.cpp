// The "cdaudio" stand-in: a disc of known tracks in MSF and TMSF, plays with their notices, the
// pause, the door, a drive without a disc and a machine without a drive.
#include "WinmmFixture.h"

namespace winmmtest {
namespace {

// These tests send MCI commands to a "cdaudio" drive described by machine.ini and compare its
// state, positions and notices. The disc has tracks of 90, 30.5 and 125 seconds, starting at 0, 90
// and 120.5 s and ending at 245.5 s; most expected times follow from those figures. Time passes
// through Wait, which also collects the notices sent to the fixture's window.
class CdAudio : public WinmmTest {
 protected:
  void SetUp() override {
    WinmmTest::SetUp();
    // Has to come after the base SetUp and before the first open, so that the drive is found with
    // this disc.
    Machine("[cdaudio]\ntracks = 90000 30500 125000\n");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CdTestWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "CdTestWindow", "cd", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                            nullptr, nullptr);
  }
  void TearDown() override {
    // Devices are closed while their notice window still exists. The drive is reset after that, so
    // no disc or door state reaches the next test.
    mciSendStringA("close all", nullptr, 0, nullptr);
    DestroyWindow(hwnd_);
    w32::TestCdReset();
    WinmmTest::TearDown();
  }
  void Machine(const std::string& ini) {
    // Writing the file is not enough: the settings take effect through the reload.
    testsupport::WriteHostFile(dir_.Sub("machine.ini"), ini);
    w32::MachineReload();
  }
  MCIERROR Open(MCIDEVICEID& id) {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = "cdaudio";
    MCIERROR e = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE,
                                 reinterpret_cast<DWORD_PTR>(&p));
    // Copied on failure as well. The struct starts zeroed, so id is 0 unless the open filled it
    // in.
    id = p.wDeviceID;
    return e;
  }
  // A status item, or the error as a negative number.
  long long Status(MCIDEVICEID id, DWORD item, DWORD track = 0) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    s.dwTrack = track;
    // Track 0 means no track: the flag is left out and the question is about the whole disc.
    MCIERROR e = mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM | (track ? MCI_TRACK : 0),
                                 reinterpret_cast<DWORD_PTR>(&s));
    // Errors are turned negative so that they can't be mistaken for a value, as dwReturn carries
    // none of these as negative.
    return e ? -static_cast<long long>(e) : static_cast<long long>(s.dwReturn);
  }
  MCIERROR Format(MCIDEVICEID id, DWORD format) {
    MCI_SET_PARMS s{};
    s.dwTimeFormat = format;
    return mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&s));
  }
  MCIERROR Play(MCIDEVICEID id, DWORD flags, DWORD from = 0, DWORD to = 0) {
    // The window is filled in every time, but a notice is requested by MCI_NOTIFY in flags. In the
    // same way from and to count just when MCI_FROM and MCI_TO are given.
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(hwnd_), from, to};
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
  }
  MCIERROR Door(MCIDEVICEID id, DWORD which) {
    MCI_SET_PARMS s{};
    return mciSendCommandA(id, MCI_SET, which, reinterpret_cast<DWORD_PTR>(&s));
  }
  // Notices that come while the clock moves on by ms.
  std::vector<WPARAM> Wait(uint32_t ms) {
    std::vector<WPARAM> got;
    // The loop itself never advances the clock; it relies on PeekMessageA doing so when there is
    // nothing to return. The signed difference keeps working if the 32-bit clock wraps: with now
    // at 0xFFFFFFF0 and end at 5 it is -21, still before the end.
    const uint32_t end = w32::TestClockNow() + ms;
    MSG m;
    while (static_cast<int32_t>(w32::TestClockNow() - end) < 0) {
      // Messages of other kinds are removed as well and dropped.
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message == MM_MCINOTIFY)
        got.push_back(m.wParam);
    }
    return got;
  }
  static long long Err(MCIERROR e) { return -static_cast<long long>(e); }

  HWND hwnd_ = nullptr;
};

TEST_F(CdAudio, TheDiscInMsfAndTmsf) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(id), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_MSF) << "the drive's own default";
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3);
  // 245500 ms is 4 min 5 s and half a second. At 75 frames a second the half is 37.5 frames, cut
  // to 37.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), MCI_MAKE_MSF(4, 5, 37)) << "245.5 s";
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 2), MCI_MAKE_MSF(0, 30, 37));
  // Tracks 1 and 2 take 120500 ms, so the third starts at 2:00 and 37 frames.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 3), MCI_MAKE_MSF(2, 0, 37));
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 4), Err(MCIERR_OUTOFRANGE));
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(id, MCI_STATUS_MEDIA_PRESENT), TRUE);

  // In TMSF a track number is a position: the start of that track.
  ASSERT_EQ(Format(id, MCI_FORMAT_TMSF), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 2), MCI_MAKE_TMSF(2, 0, 0, 0));
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 3), MCI_MAKE_MSF(2, 5, 0)) << "a length has no track";
  // TMSF keeps the track in its lowest byte, so a plain 3 means track 3 at 0:00. The first field
  // is the callback, not used here.
  MCI_SEEK_PARMS seek{0, 3};
  ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_CURRENT_TRACK), 3);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(3, 0, 0, 0));
  for (DWORD bad : {0u, 4u}) {
    seek.dwTo = bad;
    EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)),
              static_cast<MCIERROR>(MCIERR_OUTOFRANGE))
        << "track " << bad;
  }

  // Track 2 from 0:15 plays into track 3 and on to the disc's end, where its notice comes.
  ASSERT_EQ(Play(id, MCI_FROM | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 15, 0)), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // From 0:15, track 2 has 15.5 s left. After 20 s the play is therefore 4.5 s into track 3, which
  // reads as second 4.
  Wait(20000);
  EXPECT_EQ(Status(id, MCI_STATUS_CURRENT_TRACK), 3);
  const long long at = Status(id, MCI_STATUS_POSITION);
  EXPECT_EQ(MCI_TMSF_TRACK(at), 3);
  EXPECT_EQ(MCI_TMSF_SECOND(at), 4);
  // 120.5 s of track 3 remain, and this waits 120.4 s, so the notice must not have come yet. The
  // next half second passes the end.
  EXPECT_TRUE(Wait(125000 - 4600).empty());
  EXPECT_EQ(Wait(500), (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}));
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);

  // To a position: track 1 from its start to 0:02 of it.
  ASSERT_EQ(Play(id, MCI_FROM | MCI_TO | MCI_NOTIFY, 1, MCI_MAKE_TMSF(1, 0, 2, 0)), 0u);
  // The range is 2000 ms long. The two waits stop at 1990 and 2010 ms and so bracket its end.
  EXPECT_TRUE(Wait(1990).empty());
  EXPECT_EQ(Wait(20), (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}));
  ASSERT_EQ(Format(id, MCI_FORMAT_MSF), 0u);
  // Track 1 starts at zero, so its position within the track and on the disc agree. The play
  // halted at its given end, not where the clock has got to.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), MCI_MAKE_MSF(0, 2, 0));
}

TEST_F(CdAudio, APauseHoldsThePositionAndAPlayGoesOnFromIt) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(id), 0u);
  ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);
  Wait(5000);
  ASSERT_EQ(mciSendCommandA(id, MCI_PAUSE, 0, 0), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
  // Compared as a whole afterwards, frames included, so even a small drift during the pause would
  // show.
  const long long held = Status(id, MCI_STATUS_POSITION);
  EXPECT_EQ(MCI_MSF_SECOND(held), 5);
  Wait(3000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), held);
  // Without MCI_FROM the play goes on from the held position. The notice of the first play was
  // still pending through the pause, and this one ends it.
  ASSERT_EQ(Play(id, 0), 0u);
  EXPECT_EQ(Wait(1), (std::vector<WPARAM>{MCI_NOTIFY_ABORTED}))
      << "a play without notice ends the old one's";
  Wait(1000);
  EXPECT_EQ(MCI_MSF_SECOND(Status(id, MCI_STATUS_POSITION)), 6);
}

TEST_F(CdAudio, AnOpenDoorStopsThePlayAndRefusesTheDisc) {
  MCIDEVICEID id = 0, other = 0;
  ASSERT_EQ(Open(id), 0u);
  ASSERT_EQ(Open(other), 0u) << "shareable";
  ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);
  Wait(1000);
  // The command goes through the second id while the first one plays: both share a single drive,
  // so the door stops the play and both ids report the same state.
  ASSERT_EQ(Door(other, MCI_SET_DOOR_OPEN), 0u);
  EXPECT_EQ(Wait(1), (std::vector<WPARAM>{MCI_NOTIFY_ABORTED}));
  for (MCIDEVICEID d : {id, other}) {
    EXPECT_EQ(Status(d, MCI_STATUS_MODE), MCI_MODE_OPEN);
    EXPECT_EQ(Status(d, MCI_STATUS_READY), FALSE);
    EXPECT_EQ(Status(d, MCI_STATUS_NUMBER_OF_TRACKS), Err(MCIERR_DEVICE_NOT_READY));
    EXPECT_EQ(Play(d, 0), static_cast<MCIERROR>(MCIERR_DEVICE_NOT_READY));
  }
  // While the door is open a test changes the disc; closing it makes the drive ready again.
  w32::TestCdInsertDisc({1000, 2000});
  ASSERT_EQ(Door(id, MCI_SET_DOOR_CLOSED), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS), 2);
  // The first play had reached about one second, and that position must not carry over to the new
  // disc.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), MCI_MAKE_MSF(0, 0, 0))
      << "a new disc starts at its start";
  EXPECT_EQ(Play(id, 0), 0u);
  // The user opens the door while it plays.
  w32::TestCdDoor(true);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_OPEN);
  w32::TestCdDoor(false);
  // Closing the door leaves the drive stopped; the interrupted play is not taken up again.
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
}

TEST_F(CdAudio, ADriveWithoutADiscAndAMachineWithoutADrive) {
  // The section without tracks gives a drive with no disc. It can be opened, but its mode is "not
  // ready", unlike the "open" of an open door.
  Machine("[cdaudio]\n");
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open(id), 0u) << "the drive is there";
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_NOT_READY);
  EXPECT_EQ(Status(id, MCI_STATUS_MEDIA_PRESENT), FALSE);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Err(MCIERR_DEVICE_NOT_READY));
  EXPECT_EQ(Play(id, MCI_NOTIFY), static_cast<MCIERROR>(MCIERR_DEVICE_NOT_READY));
  EXPECT_TRUE(Wait(10).empty()) << "a refused command sends no notice";
  // The id opened before the disc went in sees it at once, with no new open.
  w32::TestCdInsertDisc({60000});
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS), 1);
  w32::TestCdRemoveDisc();
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_NOT_READY);
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);

  // With no [cdaudio] section there is no drive, so the device name itself is refused and no id is
  // left open.
  Machine("[system]\nplatform = 9x\n");
  EXPECT_EQ(Open(id), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

}  // namespace
}  // namespace winmmtest
