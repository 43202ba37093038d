// A temporary machine with the headless back end, and the engine brought up in process with the
// test application. ExitProcess throws, so refusals and CoreExit come back as an exit status.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Testing.h"
#include "support/Support.h"

namespace startup {

struct MachineSpec {
  std::string desktop = "640x480x8";
  std::string platform = "9x";
  std::string cdTracks;  // empty: no CD drive
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rewrites machine.ini (drives C and D, fixed, in the folders c and d) and reloads it.
  void UseMachine(const MachineSpec& m);
  // Runs f; the exit status when it ended the process, else -1.
  static long long Run(const std::function<void()>& f);
  // CoreInit with the test application; the exit status when it ended the process, else -1.
  long long Init();
  // Host path of a file on drive C or D ("d/Games/x.pal").
  std::string Host(const std::string& rel) const { return dir_.Sub(rel); }
  // Texts of the boxes shown so far.
  static std::vector<std::string> BoxTexts();

  testsupport::TempDir dir_;
  bool up_ = false;
};

}  // namespace startup
