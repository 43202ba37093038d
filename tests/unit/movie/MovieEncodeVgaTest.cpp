// The movie encoder of tools/ beyond the movie stream: the coders of the operations over the other
// row tables on hand-written bytes of their rules and on random blocks through the decoder's own
// routines called directly, the 320 by 200 stream's opcodes and shortest coding, and the frames
// without a header through the real decoders: banked frames into the simulated adapter's checked
// window, 320 by 200 frames into a guarded buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BlockStrip.h"
#include "EncoderBlocks.h"
#include "MovieFiles.h"
#include "Src/Movie320.h"
#include "Src/MovieBanked.h"
#include "Src/MovieDecode.h"
#include "Testing.h"

using encoderblocks::SetRow;
using encoderblocks::Uniform;
using gwtools::MovieBlock;
using gwtools::MovieBytes;
using namespace w32;

namespace {

constexpr uint8_t kBackground = 0xEE;

// The block's bytes through `decode` (a decoder's routine for their opcode, called directly) into
// the block at x = 8 of a strip of 8 lines `pitch` wide that holds `before` there. The bytes must
// be consumed exactly and nothing beside the block written.
MovieBlock Direct(const MovieBytes& bytes, const MovieBlock& before, int pitch,
                  BlockOpcode decode) {
  std::vector<uint8_t> strip(static_cast<size_t>(pitch) * 8, kBackground);
  for (int y = 0; y < 8; ++y) std::copy_n(before.begin() + 8 * y, 8, strip.begin() + y * pitch + 8);
  MovieBytes stream = bytes;
  stream.resize(bytes.size() + kMaxBlockBytes, 0);
  const uint8_t* end = decode(stream.data() + 1, strip.data() + 8);
  EXPECT_EQ(end - stream.data(), static_cast<ptrdiff_t>(bytes.size())) << "bytes consumed";
  MovieBlock out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const uint8_t v = strip[static_cast<size_t>(y) * pitch + x];
      if (x >= 8 && x < 16) {
        out[8 * y + x - 8] = v;
      } else if (v != kBackground) {
        ADD_FAILURE() << "written beside the block at " << x << ", " << y;
        return out;
      }
    }
  }
  return out;
}

// Through the movie decoder's table entry of the opcode, at the pitch of banked display memory.
MovieBlock DirectMovie(const MovieBytes& bytes, const MovieBlock& before = Uniform(kBackground)) {
  gDestPitch = 640;
  gRowStep = 632;
  return Direct(bytes, before, 640, BlockOpcodeTable[bytes[0] / 4]);
}

// Through the 320 by 200 decoder's table entry of the opcode.
MovieBlock Direct320(const MovieBytes& bytes, const MovieBlock& before = Uniform(kBackground)) {
  return Direct(bytes, before, 320, BlockOpcodeTable320[bytes[0] / 4]);
}

// ---- the four operations over the other row tables -----------------------------------------

struct Example {
  const char* what;
  uint8_t opcode;
  std::vector<uint8_t> colours;
  MovieBlock block;
  MovieBytes bytes;  // as the stream's rules write them
};

