// The movie encoder of tools/: each opcode's coder on hand-written bytes of the stream's rules,
// random blocks of every opcode through the real decoder, the frame budget and the writer's
// model of the decode targets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EncoderBlocks.h"
#include "MovieFiles.h"
#include "Src/MovieDecode.h"
#include "Src/MovieScale.h"

using encoderblocks::SetRow;
using encoderblocks::Uniform;
using gwtools::MovieBlock;
using gwtools::MovieBytes;

namespace {

// The block's bytes run through the decoder's own routine for their opcode into an 8-pixel-wide
// block over `before`; the bytes must be consumed exactly.
MovieBlock Decoded(const MovieBytes& bytes, const MovieBlock& before) {
  // Needs at least the opcode byte in `bytes`. `before` is copied so that pixels the opcode leaves
  // alone keep their old values in the result.
  MovieBlock out = before;
  gDestPitch = 8;
  // The step from the end of one row to the start of the next is the pitch less the 8 pixels
  // written, here 8 - 8 = 0.
  gRowStep = 0;
  MovieBytes stream = bytes;
  // The zero padding keeps a decoder that reads too far inside the vector, so the mistake shows as
  // a wrong byte count below rather than as a stray read.
  stream.resize(bytes.size() + kMaxBlockBytes, 0);
  // Opcodes are multiples of 4, so 0x2C is table entry 11. The routine starts after the opcode
  // byte and returns the address past its last operand.
  const uint8_t* end = BlockOpcodeTable[bytes[0] / 4](stream.data() + 1, out.data());
  EXPECT_EQ(end - stream.data(), static_cast<ptrdiff_t>(bytes.size())) << "bytes consumed";
  return out;
}

// One block worked out by hand. `colours` is handed to the encoder in order as its A, B, C and so
// on, which fixes the operand bytes, and `before` is what the target holds before decoding.
struct Example {
  const char* what;
  uint8_t opcode;
  std::vector<uint8_t> colours;
  MovieBlock before;
  MovieBlock block;
  MovieBytes bytes;  // as the stream's rules write them
};

std::vector<Example> Examples() {
  std::vector<Example> v;
  // None of the expected blocks contains 0xEE, so a pixel the decoder failed to write shows up in
  // the comparison.
  const MovieBlock none = Uniform(0xEE);
  { v.push_back({"a fill", gwtools::kOpFill, {}, none, Uniform(0x33), {0x00, 0x33}}); }
  {
    // Row 0 takes a literal in each half: both indexes come before the row's literals.
    MovieBlock b = Uniform(1);
    // Two bits per pixel, leftmost on top: 0, 1 and 2 are the three colours and 3 is a literal.
    // The left half is 3,0,0,0 = 0xC0 and the right half 3,3,0,0 = 0xF0.
    SetRow(b, 0, {0x40, 1, 1, 1, 0x50, 0x51, 1, 1});
    MovieBytes bytes = {0x04, 1, 2, 3, 0xC0, 0xF0, 0x40, 0x50, 0x51};
    // Seven rows of plain A remain, each with two index bytes of 0x00.
    bytes.resize(bytes.size() + 14, 0x00);
    v.push_back({"a pattern", gwtools::kOpPattern, {1, 2, 3}, none, b, bytes});
  }
  {
    MovieBlock b = Uniform(1);
    // The row mask has row 0 in bit 7, so row 3 is 0x10. Its halves are 0,1,2,0 = 0x18 and 0,0,0,1
    // = 0x01, and the unmarked rows are filled with the first colour.
    SetRow(b, 3, {1, 2, 3, 1, 1, 1, 1, 2});
    v.push_back({"one patterned row",
                 gwtools::kOpRowPattern,
                 {1, 2, 3},
                 none,
                 b,
                 {0x08, 1, 2, 3, 0x10, 0x18, 0x01}});
  }
  {
    MovieBlock b = Uniform(1);
    // Half rows count left to right, then down. The two mask bytes form the little-endian word
    // 0x8001, which marks the first and the last of the sixteen.
    SetRow(b, 0, {1, 2, 3, 0x44, 1, 1, 1, 1});
    SetRow(b, 7, {1, 1, 1, 1, 0x55, 3, 2, 1});
    v.push_back({"half rows 0 and 15",
                 gwtools::kOpHalfPatternFill,
                 {1, 2, 3},
                 none,
                 b,
                 {0x0C, 1, 2, 3, 0x01, 0x80, 0x1B, 0x44, 0xE4, 0x55}});
  }
  {
    // Four literals take bit 0 and come raw; every other half is shorter as a pattern.
    MovieBlock b = Uniform(1);
    // As a pattern the left half would cost an index and four literals, 5 bytes against 4 raw. The
    // mask word 0x7FFF has half row 0 in bit 15, and that is its one clear bit.
    SetRow(b, 0, {9, 8, 7, 6, 1, 2, 3, 1});
    MovieBytes bytes = {0x10, 1, 2, 3, 0xFF, 0x7F, 9, 8, 7, 6, 0x18};
    bytes.resize(bytes.size() + 14, 0x00);
    v.push_back(
        {"raw and patterned halves", gwtools::kOpHalfPatternRaw, {1, 2, 3}, none, b, bytes});
  }
  {
    MovieBlock b = Uniform(0x55);
    for (int r = 0; r < 8; ++r) SetRow(b, r, {1, 1, 1, 1, 0x55, 3, 2, 1});
    // Replaces the left halves of rows 1 to 7, leaving the right halves from the loop above. Mask
    // byte 0x80 starts the right column at row 0 and 0x40 the left one at row 1. The left column's
    // bytes still come first, so columns are coded one after the other, and each literal is given
    // once and repeated downwards.
    for (int r = 1; r < 8; ++r) SetRow(b, r, {1, 2, 3, 0x44});
    v.push_back({"columns repeated",
                 gwtools::kOpColumnRepeat,
                 {1, 2, 3},
                 none,
                 b,
                 {0x14, 1, 2, 3, 0x80, 0x40, 0x1B, 0x44, 0xE4, 0x55}});
  }
  {
    // The left column's index is given once; its literal is read again for every row.
    MovieBlock b = Uniform(1);
    // The mask word 0x8000 starts the left column at row 0 with index 0x1B. The right column has
    // no bit set and stays the first colour.
    MovieBytes bytes = {0x18, 1, 2, 3, 0x00, 0x80, 0x1B};
    for (int r = 0; r < 8; ++r) {
      SetRow(b, r, {1, 2, 3, static_cast<uint8_t>(0x40 + r)});
      bytes.push_back(static_cast<uint8_t>(0x40 + r));
    }
    v.push_back({"a repeated index with a literal",
                 gwtools::kOpColumnRepeatCodes,
                 {1, 2, 3},
                 none,
                 b,
                 bytes});
  }
  {
    MovieBlock b = Uniform(1);
    SetRow(b, 0, {0x99, 1, 2, 3, 4, 5, 6, 7});
    // Code 0 is a literal and 1 to 7 are the colours. A row is 24 bits, low byte and low bits
    // first: codes 0 to 7 in order give 0xFAC688, stored as 0x88, 0xC6, 0xFA, with the literal
    // after them.
    MovieBytes bytes = {0x1C, 1, 2, 3, 4, 5, 6, 7, 0x88, 0xC6, 0xFA, 0x99};
    // Eight codes of 1 make 0x249249, so a row of the first colour still takes three bytes.
    for (int r = 1; r < 8; ++r) bytes.insert(bytes.end(), {0x49, 0x92, 0x24});
    v.push_back({"3-bit codes, a literal for pixel 0",
                 gwtools::kOpCode3,
                 {1, 2, 3, 4, 5, 6, 7},
                 none,
                 b,
                 bytes});
  }
  {
    // Each patterned row's index comes right before its own literals.
    MovieBlock b = Uniform(1);
    SetRow(b, 0, {0x40, 1, 1, 1, 0x50, 1, 1, 1});
    // A mono row takes one bit per pixel, leftmost in bit 7, and a set bit is the second colour:
    // pixels 0 and 7 give 0x81.
    SetRow(b, 1, {2, 1, 1, 1, 1, 1, 1, 2});
    v.push_back({"a patterned row and mono rows",
                 gwtools::kOpRowMono,
                 {1, 2, 3},
                 none,
                 b,
                 {0x20, 1, 2, 3, 0x80, 0xC0, 0x40, 0xC0, 0x50, 0x81, 0, 0, 0, 0, 0, 0}});
  }
  {
    MovieBlock b = Uniform(5);
    // Codes here are 0 and 1 for the two colours, 2 for the last literal again and 3 for a new
    // one. The pixel of value 0 takes code 2 without a literal byte, because the last literal is 0
    // at the start: 0,1,2,3 = 0x1B.
    SetRow(b, 0, {5, 9, 0, 0x21, 0x22, 5, 5, 5});
    MovieBytes bytes = {0x24, 5, 9, 0x1B, 0xC0, 0x21, 0x22};
    bytes.resize(bytes.size() + 14, 0x00);
    v.push_back({"2-bit codes", gwtools::kOpCode2, {5, 9}, none, b, bytes});
  }
  {
    MovieBytes bytes = {0x24, 5, 9};
    // 0xAA is four codes of 2, so all 64 pixels repeat a literal that was never given.
    bytes.resize(bytes.size() + 16, 0xAA);
    v.push_back(
        {"the last literal starts at 0", gwtools::kOpCode2, {5, 9}, none, Uniform(0), bytes});
  }
  {
    // The last literal carries from half row 0 to half row 5.
    MovieBlock b = Uniform(5);
    SetRow(b, 0, {5, 9, 0x30, 0x30});
    // Half row 5 is bit 10 of the mask, hence the word 0x8400. Its first pixel is code 2, index
    // 0x80, and needs no second 0x30 in the stream.
    SetRow(b, 2, {5, 5, 5, 5, 0x30, 5, 5, 5});
    v.push_back({"2-bit codes by half rows",
                 gwtools::kOpHalfCode2,
                 {5, 9},
                 none,
                 b,
                 {0x28, 5, 9, 0x00, 0x84, 0x1E, 0x30, 0x80}});
  }
  { v.push_back({"a skip", gwtools::kOpSkip, {}, Uniform(7), Uniform(7), {0x2C}}); }
  {
    MovieBlock b = Uniform(7);
    // This is half row 3, bit 12 of the mask word 0x1000. The other fifteen halves come from
    // `before`.
    SetRow(b, 1, {7, 7, 7, 7, 1, 2, 3, 4});
    v.push_back({"one half changed",
                 gwtools::kOpHalfPatternSkip,
                 {1, 2, 3},
                 Uniform(7),
                 b,
                 {0x30, 1, 2, 3, 0x00, 0x10, 0x1B, 0x04}});
  }
  return v;
}

TEST(MovieEncode, EachOpcodeWritesTheBytesOfTheRules) {
  for (const Example& e : Examples()) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(gwtools::EncodeBlock(e.opcode, e.block, &e.before, e.colours), e.bytes);
    // Decodes the hand-written bytes and not the encoder's output, so an error shared by encoder
    // and decoder cannot hide.
    EXPECT_EQ(Decoded(e.bytes, e.before), e.block);
  }
}

