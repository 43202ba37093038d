// Test controls for the clock, the script and message boxes, the global heap, the version query,
// the end of the process and the effect log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// Puts a fresh headless back end in force: virtual clock at its start value, an empty script, no
// boxes shown. (The machine folder and the handle table are left alone.)
void TestUseHeadless();
// The headless start value of the clock.
uint32_t TestClockStart();
// The virtual clock, read without moving it; set; moved forward. (No effect unless headless.)
uint32_t TestClockNow();
void TestClockSet(uint32_t ms);
void TestClockAdvance(uint32_t ms);

// Script controls: replaces the whole script (box answers and input) with these lines, run start
// now. False, with a description of the first bad line in *error, when a line is not valid.
bool TestSetScript(const std::string& text, std::string* error = nullptr);
// Queues one box answer: for the next box, or for the first box whose text contains textPart.
void TestQueueBoxAnswer(int answer, const std::string& textPart = "");

// Every box shown through MessageBoxA since the last TestUseHeadless / TestClearShownBoxes.
struct ShownBox {
  std::string text, caption;
  UINT style = 0;
  int answer = 0;
  bool unexpected = false;  // no script line answered it
  uint32_t time = 0;
};
std::vector<ShownBox> TestShownBoxes();
void TestClearShownBoxes();

// GlobalAlloc (and the growing GlobalReAlloc) failure injection: the next `count` allocations
// fail (after `after` more that succeed); every allocation above `bytes` fails (0 turns that off).
// TestResetGlobalAllocFailures turns both off.
void TestFailGlobalAllocNext(int count, int after = 0);
void TestFailGlobalAllocAbove(SIZE_T bytes);
void TestResetGlobalAllocFailures();
// Blocks of the global heap now held (leak checks).
size_t TestGlobalBlockCount();

// GetVersionExA fails (ERROR_INVALID_PARAMETER) while this is on.
void TestFailVersionQuery(bool on);

// ExitProcess throws this when TestThrowOnExit is on (the log line is written first).
struct ExitCalled {
  UINT code;
};
void TestThrowOnExit(bool on);

// Collects the effect log lines emitted while it lives (replaces the effect sink).
class EffectCapture {
 public:
  EffectCapture();
  ~EffectCapture();
  EffectCapture(const EffectCapture&) = delete;
  EffectCapture& operator=(const EffectCapture&) = delete;
  std::vector<std::string> Lines() const;
  // The lines of one kind ("box", "process", ...).
  std::vector<std::string> Of(const std::string& kind) const;
  void Clear();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace w32
