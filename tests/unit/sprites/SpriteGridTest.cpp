// The blitter grid against the per-pixel reference: every size, colour mode, operation and clip
// case, with guard bytes around the port and DirectDraw-style lock counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "GridCases.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using spritetest::SpriteTest;
using spritetest::TestPort;

namespace {

using gridcases::Mode;
using gridcases::Out;
using gridcases::Shape;
using gridcases::StepOf;

using ReducedDraw = void (*)(Port*, const SpriteHeader*, int, int, int);
using ReducedFill = void (*)(Port*, const SpriteHeader*, int, int, uint8_t, int);
using ReducedCount = int (*)(Port*, const SpriteHeader*, int, int, uint8_t, int);

}  // namespace

// The fixture adds one shared remap table to the base environment. Tests that want it pass it on
// themselves; setting it up here installs nothing.
class SpriteGrid : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // The table reverses the index, so 0 becomes 255 and 200 becomes 55. No index maps to itself,
    // so a pixel whose remap was skipped differs from a remapped one.
    for (int i = 0; i < 256; ++i) table_[i] = (uint8_t)(255 - i);
  }
  uint8_t table_[256];
};

// The differential tests run once with the baseline byte moves and once with the wide ones
// (where the processor has them): both must give the reference's bytes.
class SpriteGridMoves : public SpriteGrid, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SpriteGrid::SetUp();
    // The call answers with the setting now in force. When that is not the one asked for, the test
    // body is skipped instead of repeating the same moves under another name.
    if (SpriteBlitWideMoves(GetParam()) != GetParam()) GTEST_SKIP() << "no wide moves here";
  }
  void TearDown() override {
    // The setting outlives the test object, so it is put back to 1 here, which GoogleTest runs
    // even after a skip in SetUp. Otherwise tests after a baseline run would inherit 0.
    SpriteBlitWideMoves(1);
    SpriteGrid::TearDown();
  }

  // Draw, DrawSave then Restore, Fill and FillCount of one sprite at one place, size and colour
  // mode, each on a fresh port, against the reference.
  void CheckEveryOperation(ts::SpriteBuffer& sprite, const std::vector<int>& decoded, int width,
                           int height, int PW, int PH, const Rect16& clip, int x, int y, int n,
                           Mode mode, const std::string& where) {
    const int k = StepOf(n);
    const bool remap = mode != Mode::Direct;
    // The sprite calls below take neither a clip nor a table as an argument, so both are put in
    // place first. The returned table goes to the reference, so both sides work with the same
    // mapping.
    const uint8_t* refTable = gridcases::UseClipAndMode(clip, mode, table_);
    // True when the reduced sprite reaches the part of the clip that lies on the port. It decides
    // the expected number of locks: one when something can be drawn, none otherwise.
    const bool meets = gridcases::Edges(clip, PW, PH).Meets(x, y, Out(width, k), Out(height, k), n);
    // An ASSERT in this lambda leaves the lambda only, so the remaining operations still run after
    // a mismatch. The sweeps stop through HasFatalFailure once the whole call returns.
    auto check = [&](TestPort& port, const std::vector<uint8_t>& expect, int locksBefore,
                     const char* op) {
      ASSERT_EQ(port.Pixels(), expect) << op << " " << where;
      ASSERT_TRUE(port.GuardsIntact()) << op << " " << where;
      ASSERT_TRUE(port.Balanced()) << op << " " << where;
      // Locks are counted from a starting value because Restore runs on the port that DrawSave has
      // already locked once.
      ASSERT_EQ(port.LockCalls() - locksBefore, meets ? 1 : 0) << op << " " << where;
    };
    // Draw
    {
      TestPort port(PW, PH);
      std::vector<uint8_t> expect = port.Pixels();
      // Above 17 the reference is not run and the expected bytes stay as the port began, so a
      // reduction of 18 must leave the port unchanged.
      if (n <= 17)
        ts::ReferenceDraw(expect, PW, PH, port.pitch(), clip, decoded, width, height, x, y, k,
                          ts::RefOp::Draw, refTable, 0, {});
      ReducedDraw f = remap ? SpriteRemapDrawReduced : SpriteDrawReduced;
      f(port.get(), sprite.get(), x, y, n);
      check(port, expect, 0, "draw");
    }
    // DrawSave, then Restore gives the port back
    {
      TestPort port(PW, PH);
      const std::vector<uint8_t> before = port.Pixels();
      std::vector<uint8_t> expect = before;
      ts::RefResult ref;
      if (n <= 17)
        ref = ts::ReferenceDraw(expect, PW, PH, port.pitch(), clip, decoded, width, height, x, y, k,
                                ts::RefOp::DrawSave, refTable, 0, {});
      // The buffer has room for the full unreduced sprite plus 32 spare bytes, all set to 0xAB so
      // that a write past the expected data shows.
      std::vector<uint8_t> save((size_t)width * height + 32, 0xAB);
      SpriteSetSaveArea(sprite.get(), save.data());
      ReducedDraw f = remap ? SpriteRemapDrawSaveReduced : SpriteDrawSaveReduced;
      f(port.get(), sprite.get(), x, y, n);
      check(port, expect, 0, "drawsave");
      // The saved bytes must lie packed at the front, in the reference's order. The check after it
      // wants 0xAB in the rest, so saving too many pixels fails as well as saving wrong ones.
      ASSERT_TRUE(std::equal(ref.save.begin(), ref.save.end(), save.begin())) << where;
      ASSERT_TRUE(std::all_of(save.begin() + ref.save.size(), save.end(), [](uint8_t b) {
        return b == 0xAB;
      })) << where;
      // Read before Restore, so that check sees only the lock Restore takes itself.
      const int locks = port.LockCalls();
      ReducedDraw g = remap ? SpriteRemapRestoreReduced : SpriteRestoreReduced;
      // Restore gets the same place and reduction as DrawSave, under the same clip. It has to walk
      // the same pixels to match the packed save bytes to their positions.
      g(port.get(), sprite.get(), x, y, n);
      check(port, before, locks, "restore");
      // The sprite outlives this block but the save vector does not, so the pointer is cleared
      // before it can dangle into the next call.
      SpriteSetSaveArea(sprite.get(), nullptr);
    }
    // Fill paints the mask of Draw; FillCount counts it
    {
      TestPort port(PW, PH);
      std::vector<uint8_t> expect = port.Pixels();
      ts::RefResult ref;
      if (n <= 17)
        ref = ts::ReferenceDraw(expect, PW, PH, port.pitch(), clip, decoded, width, height, x, y, k,
                                ts::RefOp::Fill, refTable, 7, {});
      ReducedFill f = remap ? SpriteRemapFillReduced : SpriteFillReduced;
      f(port.get(), sprite.get(), x, y, 7, n);
      check(port, expect, 0, "fill");
      // FillCount gets a port of its own: on the first one the pixels already hold the fill
      // colour, and one it missed would go unnoticed. Both ports start alike, so the same expected
      // bytes serve.
      TestPort port2(PW, PH);
      ReducedCount g = remap ? SpriteRemapFillCountReduced : SpriteFillCountReduced;
      ASSERT_EQ(g(port2.get(), sprite.get(), x, y, 7, n), ref.count) << where;
      check(port2, expect, 0, "fillcount");
    }
  }
};