TEST(MovieEncode, PatternIndexesFollowTheBitPairs) {
  const uint8_t a = 1, b = 2, c = 3;
  struct Case {
    std::vector<uint8_t> pixels;
    uint8_t index;
    MovieBytes literals;
  } cases[] = {{{1, 1, 1, 1}, 0x00, {}},
               {{1, 2, 3, 0x44}, 0x1B, {0x44}},
               {{0x44, 3, 2, 1}, 0xE4, {0x44}},
               {{9, 8, 7, 6}, 0xFF, {9, 8, 7, 6}}};
  for (const Case& k : cases) {
    // A fresh list for each case, so that the comparison sees the literals of this quad alone.
    MovieBytes lits;
    EXPECT_EQ(gwtools::QuadIndex(k.pixels.data(), a, b, c, &lits), k.index);
    EXPECT_EQ(lits, k.literals);
  }
}

TEST(MovieEncode, RefusesWhatAnOpcodeCannotGive) {
  MovieBlock two = Uniform(4);
  // The odd pixel is the last one, so a coder has to look at the whole block to refuse it.
  two[63] = 5;
  EXPECT_TRUE(gwtools::EncodeBlock(gwtools::kOpFill, two).empty());
  EXPECT_TRUE(gwtools::EncodeBlock(gwtools::kOpFill, Uniform(4), nullptr, {3}).empty());
  EXPECT_TRUE(gwtools::EncodeBlock(gwtools::kOpSkip, two, nullptr).empty()) << "unknown pixels";
  const MovieBlock four = Uniform(4);
  EXPECT_TRUE(gwtools::EncodeBlock(gwtools::kOpSkip, two, &four).empty()) << "a changed block";
  // Over unknown pixels the half skip codes every half.
  const MovieBytes all = gwtools::EncodeBlock(gwtools::kOpHalfPatternSkip, two, nullptr);
  // Stops the test before the mask bytes are read. They sit at 4 and 5, after the opcode and three
  // colours.
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(all[4], 0xFF);
  EXPECT_EQ(all[5], 0xFF);
  EXPECT_EQ(Decoded(all, Uniform(0xEE)), two);
}

