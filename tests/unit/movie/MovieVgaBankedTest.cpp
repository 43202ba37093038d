// The display-memory output path on the simulated adapter (checked window): banked frames against
// the movie decoder's output of the same blocks, the bank switches, a switch that fails, the
// bounded form against the reference, the display start and the BIOS call record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Src/MovieBanked.h"
#include "Src/MovieDecode.h"
#include "Testing.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;
using mf::Bytes;
using namespace w32;

namespace {

constexpr uint32_t kDisplay = pc::kDisplayMemoryBytes;

class Banked : public testing::Test {
 protected:
  void SetUp() override {
    TestPcReset();
    TestResetCallFailures();
    gBankGranularity = 4;
    gCurrentBank = 0;
    gPageRow = 60;
    gBlockColumns = 80;
    gDestPitch = 640;
    gRowStep = 632;
    gDisplayStartLine = gDisplayStartPixel = gDisplayPageOffset = 0;
    gAppliedStartLine = gAppliedStartPixel = gAppliedPageOffset = 0;
    gDisplayStartForce = 0;
    gRealModeRegs = {};
  }
  void TearDown() override { TestResetCallFailures(); }

  // Both ends at one granularity.
  static void Granularity(int kb) {
    TestPcSetGranularity(kb);
    ASSERT_EQ(SetBankGranularity((uint32_t)kb), 1);
  }
  // Display memory full of random bytes; returns them.
  static std::vector<uint8_t> RandomDisplay(std::mt19937& rng) {
    std::vector<uint8_t> bytes(kDisplay);
    for (uint8_t& b : bytes) b = (uint8_t)rng();
    TestPcWriteDisplay(0, bytes.data(), kDisplay);
    return bytes;
  }
  // The window positions of the 4F05h calls since the last clear.
  static std::vector<uint32_t> WindowCalls() {
    std::vector<uint32_t> positions;
    for (const PcCall& c : TestPcCalls())
      if (c.interrupt == 0x10 && (c.in.eax & 0xFFFF) == 0x4F05) positions.push_back(c.in.edx);
    return positions;
  }
};

// What DecodeFrame makes of the same blocks over the same previous image.
std::vector<uint8_t> Expected(const Bytes& banked, const std::vector<uint8_t>& before) {
  std::vector<uint8_t> image(before.begin(), before.begin() + kBankedImageBytes);
  DecodeFrame(mf::BankedAsRecord(banked).data(), image.data());
  return image;
}

TEST_F(Banked, DisplayMemoryEqualsTheMovieDecodersImage) {
  std::mt19937 rng(5111);
  for (int kb : {64, 4}) {
    Granularity(kb);
    // A key frame, then deltas that leave most blocks (those of rows 12, 25, 38 and 51 among
    // them) as the previous image had them.
    for (int skip : {0, 70, 95}) {
      SCOPED_TRACE(testing::Message() << "granularity " << kb << " skip " << skip);
      const std::vector<uint8_t> before = RandomDisplay(rng);
      const Bytes frame = mf::RandomBankedFrame(rng, skip);
      const std::vector<uint8_t> want = Expected(frame, before);
      EXPECT_EQ(DecodeFrameBanked(frame.data()), FrameLength(frame.data()));
      const std::vector<uint8_t> after = TestPcReadDisplay(0, kDisplay);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), after.begin()));
      EXPECT_TRUE(std::equal(after.begin() + kBankedImageBytes, after.end(),
                             before.begin() + kBankedImageBytes))
          << "nothing beyond line 479";
      EXPECT_TRUE(TestPcGuardsIntact());
    }
  }
}

TEST_F(Banked, ThirteenBankSwitchesAFrameAndThePageWord) {
  const std::vector<uint32_t> banks = {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4};
  std::mt19937 rng(13);
  Bytes frame = mf::RandomBankedFrame(rng, 50);
  frame[0] = 0x78, frame[1] = 0x56, frame[2] = 0x34, frame[3] = 0x12;  // not checked
  for (int kb : {64, 4}) {
    SCOPED_TRACE(kb);
    Granularity(kb);
    TestPcClearLogs();
    const uint16_t page = gPageRow;
    EXPECT_EQ(DecodeFrameBanked(frame.data()), 0x12345678u);
    EXPECT_EQ(gPageRow, page ^ 60);
    std::vector<uint32_t> want;
    for (uint32_t b : banks) want.push_back(b * 64 / (uint32_t)kb);
    EXPECT_EQ(WindowCalls(), want);
    ASSERT_EQ(TestPcCalls().size(), 13u);
    // Every call comes with a cleared record: only AX and DX set, SS:SP 0 each time.
    for (const PcCall& c : TestPcCalls()) {
      pc::RealModeRegisters expect = {};
      expect.eax = 0x4F05;
      expect.edx = c.in.edx;
      EXPECT_EQ(memcmp(&c.in, &expect, sizeof expect), 0);
      EXPECT_EQ(c.flags, 0);
      EXPECT_EQ(c.stackWords, 0);
      EXPECT_NE(c.out.ss, 0) << "the host lent its stack";
    }
    EXPECT_EQ(gCurrentBank, 4);
    EXPECT_EQ(gBlockRow, 60);
  }
  EXPECT_EQ(gPageRow, 60);
}