std::vector<Example> Examples() {
  const uint8_t a = 6, b = 9, l1 = 0x31, l2 = 0x32;
  std::vector<Example> v;
  {
    // MaskRows[0x05]: A A A A A L1 A L2; the literals follow their row's index. A is the block's
    // most frequent colour when not given.
    MovieBlock blk = Uniform(a);
    SetRow(blk, 0, {a, a, a, a, a, l1, a, l2});
    v.push_back({"a masked row",
                 gwtools::kOpMaskRows,
                 {},
                 blk,
                 {0x40, a, 0x05, l1, l2, 0, 0, 0, 0, 0, 0, 0}});
  }
  v.push_back({"eight indexes 0x00: 9 operand bytes",
               gwtools::kOpMaskRows,
               {a},
               Uniform(a),
               {0x40, a, 0, 0, 0, 0, 0, 0, 0, 0}});
  {
    MovieBlock blk;
    MovieBytes bytes = {0x40, a};
    for (int r = 0; r < 8; ++r) {
      bytes.push_back(0xFF);
      for (int k = 0; k < 8; ++k) {
        blk[8 * r + k] = static_cast<uint8_t>(0x80 + 8 * r + k);
        bytes.push_back(blk[8 * r + k]);
      }
    }
    v.push_back({"eight indexes 0xFF: 73 operand bytes", gwtools::kOpMaskRows, {a}, blk, bytes});
    EXPECT_EQ(bytes.size(), 1u + 73);
  }
  v.push_back(
      {"row mask 0x00: 2 operand bytes", gwtools::kOpRowMask, {a}, Uniform(a), {0x44, a, 0x00}});
  {
    MovieBlock blk = Uniform(a);
    SetRow(blk, 0, {a, a, a, a, a, l1, a, l2});
    v.push_back({"row mask 0x80: an index for row 0 only",
                 gwtools::kOpRowMask,
                 {a},
                 blk,
                 {0x44, a, 0x80, 0x05, l1, l2}});
  }
  {
    // MonoRows[0x55]: A B A B A B A B; every row an index, no literal.
    MovieBlock blk;
    for (int r = 0; r < 8; ++r) SetRow(blk, r, {a, b, a, b, a, b, a, b});
    v.push_back({"row mask 0x00: eight two-colour rows",
                 gwtools::kOpMaskMono,
                 {a, b},
                 blk,
                 {0x48, a, b, 0x00, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}});
  }
  {
    // A row with a third colour is masked over A: B is a literal there.
    MovieBlock blk;
    for (int r = 0; r < 8; ++r) SetRow(blk, r, {a, b, a, b, a, b, a, b});
    SetRow(blk, 3, {a, b, l1, a, a, a, a, a});
    v.push_back({"a masked row among two-colour rows",
                 gwtools::kOpMaskMono,
                 {a, b},
                 blk,
                 {0x48, a, b, 0x10, 0x55, 0x55, 0x55, 0x60, b, l1, 0x55, 0x55, 0x55, 0x55}});
  }
  {
    // RunRows: row 0 index 0x80 is eight copies of its literal, carried into row 1, where
    // RunRows[0x44] with P = 7 writes 7 L1 L1 L1 L1 L2 L2 L2; L2 runs on to the end.
    MovieBlock blk = Uniform(l2);
    SetRow(blk, 0, {7, 7, 7, 7, 7, 7, 7, 7});
    SetRow(blk, 1, {7, l1, l1, l1, l1, l2, l2, l2});
    v.push_back({"runs carried from row to row",
                 gwtools::kOpRunRows,
                 {},
                 blk,
                 {0x58, 0x80, 7, 0x44, l1, l2, 0, 0, 0, 0, 0, 0}});
  }
  v.push_back({"index 0x00 in row 0 is colour 0",
               gwtools::kOpRunRows,
               {},
               Uniform(0),
               {0x58, 0, 0, 0, 0, 0, 0, 0, 0}});
  return v;
}

TEST(MovieEncodeRowTables, EachOperationWritesTheBytesOfItsRules) {
  for (const Example& e : Examples()) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(gwtools::EncodeBlock(e.opcode, e.block, nullptr, e.colours), e.bytes);
    EXPECT_EQ(DirectMovie(e.bytes), e.block);
  }
}

// A block of one of several kinds, so that each coder meets blocks it suits and blocks it does
// not: one colour, two, a few with literals among them, horizontal runs, noise.
void RandomBlock(std::mt19937& rng, uint8_t* px, int pitch) {
  uint8_t colours[4];
  for (uint8_t& c : colours) c = static_cast<uint8_t>(rng());
  const int kind = static_cast<int>(rng() % 5);
  uint8_t run = colours[0];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t& p = px[static_cast<size_t>(y) * pitch + x];
      switch (kind) {
        case 0: p = colours[0]; break;
        case 1: p = colours[rng() % 2]; break;
        case 2: p = rng() % 8 ? colours[rng() % 4] : static_cast<uint8_t>(rng()); break;
        case 3:
          if (rng() % 5 == 0) run = colours[rng() % 4];
          p = run;
          break;
        default: p = static_cast<uint8_t>(rng()); break;
      }
    }
  }
}

