// The MCI sequencer over MIDI files: their lengths, play to the end with its notification, stop,
// close and "close all"; MIDI output volume.
#include <cstring>

#include "MidiFiles.h"
#include "WinmmFixture.h"
#include "backend/Backend.h"
#include "winmm/MidiFile.h"

namespace winmmtest {
namespace {

using gwtools::MakeMidiFile;
using gwtools::MidiEndOfTrack;
using gwtools::MidiNoteOff;
using gwtools::MidiNoteOn;
using gwtools::MidiTempo;

// Bytes from numbers.
std::string B(std::initializer_list<int> bytes) {
  // Appending one char at a time keeps zero bytes, which a C string would end at, and takes values
  // above 0x7F such as 0xF0.
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Returns a file's length in ms. A refused file gives 0xFFFFFFFF, which matches none of the
// expected lengths, so the table of good files needs no separate check of success; the bad ones
// are judged through ok.
uint32_t LengthOf(const std::string& bytes, bool* ok = nullptr) {
  uint32_t ms = 12345;
  bool good =
      w32::winmm::MidiFileLength(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ms);
  if (ok) *ok = good;
  return good ? ms : 0xFFFFFFFFu;
}

TEST(MidiFile, LengthsFromTracksAndTempo) {
  // 960 ticks at 480 a quarter are two quarters. Without a tempo event a quarter lasts 500 ms,
  // hence the 1000 ms that most cases build on.
  const std::string notes = MidiNoteOn(0, 60) + MidiNoteOff(960, 60) + MidiEndOfTrack();
  // Running status: the second and third events carry no status byte.
  const std::string running = MidiNoteOn(0, 60) + B({0x83, 0x60, 0x3C, 0x00}) +
                              B({0x83, 0x60, 0x3E, 0x40}) + MidiEndOfTrack();
  // Times are stored seven bits a byte, with the high bit set on all but the last: 0x87 0x40 is
  // 7*128+64, or 960 ticks. In the running status track 0x83 0x60 is 480, and it comes twice. The
  // sysex and text events state their own data length, so a parser that misread it would lose its
  // place before the end of the track.
  const std::string sysex = B({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7}) +
                            B({0x87, 0x40, 0xFF, 0x01, 0x02, 'h', 'i'}) + MidiEndOfTrack();
  // SMPTE divisions: -frames a second in the high byte, ticks a frame in the low one.
  auto smpte = [](int fps, int ticks) { return ((256 - fps) << 8) | ticks; };
  // Expected lengths follow from ticks and tempo. In the format 1 tempo map the first 480 ticks
  // take 1000 ms; the second track runs to 1440, and its other 960 ticks at 500 ms a quarter add
  // 1000. With SMPTE a tick has a fixed length: 24 frames of 10 ticks make 240 a second, so 480
  // ticks last 2000 ms whatever the tempo. A rate of 29 means 29.97, so 2997 ticks of a hundredth
  // frame are one second. The four bytes cut off with substr are the end of track event.
  struct Case {
    const char* what;
    std::string file;
    uint32_t ms;
  } cases[] = {
      {"two quarters at 120", MakeMidiFile(0, 480, {notes}), 1000},
      {"faster tempo", MakeMidiFile(0, 480, {MidiTempo(0, 250000) + notes}), 500},
      {"tempo changes within the track",
       MakeMidiFile(0, 480,
                    {MidiTempo(0, 1000000) + MidiNoteOn(0, 60) + MidiTempo(480, 250000) +
                     MidiNoteOff(960, 60) + MidiEndOfTrack()}),
       1000 + 500},
      {"tempo map of format 1 in its first track",
       MakeMidiFile(1, 480,
                    {MidiTempo(0, 1000000) + MidiTempo(480, 500000) + MidiEndOfTrack(),
                     notes.substr(0, notes.size() - 4) + MidiNoteOff(480, 62) + MidiEndOfTrack()}),
       1000 + 1000},
      {"the longest track of format 1",
       MakeMidiFile(1, 96, {MidiEndOfTrack(96), MidiEndOfTrack(384), MidiEndOfTrack(192)}), 2000},
      {"running status", MakeMidiFile(0, 480, {running}), 1000},
      {"sysex and text", MakeMidiFile(0, 480, {sysex}), 1000},
      {"SMPTE 25 fps, 40 ticks a frame",
       MakeMidiFile(0, smpte(25, 40),
                    {MidiNoteOn(0, 60) + MidiNoteOff(2500, 60) + MidiEndOfTrack()}),
       2500},
      {"SMPTE 24 fps ignores tempo",
       MakeMidiFile(0, smpte(24, 10), {MidiTempo(0, 100000) + MidiEndOfTrack(480)}), 2000},
      {"SMPTE 29.97 fps", MakeMidiFile(0, smpte(29, 100), {MidiEndOfTrack(2997)}), 1000},
      {"SMPTE 30 fps", MakeMidiFile(0, smpte(30, 2), {MidiEndOfTrack(600)}), 10000},
      {"no end of track", MakeMidiFile(0, 480, {notes.substr(0, notes.size() - 4)}), 1000},
      {"a file cut short",
       MakeMidiFile(0, 480, {notes}).substr(0, MakeMidiFile(0, 480, {notes}).size() - 4), 1000},
      {"RIFF RMID", "RIFF" + Le32(0) + "RMID" + Chunk("data", MakeMidiFile(0, 480, {notes})), 1000},
  };
  // The RMID form's size, filled in.
  std::string& rmid = cases[std::size(cases) - 1].file;
  // A RIFF size sits at offset 4 and leaves out the tag and itself, hence the 8. The reference
  // above takes the last element, so the RMID case has to stay last in the table.
  rmid.replace(4, 4, Le32(static_cast<uint32_t>(rmid.size() - 8)));
  // Compares the whole table after the RMID size is in place; the case's name tells which row
  // failed.
  for (const Case& c : cases) EXPECT_EQ(LengthOf(c.file), c.ms) << c.what;

  // Starts as true, so the first check can pass only if LengthOf really wrote false.
  bool ok = true;
  // In order: nothing at all, a header tag without a body, a RIFF file of another form, a division
  // of zero, a header too short for its three fields, format 2, and a frame rate of 20, which is
  // not one of the SMPTE rates.
  const std::string bad[] = {"",
                             "MThd",
                             "RIFF....WAVE",
                             MakeMidiFile(0, 0, {notes}),
                             "MThd" + Be32(2) + "xx",
                             MakeMidiFile(2, 480, {notes, notes}),
                             MakeMidiFile(0, smpte(20, 4), {notes})};
  for (const std::string& b : bad) {
    LengthOf(b, &ok);
    // Labelled by size because the contents are binary and wouldn't print well.
    EXPECT_FALSE(ok) << b.size();
  }
}

// These tests play MIDI files through mciSendCommandA and check lengths, modes and, above all,
// when and why MM_MCINOTIFY arrives. SetUp makes the window that receives the notices and a song
// of 1000 ms; OpenSong and Play wrap the commands, and Pump lets the clock run while it gathers
// notices. A notice is seen only while a test pumps, so each play is followed by a Pump long
// enough to pass, or short enough to miss, the expected end.
class Sequencer : public WinmmTest {
 protected:
  void SetUp() override {
    WinmmTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MciTestWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "MciTestWindow", "mci", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                            nullptr, nullptr);
    // Without a window no notice could arrive, and tests that expect none would pass for the wrong
    // reason.
    ASSERT_NE(hwnd_, nullptr);
    PutC("MIDI/song.mid", gwtools::MidiTune(1000));
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    WinmmTest::TearDown();
  }

  MCIERROR OpenSong(MCIDEVICEID& id, const char* element = "C:\\MIDI\\SONG.MID",
                    bool typed = true) {
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = "sequencer";
    p.lpstrElementName = element;
    // The type string is filled in either way, but without MCI_OPEN_TYPE it doesn't count, and the
    // device has to be found from the file's extension.
    MCIERROR e = mciSendCommandA(0, MCI_OPEN, (typed ? MCI_OPEN_TYPE : 0) | MCI_OPEN_ELEMENT,
                                 reinterpret_cast<DWORD_PTR>(&p));
    id = p.wDeviceID;
    return e;
  }

  // Asks for a notice unless told otherwise. The from value is ignored unless flags has MCI_FROM,
  // so a plain Play(id) continues at the current position.
  MCIERROR Play(MCIDEVICEID id, DWORD flags = MCI_NOTIFY, DWORD from = 0) {
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd_);
    p.dwFrom = from;
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
  }

