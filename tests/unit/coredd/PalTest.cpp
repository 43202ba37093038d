// The DirectDraw palette object: fades and their flags, the god-palette fills that keep the
// system's entries, the range checks and the compact reads.
#include <cstring>

#include "CoreDDEnv.h"

namespace coreddtest {
namespace {

class PalTest : public CoreDDTest {
 protected:
  void SetUp() override {
    CoreDDTest::SetUp();
    for (int i = 0; i < 256; ++i)
      entries_[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 7), 0};
    pal_ = DDPalCreate(gCoreDD->directDraw, entries_, 256, 0, 0);
    ASSERT_NE(pal_, nullptr);
    ClearBoxes();
  }
  void TearDown() override {
    DDPalRelease(pal_);
    CoreDDTest::TearDown();
  }
  std::vector<PALETTEENTRY> Entries() {
    std::vector<PALETTEENTRY> out(256);
    EXPECT_EQ(GetPalRange(pal_, 0, 256, out.data()), DD_OK);
    return out;
  }

  PALETTEENTRY entries_[256];
  DDPal* pal_ = nullptr;
};

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// A fade in runs right after creation; a second is refused; out, in and out again all run.
TEST_F(PalTest, FadesAlternateAndSetTheirFlags) {
  const struct {
    bool in;
    HRESULT want;
    int fadedIn, fadedOut;
  } steps[] = {{true, DD_OK, 1, 0},   {true, E_FAIL, 1, 0}, {false, DD_OK, 0, 1},
               {false, E_FAIL, 0, 1}, {true, DD_OK, 1, 0},  {false, DD_OK, 0, 1}};
  for (const auto& s : steps) {
    ClearBoxes();
    EXPECT_EQ(s.in ? DDPalFadeIn(pal_, 0) : DDPalFadeOut(pal_, 0), s.want);
    EXPECT_EQ(pal_->fadedIn, s.fadedIn);
    EXPECT_EQ(pal_->fadedOut, s.fadedOut);
    EXPECT_EQ(PaletteFadedOut, s.fadedOut);
    EXPECT_EQ(Boxes().size(), s.want == DD_OK ? 0u : 1u);
  }
  // Faded out: entries 10 to 254 black, the system's own untouched.
  const std::vector<PALETTEENTRY> out = Entries();
  for (int i = 10; i < 255; ++i) EXPECT_TRUE(SameColour(out[i], PALETTEENTRY{0, 0, 0, 0})) << i;
  for (int i : {0, 9, 255}) EXPECT_TRUE(SameColour(out[i], entries_[i])) << i;
}

// The fade in ends on the current table and copies the work port to the screen; one with a check
// value outside 0 to 255 changes nothing and copies nothing.
TEST_F(PalTest, AFadeInCopiesTheWorkPortToTheScreenUnlessRefused) {
  PortClear(&WorkPort, 33);
  EXPECT_EQ(DDPalFadeIn(pal_, 256), E_FAIL);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"DD Error"});
  EXPECT_EQ(w32::TestCaptureScreen().At(100, 100), 0);
  EXPECT_EQ(DDPalFadeIn(pal_, 255), DD_OK);
  EXPECT_EQ(w32::TestCaptureScreen().At(100, 100), 33);
  const std::vector<PALETTEENTRY> now = Entries();
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(SameColour(now[i], entries_[i])) << i;
}

// Every god-palette operation keeps entries 0 to 9 and 255 as they were.
TEST_F(PalTest, GodPaletteFillsKeepTheSystemsEntries) {
  PALETTEENTRY grey[256];
  for (auto& e : grey) e = PALETTEENTRY{128, 128, 128, 0};
  const std::vector<PALETTEENTRY> before = Entries();
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    if (op == 0) {
      EXPECT_EQ(FillGodPalette(pal_, grey), DD_OK);
    }
    if (op == 1) DDPalBlackOut(pal_);
    if (op == 2) {
      pal_->fadedOut = 0;
      EXPECT_EQ(DDPalFadeOut(pal_, 0), DD_OK);
    }
    const std::vector<PALETTEENTRY> now = Entries();
    for (int i : {0, 1, 5, 9, 255}) EXPECT_TRUE(SameColour(now[i], before[i])) << i;
    EXPECT_TRUE(SameColour(now[10], op == 0 ? grey[10] : PALETTEENTRY{0, 0, 0, 0}));
  }
  // The palette is attached to nothing: the system palette never followed.
  EXPECT_EQ(w32::TestCaptureScreen().palette[100][0], 0);
}