// A block of a few colours, the first the most likely, with some literals mixed in; `before` the
// same block with some half rows changed, or left as it is.
void RandomPair(std::mt19937& rng, MovieBlock& block, MovieBlock& before) {
  const int colours = 1 + static_cast<int>(rng() % 8);
  const int literalPercent = std::vector<int>{0, 0, 10, 30, 100}[rng() % 5];
  uint8_t palette[8];
  for (uint8_t& p : palette) p = static_cast<uint8_t>(rng());
  for (uint8_t& p : block) {
    if (static_cast<int>(rng() % 100) < literalPercent) {
      p = static_cast<uint8_t>(rng());
    } else {
      // Half the draws take the first colour outright and the rest pick evenly, so with 4 colours
      // it gets 1/2 + 1/8 of the pixels that are not literals.
      p = palette[rng() % 2 ? 0 : rng() % colours];
    }
  }
  before = block;
  const int changed = static_cast<int>(rng() % 17);
  for (int i = 0; i < changed; ++i) {
    uint8_t* half = before.data() + 4 * (rng() % 16);
    // Each pass adds 1 to 3, and a half drawn all 16 times gains at most 48. The sum cannot wrap
    // round to the old value, so a touched half differs in all four pixels.
    for (int k = 0; k < 4; ++k) half[k] = static_cast<uint8_t>(half[k] + 1 + rng() % 3);
  }
}

