// Colour transforms, the nearest palette entry and the remap tables built through them.
#include <cmath>
#include <cstring>
#include <limits>

#include "ImagesEnv.h"

namespace imagestest {
namespace {

// A grey ramp: entry i is (i, i, i), so the nearest entry to a grey v is v within 1 to 254.
void GreyRamp() {
  for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
}

// Sets all three components to the value the parameter points at.
void SetTo(double* r, double* g, double* b, void* value) {
  *r = *g = *b = *static_cast<double*>(value);
}

TEST_F(ImagesTest, RemapRoundsClampsAndDropsNaN) {
  GreyRamp();
  const struct {
    double value;
    uint8_t index;
  } cases[] = {{100.4, 100},
               {100.5, 101},
               {99.49, 99},
               {253.6, 254},
               {254.5, 254},
               {300.2, 254},
               {-0.7, 1},
               {1.5, 2},
               {0.49, 1},
               {std::numeric_limits<double>::quiet_NaN(), 1},
               {std::numeric_limits<double>::infinity(), 254},
               {-std::numeric_limits<double>::infinity(), 1}};
  for (const auto& c : cases) {
    uint8_t table[256];
    double v = c.value;
    BuildColourRemap(table, SetTo, &v);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], c.index) << c.value << " " << i;
  }
  // A value of 254.5 becomes 255 before the search: a lone entry at 255 distinguishes it from 254.
  for (PalEntry& e : GamePalette) e = PalEntry{0, 0, 0, 0};
  GamePalette[20] = PalEntry{255, 255, 255, 0};
  GamePalette[21] = PalEntry{254, 254, 254, 0};
  GamePalette[22] = PalEntry{0, 0, 1, 0};
  uint8_t mask[256] = {};
  mask[20] = mask[21] = mask[22] = 1;
  for (const auto& [value, index] :
       {std::pair{254.5, 20}, std::pair{254.4, 21}, std::pair{-0.7, 22}}) {
    uint8_t table[256];
    double v = value;
    BuildColourRemapMasked(table, SetTo, &v, mask);
    EXPECT_EQ(table[0], index) << value;
  }
}

TEST_F(ImagesTest, ShiftsAndTheMatrix) {
  const struct {
    void (*shift)(double*, double*, double*, void*);
    double amount;
    double out[3];
  } cases[] = {
      {ColourShiftRed, 0, {10, 20, 30}},   {ColourShiftGreen, 0, {10, 20, 30}},
      {ColourShiftBlue, 0, {10, 20, 30}},  {ColourShiftRed, 1, {60, 0, 0}},
      {ColourShiftGreen, 1, {0, 60, 0}},   {ColourShiftBlue, 1, {0, 0, 60}},
      {ColourShiftRed, 0.5, {35, 10, 15}}, {ColourShiftBlue, 0.5, {5, 10, 45}},
  };
  for (const auto& c : cases) {
    double r = 10, g = 20, b = 30, a = c.amount;
    c.shift(&r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(r, c.out[0]);
    EXPECT_DOUBLE_EQ(g, c.out[1]);
    EXPECT_DOUBLE_EQ(b, c.out[2]);
  }
  // Offset, then the component from itself, then from the other two, in each row's order.
  double m[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  double r = 1, g = 10, b = 100;
  ColourMatrix(&r, &g, &b, m);
  EXPECT_DOUBLE_EQ(r, 1 + 2 * 1 + 3 * 10 + 4 * 100);
  EXPECT_DOUBLE_EQ(g, 5 + 6 * 10 + 7 * 1 + 8 * 100);
  EXPECT_DOUBLE_EQ(b, 9 + 10 * 100 + 11 * 1 + 12 * 10);

  // A full shift toward red: a grey (i, i, i) becomes (3i, 0, 0), clamped at 255, and finds its
  // entry on a red ramp.
  for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{(uint8_t)i, 0, 0, 0};
  GamePalette[0] = PalEntry{0, 0, 0, 0};
  GamePalette[10] = PalEntry{10, 10, 10, 0};
  GamePalette[200] = PalEntry{200, 200, 200, 0};
  uint8_t table[256];
  double one = 1;
  BuildColourRemap(table, ColourShiftRed, &one);
  EXPECT_EQ(table[10], 30);
  EXPECT_EQ(table[0], 1);  // (0, 0, 0): 0 is never chosen
  EXPECT_EQ(table[200], 254);
}

TEST_F(ImagesTest, NearestEntryExclusionsTiesAndMasks) {
  for (PalEntry& e : GamePalette) e = PalEntry{200, 0, 0, 0};
  GamePalette[0] = PalEntry{10, 20, 30, 0};
  GamePalette[255] = PalEntry{40, 50, 60, 0};
  GamePalette[7] = PalEntry{10, 20, 30, 0};
  GamePalette[9] = PalEntry{10, 20, 31, 0};
  GamePalette[12] = PalEntry{10, 20, 31, 0};
  GamePalette[30] = PalEntry{40, 50, 61, 0};
  GamePalette[31] = PalEntry{40, 50, 59, 0};
  EXPECT_EQ(NearestPaletteIndex(10, 20, 30, -1), 7);  // entry 0 matches exactly but is never chosen
  EXPECT_EQ(NearestPaletteIndex(10, 20, 30, 7), 9);   // the excluded entry, then the lower of a tie
  EXPECT_EQ(NearestPaletteIndex(40, 50, 60, -1), 30);  // 255 never; 30 and 31 tie
  uint8_t mask[256] = {};
  EXPECT_EQ(NearestPaletteIndexMasked(10, 20, 30, nullptr), 1);
  EXPECT_EQ(NearestPaletteIndexMasked(10, 20, 30, mask), 1);
  mask[12] = 1;
  mask[31] = 1;
  EXPECT_EQ(NearestPaletteIndexMasked(10, 20, 30, mask), 12);
  EXPECT_EQ(NearestPaletteIndexMasked(40, 50, 60, mask), 31);
  mask[0] = mask[255] = 1;
  EXPECT_EQ(NearestPaletteIndexMasked(40, 50, 60, mask), 31);
  // A mask allowing only 10 maps every colour to 10.
  uint8_t only10[256] = {};
  only10[10] = 1;
  uint8_t table[256];
  double zero = 0;
  BuildColourRemapMasked(table, ColourShiftGreen, &zero, only10);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 10) << i;
}

}  // namespace
}  // namespace imagestest
