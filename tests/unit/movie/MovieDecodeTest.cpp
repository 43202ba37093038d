// The block decoder: every opcode on hand-made bytes, the pattern table against its rule, whole
// frames, and the bounded form against the per-pixel reference on random and broken frames.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BlockStrip.h"
#include "Src/MovieBanked.h"
#include "Src/MovieDecode.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;
using mf::Bytes;

namespace {

// Runs first in its program (and alone under ctest): the state a program starts with.
TEST(MovieDecodeState, StartsWithTheDocumentedValues) {
  EXPECT_EQ(gBlockColumns, 80);
  EXPECT_EQ(gBlockRows, 60);
  EXPECT_EQ(gFrameType, 1);
  EXPECT_EQ(gFrameSpare, 1);
  EXPECT_EQ(gDestPitch, 640);
  EXPECT_EQ(gRowStep, 632);
  EXPECT_EQ(gDestBase, nullptr);
  EXPECT_EQ(gBlockRow, 0);
  EXPECT_EQ(gCodeColours[0], 0);
  EXPECT_EQ(gCodeColours[1], 0);
  EXPECT_EQ(gCurrentBank, 0);
  EXPECT_EQ(gPageRow, 60);
  // The display-memory output path's own.
  EXPECT_EQ(gBankGranularity, 4u);
  EXPECT_EQ(gDisplayStartLine, 0u);
  EXPECT_EQ(gDisplayStartPixel, 0u);
  EXPECT_EQ(gDisplayPageOffset, 0u);
  EXPECT_EQ(gAppliedStartLine, 0u);
  EXPECT_EQ(gAppliedStartPixel, 0u);
  EXPECT_EQ(gAppliedPageOffset, 0u);
  EXPECT_EQ(gDisplayStartForce, 0u);
  EXPECT_EQ(gRetraceInverted, 0);
  const pc::RealModeRegisters zero = {};
  EXPECT_EQ(memcmp(&gRealModeRegs, &zero, sizeof zero), 0);
}

using blockstrip::AllRows;
using blockstrip::BlockResult;
using blockstrip::kBackground;
using blockstrip::kU;
using blockstrip::Rows;

// One block through BlockDispatch in the middle of a strip three blocks wide (pitch 24).
BlockResult RunBlock(const Bytes& bytes) {
  return blockstrip::RunStrip(bytes, 24, [](const uint8_t* src, uint8_t* out) {
    gBlockColumns = 1;
    gDestPitch = 24;
    gRowStep = 16;
    return BlockDispatch(src, out);
  });
}

struct OpcodeCase {
  const char* name;
  Bytes bytes;
  Rows expect;
};

std::vector<OpcodeCase> OpcodeCases() {
  std::vector<OpcodeCase> cases;
  Rows r;

  cases.push_back({"Fill", {0x00, 0x33}, AllRows(0x33)});

  // Both index bytes of a row come before that row's literals.
  r = AllRows(1);
  r[0] = {1, 1, 1, 1, 0x40, 0x41, 0x42, 0x43};
  r[1] = {1, 2, 3, 0x44, 0x45, 3, 2, 1};
  r[2] = {2, 2, 2, 2, 3, 3, 3, 3};
  r[3] = {0x46, 1, 1, 1, 1, 1, 1, 0x47};
  cases.push_back(
      {"Pattern",
       {0x04, 1,    2,    3,    0x00, 0xFF, 0x40, 0x41, 0x42, 0x43, 0x1B, 0xE4, 0x44, 0x45,
        0x55, 0xAA, 0xC0, 0x03, 0x46, 0x47, 0,    0,    0,    0,    0,    0,    0,    0},
       r});

  r = AllRows(5);
  r[0] = {5, 6, 7, 0x50, 5, 5, 5, 5};
  r[2] = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};
  cases.push_back({"RowPattern",
                   {0x08, 5, 6, 7, 0xA0, 0x1B, 0x00, 0x50, 0xFF, 0xFF, 0x51, 0x52, 0x53, 0x54, 0x55,
                    0x56, 0x57, 0x58},
                   r});

