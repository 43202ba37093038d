// pc: the emulated machine's PC hardware, for the engine's DOS-era output paths.
//
// A protected-mode program under a DPMI host reaches the adapter, the timer and the interrupt
// controller through I/O ports, and the BIOS through DPMI function 0300h (simulate real-mode
// interrupt). None of that is open to a Linux program, so this is a faithful simulation of it:
// - 1 MiB of display memory seen through a 64 KB window. VideoWindow() is the window's address,
//   in place of the physical 0xA0000; it moves when the window is set to another position, so
//   fetch it after each bank switch. The window position is counted in units of the adapter's
//   granularity (4 KB at power-on).
// - The VESA BIOS window (int 10h AX 4F05h, BH 0 set / 1 get, BL 0 window A, DX the position),
//   the display start (4F07h, BL 00h or 80h set, 01h get, CX the pixel, DX the line), the BIOS
//   mode sets (int 10h AH 00h, AL the mode: 13h, 03h, ...) and the keyboard read (int 16h AH 00h:
//   AX the key; at once with AX 0 when no key is waiting). AX is 004Fh after a VBE call that
//   succeeded, 014Fh after one that failed. Like a host, the call writes the real-mode registers
//   back into the record, SS:SP included: a record passed with SS:SP 0 comes back with the host's
//   stack in it, and passing that again makes the host run the BIOS on that stack.
// - The ports of the colour adapter: CRT controller 3D4h/3D5h, sequencer 3C4h/3C5h (a 16-bit
//   write to the index port sets index and data at once), DAC 3C8h/3C9h (6-bit components, red,
//   green, blue, then the next index), input status 3DAh (bit 0 display disabled, bit 3 vertical
//   retrace); the PIT (mode 43h, channel 0 at 40h) and the master PIC's mask at 21h. Registers 0
//   to 7 of the CRT controller keep their values while bit 7 of register 11h is set, but bit 4 of
//   register 7.
// - The processor's interrupt flag.
// The machine serves one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The real-mode register record of DPMI function 0300h: 50 bytes, no padding.
#pragma pack(push, 1)
struct RealModeRegisters {
  uint32_t edi;
  uint32_t esi;
  uint32_t ebp;
  uint32_t reserved;
  uint32_t ebx;
  uint32_t edx;
  uint32_t ecx;
  uint32_t eax;
  uint16_t flags;
  uint16_t es;
  uint16_t ds;
  uint16_t fs;
  uint16_t gs;
  uint16_t ip;
  uint16_t cs;
  uint16_t sp;
  uint16_t ss;
};
#pragma pack(pop)
static_assert(sizeof(RealModeRegisters) == 50, "the DPMI real-mode call structure is 50 bytes");
static_assert(offsetof(RealModeRegisters, eax) == 0x1C &&
                  offsetof(RealModeRegisters, flags) == 0x20 &&
                  offsetof(RealModeRegisters, sp) == 0x2E &&
                  offsetof(RealModeRegisters, ss) == 0x30,
              "the DPMI real-mode call structure's fields");

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint32_t kWindowBytes = 0x10000;
constexpr uint32_t kDisplayMemoryBytes = 0x100000;

// DPMI 0300h: runs real-mode interrupt `interrupt` with the registers of the record, `flags`
// (bit 0: reset the interrupt controller and A20 line) and `stackWords` words copied from the
// protected-mode stack, and writes the registers back. 1 when the host made the call (carry
// clear), 0 when it refused (carry set; the record is left as it was).
int DpmiSimulateRealModeInterrupt(uint8_t interrupt, uint8_t flags, uint16_t stackWords,
                                  RealModeRegisters* regs);

// The address at which the adapter's 64 KB window shows display memory.
uint8_t* VideoWindow();

// Port I/O. OutWord writes the low byte to the port and the high byte to the next one.
void OutByte(uint16_t port, uint8_t value);
void OutWord(uint16_t port, uint16_t value);
uint8_t InByte(uint16_t port);

// The interrupt flag: 1 when interrupts are enabled.
int InterruptsEnabled();
// Disables interrupts and returns the flag as it was.
int DisableInterrupts();
// Sets the flag to a value DisableInterrupts or InterruptsEnabled gave.
void RestoreInterrupts(int enabled);

}  // namespace pc
