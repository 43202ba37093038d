// The simulated PC: the display window in both modes, the DPMI host and its BIOS services, the
// port bus with its registers and scripted input status, the access log and the interrupt flag.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Pc.h"
#include "Testing.h"

using namespace w32;

namespace {

// Drives the simulated machine through the calls a program would make, DPMI interrupts, port reads
// and writes and the interrupt flag, and checks the outcome through the TestPc accessors. The
// machine's state is global, so it is reset before each test, and injected call failures are
// cleared both before and after so that an unused one cannot reach the next test. Most BIOS tests
// go through Call, which sends a zeroed register record and returns it as the host left it, with
// the status in AX. SetWindow builds on that for the window moves.
class Pc : public testing::Test {
 protected:
  void SetUp() override {
    TestPcReset();
    TestResetCallFailures();
  }
  void TearDown() override { TestResetCallFailures(); }

  // A BIOS call with a fresh record; the record as it came back.
  static pc::RealModeRegisters Call(uint8_t interrupt, uint32_t eax, uint32_t ebx = 0,
                                    uint32_t ecx = 0, uint32_t edx = 0, int* result = nullptr) {
    pc::RealModeRegisters r = {};
    r.eax = eax, r.ebx = ebx, r.ecx = ecx, r.edx = edx;
    const int made = pc::DpmiSimulateRealModeInterrupt(interrupt, 0, 0, &r);
    if (result) *result = made;
    return r;
  }
  // BX stays 0, which means "set window A", and the position travels in DX. Only AX is kept:
  // 0x004F reports success and 0x014F a failed call.
  static uint16_t SetWindow(uint32_t position) {
    return (uint16_t)Call(0x10, 0x4F05, 0, 0, position).eax;
  }
};

// Checked: the window is its own buffer, written back at the move; a write there lands in the
// bank that was mapped, whatever the position becomes.
TEST_F(Pc, CheckedWindowWritesBackAtEachMove) {
  EXPECT_EQ(SetWindow(16), 0x004F);  // 4 KB units: bank 1
  uint8_t* window = pc::VideoWindow();
  memset(window, 0x11, 100);
  // No move has happened since the memset, so a display read must also count what is still pending
  // in the window buffer.
  EXPECT_EQ(TestPcReadDisplay(65536, 100), std::vector<uint8_t>(100, 0x11));
  window[0] = 0x22;
  EXPECT_EQ(SetWindow(17), 0x004F);  // 4 KB further on: the window shows 0x11s from byte 0 on
  EXPECT_EQ(TestPcWindowPosition(), 17u);
  // Position 17 starts at 17 * 4096 = 69632, past the 100 bytes written from 65536 on, so byte 0
  // of the window is 0.
  EXPECT_EQ(pc::VideoWindow()[0], 0x00);
  // The 0x22 went in while position 16 was mapped, so it belongs at 65536 and not at the new
  // position.
  EXPECT_EQ(TestPcReadDisplay(65536, 2), (std::vector<uint8_t>{0x22, 0x11}));
  const uint8_t bytes[3] = {7, 8, 9};
  // A write to the display from outside has to reach the mapped window as well: the bytes go to
  // window offsets 1 to 3, so offset 2 holds the 8.
  TestPcWriteDisplay(17 * 4096 + 1, bytes, 3);
  EXPECT_EQ(pc::VideoWindow()[2], 8);
  EXPECT_TRUE(TestPcGuardsIntact());
  pc::VideoWindow()[pc::kWindowBytes] = 1;  // one past the window
  EXPECT_FALSE(TestPcGuardsIntact());
}

// With 64 KB units position 2 is byte 131072. A write through the window has to be visible there
// without a further move, and the guards now sit at the end of display memory instead of the end
// of a separate buffer.
TEST_F(Pc, DirectWindowIsDisplayMemory) {
  TestPcSetWindow(PcWindow::Direct);
  TestPcSetGranularity(64);
  EXPECT_EQ(SetWindow(2), 0x004F);
  pc::VideoWindow()[5] = 0x5A;
  EXPECT_EQ(TestPcReadDisplay(2 * 65536 + 5, 1), std::vector<uint8_t>{0x5A});
  // 15 * 65536 + 65536 is exactly 1 MB, so the last window byte is still inside and the byte after
  // it is the first guard byte.
  EXPECT_EQ(SetWindow(15), 0x004F);  // the last 64 KB
  pc::VideoWindow()[pc::kWindowBytes - 1] = 1;
  EXPECT_TRUE(TestPcGuardsIntact());
  pc::VideoWindow()[pc::kWindowBytes] = 1;  // past display memory
  EXPECT_FALSE(TestPcGuardsIntact());
}

TEST_F(Pc, WindowFunctionAnswersAsTheBiosDoes) {
  TestPcSetGranularity(64);
  // At 64 KB units position 16 begins at 1 MB, the first address outside the display.
  EXPECT_EQ(SetWindow(16), 0x014F) << "past display memory";
  EXPECT_EQ(Call(0x10, 0x4F05, 0x0001, 0, 3).eax & 0xFFFF, 0x014Fu) << "window B";
  EXPECT_EQ(Call(0x10, 0x4F05, 0x0200).eax & 0xFFFF, 0x014Fu) << "BH 2";
  // None of the three refused calls may have moved the window.
  EXPECT_EQ(TestPcWindowPosition(), 0u);
  SetWindow(9);
  // BH 1 asks for the position. DX goes in as 0xBEEF so that the 9 can only have been written by
  // the call.
  const pc::RealModeRegisters got = Call(0x10, 0x4F05, 0x0100, 0, 0xBEEF);
  EXPECT_EQ(got.eax & 0xFFFF, 0x004Fu);
  EXPECT_EQ(got.edx & 0xFFFF, 9u);

  // BL 0 sets the display start from CX (pixel) and DX (line); BL 1 below reads the same pair
  // back.
  EXPECT_EQ(Call(0x10, 0x4F07, 0x0000, 12, 480).eax & 0xFFFF, 0x004Fu);
  EXPECT_EQ(TestPcDisplayStartPixel(), 12u);
  EXPECT_EQ(TestPcDisplayStartLine(), 480u);
  const pc::RealModeRegisters start = Call(0x10, 0x4F07, 0x0001);
  EXPECT_EQ(start.ecx, 12u);
  EXPECT_EQ(start.edx, 480u);
  EXPECT_EQ(Call(0x10, 0x4F00).eax & 0xFFFF, 0x014Fu) << "a VBE function not offered";
}

// The host writes the record back: a call without a stack gets the host's, and its flags.
TEST_F(Pc, HostWritesTheRecordBackStackIncluded) {
  pc::RealModeRegisters r = {};
  r.eax = 0x4F05, r.edx = 1;
  ASSERT_EQ(pc::DpmiSimulateRealModeInterrupt(0x10, 0, 0, &r), 1);
  EXPECT_NE(r.ss, 0);
  EXPECT_NE(r.sp, 0);
  EXPECT_NE(r.flags, 0);
  const pc::RealModeRegisters back = r;
  ASSERT_EQ(pc::DpmiSimulateRealModeInterrupt(0x10, 0, 0, &r), 1);  // passed again as it came
  ASSERT_EQ(TestPcCalls().size(), 2u);
  // The call log keeps the record as it went in apart from the record as it came out, so the first
  // entry still shows no stack while the second shows the one the host supplied.
  EXPECT_EQ(TestPcCalls()[0].in.ss, 0);
  EXPECT_EQ(TestPcCalls()[1].in.ss, back.ss);
  EXPECT_EQ(TestPcCalls()[1].in.sp, back.sp);
  EXPECT_EQ(TestPcCalls()[1].out.eax & 0xFFFF, 0x004Fu);
}

TEST_F(Pc, InjectedFailures) {
  TestFailCall("DPMI 0300h", 0x8021);
  pc::RealModeRegisters r = {};
  r.eax = 0x4F05, r.edx = 3;
  EXPECT_EQ(pc::DpmiSimulateRealModeInterrupt(0x10, 0, 0, &r), 0);
  EXPECT_EQ(r.eax, 0x4F05u) << "a refused call leaves the record";
  EXPECT_EQ(r.ss, 0);
  EXPECT_EQ(TestPcWindowPosition(), 0u);
  // A refused call is still logged, with result 0.
  EXPECT_EQ(TestPcCalls().back().result, 0);

  // Here the injected code becomes the AX answer. It is used up by one call: the same move fails
  // first and succeeds when repeated.
  TestFailCall("VBE 4F05h", 0x024F);
  EXPECT_EQ(SetWindow(3), 0x024F);
  EXPECT_EQ(TestPcWindowPosition(), 0u);
  EXPECT_EQ(SetWindow(3), 0x004F);
  TestFailCall("VBE 4F07h", 0x014F);
  EXPECT_EQ(Call(0x10, 0x4F07, 0, 5, 5).eax & 0xFFFF, 0x014Fu);
  EXPECT_EQ(TestPcDisplayStartLine(), 0u);
}

TEST_F(Pc, ModeSetsAndKeys) {
  EXPECT_EQ(TestPcVideoMode(), 3);
  Call(0x10, 0x0013);
  EXPECT_EQ(TestPcVideoMode(), 0x13);
  // Bit 7 of the mode number asks the BIOS to keep video memory and is not part of the mode: 0x83
  // & 0x7F = 3.
  Call(0x10, 0x0083);
  EXPECT_EQ(TestPcVideoMode(), 3);

  TestPcQueueKeys({0x011B, 0x1C0D});
  // AH 1 only looks at the next key, so the read with AH 0 afterwards gets the same 0x011B. Flag
  // bit 0x40, the zero flag, is set when no key waits.
  const pc::RealModeRegisters peek = Call(0x16, 0x0100);
  EXPECT_EQ(peek.eax & 0xFFFF, 0x011Bu);
  EXPECT_FALSE(peek.flags & 0x40);
  EXPECT_EQ(Call(0x16, 0x0000).eax & 0xFFFF, 0x011Bu);
  EXPECT_EQ(Call(0x16, 0x0000).eax & 0xFFFF, 0x1C0Du);
  EXPECT_EQ(TestPcKeysWaiting(), 0u);
  EXPECT_EQ(Call(0x16, 0x0000).eax & 0xFFFF, 0u) << "at once when no key waits";
  EXPECT_TRUE(Call(0x16, 0x0100).flags & 0x40);
}

TEST_F(Pc, CrtcKeepsProtectedRegistersButTheLineCompareBit) {
  const uint8_t r0 = TestPcCrtc(0), r7 = TestPcCrtc(7);
  // A word write to an index port carries the register number in the low byte and the value in the
  // high byte.
  pc::OutWord(0x3D4, 0x1200);  // register 0 := 12h, refused
  pc::OutByte(0x3D4, 0x07);
  // The complement changes every bit, so the check shows which ones get through: with r7 = 0x1F
  // the write is 0xE0 and the result 0x0F, only bit 4 having changed.
  pc::OutByte(0x3D5, (uint8_t)~r7);
  EXPECT_EQ(TestPcCrtc(0), r0);
  EXPECT_EQ(TestPcCrtc(7), (uint8_t)((r7 & ~0x10) | (~r7 & 0x10)));
  // Bit 7 of register 11h is the write protection. Once it is cleared, the same write to register
  // 0 that was refused above goes through.
  pc::OutWord(0x3D4, (uint16_t)((TestPcCrtc(0x11) & 0x7F) << 8 | 0x11));
  pc::OutWord(0x3D4, 0x1200);
  EXPECT_EQ(TestPcCrtc(0), 0x12);
  pc::OutByte(0x3D4, 0x00);
  EXPECT_EQ(pc::InByte(0x3D5), 0x12);
  pc::OutWord(0x3C4, 0x1206);
  EXPECT_EQ(TestPcSequencer(6), 0x12);
}

TEST_F(Pc, DacStepsThroughComponentsAndKeepsSixBits) {
  pc::OutByte(0x3C8, 0xFF);
  // Three writes fill one entry, then the index steps on. Values are cut to six bits: 0x40 & 0x3F
  // = 0 and 0xC1 & 0x3F = 1.
  for (uint8_t v : {0x3F, 0x40, 0xC1, 1, 2, 3}) pc::OutByte(0x3C9, v);
  EXPECT_EQ(TestPcDac(0xFF), (std::array<uint8_t, 3>{0x3F, 0x00, 0x01}));
  EXPECT_EQ(TestPcDac(0x00), (std::array<uint8_t, 3>{1, 2, 3})) << "the index wraps to 0";
}

TEST_F(Pc, TimerAndInterruptController) {
  pc::OutByte(0x43, 0x36);
  // The divisor arrives low byte first, and a half-written one must not show: 0x9C and then 0x2E
  // give 0x2E9C.
  pc::OutByte(0x40, 0x9C);
  EXPECT_EQ(TestPcTimerDivisor(), 0u) << "not before the high byte";
  pc::OutByte(0x40, 0x2E);
  EXPECT_EQ(TestPcTimerDivisor(), 0x2E9Cu);
  EXPECT_EQ(TestPcTimerMode(), 0x36);
  pc::OutByte(0x43, 0x80);  // channel 2: not simulated
  EXPECT_EQ(TestPcTimerMode(), 0x36);
  TestPcSetPicMask(0xFF);
  EXPECT_EQ(pc::InByte(0x21), 0xFF);
  pc::OutByte(0x21, 0xFE);
  EXPECT_EQ(TestPcPicMask(), 0xFE);
  EXPECT_EQ(pc::InByte(0x300), 0xFF) << "nothing answers";
}

TEST_F(Pc, InputStatusFollowsItsScript) {
  // Each phase is a value and the number of reads it lasts. These take 2 + 1 + 3 = 6 reads, and
  // the script then starts over, so reads seven and eight give 0 again.
  TestPcScriptStatus({{0x00, 2}, {0x09, 1}, {0x01, 3}});
  std::vector<uint8_t> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(pc::InByte(0x3DA));
  EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, 9, 1, 1, 1, 0, 0}));
  // A count of 0 makes the phase last without end. Inversion flips bits 0 and 3, so 0x00 reads as
  // 0x09.
  TestPcScriptStatus({{0x00, 0}});
  TestPcSetStatusInverted(true);
  EXPECT_EQ(pc::InByte(0x3DA), 0x09) << "display read inverted";
  TestPcScriptStatus({{0x00, 1}, {0x08, 2}}, false);
  TestPcSetStatusInverted(false);
  seen.clear();
  for (int i = 0; i < 6; ++i) seen.push_back(pc::InByte(0x3DA));
  EXPECT_EQ(seen, (std::vector<uint8_t>{0, 8, 8, 8, 8, 8})) << "the last phase holds";
  // Only the six reads made since the last script are counted, not the nine before it.
  EXPECT_EQ(TestPcStatusPolls(), 6u);
}