// The writers read entry i from place i, the readers write compactly; ranges that reach past 255
// (however large their numbers) are refused with "DD Error".
TEST_F(PalTest, RangesAreCheckedAndReadsAreCompact) {
  PALETTEENTRY in[256], out[8];
  for (int i = 0; i < 256; ++i) in[i] = PALETTEENTRY{(BYTE)(i + 1), 2, 3, 0};
  ASSERT_EQ(DDPalSetCurrent(pal_, 16, 4, in), 1);
  memset(out, 0, sizeof out);
  ASSERT_EQ(DDPalGetCurrent(pal_, 16, 4, out), 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k].peRed, 17 + k);
  EXPECT_EQ(out[4].peRed, 0);
  const struct {
    uint32_t start, count;
    HRESULT want;
  } ranges[] = {{250, 6, DD_OK}, {250, 7, E_FAIL},         {256, 0, E_FAIL},
                {0, 256, DD_OK}, {1, 0xFFFFFFFFu, E_FAIL}, {0xFFFFFFF0u, 0x20, E_FAIL}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.start) + "/" + std::to_string(r.count));
    ClearBoxes();
    EXPECT_EQ(SetPalRange(pal_, r.start, r.count, in), r.want);
    EXPECT_EQ(DDPalSetOriginal(pal_, r.start, r.count, in), r.want == DD_OK ? 1 : 0);
    EXPECT_EQ(Boxes().size(), r.want == DD_OK ? 0u : 2u);
  }
  const struct {
    int16_t start, count;
    HRESULT want;
  } alters[] = {
      {0, 256, DD_OK}, {250, 6, DD_OK}, {250, 7, E_FAIL}, {-1, 4, E_FAIL}, {4, -1, E_FAIL}};
  for (const auto& a : alters) {
    SCOPED_TRACE(std::to_string(a.start) + "/" + std::to_string(a.count));
    EXPECT_EQ(AlterPalette(pal_, in, a.start, a.count), a.want);
  }
  EXPECT_EQ(pal_->current[255].peFlags, PC_RESERVED);
  EXPECT_EQ(SetPalRange(pal_, 0, 1, nullptr), E_FAIL);
  EXPECT_EQ(DDPalCheckTable(pal_, nullptr), 0);
}

TEST_F(PalTest, SetPalToColorAndTheRemakeToBlack) {
  EXPECT_EQ(SetPalToColor(pal_, RGB(10, 20, 30)), DD_OK);
  std::vector<PALETTEENTRY> now = Entries();
  EXPECT_TRUE(SameColour(now[0], PALETTEENTRY{10, 20, 30, 0}));
  EXPECT_TRUE(SameColour(now[255], PALETTEENTRY{10, 20, 30, 0}));
  IDirectDrawPalette* before = pal_->palette;
  EXPECT_EQ(InitGodPalette(pal_), DD_OK);
  EXPECT_NE(pal_->palette, nullptr);
  now = Entries();
  EXPECT_TRUE(SameColour(now[0], PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(SameColour(now[128], PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(SameColour(now[255], PALETTEENTRY{255, 255, 255, 0}));
  DWORD caps = 0;
  EXPECT_EQ(GetPalCaps(pal_, &caps), DD_OK);
  EXPECT_EQ(caps, static_cast<DWORD>(DDPCAPS_8BIT)) << "remade without ALLOW256 for allow256 0";
  (void)before;
}

// A palette set on the primary through the context drives the system palette.
TEST_F(CoreDDTest, APaletteOnThePrimaryDrivesTheSystemPalette) {
  PALETTEENTRY grey[256];
  for (auto& e : grey) e = PALETTEENTRY{77, 77, 77, 0};
  ASSERT_EQ(FillGodPalette(gCoreDD->palette, grey), DD_OK);
  EXPECT_EQ(w32::TestCaptureScreen().palette[100][0], 0);
  ASSERT_EQ(CoreDDAttachPalette(gCoreDD, -1), 1);
  EXPECT_EQ(w32::TestCaptureScreen().palette[100][0], 77);
  EXPECT_EQ(CoreDDAttachPalette(gCoreDD, 9), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Direct Draw OK!"});
}

// The context holds one palette object: a new one replaces the one start-up made, which goes.
TEST_F(CoreDDTest, ANewContextPaletteReplacesTheOldOne) {
  PALETTEENTRY red[256];
  for (auto& e : red) e = PALETTEENTRY{200, 0, 0, 0};
  const int before = w32::TestDDrawLiveObjects().palettes;
  ASSERT_EQ(CoreDDCreatePalette(gCoreDD, red, 256, 0), 1);
  ASSERT_EQ(CoreDDCreatePalette(gCoreDD, red, 256, 0), 1);
  EXPECT_EQ(w32::TestDDrawLiveObjects().palettes, before);
  PALETTEENTRY now[256];
  ASSERT_EQ(DDPalGetCurrent(gCoreDD->palette, 0, 256, now), 1);
  EXPECT_EQ(now[5].peRed, 200);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace coreddtest
