// Shared pieces of the sprite tests: ports with guard bytes, DirectDraw lock counting, and
// a machine folder whose drive C holds the test's files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"
#include "support/Support.h"
#include "support/coredd/CoreDDSurfaces.h"

namespace spritetest {

constexpr uint8_t kGuard = 0xEE;

// A port over its own memory, with guard bytes before, after and right of every row (pitch
// wider than the width). Counted: the port is a test surface reached only through locks.
class TestPort {
 public:
  TestPort(int width, int height, int extraPitch = 8, bool counted = true, int surface = 7)
      : counted_(counted) {
    pitch_ = width + extraPitch;
    mem_.assign(kLead + (size_t)pitch_ * height + kLead, kGuard);
    port_ = Port{};
    port_.surfaceIndex = surface;
    port_.font = -1;
    port_.width = (int16_t)width;
    port_.height = (int16_t)height;
    port_.pitch = (int16_t)pitch_;
    port_.rect = {0, 0, (int16_t)width, (int16_t)height};
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) at(c, r) = (uint8_t)((r * 7 + c * 3) & 0x7F);
    if (counted_) {
      CoreDDTestAttach(&port_, mem_.data() + kLead);
    } else {
      port_.pixels = mem_.data() + kLead;
    }
  }
  ~TestPort() {
    if (counted_) CoreDDTestDetach(&port_);
  }
  Port* get() { return &port_; }
  uint8_t& at(int x, int y) { return mem_[kLead + (size_t)y * pitch_ + x]; }
  int pitch() const { return pitch_; }
  // Pixel rows with their pitch gaps, and the guards around them.
  const std::vector<uint8_t>& memory() const { return mem_; }
  std::vector<uint8_t> Pixels() const {
    return std::vector<uint8_t>(mem_.begin() + kLead, mem_.end() - kLead);
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kLead; ++i)
      if (mem_[i] != kGuard || mem_[mem_.size() - 1 - i] != kGuard) return false;
    for (int r = 0; r < port_.height; ++r)
      for (int c = port_.width; c < pitch_; ++c)
        if (mem_[kLead + (size_t)r * pitch_ + c] != kGuard) return false;
    return true;
  }
  int LockCalls() const { return counted_ ? CoreDDTestLockCalls(&port_) : 0; }
  bool Balanced() const {
    return !counted_ ||
           (port_.lockCount == 0 && !CoreDDTestLocked(&port_) && port_.pixels == nullptr);
  }

 private:
  static constexpr size_t kLead = 64;
  bool counted_;
  int pitch_;
  std::vector<uint8_t> mem_;
  Port port_;
};

// Every sprite test starts from fresh module state, under DirectDraw-style counting.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSprites();
    gClipRect = {0, 0, 1344, 672};
    ClearSpriteRemap();
    UseDirDraw = 1;
  }
  void TearDown() override {
    UseDirDraw = 0;
    ClearSpriteRemap();
    for (int i = 0; i < kSpriteBankSlots; ++i)
      if (gSpriteBanks[i].inUse) SpriteBankClose(i);
  }
};

// A machine folder for the test, with drive C on a temporary folder. Path() gives the Windows
// path of a file written there.
class TestFiles {
 public:
  TestFiles();
  std::string Write(const std::string& name, const std::string& bytes);
  std::string Path(const std::string& name) const;
  std::string HostPath(const std::string& name) const { return drive_.path() + "/" + name; }

 private:
  testsupport::TempDir machine_;
  testsupport::TempDir drive_;
};

// Texts of the message boxes shown since the last ClearBoxes.
std::vector<std::string> ShownBoxTexts();
void ClearBoxes();

}  // namespace spritetest
