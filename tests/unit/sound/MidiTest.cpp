// MIDI through the MCI sequencer: the number of plays, the notices to the main window, pausing
// and the volume.
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "Core/platform/CoreWndProc.h"
#include "MMSystem.h"
#include "MidiFiles.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

// A MIDI file of one track: a note held for two quarters at 120 beats a minute, one second.
std::string OneSecondTune() {
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  const std::string track("\x00\x90\x3c\x40\x81\x40\x80\x3c\x00\x00\xff\x2f\x00", 13);
  std::string smf("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
  smf += "MTrk";
  // The track's length takes four bytes, high byte first. Three zeros and one char are enough
  // while the track is under 256 bytes; here the last byte is 13.
  smf += std::string("\0\0\0", 3) + static_cast<char>(track.size());
  return smf + track;
}

// Counts the successful notices in its own window procedure and passes them on to CS_MIDINotify,
// which is what lets a tune be played again or its device be closed. The count is static because a
// window procedure has no fixture object to reach it through.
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
    // Cleared before the base destroys window_, so the global does not keep the handle of a window
    // that is gone.
    ScreenPort.window = nullptr;
    SoundTest::TearDown();
  }
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Other notice codes, and notices that come while the engine is not ready, go to the default
    // procedure and are not counted.
    if (m == MM_MCINOTIFY && wp == MCI_NOTIFY_SUCCESSFUL && CS_IsSoundEngineReady()) {
      ++notices_;
      CS_MIDINotify();
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  }
  // Handles messages until `ms` of the clock have passed (a look that finds none lets time on).
  static void Pump(uint32_t ms) {
    // The end may wrap past the clock's 32 bits. The signed difference below still orders the two:
    // at 0xFFFFFFF0 with 32 ms to go, end is 0x10 and the difference starts at -32.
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
  // Half-way through the second play: the first ends near 1000 ms, the second near 2000, so one
  // notice has come and the device is open again for the replay.
  Pump(1500);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 1) << "played again from the start";
  Pump(1000);
  EXPECT_EQ(notices_, 2);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0) << "closed after the second play";
  // Long enough for two more plays, so a wrongly started third would show in the count.
  Pump(2000);
  EXPECT_EQ(notices_, 2);

  EXPECT_EQ(CS_PlayMIDI("tune", -1), 1);
  // Four more ends, near 1, 2, 3 and 4 seconds, on top of the 2 counted before: 6. The fifth play
  // is still sounding at 4.5 seconds.
  Pump(4500);
  EXPECT_EQ(notices_, 6) << "for ever";
  EXPECT_EQ(w32::TestOpenMciDevices(), 1);
  // An endless tune has no last notice to close its device, so it has to be killed.
  EXPECT_EQ(CS_KillMIDI(), 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundMidi, PausingStopsTheTuneUntilItGoesOn) {
  EXPECT_EQ(CS_PlayMIDI("TUNE.MID", 1), 1);
  Pump(300);
  EXPECT_EQ(CS_PauseMIDI(), 1);
  EXPECT_EQ(CS_IsMIDIPaused(), 1);
  // Far longer than the 700 ms or so the tune has left, so it would have ended here had the pause
  // not held it.
  Pump(2000);
  EXPECT_EQ(notices_, 0) << "a paused tune does not end";
  EXPECT_EQ(CS_UnPauseMIDI(), 1);
  EXPECT_EQ(CS_IsMIDIPaused(), 0);
  // Covers the remaining 700 ms with room to spare; a notice now shows that the tune went on to
  // its end.
  Pump(1000);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  // A tune started while the one before is paused is paused at once.
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  EXPECT_EQ(CS_PauseMIDI(), 1);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  // Twice the tune's length without a new notice: the new tune has not run, and the paused one it
  // replaced has not reported either.
  Pump(2000);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(CS_KillMIDI(), 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

TEST_F(SoundMidi, MissingFilesAndRefusalsGiveZero) {
  EXPECT_EQ(CS_PlayMIDI("other", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  // The set failure is used up by the call it hits: a later play in this test succeeds with no
  // reset between.
  w32::TestFailCall("mciSendCommandA MCI_PLAY", MCIERR_HARDWARE);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0) << "a device that will not play is closed";
  w32::TestFailCall("mciSendCommandA MCI_STATUS", MCIERR_HARDWARE);
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 0);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  // The volume runs from 0 to 100; these are the first values outside it at either end.
  EXPECT_EQ(CS_SetMIDIVolume(101), 0);
  EXPECT_EQ(CS_SetMIDIVolume(-1), 0);
  // A device that will not take the volume: still 1.
  EXPECT_EQ(CS_PlayMIDI("tune", 1), 1);
  w32::TestFailCall("midiOutSetVolume", MMSYSERR_ERROR);
  EXPECT_EQ(CS_SetMIDIVolume(50), 1);
  EXPECT_TRUE(BoxTexts().empty());
  CS_KillMIDI();
}

// Through the engine's own window procedure, which hands each successful notice to CS_MIDINotify.
class SoundMidiNotices : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    PutData("Sounds", "test.ds", gwtools::MakeSoundBank(MarkedSounds({10})));
    PutData("Midi", "TUNE.MID", gwtools::MidiTune(1000));
    PutData("Midi", "OTHER.MID", gwtools::MidiTune(1000));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CoreWndProc));
    ScreenPort.window = window_;
    ASSERT_EQ(Init("test.ds"), 1);
  }
  void TearDown() override {
    CS_KillMIDI();
    // The default procedure is put back first, so that the base's DestroyWindow does not send its
    // messages through CoreWndProc.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    ScreenPort.window = nullptr;
    SoundTest::TearDown();
  }
  // Handles messages for `ms` of the clock; the starts of plays meanwhile, by the clock.
  static std::vector<uint32_t> Plays(uint32_t ms, w32::EffectCapture& log) {
    std::vector<uint32_t> at;
    const uint32_t end = w32::TestClockNow() + ms;
    // Lines logged before the call are skipped, so a first play started by CS_PlayMIDI beforehand
    // is not in the result: what is returned are the replays.
    size_t seen = log.Of("mci").size();
    while (static_cast<int32_t>(w32::TestClockNow() - end) < 0) {
      MSG msg;
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      // The log is read again after each look for a message, so a new play line gets the clock of
      // the step in which it appeared.
      const auto lines = log.Of("mci");
      for (; seen < lines.size(); ++seen)
        if (lines[seen].find("\"command\":\"play\"") != std::string::npos)
          at.push_back(w32::TestClockNow());
    }
    return at;
  }
};

