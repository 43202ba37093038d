// The scale tables, the row compressor and the record layout.
#include <gtest/gtest.h>

#include <vector>

#include "Core/sprites/Sprite.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;

TEST(SpriteRecord, ScaleTablesDivideEveryCountForEveryReduction) {
  InitSprites();
  // Row n holds division by n + 1, so row 0 leaves a count as it is, and row 2 splits 7 into two
  // threes with 1 left over.
  EXPECT_EQ(gScaleQuot[2][7], 2);
  EXPECT_EQ(gScaleRem[2][7], 1);
  for (int n = 0; n < kScaleRows; ++n)
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(gScaleQuot[n][c], c / (n + 1)) << n << " " << c;
      ASSERT_EQ(gScaleRem[n][c], c % (n + 1)) << n << " " << c;
    }
}

TEST(SpriteRecord, BodyFollowsHeaderAndSaveAreaUsesBothPointerSlots) {
  std::vector<uint8_t> rec = gwtools::MakeSpriteRecord({0x01, 0x05, 0x00}, 1, 1, 0, 0, 0, 0, true);
  ts::SpriteBuffer buf(rec, true);
  SpriteHeader* s = buf.get();
  // The literal 24 pins the header size, so a field that shifts the body fails here.
  EXPECT_EQ(SpriteBody(s), reinterpret_cast<uint8_t*>(s) + 24);
  EXPECT_EQ(SpriteSaveArea(s), nullptr);
  uint8_t area[4];
  SpriteSetSaveArea(s, area);
  EXPECT_EQ(SpriteSaveArea(s), area);
  EXPECT_EQ(SpriteBody(s)[0], 0x01);  // the pointer lives in the header, not over the body
}

// One row, its transparent key and the codes expected for it. A code of 0x01 to 0x7F repeats the
// next byte that many times, 0x80 skips as many pixels as the next byte says, a code above 0x80 is
// followed by code - 0x80 literal pixels, and 0 ends the row.
struct CompressCase {
  const char* name;
  std::vector<uint8_t> row;
  uint8_t key;
  std::vector<uint8_t> bytes;
};

// The parentheses pick the count-and-value constructor; braces would be read as a list of bytes.
static std::vector<uint8_t> Repeat(uint8_t v, int n) { return std::vector<uint8_t>(n, v); }
// No two neighbours are equal, so the row offers no run to fill and must go out as literals.
static std::vector<uint8_t> Alternating(int n) {
  std::vector<uint8_t> v;
  for (int i = 0; i < n; ++i) v.push_back((uint8_t)(1 + i % 2));
  return v;
}
static std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Long runs split at the largest count a code can hold: 300 transparent pixels become skips of 255
// and 45, and 300 equal ones become fills of 127, 127 and 46. With 129 equal pixels the 2 left
// after the first fill are too few for another and go out as a literal.
TEST(SpriteCompressor, RowsCompressToTheExpectedBytes) {
  const CompressCase cases[] = {
      {"one opaque pixel", {5}, 0, {0x01, 0x05, 0x00}},
      {"wholly transparent 300", Repeat(0, 300), 0, {0x80, 0xFF, 0x80, 0x2D, 0x00}},
      {"skip then fill", {0, 0, 0, 0, 0, 4, 4, 4}, 0, {0x80, 0x05, 0x03, 0x04, 0x00}},
      {"literal of three", {1, 2, 3}, 0, {0x83, 0x01, 0x02, 0x03, 0x00}},
      {"equal pair ends a row", {7, 7}, 0, {0x82, 0x07, 0x07, 0x00}},
      {"pixel then key at the end", {6, 0}, 0, {0x81, 0x06, 0x80, 0x01, 0x00}},
      {"fill 300", Repeat(9, 300), 0, {0x7F, 9, 0x7F, 9, 0x2E, 9, 0x00}},
      {"fill 129", Repeat(9, 129), 0, {0x7F, 9, 0x82, 9, 9, 0x00}},
      {"mixed runs",
       {5, 5, 5, 5, 1, 2, 2, 2, 3},
       0,
       {0x04, 0x05, 0x81, 0x01, 0x03, 0x02, 0x01, 0x03, 0x00}},
      {"pixel before a key", {4, 0, 0}, 0, {0x81, 0x04, 0x80, 0x02, 0x00}},
      {"key other than 0", {0, 255, 255, 0}, 255, {0x81, 0x00, 0x80, 0x02, 0x01, 0x00, 0x00}},
      {"literal stops at 127", Alternating(130), 0,
       Cat(Cat({0xFF}, Alternating(127)), {0x83, 2, 1, 2, 0x00})},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(2 * c.row.size() + 1);
    const int n = SpriteCompressRow(c.row.data(), out.data(), (int)c.row.size(), c.key);
    out.resize(n);
    EXPECT_EQ(out, c.bytes) << c.name;
  }
}

