/*
 * Gives each sound test a machine of its own, with a C drive holding the data folders, a window
 * for the engine and a clock that the test moves by hand. SetUp resets the shared test state and
 * then notes the counts of blocks, handles and tracked bytes; TearDown closes the engine, compares
 * those counts and puts the state back. Between the two, tests write banks with PutData, open the
 * engine with Init and capture its output with MixAfter or Run. The free functions build expected
 * samples and look for them in the captured mix.
 */
#include "SoundFixture.h"

#include <algorithm>

#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "MMSystem.h"
#include "Machine.h"
#include "kernel32/Handles.h"

namespace soundtest {

namespace {

// RegisterClassA may find the class there from an earlier test; its result is not looked at, and
// the window's creation is what is asserted.
const char kClass[] = "SoundTestWindow";

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

}  // namespace

void SoundTest::SetUp() {
  for (const char* folder : {"Sounds", "Wav", "Midi"}) {
    // Writing a file is what brings the folder into being, so a test may look in an empty Midi or
    // Wav folder.
    testsupport::WriteHostFile(machine_.Sub(std::string("c/TestData/") + folder + "/.keep"), "");
  }
  // moreIni_ is added at the end, so a derived class that wants more sections has to fill it
  // before SetUp runs, as in its constructor.
  testsupport::WriteHostFile(machine_.Sub("machine.ini"),
                             "[drives]\nC = fixed c\n[system]\nplatform = 9x\n" + moreIni_);
  w32::MachineUse(machine_.path());
  w32::MachineReload();
  w32::CurrentDirectoryReset();
  w32::TestUseHeadless();
  w32::TestResetMci();
  w32::TestResetGlobalAllocFailures();
  w32::TestThrowOnExit(true);
  // With the drive strings below this makes C:\TestData\, the place that PutData fills and
  // DataFile names.
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\TestData\\");
  for (auto& p : DriveStrings) snprintf(p, sizeof p, "%s", "C:");
  gSoundLastError = CS_ERR_UNDEFINED;
  gCacheSweepCursor = 0;

  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, kClass, "sound", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                            nullptr);
  ASSERT_NE(window_, nullptr);
  // The counts are taken after the window is made, so what it uses is part of the starting state.
  // TearDown therefore compares them before it destroys the window.
  blocksAtStart_ = w32::TestGlobalBlockCount();
  handlesAtStart_ = w32::HandleCount();
  allocAtStart_ = LogAllocTotal;
  ClearBoxes();
}

void SoundTest::TearDown() {
  // Closed before the counts are compared, since an open engine's own objects would be reported as
  // leaks. A test may have closed it already.
  CS_CloseSoundEngine();
  EXPECT_EQ(gSoundEngine, nullptr);
  w32::TestSoundCaptureStop();
  w32::TestSoundExact(0);
  // Failures that a test set but did not use up would otherwise strike in the next one.
  w32::TestResetCallFailures();
  w32::TestSetMmioBufferSize(0);
  w32::TestShowAllModules();
  w32::TestDwsRecord(false);
  if (checkLeaks_) {
    EXPECT_EQ(w32::TestMappedViewCount(), 0) << "file views left mapped";
    EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL") + w32::TestModuleLoads("DWSW32S.DLL"), 0)
        << "a library left loaded";
    EXPECT_EQ(w32::TestDwsSoundCount(), 0) << "DiamondWare sounds left";
    EXPECT_EQ(w32::TestSoundObjectCount(), 0) << "DirectSound objects left behind";
    EXPECT_EQ(w32::TestSoundBufferCount(), 0) << "sound buffers left behind";
    EXPECT_EQ(w32::TestOpenMmioCount(), 0) << "mmio files left open";
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksAtStart_) << "global blocks left behind";
    EXPECT_EQ(w32::HandleCount(), handlesAtStart_) << "handles left behind";
    EXPECT_EQ(LogAllocTotal, allocAtStart_) << "tracked bytes left behind";
  }
  DestroyWindow(window_);
  w32::TestThrowOnExit(false);
  w32::TestResetGlobalAllocFailures();
  w32::TestResetMci();
}

void SoundTest::PutData(const std::string& folder, const std::string& name,
                        const std::string& bytes) const {
  ASSERT_TRUE(testsupport::WriteHostFile(machine_.Sub("c/TestData/" + folder + "/" + name), bytes));
}