TEST_F(Pc, LogKeepsOrderFlagAndFoldsRepeatedReads) {
  pc::OutByte(0x3C8, 1);
  const int was = pc::DisableInterrupts();
  EXPECT_EQ(was, 1);
  EXPECT_EQ(pc::InterruptsEnabled(), 0);
  // A nested disable returns 0. Restoring the value saved by the outer call is what turns
  // interrupts on again.
  EXPECT_EQ(pc::DisableInterrupts(), 0);
  pc::OutWord(0x3C4, 0x1206);
  for (int i = 0; i < 5; ++i) pc::InByte(0x3DA);
  pc::RestoreInterrupts(was);
  EXPECT_EQ(pc::InterruptsEnabled(), 1);
  Call(0x10, 0x4F05);
  const std::vector<PcAccess>& log = TestPcAccessLog();
  // The eight accesses make four entries, since the five equal reads fold into one with a repeat
  // count. Changes of the interrupt flag get no entry of their own but show in each access's
  // interrupts field.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, PcAccessKind::Out8);
  EXPECT_TRUE(log[0].interrupts);
  EXPECT_EQ(log[1].kind, PcAccessKind::Out16);
  EXPECT_EQ(log[1].value, 0x1206);
  EXPECT_FALSE(log[1].interrupts);
  EXPECT_EQ(log[2].kind, PcAccessKind::In8);
  EXPECT_EQ(log[2].port, 0x3DA);
  EXPECT_EQ(log[2].repeat, 5u);
  EXPECT_EQ(log[3].kind, PcAccessKind::Call);
  EXPECT_EQ(log[3].port, 0x10);
  EXPECT_EQ(log[3].value, 0x4F05);
  TestPcClearLogs();
  EXPECT_TRUE(TestPcAccessLog().empty());
  EXPECT_TRUE(TestPcCalls().empty());
}

TEST_F(Pc, PollCapEndsAWaitThatNeverEnds) {
  // The loop waits for bit 3, which the endless 0x00 phase never sets, so only the poll cap can
  // end it. Script and cap are set in the child process and leave this one's state alone.
  EXPECT_DEATH(
      {
        TestPcScriptStatus({{0x00, 0}});
        TestPcSetPollCap(1000);
        while (!(pc::InByte(0x3DA) & 0x08)) {
        }
      },
      "input status read more than 1000 times");
}

}  // namespace