TEST(SpriteCompressor, RandomRowsRoundTripWithinTheBound) {
  uint32_t seed = 12345;
  for (int trial = 0; trial < 3000; ++trial) {
    // The shift leaves at most 16 bits, so the cast stays non-negative and the width falls in 1 to
    // 400.
    const int width = 1 + (int)((seed = seed * 1103515245u + 12345u) >> 16) % 400;
    const uint8_t key = (uint8_t)(trial % 3 == 0 ? 0 : trial % 256);
    gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, width, 1, key, trial % 5 * 25);
    // The 16 spare bytes keep a small overrun inside the vector, where the 0xCC check can see it.
    std::vector<uint8_t> out(2 * width + 1 + 16, 0xCC);
    const int n = SpriteCompressRow(pic.pixels.data(), out.data(), width, key);
    ASSERT_LE(n, 2 * width + 1);
    ASSERT_EQ(out[2 * width + 1], 0xCC);  // nothing written past the bound
    std::vector<int> dec = ts::DecodeBody(out.data(), width, 1);
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(dec[x], pic.pixels[x] == key ? -1 : pic.pixels[x]) << "trial " << trial;
    // The codes the compressor makes: fills of 3 or more except a lone last pixel, no 0 skip.
    const uint8_t* b = out.data();
    // Counts the pixels covered so far, so at each code it is the column where that code starts.
    int col = 0;
    while (*b) {
      const uint8_t code = *b++;
      if (code < 0x80) {
        if (code < 3) {
          ASSERT_TRUE(code == 1 && col == width - 1) << "trial " << trial;
        }
        col += code;
        // A fill has one colour byte whatever its count.
        b++;
      } else if (code == 0x80) {
        ASSERT_NE(*b, 0);
        col += *b++;
      } else {
        // A literal moves the column and the read position by the same amount, one byte a pixel.
        col += code - 0x80;
        b += code - 0x80;
      }
    }
    // The codes before the end byte must cover the row exactly, trailing transparent pixels
    // included.
    ASSERT_EQ(col, width);
  }
}

// Opaque and transparent pixels alternate, so none can share a code: each 9 costs 0x81 and its
// colour, each 0 costs 0x80 and a count of 1. That is 400 bytes for 200 pixels, and the end byte
// makes 401.
TEST(SpriteCompressor, WorstCaseRowTakesTwoBytesAPixelPlusOne) {
  std::vector<uint8_t> row;
  for (int i = 0; i < 200; ++i) row.push_back(i % 2 ? 0 : 9);
  std::vector<uint8_t> out(401);
  EXPECT_EQ(SpriteCompressRow(row.data(), out.data(), 200, 0), 401);
}

// The check every loader makes of a record before the blitters may draw it.
TEST(SpriteRecord, BodiesAreValidOnlyWhenTheirRowsMatchTheHeader) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    int width, height;
    bool valid;
  };
  // Each row must add up to the width: the first case gives 2 + 3 + 2 = 7. Bytes left over after
  // the last row are accepted.
  const Case cases[] = {
      {"fill, skip and literal", {0x02, 5, 0x80, 3, 0x82, 1, 2, 0x00}, 7, 1, true},
      {"two rows", {0x01, 5, 0x00, 0x80, 0x01, 0x00}, 1, 2, true},
      {"wholly transparent 300", {0x80, 0xFF, 0x80, 0x2D, 0x00}, 300, 1, true},
      {"row short of the width", {0x02, 5, 0x00}, 3, 1, false},
      {"row past the width", {0x7F, 5, 0x7F, 5, 0x00}, 16, 1, false},
      {"a row too few", {0x01, 5, 0x00}, 1, 2, false},
      {"row without its end", {0x01, 5}, 1, 1, false},
      {"empty row", {0x00, 0x01, 5, 0x00}, 1, 2, false},
      {"fill colour past the body", {0x01}, 1, 1, false},
      {"literal past the body", {0x83, 1, 2}, 3, 1, false},
      {"empty body", {}, 1, 1, false},
      {"width 0", {0x00}, 0, 1, false},
      {"height 0", {}, 1, 0, false},
      {"negative width", {0x01, 5, 0x00}, -1, 1, false},
      {"bytes after the last row", {0x01, 5, 0x00, 0xFF, 0xFF}, 1, 1, true},
  };
  for (const Case& c : cases) {
    ts::SpriteBuffer s(gwtools::MakeSpriteRecord(c.body, c.width, c.height));
    const int64_t size = kSpriteHeaderSize + (int64_t)c.body.size();
    EXPECT_EQ(SpriteRecordValid(s.get(), size), c.valid ? 1 : 0) << c.name;
  }
  // The body must lie inside the bytes the record is held in.
  ts::SpriteBuffer s(gwtools::MakeSpriteRecord({0x01, 5, 0x00}, 1, 1));
  // Two bytes of body leave out the row's end byte, and 10 bytes do not even hold the header.
  EXPECT_EQ(SpriteRecordValid(s.get(), kSpriteHeaderSize + 2), 0);
  EXPECT_EQ(SpriteRecordValid(s.get(), 10), 0);
  // A negative body size is refused even when the size passed in is ample.
  s.get()->bodySize = -1;
  EXPECT_EQ(SpriteRecordValid(s.get(), 100), 0);
}

// Whatever the compressor and the bank builder make is valid and decodes to its picture.
TEST(SpriteRecord, CompressedAndBuiltBodiesAreValid) {
  uint32_t seed = 8;
  for (int i = 0; i < 40; ++i) {
    const int w = 1 + (int)(seed % 300), h = 1 + i % 7;
    gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, w, h, 0, i * 2);
    // The two encoders need not choose the same codes, so their bodies are not compared with each
    // other; each has to decode to the picture.
    for (const auto& body : {ts::CompressPicture(p, 0), gwtools::EncodeSpriteBody(p, 0)}) {
      ts::SpriteBuffer s(gwtools::MakeSpriteRecord(body, w, h));
      ASSERT_EQ(SpriteRecordValid(s.get(), kSpriteHeaderSize + (int64_t)body.size()), 1) << i;
      const std::vector<int> decoded = ts::DecodeBody(SpriteBody(s.get()), w, h);
      for (size_t k = 0; k < decoded.size(); ++k)
        ASSERT_EQ(decoded[k], p.pixels[k] == 0 ? -1 : p.pixels[k]) << i << " " << k;
    }
  }
}
