// The blitter grid's draw onto key, budgeted draw onto key, copy-through, stipple, edge mark and
// grab against the per-pixel reference across clip edges, sizes and colour modes, their own rules
// case by case, and every name of the grid.
#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "Core/sprites/SpriteBlitWorkers.h"
#include "GridCases.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using gridcases::Mode;
using gridcases::Out;
using gridcases::Shape;
using gridcases::StepOf;
using spritetest::TestPort;
using ts::RefOp;

namespace {

constexpr uint8_t kKey = 0x21;

// A third of the port's pixels become the key colour, the rest keep the port's pattern.
void KeyPort(TestPort& port, int w, int h) {
  // The key pixels are those where c and r leave the same remainder by 3: columns 0, 3, 6 in row 0
  // and 1, 4, 7 in row 1. Three neighbours in a row therefore always include exactly one, and
  // longer runs meet both kinds.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if ((r + 2 * c) % 3 == 0) port.at(c, r) = kKey;
}

// A pattern of its own for a source port, unlike any target's.
void SourcePattern(TestPort& port, int w, int h) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) port.at(c, r) = (uint8_t)(r * 11 + c * 5 + 100);
}

// The named full and half size for n 0 and 1, the reduced one for any other n.
template <class F, class H, class Rd, class... A>
void BySize(int n, F full, H half, Rd reduced, A... a) {
  // Anything but 0 and 1 goes to the reduced function, with n as its last argument. That includes
  // -1, which StepOf treats as full size, and 18, for which nothing may be drawn.
  if (n == 0)
    full(a...);
  else if (n == 1)
    half(a...);
  else
    reduced(a..., n);
}

// One operation of the grid, as the reference names it.
void Call(RefOp op, bool remap, int n, Port* t, Port* src, SpriteHeader* s, int x, int y,
          const ts::RefExtra& e, int* budget) {
  // remap picks the family of names and n the size within it. The edge mark and the grab are
  // called by one name each, so for them both are ignored, and the tests leave those rounds out.
  // Only the limited draw is handed budget, through which it reports what is left.
  switch (op) {
    case RefOp::DrawOnKey:
      if (remap)
        BySize(n, SpriteRemapDrawOnKey, SpriteRemapDrawOnKeyHalf, SpriteRemapDrawOnKeyReduced, t, s,
               x, y, e.key);
      else
        BySize(n, SpriteDrawOnKey, SpriteDrawOnKeyHalf, SpriteDrawOnKeyReduced, t, s, x, y, e.key);
      break;
    case RefOp::DrawOnKeyLimited:
      if (remap)
        BySize(n, SpriteRemapDrawOnKeyLimited, SpriteRemapDrawOnKeyLimitedHalf,
               SpriteRemapDrawOnKeyLimitedReduced, t, s, x, y, e.key, budget);
      else
        BySize(n, SpriteDrawOnKeyLimited, SpriteDrawOnKeyLimitedHalf, SpriteDrawOnKeyLimitedReduced,
               t, s, x, y, e.key, budget);
      break;
    case RefOp::CopyThrough:
      if (remap)
        BySize(n, SpriteRemapCopyThrough, SpriteRemapCopyThroughHalf, SpriteRemapCopyThroughReduced,
               t, src, (const SpriteHeader*)s, x, y);
      else
        BySize(n, SpriteCopyThrough, SpriteCopyThroughHalf, SpriteCopyThroughReduced, t, src,
               (const SpriteHeader*)s, x, y);
      break;
    case RefOp::DrawStipple:
      if (remap)
        BySize(n, SpriteRemapDrawStipple, SpriteRemapDrawStippleHalf, SpriteRemapDrawStippleReduced,
               t, s, x, y, e.step, (int)e.restart);
      else
        BySize(n, SpriteDrawStipple, SpriteDrawStippleHalf, SpriteDrawStippleReduced, t, s, x, y,
               e.step, (int)e.restart);
      break;
    case RefOp::DrawEdged: SpriteDrawEdged(t, s, x, y, e.mark); break;
    case RefOp::GrabUnder: SpriteGrabUnder(t, s, x, y); break;
    default: FAIL() << "not an operation of this test";
  }
}

// How a copy-through finds its source.
enum class Source { Other, Smaller, Same };

// A field counts only for the operation it belongs to: budget for the limited draw, source for the
// copy-through, step and restart for the stipple.
struct OpCase {
  RefOp op;
  int budget = 0;
  Source source = Source::Other;
  int step = 0;
  bool restart = false;
};

