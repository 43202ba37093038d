// The 320 x 200 decoder: its frames, its eleven operations against the movie decoder's at pitch
// 320 and the reference, the key wait, the BIOS mode sets, and the bounded form.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "BlockStrip.h"
#include "Src/Movie320.h"
#include "Testing.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;
using blockstrip::BlockResult;
using blockstrip::kU;
using mf::Bytes;
using namespace w32;

namespace {

class Decoder320 : public testing::Test {
 protected:
  void SetUp() override { TestPcReset(); }
  // The int 16h calls made, each a read-key call.
  static int KeyReads() {
    int n = 0;
    for (const PcCall& c : TestPcCalls())
      if (c.interrupt == 0x16) {
        EXPECT_EQ(c.in.eax, 0u);
        ++n;
      }
    return n;
  }
};

Bytes Frame(const Bytes& blocks, uint32_t length) {
  Bytes f = {(uint8_t)length, (uint8_t)(length >> 8), (uint8_t)(length >> 16),
             (uint8_t)(length >> 24)};
  f.insert(f.end(), blocks.begin(), blocks.end());
  return f;
}

TEST_F(Decoder320, SkipFrameLeavesTheBufferAndReturnsItsLength) {
  const Bytes frame = Frame(Bytes(1000, 0x28), 1000);
  ASSERT_EQ(frame.size(), 1004u);
  std::vector<uint8_t> out(kFrame320Bytes);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (uint8_t)(i * 31);
  const std::vector<uint8_t> before = out;
  EXPECT_EQ(DecodeFrame320(frame.data(), out.data()), 1000u);
  EXPECT_EQ(out, before);
  EXPECT_EQ(gFrameLength320, 1000u);
  EXPECT_EQ(gBlockRow320, 25u);
  EXPECT_EQ(gDestBase320, out.data());
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), out.data(), out.size()), 1000u);
}

TEST_F(Decoder320, FillFrameFillsBlockByBlock) {
  Bytes blocks;
  for (int i = 0; i < 1000; ++i) blocks.insert(blocks.end(), {0x00, (uint8_t)(i % 250 + 3)});
  const Bytes frame = Frame(blocks, 0xDEADBEEF);
  std::vector<uint8_t> out(kFrame320Bytes, 0);
  EXPECT_EQ(DecodeFrame320(frame.data(), out.data()), 0xDEADBEEFu) << "the word is not checked";
  for (int n = 0; n < 25; ++n)
    for (int c = 0; c < 40; ++c)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          ASSERT_EQ(out[n * 2560 + c * 8 + y * 320 + x], (n * 40 + c) % 250 + 3);
}

TEST_F(Decoder320, RunRowsStartsEveryBlockAtColourZero) {
  Bytes blocks = {0x20, 0x80, 0x77};  // row 0: 0x77 eight times, carried down
  blocks.insert(blocks.end(), 7, 0x00);
  blocks.insert(blocks.end(), 8, 0x00);  // the next block: colour 0, not 0x77
  blocks.insert(blocks.begin() + 10, 0x20);
  blocks.insert(blocks.end(), 998, 0x28);
  std::vector<uint8_t> out(kFrame320Bytes, 0xEE);
  DecodeFrame320(Frame(blocks, 0).data(), out.data());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(out[y * 320 + x], 0x77);
      ASSERT_EQ(out[y * 320 + 8 + x], 0);
    }
}

TEST_F(Decoder320, EachColumnRepeatCodesBlockWaitsForAKey) {
  std::mt19937 rng(24);
  Bytes blocks;
  for (int i = 0; i < 1000; ++i) {
    const Bytes b = i % 300 == 7 ? mf::RandomBlock320(rng, 0x24) : Bytes{0x28};
    blocks.insert(blocks.end(), b.begin(), b.end());
  }
  const Bytes frame = Frame(blocks, (uint32_t)blocks.size());
  std::vector<uint8_t> out(kFrame320Bytes);
  TestPcQueueKeys({0x011B, 0x1C0D, 0x3920, 0x1E61, 0x1F73});
  DecodeFrame320(frame.data(), out.data());
  EXPECT_EQ(KeyReads(), 4);
  EXPECT_EQ(TestPcKeysWaiting(), 1u);
  // With no key waiting the BIOS answers at once.
  TestPcClearLogs();
  DecodeFrame320(frame.data(), out.data());
  EXPECT_EQ(KeyReads(), 4);
  EXPECT_EQ(TestPcAccessLog().size(), 4u) << "nothing but the key reads";
}

