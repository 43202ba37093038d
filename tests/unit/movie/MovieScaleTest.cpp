// The scalers against a per-pixel reference, inside guard bytes, and the small pixel routines on
// their worked examples.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Src/MovieScale.h"

namespace {

// Each output buffer gets this many bytes in front and behind, so a store that runs over either
// edge of the image changes a guard byte instead of passing unseen.
constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0x5C;

// The fixed seed makes the bytes the same on every run, so a failing position can be reproduced.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)rng();
  return v;
}

// The factor divides the image size to give the source size. With blackOddRows set, odd output
// rows must be 0 instead of repeating the row above.
struct ScaleCase {
  const char* name;
  void (*scale)(const uint8_t*, uint8_t*, int32_t);
  int factor;
  bool blackOddRows;
};

TEST(MovieScale, ScalersReplicateEverySourcePixel) {
  const ScaleCase cases[] = {
      {"2x", ScaleFrame2x, 2, false},
      {"4x", ScaleFrame4x, 4, false},
      {"2x lines", ScaleFrame2xLines, 2, true},
  };
  // Every form of the code this processor runs: 16-, 32- and 64-byte stores.
  for (int width : {16, 32, 0})
    for (const ScaleCase& c : cases) {
      // A width that is refused is skipped, so the widths really tested depend on the processor.
      if (!ScaleFrameUseWidth(width)) continue;
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
      const int sw = kMovieImageWidth / c.factor, sh = kMovieImageHeight / c.factor;
      const std::vector<uint8_t> src = Noise((size_t)sw * sh, 5);
      std::vector<uint8_t> dst(kMovieImageBytes + 2 * kGuard, kGuardByte);
      // The image area starts as neither guard bytes nor zeros, so black rows pass only if the
      // scaler writes them.
      std::fill(dst.begin() + kGuard, dst.end() - kGuard, 0xAB);
      c.scale(src.data(), dst.data() + kGuard, 19200);
      for (size_t i = 0; i < kGuard; ++i) {
        ASSERT_EQ(dst[i], kGuardByte);
        ASSERT_EQ(dst[dst.size() - 1 - i], kGuardByte);
      }
      for (int y = 0; y < kMovieImageHeight; ++y)
        for (int x = 0; x < kMovieImageWidth; ++x) {
          // At factor 4, output x 7, y 5 comes from source column 1, row 1. In the lines case, y 2
          // shows source row 1 and y 3 is black.
          const uint8_t want =
              c.blackOddRows && (y & 1) ? 0 : src[(size_t)(y / c.factor) * sw + x / c.factor];
          ASSERT_EQ(dst[kGuard + (size_t)y * kMovieImageWidth + x], want) << x << "," << y;
        }
    }
  // The width is a setting that outlives this test, so the loop's last choice is put back to 0.
  ScaleFrameUseWidth(0);
}

TEST(MovieScale, CopyDwordsCopiesWholeWordsOnly) {
  const struct {
    int32_t bytes;
    // Counts round down to a multiple of 4, so 7 copies 4 bytes and 3 copies none. A negative
    // count must copy nothing.
    int copied;
  } cases[] = {{7, 4}, {3, 0}, {0, 0}, {8, 8}, {4, 4}, {-5, 0}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> dst(9, 0);
    CopyDwords(dst.data(), src.data(), c.bytes);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst[i], i < c.copied ? src[i] : 0) << c.bytes << " " << i;
  }
}

