// The movie player tests' world: a headless machine with a fixed drive C (the data root "\Data\"
// with the sound bank) and a CD drive D (the movies and their cues), the launcher's registry key
// naming "D:" as both folders, a main window with its screen port, palette and the WinG ports,
// and the player prepared by MovieInit. Each test leaves no buffer, file or sound behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "MovieFiles.h"
#include "Src/Movie.h"
#include "support/Support.h"

namespace playertest {

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A file on drive D ("INTRO/BOOM.wav"); Remove takes it away again.
  void PutD(const std::string& rel, const std::string& bytes) const;
  void RemoveD(const std::string& rel) const;
  // The palette and frame files of a movie, by number.
  void PutMovie(int movie, const std::string& pal, const std::string& pat) const;
  // A registry value of the launcher's key (a string, or a DWORD when dword is set); null text
  // deletes the value. Then the player is prepared again (MovieFree, MovieInit).
  void SetValue(const char* name, const char* text, bool dword = false);
  void Reinit();

  // The sound engine on the bank "GWing.ds", as the launcher makes it for the intro.
  void StartSound();

  // A copy of scrbuf.
  static std::vector<uint8_t> Image();
  // Every palette ApplyPalette showed since SetUp.
  static std::vector<std::vector<PalEntry>>& Applied();
  // scrbuf as it stood when the last palette was shown.
  static std::vector<uint8_t>& ImageAtApply();
  static std::vector<std::string> BoxTexts();

  testsupport::TempDir machine_;
  size_t blocksAtStart_ = 0;
  size_t handlesAtStart_ = 0;
  bool checkHandles_ = true;  // off where the program's end released the engine's own
  Rect16 savedSizes_[6] = {};
};

// A palette whose entry i is (i, 63 - i % 64, i / 4) in 6-bit values.
std::string TestPalette();
// A picture of w by h pixels whose pixels differ from block to block and within blocks.
std::vector<uint8_t> TestImage(int w, int h, uint32_t seed);

}  // namespace playertest