const char* OpName(RefOp op) {
  switch (op) {
    case RefOp::DrawOnKey: return "DrawOnKey";
    case RefOp::DrawOnKeyLimited: return "DrawOnKeyLimited";
    case RefOp::CopyThrough: return "CopyThrough";
    case RefOp::DrawStipple: return "DrawStipple";
    case RefOp::DrawEdged: return "DrawEdged";
    case RefOp::GrabUnder: return "GrabUnder";
    default: return "?";
  }
}

}  // namespace

class SpriteGridOps : public spritetest::SpriteTest,
                      public ::testing::WithParamInterface<std::tuple<int, RefOp>> {
 protected:
  // 255 - i never equals i, so each translated pixel changes its colour and a missed translation
  // shows. SpriteBlitWideMoves gives back the setting in force; where it is not the one asked for,
  // the test is skipped instead of running the other setting a second time.
  void SetUp() override {
    SpriteTest::SetUp();
    for (int i = 0; i < 256; ++i) table_[i] = (uint8_t)(255 - i);
    const int wide = std::get<0>(GetParam());
    if (SpriteBlitWideMoves(wide) != wide) GTEST_SKIP() << "no wide moves here";
  }
  void TearDown() override {
    // The setting outlives the test, so it goes back to 1 here; gtest runs TearDown after a
    // skipped SetUp too.
    SpriteBlitWideMoves(1);
    SpriteTest::TearDown();
  }

  // One operation of one sprite at one place, size and colour mode on fresh ports, against the
  // reference: the target's bytes and guards, the source left alone, the locks taken (one each
  // when anything is drawn, none otherwise) and given back, the budget left, the bytes grabbed.
  void Check(const OpCase& c, ts::SpriteBuffer& sprite, const std::vector<int>& decoded, int width,
             int height, int PW, int PH, const Rect16& clip, int x, int y, int n, Mode mode,
             const std::string& where) {
    const bool copy = c.op == RefOp::CopyThrough;
    const bool smaller = copy && c.source == Source::Smaller;
    // Beside the 64 x 48 port the smaller source is 48 x 35, beside the 300 x 5 port it is 225 x
    // 3.
    const int SW = smaller ? PW * 3 / 4 : PW, SH = smaller ? PH - PH / 4 - 1 : PH;
    const int k = StepOf(n);
    const bool remap = mode != Mode::Direct;
    // Sets the global clip and table that the operations read. In direct mode the table stays set
    // while the reference gets null, so a direct operation that translated its pixels would fail.
    const uint8_t* refTable = gridcases::UseClipAndMode(clip, mode, table_);
    // A copy-through may neither read outside the source nor write outside the target, so the
    // edges come from the smaller of each dimension; for the other operations both ports are the
    // same size.
    const gridcases::Edges edges(clip, std::min(PW, SW), std::min(PH, SH));
    const bool meets = edges.Meets(x, y, Out(width, k), Out(height, k), n) &&
                       !(c.op == RefOp::DrawOnKeyLimited && c.budget <= 0);

    TestPort target(PW, PH, 8, true, 7);
    TestPort other(SW, SH, 8, true, 8);
    if (c.op == RefOp::DrawOnKey || c.op == RefOp::DrawOnKeyLimited) KeyPort(target, PW, PH);
    SourcePattern(other, SW, SH);
    const bool same = copy && c.source == Source::Same;
    std::vector<uint8_t> expect = target.Pixels();
    const std::vector<uint8_t> sourceBefore = other.Pixels();
    ts::RefExtra e;
    e.key = kKey;
    e.budget = c.budget;
    // With one port in both roles the reference reads the buffer it writes, as the operation does.
    e.source = same ? &expect : &sourceBefore;
    e.sourcePitch = same ? target.pitch() : other.pitch();
    e.sourceWidth = SW;
    e.sourceHeight = SH;
    e.step = c.step;
    e.restart = c.restart;
    e.mark = 0xF0;
    e.body = SpriteBody(sprite.get());
    ts::RefResult ref;
    // Stands for the calls where the reference does not run: beyond reduction 17 nothing is drawn
    // and the budget has to come back whole.
    ref.budget = c.budget;
    if (n <= 17)
      ref = ts::ReferenceDraw(expect, PW, PH, target.pitch(), clip, decoded, width, height, x, y, k,
                              c.op, refTable, 0, {}, e);
    // Room for every pixel of the sprite and 32 bytes more. The filling of 0xAB must survive
    // behind the bytes the reference saved, which shows a grab that writes too many.
    std::vector<uint8_t> save((size_t)width * height + 32, 0xAB);
    SpriteSetSaveArea(sprite.get(), c.op == RefOp::GrabUnder ? save.data() : nullptr);
    int budget = c.budget;
    Call(c.op, remap, n, target.get(), same ? target.get() : other.get(), sprite.get(), x, y, e,
         &budget);
    // save is a local, and the sprite is used again by later calls. The pointer must be gone
    // before the first ASSERT, which would leave the function at once on a failure.
    SpriteSetSaveArea(sprite.get(), nullptr);

    const char* op = OpName(c.op);
    ASSERT_EQ(target.Pixels(), expect) << op << " " << where;
    ASSERT_TRUE(target.GuardsIntact()) << op << " " << where;
    ASSERT_TRUE(target.Balanced()) << op << " " << where;
    // meets predicts the lock: a call that draws nothing may not lock at all. The other port is
    // locked only for a copy-through between two ports; with one port in both roles a single lock
    // serves both.
    ASSERT_EQ(target.LockCalls(), meets ? 1 : 0) << op << " " << where;
    ASSERT_EQ(other.Pixels(), sourceBefore) << op << " " << where;
    ASSERT_TRUE(other.Balanced()) << op << " " << where;
    ASSERT_EQ(other.LockCalls(), meets && copy && !same ? 1 : 0) << op << " " << where;
    if (c.op == RefOp::DrawOnKeyLimited) {
      ASSERT_EQ(budget, ref.budget) << where;
    }
    if (c.op == RefOp::GrabUnder) {
      ASSERT_TRUE(std::equal(ref.save.begin(), ref.save.end(), save.begin())) << where;
      ASSERT_TRUE(std::all_of(save.begin() + ref.save.size(), save.end(), [](uint8_t b) {
        return b == 0xAB;
      })) << where;
    }
  }

  uint8_t table_[256];
};

