// The simulated PC's state: display memory and its window, the adapter's registers, the timer,
// the interrupt controller, the interrupt flag, the input status script and the logs.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "../Pc.h"
#include "../testing/TestingPc.h"

namespace pc {

constexpr uint32_t kGuardBytes = 4096;
constexpr uint8_t kGuardValue = 0xA5;
constexpr uint64_t kDefaultPollCap = 1ull << 24;

struct StatusScript {
  std::vector<w32::PcStatusPhase> phases;
  bool repeat = true;
  size_t phase = 0;
  uint32_t left = 0;  // reads of the current phase still to come
  bool inverted = false;
  uint64_t polls = 0;
  uint64_t cap = kDefaultPollCap;
};

struct Machine {
  std::vector<uint8_t> memory;  // guard, 1 MiB, guard
  std::vector<uint8_t> window;  // guard, 64 KB, guard: the checked window
  bool direct = false;
  uint32_t granularityKb = 4;
  uint32_t position = 0;

  uint8_t crtcIndex = 0;
  uint8_t crtc[256] = {};
  uint8_t seqIndex = 0;
  uint8_t seq[256] = {};
  uint8_t dacIndex = 0;
  uint8_t dacComponent = 0;
  uint8_t dac[256][3] = {};
  uint8_t pitMode = 0x36;
  uint32_t pitDivisor = 0;
  uint8_t pitLow = 0;
  bool pitHighNext = false;
  uint8_t picMask = 0xB8;

  int videoMode = 3;
  uint32_t startPixel = 0;
  uint32_t startLine = 0;
  std::deque<uint16_t> keys;

  bool interrupts = true;
  StatusScript status;

  std::vector<w32::PcAccess> log;
  std::vector<w32::PcCall> calls;

  Machine();
  void Reset();
  uint8_t* Display() { return memory.data() + kGuardBytes; }
  uint8_t* CheckedWindow() { return window.data() + kGuardBytes; }
  uint32_t WindowBase() const { return position * granularityKb * 1024; }
  // Checked window: its bytes back into display memory, or display memory's into it.
  void StoreWindow();
  void LoadWindow();
  // Moves the window; false (nothing changed) when the window would reach past display memory.
  bool MoveWindow(uint32_t newPosition);
  void Log(w32::PcAccessKind kind, uint16_t port, uint16_t value);
};

Machine& M();

}  // namespace pc