TEST_F(SoundMidiNotices, ATunePlaysItsNumberOfTimes) {
  for (int32_t times : {1, 2, 3, -1}) {
    SCOPED_TRACE(times);
    w32::EffectCapture log;
    const uint32_t start = w32::TestClockNow();
    ASSERT_EQ(CS_PlayMIDI("tune", times), 1);
    // 5500 ms ends between two plays: an endless tune has replayed near 1000, 2000, 3000, 4000 and
    // 5000 ms, hence the 5 below, while three plays give two replays, near 1000 and 2000.
    const auto replays = Plays(5500, log);
    const size_t wanted = times == -1 ? 5 : static_cast<size_t>(times - 1);
    ASSERT_EQ(replays.size(), wanted) << "replays after the first play";
    uint32_t last = start;
    for (uint32_t at : replays) {
      // Measured from the previous start, not from the first, so small delays do not add up over
      // the replays.
      EXPECT_NEAR(static_cast<double>(at - last), 1000, 5)
          << "each from the start at the end of the one before";
      last = at;
    }
    EXPECT_EQ(w32::TestOpenMciDevices(), times == -1 ? 1 : 0);
    if (times != -1) {
      EXPECT_EQ(Driver()->m_MIDIDevice, 0u) << "no id kept for a closed device";
    }
    // Ends the endless case. For the counted ones the device is closed already, and the id has to
    // stay 0.
    CS_KillMIDI();
    EXPECT_EQ(Driver()->m_MIDIDevice, 0u);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundMidiNotices, ANewTuneClosesTheOneBeforeIt) {
  w32::EffectCapture log;
  ASSERT_EQ(CS_PlayMIDI("tune", 1), 1);
  // Stops half-way through the first tune, whose end would then fall about 500 ms after the second
  // one starts.
  Plays(500, log);
  const uint32_t start = w32::TestClockNow();
  ASSERT_EQ(CS_PlayMIDI("other", 2), 1);
  EXPECT_EQ(w32::TestOpenMciDevices(), 1) << "the first tune does not play on";
  // The second's two plays, its replay at its own end: the first's end counts for nothing.
  const auto replays = Plays(3000, log);
  ASSERT_EQ(replays.size(), 1u);
  // A replay near 500 ms would mean that the first tune's end had been taken for the second's.
  EXPECT_NEAR(static_cast<double>(replays[0] - start), 1000, 10);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

// Apart from the positive counts, -1 is the one value that plays; 0 and anything below -1 are
// refused before a device is left open.
TEST_F(SoundMidiNotices, RefusedCountsPlayNothing) {
  for (int32_t times : {0, -2, -100}) {
    EXPECT_EQ(CS_PlayMIDI("tune", times), 0) << times;
    EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundMidiNotices, PauseAndResumeKeepThePosition) {
  w32::EffectCapture log;
  ASSERT_EQ(CS_PlayMIDI("tune", 1), 1);
  Plays(300, log);
  ASSERT_EQ(CS_PauseMIDI(), 1);
  Plays(3000, log);
  EXPECT_EQ(w32::TestOpenMciDevices(), 1);
  const uint32_t resumed = w32::TestClockNow();
  ASSERT_EQ(CS_UnPauseMIDI(), 1);
  // The rest of the tune, then the device closes.
  while (w32::TestOpenMciDevices() == 1 && w32::TestClockNow() - resumed < 2000) Plays(1, log);
  // 1000 ms less the 300 played before the pause. A tune begun again from the start would take the
  // full 1000. The loop's limit of 2000 ms keeps a device that never closes from hanging the test.
  EXPECT_NEAR(static_cast<double>(w32::TestClockNow() - resumed), 700, 15);
}

TEST_F(SoundMidiNotices, TheVolumeReachesTheSequencersPort) {
  ASSERT_EQ(CS_PlayMIDI("tune", 1), 1);
  EXPECT_EQ(Driver()->m_MIDIPort, static_cast<DWORD>(MCI_SEQ_MAPPER));
  ASSERT_EQ(CS_SetMIDIVolume(50), 1);
  // The percentage is scaled by 655 and put in both words, one for each stereo side: 50 gives
  // 32750, and 100 would give 65500, which still fits in 16 bits.
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(50 * 655, 50 * 655)))
      << "device 0, through the mapper";
  ASSERT_EQ(CS_SetMIDIVolume(0), 1);
  EXPECT_EQ(w32::TestMidiVolume(), 0u);
}

}  // namespace
}  // namespace soundtest
