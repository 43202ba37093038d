// The animation tests' world: a 64x48 port with guard bytes around every row, index and sprite
// files written by our own writers on drive C, the headless clock, and an allocation check at the
// end of every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFiles.h"
#include "Core/anim/CAnimEng.h"
#include "support/anim/AnimFixtures.h"

namespace animtest {

constexpr int kPortW = 64, kPortH = 48;
using testsupport::anim::GuardedPort;

// Keys and positions.
IDXENTRY Key(uint8_t a, uint8_t w = 0, uint8_t d = 0, uint8_t m = 0);
STARTPOS Pos(int32_t x, int32_t y, int32_t z = 0);

// An index of one group whose entry i has key (i + 1, 0, 0, 0) and plays sets[i].
gwtools::IdxFile OneGroup(const std::vector<gwtools::IdxSet>& sets, int32_t spriteBase = 0);

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes test.IDX and test.ANI, opens the sprite file and creates the engine; start unpauses it.
  void Open(const gwtools::IdxFile& idx, const std::string& ani, bool start = true);
  void Open(const std::string& idxBytes, const std::string& ani, bool start = true);
  // One engine cycle 34 ms after the last one.
  int Tick();
  // The colour of the port at a point.
  int Px(int x, int y) const { return port_.At(x, y); }
  // A parent object of one anim: its ID, or -1.
  int32_t AddAnim(uint8_t key, int32_t x, int32_t y, int32_t group = 0, int32_t parent = -1);

  std::vector<std::string> Boxes() const;
  bool Shown(const std::string& text) const;
  // The text of the last box shown, "" when none was.
  std::string LastBox() const;
  void ClearBoxes();

  testsupport::anim::AnimDrive drive_;
  GuardedPort port_{kPortW, kPortH};
  int32_t allocBase_ = 0;
  size_t blocksBase_ = 0;
};

}  // namespace animtest

namespace animtest {

// The index most tests play, over StdAni (40 sprites of 4x4, sprite k of colour k + 1):
//   group 0 (sprites from 0): key 1 frames 0-3 idle 4, #Frames 5, Loops 1, each frame dx 1;
//                             key 2 frames 5-6 idle 7, #Frames 3, Loops 1, no movement;
//                             key 3 idle 8 alone, #Frames 1; key 4 as key 1 with Loops 3;
//                             key 5 as key 1 with Loops 255; key 6 as key 1 with Loops 20
//   group 1 (sprites from 10): key 1 frames 10-12 idle 13, #Frames 4, Loops 4;
//                              key 2 frames 14-15 idle 16, #Frames 3, Loops 1
//   group 2 (sprites from 20): key 1 frames 20-23 idle 24, #Frames 5, Loops 3, linked to group 1
//   group 3 (sprites from 30): key 1 frames 30-31 idle 32, #Frames 3, Loops 1, linked to itself
//   group 4 (sprites from 10): key 1 as group 1's key 1 with Loops 20
gwtools::IdxFile StdIndex();
std::string StdAni();

}  // namespace animtest