TEST(MovieScale, CopyNonZeroKeepsTheDestinationUnderZeros) {
  const uint8_t src[] = {0, 5, 0, 0, 7};
  // The sixth byte lies beyond the count of 5 and must survive.
  uint8_t dst[] = {1, 1, 1, 1, 1, 9};
  CopyNonZero(dst, src, 5);
  const uint8_t want[] = {1, 5, 1, 1, 7, 9};
  EXPECT_EQ(memcmp(dst, want, 6), 0);
  uint8_t untouched[] = {3, 3};
  // The source here begins with 5, so a routine that copied before testing its count would show.
  CopyNonZero(untouched, src + 1, 0);
  EXPECT_EQ(untouched[0], 3);

  // Against a byte loop over every pairing of zero and non-zero, at odd and even starts.
  const std::vector<uint8_t> s = Noise(1001, 8);
  std::vector<uint8_t> sparse(s);
  // Plain noise holds a zero only about once in 256 bytes; clearing the multiples of 3 makes about
  // a third of them zero.
  for (size_t i = 0; i < sparse.size(); ++i)
    if (s[i] % 3 == 0) sparse[i] = 0;
  for (int start : {0, 1}) {
    std::vector<uint8_t> d = Noise(1001, 9), want2 = d;
    for (int i = start; i < 1001; ++i)
      if (sparse[i]) want2[i] = sparse[i];
    // Start 1 leaves a count of 1000 and start 0 the odd count 1001; byte 0 must stay as it was
    // when the start is 1.
    CopyNonZero(d.data() + start, sparse.data() + start, 1001 - start);
    EXPECT_EQ(d, want2) << start;
  }
}

TEST(MovieScale, TransposeBits8TurnsRowsIntoColumns) {
  const uint8_t src[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x80};
  uint8_t dst[8];
  memset(dst, 0xCC, sizeof dst);
  TransposeBits8(src, dst, 1);
  // The high bit is the leftmost pixel. Row 0 gives bit 0 and row 7 gives bit 7 of column 0, hence
  // 0x81.
  const uint8_t want[8] = {0x81, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(dst, want, 8), 0);

  // Three bytes a row: output byte 8c + k holds pixel 8c + k of row r in bit r.
  const std::vector<uint8_t> img = Noise(24, 10);
  std::vector<uint8_t> out(24 + 1, 0xCC);
  TransposeBits8(img.data(), out.data(), 3);
  for (int p = 0; p < 24; ++p) {
    int column = 0;
    // For p = 10 this reads bit 5 of the second byte in each row.
    for (int r = 0; r < 8; ++r) column |= ((img[r * 3 + p / 8] >> (7 - p % 8)) & 1) << r;
    EXPECT_EQ(out[p], column) << p;
  }
  EXPECT_EQ(out[24], 0xCC);
}

TEST(MovieScale, SlopesStepTwoRowsForThreeColumns) {
  struct Case {
    const char* name;
    void (*draw)(uint8_t*, int16_t, uint8_t);
    // The upward slope ends five rows above its start, so it needs room over it in the image.
    int startRow;
    std::vector<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {"down",
       DrawSlopeDown,
       0,
       {{0, 5}, {1, 6}, {1, 7}, {2, 8}, {3, 9}, {3, 10}, {4, 11}, {5, 12}, {5, 13}}},
      {"up",
       DrawSlopeUp,
       20,
       {{20, 5}, {19, 6}, {19, 7}, {18, 8}, {17, 9}, {17, 10}, {16, 11}, {15, 12}, {15, 13}}},
  };
  // The offsets below are worked out with 640, so they hold only while the global width has that
  // value.
  ASSERT_EQ(gMovieImageWidth, 640);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image(kMovieImageBytes, 0);
    // A count of 3 draws nine columns: each unit is one pixel in a row, then two in the next.
    c.draw(image.data() + c.startRow * 640 + 5, 3, 0x99);
    std::vector<uint8_t> want(kMovieImageBytes, 0);
    for (auto [row, column] : c.pixels) want[row * 640 + column] = 0x99;
    EXPECT_EQ(image, want);
    std::vector<uint8_t> none(kMovieImageBytes, 0);
    // With a count of 0 not even the starting pixel may be drawn.
    c.draw(none.data() + c.startRow * 640 + 5, 0, 0x99);
    EXPECT_EQ(none, std::vector<uint8_t>(kMovieImageBytes, 0));
  }
}

}  // namespace
