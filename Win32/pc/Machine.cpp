// The simulated PC: display memory behind its window, the port bus and the interrupt flag.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PcMachine.h"

namespace pc {

namespace {

// CRT controller and sequencer of a 640 x 480 mode, as the BIOS leaves them; registers 0 to 7
// are write-protected (bit 7 of register 11h).
constexpr uint8_t kCrtcStart[0x19] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00,
                                      0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEA, 0x8C,
                                      0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
// Sequencer register 6 reads 0Fh while the extended registers are locked.
constexpr uint8_t kSeqStart[7] = {0x03, 0x01, 0x0F, 0x00, 0x0E, 0x00, 0x0F};

constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;
constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr uint16_t kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint16_t kPitChannel0 = 0x40, kPitMode = 0x43;
constexpr uint16_t kPicMask = 0x21;
constexpr uint8_t kStatusBits = 0x09;

// The status reads 00h for 1000 polls, then 09h for 60, and starts again because repeat defaults
// to true.
const std::vector<w32::PcStatusPhase> kDefaultScript = {{0x00, 1000}, {0x09, 60}};

// Reset leaves 8Ch in register 11h, so registers 0 to 7 start protected and a program must clear
// its bit 7 before changing them. While protected, writing 00h to register 7 turns the initial 3Eh
// into 2Eh: bit 4 alone follows the value. The index is a byte and the array has 256 entries, so
// it needs no range check.
void WriteCrtc(Machine& m, uint8_t index, uint8_t value) {
  if ((m.crtc[0x11] & 0x80) && index <= 7) {
    // Protected: only the line compare's bit 8 in the overflow register still changes.
    if (index == 7) m.crtc[7] = (uint8_t)((m.crtc[7] & ~0x10) | (value & 0x10));
    return;
  }
  m.crtc[index] = value;
}

void WritePort(Machine& m, uint16_t port, uint8_t value) {
  switch (port) {
    case kCrtcIndex: m.crtcIndex = value; break;
    case kCrtcData: WriteCrtc(m, m.crtcIndex, value); break;
    case kSeqIndex: m.seqIndex = value; break;
    case kSeqData: m.seq[m.seqIndex] = value; break;
    // Setting the index also restarts at the first component, so a triple left unfinished cannot
    // shift the colours that follow.
    case kDacWriteIndex:
      m.dacIndex = value;
      m.dacComponent = 0;
      break;
    case kDacData:
      m.dac[m.dacIndex][m.dacComponent] = value & 0x3F;
      // After the third component the index moves on by itself, so a whole palette can be sent
      // after one index write; being a byte, it goes from 255 back to 0.
      if (++m.dacComponent == 3) {
        m.dacComponent = 0;
        ++m.dacIndex;
      }
      break;
    case kPitMode:
      // A new mode byte also drops a half-written divisor: the next byte to channel 0 counts as
      // the low one again.
      if ((value >> 6) == 0) {  // channel 0; the other channels are not simulated
        m.pitMode = value;
        m.pitHighNext = false;
      }
      break;
    case kPitChannel0:
      switch ((m.pitMode >> 4) & 3) {
        case 1:  // low byte only
          m.pitDivisor = value;
          break;
        case 2:  // high byte only
          m.pitDivisor = (uint32_t)value << 8;
          break;
        // The divisor changes only with the second byte. After mode 36h, whose bits 4 and 5 give
        // 3, writing A9h and then 04h makes it 04A9h, or 1193; between the two writes the old
        // divisor still holds.
        case 3:  // low byte, then high byte
          if (!m.pitHighNext) {
            m.pitLow = value;
            m.pitHighNext = true;
          } else {
            m.pitDivisor = m.pitLow | (uint32_t)value << 8;
            m.pitHighNext = false;
          }
          break;
        default:  // a latch command
          break;
      }
      break;
    case kPicMask: m.picMask = value; break;
    default: break;
  }
}

uint8_t ReadStatus(Machine& m) {
  StatusScript& s = m.status;
  // Polls are counted across all phases and never set back here, so cap bounds the total for one
  // script. The read after the last allowed one aborts, which turns an endless wait loop into a
  // visible failure.
  if (++s.polls > s.cap) {
    fprintf(stderr, "pc: input status read more than %llu times: a wait that does not end\n",
            (unsigned long long)s.cap);
    abort();
  }
  if (s.phases.empty()) return 0xFF;
  // The bits are taken before the phase can advance, so the read that uses up a phase still
  // returns that phase's value: with a count of 1000, reads 1 to 1000 see it and read 1001 sees
  // the next. Without repeat, the last phase then stays at left 0 and holds.
  const uint8_t bits = s.phases[s.phase].bits;
  // A phase whose count runs out hands over to the next; one left at 0 holds for ever.
  if (s.left > 0 && --s.left == 0) {
    if (s.phase + 1 < s.phases.size()) {
      ++s.phase;
      s.left = s.phases[s.phase].polls;
    } else if (s.repeat) {
      s.phase = 0;
      s.left = s.phases[0].polls;
    }
  }
  return s.inverted ? bits ^ kStatusBits : bits;
}

uint8_t ReadPort(Machine& m, uint16_t port) {
  switch (port) {
    case kCrtcIndex: return m.crtcIndex;
    case kCrtcData: return m.crtc[m.crtcIndex];
    case kSeqIndex: return m.seqIndex;
    case kSeqData: return m.seq[m.seqIndex];
    case kInputStatus: return ReadStatus(m);
    case kPicMask: return m.picMask;
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

}  // namespace

Machine::Machine() { Reset(); }

// Brings back the whole power-on state, logs and status script included. Both buffers get their
// guard bytes at each end again, and since window and display memory are both zero at position 0,
// they agree without a LoadWindow.
void Machine::Reset() {
  memory.assign(kDisplayMemoryBytes + 2 * kGuardBytes, 0);
  window.assign(kWindowBytes + 2 * kGuardBytes, 0);
  for (std::vector<uint8_t>* v : {&memory, &window}) {
    memset(v->data(), kGuardValue, kGuardBytes);
    memset(v->data() + v->size() - kGuardBytes, kGuardValue, kGuardBytes);
  }
  direct = false;
  granularityKb = 4;
  position = 0;
  crtcIndex = 0;
  memset(crtc, 0, sizeof crtc);
  memcpy(crtc, kCrtcStart, sizeof kCrtcStart);
  seqIndex = 0;
  memset(seq, 0, sizeof seq);
  memcpy(seq, kSeqStart, sizeof kSeqStart);
  dacIndex = 0;
  dacComponent = 0;
  memset(dac, 0, sizeof dac);
  pitMode = 0x36;
  pitDivisor = 0;
  pitLow = 0;
  pitHighNext = false;
  picMask = 0xB8;
  videoMode = 3;
  startPixel = 0;
  startLine = 0;
  keys.clear();
  interrupts = true;
  status = StatusScript{};
  status.phases = kDefaultScript;
  status.left = status.phases[0].polls;
  log.clear();
  calls.clear();
}

// In checked mode the program draws into a separate buffer, so its bytes reach display memory only
// through this copy. Call it before reading display memory. In direct mode there is nothing to
// copy.
void Machine::StoreWindow() {
  if (!direct) memcpy(Display() + WindowBase(), CheckedWindow(), kWindowBytes);
}

void Machine::LoadWindow() {
  if (!direct) memcpy(CheckedWindow(), Display() + WindowBase(), kWindowBytes);
}

bool Machine::MoveWindow(uint32_t newPosition) {
  // The product is taken in 64 bits so that a large position cannot wrap and pass. With 4 KB
  // granularity and 1 MiB of memory, position 240 ends exactly at the limit and 241 is refused.
  if ((uint64_t)newPosition * granularityKb * 1024 + kWindowBytes > kDisplayMemoryBytes)
    return false;
  // The order matters: StoreWindow must still see the old position, or the old window's pixels
  // would land at the new place, and LoadWindow must see the new one.
  StoreWindow();
  position = newPosition;
  LoadWindow();
  return true;
}

void Machine::Log(w32::PcAccessKind kind, uint16_t port, uint16_t value) {
  // Equal reads in a row share one entry with a repeat count, so a polling loop does not fill the
  // log. Writes are never merged, and a changed interrupt flag starts a new entry.
  if (kind == w32::PcAccessKind::In8 && !log.empty()) {
    w32::PcAccess& last = log.back();
    if (last.kind == kind && last.port == port && last.value == value &&
        last.interrupts == interrupts) {
      ++last.repeat;
      return;
    }
  }
  log.push_back({kind, port, value, interrupts, 1});
}

Machine& M() {
  // Never destroyed, so it remains usable while other static objects are torn down at exit.
  static Machine* machine = new Machine;
  return *machine;
}

// In direct mode the address depends on the position, so fetch it again after MoveWindow; in
// checked mode it stays the same.
uint8_t* VideoWindow() {
  Machine& m = M();
  return m.direct ? m.Display() + m.WindowBase() : m.CheckedWindow();
}

void OutByte(uint16_t port, uint8_t value) {
  Machine& m = M();
  m.Log(w32::PcAccessKind::Out8, port, value);
  WritePort(m, port, value);
}

// Logged as one access but carried out as two byte writes, low byte first. Writing 120Ch to 3D4h
// therefore selects CRT register 0Ch and then stores 12h in it through 3D5h.
void OutWord(uint16_t port, uint16_t value) {
  Machine& m = M();
  m.Log(w32::PcAccessKind::Out16, port, value);
  WritePort(m, port, (uint8_t)value);
  WritePort(m, (uint16_t)(port + 1), (uint8_t)(value >> 8));
}

uint8_t InByte(uint16_t port) {
  Machine& m = M();
  // The read comes before the log entry because the entry records the value, and a status read
  // also advances the script.
  const uint8_t value = ReadPort(m, port);
  m.Log(w32::PcAccessKind::In8, port, value);
  return value;
}

int InterruptsEnabled() { return M().interrupts ? 1 : 0; }

// Hand the result to RestoreInterrupts. Nested pairs then work: the inner call returns 0, so its
// restore leaves interrupts off until the outer one.
int DisableInterrupts() {
  Machine& m = M();
  const int was = m.interrupts ? 1 : 0;
  m.interrupts = false;
  return was;
}

void RestoreInterrupts(int enabled) { M().interrupts = enabled != 0; }

}  // namespace pc