MovieBlock RandomBlock(std::mt19937& rng) {
  MovieBlock b;
  RandomBlock(rng, b.data(), 8);
  return b;
}

TEST(MovieEncodeRowTables, RandomBlocksThroughTheRoutinesThemselves) {
  std::mt19937 rng(5110);
  for (uint8_t op :
       {gwtools::kOpMaskRows, gwtools::kOpRowMask, gwtools::kOpMaskMono, gwtools::kOpRunRows}) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << int(op));
    for (int i = 0; i < 400; ++i) {
      const MovieBlock block = RandomBlock(rng);
      const MovieBytes coded = gwtools::EncodeBlock(op, block);
      ASSERT_FALSE(coded.empty());
      ASSERT_EQ(coded[0], op);
      ASSERT_EQ(DirectMovie(coded), block);
    }
  }
}

TEST(MovieEncodeRowTables, TheMovieStreamNeverGetsThem) {
  // The movie decoder leaves these blocks unchanged: its shortest coding and a frame asked for one
  // of them both use the opcodes it runs.
  std::mt19937 rng(58);
  for (int i = 0; i < 300; ++i) {
    const MovieBlock block = RandomBlock(rng);
    ASSERT_LE(gwtools::EncodeBestBlock(block, nullptr)[0], kLastMovieOpcode);
  }
  std::vector<uint8_t> image(160 * 120);
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 20; ++c) RandomBlock(rng, image.data() + r * 8 * 160 + c * 8, 160);
  for (uint8_t op : {gwtools::kOpMaskRows, gwtools::kOpRunRows}) {
    gwtools::MovieWriter w;
    gwtools::FrameCoding only;
    only.only = op;
    ASSERT_TRUE(w.AddFrame(gwtools::kFrameQuarter, image, only));
    const MovieBytes record = gwtools::MovieRecord(w.Frames()[0]);
    std::vector<uint8_t> out(160 * 120, 0);
    ASSERT_EQ(DecodeFrameBounded(record.data(), w.Frames()[0].size(), out.data(), out.size()), 1);
    EXPECT_EQ(out, image);
  }
}

// ---- the 320 by 200 stream's blocks ------------------------------------------------------------

// Every opcode of the stream codes random blocks that its own table entry decodes to themselves;
// bytes off the table code nothing.
TEST(MovieEncode320, EachOpcodeThroughItsTableEntry) {
  std::mt19937 rng(5112);
  for (int op = 0; op <= gwtools::kOp320Skip; op += 4) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
    for (int i = 0; i < 200; ++i) {
      MovieBlock block = RandomBlock(rng);
      if (op == 0x00) block = Uniform(block[0]);
      MovieBlock before = block;
      if (op != gwtools::kOp320Skip && i % 2) before[rng() % 64] ^= 1;
      const MovieBytes coded = gwtools::EncodeBlock320(static_cast<uint8_t>(op), block, &before);
      ASSERT_FALSE(coded.empty());
      ASSERT_EQ(coded[0], op);
      ASSERT_EQ(Direct320(coded, before), block);
    }
  }
  const MovieBlock block = RandomBlock(rng);
  for (uint8_t op : {0x02, 0x2C, 0x30, 0x40, 0x58, 0xFF})
    EXPECT_TRUE(gwtools::EncodeBlock320(op, block, &block).empty()) << int(op);
  EXPECT_TRUE(gwtools::EncodeBlock320(gwtools::kOp320Skip, block, nullptr).empty())
      << "unknown pixels";
}

TEST(MovieEncode320, TheShortestCodingWaitsForNoKey) {
  std::mt19937 rng(320);
  for (int i = 0; i < 2000; ++i) {
    const MovieBlock block = RandomBlock(rng);
    MovieBlock before = block;
    const bool known = i % 3 == 0;
    if (known && i % 2) before[rng() % 64] ^= 0x10;
    const MovieBytes best = gwtools::EncodeBestBlock320(block, known ? &before : nullptr);
    ASSERT_NE(best[0], gwtools::kOp320KeyWait);
    for (int op = 0; op <= gwtools::kOp320Skip; op += 4) {
      if (op == gwtools::kOp320KeyWait) continue;
      const MovieBytes coded =
          gwtools::EncodeBlock320(static_cast<uint8_t>(op), block, known ? &before : nullptr);
      if (!coded.empty()) {
        ASSERT_LE(best.size(), coded.size()) << "opcode " << op;
      }
    }
    ASSERT_EQ(Direct320(best, before), block);
  }
  const MovieBlock same = Uniform(3);
  EXPECT_EQ(gwtools::EncodeBestBlock320(same, &same), (MovieBytes{0x28}));
  EXPECT_EQ(gwtools::EncodeBestBlock320(same, nullptr), (MovieBytes{0x00, 3}));
}

