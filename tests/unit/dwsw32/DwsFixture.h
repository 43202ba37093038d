// The DiamondWare stand-in as a program sees it: loaded by name, its functions found by name, on a
// headless machine whose mixer runs exactly at 11025 Hz so that what plays can be compared with
// the data given. Each test leaves no sound, block, view, module or handle behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DWS.h"
#include "Machine.h"
#include "MidiFiles.h"
#include "SoundFiles.h"
#include "Testing.h"
#include "Windows.h"
#include "kernel32/Handles.h"
#include "support/Support.h"

namespace dwstest {

class DwsTest : public ::testing::Test {
 protected:
  static constexpr int kRate = 11025;

  void SetUp() override {
    testsupport::WriteHostFile(dir_.Sub("machine.ini"), "[drives]\nC = fixed c\n");
    testsupport::WriteHostFile(dir_.Sub("c/.keep"), "");
    w32::MachineUse(dir_.path());
    w32::TestUseHeadless();
    w32::TestResetCallFailures();
    w32::TestSoundExact(kRate);
    handles_ = w32::HandleCount();
    blocks_ = w32::TestGlobalBlockCount();
    module_ = LoadLibraryA("DWSW32.DLL");
    ASSERT_NE(module_, nullptr);
    ASSERT_TRUE(dws_FindFunctions(module_, dws));
  }

  void TearDown() override {
    if (dws.Kill) dws.Kill();
    EXPECT_EQ(w32::TestDwsSoundCount(), 0);
    EXPECT_EQ(w32::TestSoundSink(), "none") << "the mix goes nowhere once the library is shut down";
    for (void* b : blocks) GlobalFree(b);
    FreeLibrary(module_);
    w32::TestDwsRecord(false);
    w32::TestSoundCaptureStop();
    w32::TestSoundExact(0);
    w32::TestResetCallFailures();
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocks_);
    EXPECT_EQ(w32::HandleCount(), handles_);
  }

  // Detects and initialises with the voices given.
  WORD Start(uint16_t voices = 8) {
    dws_DETECTRESULTS detect{};
    if (!dws.DetectHardWare(&detect)) return 0;
    dws_IDEAL ideal{0, 16, 1, voices};
    return dws.Init(&detect, &ideal);
  }

  // Bytes in a global block of exactly their size, freed at the end of the test.
  const BYTE* Block(const std::string& bytes) {
    void* p = GlobalAlloc(GMEM_FIXED, bytes.size());
    memcpy(p, bytes.data(), bytes.size());
    blocks.push_back(p);
    return static_cast<const BYTE*>(p);
  }

  // A sound of the library's own format, 8-bit mono at the mixer's rate, of distinct bytes.
  const BYTE* Sound(uint32_t frames, uint32_t seed) {
    return Block(gwtools::MakeDwsSound(gwtools::Pcm11k8Mono(), gwtools::RampSamples(frames, seed)));
  }
  static std::vector<int16_t> Mixed(uint32_t frames, uint32_t seed) {
    std::vector<int16_t> out;
    for (unsigned char c : gwtools::RampSamples(frames, seed))
      out.push_back(static_cast<int16_t>((c - 128) * 256));
    return out;
  }

  // Starts a sound; its number, or 0 (the error in error_).
  WORD Play(const BYTE* data, DWORD flags = dws_DPLAY_ONCE, WORD count = 1, WORD after = 0) {
    dws_DPLAY p{};
    p.flags = flags;
    p.snd = data;
    p.count = count;
    p.after = after;
    if (!dws.DPlay(&p)) {
      error_ = dws.ErrNo();
      return 0;
    }
    return p.soundnum;
  }
  // Whether the sound still plays (a status query).
  bool Playing(WORD number) {
    dws_DPLAY p{};
    p.flags = dws_DINFO_STATUS;
    p.soundnum = number;
    EXPECT_TRUE(dws.DGetInfo(&p, nullptr));
    return p.soundnum != 0;
  }

  // A volume or the pitch of a sound set (dws_DSET_...), or read (dws_DINFO_...; -1 on failure).
  bool Set(WORD number, DWORD flags, WORD value) {
    dws_DPLAY p{};
    p.flags = flags;
    p.soundnum = number;
    p.volume = p.pitch = value;
    return dws.DSetInfo(&p, nullptr) != 0;
  }
  int Get(WORD number, DWORD flags) {
    dws_DPLAY p{};
    p.flags = flags;
    p.soundnum = number;
    if (!dws.DGetInfo(&p, nullptr)) return -1;
    return flags == dws_DINFO_PITCH ? p.pitch : p.volume;
  }

  // Mixes what is due now, so that a capture starts from a clean point.
  static void Settle() { w32::TestClockAdvance(1); }
  // One channel (0 left, 1 right) of what is mixed from before `action` to `ms` milliseconds of
  // the clock after it.
  static std::vector<int16_t> MixAfter(const std::function<void()>& action, uint32_t ms,
                                       int channel = 0) {
    w32::TestSoundCaptureStart();
    action();
    for (uint32_t t = 0; t < ms; ++t) w32::TestClockAdvance(1);
    const std::vector<int16_t> stereo = w32::TestSoundCaptureTake();
    w32::TestSoundCaptureStop();
    std::vector<int16_t> out;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
      out.push_back(stereo[i]);
    return out;
  }
  static std::vector<int16_t> Mix(uint32_t ms, int channel = 0) {
    return MixAfter([] {}, ms, channel);
  }

  dws_FUNCTIONS dws{};
  WORD error_ = 0;
  std::vector<void*> blocks;
  testsupport::TempDir dir_;
  HMODULE module_ = nullptr;
  size_t handles_ = 0, blocks_ = 0;
};

// Where `part` starts in `mix` from `from`, -1 when it does not.
inline long Find(const std::vector<int16_t>& mix, const std::vector<int16_t>& part,
                 size_t from = 0) {
  if (part.empty() || mix.size() < part.size()) return -1;
  for (size_t i = from; i + part.size() <= mix.size(); ++i)
    if (std::equal(part.begin(), part.end(), mix.begin() + static_cast<long>(i)))
      return static_cast<long>(i);
  return -1;
}

inline std::vector<int16_t> Concat(std::vector<int16_t> a, const std::vector<int16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline bool Silent(const std::vector<int16_t>& mix, size_t from, size_t to = SIZE_MAX) {
  for (size_t i = from; i < mix.size() && i < to; ++i)
    if (mix[i] != 0) return false;
  return true;
}

}  // namespace dwstest