  // Pumps messages for `ms` of the clock; the MCI notifications that came, with when they came.
  struct Notice {
    // The MCI_NOTIFY_ code: successful, superseded, aborted.
    WPARAM why;
    // The id of the device that sent the notice.
    LPARAM device;
    // The clock when the message was taken from the queue, which can be a little after the play
    // ended.
    uint32_t at;
  };
  std::vector<Notice> Pump(uint32_t ms) {
    std::vector<Notice> got;
    uint32_t end = w32::TestClockNow() + ms;
    MSG m;
    // PeekMessageA has to move the clock on when idle, or this would never finish. The difference
    // is taken as signed so that a wrapped clock still compares correctly.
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
  // Milliseconds, the sequencer's time format, and known before anything is played.
  EXPECT_EQ(s.dwReturn, 1000u);
  s.dwItem = MCI_SEQ_STATUS_PORT;
  ASSERT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&s)), 0u);
  EXPECT_EQ(s.dwReturn, static_cast<DWORD_PTR>(MCI_SEQ_MAPPER));

  uint32_t start = w32::TestClockNow();
  ASSERT_EQ(Play(id), 0u);
  // 900 ms stay short of the song's end, and the next 300 pass it, so the single notice must fall
  // in the second pump.
  EXPECT_TRUE(Pump(900).empty());
  auto got = Pump(300);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(got[0].device, static_cast<LPARAM>(id));
  // Never early, and late by at most the few milliseconds that a pump step may take.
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
  // Moves the clock without sleeping, so the test takes no real time.
  void Wait(uint32_t ms) override { clock += ms; }
  // One millisecond a call, so that loops waiting on the clock come to an end.
  void Idle() override { clock += 1; }
  // Records the permitted rest but passes just 1 ms of it. The test can then read the figure and
  // still decide itself when the play ends.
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
  // The times in the order they were given; tests look at the last one.
  std::vector<uint32_t> rest;
};

