// The cursor: loading the cursor bank, the sprite cursor's draw, copies and erase in each update
// mode, and its failure paths.
#include <gtest/gtest.h>

#include "Core/sprites/corecur.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using spritetest::TestPort;

namespace {

class Cursor : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    UseDirDraw = 0;
    ScreenPort.width = 640;
    ScreenPort.height = 480;
    CursorFreeBuffers();
    gCursorCount = 0;
    gCursorSpriteOn = 0;
    gCursorIndex = 0;
    gCursorRedraw = 0;
    gCursorLastMouse = {0, 0};
    gCursorLastRect = {0, 0, 0, 0};
    gCursorHotSpotMode = 0;
    gCursorWidth = gCursorHeight = 32;
    gCursorRemap = nullptr;
    CursorUpdateMode = 0;
    CursorSetMouseSource(&mouseX_, &mouseY_);
    spritetest::ClearBoxes();
  }
  void TearDown() override {
    CursorFreeBuffers();
    CursorSetMouseSource(nullptr, nullptr);
    ScreenPort.width = ScreenPort.height = 0;
    SpriteTest::TearDown();
  }
  // A bank of three cursors: 9 x 7 with transparent corners, 4 x 4 solid, 1 x 1.
  std::string Bank() {
    std::vector<std::vector<uint8_t>> recs;
    gwtools::SpritePicture a;
    a.width = 9;
    a.height = 7;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) a.pixels.push_back((x + y) % 5 == 0 ? 0 : (uint8_t)(100 + x + y));
    recs.push_back(gwtools::MakeSpriteRecord(ts::CompressPicture(a, 0), 9, 7));
    recs.push_back(
        gwtools::MakeSpriteRecord({0x04, 1, 0, 0x04, 1, 0, 0x04, 1, 0, 0x04, 1, 0}, 4, 4));
    recs.push_back(gwtools::MakeSpriteRecord({0x01, 2, 0}, 1, 1));
    return files_.Write("cursors.cur", gwtools::BuildSpriteBank(recs));
  }
  void Load() {
    const std::string path = Bank();
    ASSERT_EQ(PresetCursors(path.c_str()), 1);
    ASSERT_EQ(gCursorCount, 3);
    ASSERT_EQ(CursorSetPorts(draw_.get(), show_.get()), 1);
    CursorSpriteOn(0);
  }
  void MoveTo(int x, int y) {
    mouseX_ = (int16_t)x;
    mouseY_ = (int16_t)y;
  }
  spritetest::TestFiles files_;
  TestPort draw_{64, 48, 8, false};
  TestPort show_{64, 48, 8, false};
  int16_t mouseX_ = 0, mouseY_ = 0;
};

}  // namespace

TEST_F(Cursor, UpdateModeZeroLeavesTheCompositionPortAsItWas) {
  Load();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) show_.at(x, y) = 0;
  const std::vector<uint8_t> picture = draw_.Pixels();
  const std::vector<uint8_t> blank = show_.Pixels();
  uint8_t table[256] = {};
  SetSpriteRemap(table);
  MoveTo(20, 20);
  CursorRefresh();  // the first draw copies nothing: there is no last rectangle yet
  EXPECT_EQ(draw_.Pixels(), picture);
  EXPECT_EQ(show_.Pixels(), blank);
  EXPECT_EQ(gSpriteRemap, nullptr);
  EXPECT_EQ(gClipRect.left, 0);
  EXPECT_EQ(gClipRect.top, 0);
  EXPECT_EQ(gClipRect.right, 64);
  EXPECT_EQ(gClipRect.bottom, 48);
  EXPECT_EQ(gCursorDrawn, 0);

  CursorRefresh();  // the mouse has not moved: nothing happens
  EXPECT_EQ(show_.Pixels(), blank);
  MoveTo(30, 25);
  CursorRefresh();
  EXPECT_EQ(draw_.Pixels(), picture);
  // The show port has the cursor at the new place (centre hot spot) and the picture at the old.
  const SpriteHeader* s = reinterpret_cast<SpriteHeader**>(gCursorSprites)[0];
  const std::vector<int> dec = ts::DecodeBody(SpriteBody(s), 9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const int v = dec[y * 9 + x];
      EXPECT_EQ(show_.at(26 + x, 22 + y), v < 0 ? draw_.at(26 + x, 22 + y) : v) << x << "," << y;
      EXPECT_EQ(show_.at(16 + x, 17 + y), draw_.at(16 + x, 17 + y));
    }
  EXPECT_EQ(gCursorLastRect.left, 26);
  EXPECT_EQ(gCursorLastRect.bottom, 29);
  EXPECT_EQ(CursorWidth(), 9);
  EXPECT_EQ(CursorHeight(), 7);
  EXPECT_TRUE(show_.GuardsIntact());
  EXPECT_TRUE(draw_.GuardsIntact());
}

TEST_F(Cursor, DeferredModeErasesBeforeASecondDrawWithTheSpriteItDrew) {
  Load();
  CursorUpdateMode = 2;
  const std::vector<uint8_t> picture = draw_.Pixels();
  MoveTo(10, 10);
  CursorRefresh();
  EXPECT_EQ(gCursorDrawn, 1);
  EXPECT_NE(draw_.Pixels(), picture);
  // Another sprite is chosen and drawn elsewhere before the deferred erase.
  CursorSetIndex(1);
  MoveTo(40, 30);
  CursorRefresh();
  CursorEraseDeferred();
  EXPECT_EQ(draw_.Pixels(), picture);
  EXPECT_EQ(gCursorDrawn, 0);
}

