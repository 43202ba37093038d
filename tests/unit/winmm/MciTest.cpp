// The MCI sequencer over MIDI files: their lengths, play to the end with its notification, stop,
// close and "close all"; MIDI output volume.
#include <cstring>

#include "WinmmFixture.h"
#include "backend/Backend.h"
#include "winmm/MidiFile.h"

namespace winmmtest {
namespace {

std::string Be16(int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string Be32(uint32_t v) { return Be16(static_cast<int>(v >> 16)) + Be16(static_cast<int>(v & 0xFFFF)); }

// A Standard MIDI File from its tracks' event bytes (delta times included).
std::string Smf(int format, int division, const std::vector<std::string>& tracks) {
  std::string f = "MThd" + Be32(6) + Be16(format) + Be16(static_cast<int>(tracks.size())) + Be16(division);
  for (const std::string& t : tracks) f += "MTrk" + Be32(static_cast<uint32_t>(t.size())) + t;
  return f;
}

const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);
std::string Tempo(const std::string& delta, uint32_t micros) {
  return delta + std::string("\xFF\x51\x03", 3) + std::string{static_cast<char>(micros >> 16), static_cast<char>(micros >> 8),
                                                             static_cast<char>(micros)};
}
// Bytes from numbers.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
const std::string kOn = B({0x90, 0x3C, 0x40}), kOff = B({0x80, 0x3C, 0x00});
// Delta times as variable-length quantities.
const std::string d0("\x00", 1), d480("\x83\x60", 2), d960("\x87\x40", 2);

uint32_t LengthOf(const std::string& bytes, bool* ok = nullptr) {
  uint32_t ms = 12345;
  bool good = w32::winmm::MidiFileLength(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ms);
  if (ok) *ok = good;
  return good ? ms : 0xFFFFFFFFu;
}

TEST(MidiFile, LengthsFromTracksAndTempo) {
  const std::string notes = d0 + kOn + d960 + kOff + kEnd;
  const std::string running = d0 + kOn + d480 + B({0x3C, 0x00}) + d480 + B({0x3E, 0x40}) + kEnd;
  const std::string sysex = d0 + std::string("\xF0\x03\x7E\x7F\xF7", 5) + d960 + std::string("\xFF\x01\x02hi", 5) + kEnd;
  struct Case {
    const char* what;
    std::string file;
    uint32_t ms;
  } cases[] = {
      {"two quarters at 120", Smf(0, 480, {notes}), 1000},
      {"faster tempo", Smf(0, 480, {Tempo(d0, 250000) + notes}), 500},
      {"tempo map in the first track",
       Smf(1, 480, {Tempo(d0, 1000000) + Tempo(d480, 500000) + kEnd, d0 + kOn + d960 + kOff + d480 + B({0x80, 0x3E, 0x00}) + kEnd}),
       1000 + 1000},
      {"running status", Smf(0, 480, {running}), 1000},
      {"sysex and text", Smf(0, 480, {sysex}), 1000},
      {"SMPTE 25 fps, 40 ticks a frame", Smf(0, 0xE728, {d0 + kOn + B({0x93, 0x44}) + kOff + kEnd}),
       2500},
      {"no end of track", Smf(0, 480, {notes.substr(0, notes.size() - 4)}), 1000},
      {"a file cut short", Smf(0, 480, {notes}).substr(0, Smf(0, 480, {notes}).size() - 4), 1000},
      {"RIFF RMID", "RIFF" + Le32(0) + "RMID" + Chunk("data", Smf(0, 480, {notes})), 1000},
  };
  // The RMID form's size, filled in.
  std::string& rmid = cases[8].file;
  rmid.replace(4, 4, Le32(static_cast<uint32_t>(rmid.size() - 8)));
  for (const Case& c : cases) EXPECT_EQ(LengthOf(c.file), c.ms) << c.what;

  bool ok = true;
  const std::string bad[] = {"", "MThd", "RIFF....WAVE", Smf(0, 0, {notes}), "MThd" + Be32(2) + "xx"};
  for (const std::string& b : bad) {
    LengthOf(b, &ok);
    EXPECT_FALSE(ok) << b.size();
  }
}

class Sequencer : public WinmmTest {
 protected:
  void SetUp() override {
    WinmmTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MciTestWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "MciTestWindow", "mci", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    PutC("MIDI/song.mid", Smf(0, 480, {d0 + kOn + d960 + kOff + kEnd}));
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    WinmmTest::TearDown();
  }