// While a play with a notification runs, an idle thread may rest until the play ends.
TEST_F(Sequencer, AnIdleThreadRestsUntilThePlayEnds) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id), 0u);
  // Swapped in before the play starts, so that the start and the end of the play are measured on
  // the same clock.
  auto b = std::make_unique<RestingBackend>();
  // SetBackend takes ownership. The raw pointer is for reading the record and moving the clock,
  // and holds until another back end is put in place.
  RestingBackend* rb = b.get();
  w32::SetBackend(std::move(b));
  ASSERT_EQ(Play(id), 0u);
  rb->clock += 300;
  MSG m;
  ASSERT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The song lasts 1000 ms and 300 have gone, so the thread may rest for 700. The figure is
  // recorded before Idle adds its millisecond.
  EXPECT_EQ(rb->rest.back(), 700u);
  // Takes the clock past 1100 ms of play, so the next peek finds the end already behind it and
  // delivers the notice.
  rb->clock += 800;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(MM_MCINOTIFY));
  ASSERT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(rb->rest.back(), w32::kNothingDue) << "nothing left to notify";
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
  // The test's back end is replaced last, after the device that ran on its clock has been closed.
  w32::TestUseHeadless();
}

TEST_F(Sequencer, StopAbortsAndANewPlaySupersedesTheNotification) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id, "C:\\midi\\song.mid", false), 0u);  // the extension names the device
  ASSERT_EQ(Play(id), 0u);
  Pump(100);
  // The second play takes over the notice while the first is still running: the old one is
  // reported as superseded, and a new one is pending.
  ASSERT_EQ(Play(id), 0u);
  auto got = Pump(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUPERSEDED));
  ASSERT_EQ(mciSendCommandA(id, MCI_STOP, 0, 0), 0u);
  // Twice the song's length, to show that the stopped play doesn't also report success when its
  // end would have come.
  got = Pump(2000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(Sequencer, StatusOfTheFileAndItsPort) {
  // The division 0xE728 is 25 frames (256-231) of 40 ticks, so a tick lasts 1 ms and the longer
  // track gives 1000 ms.
  PutC("MIDI/smpte.mid", MakeMidiFile(1, 0xE728, {MidiEndOfTrack(500), MidiEndOfTrack(1000)}));
  // 250000 microseconds a quarter make 240 quarters a minute, and 96 ticks at 96 a quarter last
  // 250 ms.
  PutC("MIDI/fast.mid", MakeMidiFile(0, 96, {MidiTempo(0, 250000) + MidiEndOfTrack(96)}));
  // One question about one file. The tempo item answers in beats a minute for a file counted in
  // quarters, but in frames a second for an SMPTE one: 240 for fast.mid and 25 for smpte.mid.
  struct Item {
    const char* file;
    DWORD item;
    DWORD_PTR value;
  } items[] = {
      {"C:\\MIDI\\SONG.MID", MCI_STATUS_LENGTH, 1000},
      {"C:\\MIDI\\SONG.MID", MCI_STATUS_POSITION, 0},
      {"C:\\MIDI\\SONG.MID", MCI_STATUS_MODE, MCI_MODE_STOP},
      {"C:\\MIDI\\SONG.MID", MCI_STATUS_READY, TRUE},
      {"C:\\MIDI\\SONG.MID", MCI_STATUS_TIME_FORMAT, MCI_FORMAT_MILLISECONDS},
      {"C:\\MIDI\\SONG.MID", MCI_SEQ_STATUS_PORT, MCI_SEQ_MAPPER},
      {"C:\\MIDI\\SONG.MID", MCI_SEQ_STATUS_DIVTYPE, MCI_SEQ_DIV_PPQN},
      {"C:\\MIDI\\SONG.MID", MCI_SEQ_STATUS_TEMPO, 120},
      {"C:\\MIDI\\fast.mid", MCI_SEQ_STATUS_TEMPO, 240},
      {"C:\\MIDI\\fast.mid", MCI_STATUS_LENGTH, 250},
      {"C:\\MIDI\\smpte.mid", MCI_SEQ_STATUS_DIVTYPE, MCI_SEQ_DIV_SMPTE_25},
      {"C:\\MIDI\\smpte.mid", MCI_SEQ_STATUS_TEMPO, 25},
      {"C:\\MIDI\\smpte.mid", MCI_STATUS_LENGTH, 1000},
  };
  // Each row opens its file afresh and closes it again, so no state passes from one question to
  // the next.
  for (const Item& i : items) {
    SCOPED_TRACE(std::string(i.file) + " item " + std::to_string(i.item));
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenSong(id, i.file), 0u);
    MCI_STATUS_PARMS st{};
    st.dwItem = i.item;
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st)),
              0u);
    EXPECT_EQ(st.dwReturn, i.value);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
  }
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id), 0u);
  MCI_SEQ_SET_PARMS port{};
  // Port 0 is the one MIDI output there is. It replaces the mapper and is read back below, while 5
  // names no device and is refused.
  port.dwPort = 0;
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SEQ_SET_PORT, reinterpret_cast<DWORD_PTR>(&port)), 0u);
  MCI_STATUS_PARMS st{};
  st.dwItem = MCI_SEQ_STATUS_PORT;
  mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st));
  EXPECT_EQ(st.dwReturn, 0u);
  port.dwPort = 5;
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SEQ_SET_PORT, reinterpret_cast<DWORD_PTR>(&port)),
            static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
  MCI_SET_PARMS format{};
  format.dwTimeFormat = MCI_FORMAT_MSF;
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&format)),
            static_cast<MCIERROR>(MCIERR_BAD_TIME_FORMAT))
      << "a sequencer counts milliseconds";
  // The door belongs to a CD drive. The struct is passed just to have a valid parameter block; its
  // time format isn't asked for by this flag.
  EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_DOOR_OPEN, reinterpret_cast<DWORD_PTR>(&format)),
            static_cast<MCIERROR>(MCIERR_UNSUPPORTED_FUNCTION));
  // An item number the sequencer doesn't know, to check that it is refused and not answered with a
  // stray value.
  st.dwItem = MCI_STATUS_NUMBER_OF_TRACKS + 1000;
  EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st)),
            static_cast<MCIERROR>(MCIERR_UNSUPPORTED_FUNCTION));
  mciSendCommandA(id, MCI_CLOSE, 0, 0);
}

