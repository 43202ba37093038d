// Fixtures of the animation tests: a port with guard bytes and a known background, and a machine
// whose drive C holds a data root with the Idx and Anim folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "support/Support.h"

namespace testsupport::anim {

// A port over its own memory (the WinG kind: the pixels are always there), with guard bytes
// before, after and right of every row. The background is a pattern of colours 100 to 199,
// which no solid-block sprite of fewer than 100 sprites uses.
class GuardedPort {
 public:
  static constexpr uint8_t kGuard = 0xEE;
  GuardedPort(int width, int height);
  GuardedPort(const GuardedPort&) = delete;
  GuardedPort& operator=(const GuardedPort&) = delete;
  Port* get() { return &port_; }
  uint8_t At(int x, int y) const { return mem_[kLead + (size_t)y * pitch_ + x]; }
  uint8_t& At(int x, int y) { return mem_[kLead + (size_t)y * pitch_ + x]; }
  // The visible pixels, row by row.
  std::vector<uint8_t> Pixels() const;
  static uint8_t Background(int x, int y) { return (uint8_t)(100 + (x * 3 + y * 7) % 100); }
  bool IsBackground() const;
  bool GuardsIntact() const;

 private:
  static constexpr size_t kLead = 64;
  int width_, height_, pitch_;
  std::vector<uint8_t> mem_;
  Port port_;
};

// A machine folder whose drive C is a temporary folder with the data root "\GW\", made the
// machine in force; DataRoot and the drive prefixes point at it.
class AnimDrive {
 public:
  AnimDrive();
  // Writes GW\Idx\<name> or GW\Anim\<name> on drive C.
  void WriteIdx(const std::string& name, const std::string& bytes);
  void WriteAni(const std::string& name, const std::string& bytes);
  std::string HostPath(const std::string& rel) const { return drive_.path() + "/" + rel; }

 private:
  TempDir machine_;
  TempDir drive_;
};

}  // namespace testsupport::anim
