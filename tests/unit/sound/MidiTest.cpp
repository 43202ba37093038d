// MIDI through the MCI sequencer: the number of plays, the notices to the main window, pausing
// and the volume.
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "MMSystem.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

// A MIDI file of one track: a note held for two quarters at 120 beats a minute, one second.
std::string OneSecondTune() {
  const std::string track("\x00\x90\x3c\x40\x81\x40\x80\x3c\x00\x00\xff\x2f\x00", 13);
  std::string smf("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
  smf += "MTrk";
  smf += std::string("\0\0\0", 3) + static_cast<char>(track.size());
  return smf + track;
}

class SoundMidi : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    PutData("Sounds", "test.ds", gwtools::MakeSoundBank(MarkedSounds({10})));
    PutData("Midi", "TUNE.MID", OneSecondTune());
    // The notices go to the main window, whose procedure hands the successful ones on.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    ScreenPort.window = window_;
    notices_ = 0;
    ASSERT_EQ(Init("test.ds"), 1);
  }
  void TearDown() override {
    ScreenPort.window = nullptr;
    SoundTest::TearDown();
  }
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == MM_MCINOTIFY && wp == MCI_NOTIFY_SUCCESSFUL && CS_IsSoundEngineReady()) {
      ++notices_;
      CS_MIDINotify();
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  }
  // Handles messages until `ms` of the clock have passed (a look that finds none lets time on).
  static void Pump(uint32_t ms) {
    const uint32_t end = w32::TestClockNow() + ms;
    while (static_cast<int32_t>(w32::TestClockNow() - end) < 0) {
      MSG msg;
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
  }
  static int notices_;
};
int SoundMidi::notices_ = 0;

TEST_F(SoundMidi, ATunePlaysItsNumberOfTimesThenItsDeviceCloses) {
  EXPECT_EQ(CS_PlayMIDI("tune", 2), 1) << "the bare name with .MID in the Midi folder";
  EXPECT_EQ(w32::TestOpenMciDevices(), 1);
  Pump(1500);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 1) << "played again from the start";
  Pump(1000);
  EXPECT_EQ(notices_, 2);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0) << "closed after the second play";
  Pump(2000);
  EXPECT_EQ(notices_, 2);

  EXPECT_EQ(CS_PlayMIDI("tune", -1), 1);
  Pump(4500);
  EXPECT_EQ(notices_, 6) << "for ever";
  EXPECT_EQ(w32::TestOpenMciDevices(), 1);
  EXPECT_EQ(CS_KillMIDI(), 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundMidi, PausingStopsTheTuneUntilItGoesOn) {
  EXPECT_EQ(CS_PlayMIDI("TUNE.MID", 1), 1);
  Pump(300);
  EXPECT_EQ(CS_PauseMIDI(), 1);
  EXPECT_EQ(CS_IsMIDIPaused(), 1);
  Pump(2000);
  EXPECT_EQ(notices_, 0) << "a paused tune does not end";
  EXPECT_EQ(CS_UnPauseMIDI(), 1);
  EXPECT_EQ(CS_IsMIDIPaused(), 0);
  Pump(1000);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  // A tune started while the one before is paused is paused at once.
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  EXPECT_EQ(CS_PauseMIDI(), 1);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  Pump(2000);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(CS_KillMIDI(), 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

TEST_F(SoundMidi, MissingFilesAndRefusalsGiveZero) {
  EXPECT_EQ(CS_PlayMIDI("other", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  w32::TestFailCall("mciSendCommandA MCI_PLAY", MCIERR_HARDWARE);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0) << "a device that will not play is closed";
  w32::TestFailCall("mciSendCommandA MCI_STATUS", MCIERR_HARDWARE);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  EXPECT_EQ(CS_SetMIDIVolume(101), 0);
  EXPECT_EQ(CS_SetMIDIVolume(-1), 0);
  // The MCI device's id stands for the MIDI output, which the system does not take: still 1.
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  EXPECT_EQ(CS_SetMIDIVolume(50), 1);
  EXPECT_TRUE(BoxTexts().empty());
  CS_KillMIDI();
}

}  // namespace
}  // namespace soundtest