TEST_F(Sequencer, PlaysFromAndToAndPausesWhereItIs) {
  PutC("MIDI/long.mid", gwtools::MidiTune(4000));
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id, "C:\\MIDI\\long.mid"), 0u);
  // Both helpers hold id by reference and ask anew at each call, so they follow the play as it
  // moves.
  auto position = [&] {
    MCI_STATUS_PARMS st{};
    st.dwItem = MCI_STATUS_POSITION;
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st));
    return static_cast<uint32_t>(st.dwReturn);
  };
  auto mode = [&] {
    MCI_STATUS_PARMS st{};
    st.dwItem = MCI_STATUS_MODE;
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&st));
    return static_cast<DWORD>(st.dwReturn);
  };
  MCI_PLAY_PARMS range{};
  range.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd_);
  range.dwFrom = 1000;
  range.dwTo = 1500;
  const uint32_t start = w32::TestClockNow();
  ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY,
                            reinterpret_cast<DWORD_PTR>(&range)),
            0u);
  // The range is 500 ms long and the pump runs 700. The position must still read 1500 afterwards:
  // it stops at the given end and doesn't follow the clock.
  auto got = Pump(700);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_NEAR(static_cast<double>(got[0].at - start), 500, 5);
  EXPECT_EQ(position(), 1500u);
  EXPECT_EQ(mode(), static_cast<DWORD>(MCI_MODE_STOP));

  ASSERT_EQ(Play(id, MCI_NOTIFY), 0u);  // on from where it stopped, to the end
  Pump(500);
  ASSERT_EQ(mciSendCommandA(id, MCI_PAUSE, 0, 0), 0u);
  const uint32_t held = position();
  // 1500 plus the 500 ms just pumped, with some room for the steps of the pump.
  EXPECT_NEAR(static_cast<double>(held), 2000, 10);
  EXPECT_EQ(mode(), static_cast<DWORD>(MCI_MODE_PAUSE));
  // Longer than the 2000 ms that are left, so a pause that merely hid the position would be caught
  // by a notice.
  EXPECT_TRUE(Pump(5000).empty()) << "a paused play does not end";
  EXPECT_EQ(position(), held);
  ASSERT_EQ(mciSendCommandA(id, MCI_RESUME, 0, 0), 0u);
  EXPECT_EQ(mode(), static_cast<DWORD>(MCI_MODE_PLAY));
  // About 2000 ms remain from the held position; the time spent paused doesn't count towards the
  // end.
  got = Pump(2100);
  ASSERT_EQ(got.size(), 1u) << "the notice of the play held over the pause";
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(position(), 4000u);

  // A range that ends before it starts is refused. After it, 4001 lies one past the end of the
  // 4000 ms tune, and dwTo is ignored there because MCI_TO isn't set.
  range.dwFrom = 3000;
  range.dwTo = 2000;
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&range)),
            static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
  range.dwFrom = 4001;
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&range)),
            static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
  mciSendCommandA(id, MCI_CLOSE, 0, 0);
}

