/*
 * Builds the memory and the folders the animation tests work on. GuardedPort surrounds its pixels
 * with guard bytes and fills them with a computed pattern, so a test can ask afterwards whether
 * anything was drawn and whether a write strayed. AnimDrive writes a machine folder, makes it
 * current and then puts files where DataRoot points.
 */
#include "support/anim/AnimFixtures.h"

#include <cstdio>

#include "Core/platform/Corefile.h"
#include "Machine.h"

namespace testsupport::anim {

GuardedPort::GuardedPort(int width, int height)
    : width_(width), height_(height), pitch_(width + 8) {
  // A 10 by 4 port has a pitch of 18 and takes 64 + 18 * 4 + 64 = 200 bytes.
  mem_.assign(kLead + (size_t)pitch_ * height + kLead, kGuard);
  port_ = Port{};
  port_.surfaceIndex = 7;
  port_.font = -1;
  port_.width = (int16_t)width;
  port_.height = (int16_t)height;
  port_.pitch = (int16_t)pitch_;
  port_.rect = {0, 0, (int16_t)width, (int16_t)height};
  port_.pixels = mem_.data() + kLead;
  // The pattern ends at 199, below the guard value 238, so the two cannot be confused.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) At(x, y) = Background(x, y);
}

std::vector<uint8_t> GuardedPort::Pixels() const {
  std::vector<uint8_t> v;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) v.push_back(At(x, y));
  return v;
}

bool GuardedPort::IsBackground() const {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (At(x, y) != Background(x, y)) return false;
  return true;
}

bool GuardedPort::GuardsIntact() const {
  // Index i checks the lead from the front and the tail from the back in one pass.
  for (size_t i = 0; i < kLead; ++i)
    if (mem_[i] != kGuard || mem_[mem_.size() - 1 - i] != kGuard) return false;
  for (int y = 0; y < height_; ++y)
    for (int x = width_; x < pitch_; ++x)
      if (mem_[kLead + (size_t)y * pitch_ + x] != kGuard) return false;
  return true;
}

AnimDrive::AnimDrive() {
  WriteHostFile(machine_.path() + "/machine.ini", "[drives]\nC = fixed " + drive_.path() + "\n");
  w32::MachineUse(machine_.path());
  snprintf(DataRoot, sizeof DataRoot, "\\GW\\");
  snprintf(DataDrive, sizeof DataDrive, "C:");
  for (auto& prefix : DriveStrings) snprintf(prefix, sizeof prefix, "C:");
}

void AnimDrive::WriteIdx(const std::string& name, const std::string& bytes) {
  WriteHostFile(drive_.path() + "/GW/Idx/" + name, bytes);
}

void AnimDrive::WriteAni(const std::string& name, const std::string& bytes) {
  WriteHostFile(drive_.path() + "/GW/Anim/" + name, bytes);
}

}  // namespace testsupport::anim
