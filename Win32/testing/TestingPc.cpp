// The simulated PC's test controls: they reach the machine's state in pc/.
#include "TestingPc.h"

#include <algorithm>
#include <cstring>

#include "../pc/PcMachine.h"

namespace w32 {

using pc::M;
using pc::Machine;

namespace {

// A range of display memory, cut to the 1 MiB.
uint32_t Clip(uint32_t offset, uint32_t bytes) {
  // Tested first because the unsigned subtraction below would wrap for an offset past the end.
  // With 1 MiB, offset 0xFFFF0 and 32 bytes give 16.
  if (offset >= pc::kDisplayMemoryBytes) return 0;
  return std::min(bytes, pc::kDisplayMemoryBytes - offset);
}

// The vector must hold at least kGuardBytes bytes, as both its ends are checked over that length.
bool Guarded(const std::vector<uint8_t>& v) {
  const auto good = [](uint8_t b) { return b == pc::kGuardValue; };
  return std::all_of(v.begin(), v.begin() + pc::kGuardBytes, good) &&
         std::all_of(v.end() - pc::kGuardBytes, v.end(), good);
}

}  // namespace

void TestPcReset() { M().Reset(); }

void TestPcSetWindow(PcWindow mode) {
  Machine& m = M();
  const bool direct = mode == PcWindow::Direct;
  if (direct == m.direct) return;
  // The window is stored while the old mode is still set and loaded once the new one is, so its
  // contents carry over.
  m.StoreWindow();
  m.direct = direct;
  m.LoadWindow();
}

void TestPcSetGranularity(int kb) {
  // The last test rejects what is not a power of two: 12 & 11 is 8, while 16 & 15 is 0.
  if (kb < 1 || kb > 64 || (kb & (kb - 1))) return;
  Machine& m = M();
  // The window keeps showing the bytes it showed, from the same position in the new units when
  // that stays inside display memory, else from the start.
  m.StoreWindow();
  m.granularityKb = (uint32_t)kb;
  // The sum is made in 64 bits so that a large base cannot wrap and pass. Position 20 at 4 KB
  // starts at 80 KB; at 16 KB it starts at 320 KB and stays, but at 64 KB it would start at 1280
  // KB, so it becomes 0.
  if ((uint64_t)m.WindowBase() + pc::kWindowBytes > pc::kDisplayMemoryBytes) m.position = 0;
  m.LoadWindow();
}

uint32_t TestPcWindowPosition() { return M().position; }

std::vector<uint8_t> TestPcReadDisplay(uint32_t offset, uint32_t bytes) {
  Machine& m = M();
  // Bytes written through the window may not be in display memory yet; without this the copy would
  // miss them.
  m.StoreWindow();
  const uint32_t n = Clip(offset, bytes);
  return std::vector<uint8_t>(m.Display() + offset, m.Display() + offset + n);
}

void TestPcWriteDisplay(uint32_t offset, const uint8_t* data, uint32_t bytes) {
  Machine& m = M();
  // Storing first keeps older window bytes from being written over the new data later; the load
  // below then makes the new data visible in the window.
  m.StoreWindow();
  if (const uint32_t n = Clip(offset, bytes)) memcpy(m.Display() + offset, data, n);
  m.LoadWindow();
}

bool TestPcGuardsIntact() { return Guarded(M().memory) && Guarded(M().window); }

// A reference to the machine's own list: TestPcClearLogs empties it under the caller, so copy it
// to keep the calls.
const std::vector<PcCall>& TestPcCalls() { return M().calls; }
uint32_t TestPcDisplayStartPixel() { return M().startPixel; }
uint32_t TestPcDisplayStartLine() { return M().startLine; }
int TestPcVideoMode() { return M().videoMode; }

// Appended behind the keys already waiting.
void TestPcQueueKeys(const std::vector<uint16_t>& keys) {
  M().keys.insert(M().keys.end(), keys.begin(), keys.end());
}
size_t TestPcKeysWaiting() { return M().keys.size(); }

const std::vector<PcAccess>& TestPcAccessLog() { return M().log; }

void TestPcClearLogs() {
  M().log.clear();
  M().calls.clear();
}

uint8_t TestPcCrtc(uint8_t index) { return M().crtc[index]; }
void TestPcSetCrtc(uint8_t index, uint8_t value) { M().crtc[index] = value; }
uint8_t TestPcSequencer(uint8_t index) { return M().seq[index]; }
void TestPcSetSequencer(uint8_t index, uint8_t value) { M().seq[index] = value; }
std::array<uint8_t, 3> TestPcDac(uint8_t index) {
  const uint8_t* e = M().dac[index];
  return {e[0], e[1], e[2]};
}
uint8_t TestPcTimerMode() { return M().pitMode; }
uint32_t TestPcTimerDivisor() { return M().pitDivisor; }
uint8_t TestPcPicMask() { return M().picMask; }
void TestPcSetPicMask(uint8_t mask) { M().picMask = mask; }

void TestPcScriptStatus(const std::vector<PcStatusPhase>& phases, bool repeat) {
  pc::StatusScript& s = M().status;
  s.phases = phases;
  s.repeat = repeat;
  s.phase = 0;
  // The first phase starts with its full number of reads: phases of 5 and 2 polls begin with 5
  // left.
  s.left = phases.empty() ? 0 : phases[0].polls;
  // The count starts again with each script, so the cap is measured from here; the cap itself and
  // the inversion are kept.
  s.polls = 0;
}

void TestPcSetStatusInverted(bool inverted) { M().status.inverted = inverted; }
uint64_t TestPcStatusPolls() { return M().status.polls; }
void TestPcSetPollCap(uint64_t polls) { M().status.cap = polls; }

}  // namespace w32