TEST_F(Banked, DecodesAtItsOwnGeometryAndKeepsTheMovieDecoders) {
  std::mt19937 rng(20);
  const Bytes quarter = mf::Record(mf::RandomFrame(rng, 4, 0));
  std::vector<uint8_t> small(160 * 120);
  DecodeFrame(quarter.data(), small.data());
  ASSERT_EQ(gBlockColumns, 20);
  const std::vector<uint8_t> before = RandomDisplay(rng);
  const Bytes frame = mf::RandomBankedFrame(rng, 0);
  const std::vector<uint8_t> want = Expected(frame, before);
  gBlockColumns = 20, gDestPitch = 160, gRowStep = 152;
  EXPECT_NE(DecodeFrameBanked(frame.data()), 0u);
  const std::vector<uint8_t> after = TestPcReadDisplay(0, kBankedImageBytes);
  EXPECT_TRUE(after == want);
  EXPECT_TRUE(TestPcGuardsIntact());
  EXPECT_EQ(gBlockColumns, 20);
  EXPECT_EQ(gDestPitch, 160);
  EXPECT_EQ(gRowStep, 152);
}

// A switch that fails ends the frame there: no more calls, nothing more written. What was
// written lies below a bank boundary or a row's start.
TEST_F(Banked, FailedBankSwitchStopsTheFrame) {
  const struct {
    int failing;       // the 0-based bank switch that fails
    uint32_t written;  // display memory below this offset is decoded
  } cases[] = {{0, 0},      {1, 61440},  {2, 61440},  {3, 65536},
               {4, 128000}, {6, 131072}, {7, 194560}, {12, 262144}};
  std::mt19937 rng(99);
  const Bytes frame = mf::RandomBankedFrame(rng, 0);
  for (const char* how : {"VBE 4F05h", "DPMI 0300h"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << how << " call " << c.failing);
      TestPcClearLogs();
      TestFailCall(how, 0x014F, 1, c.failing);
      const std::vector<uint8_t> before = RandomDisplay(rng);
      const std::vector<uint8_t> decoded = Expected(frame, before);
      EXPECT_EQ(DecodeFrameBanked(frame.data()), 0u);
      EXPECT_EQ(gCurrentBank, 0xFFFF);
      EXPECT_EQ(TestPcCalls().size(), (size_t)c.failing + 1);
      const std::vector<uint8_t> after = TestPcReadDisplay(0, kDisplay);
      ASSERT_TRUE(std::equal(decoded.begin(), decoded.begin() + c.written, after.begin()));
      ASSERT_TRUE(std::equal(after.begin() + c.written, after.end(), before.begin() + c.written));
      TestResetCallFailures();
    }
  }
}

TEST_F(Banked, RecordIsClearedBeforeEveryCall) {
  memset(&gRealModeRegs, 0x5A, sizeof gRealModeRegs);
  ASSERT_EQ(SetBank(3), 1);
  ASSERT_EQ(SetBank(2), 1);
  ASSERT_EQ(TestPcCalls().size(), 2u);
  for (const PcCall& c : TestPcCalls()) {
    EXPECT_EQ(c.in.ebx, 0u);
    EXPECT_EQ(c.in.ss, 0);
    EXPECT_EQ(c.in.sp, 0);
    EXPECT_EQ(c.in.flags, 0);
    EXPECT_EQ(c.in.es, 0);
  }
  EXPECT_EQ(TestPcCalls()[0].in.edx, 48u);
  EXPECT_EQ(TestPcCalls()[1].in.edx, 32u);
  EXPECT_EQ(TestPcWindowPosition(), 32u);
  EXPECT_NE(gRealModeRegs.ss, 0) << "the host's answer stays in the record";
}

TEST_F(Banked, GranularityMustDivide64) {
  for (uint32_t kb : {0u, 3u, 5u, 48u, 128u}) {
    EXPECT_EQ(SetBankGranularity(kb), 0) << kb;
    EXPECT_EQ(gBankGranularity, 4u);
  }
  for (uint32_t kb : {1u, 2u, 8u, 16u, 32u, 64u, 4u}) {
    EXPECT_EQ(SetBankGranularity(kb), 1) << kb;
    EXPECT_EQ(gBankGranularity, kb);
  }
  SetBankGranularity(1);
  TestPcSetGranularity(1);
  ASSERT_EQ(SetBank(15), 1);
  EXPECT_EQ(TestPcCalls().back().in.edx, 960u);
}

