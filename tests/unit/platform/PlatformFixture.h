// A machine of our own for each test: drives in temporary folders, a platform kind, a fresh
// headless back end (box answers and the record of boxes shown), and C:\ as current directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "support/Support.h"

namespace platformtest {

struct Drive {
  char letter;
  const char* kind;  // "fixed", "removable", "cdrom"
};

class Machine : public ::testing::Test {
 protected:
  void SetUp() override { Use({{'C', "fixed"}}, "9x"); }
  void TearDown() override {
    w32::TestResetGlobalAllocFailures();
    w32::TestFailVersionQuery(false);
  }

  // Writes machine.ini with these drives (each a new, empty folder of the temporary directory)
  // and platform, and makes it the machine in force.
  void Use(const std::vector<Drive>& drives, const char* platform) {
    ++generation_;
    std::string ini = "[drives]\n";
    for (const Drive& d : drives) {
      const std::string root = DriveRoot(d.letter);
      testsupport::WriteHostFile(root + "/.keep", "");
      ini += std::string(1, d.letter) + " = " + d.kind + " " + root + "\n";
    }
    ini += std::string("[system]\nplatform = ") + platform + "\n";
    testsupport::WriteHostFile(dir_.path() + "/machine/machine.ini", ini);
    w32::MachineUse(dir_.path() + "/machine");
    w32::TestUseHeadless();
    SetCurrentDirectoryA("C:\\");
  }

  // Host folder of a drive of the machine in force.
  std::string DriveRoot(char drive) const {
    return dir_.path() + "/drives" + std::to_string(generation_) + "/" + std::string(1, drive);
  }
  // Host path of a file on a drive: Host('C', "GullWing/Menu/x") .
  std::string Host(char drive, const std::string& rel) const {
    return DriveRoot(drive) + "/" + rel;
  }
  bool Put(char drive, const std::string& rel, const std::string& bytes) const {
    return testsupport::WriteHostFile(Host(drive, rel), bytes);
  }
  std::string Get(char drive, const std::string& rel) const {
    return testsupport::ReadHostFile(Host(drive, rel));
  }

  std::string Cwd() const {
    char buf[300] = {};
    GetCurrentDirectoryA(sizeof buf, buf);
    return buf;
  }

  static std::vector<w32::ShownBox> Boxes() { return w32::TestShownBoxes(); }
  // The texts of the boxes shown, in order.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : w32::TestShownBoxes()) out.push_back(b.text);
    return out;
  }

  testsupport::TempDir dir_;
  int generation_ = 0;
};

}  // namespace platformtest