TEST_F(Decoder320, ModeSets) {
  SetMode320x200();
  EXPECT_EQ(TestPcVideoMode(), 0x13);
  SetTextMode();
  EXPECT_EQ(TestPcVideoMode(), 3);
  ASSERT_EQ(TestPcCalls().size(), 2u);
  EXPECT_EQ(TestPcCalls()[0].interrupt, 0x10);
  EXPECT_EQ(TestPcCalls()[0].in.eax, 0x0013u);
  EXPECT_EQ(TestPcCalls()[1].in.eax, 0x0003u);
  EXPECT_EQ(TestPcCalls()[1].in.ss, 0) << "a cleared record each time";
}

TEST_F(Decoder320, FrameLengthKeepsTheWord) {
  const uint8_t w[4] = {0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(FrameLength320(w), 0x40302010u);
  EXPECT_EQ(gFrameLength320, 0x40302010u);
}

// ---- the operations ----------------------------------------------------------------------------

// Entry e of the 320 table runs the operation of the movie decoder's table entry kMovieEntry[e]:
// on random operands they write the same pixels at pitch 320, and the reference agrees.
TEST_F(Decoder320, EachOperationIsTheSharedOneAtPitch320) {
  const int kMovieEntry[kBlockOpcode320Count] = {0, 16, 17, 18, 1, 2, 3, 4, 22, 6, 11};
  std::mt19937 rng(5112);
  for (int e = 0; e < kBlockOpcode320Count; ++e) {
    for (int n = 0; n < 60; ++n) {
      SCOPED_TRACE(testing::Message() << "entry " << e << " case " << n);
      Bytes bytes(kMaxBlockBytes);
      for (uint8_t& v : bytes) v = (uint8_t)rng();
      if (n % 4 == 0) std::fill(bytes.begin() + 3, bytes.end(), 0xFF);
      gDestPitch = 24;  // the 320 table must not care
      const BlockResult ours = blockstrip::RunStrip(bytes, 320, BlockOpcodeTable320[e]);
      const BlockResult shared = blockstrip::RunStrip(bytes, 320, [&](auto src, auto out) {
        gDestPitch = 320;
        gRowStep = 312;
        return BlockOpcodeTable[kMovieEntry[e]](src, out);
      });
      Bytes withOpcode = {(uint8_t)(e * 4)};
      withOpcode.insert(withOpcode.end(), bytes.begin(), bytes.end());
      const BlockResult ref =
          blockstrip::RefStrip(withOpcode, 320, [](auto src, auto avail, auto out, auto, auto cut) {
            return mf::RefDecodeBlock320(src, avail, out, cut);
          });
      ASSERT_TRUE(ours.neighboursUntouched);
      ASSERT_EQ(ours.used, shared.used);
      ASSERT_EQ(ours.pixels, shared.pixels);
      ASSERT_EQ(ours.used + 1, ref.used);
      ASSERT_EQ(ours.pixels, ref.pixels);
    }
  }
}

// Bytes off the table leave their block and take only themselves: the next byte is the next
// block's opcode, and the frame's blocks end exactly at its length.
TEST_F(Decoder320, UnknownOpcodesSkipTheirBlock) {
  for (int op : {0x01, 0x02, 0x27, 0x29, 0x2C, 0x30, 0x40, 0x68, 0x80, 0xFF}) {
    SCOPED_TRACE(op);
    Bytes blocks = {(uint8_t)op, 0x00, 0x33};
    blocks.insert(blocks.end(), 998, 0x28);
    const Bytes frame = Frame(blocks, (uint32_t)blocks.size());
    std::vector<uint8_t> out(kFrame320Bytes, 0xEE);
    EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), out.data(), out.size()), 1001u);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(out[y * 320 + x], x < 8 ? 0xEE : 0x33);
    std::vector<uint8_t> plain(kFrame320Bytes, 0xEE);
    DecodeFrame320(frame.data(), plain.data());
    EXPECT_EQ(plain, out);
  }
}