std::string SoundTest::DataFile(const std::string& folder, const std::string& name) {
  return "C:\\TestData\\" + folder + "\\" + name;
}

// The engine takes the name as a writable char buffer, so it gets a local copy, cut at 255
// characters, that lasts until the call returns.
int SoundTest::Init(const std::string& bank, int32_t formatFlag, int32_t bufferBytes,
                    int32_t cacheCount, int32_t channelCount, int32_t queueCapacity) {
  char name[256];
  snprintf(name, sizeof name, "%s", bank.c_str());
  return CS_InitSoundEngine(name, bufferBytes, cacheCount, channelCount, formatFlag, queueCapacity,
                            window_, driver_);
}

std::vector<std::string> SoundTest::BoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
  return out;
}

void SoundTest::ClearBoxes() { w32::TestClearShownBoxes(); }

std::vector<int16_t> SoundTest::Run(uint32_t ms, uint32_t step) {
  return MixAfter([] {}, ms, step);
}

std::vector<int16_t> SoundTest::MixAfter(const std::function<void()>& action, uint32_t ms,
                                         uint32_t step) {
  // Started before the action, so that the first samples of a sound it plays are in the result.
  w32::TestSoundCaptureStart();
  action();
  // The time is rounded up to whole steps: 100 ms in steps of 30 advances 120. A step of 0 would
  // never end.
  for (uint32_t t = 0; t < ms; t += step) w32::TestClockAdvance(step);
  const std::vector<int16_t> stereo = w32::TestSoundCaptureTake();
  w32::TestSoundCaptureStop();
  std::vector<int16_t> left;
  // The capture holds left and right samples in turn; the even indexes are the left ones, so an
  // index in the result counts frames.
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

// A channel without a buffer, or whose status cannot be read, counts as not playing.
bool SoundTest::Playing(int c) {
  DWORD status = 0;
  return Channel(c).buffer && SUCCEEDED(Channel(c).buffer->GetStatus(&status)) &&
         (status & DSBSTATUS_PLAYING);
}

// Renders the mix on a second thread without a pause, to run against the test's own calls. The
// thread reads stop_ as soon as it starts, so stop_ has to be constructed before thread_.
BusyMixer::BusyMixer()
    : thread_([this] {
        // Room for 128 frames of two samples each.
        std::vector<int16_t> out(2 * 128);
        while (!stop_.load()) w32::TestSoundRender(out.data(), 128);
      }) {}

BusyMixer::~BusyMixer() {
  // Has to come before the join, which would otherwise wait for ever on the loop.
  stop_.store(true);
  thread_.join();
}

std::vector<gwtools::BankSound> MarkedSounds(const std::vector<uint32_t>& sizes) {
  std::vector<gwtools::BankSound> out;
  // The seed goes into the name and then into the samples, and a braced list is evaluated from
  // left to right, so the first sound is "sound1" with seed 1. Different seeds let a test tell the
  // sounds apart in the mix.
  uint32_t seed = 1;
  for (uint32_t n : sizes)
    out.push_back({"sound" + std::to_string(seed), gwtools::RampSamples(n, seed++)});
  return out;
}

std::vector<int16_t> MixedU8(const std::string& samples) {
  std::vector<int16_t> out;
  // Read as unsigned, since 8-bit samples are centred on 128: 128 gives 0, 255 gives 32512 and 0
  // gives -32768.
  for (unsigned char c : samples)
    out.push_back(static_cast<int16_t>((static_cast<int>(c) - 128) * 256));
  return out;
}

// Gives the index of the first exact match at or after from, or -1. An empty part counts as not
// found, so a test cannot pass on one by mistake.
long Find(const std::vector<int16_t>& mix, const std::vector<int16_t>& part, size_t from) {
  if (part.empty() || mix.size() < part.size()) return -1;
  // The size is added to i, not taken from the mix's, so the unsigned sum does not wrap when from
  // lies past the last possible place.
  for (size_t i = from; i + part.size() <= mix.size(); ++i) {
    if (std::equal(part.begin(), part.end(), mix.begin() + static_cast<long>(i)))
      return static_cast<long>(i);
  }
  return -1;
}

// A from at or past the end gives true, so the mix has to be long enough for the answer to mean
// anything.
bool SilentFrom(const std::vector<int16_t>& mix, size_t from) {
  for (size_t i = from; i < mix.size(); ++i) {
    if (mix[i] != 0) return false;
  }
  return true;
}

}  // namespace soundtest
