// A machine of its own for each test: C fixed and D cdrom on temporary folders, A removable with
// no disc; the effect log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Machine.h"
#include "Windows.h"
#include "services/Effects.h"
#include "support/Support.h"

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = dir_.Sub("c");
    d_ = dir_.Sub("d");
    testsupport::WriteHostFile(c_ + "/.keep", "");
    testsupport::WriteHostFile(d_ + "/.keep", "");
    testsupport::WriteHostFile(
        dir_.path() + "/machine/machine.ini",
        "[drives]\nC = fixed " + c_ + "\nD = cdrom " + d_ + "\nA = removable\n");
    w32::MachineUse(dir_.path() + "/machine");
    w32::SetEffectSink([this](const std::string& line) { effects_.push_back(line); });
  }
  void TearDown() override { w32::SetEffectSink(nullptr); }

  // Host path of a file on drive C, made with the given bytes.
  std::string PutC(const std::string& rel, const std::string& bytes = "") {
    testsupport::WriteHostFile(c_ + "/" + rel, bytes);
    return c_ + "/" + rel;
  }
  bool LogHas(const std::string& piece) const {
    for (const std::string& l : effects_)
      if (l.find(piece) != std::string::npos) return true;
    return false;
  }

  testsupport::TempDir dir_;
  std::string c_, d_;
  std::vector<std::string> effects_;
};
