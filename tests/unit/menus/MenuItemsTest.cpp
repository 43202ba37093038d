// Item drawing: every handler against the sprite draws it stands for, on a small port; labels
// and list rows against the font area's own drawing; sliders and their drag.
#include <algorithm>

#include "Core/platform/CoreWndProc.h"
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// 0 the menu's background; 1-3 a frame and its two other looks; 4-6 an icon and its looks,
// narrower and lower than the frame; 7 a cell; 8 a vertical track, 9 its thumb; 10 a list icon.
const std::vector<menutest::SpriteSpec> kSprites = {
    {0, 0, 200, 150, 1},   {20, 20, 30, 24, 2}, {20, 20, 30, 24, 3}, {20, 20, 30, 24, 4},
    {60, 60, 10, 8, 5},    {60, 60, 10, 8, 6},  {60, 60, 10, 8, 7},  {100, 20, 40, 12, 8},
    {150, 20, 10, 100, 9}, {0, 0, 6, 10, 10},   {0, 0, 4, 4, 11},
};

constexpr int kW = 200, kH = 150;

// A port of the test's own at the small size.
struct SmallPort : menutest::OwnPort {
  SmallPort() : OwnPort(kW, kH) {}
};

struct Draw {
  int16_t sprite, x, y;
};

class ItemsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MnuFile f;
    f.bank = "items.spr";
    f.fonts[0] = "f1";
    f.menus = {menutest::MakeMenu(4, 1, 0, 0, {menutest::MakeItem(1, MIT_PICTURE, 4, 1)})};
    WriteFont("f1");
    ASSERT_EQ(LoadText(f, kSprites), 1);
    gClipRect = {0, 0, kW, kH};
  }
  void TearDown() override {
    gClipRect = {0, 0, kWidth, kHeight};
    MenuTest::TearDown();
  }

  static MenuItem& It() { return ItemOf(4, 1); }

  // The item drawn by its handler into one port; returns the handler's result.
  int16_t Handle(SmallPort& p, int16_t* redraw) {
    *redraw = 0;
    It().clean = 0;
    int16_t x = -1, y = -1;
    return MenuItemHandlerOf(It().type)(&p.port, MenuFindEntry(4), EntryOf(4).menuIndex, 0, &x, &y,
                                        redraw);
  }
  static void Expect(SmallPort& p, const std::vector<Draw>& draws) {
    for (const Draw& d : draws) SpriteDraw(&p.port, MenuSpriteLookup(d.sprite, 0), d.x, d.y);
  }
  static int Differences(const SmallPort& a, const SmallPort& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  }
  // Pixels in which the item as its handler draws it differs from the sprite draws given.
  int Mismatch(const std::vector<Draw>& draws) {
    SmallPort drawn, expected;
    int16_t redraw = 0;
    Handle(drawn, &redraw);
    Expect(expected, draws);
    return Differences(drawn, expected);
  }
};

}  // namespace