INSTANTIATE_TEST_SUITE_P(
    Ops, SpriteGridOps,
    ::testing::Combine(::testing::Values(0, 1),
                       ::testing::Values(RefOp::DrawOnKey, RefOp::DrawOnKeyLimited,
                                         RefOp::CopyThrough, RefOp::DrawStipple, RefOp::DrawEdged,
                                         RefOp::GrabUnder)),
    [](const ::testing::TestParamInfo<std::tuple<int, RefOp>>& i) {
      return std::string(std::get<0>(i.param) ? "Wide" : "Baseline") + OpName(std::get<1>(i.param));
    });

// Every size (n from -1 to 18; the edge mark and the grab at full size, direct), colour mode,
// clip and position on both sides of each edge; the budgets, sources and stipple steps taken in
// turn from one position to the next.
TEST_P(SpriteGridOps, MatchesTheReferenceAcrossClipEdgesSizesAndModes) {
  const RefOp op = std::get<1>(GetParam());
  const bool fullDirectOnly = op == RefOp::DrawEdged || op == RefOp::GrabUnder;
  const int budgets[] = {5, 1 << 30, 1, 37};
  const Source sources[] = {Source::Other, Source::Smaller, Source::Same};
  const int steps[] = {-5, 0, 1, 2, 7};
  const int PW = 64, PH = 48;
  // turn moves on with every call, so neighbouring positions take different settings. Turn 7, for
  // example, has budget 37 (7 % 4 = 3), the smaller source (7 % 3 = 1), step 1 (7 % 5 = 2) and
  // restart on (7 / 5 % 2 = 1). As 4, 3 and 5 share no factor, 60 calls in a row go through all
  // combinations of budget, source and step.
  int turn = 0;
  for (const Shape& sh : gridcases::Shapes()) {
    ts::SpriteBuffer sprite(sh.record, true);
    const std::vector<int> decoded = ts::DecodeBody(SpriteBody(sprite.get()), sh.width, sh.height);
    for (const gridcases::Clip& clip : gridcases::Clips(PW, PH)) {
      const int L = std::max<int>(clip.rect.left, 0), R = std::min<int>(clip.rect.right, PW);
      const int T = std::max<int>(clip.rect.top, 0), B = std::min<int>(clip.rect.bottom, PH);
      // -1 must draw like 0, and 18 is one past the last reduction that draws, so it must leave
      // the port alone.
      for (int n = -1; n <= 18; ++n) {
        if (fullDirectOnly && n != 0) continue;
        const int k = StepOf(n);
        const int ow = Out(sh.width, k), oh = Out(sh.height, k);
        for (auto [x, y] : gridcases::Positions(L, R, T, B, ow, oh))
          for (Mode mode : {Mode::Direct, Mode::RemapNoTable, Mode::RemapTable}) {
            if (fullDirectOnly && mode != Mode::Direct) continue;
            OpCase c{op};
            c.budget = budgets[turn % 4];
            c.source = sources[turn % 3];
            c.step = steps[turn % 5];
            c.restart = turn / 5 % 2 == 1;
            ++turn;
            const std::string where =
                sh.name + " clip " + clip.name + " n " + std::to_string(n) + " at " +
                std::to_string(x) + "," + std::to_string(y) + " mode " + std::to_string((int)mode) +
                " budget " + std::to_string(c.budget) + " source " + std::to_string((int)c.source) +
                " step " + std::to_string(c.step) + (c.restart ? " restart" : "");
            Check(c, sprite, decoded, sh.width, sh.height, PW, PH, clip.rect, x, y, n, mode, where);
            // An ASSERT in Check leaves only Check; this ends the test at the first mismatch.
            if (HasFatalFailure()) return;
          }
      }
    }
  }
}

