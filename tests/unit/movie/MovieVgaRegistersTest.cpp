// The adapter, timer and interrupt-controller routines beside the display-memory output path, on
// the simulated ports: the accesses they make, in order, with the interrupt flag of each.
#include <gtest/gtest.h>

#include <vector>

#include "Src/MovieBanked.h"
#include "Testing.h"

using namespace w32;

namespace {

// Each test starts from a reset simulated adapter and normal status polarity; gRetraceInverted is
// a global that several tests leave changed.
class Registers : public testing::Test {
 protected:
  void SetUp() override {
    TestPcReset();
    gRetraceInverted = 0;
  }
};

// The fields of a logged port access that the tests compare; the defaulted equality lets EXPECT_EQ
// match whole sequences, so order and interrupt flag count as much as port and value.
struct Access {
  PcAccessKind kind;
  uint16_t port;
  uint16_t value;
  bool interrupts;
  bool operator==(const Access&) const = default;
};

// Found by googletest through argument lookup when a comparison fails, so a mismatch prints ports
// and values in hex, with "cli" marking an access made with interrupts off.
void PrintTo(const Access& a, std::ostream* os) {
  // Indexed by the numeric value of PcAccessKind, so the names must stay in the enum's order.
  static const char* kinds[] = {"out8", "out16", "in8", "call"};
  *os << kinds[(int)a.kind] << " " << std::hex << a.port << " " << a.value
      << (a.interrupts ? "" : " cli");
}

// The log without its reads of input status.
std::vector<Access> Accesses() {
  std::vector<Access> out;
  // Polls of port 0x3DA vary with the scripted status and are checked through TestPcStatusPolls
  // instead; reads of other ports stay in.
  for (const PcAccess& a : TestPcAccessLog())
    if (!(a.kind == PcAccessKind::In8 && a.port == 0x3DA))
      out.push_back({a.kind, a.port, a.value, a.interrupts});
  return out;
}

constexpr auto kOut8 = PcAccessKind::Out8;
constexpr auto kOut16 = PcAccessKind::Out16;
constexpr auto kIn8 = PcAccessKind::In8;

TEST_F(Registers, UnlockCrtcAfterTheRetraceStarts) {
  // Each phase is a status value and the number of polls it lasts. The wait sees 3 polls in
  // retrace, 5 outside it, and stops on the first poll of the next retrace, 9 in all.
  TestPcScriptStatus({{0x09, 3}, {0x00, 5}, {0x09, 100}});
  UnlockCrtc();
  EXPECT_EQ(TestPcStatusPolls(), 3u + 5 + 1) << "the end of one retrace, then the next one";
  // A 16-bit write carries the index in its low byte and the data in its high byte: 0x8C read back
  // loses protect bit 7 and goes out as 0x0C11.
  const std::vector<Access> want = {{kOut8, 0x3D4, 0x11, true},
                                    {kIn8, 0x3D5, 0x8C, true},
                                    {kOut16, 0x3D4, 0x0C11, true},
                                    {kOut16, 0x3C4, 0x1206, true}};
  EXPECT_EQ(Accesses(), want);
  EXPECT_EQ(TestPcCrtc(0x11), 0x0C);
  EXPECT_EQ(TestPcSequencer(6), 0x12);
}

TEST_F(Registers, SplitLine) {
  TestPcSetCrtc(0x07, 0x0F);
  TestPcSetCrtc(0x09, 0x4F);
  ASSERT_EQ(SetSplitLine(300), 1);
  const std::vector<Access> want = {{kOut8, 0x3D4, 0x07, true},    {kIn8, 0x3D5, 0x0F, true},
                                    {kOut16, 0x3D4, 0x1F07, true}, {kOut8, 0x3D4, 0x09, true},
                                    {kIn8, 0x3D5, 0x4F, true},     {kOut16, 0x3D4, 0x0F09, true},
                                    {kOut16, 0x3D4, 0x2C18, true}};
  EXPECT_EQ(Accesses(), want);
  EXPECT_EQ(TestPcCrtc(0x07), 0x1F) << "bit 4 changes though registers 0 to 7 are protected";
  EXPECT_EQ(TestPcCrtc(0x09), 0x0F);
  EXPECT_EQ(TestPcCrtc(0x18), 44);
  // 255 and 511 share the low byte 0xFF, so only bit 4 of register 7 tells them apart; going down
  // to 255 must clear it again.
  ASSERT_EQ(SetSplitLine(255), 1);
  EXPECT_EQ(TestPcCrtc(0x07), 0x0F);
  EXPECT_EQ(TestPcCrtc(0x18), 255);
  ASSERT_EQ(SetSplitLine(511), 1);
  EXPECT_EQ(TestPcCrtc(0x18), 255);
  EXPECT_EQ(TestPcCrtc(0x07), 0x1F);
  // Lines outside 0 to 511 are refused before the first port access, leaving no register half
  // updated.
  TestPcClearLogs();
  for (int line : {-1, 512, 100000}) EXPECT_EQ(SetSplitLine(line), 0) << line;
  EXPECT_TRUE(TestPcAccessLog().empty());
}

TEST_F(Registers, DacColour) {
  SetDacColour(200, 63, 32, 1);
  // The index is written once; the three data writes that follow are taken as red, green and blue,
  // so their order matters.
  const std::vector<Access> want = {{kOut8, 0x3C8, 200, true},
                                    {kOut8, 0x3C9, 63, true},
                                    {kOut8, 0x3C9, 32, true},
                                    {kOut8, 0x3C9, 1, true}};
  EXPECT_EQ(Accesses(), want);
  EXPECT_EQ(TestPcDac(200), (std::array<uint8_t, 3>{63, 32, 1}));
}

// Each wait against a script: the polls it takes, the state it ends in, both polarities.
TEST_F(Registers, WaitsPollUntilTheirState) {
  const struct {
    const char* name;
    int (*wait)();
    uint8_t inverted;
    std::vector<PcStatusPhase> script;
    // The polls spent in the phases before the awaited state, plus the one that sees it: 4 polls
    // of 0x00 and then 0x09 give 5 for WaitRetrace.
    uint64_t polls;
  } cases[] = {
      {"WaitRetrace", WaitRetrace, 0, {{0x00, 4}, {0x09, 9}}, 5},
      {"WaitRetrace inverted", WaitRetrace, 1, {{0x09, 4}, {0x00, 9}}, 5},
      {"WaitRetraceEnd", WaitRetraceEnd, 0, {{0x09, 2}, {0x00, 9}}, 3},
      {"WaitRetraceEnd inverted", WaitRetraceEnd, 1, {{0x00, 2}, {0x08, 9}}, 3},
      {"WaitDisplay", WaitDisplay, 0, {{0x01, 6}, {0x00, 9}}, 7},
      {"WaitDisplay inverted", WaitDisplay, 1, {{0x00, 6}, {0x01, 9}}, 7},
      {"WaitBlank", WaitBlank, 0, {{0x08, 1}, {0x01, 9}}, 2},
      {"WaitBlank inverted", WaitBlank, 1, {{0x09, 1}, {0x08, 9}}, 2},
      {"WaitRetraceActive", WaitRetraceActive, 0, {{0x00, 3}, {0x08, 9}}, 4},
      {"WaitRetraceActive ignores polarity", WaitRetraceActive, 1, {{0x00, 3}, {0x08, 9}}, 4},
      {"WaitRetraceStart", WaitRetraceStart, 0, {{0x08, 3}, {0x00, 2}, {0x08, 9}}, 6},
      {"WaitRetraceStart ignores polarity",
       WaitRetraceStart,
       1,
       {{0x08, 3}, {0x00, 2}, {0x08, 9}},
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The poll count is compared as an absolute number below, so it relies on a new script
    // restarting the count.
    TestPcScriptStatus(c.script);
    gRetraceInverted = c.inverted;
    EXPECT_EQ(c.wait(), 1);
    EXPECT_EQ(TestPcStatusPolls(), c.polls);
  }
}

// A status bit that never changes: every wait gives up after its bound.
TEST_F(Registers, WaitsGiveUpOnAStuckStatus) {
  // A length of 0 holds the status for good. With both bits clear, neither retrace nor blanking is
  // ever seen at normal polarity.
  TestPcScriptStatus({{0x00, 0}});
  for (int (*wait)() : {WaitRetrace, WaitBlank, WaitRetraceActive}) {
    const uint64_t before = TestPcStatusPolls();
    EXPECT_EQ(wait(), 0);
    EXPECT_EQ(TestPcStatusPolls() - before, kRetracePollLimit);
  }
  // With both bits set, retrace never ends and display never begins. WaitRetraceStart fails in its
  // first stage, waiting for the current retrace to end, so it too uses just one limit's worth of
  // polls.
  TestPcScriptStatus({{0x09, 0}});
  for (int (*wait)() : {WaitRetraceEnd, WaitDisplay, WaitRetraceStart}) {
    const uint64_t before = TestPcStatusPolls();
    EXPECT_EQ(wait(), 0);
    EXPECT_EQ(TestPcStatusPolls() - before, kRetracePollLimit);
  }
  // Starting from 1 shows that a failed detection leaves the old polarity alone rather than
  // falling back to 0.
  gRetraceInverted = 1;
  EXPECT_EQ(DetectRetracePolarity(), 0);
  EXPECT_EQ(gRetraceInverted, 1) << "kept";
}

TEST_F(Registers, RetracePolarityFromThePhases) {
  // Polarity comes from comparing how long bit 3 stays clear and set: the shorter phase is taken
  // as retrace, and a tie counts as normal. In the last case both counts stop at 0xFFFF and tie;
  // wrapped counts would make the set phase longer and give 1.
  const struct {
    const char* name;
    std::vector<PcStatusPhase> script;
    bool adapterInverted;
    uint8_t want;
  } cases[] = {
      {"a short retrace", {{0x00, 1000}, {0x09, 60}}, false, 0},
      {"read inverted", {{0x00, 1000}, {0x09, 60}}, true, 1},
      {"equal phases", {{0x00, 500}, {0x08, 500}}, false, 0},
      // 70000 and 100000 polls: the counts stop at 0xFFFF instead of wrapping to 4464 and 34464.
      {"counts saturate", {{0x00, 70000}, {0x08, 100000}}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPcScriptStatus(c.script);
    TestPcSetStatusInverted(c.adapterInverted);
    // Start from the opposite answer, so a detection that stores nothing fails the test.
    gRetraceInverted = 1 - c.want;
    EXPECT_EQ(DetectRetracePolarity(), 1);
    EXPECT_EQ(gRetraceInverted, c.want);
  }
}

// The timer's bytes, then the mask bit, all with interrupts off; the caller's flag after.
TEST_F(Registers, TimerRateWithInterruptsDisabled) {
  for (int enabled : {1, 0}) {
    SCOPED_TRACE(enabled);
    TestPcClearLogs();
    TestPcSetPicMask(0xBD);
    pc::RestoreInterrupts(enabled);
    ASSERT_EQ(SetTimerRate(1193), 1);
    // 1193 is 0x04A9, sent low byte first after the control byte 0x36. The mask is read and
    // written back with only bit 0 cleared (0xBD to 0xBC), which lets the timer interrupt through
    // and leaves the other lines as they were.
    const std::vector<Access> want = {{kOut8, 0x43, 0x36, false},
                                      {kOut8, 0x40, 0xA9, false},
                                      {kOut8, 0x40, 0x04, false},
                                      {kIn8, 0x21, 0xBD, false},
                                      {kOut8, 0x21, 0xBC, false}};
    EXPECT_EQ(Accesses(), want);
    EXPECT_EQ(pc::InterruptsEnabled(), enabled);
    EXPECT_EQ(TestPcTimerDivisor(), 1193u);
    EXPECT_EQ(TestPcTimerMode(), 0x36);
  }
}

TEST_F(Registers, ResetTimerRateIsRateZero) {
  TestPcSetPicMask(0xFF);
  SetTimerRate(0);
  const std::vector<Access> zero = Accesses();
  TestPcClearLogs();
  // The first call cleared mask bit 0, so the mask is set back to 0xFF; otherwise the two logs
  // would differ in the mask value read.
  TestPcSetPicMask(0xFF);
  ResetTimerRate();
  EXPECT_EQ(Accesses(), zero);
  EXPECT_EQ(TestPcTimerDivisor(), 0u);
  TestPcClearLogs();
  // The divisor is a 16-bit count, so 65536 is refused rather than cut to 0, which the timer
  // hardware itself takes as 65536. Refusals touch no port.
  for (int divisor : {-1, 65536, 1 << 30}) EXPECT_EQ(SetTimerRate(divisor), 0) << divisor;
  EXPECT_TRUE(TestPcAccessLog().empty());
  EXPECT_EQ(SetTimerRate(65535), 1);
  EXPECT_EQ(TestPcTimerDivisor(), 65535u);
}

}  // namespace
