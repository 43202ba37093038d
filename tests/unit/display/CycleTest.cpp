// Palette cycling: rotation, the countdown and chance rules, the switch, the files.
#include <cstring>

#include "Core/platform/CoreArch.h"
#include "Crt.h"
#include "DisplayEnv.h"

namespace {

using displaytest::AppliedPalettes;
using displaytest::DisplayTest;

class CycleTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ResetCycleRanges();
    // Red equals the index, so an entry that has moved shows where it came from.
    for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{(uint8_t)i, 0, 0, 0};
  }
  void SetRange(int i, int first, int last, int speed, int chance, int enabled = 1) {
    CycleRanges.first[i] = (int16_t)first;
    CycleRanges.last[i] = (int16_t)last;
    CycleRanges.enabled[i] = (int16_t)enabled;
    CycleRanges.speed[i] = (int16_t)speed;
    // The countdown starts full, as it does after a text load or a rotation.
    CycleRanges.countdown[i] = (int16_t)speed;
    CycleRanges.chance[i] = (int16_t)chance;
  }
  // One step with the pace counter run down; true when the palette was shown again.
  bool Step() {
    // A pace counter above 0 would hold the step back. The step sets it to 1 again, so it has to
    // be cleared before each call.
    CountdownCounters[COUNTER_CYCLE] = 0;
    const size_t before = AppliedPalettes().size();
    PaletteCycleStep();
    EXPECT_EQ(CountdownCounters[COUNTER_CYCLE], 1);
    // The base fixture's observer records each ApplyPalette call, so a longer list means that the
    // palette was applied during this step.
    return AppliedPalettes().size() > before;
  }
};

TEST_F(CycleTest, ARangeRotatesTowardHigherEntries) {
  const uint8_t colours[5] = {'A', 'B', 'C', 'D', 'E'};
  for (int i = 0; i < 5; ++i)
    GamePalette[10 + i] = PalEntry{colours[i], (uint8_t)(colours[i] + 1), 7, 0x55};
  // With speed 1 and chance 100 the first step already rotates: the last entry wraps round to 10
  // and the others move up by one.
  SetRange(0, 10, 14, 1, 100);
  ToggleCycling();
  ASSERT_TRUE(Step());
  const uint8_t want[5] = {'E', 'A', 'B', 'C', 'D'};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GamePalette[10 + i].red, want[i]);
    // Green is tied to red, so this fails if the channels of an entry do not move together.
    EXPECT_EQ(GamePalette[10 + i].green, want[i] + 1);
    EXPECT_EQ(GamePalette[10 + i].flag, 0x55);
  }
  // The neighbours just outside 10 to 14 must keep their colours.
  EXPECT_EQ(GamePalette[9].red, 9);
  EXPECT_EQ(GamePalette[15].red, 15);
}

TEST_F(CycleTest, TimingBySpeedAndChanceWithAFixedRandomSource) {
  const struct {
    int speed, chance;
  } cases[] = {{3, 100}, {1, 100}, {0, 100}, {4, 0}, {2, 50}, {3, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " chance " << c.chance);
    ResetCycleRanges();
    SetRange(0, 20, 30, c.speed, c.chance);
    // The reset leaves the switch off, so one toggle turns cycling on for every case.
    ToggleCycling();
    // The reference: one roll a step, the countdown and rotation rules applied to one range.
    crt::srand(1234);
    std::vector<int> rolls;
    for (int i = 0; i < 40; ++i) rolls.push_back(crt::rand() % 100 + 1);
    std::vector<bool> want;
    int countdown = c.speed;
    for (int roll : rolls) {
      if (roll <= c.chance) --countdown;
      // A range waits only while its countdown is strictly between 0 and speed. With speed 3 and
      // chance 100 it goes 2, 1, 0 and rotates on the third step. With chance 0 it stays at the
      // full 4, which is not below speed, so it rotates on every step.
      const bool rotates = !(countdown > 0 && countdown < c.speed);
      if (rotates) countdown = c.speed;
      want.push_back(rotates);
    }
    // The same seed again, so that the steps draw the same 40 numbers as the reference. An extra
    // or missing draw in the step would put the two out of line.
    crt::srand(1234);
    std::vector<bool> got;
    for (int i = 0; i < 40; ++i) got.push_back(Step());
    EXPECT_EQ(got, want);
    // These two checks do not rest on the reference loop, so a mistake shared by it and the step
    // would still show.
    if (c.chance == 100 && c.speed == 3) {
      for (int i = 0; i < 40; ++i) EXPECT_EQ(got[i], (i + 1) % 3 == 0) << i;
    }
    if (c.chance == 0 || c.speed <= 1) {
      for (bool r : got) EXPECT_TRUE(r);
    }
  }
}