// Runs of every length class with clip edges at, next to and inside them, as the plain draw's
// test takes them, for the walks that the new policies drive differently: the budget stopping
// inside a run, the stipple counter over run boundaries, the source's columns under a cut run.
TEST_P(SpriteGridOps, RunsWithClipEdgesInsideThem) {
  const RefOp op = std::get<1>(GetParam());
  const bool fullDirectOnly = op == RefOp::DrawEdged || op == RefOp::GrabUnder;
  // The widest sprite has rows of 2 * 127 + 6 = 260 pixels, so from column 20 it ends at 280,
  // inside the 300 of the port; its three rows take port rows 1 to 3.
  const int PW = 300, PH = 5, x = 20, y = 1;
  const int steps[] = {1, 2, 7};
  int turn = 0;
  for (int len : {1, 3, 4, 16, 17, 64, 127}) {
    const int budgets[] = {3, len + 1, 1 << 30};
    const Shape sh = gridcases::RunsOfLength(len);
    const int w = sh.width, h = sh.height;
    ts::SpriteBuffer sprite(sh.record, true);
    const std::vector<int> decoded = ts::DecodeBody(SpriteBody(sprite.get()), w, h);
    // Columns at and around the run ends of the sprite's three rows, kept strictly inside the
    // sprite so that each one cuts it at full size. With len 16 the fill of the first row covers
    // columns 3 to 18, and 3 + 16 / 2 = 11 falls in its middle, column 31 of the port.
    std::vector<int> edges;
    for (int at : {0, 3, len, 3 + len, 5 + len, 2 * len, w})
      for (int d : {-1, 0, 1, len / 2})
        if (at + d > 0 && at + d < w) edges.push_back(x + at + d);
    std::vector<Rect16> clips = {{0, 0, (int16_t)PW, (int16_t)PH}};
    for (int e : edges) {
      clips.push_back({(int16_t)e, 0, (int16_t)PW, (int16_t)PH});
      clips.push_back({0, 0, (int16_t)e, (int16_t)PH});
      clips.push_back({(int16_t)e, 0, (int16_t)(e + len / 2 + 2), (int16_t)PH});
    }
    for (const Rect16& clip : clips)
      for (int n : {0, 1, 2, 4}) {
        if (fullDirectOnly && n != 0) continue;
        for (Mode mode : {Mode::Direct, Mode::RemapTable}) {
          if (fullDirectOnly && mode != Mode::Direct) continue;
          OpCase c{op};
          c.budget = budgets[turn % 3];
          // The smaller source, 225 x 3, adds cuts of its own: at full size it takes away the
          // sprite's last row, port row 3, and with runs of 127 also the columns from 225 on.
          c.source = turn % 2 ? Source::Other : Source::Smaller;
          c.step = steps[turn % 3];
          c.restart = turn / 3 % 2 == 1;
          ++turn;
          const std::string where = "length " + std::to_string(len) + " clip " +
                                    std::to_string(clip.left) + ".." + std::to_string(clip.right) +
                                    " n " + std::to_string(n) + " mode " +
                                    std::to_string((int)mode);
          Check(c, sprite, decoded, w, h, PW, PH, clip, x, y, n, mode, where);
          if (HasFatalFailure()) return;
        }
      }
  }
}

namespace {

class SpriteGridRules : public spritetest::SpriteTest {};

// A sprite of rows given as codes, w pixels wide.
ts::SpriteBuffer Rows(const std::vector<std::vector<int>>& rows, int w) {
  // Adds the 0 that ends a row, so callers leave it out; the codes of each row must add up to w
  // pixels.
  std::vector<uint8_t> body;
  for (const auto& r : rows) {
    for (int b : r) body.push_back((uint8_t)b);
    body.push_back(0);
  }
  return ts::SpriteBuffer(gwtools::MakeSpriteRecord(body, w, (int)rows.size()));
}

// The first w bytes of a port's row y.
std::vector<int> RowOf(TestPort& port, int y, int w) {
  std::vector<int> v;
  for (int c = 0; c < w; ++c) v.push_back(port.at(c, y));
  return v;
}

void Clear(TestPort& port, int w, int h, uint8_t v) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) port.at(c, r) = v;
}

}  // namespace