  MCIERROR OpenSong(MCIDEVICEID& id, const char* element = "C:\\MIDI\\SONG.MID", bool typed = true) {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = "sequencer";
    p.lpstrElementName = element;
    MCIERROR e = mciSendCommandA(0, MCI_OPEN, (typed ? MCI_OPEN_TYPE : 0) | MCI_OPEN_ELEMENT,
                                 reinterpret_cast<DWORD_PTR>(&p));
    id = p.wDeviceID;
    return e;
  }

  MCIERROR Play(MCIDEVICEID id, DWORD flags = MCI_NOTIFY, DWORD from = 0) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd_);
    p.dwFrom = from;
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
  }

  // Pumps messages for `ms` of the clock; the MCI notifications that came, with when they came.
  struct Notice {
    WPARAM why;
    LPARAM device;
    uint32_t at;
  };
  std::vector<Notice> Pump(uint32_t ms) {
    std::vector<Notice> got;
    uint32_t end = w32::TestClockNow() + ms;
    MSG m;
    while (static_cast<int32_t>(w32::TestClockNow() - end) < 0) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message == MM_MCINOTIFY)
        got.push_back({m.wParam, m.lParam, w32::TestClockNow()});
    }
    return got;
  }

  HWND hwnd_ = nullptr;
};

TEST_F(Sequencer, PlaysForTheFilesLengthAndNotifiesAtItsEnd) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id), 0u);
  MCI_STATUS_PARMS s{};
  s.dwItem = MCI_STATUS_LENGTH;
  ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  EXPECT_EQ(s.dwReturn, 1000u);
  s.dwItem = MCI_SEQ_STATUS_PORT;
  ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  EXPECT_EQ(s.dwReturn, static_cast<DWORD_PTR>(MCI_SEQ_MAPPER));

  uint32_t start = w32::TestClockNow();
  ASSERT_EQ(Play(id), 0u);
  EXPECT_TRUE(Pump(900).empty());
  auto got = Pump(300);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(got[0].device, static_cast<LPARAM>(id));
  EXPECT_GE(got[0].at - start, 1000u);
  EXPECT_LE(got[0].at - start, 1005u);
  // Played again from the start, it notifies again.
  ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM, 0), 0u);
  EXPECT_EQ(Pump(1100).size(), 1u);
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

// A back end on the test's own clock that records how long an idle thread was told it may rest.
class RestingBackend : public w32::Backend {
 public:
  const char* Name() const override { return "resting"; }
  uint32_t Now() override { return clock; }
  void Wait(uint32_t ms) override { clock += ms; }
  void Idle() override { clock += 1; }
  void IdleFor(uint32_t ms) override {
    rest.push_back(ms);
    Idle();
  }
  w32::BoxAnswer MessageBox(const char*, const char*, UINT) override {
    return {IDOK, w32::BoxAnswer::Default};
  }
  bool PollEvent(w32::InputEvent&) override { return false; }
  void DisplayModeChanged(int, int, int) override {}
  void Present(const w32::FrameView&) override {}
  uint32_t clock = 5000;
  std::vector<uint32_t> rest;
};