TEST_F(CycleTest, SwitchOffStillCountsDownAndPauseStopsTheStep) {
  SetRange(0, 20, 30, 5, 100);
  // Cycling is not switched on here, yet three steps take the countdown from 5 to 2.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Step());
  EXPECT_EQ(CycleRanges.countdown[0], 2);
  EXPECT_EQ(GamePalette[20].red, 20);
  PauseFlag = 1;
  // The pace counter is cleared so that only the pause can hold the step. Step() is not used
  // because it expects the counter to come back as 1.
  CountdownCounters[COUNTER_CYCLE] = 0;
  PaletteCycleStep();
  PauseFlag = 0;
  EXPECT_EQ(CycleRanges.countdown[0], 2);
  // A pace counter above 0 holds the step too.
  CountdownCounters[COUNTER_CYCLE] = 1;
  PaletteCycleStep();
  EXPECT_EQ(CycleRanges.countdown[0], 2);
}

TEST_F(CycleTest, RangesOutsideThePaletteNeverRotateButReset) {
  // In turn: a single entry, a last entry past 255, a first entry below 0, and a reversed range.
  const struct { int first, last; } cases[] = {{5, 5}, {250, 256}, {-1, 3}, {9, 4}};
  for (const auto& c : cases) {
    ResetCycleRanges();
    SetRange(0, c.first, c.last, 2, 100);
    // A countdown of 0 makes the range due at once. The rotation is refused, but the countdown
    // still returns to the speed, 2.
    CycleRanges.countdown[0] = 0;
    ToggleCycling();
    EXPECT_FALSE(Step()) << c.first << ".." << c.last;
    EXPECT_EQ(CycleRanges.countdown[0], 2);
  }
  for (int i = 0; i < 256; ++i) ASSERT_EQ(GamePalette[i].red, i);
}

TEST_F(CycleTest, ThePumpRunsTheStep) {
  // In a range of two entries one rotation is a swap, and a second one within the same pump would
  // undo it.
  SetRange(0, 1, 2, 1, 100);
  ToggleCycling();
  CountdownCounters[COUNTER_CYCLE] = 0;
  CorePumpMessage();
  EXPECT_EQ(GamePalette[1].red, 2);
  EXPECT_EQ(GamePalette[2].red, 1);
}

TEST_F(CycleTest, SnapshotRoundTripAndTruncatedSnapshot) {
  SetRange(0, 10, 14, 3, 80);
  // The negative enabled and countdown values show that a snapshot brings fields back as they
  // were, without correcting them.
  SetRange(9, 200, 210, 7, 5, -2);
  CycleRanges.countdown[9] = -4;
  CycleRanges.cyclingSwitch = 1;
  const CycleTable saved = CycleRanges;
  ASSERT_EQ(SaveCycleData("C:\\snap.CCP"), 1);
  ResetCycleRanges();
  ASSERT_EQ(LoadCycleData("C:\\snap.CCP"), 1);
  EXPECT_EQ(memcmp(&saved, &CycleRanges, sizeof saved), 0);
  // The name's extension becomes .CCP, found relative to the current directory.
  ResetCycleRanges();
  // The buffer must be writable, since the extension is replaced in place.
  char name[32] = "snap.cyc";
  ASSERT_EQ(LoadCycleText(name), 1);
  EXPECT_STREQ(name, "snap.CCP");
  EXPECT_EQ(memcmp(&saved, &CycleRanges, sizeof saved), 0);

  gzFile f = ArchOpen("C:\\cut.CCP", "wb");
  ASSERT_NE(f, nullptr);
  uint8_t half[600] = {1, 0, 2, 0};
  ArchWrite(half, sizeof half, f);
  ArchClose(f);
  ResetCycleRanges();
  EXPECT_EQ(LoadCycleData("C:\\cut.CCP"), 0);
  // A short snapshot is refused: first[0] reads -1, its reset value, and not a number from the
  // start of the cut file.
  EXPECT_EQ(CycleRanges.first[0], -1);
  // The text file is read instead.
  WriteC("TestData/Data/cut.CYC", "first:7\nlast:9\nenabled:1\nspeed:2\nchance:100\n~\n");
  char cut[32] = "cut.cyc";
  ASSERT_EQ(LoadCycleText(cut), 1);
  EXPECT_EQ(CycleRanges.first[0], 7);
  EXPECT_EQ(CycleRanges.last[0], 9);
}