TEST_F(SpriteGridRules, EdgeMarksFallOneInFromEachGapEnd) {
  constexpr int M = 250, _ = 0;  // mark, untouched
  struct Case {
    const char* name;
    std::vector<int> codes;
    int width;
    std::vector<int> expect;
  };
  // A left mark lies at the gap's start + 1 and a right mark at its end - 2, the end being the
  // first column after it. The row's first gap has no left mark, and a gap that ends the row has
  // no right one. In the first case the gaps cover columns 0 to 2, 5 to 8 and 10 to 11: marks at 3
  // - 2 = 1, at 5 + 1 = 6 and 9 - 2 = 7, and at 10 + 1 = 11. A gap of one pixel is marked on that
  // pixel.
  const Case cases[] = {
      {"skip 3, fill 2, skip 4, literal, skip 2",
       {0x80, 3, 0x02, 5, 0x80, 4, 0x81, 7, 0x80, 2},
       12,
       {_, M, _, 5, 5, _, M, M, _, 7, _, M}},
      {"the row's first gap has no left mark",
       {0x81, 9, 0x80, 3, 0x81, 8, 0x80, 1, 0x81, 6},
       7,
       {9, _, M, _, 8, M, 6}},
      {"no skip: the plain draw", {0x83, 1, 2, 3, 0x02, 4}, 5, {1, 2, 3, 4, 4}},
      {"gaps of one and two after the first get both marks",
       {0x81, 1, 0x80, 1, 0x81, 1, 0x80, 2, 0x81, 1},
       6,
       {1, M, 1, M, M, 1}},
      {"two skip codes in a row are marked each on its own",
       {0x81, 1, 0x80, 4, 0x80, 3, 0x81, 1},
       9,
       {1, _, _, M, _, _, M, _, 1}},
      {"a lone gap is marked at its second-to-last pixel only", {0x80, 6}, 6, {_, _, _, _, _, _}},
  };
  for (const Case& c : cases) {
    ts::SpriteBuffer s = Rows({c.codes}, c.width);
    TestPort port(16, 2);
    Clear(port, 16, 2, _);
    SpriteDrawEdged(port.get(), s.get(), 0, 0, M);
    EXPECT_EQ(RowOf(port, 0, c.width), c.expect) << c.name;
    EXPECT_TRUE(port.Balanced()) << c.name;
  }
  // A gap longer than 255 pixels is two skip codes: each has its marks.
  ts::SpriteBuffer wide = Rows({{0x81, 1, 0x80, 255, 0x80, 10, 0x81, 1}}, 267);
  TestPort port(300, 1);
  Clear(port, 300, 1, _);
  SpriteDrawEdged(port.get(), wide.get(), 0, 0, M);
  std::vector<int> marks;
  for (int c = 0; c < 267; ++c)
    if (port.at(c, 0) == M) marks.push_back(c);
  // The gaps cover columns 1 to 255 and 256 to 265. The first gives 256 - 2 = 254 alone, the
  // second 256 + 1 = 257 and 266 - 2 = 264.
  EXPECT_EQ(marks, (std::vector<int>{254, 257, 264}));
}

TEST_F(SpriteGridRules, EdgeMarksInsideTheClipWhereTheSpriteCrossesItsEdges) {
  constexpr int M = 250, _ = 0;
  ts::SpriteBuffer s = Rows({{0x80, 3, 0x02, 5, 0x80, 4, 0x81, 7, 0x80, 2}}, 12);
  TestPort port(16, 1);
  Clear(port, 16, 1, _);
  gClipRect = {2, 0, 8, 1};  // crosses both edges: columns 2 to 7 only
  SpriteDrawEdged(port.get(), s.get(), 0, 0, M);
  // The unclipped row with only columns 2 to 7 written: the mark at 1, the literal at 9 and the
  // mark at 11 fall away, while the marks at 6 and 7 stay where they were.
  EXPECT_EQ(RowOf(port, 0, 12), (std::vector<int>{_, _, _, 5, 5, _, M, M, _, _, _, _}));
  Clear(port, 16, 1, _);
  gClipRect = {0, 0, 16, 1};
  SpriteDrawEdged(port.get(), s.get(), -1, 0, M);  // crosses the left edge
  // The same row moved one column left: the mark of column 1 lands on 0, although its gap has lost
  // its first column to the edge.
  EXPECT_EQ(RowOf(port, 0, 12), (std::vector<int>{M, _, 5, 5, _, M, M, _, 7, _, M, _}));
}