  r = AllRows(1);
  r[0] = {1, 2, 3, 0x44, 1, 1, 1, 1};
  r[7] = {1, 1, 1, 1, 0x55, 3, 2, 1};
  cases.push_back({"HalfPatternFill", {0x0C, 1, 2, 3, 0x01, 0x80, 0x1B, 0x44, 0xE4, 0x55}, r});

  // Mask 0xBFFF: only half row 1 (row 0 right) takes four raw bytes.
  r = AllRows(2);
  r[0] = {1, 2, 3, 0x60, 0x61, 0x62, 0x63, 0x64};
  {
    Bytes b = {0x10, 1, 2, 3, 0xFF, 0xBF, 0x1B, 0x60, 0x61, 0x62, 0x63, 0x64};
    b.insert(b.end(), 14, 0x55);
    cases.push_back({"HalfPatternRaw", b, r});
  }

  // Mask bytes 0x80, 0x40: the left column is coded in row 1, the right one in row 0.
  r = AllRows(0);
  for (int y = 0; y < 8; ++y) r[y] = {1, 2, 3, 0x70, 0x71, 3, 2, 1};
  r[0] = {1, 1, 1, 1, 0x71, 3, 2, 1};
  cases.push_back({"ColumnRepeat", {0x14, 1, 2, 3, 0x80, 0x40, 0x1B, 0x70, 0xE4, 0x71}, r});

  // A repeated index with a code 3 reads a fresh literal in every row, left column first.
  for (int y = 0; y < 8; ++y) {
    const int left = y == 0 ? 1 : 0x80 + y - 1;
    r[y] = {1, 1, 1, left, 0x87 + y, 1, 1, 1};
  }
  cases.push_back({"ColumnRepeatCodes",
                   {0x18, 1,    2,    3,    0x80, 0x40, 0x03, 0x80, 0x81, 0x82, 0x83, 0x84,
                    0x85, 0x86, 0xC0, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E},
                   r});