// Quarter frames of 300 blocks, one frame per opcode, every block coded by it (a fill of uniform
// blocks, a skip of unchanged ones), through the bounded decoder over the blocks' `before`.
TEST(MovieEncode, RandomBlocksOfEveryOpcodeDecodeToThemselves) {
  std::mt19937 rng(20240613);
  constexpr int kW = 160, kH = 120;
  for (uint8_t op : gwtools::kMovieOpcodes) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << int(op));
    std::vector<uint8_t> want(kW * kH), out(kMovieImageBytes, 0x5A);
    MovieBytes blocks;
    for (int r = 0; r < 15; ++r) {
      for (int c = 0; c < 20; ++c) {
        MovieBlock block, before;
        RandomPair(rng, block, before);
        // A fill can code just one colour and a skip just an unchanged block, so the random pair
        // is bent to fit. The other opcodes must take any block.
        if (op == gwtools::kOpFill) block = Uniform(block[0]);
        if (op == gwtools::kOpSkip) before = block;
        const MovieBytes coded = gwtools::EncodeBlock(op, block, &before);
        ASSERT_FALSE(coded.empty());
        ASSERT_EQ(coded[0], op);
        blocks.insert(blocks.end(), coded.begin(), coded.end());
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            const size_t at = static_cast<size_t>(8 * r + y) * kW + 8 * c + x;
            want[at] = block[8 * y + x];
            out[at] = before[8 * y + x];
          }
        }
      }
    }
    const MovieBytes frame = gwtools::MovieFrame(20, 15, gwtools::kFrameQuarter, blocks);
    const MovieBytes record = gwtools::MovieRecord(frame);
    // The size passed is the frame's, without the record's four length bytes.
    ASSERT_EQ(DecodeFrameBounded(record.data(), frame.size(), out.data(), out.size()), 1);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
  }
}