TEST_F(SpriteGridRules, DrawOnKeyLimitedSpendsItsBudgetInWalkOrder) {
  // 5 x 4 opaque, colour 9: 20 pixels over a port of the key.
  ts::SpriteBuffer s = Rows({{0x05, 9}, {0x05, 9}, {0x05, 9}, {0x05, 9}}, 5);
  // A budget of 0 or less ends the call before the port is locked and is left as it was, at full
  // size and at the remapped reduction 3 alike.
  for (int budget : {0, -3}) {
    TestPort port(8, 6);
    Clear(port, 8, 6, kKey);
    const std::vector<uint8_t> before = port.Pixels();
    int b = budget;
    SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, &b);
    SpriteRemapDrawOnKeyLimitedReduced(port.get(), s.get(), 1, 1, kKey, &b, 3);
    EXPECT_EQ(b, budget);
    EXPECT_EQ(port.LockCalls(), 0);
    EXPECT_EQ(port.Pixels(), before);
  }
  {
    TestPort port(8, 6);
    Clear(port, 8, 6, kKey);
    SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, nullptr);
    EXPECT_EQ(port.LockCalls(), 0);
  }
  TestPort port(8, 6);
  Clear(port, 8, 6, kKey);
  int b = 5;
  SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, &b);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(port.Balanced());
  EXPECT_EQ(RowOf(port, 1, 7), (std::vector<int>{kKey, 9, 9, 9, 9, 9, kKey}));
  EXPECT_EQ(RowOf(port, 2, 7), (std::vector<int>{kKey, kKey, kKey, kKey, kKey, kKey, kKey}));
  // The same budget carries on: the pixels written before no longer hold the key.
  b = 7;
  // 7 pays for the 5 pixels of the second row and 2 of the third. The sprite's colour 9 is not the
  // key, so a pixel once written costs nothing in a later call.
  SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, &b);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(RowOf(port, 2, 7), (std::vector<int>{kKey, 9, 9, 9, 9, 9, kKey}));
  EXPECT_EQ(RowOf(port, 3, 7), (std::vector<int>{kKey, 9, 9, kKey, kKey, kKey, kKey}));
  // A large budget keeps what it did not spend; pixels off the key cost nothing.
  b = 1000;
  SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, &b);
  // 20 - 5 - 7 = 8 pixels still held the key; the next call finds none and spends nothing.
  EXPECT_EQ(b, 1000 - 8);
  b = 1000;
  SpriteDrawOnKeyLimited(port.get(), s.get(), 1, 1, kKey, &b);
  EXPECT_EQ(b, 1000);
  EXPECT_TRUE(port.Balanced());
}

TEST_F(SpriteGridRules, CopyThroughCopiesTheSourceUnderTheShape) {
  // 10 x 10 opaque, every pixel a colour of its own: only the shape counts.
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < 10; ++r) {
    std::vector<int> row = {0x8A};
    for (int c = 0; c < 10; ++c) row.push_back(r * 10 + c);
    rows.push_back(row);
  }
  ts::SpriteBuffer s = Rows(rows, 10);
  TestPort target(16, 16, 8, true, 7), source(16, 16, 8, true, 8);
  Clear(target, 16, 16, 1);
  SourcePattern(source, 16, 16);
  SpriteCopyThroughHalf(target.get(), source.get(), s.get(), 3, 4);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      // Half size makes the 10 x 10 shape 5 x 5, columns 3 to 7 and rows 4 to 8. The source is
      // read at the target's own coordinates, not counted from the sprite's corner.
      const bool under = c >= 3 && c < 8 && r >= 4 && r < 9;
      ASSERT_EQ(target.at(c, r), under ? source.at(c, r) : 1) << c << "," << r;
    }
  // Through a table that sends v to 255 - v.
  uint8_t t[256];
  for (int i = 0; i < 256; ++i) t[i] = (uint8_t)(255 - i);
  SetSpriteRemap(t);
  SpriteRemapCopyThrough(target.get(), source.get(), s.get(), 0, 0);
  // At full size from 0, 0 the shape ends at 9, 9; the pixel at 10, 10 is the first on the
  // diagonal outside it and keeps the 1 it was cleared to.
  EXPECT_EQ(target.at(9, 9), 255 - source.at(9, 9));
  EXPECT_EQ(target.at(10, 10), 1);
  ClearSpriteRemap();
  EXPECT_TRUE(target.Balanced());
  EXPECT_TRUE(source.Balanced());
  // A source that cannot be locked: nothing copied, the target given back.
  Clear(target, 16, 16, 1);
  const std::vector<uint8_t> before = target.Pixels();
  Port unlockable = *source.get();
  unlockable.surfaceIndex = 20;  // no surface there
  SpriteCopyThrough(target.get(), &unlockable, s.get(), 0, 0);
  EXPECT_EQ(target.Pixels(), before);
  EXPECT_TRUE(target.Balanced());
  // One port as target and source: every pixel keeps its value.
  SourcePattern(target, 16, 16);
  const std::vector<uint8_t> pattern = target.Pixels();
  SpriteCopyThrough(target.get(), target.get(), s.get(), 2, 2);
  EXPECT_EQ(target.Pixels(), pattern);
  EXPECT_TRUE(target.Balanced());
}