// The parameter is the value handed to SpriteBlitWideMoves, and the name function puts it in the
// test name, so a failure tells which moves were in use.
INSTANTIATE_TEST_SUITE_P(Moves, SpriteGridMoves, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param ? "Wide" : "Baseline";
                         });

TEST_P(SpriteGridMoves, EveryOperationMatchesTheReferenceAcrossClipEdgesSizesAndModes) {
  const int PW = 64, PH = 48;
  for (const Shape& sh : gridcases::Shapes()) {
    ts::SpriteBuffer sprite(sh.record, true);
    // The decoded pixels depend only on the record, so they are worked out once per shape and
    // shared by all its clips, sizes and modes.
    const std::vector<int> decoded = ts::DecodeBody(SpriteBody(sprite.get()), sh.width, sh.height);
    for (const gridcases::Clip& clip : gridcases::Clips(PW, PH)) {
      // The clip is cut to the port first, so the positions gather around edges that can really
      // show: a left of -9 becomes 0 and a right of 70 becomes 64.
      const int L = std::max<int>(clip.rect.left, 0), R = std::min<int>(clip.rect.right, PW);
      const int T = std::max<int>(clip.rect.top, 0), B = std::min<int>(clip.rect.bottom, PH);
      // The range runs one past 17, the last reduction the reference handles, to cover the refusal
      // at 18.
      for (int n = 0; n <= 18; ++n) {
        const int k = StepOf(n);
        // The output size changes with the step, so the positions have to be worked out again for
        // each reduction.
        const int ow = Out(sh.width, k), oh = Out(sh.height, k);
        for (auto [x, y] : gridcases::Positions(L, R, T, B, ow, oh))
          for (Mode mode : {Mode::Direct, Mode::RemapNoTable, Mode::RemapTable}) {
            const std::string where = sh.name + " clip " + clip.name + " n " + std::to_string(n) +
                                      " at " + std::to_string(x) + "," + std::to_string(y) +
                                      " mode " + std::to_string((int)mode);
            CheckEveryOperation(sprite, decoded, sh.width, sh.height, PW, PH, clip.rect, x, y, n,
                                mode, where);
            // A fatal assertion ends only the helper. Without this return the sweep would go on
            // and repeat one fault for case after case.
            if (HasFatalFailure()) return;
          }
      }
    }
  }
}

