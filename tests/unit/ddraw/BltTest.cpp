// Blt as one table against a per-pixel reference: fills, copies, colour keys, stretching, clip
// lists, and every refusal leaving the destination untouched.
#include <functional>
#include <string>

#include "DDrawFixture.h"

namespace ddtest {
namespace {

// Four times the source's area, so an unstretched source rectangle leaves destination pixels
// around it that must keep their old values.
constexpr int kDW = 16, kDH = 8;  // destination
constexpr int kSW = 8, kSH = 4;   // source

// Values run from 100 to 149, while SrcAt gives 0 to 4. The ranges do not meet, so a copied pixel
// can never be mistaken for one left alone.
uint8_t DstAt(int x, int y) { return static_cast<uint8_t>(100 + (x + y * kDW) % 50); }
uint8_t SrcAt(int x, int y) { return static_cast<uint8_t>((x * 3 + y) % 5); }

// Rows are packed with no gap, the same layout that Pixels takes and returns, so the vectors
// compare directly.
std::vector<uint8_t> Pattern(int w, int h, uint8_t (*at)(int, int)) {
  std::vector<uint8_t> v(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[y * w + x] = at(x, y);
  return v;
}

// What is done to the surfaces just before the Blt: a lock held on one of them, all of them lost,
// one busy answer queued, or the destination used as its own source.
enum class Arrange { None, LockDst, LockSrc, Lost, Busy, SameSurface };

// One row of the table. The same fields drive the real call and Expected, so a new field has to be
// honoured in both places.
struct BltCase {
  const char* name;
  const RECT* dst;  // null: the whole destination
  const RECT* src;  // null: the whole source
  DWORD flags;
  // Also goes into dwSize as it stands, which lets a row pass a record of the wrong size.
  DWORD fxSize;  // 0: no effects record
  // Wider than a pixel on purpose: the low byte is what lands, so 0x1AB must fill with 0xAB.
  DWORD fill;
  // Read by the reference when the flags hold DDBLT_KEYSRCOVERRIDE, and inclusive at both ends.
  DDCOLORKEY overrideKey;
  bool sourceKey;           // the source gets key 0..0 first
  std::vector<RECT> clips;  // a clipper with these rectangles
  Arrange arrange;
  HRESULT want;
};

// Right and bottom are outside the rectangle: {2, 1, 5, 3} covers columns 2 to 4 and rows 1 to 2.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What the destination holds after the case, pixel by pixel.
std::vector<uint8_t> Expected(const BltCase& c, const std::vector<uint8_t>& before,
                              const std::vector<uint8_t>& source, int sw, int sh) {
  std::vector<uint8_t> out = before;
  // A refused case must leave every pixel alone. Leaving here also keeps inverted and empty
  // rectangles away from the divisions below.
  if (c.want != DD_OK) return out;
  const RECT d = c.dst ? *c.dst : RECT{0, 0, kDW, kDH};
  const RECT s = c.src ? *c.src : RECT{0, 0, sw, sh};
  // Walking the destination's own pixels, not the rectangle's, drops whatever part of the
  // rectangle hangs over an edge.
  for (int y = 0; y < kDH; ++y)
    for (int x = 0; x < kDW; ++x) {
      if (!Inside(d, x, y)) continue;
      // Without clips everything is visible; with them a pixel needs to lie in at least one
      // rectangle.
      bool visible = c.clips.empty();
      for (const RECT& r : c.clips) visible = visible || Inside(r, x, y);
      if (!visible) continue;
      uint8_t v;
      if (c.flags & DDBLT_COLORFILL) {
        v = static_cast<uint8_t>(c.fill);
      } else {
        // Nearest source pixel, rounded down. Stretching columns 0..4 onto 4..12, x = 4 and 5 both
        // read column 0 and x = 11 reads 7 * 4 / 8 = 3. Shrinking 0..8 onto 10..14 reads columns
        // 0, 2, 4 and 6. The offset counts from the unclipped left edge, so with left = -3 the
        // pixel at x = 0 reads column 3.
        const long sx = s.left + (x - d.left) * (s.right - s.left) / (d.right - d.left);
        const long sy = s.top + (y - d.top) * (s.bottom - s.top) / (d.bottom - d.top);
        v = source[sy * sw + sx];
        if (c.sourceKey && v == 0) continue;
        // With the override 1..2, source values 1 and 2 are skipped, while 0, 3 and 4 are copied.
        if ((c.flags & DDBLT_KEYSRCOVERRIDE) && v >= c.overrideKey.dwColorSpaceLowValue &&
            v <= c.overrideKey.dwColorSpaceHighValue)
          continue;
      }
      out[y * kDW + x] = v;
    }
  return out;
}

TEST_F(DDrawTest, BltAgainstTheReference) {
  // The table keeps pointers to these rectangles, so they must live as long as it does. The first
  // pair has equal sizes, 4 x 4, and copies one to one: destination (3, 2) takes source (0, 0).
  const RECT r2153{2, 1, 5, 3}, r3276{3, 2, 7, 6}, all4{0, 0, 4, 4}, half{0, 0, 4, 2},
      big{0, 0, 8, 4};
  // The half source is 4 x 2 and lands on 8 x 8, so the two axes scale by different factors, 2 and
  // 4. The last rectangle ends at 17, one past the destination's width of 16.
  const RECT twiceBig{4, 0, 12, 8}, shrunk{10, 5, 14, 7}, inverted{5, 5, 2, 7},
      pastRight{12, 0, 17, 4};
  // The source rectangle ends at 9 where the source is 8 wide. The overlapping one moves an 8 x 4
  // block right by 2 and down by 1 within the same surface.
  const RECT srcPast{6, 0, 9, 4}, empty{3, 3, 3, 4}, negative{-3, -2, 5, 2}, overlap{2, 1, 10, 5};
  const DDCOLORKEY none{};
  const DDCOLORKEY oneTwo{1, 2};
  const std::vector<RECT> noClip;
  const std::vector<RECT> clip{{2, 2, 10, 6}};
  // Two separate areas, so a Blt that honoured just the first rectangle, or their common bounds,
  // would fail.
  const std::vector<RECT> twoClips{{0, 0, 3, 8}, {12, 1, 16, 3}};
  const DWORD fx = sizeof(DDBLTFX);
  // A rectangle over the edge is refused without a clipper but accepted with one: {-3, -2, 5, 2}
  // under the two clips draws columns 0 to 2 of rows 0 and 1.
  const BltCase cases[] = {
      {"fill whole", nullptr, nullptr, DDBLT_COLORFILL, fx, 0x1AB, none, false, noClip,
       Arrange::None, DD_OK},
      {"fill rect", &r2153, nullptr, DDBLT_COLORFILL, fx, 7, none, false, noClip, Arrange::None,
       DD_OK},
      {"fill with a 32-bit record", &r2153, nullptr, DDBLT_COLORFILL, 100, 7, none, false, noClip,
       Arrange::None, DDERR_INVALIDPARAMS},
      {"fill without a record", &r2153, nullptr, DDBLT_COLORFILL, 0, 7, none, false, noClip,
       Arrange::None, DDERR_INVALIDPARAMS},
      {"copy", &r3276, &all4, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::None, DD_OK},
      {"copy keyed", &r3276, &all4, DDBLT_WAIT | DDBLT_KEYSRC, 0, 0, none, true, noClip,
       Arrange::None, DD_OK},
      {"keyed without a key", &r3276, &all4, DDBLT_KEYSRC, 0, 0, none, false, noClip, Arrange::None,
       DDERR_COLORKEYNOTSET},
      {"key override range", &r3276, &all4, DDBLT_KEYSRCOVERRIDE, fx, 0, oneTwo, false, noClip,
       Arrange::None, DD_OK},
      {"stretch", &twiceBig, &half, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::None, DD_OK},
      {"shrink", &shrunk, &big, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::None, DD_OK},
      {"inverted", &inverted, &all4, 0, 0, 0, none, false, noClip, Arrange::None,
       DDERR_INVALIDRECT},
      {"past the right", &pastRight, &all4, 0, 0, 0, none, false, noClip, Arrange::None,
       DDERR_INVALIDRECT},
      {"source outside", &r3276, &srcPast, 0, 0, 0, none, false, noClip, Arrange::None,
       DDERR_INVALIDRECT},
      {"empty source", &r3276, &empty, 0, 0, 0, none, false, noClip, Arrange::None,
       DDERR_INVALIDRECT},
      {"clipped", nullptr, nullptr, DDBLT_WAIT, 0, 0, none, false, clip, Arrange::None, DD_OK},
      {"clipped past the edges", &negative, nullptr, DDBLT_WAIT, 0, 0, none, false, twoClips,
       Arrange::None, DD_OK},
      {"clipped fill", nullptr, nullptr, DDBLT_COLORFILL, fx, 9, none, false, twoClips,
       Arrange::None, DD_OK},
      {"destination locked", &r3276, &all4, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::LockDst,
       DDERR_SURFACEBUSY},
      {"source locked", &r3276, &all4, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::LockSrc,
       DDERR_SURFACEBUSY},
      {"lost", &r3276, &all4, DDBLT_WAIT, 0, 0, none, false, noClip, Arrange::Lost,
       DDERR_SURFACELOST},
      {"busy blitter", &r3276, &all4, 0, 0, 0, none, false, noClip, Arrange::Busy,
       DDERR_WASSTILLDRAWING},
      {"busy blitter waited for", &r3276, &all4, DDBLT_WAIT, 0, 0, none, false, noClip,
       Arrange::Busy, DD_OK},
      {"within one surface", &overlap, &big, DDBLT_WAIT, 0, 0, none, false, noClip,
       Arrange::SameSurface, DD_OK},
      {"raster operation", &r3276, &all4, DDBLT_ROP, 0, 0, none, false, noClip, Arrange::None,
       DDERR_NORASTEROPHW},
  };
  // Both uploaded to the surfaces and handed to Expected, so the test and its reference start from
  // the same pixels.
  const std::vector<uint8_t> dstPattern = Pattern(kDW, kDH, DstAt),
                             srcPattern = Pattern(kSW, kSH, SrcAt);
  // New surfaces for each row, so no key, clipper, lock or loss is carried into the next one.
  for (const BltCase& c : cases) {
    SCOPED_TRACE(c.name);
    IDirectDrawSurface2* dst = OffScreen(kDW, kDH);
    IDirectDrawSurface2* src = OffScreen(kSW, kSH);
    ASSERT_TRUE(dst && src);
    // The upload comes before any arrangement, because Pixels locks the surface with a wait and
    // would use up the queued busy answer.
    Pixels(dst, &dstPattern);
    Pixels(src, &srcPattern);
    if (c.sourceKey) {
      DDCOLORKEY zero{0, 0};
      ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &zero), DD_OK);
    }
    IDirectDrawClipper* clipper = nullptr;
    if (!c.clips.empty()) {
      ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
      // A clip list is a header followed directly by its rectangles, so the byte buffer has room
      // for both. The bounding rectangle and the region size stay zero.
      std::vector<uint8_t> list(sizeof(RGNDATAHEADER) + c.clips.size() * sizeof(RECT));
      auto* rgn = reinterpret_cast<RGNDATA*>(list.data());
      rgn->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, (DWORD)c.clips.size(), 0, {}};
      std::memcpy(rgn->Buffer, c.clips.data(), c.clips.size() * sizeof(RECT));
      ASSERT_EQ(clipper->SetClipList(rgn, 0), DD_OK);
      ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
    }
    DDSURFACEDESC held = Desc();
    if (c.arrange == Arrange::LockDst) {
      ASSERT_EQ(dst->Lock(nullptr, &held, 0, nullptr), DD_OK);
    }
    if (c.arrange == Arrange::LockSrc) {
      ASSERT_EQ(src->Lock(nullptr, &held, 0, nullptr), DD_OK);
    }
    // Losing the surfaces comes after the upload and the clipper, so the refusal can come from
    // nothing but the loss.
    if (c.arrange == Arrange::Lost) w32::TestDDrawLoseSurfaces();
    // One busy answer: a Blt without DDBLT_WAIT returns it, one with the flag outlasts it and
    // draws.
    if (c.arrange == Arrange::Busy) w32::TestDDrawStillDrawing(1);
    IDirectDrawSurface2* from = c.arrange == Arrange::SameSurface ? dst : src;
    DDBLTFX effects{};
    effects.dwSize = c.fxSize;
    effects.dwFillColor = c.fill;
    effects.ddckSrcColorkey = c.overrideKey;
    // Copies, because Blt takes pointers to rectangles that may be written, and the table is
    // constant.
    RECT d = c.dst ? *c.dst : RECT{}, s = c.src ? *c.src : RECT{};
    // A fill is called with no source at all, and a size of 0 turns into a null effects record.
    EXPECT_EQ(dst->Blt(c.dst ? &d : nullptr, (c.flags & DDBLT_COLORFILL) ? nullptr : from,
                       c.src ? &s : nullptr, c.flags, c.fxSize ? &effects : nullptr),
              c.want);
    // Locks are let go and lost surfaces restored before the pixels are read, since Pixels needs a
    // lock of its own. After a Restore the old pattern is still expected.
    if (c.arrange == Arrange::LockDst) dst->Unlock(nullptr);
    if (c.arrange == Arrange::LockSrc) src->Unlock(nullptr);
    if (c.arrange == Arrange::Lost) {
      dst->Restore();
      src->Restore();
    }
    // For a copy within one surface the reference reads the pattern from before the Blt. An
    // overlapping copy must therefore act as if it had read all of its source before writing.
    const std::vector<uint8_t>& source =
        c.arrange == Arrange::SameSurface ? dstPattern : srcPattern;
    const int sw = c.arrange == Arrange::SameSurface ? kDW : kSW,
              sh = c.arrange == Arrange::SameSurface ? kDH : kSH;
    // Compares the whole surface, so a stray write outside the rectangle fails as well.
    EXPECT_EQ(Pixels(dst), Expected(c, dstPattern, source, sw, sh));
    EXPECT_EQ(Pixels(src), srcPattern) << "the source is never written";
    if (clipper) clipper->Release();
    dst->Release();
    src->Release();
    w32::TestDDrawReset();
  }
}