TEST_F(ItemsTest, EachTypeDrawsItsSprites) {
  // P is the frame's place (20, 20) for most types, the icon's (60, 60) for 3, 20, 50 and 200;
  // C, the icon centred on the frame, is (30, 28); at its frame's left it is (20, 28).
  struct Case {
    int16_t type;
    uint8_t enabled;
    int16_t value;
    std::vector<Draw> draws;
    int16_t result = 1;
    bool drawn = true;
    int16_t sprite2 = 1;
  };
  const Case cases[] = {
      {3, 1, 0, {{4, 60, 60}}},
      {3, 1, 1, {{5, 60, 60}}},
      {3, 0, 0, {}, 0, false},  // a second sprite hides a disabled picture
      {3, 0, 0, {{6, 60, 60}}, 1, true, -1},
      {20, 1, 0, {{1, 61, 61}}},
      {20, 0, 0, {}, 1, false},
      {30, 1, 0, {{1, 20, 20}, {4, 30, 28}}},
      {30, 0, 0, {}, 1, false},
      {31, 0, 0, {{1, 20, 20}, {4, 30, 28}}},
      {32, 1, 0, {{1, 20, 20}, {4, 60, 60}}},
      {33, 1, 0, {{1, 20, 20}, {4, 30, 28}}},
      {33, 0, 0, {{2, 20, 20}, {4, 30, 28}}},
      {50, 1, 1, {{5, 60, 60}}},
      {50, 0, 0, {}, 0, false},
      {50, 0, 1, {{6, 60, 60}}, 1, true, -1},
      {60, 1, 0, {{1, 20, 20}, {4, 30, 28}}},
      {60, 0, 0, {{3, 20, 20}}},
      {61, 1, 0, {{1, 20, 20}, {4, 30, 28}}},
      {61, 0, 0, {}, 1, false},
      {80, 1, 0, {{1, 20, 20}, {4, 20, 20}}},
      {80, 0, 0, {{1, 20, 20}}},
      {90, 1, 0, {{1, 20, 20}, {4, 20, 28}}},
      {90, 0, 0, {{3, 20, 20}, {4, 20, 28}}},
      {91, 0, 0, {{2, 20, 20}, {4, 20, 28}}},
      {110, 1, 0, {{1, 20, 20}, {4, 20, 28}}},
      {110, 0, 3, {{1, 20, 20}, {5, 20, 28}}},
      {120, 1, 1, {{5, 20, 20}}},
      {120, 0, 0, {{1, 60, 60}, {4, 20, 20}}},
      {200, 1, 1, {{5, 60, 60}}},
      {200, 0, 0, {{6, 60, 60}}},
      {220, 1, 0, {{1, 20, 20}, {5, 30, 28}}},  // frame offset 1
      {221, 0, 0, {{1, 20, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " enabled " + std::to_string(c.enabled) +
                 " value " + std::to_string(c.value));
    It().type = c.type;
    It().enabled = c.enabled;
    It().value = c.value;
    It().sprite2 = c.sprite2;
    It().frameOffset = 1;
    SmallPort drawn, expected;
    int16_t redraw = 0;
    EXPECT_EQ(Handle(drawn, &redraw), c.result);
    Expect(expected, c.draws);
    EXPECT_EQ(Differences(drawn, expected), 0);
    EXPECT_EQ(It().clean, c.drawn ? 1 : 0);
    EXPECT_EQ(redraw, c.drawn ? 1 : 0);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ItemsTest, AMenuPlacedByItsEntryMovesItsItems) {
  EntryOf(4).x = 100;
  EntryOf(4).y = 50;
  for (const auto& [type, draws] : std::vector<std::pair<int16_t, std::vector<Draw>>>{
           {3, {{4, 160, 110}}}, {30, {{1, 120, 70}, {4, 130, 78}}}, {200, {{4, 160, 110}}}}) {
    It().type = type;
    EXPECT_EQ(Mismatch(draws), 0) << type;
  }
}

TEST_F(ItemsTest, AnEntryWithOnlyItsYPlacesSpritesByAxisAndRectanglesOnBoth) {
  // x -1, y 50: P keeps the sprite's own x and moves its y; a picture keeps its own place; the
  // rectangles of faces and cells move on both axes (x from -1).
  EntryOf(4).x = -1;
  EntryOf(4).y = 50;
  It().cellSprite[0] = 7;
  for (const auto& [type, draws] : std::vector<std::pair<int16_t, std::vector<Draw>>>{
           {3, {{4, 60, 60}}},
           {30, {{1, 20, 70}, {4, 30, 78}}},
           {MIT_DROP_LIST, {{1, 19, 70}}},
           {MIT_ICON_LIST_ROW, {{1, 20, 70}, {7, 99, 70}}}}) {
    It().type = type;
    EXPECT_EQ(Mismatch(draws), 0) << type;
  }
}

TEST_F(ItemsTest, LabelsFollowTheTextRule) {
  It().type = 60;
  It().fontCode = 10;
  It().textColour = 40;
  snprintf(It().text, sizeof It().text, "AB");
  const Rect16 frame = {20, 20, 50, 44};
  // Justification -1 and 3 centre, 2 stays right; the colour fills the glyphs.
  for (const auto& [justify, drawnAs] :
       std::vector<std::pair<int16_t, int16_t>>{{-1, 1}, {3, 1}, {2, 2}, {0, 0}}) {
    It().justify = justify;
    SmallPort drawn, expected;
    int16_t redraw = 0;
    Handle(drawn, &redraw);
    Expect(expected, {{1, 20, 20}, {4, 30, 28}});
    FontAreaSetColour(10, 40, 1);
    Rect16 r = frame;
    FontAreaDrawText(&expected.port, 10, &r, "AB", 0, drawnAs);
    EXPECT_EQ(Differences(drawn, expected), 0) << justify;
    EXPECT_GT(std::count(drawn.pixels.begin(), drawn.pixels.end(), 40), 0);
  }
  // Codes 5 to 9 name no font: nothing but the sprites.
  It().fontCode = 7;
  EXPECT_EQ(Mismatch({{1, 20, 20}, {4, 30, 28}}), 0);
}

TEST_F(ItemsTest, ListRowsShowTheirEntry) {
  It().type = MIT_LIST_ROW;
  It().fontCode = 10;
  It().textColour = 40;
  It().sprite = -1;
  It().spriteArea = 0;
  for (int n = 0; n < 2; ++n) {
    ListEntry e;
    ListEntryInit(&e);
    e.owner = 4;
    snprintf(e.text, sizeof e.text, "%s", n == 0 ? "AB" : "CAB");
    e.textColour = 0;
    e.justify = 5;
    ListStackAppend(&e);
  }
  ListStack[1].itemColour = 1;
  ListStack[1].justify = 2;
  ListStack[1].icon = 10;
  const Rect16 frame = {20, 20, 50, 44};
  struct Case {
    int16_t type, value, result;
    const char* text;
    int16_t colour, justify;
    std::vector<Draw> draws;
  };
  const Case cases[] = {
      // The header's colour for 0, left for 5.
      {MIT_LIST_ROW, 1, 1, "AB", 253, 0, {{1, 20, 20}}},
      // A flag byte takes the item's colour; the entry's icon at P.
      {MIT_LIST_ROW, 2, 1, "CAB", 40, 2, {{1, 20, 20}, {10, 20, 20}}},
      {MIT_LIST_ROW, 0, 1, nullptr, 0, 0, {{1, 20, 20}}},
      {MIT_LIST_ROW, 3, 0, nullptr, 0, 0, {{1, 20, 20}}},  // past the end
      {MIT_DROP_LIST, 1, 1, "AB", 253, 0, {{1, 20, 20}}},
      {MIT_DROP_LIST, 0, 1, nullptr, 0, 0, {{1, 20, 20}}},
      {MIT_DROP_LIST, 3, 0, nullptr, 0, 0, {{1, 20, 20}}},
      // Type 40 with no entry draws its frame and its empty cells.
      {MIT_ICON_LIST_ROW, 0, 0, nullptr, 0, 0, {{1, 20, 20}, {7, 100, 20}}},
  };
  It().cellSprite[0] = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " value " + std::to_string(c.value));
    It().type = c.type;
    It().value = c.value;
    SmallPort drawn, expected;
    int16_t redraw = 0;
    EXPECT_EQ(Handle(drawn, &redraw), c.result);
    EXPECT_EQ(It().clean, 1);
    Expect(expected, c.draws);
    if (c.text) {
      FontAreaSetColour(10, (uint8_t)c.colour, 1);
      Rect16 r = frame;
      FontAreaDrawText(&expected.port, 10, &r, c.text, 0, c.justify);
    }
    EXPECT_EQ(Differences(drawn, expected), 0);
  }
  // A disabled row is not drawn.
  It().enabled = 0;
  SmallPort drawn;
  int16_t redraw = 0;
  Handle(drawn, &redraw);
  EXPECT_EQ(It().clean, 0);
}

TEST_F(ItemsTest, ColumnsOfAnIconRow) {
  It().type = MIT_ICON_LIST_ROW;
  It().fontCode = 10;
  It().cellSprite[2] = 7;
  ListEntry e;
  ListEntryInit(&e);
  e.owner = 4;
  e.textColour = 40;
  e.columnIcon[2] = 10;
  e.remap = 1;
  snprintf(e.columnText[2], sizeof e.columnText[2], "AB");
  ListStackAppend(&e);
  It().value = 1;
  SmallPort drawn, expected;
  int16_t redraw = 0;
  EXPECT_EQ(Handle(drawn, &redraw), 1);
  // Frame, the cell with its text, the icon centred on the cell and the text again, then the
  // row's icon through the zero-filled remap table.
  Expect(expected, {{1, 20, 20}, {7, 100, 20}, {10, 118, 24}});
  FontAreaSetColour(10, 40, 1);
  Rect16 cell = {100, 20, 140, 32};
  FontAreaDrawText(&expected.port, 10, &cell, "AB", 0, 0);
  SetSpriteRemap(ListRemapTables[0]);
  SpriteRemapDraw(&expected.port, MenuSpriteLookup(4, 0), 30, 28);
  ClearSpriteRemap();
  EXPECT_EQ(Differences(drawn, expected), 0);
  EXPECT_EQ(drawn.pixels[(size_t)30 * kW + 32], 0);  // the icon remapped to colour 0
}

TEST_F(ItemsTest, AVerticalSliderAtHalfPutsItsThumbHalfWayDownItsTravel) {
  It().type = MIT_SLIDER;
  It().sprite2 = 8;  // 10 by 100
  It().sprite = 9;   // 6 by 10
  It().value = 50;
  // 45 of 90 pixels down, centred across the track.
  EXPECT_EQ(Mismatch({{8, 150, 20}, {9, 152, 65}}), 0);
  // A scroll bar shows its scroll position; a disabled 232 its other track, others nothing.
  It().type = MIT_SCROLL_BAR;
  It().scrollPos = 100;
  EXPECT_EQ(Mismatch({{8, 150, 20}, {9, 152, 110}}), 0);
  It().type = MIT_SLIDER_SHOWN;
  It().enabled = 0;
  It().value = 0;
  EXPECT_EQ(Mismatch({{9, 150, 20}, {9, 152, 20}}), 0);
  It().type = MIT_SLIDER;
  EXPECT_EQ(Mismatch({}), 0);
  EXPECT_EQ(It().clean, 0);
}

// ---------------------------------------------------------------- the drag

namespace {

// 0 the backdrop; 1 a 410-pixel track with 2, a 10-pixel thumb (a 400-pixel travel); 3 a thumb
// as wide as its track; 4 a list row's frame.
const std::vector<menutest::SpriteSpec> kDragSprites = {{0, 0, 640, 480, 1},
                                                        {100, 300, 410, 12, 2},
                                                        {0, 0, 10, 12, 3},
                                                        {0, 0, 410, 12, 4},
                                                        {10, 10, 50, 10, 5}};

class DragTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MnuFile f;
    f.bank = "drag.spr";
    MnuMenu m = menutest::MakeMenu(5, 1, 0, 0);
    for (int r = 1; r <= 6; ++r) m.items.push_back(menutest::MakeItem(r, MIT_LIST_ROW, -1, 4));
    m.items.push_back(menutest::MakeItem(7, MIT_SLIDER, 2, 1));
    f.menus = {menutest::MakeMenu(1, 0, 0, -1), m};
    ASSERT_EQ(LoadText(f, kDragSprites), 1);
  }

  // Down at one place, then dragged along the track's row to another; the bar's value.
  static int16_t Drag(int16_t fromX, int16_t toX, int16_t fromY = 305) {
    MouseState.left = 1;
    MouseState.x = fromX;
    MouseState.y = fromY;
    MenuDragSlider();
    MouseState.x = toX;
    MouseState.y = 305;
    MenuDragSlider();
    const int16_t v = ItemOf(5, 7).value;
    MouseState.left = 0;
    MenuDragSlider();
    return v;
  }
};

}  // namespace