// Every length class of the moves (1 to 127 around 4, 8, 16, 32 and 64) for fill and literal
// runs beside skips and beside each other, with clip edges at, next to and inside each run.
TEST_P(SpriteGridMoves, RunsOfEveryLengthClassWithClipEdgesInsideThem) {
  const int lengths[] = {1,  2,  3,  4,  5,  7,  8,  9,  15,  16, 17,
                         31, 32, 33, 47, 63, 64, 65, 96, 126, 127};
  // With the longest length, 5 + 2 * 127 = 259 columns from x = 20 end at 279, inside the 300 of
  // the port, so the clip edges do the cutting there.
  const int PW = 300, PH = 5, x = 20, y = 1;
  for (int len : lengths) {
    const Shape sh = gridcases::RunsOfLength(len);
    const int w = sh.width, h = sh.height;
    ts::SpriteBuffer sprite(sh.record, true);
    const std::vector<int> decoded = ts::DecodeBody(SpriteBody(sprite.get()), w, h);
    // Edges at the starts and ends of the runs, one either side, and the middle of each run.
    std::vector<int> edges;
    // With len 4, the entry 3 + len is 7 and gives columns 6, 7, 8 and 9, or 26 to 29 on the port.
    // Only edges strictly inside the sprite are kept.
    for (int at : {0, 3, len, 3 + len, 5 + len, 2 * len, 5 + 2 * len, w})
      for (int d : {-1, 0, 1, len / 2})
        if (at + d > 0 && at + d < w) edges.push_back(x + at + d);
    // Neighbouring entries often give the same column. Sorting must come first, since unique drops
    // only adjacent duplicates.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Rect16> clips = {{0, 0, (int16_t)PW, (int16_t)PH}};
    for (int e : edges) {
      // Each edge cuts the left side alone, then the right side alone, then pairs with each later
      // edge. Requiring f > e leaves at least one column between the two.
      clips.push_back({(int16_t)e, 0, (int16_t)PW, (int16_t)PH});
      clips.push_back({0, 0, (int16_t)e, (int16_t)PH});
      for (int f : edges)
        if (f > e) clips.push_back({(int16_t)e, 0, (int16_t)f, (int16_t)PH});
    }
    for (const Rect16& clip : clips)
      for (int n : {0, 1, 2, 4})
        for (Mode mode : {Mode::Direct, Mode::RemapTable}) {
          const std::string where = "length " + std::to_string(len) + " clip " +
                                    std::to_string(clip.left) + ".." + std::to_string(clip.right) +
                                    " n " + std::to_string(n) + " mode " +
                                    std::to_string((int)mode);
          CheckEveryOperation(sprite, decoded, w, h, PW, PH, clip, x, y, n, mode, where);
          if (HasFatalFailure()) return;
        }
  }
}