// ---- frames without a header -------------------------------------------------------------------

// A picture of random blocks, and the same with some of its blocks changed.
std::vector<uint8_t> Picture(std::mt19937& rng, int columns, int rows) {
  std::vector<uint8_t> image(static_cast<size_t>(columns) * rows * 64);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      RandomBlock(rng, image.data() + (r * 8 * columns + c) * 8, columns * 8);
  return image;
}

std::vector<uint8_t> Changed(std::mt19937& rng, std::vector<uint8_t> image, int columns, int rows,
                             int percent) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (static_cast<int>(rng() % 100) >= percent) continue;
      uint8_t* block = image.data() + (r * 8 * columns + c) * 8;
      if (rng() % 2) {
        RandomBlock(rng, block, columns * 8);
      } else {
        block[(rng() % 8) * columns * 8 + rng() % 8] ^= 0x5A;  // one pixel
      }
    }
  }
  return image;
}

uint32_t LengthWord(const MovieBytes& frame) {
  return frame[0] | frame[1] << 8 | frame[2] << 16 | static_cast<uint32_t>(frame[3]) << 24;
}

MovieBytes LengthThen(uint32_t length) {
  return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
}

class MovieEncode320Frames : public testing::Test {
 protected:
  void SetUp() override { TestPcReset(); }
  static int KeyReads() {
    int n = 0;
    for (const PcCall& c : TestPcCalls()) n += c.interrupt == 0x16;
    return n;
  }
  // Decodes the frame into the guarded buffer: the result is its length word, every block decoded.
  void Decode(const MovieBytes& frame) {
    ASSERT_EQ(frame.size(), 4 + LengthWord(frame));
    ASSERT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), out.data(), out.size()),
              LengthWord(frame));
    ASSERT_TRUE(out.GuardsIntact());
  }
  std::vector<uint8_t> Out() { return std::vector<uint8_t>(out.data(), out.data() + out.size()); }
  blockstrip::Guarded out{kFrame320Bytes};
};

TEST_F(MovieEncode320Frames, FillsAndSkipsAsTheirBytes) {
  // Block (column c, row n) in its own colour: a key frame of 1000 fills, block by block.
  std::vector<uint8_t> image(kFrame320Bytes);
  MovieBytes fills = LengthThen(2000);
  for (int n = 0; n < 25; ++n) {
    for (int c = 0; c < 40; ++c) {
      const uint8_t colour = static_cast<uint8_t>((n * 40 + c) % 250 + 3);
      fills.insert(fills.end(), {0x00, colour});
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image[n * 2560 + c * 8 + y * 320 + x] = colour;
    }
  }
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Frame320);
  EXPECT_EQ(w.Columns(), 40);
  EXPECT_EQ(w.Rows(), 25);
  ASSERT_TRUE(w.AddFrame(image));
  EXPECT_EQ(w.Frames()[0], fills);
  Decode(w.Frames()[0]);
  EXPECT_EQ(Out(), image);
  // The same picture again: 1000 skips, 1004 bytes, the buffer as it was.
  ASSERT_TRUE(w.AddFrame(image));
  MovieBytes skips = LengthThen(1000);
  skips.insert(skips.end(), 1000, 0x28);
  EXPECT_EQ(w.Frames()[1], skips);
  Decode(w.Frames()[1]);
  EXPECT_EQ(Out(), image);
  // A key frame codes every block again.
  gwtools::FrameCoding key;
  key.key = true;
  ASSERT_TRUE(w.AddFrame(image, key));
  EXPECT_EQ(w.Frames()[2], fills);
  EXPECT_FALSE(w.AddFrame(std::vector<uint8_t>(kBankedImageBytes)));
  EXPECT_NE(w.Error().find("for a frame of 320 by 200"), std::string::npos) << w.Error();
  EXPECT_EQ(w.Frames().size(), 3u);
}