// ---- the bounded form --------------------------------------------------------------------------

using blockstrip::Guarded;

TEST_F(Decoder320, BoundedRefusals) {
  const Bytes frame = Frame(Bytes(1000, 0x00), 1000);  // 500 fills, then the rest short
  Guarded out(kFrame320Bytes, 0x3C);
  const std::vector<uint8_t> before = out.bytes;
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), out.data(), 63999), 0u);
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), 3, out.data(), out.size()), 0u);
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size() - 1, out.data(), out.size()), 0u);
  EXPECT_EQ(DecodeFrame320Bounded(nullptr, 8, out.data(), out.size()), 0u);
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), nullptr, out.size()), 0u);
  EXPECT_EQ(out.bytes, before);
  // Whole blocks decode up to the length; the rest stays.
  EXPECT_EQ(DecodeFrame320Bounded(frame.data(), frame.size(), out.data(), out.size()), 0u);
  EXPECT_EQ(out.data()[0], 0x00);
  EXPECT_EQ(out.data()[12 * 2560 + 19 * 8 + 7 * 320 + 7], 0x00) << "block 499";
  EXPECT_EQ(out.data()[12 * 2560 + 20 * 8], 0x3C) << "block 500";
}

// Random bodies against the reference, each in a buffer of its own size, into a guarded buffer
// that keeps what the frames before left in it.
TEST_F(Decoder320, BoundedRandomFramesAgreeWithTheReference) {
  std::mt19937 rng(320200);
  std::vector<Bytes> pool;
  for (int i = 0; i < 4; ++i) pool.push_back(mf::RandomFrame320(rng, 0));
  for (int i = 0; i < 8; ++i) pool.push_back(mf::RandomFrame320(rng, 80));
  Guarded ours(kFrame320Bytes), ref(kFrame320Bytes);
  int whole = 0, refused = 0;
  for (int iter = 0; iter < 10000; ++iter) {
    Bytes frame;
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2: {  // valid, cut or whole
        frame = pool[rng() % pool.size()];
        if (rng() % 3) {
          const uint32_t length = (uint32_t)(rng() % (frame.size() - 3));
          frame = Frame(Bytes(frame.begin() + 4, frame.begin() + 4 + length), length);
        }
        break;
      }
      case 3: {  // damaged, the length word among the bytes
        frame = pool[rng() % pool.size()];
        for (int n = 1 + rng() % 4; n > 0; --n) frame[rng() % frame.size()] = (uint8_t)rng();
        break;
      }
      case 4:
      case 5: {  // random blocks behind a length word that fits
        Bytes body(rng() % 4000);
        for (uint8_t& b : body) b = (uint8_t)rng();
        frame = Frame(body, (uint32_t)body.size() - (body.empty() ? 0 : rng() % 2));
        break;
      }
      case 6:  // bytes behind the length
        frame = pool[rng() % pool.size()];
        frame.insert(frame.end(), rng() % 50, 0x00);
        break;
      default:
        for (int n = rng() % 10; n > 0; --n) frame.push_back((uint8_t)rng());
        break;
    }
    const size_t capacity = rng() % 16 ? kFrame320Bytes : rng() % (kFrame320Bytes + 1);
    TestPcClearLogs();
    int waits = 0;
    const uint32_t got = DecodeFrame320Bounded(frame.data(), frame.size(), ours.data(), capacity);
    const uint32_t want =
        mf::RefDecodeFrame320(frame.data(), frame.size(), ref.data(), capacity, &waits);
    ASSERT_EQ(got, want) << "iteration " << iter;
    ASSERT_TRUE(ours.bytes == ref.bytes) << "iteration " << iter;
    ASSERT_EQ(KeyReads(), waits) << "iteration " << iter;
    whole += got != 0;
    refused += capacity < kFrame320Bytes || frame.size() < 4;
  }
  EXPECT_GT(whole, 1000);
  EXPECT_GT(refused, 500);
}

}  // namespace
