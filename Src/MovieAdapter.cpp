// The adapter's registers beside the display-memory output path: the retrace waits and the
// polarity test, the CRT controller's unlock and split line, one DAC entry; and the system timer
// with its interrupt's mask bit.
#include "Src/MovieBanked.h"

namespace {

constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;
constexpr uint16_t kSeqIndex = 0x3C4;
constexpr uint16_t kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kPitChannel0 = 0x40, kPitMode = 0x43;
constexpr uint16_t kPicMask = 0x21;

constexpr uint8_t kDisplayDisabled = 0x01;  // input status bit 0
constexpr uint8_t kVerticalRetrace = 0x08;  // input status bit 3

// Channel 0, low byte then high byte, mode 3 (square wave), binary count.
constexpr uint8_t kPitSquareWave = 0x36;

// Polls input status until `bit` reads as `set`: 1 then, 0 when kRetracePollLimit polls went by.
int WaitStatus(uint8_t bit, bool set) {
  for (uint32_t n = 0; n < kRetracePollLimit; ++n)
    if (((pc::InByte(kInputStatus) & bit) != 0) == set) return 1;
  return 0;
}

// As WaitStatus, counting the polls (the last one included) into *count, which stops at 0xFFFF.
int CountStatus(uint8_t bit, bool set, uint16_t* count) {
  *count = 0;
  for (uint32_t n = 0; n < kRetracePollLimit; ++n) {
    if (*count < 0xFFFF) ++*count;
    if (((pc::InByte(kInputStatus) & bit) != 0) == set) return 1;
  }
  return 0;
}

uint8_t ReadCrtc(uint8_t index) {
  pc::OutByte(kCrtcIndex, index);
  return pc::InByte(kCrtcData);
}

// Index and data in one 16-bit write to the index port.
void WriteIndexed(uint16_t port, uint8_t index, uint8_t value) {
  pc::OutWord(port, (uint16_t)(value << 8 | index));
}

}  // namespace

int WaitRetrace() { return WaitStatus(kVerticalRetrace, gRetraceInverted == 0); }
int WaitRetraceEnd() { return WaitStatus(kVerticalRetrace, gRetraceInverted != 0); }
int WaitDisplay() { return WaitStatus(kDisplayDisabled, gRetraceInverted != 0); }
int WaitBlank() { return WaitStatus(kDisplayDisabled, gRetraceInverted == 0); }
int WaitRetraceActive() { return WaitStatus(kVerticalRetrace, true); }

int WaitRetraceStart() {
  return WaitStatus(kVerticalRetrace, false) && WaitStatus(kVerticalRetrace, true);
}

// The retrace is the shorter phase of bit 3: a bit that stays 1 longer than 0 reads inverted.
int DetectRetracePolarity() {
  if (!WaitStatus(kVerticalRetrace, true) || !WaitStatus(kVerticalRetrace, false)) return 0;
  uint16_t low = 0, high = 0;
  if (!CountStatus(kVerticalRetrace, true, &low) || !CountStatus(kVerticalRetrace, false, &high))
    return 0;
  gRetraceInverted = high > low ? 1 : 0;
  return 1;
}

void UnlockCrtc() {
  // Changed at the start of a retrace; the registers are written whatever the wait saw.
  WaitRetraceStart();
  WriteIndexed(kCrtcIndex, 0x11, ReadCrtc(0x11) & 0x7F);
  WriteIndexed(kSeqIndex, 0x06, 0x12);
}

int SetSplitLine(int32_t line) {
  if (line < 0 || line > 511) return 0;
  const uint8_t overflow = ReadCrtc(0x07);
  WriteIndexed(kCrtcIndex, 0x07, line >= 256 ? overflow | 0x10 : overflow & ~0x10);
  WriteIndexed(kCrtcIndex, 0x09, ReadCrtc(0x09) & ~0x40);
  WriteIndexed(kCrtcIndex, 0x18, (uint8_t)line);
  return 1;
}

void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::OutByte(kDacWriteIndex, index);
  pc::OutByte(kDacData, red);
  pc::OutByte(kDacData, green);
  pc::OutByte(kDacData, blue);
}

int SetTimerRate(int32_t divisor) {
  if (divisor < 0 || divisor > 0xFFFF) return 0;
  const int interrupts = pc::DisableInterrupts();
  pc::OutByte(kPitMode, kPitSquareWave);
  // An old timer needs a moment between two of its writes; the port accesses give it here.
  pc::OutByte(kPitChannel0, (uint8_t)divisor);
  pc::OutByte(kPitChannel0, (uint8_t)(divisor >> 8));
  pc::OutByte(kPicMask, pc::InByte(kPicMask) & ~0x01);
  pc::RestoreInterrupts(interrupts);
  return 1;
}

void ResetTimerRate() { SetTimerRate(0); }