TEST_F(MovieEncode320Frames, RunRowsStartEveryBlockAtColourZero) {
  std::vector<uint8_t> image(kFrame320Bytes, 0);
  for (int y = 0; y < 8; ++y) std::fill_n(image.begin() + y * 320, 8, 0x77);
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Frame320);
  gwtools::FrameCoding runs;
  runs.only = 0x20;
  ASSERT_TRUE(w.AddFrame(image, runs));
  MovieBytes want = LengthThen(10 + 999 * 9);
  want.insert(want.end(), {0x20, 0x80, 0x77, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 1; i < 1000; ++i) want.insert(want.end(), {0x20, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(w.Frames()[0], want);
  std::fill(out.data(), out.data() + out.size(), 0x33);
  Decode(w.Frames()[0]);
  EXPECT_EQ(Out(), image);
}

TEST_F(MovieEncode320Frames, KeyWaitsOnlyWhereAsked) {
  std::mt19937 rng(24);
  const std::vector<uint8_t> image = Picture(rng, 40, 25);
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Frame320);
  ASSERT_TRUE(w.AddFrame(image));
  gwtools::FrameCoding waits;
  waits.key = true;
  waits.only = gwtools::kOp320KeyWait;
  ASSERT_TRUE(w.AddFrame(image, waits));
  TestPcClearLogs();
  Decode(w.Frames()[0]);
  EXPECT_EQ(KeyReads(), 0);
  EXPECT_EQ(Out(), image);
  std::fill(out.data(), out.data() + out.size(), 0);
  Decode(w.Frames()[1]);
  EXPECT_EQ(KeyReads(), 1000);
  EXPECT_EQ(Out(), image);
}

// A key frame and deltas of random pictures, each decoded into the buffer the last one left; and
// each opcode asked for in a frame of its own.
TEST_F(MovieEncode320Frames, RandomPicturesDecodeToThemselves) {
  std::mt19937 rng(320200);
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Frame320);
  std::vector<uint8_t> image = Picture(rng, 40, 25);
  std::fill(out.data(), out.data() + out.size(), 0x11);
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f);
    if (f) image = Changed(rng, image, 40, 25, f < 4 ? 10 : 60);
    ASSERT_TRUE(w.AddFrame(image));
    Decode(w.Frames().back());
    ASSERT_EQ(Out(), image);
    ASSERT_EQ(w.Shown(), image);
  }
  for (int op = 0; op <= gwtools::kOp320Skip; op += 4) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
    image = Changed(rng, image, 40, 25, 50);
    gwtools::FrameCoding only;
    only.only = op;
    ASSERT_TRUE(w.AddFrame(image, only));
    if (op != 0x00 && op != gwtools::kOp320Skip) {
      EXPECT_EQ(w.Frames().back()[4], op);
    }
    TestPcClearLogs();
    Decode(w.Frames().back());
    ASSERT_EQ(Out(), image);
    EXPECT_EQ(KeyReads() > 0, op == gwtools::kOp320KeyWait);
  }
}

class MovieEncodeBanked : public testing::Test {
 protected:
  void SetUp() override {
    TestPcReset();
    TestResetCallFailures();
  }
  static void Granularity(int kb) {
    TestPcSetGranularity(kb);
    ASSERT_EQ(SetBankGranularity(static_cast<uint32_t>(kb)), 1);
  }
  // Decodes the frame into display memory: the result is its length word, every block decoded,
  // the image the given one, the memory past line 479 and the guards left alone.
  static void Decode(const MovieBytes& frame, const std::vector<uint8_t>& image) {
    const std::vector<uint8_t> past = TestPcReadDisplay(kBankedImageBytes, pc::kDisplayMemoryBytes);
    ASSERT_EQ(frame.size(), 4 + LengthWord(frame));
    ASSERT_EQ(DecodeFrameBankedBounded(frame.data(), frame.size()), LengthWord(frame));
    ASSERT_TRUE(TestPcReadDisplay(0, kBankedImageBytes) == image);
    ASSERT_TRUE(TestPcReadDisplay(kBankedImageBytes, pc::kDisplayMemoryBytes) == past);
    ASSERT_TRUE(TestPcGuardsIntact());
  }
};