// Keyed copies of whole rows, with key colours at the ends and the middle of the byte range and a
// source full of their neighbours, keep exactly the destination's pixels under the key.
TEST_F(DDrawTest, KeyedRowsSkipExactlyTheKeyColours) {
  // 37 is no multiple of 4, 8 or 16, so a copy that handles several pixels at a time is left with
  // a tail in each row.
  constexpr int kW = 37, kH = 3;
  const uint8_t values[] = {0, 1, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  std::vector<uint8_t> src(kW * kH), dst(kW * kH, 0x55);
  // Stepping by 5 through 7 values meets each of them once in every seven pixels, and i / 7 shifts
  // the start: the first block begins at index 0, the second at (35 + 1) % 7 = 1. Neighbouring
  // values so meet at changing columns.
  for (size_t i = 0; i < src.size(); ++i) src[i] = values[(i * 5 + i / 7) % 7];
  // The last key lies above any byte. It must match nothing, not be cut down to 0x00, so that row
  // expects a full copy.
  const DDCOLORKEY keys[] = {{0, 0},       {0x7F, 0x7F}, {0x80, 0x80},
                             {0xFF, 0xFF}, {0x7F, 0x81}, {0x300, 0x300}};
  for (const DDCOLORKEY& k : keys) {
    SCOPED_TRACE(k.dwColorSpaceLowValue);
    IDirectDrawSurface2* from = OffScreen(kW, kH);
    IDirectDrawSurface2* to = OffScreen(kW, kH);
    Pixels(from, &src);
    Pixels(to, &dst);
    DDCOLORKEY key = k;
    // DDCKEY_COLORSPACE goes with the 0x7F..0x81 range; for the other keys both ends are equal.
    ASSERT_EQ(from->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key), DD_OK);
    ASSERT_EQ(to->Blt(nullptr, from, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    std::vector<uint8_t> want = dst;
    // Compared as full numbers with both ends included. Pixels under the key stay 0x55, which is
    // none of the source values.
    for (size_t i = 0; i < src.size(); ++i)
      if (src[i] < k.dwColorSpaceLowValue || src[i] > k.dwColorSpaceHighValue) want[i] = src[i];
    EXPECT_EQ(Pixels(to), want);
    from->Release();
    to->Release();
  }
}

// The blitter stays busy for as many polls as asked; a fill that does not wait sees each of them.
TEST_F(DDrawTest, ABusyBlitterAnswersEveryPollThatDoesNotWait) {
  IDirectDrawSurface2* s = OffScreen(4, 4);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 3;
  // Three busy answers, so the fourth call is the one that fills.
  w32::TestDDrawStillDrawing(3);
  int polls = 0;
  HRESULT hr;
  while ((hr = s->Blt(nullptr, static_cast<IDirectDrawSurface2*>(nullptr), nullptr, DDBLT_COLORFILL,
                      &fx)) == DDERR_WASSTILLDRAWING)
    ++polls;
  EXPECT_EQ(hr, DD_OK);
  EXPECT_EQ(polls, 3);
  DDSURFACEDESC d = Desc();
  // The first lock takes one of the two answers, and the waiting lock sits out the other.
  w32::TestDDrawStillDrawing(2);
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK) << "a lock that waits finds it done";
  EXPECT_EQ(s->Unlock(d.lpSurface), DD_OK);
  EXPECT_EQ(Pixels(s), std::vector<uint8_t>(16, 3));
  s->Release();
}

// BltFast copies unscaled and refuses a surface with a clipper.
TEST_F(DDrawTest, BltFastCopiesAtAPointAndCannotClip) {
  IDirectDrawSurface2* dst = OffScreen(8, 4);
  IDirectDrawSurface2* src = OffScreen(2, 2);
  const std::vector<uint8_t> two{1, 2, 3, 0};
  Pixels(src, &two);
  DDCOLORKEY zero{0, 0};
  src->SetColorKey(DDCKEY_SRCBLT, &zero);
  EXPECT_EQ(dst->BltFast(5, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  std::vector<uint8_t> want(32, 0);
  // At point (5, 1) on a surface 8 wide the top row lands at 8 + 5 = 13 and 14, the next at 16 + 5
  // = 21. The fourth source pixel is the key colour.
  want[13] = 1, want[14] = 2, want[21] = 3;
  EXPECT_EQ(Pixels(dst), want);
  // Column 7 plus a width of 2 ends at 9, past the 8 columns, and BltFast does not cut it.
  EXPECT_EQ(dst->BltFast(7, 0, src, nullptr, 0), DDERR_INVALIDRECT);
  IDirectDrawClipper* clipper;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  // The clipper has neither a list nor a window; being attached is enough for the refusal.
  dst->SetClipper(clipper);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_BLTFASTCANTCLIP);
  clipper->Release();
  dst->Release();
  src->Release();
}

}  // namespace
}  // namespace ddtest
