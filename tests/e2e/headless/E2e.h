// What the headless end-to-end tests share: a machine per test, the script lines that reach and
// leave the main menu, and readings of a run's log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherRun.h"

namespace e2e {

// The intro ends within 11 seconds of virtual time: menu input is given after it.
constexpr int kAfterIntro = 12000;

// Escape on the first pass of the first movie: the intro is skipped.
inline std::string SkipIntro() { return "key VK_ESCAPE\n"; }
// Quit and Yes by mouse, from a time on.
inline std::string QuitByMouse(int at = kAfterIntro) {
  return "at " + std::to_string(at) + " click " + ClickAt(demo::kMainButtons[2]) +
         "\nafter 400 click " + ClickAt(demo::kYes) + "\n";
}

// The sounds started, as their rates (44100 the first logo's stereo sound, 11025 the rest).
inline std::vector<long long> SoundRates(const Outcome& run, int from = 0, int to = 1 << 30) {
  std::vector<long long> out;
  for (int i = from; i < static_cast<int>(run.log.size()) && i < to; ++i)
    if (run.log[i].Is("sound") && run.log[i].Str("action") == "play")
      out.push_back(run.log[i].Int("rate"));
  return out;
}
// Frames presented between two lines of the log.
inline int FramesBetween(const Outcome& run, int from, int to) {
  int n = 0;
  for (int i = from; i < to && i < static_cast<int>(run.log.size()); ++i)
    n += run.log[i].Is("frame");
  return n;
}
// Indexes of the log lines that start a sound.
inline std::vector<int> SoundStarts(const Outcome& run) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(run.log.size()); ++i)
    if (run.log[i].Is("sound") && run.log[i].Str("action") == "play") out.push_back(i);
  return out;
}
inline std::vector<std::string> Displays(const Outcome& run) {
  std::vector<std::string> out;
  for (const Effect& e : run.Of("display"))
    out.push_back(std::to_string(e.Int("width")) + "x" + std::to_string(e.Int("height")));
  return out;
}
class E2e : public ::testing::Test {
 protected:
  Machine machine_;
};

}  // namespace e2e