TEST_F(Cursor, ImagesCutAtTheLeftAndTopStartTheirRectangleAtZero) {
  Load();
  CursorSetHotSpotMode(1);  // the mouse at the bottom-right corner
  MoveTo(5, 3);
  CursorRefresh();
  EXPECT_EQ(gCursorLastRect.left, 0);
  EXPECT_EQ(gCursorLastRect.top, 0);
  EXPECT_EQ(gCursorLastRect.right, 5);
  EXPECT_EQ(gCursorLastRect.bottom, 3);
  EXPECT_EQ(CursorHeight(), 16);
  // Top-left hot spot with the mouse at x 0 is not drawn.
  CursorSetHotSpotMode(2);
  CursorForceRedraw();
  gCursorLastRect = {0, 0, 0, 0};
  MoveTo(0, 10);
  CursorRefresh();
  EXPECT_EQ(gCursorLastRect.right, 0);
  EXPECT_EQ(gCursorRedraw, 0);
}

TEST_F(Cursor, OutOfRangeIndexShowsTheBoxAndDrawsNothing) {
  // With no bank loaded (its file did not open as a bank) every index is out of range.
  const std::string bad = files_.Write("bad.cur", std::string(10, '\0'));
  EXPECT_EQ(PresetCursors(bad.c_str()), 0);
  ASSERT_EQ(CursorSetPorts(draw_.get(), show_.get()), 1);
  CursorSpriteOn(18);
  const std::vector<uint8_t> picture = draw_.Pixels();
  spritetest::ClearBoxes();
  CursorRefresh();
  EXPECT_EQ(spritetest::ShownBoxTexts(), std::vector<std::string>{"Cursor Sprite out of range.."});
  EXPECT_EQ(draw_.Pixels(), picture);
  Load();
  spritetest::ClearBoxes();
  CursorSpriteOn(3);
  CursorRefresh();
  EXPECT_EQ(spritetest::ShownBoxTexts().size(), 1u);
  // After the buffers are freed a refresh does nothing at all.
  CursorSpriteOn(0);
  CursorFreeBuffers();
  spritetest::ClearBoxes();
  MoveTo(11, 12);
  CursorRefresh();
  EXPECT_TRUE(spritetest::ShownBoxTexts().empty());
  EXPECT_EQ(draw_.Pixels(), picture);
}

TEST_F(Cursor, FailedLoadsLeaveNoCursorsAndReportTheirStep) {
  std::vector<std::vector<uint8_t>> big;
  // A cursor whose save-under would not fit the 64000-byte save area.
  std::vector<uint8_t> body;
  for (int r = 0; r < 300; ++r) body.insert(body.end(), {0x80, 0xFF, 0x80, 0x2D, 0x00});
  big.push_back(gwtools::MakeSpriteRecord(body, 300, 300));
  std::string bank = gwtools::BuildSpriteBank(big);
  struct Case {
    const char* name;
    std::string bytes;
    const char* box;
  };
  std::string badIndex = gwtools::BuildSpriteBank({gwtools::MakeSpriteRecord({0x01, 1, 0}, 1, 1)});
  gwtools::PutLe32(badIndex, 4, 1 << 20);  // the index lies past the end of the file
  // A 16 x 16 cursor whose rows each cover 5080 pixels would run far past its save area and the
  // port; one with a row too few would draw from beyond its body.
  std::vector<uint8_t> wide, short_;
  for (int r = 0; r < 16; ++r) {
    for (int i = 0; i < 40; ++i) wide.insert(wide.end(), {0x7F, 9});
    wide.push_back(0x00);
    if (r < 15) short_.insert(short_.end(), {0x10, 9, 0x00});
  }
  const Case cases[] = {
      {"rows wider than the sprite",
       gwtools::BuildSpriteBank({gwtools::MakeSpriteRecord(wide, 16, 16)}), "Can't load sprites"},
      {"a row too few", gwtools::BuildSpriteBank({gwtools::MakeSpriteRecord(short_, 16, 16)}),
       "Can't load sprites"},
      {"save area too small", bank, "Can't load sprites"},
      {"index unreadable", badIndex, "Index problem"},
      {"header short", std::string(10, '\0'), "Object not loaded"},
  };
  for (const Case& c : cases) {
    spritetest::ClearBoxes();
    const std::string path = files_.Write("bad.cur", c.bytes);
    EXPECT_EQ(PresetCursors(path.c_str()), 0) << c.name;
    EXPECT_EQ(gCursorCount, 0) << c.name;
    EXPECT_EQ(gSpriteBanksOpen, 0) << c.name;
    const auto boxes = spritetest::ShownBoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0], std::string(c.box) + "Function: PresetCursors") << c.name;
  }
  EXPECT_EQ(PresetCursors(files_.Path("missing.cur").c_str()), 0);
}

TEST_F(Cursor, SystemCursorSizesAndSpriteOffCopy) {
  EXPECT_EQ(CursorWidth(), 32);
  EXPECT_EQ(CursorHeight(), 32);
  CursorRefresh();  // the system arrow; nothing drawn, no box
  EXPECT_TRUE(spritetest::ShownBoxTexts().empty());
  EXPECT_EQ(CursorSetPorts(nullptr, show_.get()), 0);
}