TEST(MovieEncode, TheShortestCodingIsChosen) {
  std::mt19937 rng(77);
  for (int i = 0; i < 2000; ++i) {
    MovieBlock block, before;
    RandomPair(rng, block, before);
    const bool known = i % 2;
    const MovieBytes best = gwtools::EncodeBestBlock(block, known ? &before : nullptr);
    for (uint8_t op : gwtools::kMovieOpcodes) {
      const MovieBytes coded = gwtools::EncodeBlock(op, block, known ? &before : nullptr);
      if (!coded.empty()) {
        ASSERT_LE(best.size(), coded.size()) << "opcode " << int(op);
      }
    }
    // Decoding over `before` also exposes a coding that relied on old pixels when the encoder was
    // told they were unknown, wherever the two blocks differ.
    ASSERT_EQ(Decoded(best, before), block);
  }
  const MovieBlock same = Uniform(3);
  EXPECT_EQ(gwtools::EncodeBestBlock(same, &same), (MovieBytes{0x2C}));
  EXPECT_EQ(gwtools::EncodeBestBlock(same, nullptr), (MovieBytes{0x00, 3}));
}

TEST(MovieEncode, FramesAndRecords) {
  const MovieBytes frame = gwtools::MovieFrame(1, 1, 0, {0x00, 0x33});
  EXPECT_EQ(frame, (MovieBytes{1, 1, 0, 0, 0x00, 0x33}));
  // The length is little-endian and does not count itself: a 4-byte header and a 2-byte fill make
  // 6.
  EXPECT_EQ(gwtools::MovieRecord(frame), (MovieBytes{6, 0, 0, 0, 1, 1, 0, 0, 0x00, 0x33}));
  uint8_t out[64];
  const MovieBytes record = gwtools::MovieRecord(frame);
  DecodeFrame(record.data(), out);
  for (uint8_t p : out) EXPECT_EQ(p, 0x33);

  gwtools::MovieWriter w;
  w.AddRawFrame(frame);
  // The explicit length 14 is needed because the literal holds zero bytes. It is the 10-byte
  // record and an end mark of four 0xFF, which `PatFile(false)` leaves out.
  EXPECT_EQ(w.PatFile(), std::string("\x06\0\0\0\x01\x01\0\0\0\x33\xFF\xFF\xFF\xFF", 14));
  EXPECT_EQ(w.PatFile(false).size(), 10u);
}