TEST_F(SpriteGrid, NamedSizesAgreeWithTheReducedDispatch) {
  uint32_t seed = 5;
  gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 23, 11, 0, 30);
  ts::SpriteBuffer sprite(gwtools::MakeSpriteRecord(ts::CompressPicture(pic, 0), 23, 11));
  // This clip cuts all four sides over the placements below: x = -5 and y = -3 start outside it,
  // while 25 + 23 = 48 passes the right edge at 30 and 15 + 11 = 26 passes the bottom at 20.
  gClipRect = {3, 2, 30, 20};
  using Fn = std::function<void(Port*, int, int)>;
  // Each pair must paint the same bytes. A reduction of -4 has to act as full size, and the last
  // pair expects a remap draw to equal the plain one, as this test sets no table.
  const std::pair<Fn, Fn> pairs[] = {
      {[&](Port* p, int x, int y) { SpriteDraw(p, sprite.get(), x, y); },
       [&](Port* p, int x, int y) { SpriteDrawReduced(p, sprite.get(), x, y, -4); }},
      {[&](Port* p, int x, int y) { SpriteDrawHalf(p, sprite.get(), x, y); },
       [&](Port* p, int x, int y) { SpriteDrawReduced(p, sprite.get(), x, y, 1); }},
      {[&](Port* p, int x, int y) { SpriteFillHalf(p, sprite.get(), x, y, 3); },
       [&](Port* p, int x, int y) { SpriteFillReduced(p, sprite.get(), x, y, 3, 1); }},
      {[&](Port* p, int x, int y) { SpriteRemapDraw(p, sprite.get(), x, y); },
       [&](Port* p, int x, int y) { SpriteDraw(p, sprite.get(), x, y); }},
  };
  for (const auto& [a, b] : pairs)
    for (int x : {-5, 0, 10, 25})
      for (int y : {-3, 5, 15}) {
        // A fresh pair for each placement keeps pixels from an earlier draw from hiding a
        // difference.
        TestPort pa(40, 24, 8, true, 7), pb(40, 24, 8, true, 8);
        a(pa.get(), x, y);
        b(pb.get(), x, y);
        ASSERT_EQ(pa.Pixels(), pb.Pixels()) << x << "," << y;
      }
}