// A line that ends right on a boundary switches the bank with nothing left to copy; a row copied
// while another bank is mapped maps its own first.
TEST_F(Banked, RowCopiesAcrossBoundaries) {
  for (uint32_t i = 0; i < 8 * 640; ++i) gScratchRow[i] = (uint8_t)(i * 7 + i / 640);
  ASSERT_EQ(SetBank(0), 1);
  TestPcClearLogs();
  ASSERT_EQ(CopyRowToDisplay(65536 - 640), 1);
  EXPECT_EQ(WindowCalls(), std::vector<uint32_t>{16});
  std::vector<uint8_t> display = TestPcReadDisplay(65536 - 640, 8 * 640);
  EXPECT_EQ(memcmp(display.data(), gScratchRow, 8 * 640), 0);

  gCurrentBank = 0xFFFF;
  TestPcClearLogs();
  memset(gScratchRow, 0, sizeof gScratchRow);
  ASSERT_EQ(CopyRowFromDisplay(65536 - 640), 1);
  EXPECT_EQ(WindowCalls(), (std::vector<uint32_t>{0, 16}));
  EXPECT_EQ(memcmp(display.data(), gScratchRow, 8 * 640), 0);
  EXPECT_TRUE(TestPcGuardsIntact());
}

TEST_F(Banked, PageAndPitch) {
  SetPage(5);
  EXPECT_EQ(gPageRow, 5);
  FlipPage();
  EXPECT_EQ(gPageRow, 5 ^ 60);
  EXPECT_EQ(SetPitch(320), 320);
  EXPECT_EQ(gDestPitch, 320);
  EXPECT_EQ(gRowStep, 312);
}

TEST_F(Banked, DisplayStartCallsTheBiosOnlyForAChange) {
  auto calls = [] { return TestPcCalls().size(); };
  ApplyDisplayStart();
  EXPECT_EQ(calls(), 0u);
  ForceDisplayStart();
  ApplyDisplayStart();
  ASSERT_EQ(calls(), 1u);
  EXPECT_EQ(gDisplayStartForce, 0u);
  EXPECT_EQ(TestPcCalls()[0].in.eax, 0x4F07u);
  EXPECT_EQ(TestPcCalls()[0].in.ebx, 0u);
  ApplyDisplayStart();
  EXPECT_EQ(calls(), 1u);

  SetDisplayStartPixel(8);
  SetDisplayPageOffset(480);
  EXPECT_EQ(calls(), 1u) << "stored only";
  SetDisplayStartLine(100);
  ASSERT_EQ(calls(), 2u);
  EXPECT_EQ(TestPcCalls()[1].in.ecx, 8u);
  EXPECT_EQ(TestPcCalls()[1].in.edx, 580u);
  EXPECT_EQ(TestPcDisplayStartLine(), 580u);
  SetDisplayStartLine(100);
  EXPECT_EQ(calls(), 2u);
  SetDisplayPageOffset(0x10000);
  ApplyDisplayStart();
  ASSERT_EQ(calls(), 3u);
  EXPECT_EQ(TestPcCalls()[2].in.edx, 100u) << "the line is a 16-bit register";

  // The caller's interrupt flag, neither disabled nor changed.
  for (int enabled : {0, 1}) {
    pc::RestoreInterrupts(enabled);
    ForceDisplayStart();
    ApplyDisplayStart();
    EXPECT_EQ(TestPcAccessLog().back().kind, PcAccessKind::Call);
    EXPECT_EQ(TestPcAccessLog().back().interrupts, enabled != 0);
    EXPECT_EQ(pc::InterruptsEnabled(), enabled);
  }
}

// ---- the bounded form --------------------------------------------------------------------------

// A frame of fill blocks, block i coloured i % 251 + 1.
Bytes FillFrame() {
  Bytes f(4, 0);
  for (int i = 0; i < 4800; ++i) f.insert(f.end(), {0x00, (uint8_t)(i % 251 + 1)});
  const uint32_t n = (uint32_t)f.size() - 4;
  for (int i = 0; i < 4; ++i) f[i] = (uint8_t)(n >> (8 * i));
  return f;
}

Bytes WithLength(Bytes frame, uint32_t length) {
  for (int i = 0; i < 4; ++i) frame[i] = (uint8_t)(length >> (8 * i));
  return frame;
}