TEST(MovieEncode, TheBudgetRefusesAFrameAndKeepsTheModel) {
  std::mt19937 rng(5);
  std::vector<uint8_t> noise(kMovieImageBytes);
  for (uint8_t& p : noise) p = static_cast<uint8_t>(rng());
  gwtools::MovieWriter w;
  const std::vector<uint8_t> grey(kMovieImageBytes, 8);
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameFull, grey));
  // Noise leaves hardly any repeated colours to save on, so masks and indexes push the coding past
  // one byte per pixel. The refused frame must leave both the frame list and the shown image as
  // they were.
  EXPECT_FALSE(w.AddFrame(gwtools::kFrameFull, noise));
  EXPECT_NE(w.Error().find("over the budget of 307192"), std::string::npos) << w.Error();
  EXPECT_EQ(w.Frames().size(), 1u);
  EXPECT_EQ(w.Shown(), grey);
  // The same noise at half size fits.
  EXPECT_TRUE(
      w.AddFrame(gwtools::kFrameHalf, std::vector<uint8_t>(noise.begin(), noise.begin() + 76800)));
  EXPECT_LE(w.LargestFrame(), gwtools::kMovieFrameBudget);
  EXPECT_FALSE(w.AddFrame(gwtools::kFrameQuarter, grey)) << "an image of the wrong size";
}

TEST(MovieEncode, TheWriterCodesOnlyWhatItsTargetDoesNotHold) {
  gwtools::MovieWriter w;
  std::vector<uint8_t> small(160 * 120, 9);
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameQuarter, small));
  EXPECT_EQ(w.Frames()[0].size(), 4u + 300 * 2) << "a key frame: every block filled";
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameQuarter, small));
  EXPECT_EQ(w.Frames()[1].size(), 4u + 300) << "every block skipped";
  // The full image was written by the scaler: a full frame of it is skipped whole too.
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameFull, std::vector<uint8_t>(kMovieImageBytes, 9)));
  EXPECT_EQ(w.Frames()[2].size(), 4u + 4800);
  // A half frame reads the small buffer at another pitch; only its first quarter is known.
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameHalf, std::vector<uint8_t>(76800, 9)));
  EXPECT_EQ(w.Frames()[3].size(), 4u + 1200 * 2);
  ASSERT_TRUE(w.RepeatFrame());
  // After the half frame the model holds all 1200 of its blocks, so the repeat is one skip byte
  // for each.
  EXPECT_EQ(w.Frames()[4], gwtools::MovieFrame(40, 30, 1, MovieBytes(1200, 0x2C)));
  gwtools::FrameCoding key;
  // A key frame ignores what the target holds: 2404 bytes again, where skips would take 1204.
  key.key = true;
  ASSERT_TRUE(w.AddFrame(gwtools::kFrameHalf, std::vector<uint8_t>(76800, 9), key));
  EXPECT_EQ(w.Frames()[5].size(), 4u + 1200 * 2);
}

TEST(MovieEncode, PaletteCuesAndSounds) {
  uint8_t six[256][3];
  for (int i = 0; i < 256; ++i) six[i][0] = six[i][1] = six[i][2] = static_cast<uint8_t>(i & 63);
  const std::string pal = gwtools::MakeMoviePal(six);
  ASSERT_EQ(pal.size(), 768u);
  EXPECT_EQ(static_cast<uint8_t>(pal[3 * 63]), 63);
  uint8_t eight[256][3] = {};
  eight[1][0] = 255;
  // Entry 1's red is byte 3 of the file. Eight-bit 255 is brought down to 63, the top of the
  // six-bit range.
  EXPECT_EQ(static_cast<uint8_t>(gwtools::MakeMoviePal8(eight)[3]), 63);

  EXPECT_EQ(gwtools::MakeCueList({{"BOOM", 0, 0}, {"HORN", 12, 40}}),
            "BOOM,0,0\r\nHORN,12,40\r\n*\r\n");
  EXPECT_EQ(gwtools::MakeCueList({{"A", 1, 2}}, false), "A,1,2\r\n");
  const std::string wav = gwtools::MakeCueWave(std::string(100, '\x80'));
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The sound is a 44-byte header followed by the 100 samples.
  EXPECT_EQ(wav.size(), 44u + 100);
}

}  // namespace