// The expected numbers are written out by hand, so this test does not lean on the reference. Row
// 2, column 4 holds 10 * 2 + 4 + 1 = 25, which half size puts at row 1, column 2.
TEST_F(SpriteGrid, SamplesTheDocumentedColumnsAndRows) {
  // 7 x 5 literal rows with colour = 10 * row + column + 1
  std::vector<uint8_t> body;
  for (int r = 0; r < 5; ++r) {
    // The high bit marks a literal run and the low bits give its length, so 0x87 is followed by
    // seven colours. The 0 pushed after them ends the row.
    body.push_back(0x87);
    for (int c = 0; c < 7; ++c) body.push_back((uint8_t)(10 * r + c + 1));
    body.push_back(0);
  }
  ts::SpriteBuffer sprite(gwtools::MakeSpriteRecord(body, 7, 5));
  TestPort port(16, 8, 0, false);
  // The sprite's colours start at 1, so a 0 found later means the pixel was not touched.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c) port.at(c, r) = 0;
  UseDirDraw = 0;
  SpriteDrawHalf(port.get(), sprite.get(), 0, 0);        // columns 0 2 4 6, rows 0 2 4
  SpriteDrawReduced(port.get(), sprite.get(), 8, 0, 2);  // columns 0 3 6, rows 0 3
  const int half[3][4] = {{1, 3, 5, 7}, {21, 23, 25, 27}, {41, 43, 45, 47}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(port.at(c, r), half[r][c]);
  // These two pixels lie just right of and just below the 4 x 3 half-size picture, so an extra
  // column or row would show. The checks at 11,0 and 8,2 do the same for the 3 x 2 one.
  EXPECT_EQ(port.at(4, 0), 0);
  EXPECT_EQ(port.at(0, 3), 0);
  const int red[2][3] = {{1, 4, 7}, {31, 34, 37}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(port.at(8 + c, r), red[r][c]);
  EXPECT_EQ(port.at(11, 0), 0);
  EXPECT_EQ(port.at(8, 2), 0);
}

TEST_F(SpriteGrid, NothingDrawnTakesNoLock) {
  ts::SpriteBuffer sprite(gwtools::MakeSpriteRecord({0x03, 9, 0}, 3, 1));
  TestPort port(20, 10);
  const std::vector<uint8_t> before = port.Pixels();
  struct Case {
    const char* name;
    Rect16 clip;
    int x, y, n;
  };
  // Right and bottom are exclusive: at x = 2 the three columns end at 4, before a left of 5, and x
  // = 10 is already outside a right of 10. With the clip at 21, the sprite would reach column 21,
  // but the port ends at 19.
  const Case cases[] = {
      {"ends at L", {5, 0, 20, 10}, 2, 0, 0},
      {"starts at R", {0, 0, 10, 10}, 10, 0, 0},
      {"left equals right", {8, 0, 8, 10}, 7, 0, 0},
      {"top equals bottom", {0, 4, 20, 4}, 0, 4, 0},
      {"clip right below 0", {-9, 0, -1, 10}, 0, 0, 0},
      {"clip left beyond the port", {21, 0, 40, 10}, 19, 0, 0},
      {"reduction 18", {0, 0, 20, 10}, 0, 0, 18},
  };
  for (const Case& c : cases) {
    gClipRect = c.clip;
    SpriteDrawReduced(port.get(), sprite.get(), c.x, c.y, c.n);
    EXPECT_EQ(SpriteFillCountReduced(port.get(), sprite.get(), c.x, c.y, 1, c.n), 0) << c.name;
    EXPECT_EQ(port.LockCalls(), 0) << c.name;
    EXPECT_EQ(port.Pixels(), before) << c.name;
  }
  // A null save area: DrawSave and Restore do nothing, without a lock.
  gClipRect = {0, 0, 20, 10};
  SpriteDrawSave(port.get(), sprite.get(), 1, 1);
  SpriteRemapRestoreHalf(port.get(), sprite.get(), 1, 1);
  EXPECT_EQ(port.LockCalls(), 0);
  EXPECT_EQ(port.Pixels(), before);
  // A refused lock draws nothing and leaves the count alone.
  CoreDDTestFailLocks(1);
  // Only this draw runs while locks are refused. The switch takes no port, so it is turned off
  // before the checks and cannot carry over into later tests.
  SpriteDraw(port.get(), sprite.get(), 1, 1);
  CoreDDTestFailLocks(0);
  EXPECT_TRUE(port.Balanced());
  EXPECT_EQ(port.Pixels(), before);
}

// Sprite a covers columns 1 to 4 of rows 1 and 2, b columns 3 to 6 of rows 2 and 3. At columns 3
// and 4 of row 2, b therefore saves a's colour 1. Restoring a first would let b put those two 1s
// back on the port.
TEST_F(SpriteGrid, OverlappingSaveUndersComeOffInReverseOrder) {
  ts::SpriteBuffer a(gwtools::MakeSpriteRecord({0x04, 1, 0, 0x04, 1, 0}, 4, 2));
  ts::SpriteBuffer b(gwtools::MakeSpriteRecord({0x04, 2, 0, 0x04, 2, 0}, 4, 2));
  std::vector<uint8_t> sa(8), sb(8);
  SpriteSetSaveArea(a.get(), sa.data());
  SpriteSetSaveArea(b.get(), sb.data());
  TestPort port(12, 6);
  const std::vector<uint8_t> before = port.Pixels();
  SpriteDrawSave(port.get(), a.get(), 1, 1);
  // The remap draw is undone by the plain restore: the save area holds the background bytes, which
  // need no mapping on the way back.
  SpriteRemapDrawSave(port.get(), b.get(), 3, 2);
  SpriteRestore(port.get(), b.get(), 3, 2);
  SpriteRestore(port.get(), a.get(), 1, 1);
  EXPECT_EQ(port.Pixels(), before);
}

TEST_F(SpriteGrid, UnclippedDrawsMatchTheClippedDraw) {
  uint32_t seed = 77;
  gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 19, 9, 0, 40);
  // The last two numbers are the sprite's own position, which SpriteDrawUnclipped uses since it
  // takes none. At 4,3 the 19 x 9 picture ends at column 22 and row 11, inside the 32 x 16 port,
  // as an unclipped draw needs.
  ts::SpriteBuffer sprite(gwtools::MakeSpriteRecord(ts::CompressPicture(pic, 0), 19, 9, 4, 3));
  for (bool remap : {false, true}) {
    uint8_t t[256];
    // An exclusive or with a nonzero value changes each index, 0 to 85 for example, so a draw that
    // ignored the table would differ.
    for (int i = 0; i < 256; ++i) t[i] = (uint8_t)(i ^ 0x55);
    if (remap) SetSpriteRemap(t);
    TestPort a(32, 16, 8, true, 7), b(32, 16, 8, true, 8), c(32, 16, 8, true, 9);
    if (remap) {
      SpriteRemapDrawUnclipped(a.get(), sprite.get());
      SpriteRemapDrawUnclippedAt(b.get(), sprite.get(), 4, 3);
      SpriteRemapDraw(c.get(), sprite.get(), 4, 3);
    } else {
      SpriteDrawUnclipped(a.get(), sprite.get());
      SpriteDrawUnclippedAt(b.get(), sprite.get(), 4, 3);
      SpriteDraw(c.get(), sprite.get(), 4, 3);
    }
    EXPECT_EQ(a.Pixels(), c.Pixels());
    EXPECT_EQ(b.Pixels(), c.Pixels());
    EXPECT_TRUE(a.Balanced());
  }
}

TEST_F(SpriteGrid, ReplaceColorRangeTouchesOnlyTheRangeInsideThePort) {
  TestPort port(10, 4);
  std::vector<uint8_t> expect = port.Pixels();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 10; ++c) {
      // Rows are a pitch apart, so only the visible columns are changed here and bytes between the
      // width and the pitch must keep their values even when in range. Both ends count: 10 and 20
      // change, 9 and 21 do not.
      uint8_t& v = expect[(size_t)r * port.pitch() + c];
      if (v >= 10 && v <= 20) v = 200;
    }
  ReplaceColorRange(port.get(), 10, 20, 200);
  EXPECT_EQ(port.Pixels(), expect);
  EXPECT_TRUE(port.GuardsIntact());
  EXPECT_TRUE(port.Balanced());
}

TEST_F(SpriteGrid, NestedLocksCountAndTheLastReleaseUnlocks) {
  TestPort port(4, 4);
  uint8_t* a = GetBaseAddr(port.get());
  uint8_t* b = GetBaseAddr(port.get());
  EXPECT_EQ(a, b);
  // The second call only raises the count and hands out the same address; the surface itself is
  // locked once.
  EXPECT_EQ(port.LockCalls(), 1);
  // A release returns 1 while there is a lock to give back. The first takes the count from 2 to 1
  // and the second to 0, which clears the pixel pointer; a third finds nothing held and returns 0.
  EXPECT_EQ(ReleaseBaseAddr(port.get()), 1);
  EXPECT_EQ(port.get()->lockCount, 1);
  EXPECT_EQ(ReleaseBaseAddr(port.get()), 1);
  EXPECT_EQ(port.get()->pixels, nullptr);
  EXPECT_EQ(ReleaseBaseAddr(port.get()), 0);
}
