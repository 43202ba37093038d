// DPMI function 0300h and the BIOS services behind it: the VESA window and display start, the
// mode set of int 10h and the keyboard read of int 16h.
#include "../testing/Faults.h"
#include "PcMachine.h"

namespace pc {

namespace {

// The real-mode stack the host lends a call that brings none, and the flags the BIOS returns
// with (bit 1 always set, interrupts enabled).
constexpr uint16_t kHostStackSegment = 0x9F80;
constexpr uint16_t kHostStackPointer = 0x07FE;
constexpr uint16_t kReturnFlags = 0x0202;
constexpr uint16_t kZeroFlag = 0x0040;

constexpr uint16_t kVbeDone = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;

uint16_t Ax(const RealModeRegisters& r) { return (uint16_t)r.eax; }
uint8_t High(uint32_t reg) { return (uint8_t)(reg >> 8); }
uint8_t Low(uint32_t reg) { return (uint8_t)reg; }
void SetAx(RealModeRegisters& r, uint16_t ax) { r.eax = (r.eax & 0xFFFF0000u) | ax; }
void SetLow16(uint32_t& reg, uint16_t v) { reg = (reg & 0xFFFF0000u) | v; }

// 4F05h: BH 0 sets window A to DX, BH 1 reads its position into DX.
uint16_t VbeWindow(Machine& m, RealModeRegisters& r) {
  long injected = 0;
  if (w32::InjectedFailure("VBE 4F05h", &injected)) return (uint16_t)injected;
  if (Low(r.ebx) != 0) return kVbeFailed;  // the adapter has window A only
  switch (High(r.ebx)) {
    case 0: return m.MoveWindow((uint16_t)r.edx) ? kVbeDone : kVbeFailed;
    case 1: SetLow16(r.edx, (uint16_t)m.position); return kVbeDone;
    default: return kVbeFailed;
  }
}

// 4F07h: BL 00h (or 80h, in the retrace) sets the display start to CX, DX; BL 01h reads it.
uint16_t VbeDisplayStart(Machine& m, RealModeRegisters& r) {
  long injected = 0;
  if (w32::InjectedFailure("VBE 4F07h", &injected)) return (uint16_t)injected;
  switch (Low(r.ebx)) {
    case 0x00:
    case 0x80:
      m.startPixel = (uint16_t)r.ecx;
      m.startLine = (uint16_t)r.edx;
      return kVbeDone;
    case 0x01:
      SetLow16(r.ebx, 0);
      SetLow16(r.ecx, (uint16_t)m.startPixel);
      SetLow16(r.edx, (uint16_t)m.startLine);
      return kVbeDone;
    default: return kVbeFailed;
  }
}

void Video(Machine& m, RealModeRegisters& r) {
  const uint16_t ax = Ax(r);
  if (ax == 0x4F05)
    SetAx(r, VbeWindow(m, r));
  else if (ax == 0x4F07)
    SetAx(r, VbeDisplayStart(m, r));
  else if (High(ax) == 0x4F)
    SetAx(r, kVbeFailed);  // a VBE function this adapter does not offer
  else if (High(ax) == 0x00)
    m.videoMode = Low(ax) & 0x7F;  // bit 7 only keeps display memory, which is never cleared
}

// AH 00h (and 10h) takes the next key into AX, 0 when none is waiting; AH 01h (11h) looks at it,
// the zero flag set when there is none.
void Keyboard(Machine& m, RealModeRegisters& r) {
  const uint8_t ah = High(Ax(r));
  const uint16_t key = m.keys.empty() ? 0 : m.keys.front();
  if (ah == 0x00 || ah == 0x10) {
    if (!m.keys.empty()) m.keys.pop_front();
    SetAx(r, key);
  } else if (ah == 0x01 || ah == 0x11) {
    SetAx(r, key);
    if (m.keys.empty()) r.flags |= kZeroFlag;
  }
}

}  // namespace

int DpmiSimulateRealModeInterrupt(uint8_t interrupt, uint8_t flags, uint16_t stackWords,
                                  RealModeRegisters* regs) {
  Machine& m = M();
  w32::PcCall call{interrupt, flags, stackWords, {}, {}, 0};
  if (regs) call.in = *regs;
  m.Log(w32::PcAccessKind::Call, interrupt, regs ? Ax(*regs) : 0);
  long injected = 0;
  if (!regs || w32::InjectedFailure("DPMI 0300h", &injected)) {
    call.out = call.in;
    m.calls.push_back(call);
    return 0;
  }
  RealModeRegisters r = *regs;
  if (r.ss == 0 && r.sp == 0) {
    r.ss = kHostStackSegment;
    r.sp = kHostStackPointer;
  }
  r.flags = kReturnFlags;
  if (interrupt == 0x10)
    Video(m, r);
  else if (interrupt == 0x16)
    Keyboard(m, r);
  *regs = r;
  call.out = r;
  call.result = 1;
  m.calls.push_back(call);
  return 1;
}

}  // namespace pc