TEST_F(Sequencer, EveryTakeOverOfAPendingNotice) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenSong(id), 0u);
  MCI_GENERIC_PARMS notify{reinterpret_cast<DWORD_PTR>(hwnd_)};
  // Also names the window, yet the seek case doesn't set MCI_NOTIFY, so no notice of its own may
  // come.
  MCI_SEEK_PARMS seek{reinterpret_cast<DWORD_PTR>(hwnd_), 0};
  MCI_STATUS_PARMS status{};
  status.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd_);
  status.dwItem = MCI_STATUS_MODE;
  // A command that ends or restarts the play aborts the pending notice. Status leaves the play
  // running but asks for a notice itself, so the old one is superseded. A pause leaves it pending,
  // hence the empty list. When a command wants its own notice, the old one's fate is reported
  // first.
  const struct {
    const char* what;
    UINT message;
    DWORD flags;
    void* params;
    std::vector<WPARAM> notices;  // the pending one's fate, then the command's own
  } cases[] = {
      {"stop", MCI_STOP, 0, nullptr, {MCI_NOTIFY_ABORTED}},
      {"stop asking for notice",
       MCI_STOP,
       MCI_NOTIFY,
       &notify,
       {MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUCCESSFUL}},
      {"seek", MCI_SEEK, MCI_TO, &seek, {MCI_NOTIFY_ABORTED}},
      {"seek to the start", MCI_SEEK, MCI_SEEK_TO_START, nullptr, {MCI_NOTIFY_ABORTED}},
      {"a play without notice", MCI_PLAY, 0, nullptr, {MCI_NOTIFY_ABORTED}},
      {"status asking for notice",
       MCI_STATUS,
       MCI_STATUS_ITEM | MCI_NOTIFY,
       &status,
       {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_SUCCESSFUL}},
      {"a pause", MCI_PAUSE, 0, nullptr, {}},
      {"close", MCI_CLOSE, 0, nullptr, {MCI_NOTIFY_ABORTED}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reopens the song if the case before closed it, so that a closing case may stand anywhere in
    // the table.
    if (w32::TestOpenMciDevices() == 0) {
      ASSERT_EQ(OpenSong(id), 0u);
    }
    ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_FROM, 0), 0u);
    // The play is under way but far from its 1000 ms end, so a notice can come from nothing but
    // the command under test.
    Pump(10);
    ASSERT_EQ(mciSendCommandA(id, c.message, c.flags, reinterpret_cast<DWORD_PTR>(c.params)), 0u);
    std::vector<WPARAM> why;
    // One millisecond is enough for notices already posted, and too short for the play to end by
    // itself.
    for (const Notice& n : Pump(1)) why.push_back(n.why);
    EXPECT_EQ(why, c.notices);
    // Clears what the case left behind, such as the paused play with its pending notice. The
    // result isn't checked because after "close" the id is no longer valid. The pump then removes
    // the abort notice, which would otherwise be counted in the next case.
    mciSendCommandA(id, MCI_STOP, 0, 0);
    Pump(1);
  }
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
}

