// The sequencer operations: stop, pause and resume of gSeqDevice, the mapper's warning in
// "system.ini", and the two that do nothing.
#include <cstdio>
#include <string>

#include "Core/sound/Corecd.h"
#include "Machine.h"
#include "MidiFiles.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

// gSeqDevice is a global that holds the open sequencer's id, with -1 for none. Each test has to
// find it at -1, so TearDown stops what a failed test left open and resets it.
class Seq : public SoundTest {
 protected:
  void TearDown() override {
    if (gSeqDevice != -1) SeqStop();
    gSeqDevice = -1;
    SoundTest::TearDown();
  }
  std::string SystemIni() const { return w32::MachineWindowsDir() + "/system.ini"; }
};

TEST_F(Seq, WithoutADeviceEveryOperationGivesMinusOne) {
  ASSERT_EQ(gSeqDevice, -1);
  EXPECT_EQ(SeqStop(), -1);
  EXPECT_EQ(SeqPause(), -1);
  EXPECT_EQ(SeqResume(), -1);
  EXPECT_EQ(SeqInitialize(), 1);
  SeqShutdown();
}

TEST_F(Seq, ADeviceIsPausedResumedAndStoppedForGood) {
  PutData("Midi", "SONG.MID", gwtools::MidiTune(5000));
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "sequencer";
  const std::string song = DataFile("Midi", "SONG.MID");
  open.lpstrElementName = song.c_str();
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                            reinterpret_cast<DWORD_PTR>(&open)),
            0u);
  // The global is 16 bits wide and signed, so the id is narrowed here as the operations expect to
  // find it.
  gSeqDevice = static_cast<int16_t>(open.wDeviceID);
  // Played without MCI_NOTIFY, so no message is posted and no window is needed.
  MCI_PLAY_PARMS play{};
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  EXPECT_EQ(SeqPause(), 0);
  EXPECT_EQ(SeqResume(), 0);
  EXPECT_EQ(SeqStop(), 0) << "the close's result";
  EXPECT_EQ(gSeqDevice, -1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  // An id that belongs to no open device. The MCI error comes back as the result, yet SeqStop
  // still resets gSeqDevice, so a failed stop is not tried again on the same id.
  gSeqDevice = 77;
  EXPECT_EQ(SeqPause(), static_cast<int32_t>(MCIERR_INVALID_DEVICE_ID));
  EXPECT_EQ(SeqStop(), static_cast<int32_t>(MCIERR_INVALID_DEVICE_ID));
  EXPECT_EQ(gSeqDevice, -1);
}

TEST_F(Seq, TheWarningIsTurnedOffOnce) {
  // The value is compared with its case: "TRUE" counts as not yet set, gives 1 and is rewritten as
  // "true". A missing key or a missing file gives 1 as well, and the entry is made.
  const struct {
    const char* before;  // system.ini's text; null: none
    int32_t result;
  } cases[] = {
      {"[mciseq.drv]\ndisablewarning=true\n", 0},
      {"[mciseq.drv]\ndisablewarning=TRUE\n", 1},
      {"[boot]\nshell=progman.exe\n", 1},
      {nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "no file");
    // Takes away what the case before wrote, so that the null case really starts without a file.
    std::remove(SystemIni().c_str());
    if (c.before) {
      ASSERT_TRUE(testsupport::WriteHostFile(SystemIni(), c.before));
    }
    EXPECT_EQ(SeqDisableWarning(), c.result);
    char value[80];
    // The empty default makes a missing key fail the comparison below instead of passing unseen.
    GetPrivateProfileStringA("mciseq.drv", "disablewarning", "", value, sizeof value, "system.ini");
    EXPECT_STREQ(value, "true");
    if (c.result == 0) {
      // The whole text is compared, so even a rewrite with the same value but another layout would
      // show.
      EXPECT_EQ(testsupport::ReadHostFile(SystemIni()), c.before) << "left as it was";
    }
    EXPECT_EQ(SeqDisableWarning(), 0) << "and then it is";
  }
}

}  // namespace
}  // namespace soundtest
