// Hints on the menu update's counters: armed once the delay has run out over an item, shown on
// the next frame below the mouse, following it, erased by a press; the box at the screen's edges,
// without a frame, and not at all for texts it cannot show.
#include "Core/platform/Corerout.h"
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menuframe::Button;
using menuframe::Input;
using menutest::FrameTest;
using menutest::ItemOf;

namespace {

// 0 the backdrop, 1 menu 2's background, 2 and 3 the first button and its pressed look, 4 to 6
// three more buttons, 7 a row's overlay.
const std::vector<menutest::SpriteSpec> kSprites = {
    {0, 0, 320, 240, 1},  {10, 10, 300, 220, 2}, {20, 20, 40, 20, 3},  {20, 20, 40, 20, 7},
    {100, 20, 40, 20, 4}, {270, 200, 40, 20, 5}, {20, 100, 40, 20, 6}, {20, 20, 40, 20, 8},
};

constexpr uint8_t kBox = 20, kText = 30;

MnuItem Button3(int id, int sprite, const std::string& hint) {
  MnuItem it = menutest::MakeItem(id, MIT_PICTURE, sprite);
  it.text = hint;
  return it;
}

bool Same(const Rect16& a, const Rect16& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const Rect16& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

class HintTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WriteFont("f1");
    Load(kBox, 10);
  }

  void Load(int boxColour, int font) {
    MnuFile f;
    f.bank = "hint.spr";
    f.fonts[0] = "f1";
    f.hintBoxColour = boxColour;
    f.textColour = kText;
    f.hintFont = font;
    f.menus = {menutest::MakeMenu(1, 0, 0, 0),
               menutest::MakeMenu(2, 1, 0, 1,
                                  {Button3(1, 2, "AB"), Button3(2, 4, "CD"), Button3(3, 5, "AB"),
                                   Button3(4, 6, "NULL")})};
    ASSERT_EQ(LoadText(f, kSprites), 1);
    MenuSetHintDelay(80);
    Step(At(300, 5));
  }

  static Input At(int x, int y, int32_t countdown = menuframe::kKeep, Button b = Button::kNone) {
    Input in;
    in.x = (int16_t)x;
    in.y = (int16_t)y;
    in.hintCountdown = countdown;
    in.button = b;
    return in;
  }

  // The mouse rests on an item until the delay has run out: armed, then shown.
  menuframe::Result Rest(int x, int y) {
    Step(At(x, y, 80));
    Step(At(x, y, 0));
    return Step(At(x, y));
  }

  uint8_t Screen(int x, int y) const { return driver_->Screen(x, y); }
};

}  // namespace

TEST_F(HintTest, ArmedWhenTheDelayRunsOutAndShownOnTheNextFrame) {
  // The box: below the mouse by half the 32-pixel system cursor and 3, moved by 3 more; the
  // text's 9 by 9 pixels and a border of 2 inside, 3 outside.
  Step(At(30, 25, 80));
  EXPECT_TRUE(Same(Step(At(30, 25, 0)).shown, {0, 0, 0, 0}));
  EXPECT_EQ(gHint.menu, 2);
  EXPECT_EQ(gHint.item, 1);
  const menuframe::Result r = Step(At(30, 25));
  EXPECT_TRUE(Same(r.shown, {33, 47, 47, 61})) << Text(r.shown);
  EXPECT_TRUE(Same(gHint.rect, {33, 47, 47, 61}));
  EXPECT_EQ(Screen(33, 47), kBox);
  EXPECT_EQ(Screen(34, 48), kText);  // the frame
  EXPECT_EQ(Screen(45, 59), kText);
  EXPECT_EQ(Screen(36, 52), kText);  // the glyphs, filled
  EXPECT_EQ(Screen(44, 52), kBox);
  EXPECT_EQ(driver_->Work(36, 52), 2);  // the box is never in the work port
  // Nothing changes while the mouse stays put.
  EXPECT_TRUE(Same(Step(At(30, 25)).shown, {0, 0, 0, 0}));
}