TEST_F(DragTest, TheThumbFollowsTheMouseAlongTheTravel) {
  struct Case {
    int16_t from, to, value;
  };
  // The ends, the middle, on the track past its travel, and off the track to either side.
  for (const Case& c : {Case{300, 100, 0}, Case{300, 500, 100}, Case{120, 300, 50},
                        Case{300, 505, 100}, Case{300, 600, 100}, Case{300, 20, 0}}) {
    EXPECT_EQ(Drag(c.from, c.to), c.value) << c.from << " to " << c.to;
    EXPECT_EQ(gSliderGrab.menu, 0);
  }
  // A press that starts on another item keeps it for the whole press; type 231 never moves.
  ItemOf(5, 7).value = 33;
  EXPECT_EQ(Drag(20, 300, 15), 33);
  ItemOf(5, 7).type = MIT_SLIDER_FIXED;
  EXPECT_EQ(Drag(300, 500), 33);
}

TEST_F(DragTest, AThumbAsWideAsItsTrackDoesNotMove) {
  ItemOf(5, 7).sprite = 3;
  ItemOf(5, 7).value = 12;
  EXPECT_EQ(Drag(300, 500), 12);
}

TEST_F(DragTest, AScrollBarShowsItsListFromItsShareOfTheSpan) {
  ItemOf(5, 7).type = MIT_SCROLL_BAR;
  for (int n = 1; n <= 20; ++n) {
    ListEntry e;
    ListEntryInit(&e);
    e.owner = 5;
    snprintf(e.text, sizeof e.text, "entry %d", n);
    ListStackAppend(&e);
  }
  MouseState.left = 1;
  MouseState.x = 300;
  MouseState.y = 305;
  EXPECT_EQ(MenuDragSlider(), 1);
  EXPECT_EQ(ItemOf(5, 7).scrollPos, 50);
  // 20 entries in 6 rows: a span of 17, and 50 % of it is entry 8.
  EXPECT_EQ(ItemOf(5, 1).value, 8);
  EXPECT_EQ(ItemOf(5, 6).value, 13);
  EXPECT_EQ(ItemOf(5, 7).clean, 0);
  // Without rows the drag changes nothing.
  for (int r = 1; r <= 6; ++r) ItemOf(5, (int16_t)r).type = MIT_HIT_AREA;
  MouseState.x = 500;
  EXPECT_EQ(MenuDragSlider(), 0);
  EXPECT_EQ(ItemOf(5, 7).scrollPos, 50);
  MouseState.left = 0;
}
