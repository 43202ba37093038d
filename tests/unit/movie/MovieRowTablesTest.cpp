// The other row tables (MaskRows, MonoRows, RunRows) against their rules for every index, the
// four block operations built on them, and the upper entries of the opcode table.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "BlockStrip.h"
#include "Src/MovieDecode.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;
using blockstrip::AllRows;
using blockstrip::BlockResult;
using blockstrip::kU;
using blockstrip::Rows;
using mf::Bytes;

namespace {

// Every index of each table against the rule: the 8 pixels, the literals taken and, for RunRows,
// the current colour after the row; nothing is written outside the row.
TEST(MovieRowTables, EveryIndexFollowsItsRule) {
  const uint8_t a = 0xA1, b = 0xB2, c = 0xC3;
  const uint8_t literals[8] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
  const struct {
    mf::RowKind kind;
    RowTable table;
    int first;
  } tables[] = {{mf::RowKind::Mask, MaskRows, kMaskRowsFirst},
                {mf::RowKind::Mono, MonoRows, kMonoRowsFirst},
                {mf::RowKind::Run, RunRows, kRunRowsFirst}};
  for (const auto& t : tables) {
    for (int i = 0; i < 256; ++i) {
      for (uint8_t p : {0x00, 0x77}) {
        SCOPED_TRACE(testing::Message() << "table " << t.first << " index " << i << " P " << +p);
        uint8_t want[8];
        uint8_t after = p;
        const size_t used = mf::RefRow(t.kind, (uint8_t)i, a, b, &after, literals, want);
        uint8_t out[16];
        memset(out, 0xEE, sizeof out);
        const RowResult r = t.table[(uint8_t)i](literals, out + 4, PackColours(a, b, c, p));
        EXPECT_EQ(memcmp(out + 4, want, 8), 0);
        EXPECT_EQ(r.src - literals, (ptrdiff_t)used);
        if (t.kind == mf::RowKind::Run) {
          EXPECT_EQ(r.value, after);
        }
        for (int k : {0, 1, 2, 3, 12, 13, 14, 15}) ASSERT_EQ(out[k], 0xEE) << "byte " << k;
        ASSERT_EQ(RowRoutines[t.first + i], t.table[(uint8_t)i]);
      }
    }
  }
}

TEST(MovieRowTables, TheWorkedExamples) {
  const uint8_t lit[8] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68};
  const uint32_t colours = PackColours(1, 2, 3, 7);
  const struct {
    RowTable table;
    uint8_t index;
    std::array<uint8_t, 8> pixels;
    ptrdiff_t literals;
  } cases[] = {
      {MaskRows, 0x05, {1, 1, 1, 1, 1, 0x61, 1, 0x62}, 2},
      {MonoRows, 0x55, {1, 2, 1, 2, 1, 2, 1, 2}, 0},
      {RunRows, 0x44, {7, 0x61, 0x61, 0x61, 0x61, 0x62, 0x62, 0x62}, 2},
      {MaskRows, 0x00, {1, 1, 1, 1, 1, 1, 1, 1}, 0},
      {MonoRows, 0x00, {1, 1, 1, 1, 1, 1, 1, 1}, 0},
      {MaskRows, 0xFF, {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.table.first << " index " << +c.index);
    std::array<uint8_t, 8> out{};
    const RowResult r = c.table[c.index](lit, out.data(), colours);
    EXPECT_EQ(out, c.pixels);
    EXPECT_EQ(r.src - lit, c.literals);
  }
  EXPECT_EQ(RunRows[0x44](lit, std::array<uint8_t, 8>{}.data(), colours).value, 0x62u);
  EXPECT_EQ(RunRows[0x00](lit, std::array<uint8_t, 8>{}.data(), colours).value, 7u);
}

// ---- the block operations ----------------------------------------------------------------------

BlockResult RunOp(BlockOpcode op, const Bytes& bytes, int pitch = 24) {
  return blockstrip::RunStrip(bytes, pitch, [&](const uint8_t* src, uint8_t* out) {
    gDestPitch = pitch;
    gRowStep = pitch - 8;
    return op(src, out);
  });
}

Bytes Repeat(Bytes head, int n, const Bytes& part) {
  for (int i = 0; i < n; ++i) head.insert(head.end(), part.begin(), part.end());
  return head;
}

TEST(MovieRowTables, BlockOperationsTakeTheirOperands) {
  struct Case {
    const char* name;
    BlockOpcode op;
    Bytes bytes;  // the operands, behind the opcode byte
    Rows expect;
  };
  std::vector<Case> cases;
  Rows r;

  cases.push_back(
      {"MaskRows all 0x00: 9 operands", BlockMaskRows, Repeat({0x33}, 8, {0x00}), AllRows(0x33)});
  {
    Bytes b = {0x33};
    for (int y = 0; y < 8; ++y) {
      b.push_back(0xFF);
      for (int x = 0; x < 8; ++x) b.push_back((uint8_t)(0x40 + y * 8 + x));
      for (int x = 0; x < 8; ++x) r[y][x] = 0x40 + y * 8 + x;
    }
    ASSERT_EQ(b.size(), 73u);
    cases.push_back({"MaskRows all 0xFF: 73 operands", BlockMaskRows, b, r});
  }
  // The row's literals follow its index byte.
  r = AllRows(5);
  r[0] = {5, 5, 5, 5, 5, 0x61, 5, 0x62};
  r[7] = {0x63, 5, 5, 5, 5, 5, 5, 5};
  cases.push_back({"MaskRows literals in row order",
                   BlockMaskRows,
                   {5, 0x05, 0x61, 0x62, 0, 0, 0, 0, 0, 0, 0x80, 0x63},
                   r});

  cases.push_back({"RowMask 0x00: 2 operands", BlockRowMask, {0x44, 0x00}, AllRows(0x44)});
  r = AllRows(0x44);
  r[0] = {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x71};
  cases.push_back(
      {"RowMask 0x80: only row 0 has an index", BlockRowMask, {0x44, 0x80, 0x01, 0x71}, r});
  r = AllRows(0x44);
  r[1] = {0x72, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44};
  r[7] = {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44};
  cases.push_back({"RowMask rows 1 and 7", BlockRowMask, {0x44, 0x41, 0x80, 0x72, 0x00}, r});

  // Mask 0x00: eight index bytes, no literal, every row two-colour.
  r = AllRows(0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) r[y][x] = ((0x11 * y + 1) >> (7 - x) & 1) ? 2 : 1;
  {
    Bytes b = {1, 2, 0x00};
    for (int y = 0; y < 8; ++y) b.push_back((uint8_t)(0x11 * y + 1));
    cases.push_back({"MaskMono 0x00: eight mono rows", BlockMaskMono, b, r});
  }
  // Row 0 masked (its literal follows the index), row 1 mono with the same kind of byte.
  r = AllRows(1);
  r[0] = {1, 1, 1, 1, 1, 1, 1, 0x7A};
  r[1] = {1, 1, 1, 1, 1, 1, 1, 2};
  cases.push_back({"MaskMono rows of both kinds",
                   BlockMaskMono,
                   {1, 2, 0x80, 0x01, 0x7A, 0x01, 0, 0, 0, 0, 0, 0},
                   r});

  cases.push_back(
      {"RunRows 0x00 in row 0: colour 0", BlockRunRows, Repeat({}, 8, {0x00}), AllRows(0)});
  // Row 0 eight copies of the first literal, row 1 the same colour carried.
  cases.push_back(
      {"RunRows carries the colour", BlockRunRows, Repeat({0x80, 0x5D}, 7, {0x00}), AllRows(0x5D)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockResult res = RunOp(c.op, c.bytes);
    EXPECT_EQ(res.used, (ptrdiff_t)c.bytes.size());
    EXPECT_TRUE(res.neighboursUntouched);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(res.pixels[y], c.expect[y]) << "row " << y;
  }
}

// Every entry of the opcode table, the upper ones included, runs the operation named for it: on
// random operands at two pitches it writes the reference's pixels and takes its bytes.
TEST(MovieRowTables, EveryTableEntryIsItsOperation) {
  std::mt19937 rng(5110);
  for (int e = 0; e < kBlockOpcodeCount; ++e) {
    for (int pitch : {24, 320}) {
      for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(testing::Message() << "entry " << e << " pitch " << pitch << " case " << n);
        Bytes bytes(kMaxBlockBytes);
        for (uint8_t& v : bytes) v = (uint8_t)rng();
        if (n % 4 == 0) std::fill(bytes.begin() + 3, bytes.end(), 0xFF);  // every bit set
        const BlockResult ours = RunOp(BlockOpcodeTable[e], bytes, pitch);
        const BlockResult ref = blockstrip::RefStrip(
            bytes, pitch, [&](auto src, auto avail, auto out, auto p, auto cut) {
              return mf::RefDecodeOp(mf::kOpcodeTableOps[e], src, avail, out, p, cut);
            });
        ASSERT_TRUE(ref.neighboursUntouched) << "the reference ran short";
        ASSERT_EQ(ours.used, ref.used);
        ASSERT_TRUE(ours.neighboursUntouched);
        ASSERT_EQ(ours.pixels, ref.pixels);
      }
    }
  }
}

// The movie stream never runs the upper entries: 0x40, 0x44, 0x48 and 0x58 are one-byte blocks
// that stay as they were, the next byte being the next block's opcode.
TEST(MovieRowTables, TheMovieStreamSkipsTheirOpcodes) {
  for (uint8_t op : {0x40, 0x44, 0x48, 0x58}) {
    SCOPED_TRACE(+op);
    const Bytes frame = mf::Record({2, 1, 0, 0, op, 0x00, 0x33});
    std::vector<uint8_t> out(16 * 8, 0xEE);
    DecodeFrame(frame.data(), out.data());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(out[y * 16 + x], x < 8 ? 0xEE : 0x33);
  }
}

}  // namespace