TEST_F(Banked, BoundedRefusesALengthPastTheBytes) {
  std::mt19937 rng(3);
  const std::vector<uint8_t> before = RandomDisplay(rng);
  const Bytes frame = FillFrame();
  const uint16_t page = gPageRow;
  EXPECT_EQ(DecodeFrameBankedBounded(frame.data(), 3), 0u);
  EXPECT_EQ(DecodeFrameBankedBounded(nullptr, 100), 0u);
  EXPECT_EQ(DecodeFrameBankedBounded(frame.data(), frame.size() - 1), 0u);
  const Bytes lying = WithLength(frame, 0xFFFFFFFF);
  EXPECT_EQ(DecodeFrameBankedBounded(lying.data(), lying.size()), 0u);
  EXPECT_TRUE(TestPcCalls().empty());
  EXPECT_EQ(gPageRow, page);
  EXPECT_TRUE(TestPcReadDisplay(0, kDisplay) == before);
  EXPECT_EQ(DecodeFrameBankedBounded(frame.data(), frame.size()), 9600u);
}

// A length that ends within a block row leaves the rest of that row, through the scratch row or
// straight in the window, as it was.
TEST_F(Banked, BoundedStopsAtTheLength) {
  std::mt19937 rng(4);
  const Bytes frame = FillFrame();
  for (uint32_t blocks : {0u, 1u, 79u, 80u, 12u * 80 + 40, 25u * 80 + 1, 51u * 80 + 79, 4799u}) {
    SCOPED_TRACE(blocks);
    for (uint32_t extra : {0u, 1u}) {  // a length ending on or inside a block
      const std::vector<uint8_t> before = RandomDisplay(rng);
      const uint32_t length = 2 * blocks + extra;
      Bytes cut = WithLength(frame, length);
      cut.resize(4 + length);
      EXPECT_EQ(DecodeFrameBankedBounded(cut.data(), cut.size()), 0u);
      std::vector<uint8_t> want(before.begin(), before.end());
      mf::RefDecodeBanked(cut.data(), cut.size(), want.data());
      ASSERT_TRUE(TestPcReadDisplay(0, kDisplay) == want);
    }
  }
}

// Random bodies of every kind, each in a buffer of its own size, onto the image the previous one
// left, against the reference.
TEST_F(Banked, BoundedRandomFramesAgreeWithTheReference) {
  std::mt19937 rng(20240614);
  std::vector<Bytes> pool;
  // Mostly delta frames: the per-pixel reference is slow on coded blocks.
  pool.push_back(mf::RandomBankedFrame(rng, 0));
  for (int i = 0; i < 8; ++i) pool.push_back(mf::RandomBankedFrame(rng, 95));
  std::vector<uint8_t> want = RandomDisplay(rng);

  int whole = 0, refused = 0;
  for (int iter = 0; iter < 10000; ++iter) {
    Bytes frame;
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2: {  // a valid frame, cut at a random length or left whole
        frame = pool[rng() % pool.size()];
        if (rng() % 4) frame = WithLength(frame, (uint32_t)(rng() % (frame.size() - 3)));
        frame.resize(4 + FrameLength(frame.data()));
        break;
      }
      case 3: {  // a few bytes changed, the length word among them
        frame = pool[rng() % pool.size()];
        for (int n = 1 + rng() % 4; n > 0; --n) frame[rng() % frame.size()] = (uint8_t)rng();
        break;
      }
      case 4: {  // a length word and random bytes
        frame.resize(4 + rng() % 3000);
        for (uint8_t& b : frame) b = (uint8_t)rng();
        frame = WithLength(frame, (uint32_t)(frame.size() - 4 - rng() % 2));
        break;
      }
      case 5: {  // a frame with bytes behind its length
        frame = pool[rng() % pool.size()];
        frame.insert(frame.end(), rng() % 100, 0x00);
        break;
      }
      default:  // nothing but a few bytes
        for (int n = rng() % 10; n > 0; --n) frame.push_back((uint8_t)rng());
        break;
    }
    if (iter % 500 == 0) {
      const int kb = 1 << (rng() % 7);
      Granularity(kb);
    }
    TestPcClearLogs();
    const uint32_t got = DecodeFrameBankedBounded(frame.data(), frame.size());
    const uint32_t expect = mf::RefDecodeBanked(frame.data(), frame.size(), want.data());
    ASSERT_EQ(got, expect) << "iteration " << iter;
    const std::vector<uint8_t> image = TestPcReadDisplay(0, kBankedImageBytes);
    ASSERT_TRUE(std::equal(image.begin(), image.end(), want.begin())) << "iteration " << iter;
    whole += got != 0;
    refused += TestPcCalls().empty();
  }
  // Whatever was written past line 479 would still be there.
  EXPECT_TRUE(TestPcReadDisplay(0, kDisplay) == want);
  EXPECT_TRUE(TestPcGuardsIntact());
  EXPECT_GT(whole, 500);
  EXPECT_GT(refused, 500);
}

}  // namespace