TEST_F(HintTest, APressErasesTheBoxAndTheDelayStartsAgain) {
  Rest(30, 25);
  const menuframe::Result r = Step(At(30, 25, menuframe::kKeep, Button::kLeftDown));
  // The pressed button and the box's area restored from the work port.
  EXPECT_TRUE(Same(r.shown, {20, 20, 61, 61})) << Text(r.shown);
  EXPECT_EQ(Screen(36, 52), 2);
  EXPECT_EQ(gHint.menu, 0);
  EXPECT_EQ(CountdownCounters[COUNTER_HINT], 80);
  // After the release (and the activation, which the launcher ends) the same hint comes back
  // in the same place.
  Step(At(30, 25, menuframe::kKeep, Button::kLeftUp));
  driver_->pair = {0, 0};
  EXPECT_TRUE(Same(Rest(30, 25).shown, {33, 47, 47, 61}));
  EXPECT_EQ(Screen(36, 52), kText);
}

TEST_F(HintTest, TheBoxFollowsTheMouseAndGoesWithIt) {
  Rest(30, 25);
  // Within the item: the old area comes back, the box is drawn at the new place.
  const menuframe::Result moved = Step(At(35, 28, 0));
  EXPECT_TRUE(Same(moved.shown, {33, 47, 52, 64})) << Text(moved.shown);
  EXPECT_EQ(Screen(34, 48), 2);
  EXPECT_EQ(Screen(39, 51), kText);
  // To another item with a hint: erased, and the delay runs again.
  Step(At(110, 25, 0));
  EXPECT_EQ(gHint.menu, 0);
  EXPECT_EQ(Screen(39, 51), 2);
  EXPECT_EQ(CountdownCounters[COUNTER_HINT], 80);
  // Off every item: the countdown is held at the delay.
  Step(At(300, 5, 7));
  EXPECT_EQ(CountdownCounters[COUNTER_HINT], 80);
}

TEST_F(HintTest, AtTheEdgesTheBoxMovesInsideAndAboveTheCursor) {
  // The box would end past the right and the bottom of the menu screen rectangle (322 by 242).
  const menuframe::Result r = Rest(309, 219);
  EXPECT_TRUE(Same(r.shown, {289, 198, 302, 211})) << Text(r.shown);
  // An anchor given left of the screen moves the box right whole.
  Rect16 box;
  EXPECT_EQ(
      MenuDrawHintBox(&PristinePort, &ScreenPort, &WorkPort, &box, "AB", 10, kText, kBox, -20, 50),
      1);
  EXPECT_TRUE(Same(box, {0, 53, 14, 67})) << Text(box);
}

TEST_F(HintTest, WithoutABoxColourTheTextLiesOnThePicture) {
  Load(-1, 10);
  Rest(30, 25);
  EXPECT_EQ(Screen(33, 47), 2);
  EXPECT_EQ(Screen(34, 48), 2);
  EXPECT_EQ(Screen(36, 52), kText);
}

TEST_F(HintTest, TextsThatCannotShowGetNoBox) {
  // "NULL", glyphs the area does not hold, codes 5 to 9, an area not loaded.
  EXPECT_TRUE(Same(Rest(30, 105).shown, {0, 0, 0, 0}));
  EXPECT_EQ(gHint.menu, 2);  // armed all the same
  for (int font : {10, 7, 5, 20}) {
    Load(kBox, font);
    MenuSetHint(2, 1, font == 10 ? "ab" : "AB");
    EXPECT_TRUE(Same(Rest(30, 25).shown, {0, 0, 0, 0})) << font;
    EXPECT_TRUE(Same(gHint.rect, {0, 0, 0, 0}));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HintTest, ARowShowsItsEntryAndAnEmptyRowItsOwnHint) {
  MenuItem& row = ItemOf(2, 1);
  row.type = MIT_PRESS_OVERLAY;
  row.sprite2 = 7;
  ListEntry e;
  ListEntryInit(&e);
  e.owner = 2;
  snprintf(e.text, sizeof e.text, "CAB");
  ListStackAppend(&e);
  row.value = 1;
  Rest(30, 25);
  EXPECT_STREQ(gHint.text, "CAB");
  Step(At(300, 5));
  // An empty row takes the item's own hint, never what the last hint left.
  row.value = 0;
  Rest(30, 25);
  EXPECT_STREQ(gHint.text, "AB");
  // A row whose entry is gone disarms for that tick.
  Step(At(300, 5));
  row.value = 2;
  Step(At(30, 25, 80));
  Step(At(30, 25, 0));
  EXPECT_EQ(gHint.menu, 0);
}
