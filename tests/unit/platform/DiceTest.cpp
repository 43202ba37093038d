// Dice: rolls, bounds, the shared reseed, the text form and the global instance.
#include <climits>
#include <cstring>
#include <set>

#include "Core/platform/Dice.h"
#include "Crt.h"
#include "NothrowNew.h"
#include "PlatformFixture.h"

namespace {

class DiceTest : public platformtest::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    Dice::ReseedCount = 1000;
    crt::srand(1);
  }
  void TearDown() override {
    DiceDestroy();
    Machine::TearDown();
  }
};

Dice Sizes(int32_t modifier, std::initializer_list<int32_t> sizes) {
  Dice d(modifier);
  int i = 0;
  for (int32_t s : sizes) d.Sizes[i++] = s;
  return d;
}

TEST_F(DiceTest, RangesAndFigures) {
  struct Case {
    const char* name;
    Dice dice;
    int32_t min, max, average;  // as the figures give them
    int32_t lowest, highest;    // what rolls give
  };
  const Case cases[] = {
      {"3d6+2", Sizes(2, {6, 6, 6}), 5, 20, 11, 5, 20},
      {"a 0 ends the throw, not the figures", Sizes(2, {6, 0, 4}), 4, 12, 7, 3, 8},
      {"fifteen dice, the last of them thrown",
       Sizes(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), 15, 16, 8, 15, 16},
      {"no dice", Sizes(-3, {}), -3, -3, -3, -3, -3},
      {"a size beyond 16 bits ends the throw", Sizes(1, {4, 40000, 6}), 4, 40011, 20006, 2, 5},
      {"a negative size ends the throw", Sizes(0, {3, -5, 6}), 2, 4, 2, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dice d = c.dice;
    EXPECT_EQ(d.Min(), c.min);
    EXPECT_EQ(d.Max(), c.max);
    EXPECT_EQ(d.Average(), c.average);
    std::set<int32_t> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(d.Roll());
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
    EXPECT_EQ(static_cast<int32_t>(seen.size()), c.highest - c.lowest + 1);  // every value reached
  }
}

TEST_F(DiceTest, SingleDiceAndRanges) {
  Dice d;
  std::set<int32_t> die, range;
  for (int i = 0; i < 2000; ++i) {
    die.insert(d.RollDie(8));
    range.insert(d.RollRange(-5, 4));
    EXPECT_EQ(d.RollRange(10, 1), 11);
  }
  EXPECT_EQ(die, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(range, (std::set<int32_t>{-4, -3, -2, -1}));
  // Side counts that are no die: nothing is divided by them.
  for (int32_t sides : {0, -1, 32768, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(sides);
    EXPECT_EQ(d.RollDie(sides), 0);
    EXPECT_EQ(d.RollRange(7, sides), 7);
  }
  EXPECT_GE(d.RollDie(32767), 1);
  // Sums stay within 32 bits.
  EXPECT_EQ(d.RollRange(INT32_MAX, 6), INT32_MAX);
  Dice big = Sizes(INT32_MAX, {6, 6});
  EXPECT_EQ(big.Roll(), INT32_MAX);
  EXPECT_EQ(big.Max(), INT32_MAX);
  Dice low = Sizes(INT32_MIN, {-1, INT32_MIN});
  EXPECT_EQ(low.Max(), INT32_MIN);
  EXPECT_EQ(low.Average(), INT32_MIN);
}

TEST_F(DiceTest, TheGeneratorIsSeededAgainAtThe1001stRollOfAnyKind) {
  Dice a = Sizes(0, {6}), b = Sizes(0, {20, 20});
  // 1000 rolls, spread over both dice and all three roll operations, use the generator in order.
  for (int i = 0; i < 1000; ++i) {
    switch (i % 3) {
      case 0: a.Roll(); break;
      case 1: b.RollDie(12); break;
      default: a.RollRange(3, 4); break;
    }
  }
  EXPECT_EQ(Dice::ReseedCount, 0);
  // None of them seeded: the generator is where 1000 draws from the start leave it.
  const int next = crt::rand();
  crt::srand(1);
  for (int i = 0; i < 1000; ++i) crt::rand();
  EXPECT_EQ(crt::rand(), next);
  // The 1001st roll takes the clock as seed before it draws.
  const int32_t rolled = b.RollDie(30000);
  const uint32_t seed = w32::TestClockNow();
  EXPECT_EQ(Dice::ReseedCount, 1000);
  crt::srand(seed);
  EXPECT_EQ(rolled, crt::rand() % 30000 + 1);
  // And the count starts over: the next 1000 rolls do not seed.
  for (int i = 0; i < 1000; ++i) a.RollDie(2);
  EXPECT_EQ(Dice::ReseedCount, 0);
}

TEST_F(DiceTest, TextRoundTrips) {
  Dice d = Sizes(2, {6, 6, 6});
  char text[Dice::kTextSize];
  ASSERT_EQ(d.ToText(text), 1);
  EXPECT_STREQ(text, "2 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0");
  Dice extreme = Sizes(INT32_MIN, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                                   INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                                   INT32_MIN, INT32_MIN, INT32_MIN});
  ASSERT_EQ(extreme.ToText(text), 1);
  EXPECT_EQ(strlen(text), Dice::kTextSize - 1u);  // the old form's buffer is exactly enough
  Dice back(9, 9, 9);
  EXPECT_EQ(back.FromText(text), 1);
  EXPECT_EQ(std::memcmp(&back, &extreme, sizeof back), 0);
  // The sized form refuses what does not fit, leaving no cut line.
  char small[10] = "xxxxxxxxx";
  EXPECT_EQ(d.ToText(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  char exact[32];
  EXPECT_EQ(d.ToText(exact, strlen("2 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0") + 1), 1);
  EXPECT_EQ(d.ToText(nullptr, 100), 0);

  // Through a file, as Write and Read do it.
  ASSERT_TRUE(Put('C', "dice.txt", ""));
  crt::FILE* f = crt::fopen("C:\\dice.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(d.Write(f), 32);
  EXPECT_GT(extreme.Write(f), 0);
  crt::fclose(f);
  EXPECT_EQ(Get('C', "dice.txt"),
            "2 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0\r\n" + std::string(text) + "\r\n");
  f = crt::fopen("C:\\dice.txt", "r");
  Dice r1, r2, r3;
  EXPECT_EQ(r1.Read(f), 16);
  EXPECT_EQ(r2.Read(f), 16);
  EXPECT_EQ(r3.Read(f), EOF);
  crt::fclose(f);
  EXPECT_EQ(std::memcmp(&r1, &d, sizeof d), 0);
  EXPECT_EQ(std::memcmp(&r2, &extreme, sizeof d), 0);
}

TEST_F(DiceTest, MalformedAndOverflowingTexts) {
  struct Case {
    const char* text;
    int fieldsRead;  // the modifier and the sizes read, from the first
  };
  const Case cases[] = {
      {"", 0},
      {"   \n\t", 0},
      {"5", 1},
      {"  -7\n\t3 +4", 3},
      {"1 2 x 4", 2},
      {"1 2 - 4", 2},
      {"2147483647 -2147483648 3", 3},
      {"2147483648 1", 0},  // one beyond 32 bits is not read, nor what follows
      {"1 -2147483649 1", 1},
      {"1 99999999999999999999999999 5", 1},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", 16},
      {"1,2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Dice d = Sizes(-1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(d.FromText(c.text), 1);
    const int32_t* fields[16] = {&d.Modifier};
    for (int i = 0; i < 15; ++i) fields[i + 1] = &d.Sizes[i];
    for (int i = 0; i < 16; ++i) {
      if (i >= c.fieldsRead)
        EXPECT_EQ(*fields[i], -1) << "field " << i;
      else
        EXPECT_NE(*fields[i], -1) << "field " << i;
    }
  }
  Dice d;
  EXPECT_EQ(d.FromText("2147483647 -2147483648"), 1);
  EXPECT_EQ(d.Modifier, INT32_MAX);
  EXPECT_EQ(d.Sizes[0], INT32_MIN);
  EXPECT_EQ(d.FromText(nullptr), 1);
}

TEST_F(DiceTest, TheGlobalInstance) {
  char text[Dice::kTextSize] = "untouched";
  EXPECT_EQ(DiceRoll(), 0);
  EXPECT_EQ(DiceThrow(), 0);
  EXPECT_EQ(DiceRollRange(5, 6), 0);
  EXPECT_EQ(DiceToText(text), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(DiceFromText("1 2"), 0);
  EXPECT_EQ(DiceDestroy(), 1);

  ASSERT_NE(DiceCreate(2, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  const int32_t r = DiceRoll();
  EXPECT_GE(r, 5);
  EXPECT_LE(r, 20);
  EXPECT_GE(DiceThrow(), 5);
  EXPECT_EQ(DiceRollRange(10, 1), 11);
  EXPECT_EQ(DiceToText(text), 1);
  EXPECT_STREQ(text, "2 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(DiceFromText("0 4"), 1);
  EXPECT_EQ(gDice->Sizes[0], 4);
  // A second one replaces the first (deleted: the leak check sees to that).
  ASSERT_NE(DiceCreate(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_NE(gDice, nullptr);
  EXPECT_EQ(gDice->Modifier, 1);
  EXPECT_TRUE(Boxes().empty());

  // No memory for it: two reports, the second owned by the top window.
  platformtest::FailNothrowNew(1);
  EXPECT_EQ(DiceCreate(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(gDice, nullptr);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Failed to Create Dice");
  EXPECT_EQ(boxes[0].caption, "LogErr");
  EXPECT_EQ(boxes[1].text, "Failed to create Dice!");
  EXPECT_EQ(boxes[1].caption, "Dice");
  EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_OK));
  EXPECT_EQ(DiceRoll(), 0);
}

}  // namespace