TEST_F(SpriteGridRules, StipplePatternsFollowTheWalk) {
  constexpr int X = 9, _ = 0;
  struct Case {
    const char* name;
    std::vector<std::vector<int>> rows;
    int width, step, restart;
    Rect16 clip;
    std::vector<std::vector<int>> expect;
  };
  const Rect16 all = {0, 0, 16, 4};
  // The counter passes over step pixels, then lets one through, so the period is step + 1. It
  // counts only pixels that the sprite has and the clip lets in: skips do not move it, and the row
  // cut at column 1 starts counting there, which draws 2 and 4. Without restart it carries on into
  // the next row: a row of 3 at step 1 ends on a pixel passed over, so the next one begins with a
  // drawn pixel.
  const Case cases[] = {
      {"step 1 with restart", {{0x04, X}, {0x04, X}}, 4, 1, 1, all, {{_, X, _, X}, {_, X, _, X}}},
      {"step 1 running on", {{0x03, X}, {0x03, X}}, 3, 1, 0, all, {{_, X, _}, {X, _, X}}},
      {"step 2", {{0x0A, X}}, 10, 2, 0, all, {{_, _, X, _, _, X, _, _, X, _}}},
      {"gaps do not count", {{0x81, X, 0x80, 3, 0x81, X}}, 5, 1, 1, all, {{_, _, _, _, X}}},
      {"cut by the left edge at an odd column",
       {{0x06, X}},
       6,
       1,
       1,
       {1, 0, 16, 4},
       {{_, _, X, _, X, _}}},
      {"a step of 0 is the plain draw", {{0x04, X}}, 4, 0, 1, all, {{X, X, X, X}}},
      {"a step of -5 is the plain draw", {{0x04, X}}, 4, -5, 0, all, {{X, X, X, X}}},
      {"the largest step draws nothing", {{0x04, X}}, 4, INT_MAX, 0, all, {{_, _, _, _}}},
  };
  for (const Case& c : cases) {
    ts::SpriteBuffer s = Rows(c.rows, c.width);
    TestPort port(16, 4);
    Clear(port, 16, 4, _);
    gClipRect = c.clip;
    SpriteDrawStipple(port.get(), s.get(), 0, 0, c.step, c.restart);
    for (size_t r = 0; r < c.expect.size(); ++r)
      EXPECT_EQ(RowOf(port, (int)r, c.width), c.expect[r]) << c.name << " row " << r;
  }
  // A remapped stipple with step 0 and no table draws what SpriteDraw draws; n = 18 nothing.
  gClipRect = all;
  ts::SpriteBuffer s = Rows({{0x83, 1, 2, 3}}, 3);
  TestPort a(16, 4, 8, true, 7), b(16, 4, 8, true, 8);
  SpriteRemapDrawStipple(a.get(), s.get(), 2, 1, 0, 1);
  SpriteDraw(b.get(), s.get(), 2, 1);
  EXPECT_EQ(a.Pixels(), b.Pixels());
  const std::vector<uint8_t> before = a.Pixels();
  SpriteDrawStippleReduced(a.get(), s.get(), 0, 0, 1, 1, 18);
  EXPECT_EQ(a.Pixels(), before);
  EXPECT_EQ(a.LockCalls(), 1);
}