// Hand-made frames: a key frame of fills, then a delta that changes one block in each row that
// crosses a bank boundary and skips every other block.
TEST_F(MovieEncodeBanked, FillsAndSkipsAsTheirBytes) {
  std::vector<uint8_t> image(kBankedImageBytes);
  MovieBytes fills = LengthThen(9600);
  for (int r = 0; r < 60; ++r) {
    for (int c = 0; c < 80; ++c) {
      const uint8_t colour = static_cast<uint8_t>((r * 80 + c) % 251);
      fills.insert(fills.end(), {0x00, colour});
      for (int y = 0; y < 8; ++y) std::fill_n(image.begin() + (r * 8 + y) * 640 + c * 8, 8, colour);
    }
  }
  std::vector<uint8_t> delta = image;
  MovieBytes skips = LengthThen(4800 + 4);
  for (int r = 0; r < 60; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool changed = (r == 12 || r == 25 || r == 38 || r == 51) && c == r;
      if (!changed) {
        skips.push_back(0x2C);
        continue;
      }
      skips.insert(skips.end(), {0x00, 0xF0});
      for (int y = 0; y < 8; ++y) std::fill_n(delta.begin() + (r * 8 + y) * 640 + c * 8, 8, 0xF0);
    }
  }
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Banked);
  EXPECT_EQ(w.Columns(), 80);
  EXPECT_EQ(w.Rows(), 60);
  ASSERT_TRUE(w.AddFrame(image));
  ASSERT_TRUE(w.AddFrame(delta));
  EXPECT_EQ(w.Frames()[0], fills);
  EXPECT_EQ(w.Frames()[1], skips);
  for (int kb : {64, 4}) {
    SCOPED_TRACE(kb);
    Granularity(kb);
    std::vector<uint8_t> noise(pc::kDisplayMemoryBytes);
    std::mt19937 rng(kb);
    for (uint8_t& v : noise) v = static_cast<uint8_t>(rng());
    TestPcWriteDisplay(0, noise.data(), pc::kDisplayMemoryBytes);
    Decode(w.Frames()[0], image);
    Decode(w.Frames()[1], delta);
  }
  EXPECT_FALSE(w.AddFrame(std::vector<uint8_t>(kFrame320Bytes)));
  EXPECT_NE(w.Error().find("for a frame of 640 by 480"), std::string::npos) << w.Error();
}

// A key frame over random display memory and deltas that leave most blocks (those of the rows
// across bank boundaries among them) to the frame before; then each movie opcode asked for.
TEST_F(MovieEncodeBanked, RandomPicturesDecodeToThemselves) {
  std::mt19937 rng(5111);
  Granularity(4);
  std::vector<uint8_t> noise(pc::kDisplayMemoryBytes);
  for (uint8_t& v : noise) v = static_cast<uint8_t>(rng());
  TestPcWriteDisplay(0, noise.data(), pc::kDisplayMemoryBytes);
  gwtools::HeadlessWriter w(gwtools::HeadlessStream::Banked);
  std::vector<uint8_t> image = Picture(rng, 80, 60);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    if (f) image = Changed(rng, image, 80, 60, f * 10);
    ASSERT_TRUE(w.AddFrame(image));
    Decode(w.Frames().back(), image);
  }
  for (uint8_t op : gwtools::kMovieOpcodes) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << int(op));
    image = Changed(rng, image, 80, 60, 30);
    gwtools::FrameCoding only;
    only.only = op;
    ASSERT_TRUE(w.AddFrame(image, only));
    if (op != gwtools::kOpFill && op != gwtools::kOpSkip) {
      EXPECT_EQ(w.Frames().back()[4], op);
    }
    Decode(w.Frames().back(), image);
  }
}

}  // namespace