TEST_F(Sequencer, OpenFailures) {
  MCIDEVICEID id = 0;
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\none.mid"), static_cast<MCIERROR>(MCIERR_FILE_NOT_FOUND));
  // The extension is right and the file is there, so the contents alone must cause the refusal.
  PutC("MIDI/bad.mid", "not a midi file");
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\bad.mid"), static_cast<MCIERROR>(MCIERR_INVALID_FILE));
  PutC("MIDI/two.mid", MakeMidiFile(2, 96, {MidiEndOfTrack(96), MidiEndOfTrack(96)}));
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\two.mid"), static_cast<MCIERROR>(MCIERR_INVALID_FILE))
      << "tracks one after another are not played";
  // With no device type given the extension has to name one, and .wav doesn't lead to the
  // sequencer. The file doesn't exist, but that isn't the error reported.
  EXPECT_EQ(OpenSong(id, "C:\\MIDI\\song.wav", false),
            static_cast<MCIERROR>(MCIERR_EXTENSION_NOT_FOUND));
  // Makes one named call fail with the given code. The open that must succeed a few lines below
  // shows that it fails once.
  w32::TestFailCall("mciSendCommandA MCI_OPEN", MCIERR_DEVICE_OPEN);
  EXPECT_EQ(OpenSong(id), static_cast<MCIERROR>(MCIERR_DEVICE_OPEN));
  // None of the refused opens may leave a device behind.
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  ASSERT_EQ(OpenSong(id), 0u);
  w32::TestFailCall("mciSendCommandA MCI_PLAY", MCIERR_HARDWARE);
  EXPECT_EQ(Play(id), static_cast<MCIERROR>(MCIERR_HARDWARE));
  // Longer than the song: a play that was refused sends no notice, neither at once nor at the end.
  EXPECT_TRUE(Pump(1500).empty());
  ASSERT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(Sequencer, CloseAllClosesEverySequencerAndTheCdAudioDevice) {
  // Gives the machine a drive with a disc, without which the cdaudio open below would be refused.
  testsupport::WriteHostFile(dir_.Sub("machine.ini"), "[cdaudio]\ntracks = 60000 60000\n");
  w32::MachineReload();
  MCI_OPEN_PARMSA cd{};
  cd.lpstrDeviceType = "cdaudio";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE,
                            reinterpret_cast<DWORD_PTR>(&cd)),
            0u);
  MCIDEVICEID a = 0, b = 0;
  ASSERT_EQ(OpenSong(a), 0u);
  ASSERT_EQ(OpenSong(b), 0u);
  // Just one of the two songs plays, so exactly one notice is pending when everything is closed.
  ASSERT_EQ(Play(b), 0u);
  EXPECT_EQ(w32::TestOpenMciDevices(), 3);
  // Started after the opens and the play, so the three "mci" lines it holds are for the three
  // closes.
  w32::EffectCapture log;
  EXPECT_EQ(mciSendStringA("close all", nullptr, 0, nullptr), 0u);
  EXPECT_EQ(w32::TestOpenMciDevices(), 0);
  EXPECT_EQ(log.Of("mci").size(), 3u);
  // Runs past the song's length, so a play that survived the close would add a second, successful
  // notice.
  auto got = Pump(1500);
  ASSERT_EQ(got.size(), 1u);  // the play that was going on is aborted, never completed
  EXPECT_EQ(got[0].why, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  EXPECT_EQ(mciSendCommandA(cd.wDeviceID, MCI_CLOSE, 0, 0),
            static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
}

TEST_F(WinmmTest, MidiVolumeIsKeptAndLogged) {
  EXPECT_EQ(midiOutGetNumDevs(), 1u);
  w32::EffectCapture log;
  // The left volume is in the low word and the right in the high one: 50*655 is 32750 and 25*655
  // is 16375. They differ so that swapped channels would show.
  EXPECT_EQ(midiOutSetVolume(reinterpret_cast<HMIDIOUT>(0), MAKELONG(50 * 655, 25 * 655)),
            MMSYSERR_NOERROR);
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  DWORD v = 0;
  EXPECT_EQ(midiOutGetVolume(reinterpret_cast<HMIDIOUT>(0), &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  // The sequencer's number for the mapper reaches device 0 too.
  EXPECT_EQ(
      midiOutSetVolume(reinterpret_cast<HMIDIOUT>(MCI_SEQ_MAPPER), MAKELONG(40 * 655, 40 * 655)),
      MMSYSERR_NOERROR);
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(40 * 655, 40 * 655)));
  // Sets the first pair again through the other mapper constant. The check after the refused call
  // thus proves two things: this call arrived, and the refusal changed nothing.
  EXPECT_EQ(midiOutSetVolume(reinterpret_cast<HMIDIOUT>(static_cast<uintptr_t>(MIDI_MAPPER)),
                             MAKELONG(50 * 655, 25 * 655)),
            MMSYSERR_NOERROR);
  // An MCI device id is no MIDI output device.
  EXPECT_EQ(midiOutSetVolume(reinterpret_cast<HMIDIOUT>(3), 0),
            static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(w32::TestMidiVolume(), static_cast<DWORD>(MAKELONG(50 * 655, 25 * 655)));
  auto lines = log.Of("midi");
  // The four set calls, the refused one included. Reading the volume is not logged.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\"left\":32750,\"right\":16375,\"result\":0"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[3].find("\"device\":3"), std::string::npos) << lines[3];
  // 2 is MMSYSERR_BADDEVICEID, the same value the call returned.
  EXPECT_NE(lines[3].find("\"result\":2"), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace winmmtest