// While a play with a notification runs, an idle thread may rest until the play ends.
TEST_F(Sequencer, AnIdleThreadRestsUntilThePlayEnds) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id), 0u);
  auto b = std::make_unique<RestingBackend>();
  RestingBackend* rb = b.get();
  w32::SetBackend(std::move(b));
  ASSERT_EQ(Play(id), 0u);
  rb->clock += 300;
  MSG m;
  ASSERT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(rb->rest.back(), 700u);
  rb->clock += 800;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(MM_MCINOTIFY));
  ASSERT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(rb->rest.back(), w32::kNothingDue) << "nothing left to notify";
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
  w32::TestUseHeadless();
}

TEST_F(Sequencer, StopAbortsAndANewPlaySupersedesTheNotification) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id, "C:\\midi\\song.mid", false), 0u);  // the extension names the device
  ASSERT_EQ(Play(id), 0u);
  Pump(100);
  ASSERT_EQ(Play(id), 0u);
  auto got = Pump(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUPERSEDED));
  ASSERT_EQ(mciSendCommandA(id, MCI_STOP, 0, 0), 0u);
  got = Pump(2000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(Sequencer, OpenFailures) {
  MCIDEVICEID id = 0;
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\none.mid"), static_cast<MCIERROR>(MCIERR_FILE_NOT_FOUND));
  PutC("MIDI/bad.mid", "not a midi file");
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\bad.mid"), static_cast<MCIERROR>(MCIERR_INVALID_FILE));
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\song.wav", false), static_cast<MCIERROR>(MCIERR_EXTENSION_NOT_FOUND));
  w32::TestFailCall("mciSendCommandA MCI_OPEN", MCIERR_DEVICE_OPEN);
  EXPECT_EQ(OpenSong(id), static_cast<MCIERROR>(MCIERR_DEVICE_OPEN));
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  ASSERT_EQ(OpenSong(id), 0u);
  w32::TestFailCall("mciSendCommandA MCI_PLAY", MCIERR_HARDWARE);
  EXPECT_EQ(Play(id), static_cast<MCIERROR>(MCIERR_HARDWARE));
  EXPECT_TRUE(Pump(1500).empty());
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(Sequencer, CloseAllClosesEverySequencerAndTheCdAudioDevice) {
  testsupport::WriteHostFile(dir_.Sub("machine.ini"), "[cdaudio]\ntracks = 60000 60000\n");
  w32::MachineReload();
  MCI_OPEN_PARMSA cd{};
  cd.lpstrDeviceType = "cdaudio";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE, reinterpret_cast<DWORD_PTR>(&cd)), 0u);
  MCIDEVICEID a = 0, b = 0;
  ASSERT_EQ(OpenSong(a), 0u);
  ASSERT_EQ(OpenSong(b), 0u);
  ASSERT_EQ(Play(b), 0u);
  EXPECT_EQ(w32::TestOpenMciDevices(), 3);
  w32::EffectCapture log;
  EXPECT_EQ(mciSendStringA("close all", nullptr, 0, nullptr), 0u);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  EXPECT_EQ(log.Of("mci").size(), 3u);
  auto got = Pump(1500);
  ASSERT_EQ(got.size(), 1u);  // the play that was going on is aborted, never completed
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  EXPECT_EQ(mciSendCommandA(cd.wDeviceID, MCI_CLOSE, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
}

TEST_F(WinmmTest, MidiVolumeIsKeptAndLogged) {
  EXPECT_EQ(midiOutGetNumDevs(), 1u);
  w32::EffectCapture log;
  EXPECT_EQ(midiOutSetVolume(reinterpret_cast<HMIDIOUT>(0), MAKELONG(50 * 655, 25 * 655)), MMSYSERR_NOERROR);
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  DWORD v = 0;
  EXPECT_EQ(midiOutGetVolume(reinterpret_cast<HMIDIOUT>(0), &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  // An MCI device id is no MIDI output device.
  EXPECT_EQ(midiOutSetVolume(reinterpret_cast<HMIDIOUT>(3), 0), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  auto lines = log.Of("midi");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"left\":32750,\"right\":16375,\"result\":0"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"device\":3"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"result\":2"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace winmmtest