  // Row 0: pixel 0 code 0 (its literal follows the codes), pixels 1 to 7 codes 1 to 7; row 1
  // all literals; the rest colour 1.
  r = AllRows(0x11);
  r[0] = {0x90, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
  r[1] = {0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98};
  {
    Bytes b = {0x1C, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x88, 0xC6, 0xFA, 0x90,
               0,    0,    0,    0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98};
    for (int y = 2; y < 8; ++y) b.insert(b.end(), {0x49, 0x92, 0x24});
    cases.push_back({"Code3", b, r});
  }

  // Row 0 patterned, each index right before its literals; the others mono rows.
  r = AllRows(1);
  r[0] = {0xA0, 1, 1, 1, 1, 1, 1, 0xA1};
  r[1] = {1, 2, 1, 2, 1, 2, 1, 2};
  r[2] = {2, 2, 2, 2, 1, 1, 1, 1};
  r[7] = {1, 1, 1, 1, 1, 1, 1, 2};
  cases.push_back(
      {"RowMono", {0x20, 1, 2, 3, 0x80, 0xC0, 0xA0, 0x03, 0xA1, 0x55, 0xF0, 0, 0, 0, 0, 0x01}, r});

  // The worked example, then the last literal carried into row 1.
  r = AllRows(5);
  r[0] = {5, 9, 0, 0x21, 0x22, 5, 5, 5};
  r[1] = {0x22, 5, 5, 5, 5, 5, 5, 5};
  {
    Bytes b = {0x24, 5, 9, 0x1B, 0xC0, 0x21, 0x22, 0x80, 0x00};
    b.insert(b.end(), 12, 0x00);
    cases.push_back({"Code2", b, r});
  }

  // Half rows 0 and 3 coded; the last literal carries from one to the next.
  r = AllRows(5);
  r[0] = {0x31, 0x32, 0x33, 5, 5, 5, 5, 5};
  r[1] = {5, 5, 5, 5, 0x33, 5, 0x34, 0x34};
  cases.push_back({"HalfCode2", {0x28, 5, 9, 0x00, 0x90, 0xFC, 0x31, 0x32, 0x33, 0x8E, 0x34}, r});

  cases.push_back({"Skip", {0x2C}, AllRows(kU)});

  r = AllRows(kU);
  r[0] = {1, 2, 3, 0x44, kU, kU, kU, kU};
  r[7] = {kU, kU, kU, kU, 0x55, 3, 2, 1};
  cases.push_back({"HalfPatternSkip", {0x30, 1, 2, 3, 0x01, 0x80, 0x1B, 0x44, 0xE4, 0x55}, r});
  return cases;
}

TEST(MovieDecodeOpcodes, HandMadeBlocks) {
  for (const OpcodeCase& c : OpcodeCases()) {
    SCOPED_TRACE(c.name);
    const BlockResult res = RunBlock(c.bytes);
    EXPECT_EQ(res.used, (ptrdiff_t)c.bytes.size());
    EXPECT_TRUE(res.neighboursUntouched);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(res.pixels[y], c.expect[y]) << "row " << y;
    // The reference reads the same bytes into the same pixels.
    std::array<uint8_t, 64> ref;
    ref.fill(kBackground);
    bool cut = false;
    EXPECT_EQ(mf::RefDecodeBlock(c.bytes.data(), c.bytes.size(), ref.data(), 8, &cut),
              c.bytes.size());
    EXPECT_FALSE(cut);
    for (int i = 0; i < 64; ++i) {
      const int want = c.expect[i / 8][i % 8];
      EXPECT_EQ(ref[i], want == kU ? kBackground : want) << "reference pixel " << i;
    }
  }
}

TEST(MovieDecodeOpcodes, CodeColoursKeepTheLastTwoColourBlock) {
  RunBlock({0x24, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(gCodeColours[0], 7);
  EXPECT_EQ(gCodeColours[1], 8);
  RunBlock({0x28, 3, 4, 0, 0});
  EXPECT_EQ(gCodeColours[0], 3);
  EXPECT_EQ(gCodeColours[1], 4);
}

// Bytes above 0x30 or off the multiples of 4 (the upper table entries included) take only
// themselves and leave the block.
TEST(MovieDecodeOpcodes, UnknownBytesSkipTheirBlock) {
  for (int op :
       {0x01, 0x02, 0x03, 0x31, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x58, 0x68, 0x80, 0xFF}) {
    SCOPED_TRACE(op);
    const BlockResult res = RunBlock({(uint8_t)op, 0x00, 0x33});
    EXPECT_EQ(res.used, 1);
    EXPECT_TRUE(res.neighboursUntouched);
    EXPECT_EQ(res.pixels, AllRows(kU));
  }
}

// The most each opcode can take: every mask bit set and every code a literal (all bytes 0xFF;
// for the 3-bit codes, whose literal code is 0, zero bytes after the colours). The longest fits
// the decoder's margin exactly.
TEST(MovieDecodeOpcodes, LongestBlocksFitTheMargin) {
  const std::pair<uint8_t, size_t> longest[] = {
      {0x00, 2},  {0x04, 84}, {0x08, 85}, {0x0C, 86}, {0x10, 86}, {0x14, 86}, {0x18, 86},
      {0x1C, 96}, {0x20, 85}, {0x24, 83}, {0x28, 85}, {0x2C, 1},  {0x30, 86},
  };
  size_t most = 0;
  for (const auto& [op, size] : longest) {
    SCOPED_TRACE(op);
    Bytes b(kMaxBlockBytes + 8, 0xFF);
    b[0] = op;
    if (op == 0x1C) std::fill(b.begin() + 8, b.end(), 0x00);
    EXPECT_EQ(RunBlock(b).used, (ptrdiff_t)size);
    most = std::max(most, size);
  }
  EXPECT_EQ(most, (size_t)kMaxBlockBytes);
}

// Every index against the bit-pair rule: codes 0 to 2 the colours, 3 the literals in order.
TEST(MovieDecodePatterns, AllIndicesFollowTheRule) {
  const uint8_t a = 0xA1, b = 0xB2, c = 0xC3;
  const uint8_t literals[5] = {0x10, 0x11, 0x12, 0x13, 0x14};
  for (int i = 0; i < 256; ++i) {
    uint8_t want[4];
    int next = 0;
    for (int k = 0; k < 4; ++k) {
      const int code = (i >> (6 - 2 * k)) & 3;
      want[k] = code == 0 ? a : code == 1 ? b : code == 2 ? c : literals[next++];
    }
    uint8_t out[8] = {};
    const RowResult r = QuadPatterns[(uint8_t)i](literals, out, PackColours(a, b, c, 0x77));
    EXPECT_EQ(r.src - literals, next) << "index " << i;
    const uint32_t expect = want[0] | want[1] << 8 | want[2] << 16 | (uint32_t)want[3] << 24;
    EXPECT_EQ(r.value, expect) << "index " << i;
    EXPECT_EQ(RowRoutines[kQuadPatternsFirst + i], QuadPatterns[(uint8_t)i]);
    for (uint8_t v : out) EXPECT_EQ(v, 0) << "a pattern writes nothing itself";
  }
}

TEST(MovieDecodePatterns, TheWorkedExamples) {
  const uint8_t lit[4] = {0x61, 0x62, 0x63, 0x64};
  const uint32_t abc = PackColours(1, 2, 3);
  EXPECT_EQ(QuadPatterns[0x00](lit, nullptr, abc).value, 0x01010101u);
  const RowResult r1b = QuadPatterns[0x1B](lit, nullptr, abc);
  EXPECT_EQ(r1b.value, 0x61030201u);
  EXPECT_EQ(r1b.src, lit + 1);
  EXPECT_EQ(QuadPatterns[0xE4](lit, nullptr, abc).value, 0x01020361u);
  const RowResult rff = QuadPatterns[0xFF](lit, nullptr, abc);
  EXPECT_EQ(rff.value, 0x64636261u);
  EXPECT_EQ(rff.src, lit + 4);
}

TEST(MovieDecodePatterns, Code2QuadCarriesTheLastLiteral) {
  // The code byte, then the literals, as they stand in the stream.
  const uint8_t stream[3] = {0x1B, 0x21, 0x22};
  const uint8_t* lits = stream + 1;
  const uint8_t* s = lits;
  uint8_t last = 0;
  EXPECT_EQ(BlockCode2Quad(s, 0x1B, 5, 9, last), 0x21000905u);
  EXPECT_EQ(BlockCode2Quad(s, 0xC0, 5, 9, last), 0x05050522u);
  EXPECT_EQ(BlockCode2Quad(s, 0xAA, 5, 9, last), 0x22222222u);
  EXPECT_EQ(s, lits + 2);
  EXPECT_EQ(last, 0x22);
}

// ---- whole frames ------------------------------------------------------------------------------

Bytes FrameOf(int width, int height, int type, const Bytes& blocks) {
  Bytes f(4 + blocks.size());
  f[0] = (uint8_t)width, f[1] = (uint8_t)height, f[2] = (uint8_t)type, f[3] = 0x5A;
  std::copy(blocks.begin(), blocks.end(), f.begin() + 4);
  return mf::Record(f);
}

TEST(MovieDecodeFrame, OneBlockFrameFillsAndTakesTwoBytes) {
  // A 2 by 1 frame: the second block lands right behind the first one's two bytes.
  const Bytes rec = FrameOf(2, 1, 0, {0x00, 0x33, 0x00, 0x44});
  std::vector<uint8_t> out(16 * 8, 0);
  EXPECT_EQ(DecodeFrame(rec.data(), out.data()), out.data());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(out[y * 16 + x], x < 8 ? 0x33 : 0x44);
  const Bytes one = FrameOf(1, 1, 0, {0x00, 0x33});
  std::vector<uint8_t> small(64, 0);
  DecodeFrame(one.data(), small.data());
  EXPECT_EQ(small, std::vector<uint8_t>(64, 0x33));
}

TEST(MovieDecodeFrame, HeaderSetsTheStateAndEachFrameItsPitch) {
  const uint16_t page = gPageRow;
  // 2 by 2 blocks: block (c, r) filled with 0x10 + 2r + c.
  const Bytes a = FrameOf(2, 2, 4, {0x00, 0x10, 0x00, 0x11, 0x00, 0x12, 0x00, 0x13});
  std::vector<uint8_t> outA(16 * 16, 0);
  DecodeFrame(a.data(), outA.data());
  EXPECT_EQ(gBlockColumns, 2);
  EXPECT_EQ(gBlockRows, 2);
  EXPECT_EQ(gFrameType, 4);
  EXPECT_EQ(gFrameSpare, 0x5A);
  EXPECT_EQ(gDestPitch, 16);
  EXPECT_EQ(gRowStep, 8);
  EXPECT_EQ(gDestBase, outA.data());
  EXPECT_EQ(gCurrentBank, 0xFFFF);
  EXPECT_EQ(gPageRow, page ^ 60);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(outA[y * 16 + x], 0x10 + 2 * (y / 8) + x / 8);

  // Then 3 by 1: pitch 24.
  gCurrentBank = 3;
  const Bytes b = FrameOf(3, 1, 7, {0x00, 0x20, 0x2C, 0x00, 0x22});
  std::vector<uint8_t> outB(24 * 8, 0xEE);
  DecodeFrame(b.data(), outB.data());
  EXPECT_EQ(gDestPitch, 24);
  EXPECT_EQ(gRowStep, 16);
  EXPECT_EQ(gCurrentBank, 0xFFFF);
  EXPECT_EQ(gPageRow, page);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(outB[y * 24 + x], x < 8 ? 0x20 : x < 16 ? 0xEE : 0x22);
}

TEST(MovieDecodeFrame, TwoBlockCode2InARowStartTheLastLiteralAtZero) {
  Bytes blocks = {0x24, 5, 9, 0xC0, 0x00, 0x77};  // row 0 takes 0x77 as the last literal
  blocks.insert(blocks.end(), 14, 0x00);
  blocks.insert(blocks.end(), {0x24, 5, 9, 0x80, 0x00});  // first code 2: the last literal, 0
  blocks.insert(blocks.end(), 14, 0x00);
  const Bytes rec = FrameOf(2, 1, 0, blocks);
  std::vector<uint8_t> out(16 * 8, 0xEE);
  DecodeFrame(rec.data(), out.data());
  EXPECT_EQ(out[0], 0x77);
  EXPECT_EQ(out[8], 0);
}

TEST(MovieDecodeFrame, FrameLengthReadsTheLittleEndianWord) {
  const uint8_t w[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(FrameLength(w), 0x12345678u);
  const uint8_t end[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FrameLength(end), kFrameEndMark);
  const struct {
    uint32_t size;
    int ok;
  } sizes[] = {{0, 0}, {3, 0}, {4, 1}, {307192, 1}, {307193, 0}, {kFrameEndMark, 0}};
  for (const auto& s : sizes) EXPECT_EQ(FrameLengthValid(s.size), s.ok) << s.size;
}

TEST(MovieDecodeFrame, TypesChooseTheirGrid) {
  const struct {
    int type, columns, rows;
  } grids[] = {{0, 80, 60}, {1, 40, 30}, {2, 40, 30},  {3, 80, 60},
               {4, 20, 15}, {5, 80, 60}, {255, 80, 60}};
  for (const auto& g : grids) {
    int c = 0, r = 0;
    FrameTypeGrid(g.type, &c, &r);
    EXPECT_EQ(c, g.columns) << g.type;
    EXPECT_EQ(r, g.rows) << g.type;
  }
}

// ---- the bounded form --------------------------------------------------------------------------

using blockstrip::Guarded;
using blockstrip::kGuard;

// A frame of fill blocks, block i coloured i + 1 (wrapping past 255 to 1).
Bytes FillFrame(uint8_t type) {
  int columns, rows;
  FrameTypeGrid(type, &columns, &rows);
  Bytes f = {(uint8_t)columns, (uint8_t)rows, type, 0};
  for (int i = 0; i < columns * rows; ++i) f.insert(f.end(), {0x00, (uint8_t)(i % 255 + 1)});
  return f;
}

TEST(MovieDecodeBounded, RefusesWhatItCannotDecodeAndWritesNothing) {
  const Bytes quarter = FillFrame(4);
  const struct {
    const char* name;
    Bytes frame;
    size_t frameBytes;
    size_t capacity;
  } refusals[] = {
      {"no header", quarter, 3, 19200},
      {"empty", quarter, 0, 19200},
      {"buffer one byte short", quarter, quarter.size(), 19199},
      {"quarter type, half grid", Bytes{40, 30, 4, 0}, 4, 307200},
      {"half type, full grid", Bytes{80, 60, 1, 0}, 4, 307200},
      {"type 2, quarter grid", Bytes{20, 15, 2, 0}, 4, 307200},
      {"full type, half grid", Bytes{40, 30, 0, 0}, 4, 307200},
      {"type 3, 1 by 1", Bytes{1, 1, 3, 0, 0x00, 0x33}, 6, 307200},
      {"zero width", Bytes{0, 60, 0, 0}, 4, 307200},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    const Bytes rec = mf::Record(r.frame);
    Guarded out(r.capacity, 0x3C);
    const uint16_t page = gPageRow;
    gBlockColumns = 7;
    EXPECT_EQ(DecodeFrameBounded(rec.data(), r.frameBytes, out.data(), out.size()), 0);
    EXPECT_EQ(std::count(out.bytes.begin() + kGuard, out.bytes.end() - kGuard, 0x3C),
              (ptrdiff_t)r.capacity);
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(gBlockColumns, 7) << "the state stays as it was";
    EXPECT_EQ(gPageRow, page);
  }
  EXPECT_EQ(DecodeFrameBounded(nullptr, 4, nullptr, 0), 0);
}

// Cut anywhere, a frame decodes its whole blocks and leaves the rest, the cut block included.
TEST(MovieDecodeBounded, StopsAtTheFirstBlockPastTheFrame) {
  const Bytes frame = FillFrame(4);
  const Bytes full = mf::Record(frame);
  for (size_t cut : {4, 5, 6, 7, 8, 9, 300, 301, 598, 599, 600, 601, 602, 603}) {
    SCOPED_TRACE(cut);
    // The frame in a buffer of its own length, so that a read past it is a fault.
    const Bytes rec(full.begin(), full.begin() + 4 + cut);
    Guarded out(19200, 0);
    EXPECT_EQ(DecodeFrameBounded(rec.data(), cut, out.data(), out.size()), 0);
    const int whole = (int)(cut - 4) / 2;
    for (int i = 0; i < 300; ++i) {
      const uint8_t* block = out.data() + (i / 20) * 8 * 160 + (i % 20) * 8;
      const uint8_t want = i < whole ? (uint8_t)(i % 255 + 1) : 0;
      ASSERT_EQ(block[0], want) << "block " << i;
      ASSERT_EQ(block[7 * 160 + 7], want) << "block " << i;
    }
    EXPECT_TRUE(out.GuardsIntact());
  }
  Guarded out(19200, 0);
  EXPECT_EQ(DecodeFrameBounded(full.data(), frame.size(), out.data(), out.size()), 1);
  EXPECT_EQ(out.data()[19199], (uint8_t)(299 % 255 + 1));
}

TEST(MovieDecodeBounded, MatchesTheTwoArgumentFormOnWholeFramesAndIgnoresTheSizeWord) {
  std::mt19937 rng(7);
  for (uint8_t type : {0, 1, 4}) {
    SCOPED_TRACE((int)type);
    const Bytes frame = mf::RandomFrame(rng, type, 10);
    Bytes rec = mf::Record(frame);
    Bytes trailing = rec;
    trailing.insert(trailing.end(), 100, 0x00);  // bytes past the frame are not read
    std::vector<uint8_t> a(307200, 9), b(307200, 9);
    DecodeFrame(rec.data(), a.data());
    memset(rec.data(), 0x11, 4);  // a stale size word
    EXPECT_EQ(DecodeFrameBounded(rec.data(), frame.size(), b.data(), b.size()), 1);
    EXPECT_EQ(a, b);
    std::vector<uint8_t> c(307200, 9);
    EXPECT_EQ(DecodeFrameBounded(trailing.data(), trailing.size() - 4, c.data(), c.size()), 1);
    EXPECT_EQ(a, c);
  }
}

// Random bodies of every kind: valid frames, cut and damaged ones, random bytes, random headers
// and tiny frames; each in a buffer of its own size and decoded into a guarded buffer, against
// the reference.
TEST(MovieDecodeBounded, RandomFramesAgreeWithTheReference) {
  std::mt19937 rng(20240613);
  std::vector<Bytes> pool;
  for (int i = 0; i < 12; ++i) pool.push_back(mf::RandomFrame(rng, 4, 30));
  for (int i = 0; i < 4; ++i) pool.push_back(mf::RandomFrame(rng, (uint8_t)(1 + i % 2), 60));
  pool.push_back(mf::RandomFrame(rng, 0, 85));
  pool.push_back(mf::RandomFrame(rng, 3, 85));

  int decodedWhole = 0, refused = 0;
  Guarded ours, ref;
  for (int iter = 0; iter < 10000; ++iter) {
    Bytes frame;
    switch (rng() % 10) {
      case 0:
      case 1:
      case 2:
      case 3: {  // a valid frame, cut at a random length or left whole
        frame = pool[rng() % pool.size()];
        if (rng() % 4) frame.resize(4 + rng() % (frame.size() - 3));
        break;
      }
      case 4:
      case 5: {  // a valid frame with a few bytes changed
        frame = pool[rng() % pool.size()];
        for (int n = 1 + rng() % 4; n > 0; --n)
          frame[4 + rng() % (frame.size() - 4)] = (uint8_t)rng();
        break;
      }
      case 6:
      case 7: {  // the right header for its type, then random bytes
        const uint8_t type = (uint8_t)(rng() % 6);
        int columns, rows;
        mf::GridOf(type, &columns, &rows);
        frame = {(uint8_t)columns, (uint8_t)rows, type, (uint8_t)rng()};
        for (int n = rng() % (type == 4 ? 12000 : 2000); n > 0; --n)
          frame.push_back((uint8_t)rng());
        break;
      }
      case 8: {  // a random header, mostly wrong
        for (int n = 4 + rng() % 200; n > 0; --n) frame.push_back((uint8_t)rng());
        if (rng() % 2) frame[2] = 4;
        break;
      }
      default:  // nothing but a few bytes
        for (int n = rng() % 10; n > 0; --n) frame.push_back((uint8_t)rng());
        break;
    }
    const Bytes rec = mf::Record(frame);
    // Mostly the image size of the frame's type, sometimes any size.
    int columns = 80, rows = 60;
    if (frame.size() > 2) mf::GridOf(frame[2], &columns, &rows);
    const size_t capacity = rng() % 8 ? (size_t)columns * rows * 64 : rng() % 80000;
    ours.Reset(capacity, (uint8_t)iter);
    ref.Reset(capacity, (uint8_t)iter);
    const int got = DecodeFrameBounded(rec.data(), frame.size(), ours.data(), ours.size());
    const int want = mf::RefDecodeFrame(rec.data() + 4, frame.size(), ref.data(), ref.size());
    ASSERT_EQ(got, want) << "iteration " << iter;
    ASSERT_TRUE(ours.bytes == ref.bytes) << "iteration " << iter;
    decodedWhole += got;
    refused += frame.size() < 4;
  }
  EXPECT_GT(decodedWhole, 1000);
  EXPECT_GT(refused, 100);
}

}  // namespace