TEST_F(CycleTest, TextFileRecords) {
  // A record is five values in the order first, last, enabled, speed, chance. The order decides,
  // not the key before the colon, so a to e work as well. A range that was not filled keeps first
  // -1 and chance 100, and in the third case the unfinished second record still stores its first
  // value, 3.
  const struct {
    const char* name;
    std::string text;
    int16_t first0, last0, speed0, countdown0, first1, chance1, first2;
    size_t boxes;
  } cases[] = {
      {"two records",
       "# colours\nfirst: 10\nlast: 14\nenabled: 1\nspeed: 3\nchance: 50\n"
       "a:20\nb:25\nc:1\nd:1\ne:100\n~\nfirst:99\n",
       10, 14, 3, 3, 20, 100, -1, 0},
      {"no colon reads 0", "first 10\nlast:14\non:1\nspeed:2\nchance:9\n~\n", 0, 14, 2, 2, -1, 100,
       -1, 0},
      {"no tilde stops at the end", "f:1\nl:2\ne:1\ns:4\nc:60\nf:3\nl:", 1, 2, 4, 4, 3, 100, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteC("TestData/Data/ranges.CYC", c.text);
    w32::TestClearShownBoxes();
    char name[32] = "ranges.cyc";
    ASSERT_EQ(LoadCycleText(name), 1);
    EXPECT_EQ(CycleRanges.first[0], c.first0);
    EXPECT_EQ(CycleRanges.last[0], c.last0);
    EXPECT_EQ(CycleRanges.speed[0], c.speed0);
    EXPECT_EQ(CycleRanges.countdown[0], c.countdown0);
    EXPECT_EQ(CycleRanges.first[1], c.first1);
    EXPECT_EQ(CycleRanges.chance[1], c.chance1);
    EXPECT_EQ(CycleRanges.first[2], c.first2);
    EXPECT_EQ(CycleRanges.cyclingSwitch, 0);
    EXPECT_EQ(w32::TestShownBoxes().size(), c.boxes);
  }
  std::string eleven;
  // The table has ten slots, so the eleventh record brings up the warning. The load still returns
  // 1 and slot 9 keeps the tenth record.
  for (int i = 0; i < 11; ++i) eleven += "a:" + std::to_string(i) + "\nb:1\nc:1\nd:1\ne:1\n";
  WriteC("TestData/Data/ranges.CYC", eleven);
  w32::TestClearShownBoxes();
  char name[32] = "ranges.cyc";
  EXPECT_EQ(LoadCycleText(name), 1);
  EXPECT_EQ(CycleRanges.first[9], 9);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "WARNING: No more room to store cycle colorsFunction: LoadCycleText");

  w32::TestClearShownBoxes();
  char missing[32] = "none.cyc";
  EXPECT_EQ(LoadCycleText(missing), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "WARNING: Could not load .cyc data file.Function: LoadCycleText");
}

TEST_F(CycleTest, TogglesAndSequenceSteps) {
  EXPECT_EQ(ToggleCycling(), 1);
  EXPECT_EQ(GetCyclingSwitch(), 1);
  EXPECT_EQ(ToggleCycling(), 0);
  EXPECT_EQ(ToggleCycleRange(3), 1);
  EXPECT_EQ(GetCycleEnabled(3), 1);
  EXPECT_EQ(ToggleCycleRange(3), 0);
  // Valid ranges are 0 to 9; past them a toggle gives 0 and the getter gives -1.
  EXPECT_EQ(ToggleCycleRange(10), 0);
  EXPECT_EQ(GetCycleFirst(12), -1);

  // A seed whose first draw is 1, the value that moves the sequence.
  unsigned seed = 0;
  for (;; ++seed) {
    crt::srand(seed);
    if (crt::rand() == 1) break;
  }
  std::vector<PalEntry> tables(3 * 256);
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 256; ++i)
      tables[(size_t)t * 256 + i] = PalEntry{(uint8_t)(t * 10), 0, 0, 0};
  PaletteSequenceIndex = 0;
  PaletteSequenceReverse = 0;
  // At either end the step that would leave the tables only turns the direction round, so 2 and 0
  // each appear twice in a row.
  const int16_t want[] = {1, 2, 2, 1, 0, 0, 1};
  for (int16_t w : want) {
    // Seeding before each step makes its draw 1, so every step acts on the sequence.
    crt::srand(seed);
    PaletteSequenceStep(tables.data(), 3);
    EXPECT_EQ(PaletteSequenceIndex, w);
    EXPECT_EQ(GamePalette[5].red, w * 10);
  }
  // Any other draw leaves the sequence where it is.
  crt::srand(seed + 1);
  const int other = crt::rand();
  // A draw of 27009 also leaves remainder 1, so comparing with 1 alone would not be enough.
  if (other % 27008 != 1) {
    crt::srand(seed + 1);
    PaletteSequenceStep(tables.data(), 3);
    EXPECT_EQ(PaletteSequenceIndex, 1);
  }
}

}  // namespace
