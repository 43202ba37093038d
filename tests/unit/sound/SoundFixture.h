// The sound tests' world: a headless machine with drive C, the test application's data root
// (C:\TestData\ with its Sounds, Wav and Midi folders), a window for DirectSound, and the boxes
// shown. Each test leaves no engine, no global block and no handle behind.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Core/sound/DSnd.h"
#include "Core/sound/Sounds.h"
#include "SoundFiles.h"
#include "Testing.h"
#include "Windows.h"
#include "support/Support.h"

namespace soundtest {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a data file: PutData("Sounds", "intro.ds", bytes) lands in C:\TestData\Sounds\.
  void PutData(const std::string& folder, const std::string& name, const std::string& bytes) const;
  // The Windows path of a data file.
  static std::string DataFile(const std::string& folder, const std::string& name);
  // CS_InitSoundEngine with the launcher's sizes unless given, through a writable copy of the name,
  // with the fixture's driver (0 DirectSound unless a test sets driver_).
  int Init(const std::string& bank, int32_t formatFlag = 1, int32_t bufferBytes = 150000,
           int32_t cacheCount = 8, int32_t channelCount = 7, int32_t queueCapacity = 10);
  // The engine as the driver sees it.
  static DSoundDriver* Driver() { return static_cast<DSoundDriver*>(gSoundEngine); }
  static SoundChannel& Channel(int c) { return gSoundEngine->m_SoundChannels[c]; }
  // The texts of the boxes shown since SetUp (or the last ClearBoxes).
  static std::vector<std::string> BoxTexts();
  static void ClearBoxes();

  // The device from now on runs at `rate` and gives each source sample as it is (exact mode).
  static void Exact(int rate) { w32::TestSoundExact(rate); }
  // Moves the clock on by `ms` in steps of `step` (the mix follows it) and gives the left samples
  // of what was mixed meanwhile.
  static std::vector<int16_t> Run(uint32_t ms, uint32_t step = 5);
  // The same from before `action` (which may move the clock itself) to `ms` after it.
  static std::vector<int16_t> MixAfter(const std::function<void()>& action, uint32_t ms,
                                       uint32_t step = 5);
  // Whether the channel's buffer plays.
  static bool Playing(int c);

  testsupport::TempDir machine_;
  // More of machine.ini, set by a derived fixture's constructor.
  std::string moreIni_;
  HWND window_ = nullptr;
  size_t blocksAtStart_ = 0;
  size_t handlesAtStart_ = 0;
  int32_t allocAtStart_ = 0;
  bool checkLeaks_ = true;
  int32_t driver_ = 0;
};

// A thread that renders the mix as fast as it can while it lives, so that sounds end and notices
// come at any moment.
class BusyMixer {
 public:
  BusyMixer();
  ~BusyMixer();
  BusyMixer(const BusyMixer&) = delete;
  BusyMixer& operator=(const BusyMixer&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Numbers below n from a fixed seed, the same each run.
class Dice {
 public:
  explicit Dice(uint32_t seed) : x_(seed) {}
  uint32_t operator()(uint32_t n) {
    x_ = x_ * 1103515245u + 12345u;
    return (x_ >> 16) % n;
  }

 private:
  uint32_t x_;
};

// A bank of sounds in the 11025 Hz 8-bit mono format whose bytes tell where they came from.
std::vector<gwtools::BankSound> MarkedSounds(const std::vector<uint32_t>& sizes);
// What 8-bit mono samples become in the mix at full volume in exact mode.
std::vector<int16_t> MixedU8(const std::string& samples);
// The first index from `from` at which `part` starts in `mix`; -1 when it does not.
long Find(const std::vector<int16_t>& mix, const std::vector<int16_t>& part, size_t from = 0);
// Whether every sample from `from` to the end is silence.
bool SilentFrom(const std::vector<int16_t>& mix, size_t from);

}  // namespace soundtest
