// The display-memory output path of the block decoder: frames decoded straight into the banked
// display memory of a VGA/VESA adapter in a 256-colour mode with 640-byte lines, seen through its
// 64 KB window, with the adapter's display start, split line, palette and retrace routines and
// the programming of the system timer. The adapter, the BIOS (through DPMI function 0300h), the
// timer and the interrupt controller are those of the machine (Pc.h). Nothing in the launcher
// uses this path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Pc.h"

// A banked frame: a 32-bit little-endian length (the bytes of block data that follow), then the
// blocks of the movie stream for 60 block rows of 80 blocks, with no frame header: 640 x 480.
constexpr int kBankedColumns = 80;
constexpr int kBankedRows = 60;
constexpr int kBankedPitch = 640;
constexpr uint32_t kBankedImageBytes = (uint32_t)kBankedPitch * kBankedRows * 8;
constexpr uint32_t kBankBytes = 0x10000;

// ---------------------------------------------------------------------------------------------
// Frame output

// Decodes one banked frame into display memory and returns its length word. The frame is decoded
// at 80 blocks a row and pitch 640, whatever the movie decoder's state holds (which is kept). A
// bank switch that fails stops the frame: gCurrentBank becomes 0xFFFF, nothing more is written and
// the result is 0. The caller vouches for the frame: its bytes are not checked.
uint32_t DecodeFrameBanked(const uint8_t* frame);

// The same for a frame of frameBytes bytes, length word included. The frame is refused, nothing
// written, when it has no length word or the word names more bytes than follow; decoding reads no
// byte past the length and stops at the first block that runs past it, leaving that block and
// every later one as they were. Returns the length word when every block was decoded, else 0.
uint32_t DecodeFrameBankedBounded(const uint8_t* frame, size_t frameBytes);

// Decodes block row `row` (0 to 59) from the stream at src into display memory, mapping its bank
// first; a row across a bank boundary goes through gScratchRow. Returns the stream position
// behind the row, or null when a bank switch failed.
const uint8_t* DecodeBlockRowBanked(const uint8_t* src, int row);

// The 8 lines of 640 bytes of a block row at display offset start, from gScratchRow into display
// memory (and back), switching the bank where a line crosses into the next. 0 when a bank switch
// failed (the rest is not copied).
int CopyRowToDisplay(uint32_t start);
int CopyRowFromDisplay(uint32_t start);

// The page word: SetPage stores it, FlipPage toggles it between 60 and 0.
void SetPage(uint16_t value);
void FlipPage();
// Sets gDestPitch to the pitch and gRowStep to the pitch minus 8; returns the pitch.
int32_t SetPitch(int32_t pitch);

// ---------------------------------------------------------------------------------------------
// Banks and the display start, through the VESA BIOS

// The adapter's window granularity in KB. Refused (0, nothing changed) unless it divides 64.
int SetBankGranularity(uint32_t kb);
// Maps bank n (64 KB) into the window: window position n x 64 / gBankGranularity. 0 when the BIOS
// refused (gCurrentBank is then 0xFFFF, no bank), else 1.
int SetBank(uint16_t n);
// The display start: the line (then applied), the pixel and the page offset in lines (stored).
void SetDisplayStartLine(uint32_t line);
void SetDisplayStartPixel(uint32_t pixel);
void SetDisplayPageOffset(uint32_t lines);
// Makes the next ApplyDisplayStart call the BIOS even when nothing changed.
void ForceDisplayStart();
// Calls the BIOS with the display start (line + page offset) when a value changed since the last
// call or a call was forced.
void ApplyDisplayStart();

// Runs BIOS interrupt `interrupt` through DPMI 0300h (no flags, no stack words) with the register
// record cleared and then given EAX to EDX. 1 when the host made the call; the registers as the
// BIOS left them are in gRealModeRegs.
int RealModeCall(uint8_t interrupt, uint32_t eax, uint32_t ebx = 0, uint32_t ecx = 0,
                 uint32_t edx = 0);

// ---------------------------------------------------------------------------------------------
// VGA registers

// The waits poll input status (3DAh) until, in turn: bit 3 is 1 (vertical retrace), bit 3 is 0,
// bit 0 is 0 (display enabled), bit 0 is 1 (blanking); each the other way round while
// gRetraceInverted is 1. WaitRetraceActive waits for bit 3 at 1 and WaitRetraceStart for bit 3 at
// 0 and then 1, whatever gRetraceInverted says. Each gives up after kRetracePollLimit polls: 1
// when the state came, 0 when it gave up.
constexpr uint32_t kRetracePollLimit = 1u << 20;
int WaitRetrace();
int WaitRetraceEnd();
int WaitDisplay();
int WaitBlank();
int WaitRetraceActive();
int WaitRetraceStart();
// Sets gRetraceInverted from the lengths of the two phases of bit 3: the retrace is the shorter
// one. 0, gRetraceInverted kept, when the bit did not change within the poll limit.
int DetectRetracePolarity();
// After the start of a retrace: clears the write protection of CRT controller registers 0 to 7
// (register 11h bit 7) and unlocks the extended sequencer registers (register 6 = 12h).
void UnlockCrtc();
// The split-screen line (0 to 511): line compare in CRT controller registers 18h, 7 bit 4 and 9
// bit 6. 0, nothing changed, for a line outside 0 to 511.
int SetSplitLine(int32_t line);
// One palette entry of the DAC: 6-bit red, green and blue.
void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// ---------------------------------------------------------------------------------------------
// Timer and interrupt controller

// Programs PIT channel 0 as a square wave at 1193182 Hz / divisor (0 counts as 65536) and enables
// its interrupt, all with interrupts disabled; the caller's interrupt flag is restored. 0, nothing
// written, for a divisor outside 0 to 65535.
int SetTimerRate(int32_t divisor);
// The standard rate, about 18.2 Hz: SetTimerRate (0).
void ResetTimerRate();

// ---------------------------------------------------------------------------------------------
// State of the path (one instance; values at start in brackets). gCurrentBank and gPageRow are in
// MovieDecode.h.
extern uint32_t gBankGranularity;            // window granularity in KB [4]
extern uint8_t gScratchRow[8192];            // one block row of 8 lines of 640 bytes
extern uint32_t gDisplayStartLine;           // [0]
extern uint32_t gDisplayStartPixel;          // [0]
extern uint32_t gDisplayPageOffset;          // [0]
extern uint32_t gAppliedStartLine;           // the values of the last display-start call [0]
extern uint32_t gAppliedStartPixel;          // [0]
extern uint32_t gAppliedPageOffset;          // [0]
extern uint32_t gDisplayStartForce;          // non-zero: the next ApplyDisplayStart calls [0]
extern uint8_t gRetraceInverted;             // 1: input status bits 3 and 0 read inverted [0]
extern pc::RealModeRegisters gRealModeRegs;  // the record of the BIOS calls [zero]