TEST_F(SpriteGridRules, GrabUnderSavesWhatDrawSaveSavesAndLeavesThePort) {
  uint32_t seed = 31;
  gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 21, 9, 0, 35);
  ts::SpriteBuffer s(gwtools::MakeSpriteRecord(ts::CompressPicture(pic, 0), 21, 9));
  gClipRect = {3, 2, 20, 12};
  // The sprite is 21 wide and the clip runs from 3 to 20: at -4 it is cut on the left, at 0 on
  // both sides, at 8 on the right. Placed at row 1, it also loses its first row to the clip's top
  // of 2.
  for (int x : {-4, 0, 8}) {
    TestPort port(24, 14);
    const std::vector<uint8_t> before = port.Pixels();
    std::vector<uint8_t> grabbed(21 * 9, 0), saved(21 * 9, 0);
    SpriteSetSaveArea(s.get(), grabbed.data());
    // The grab goes first, while the port still has its pixels; SpriteDrawSave then paints over
    // them. Both arrays start as zeros, so bytes that neither call writes compare equal.
    SpriteGrabUnder(port.get(), s.get(), x, 1);
    EXPECT_EQ(port.Pixels(), before);
    SpriteSetSaveArea(s.get(), saved.data());
    SpriteDrawSave(port.get(), s.get(), x, 1);
    EXPECT_EQ(grabbed, saved) << x;
    // The grab puts back what the draw covered.
    SpriteSetSaveArea(s.get(), grabbed.data());
    SpriteRestore(port.get(), s.get(), x, 1);
    EXPECT_EQ(port.Pixels(), before);
    EXPECT_TRUE(port.Balanced());
  }
  SpriteSetSaveArea(s.get(), nullptr);
  TestPort port(24, 14);
  SpriteGrabUnder(port.get(), s.get(), 0, 0);
  EXPECT_EQ(port.LockCalls(), 0);
}

// The workers called as the dispatcher calls them draw what the dispatcher draws.
TEST_F(SpriteGridRules, WorkersDrawTheDispatchersCases) {
  uint32_t seed = 8;
  gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 30, 6, 0, 30);
  ts::SpriteBuffer s(gwtools::MakeSpriteRecord(ts::CompressPicture(pic, 0), 30, 6));
  // Each call below crosses just the edges its worker is named for: 30 pixels from -2 cross 5 and
  // 20; at half size 15 from 0 cross 5 alone; at reduction 3, 8 from 14 cross 20 alone; the edge
  // mark from 10 crosses 20 alone. No row lies outside the clip or the port, so no cut at the top
  // or bottom takes part.
  gClipRect = {5, 0, 20, 10};
  auto same = [](const std::function<void(Port*)>& a, const std::function<void(Port*)>& b) {
    TestPort pa(32, 8, 8, true, 7), pb(32, 8, 8, true, 8);
    a(pa.get());
    b(pb.get());
    return pa.Pixels() == pb.Pixels() && pa.Balanced() && pb.Balanced();
  };
  EXPECT_TRUE(same([&](Port* p) { SpriteDraw(p, s.get(), -2, 1); },
                   [&](Port* p) { SpriteDrawClipLR(p, s.get(), -2, 1, 5, 20); }));
  EXPECT_TRUE(same([&](Port* p) { SpriteFillHalf(p, s.get(), 0, 1, 4); },
                   [&](Port* p) { SpriteFillHalfClipL(p, s.get(), 0, 1, 5, 4); }));
  EXPECT_TRUE(
      same([&](Port* p) { SpriteDrawStippleReduced(p, s.get(), 14, 1, 2, 0, 3); },
           [&](Port* p) { SpriteDrawStippleReducedClipR(p, s.get(), 14, 1, 20, 8, 3, 0, 4); }));
  EXPECT_TRUE(same([&](Port* p) { SpriteDrawEdged(p, s.get(), 10, 1, 200); },
                   [&](Port* p) { SpriteDrawEdgedClipR(p, s.get(), 10, 1, 20, 200); }));
}

// Every name of the grid: the 54 dispatchers and the edge mark and the grab, each with its three
// clip workers. A missing one fails to build.
TEST_F(SpriteGridRules, EveryNameOfTheGridExists) {
  using Any = void (*)();
  // The functions have different signatures, so their addresses are cast to one pointer type to
  // share an array; they must not be called through it. The count is 9 operations of 24 names and
  // 2 of 4, 224 in all.
  auto a = [](auto f) { return reinterpret_cast<Any>(f); };
  // clang-format off
  const Any names[] = {
#define GRID4(D) a(D), a(D##ClipLR), a(D##ClipL), a(D##ClipR)
#define GRID12(D) GRID4(D), GRID4(D##Half), GRID4(D##Reduced)
#define GRID24(Op) GRID12(Sprite##Op), GRID12(SpriteRemap##Op)
      GRID24(Draw), GRID24(DrawSave), GRID24(Restore), GRID24(Fill), GRID24(FillCount),
      GRID24(DrawOnKey), GRID24(DrawOnKeyLimited), GRID24(CopyThrough), GRID24(DrawStipple),
      GRID4(SpriteDrawEdged), GRID4(SpriteGrabUnder),
#undef GRID24
#undef GRID12
#undef GRID4
  };
  // clang-format on
  EXPECT_EQ(sizeof names / sizeof names[0], 224u);
}
