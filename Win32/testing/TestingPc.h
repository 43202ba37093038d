// Test controls of the simulated PC (Pc.h): display memory and its window, the DPMI calls and the
// ports they saw, the adapter's registers, the scripted input status and keyboard.
//
// Failures are armed with TestFailCall: "DPMI 0300h" (the host refuses the call with carry set
// and leaves the record as it was), "VBE 4F05h" and "VBE 4F07h" (the BIOS does nothing and
// returns the armed result in AX).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "../Pc.h"

namespace w32 {

// Powers the machine on afresh: display memory zero, a checked window at position 0 with a 4 KB
// granularity, the adapter's registers at their start values (CRT controller registers 0 to 7
// write-protected), mode 3, the default input status script, no keys waiting, interrupts
// enabled, the logs and the poll count cleared, the poll cap at its default.
void TestPcReset();

// Checked (the default): the window is a buffer of its own between guard bytes; its bytes go back
// to display memory and the new position's come in at each window move, so a write past the
// window or into a bank that is not mapped shows. Direct: the window is display memory itself at
// the position, for benchmarks; display memory has guard bytes on both sides.
enum class PcWindow { Checked, Direct };
void TestPcSetWindow(PcWindow mode);
// The adapter's window granularity in KB: 1, 2, 4, 8, 16, 32 or 64 (others are ignored).
void TestPcSetGranularity(int kb);
// The window's position, in units of the granularity.
uint32_t TestPcWindowPosition();
// Display memory as the adapter holds it, the checked window's bytes included. Ranges are cut to
// the 1 MiB.
std::vector<uint8_t> TestPcReadDisplay(uint32_t offset, uint32_t bytes);
void TestPcWriteDisplay(uint32_t offset, const uint8_t* data, uint32_t bytes);
// True while every guard byte around the window and display memory holds its value.
bool TestPcGuardsIntact();

// ---- DPMI calls, in order: the registers as passed and as written back; result 1 when made.
struct PcCall {
  uint8_t interrupt;
  uint8_t flags;
  uint16_t stackWords;
  pc::RealModeRegisters in;
  pc::RealModeRegisters out;
  int result;
};
const std::vector<PcCall>& TestPcCalls();
// The display start the BIOS was given last (0, 0 at power-on), and the BIOS mode set last.
uint32_t TestPcDisplayStartPixel();
uint32_t TestPcDisplayStartLine();
int TestPcVideoMode();
// Keys for int 16h, as the BIOS returns them in AX (scan code high, character low).
void TestPcQueueKeys(const std::vector<uint16_t>& keys);
size_t TestPcKeysWaiting();

// ---- every port access and DPMI call, in order, with the interrupt flag at that moment. For a
// call, port is the interrupt number and value AX as passed. Reads of one port that give the same
// value in a row are one entry, `repeat` counting them.
enum class PcAccessKind : uint8_t { Out8, Out16, In8, Call };
struct PcAccess {
  PcAccessKind kind;
  uint16_t port;
  uint16_t value;
  bool interrupts;
  uint32_t repeat;
};
const std::vector<PcAccess>& TestPcAccessLog();
// Empties the access log and the call list.
void TestPcClearLogs();

// ---- registers of the adapter, the timer and the interrupt controller (no access is logged)
uint8_t TestPcCrtc(uint8_t index);
void TestPcSetCrtc(uint8_t index, uint8_t value);
uint8_t TestPcSequencer(uint8_t index);
void TestPcSetSequencer(uint8_t index, uint8_t value);
std::array<uint8_t, 3> TestPcDac(uint8_t index);  // red, green, blue
uint8_t TestPcTimerMode();                        // the control byte written to 43h last
uint32_t TestPcTimerDivisor();                    // channel 0's divisor; 0 counts as 65536
uint8_t TestPcPicMask();
void TestPcSetPicMask(uint8_t mask);

// ---- input status (3DAh): phases of bits 0 (display disabled) and 3 (vertical retrace), each
// read for `polls` reads. With repeat the script starts over after its last phase, else the last
// phase holds for ever (as does a phase of 0 polls). Inverted, the adapter reports both bits the
// other way round. The default script repeats 1000 polls of display (0x00) and 60 of retrace
// (0x09). More reads than the cap since the last script or reset end the program with a message:
// a wait that never ends fails its test instead of hanging it.
struct PcStatusPhase {
  uint8_t bits;
  uint32_t polls;
};
void TestPcScriptStatus(const std::vector<PcStatusPhase>& phases, bool repeat = true);
void TestPcSetStatusInverted(bool inverted);
uint64_t TestPcStatusPolls();
void TestPcSetPollCap(uint64_t polls);  // default 1 << 24

}  // namespace w32
