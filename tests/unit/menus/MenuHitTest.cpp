// The hit tests over the draw stack: which item each test sees, which menu wins, covers,
// hotkeys, the type-80 pop-up and the hover look.
#include <set>

#include "Core/platform/CoreWndProc.h"
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// 0 the backmost menu's item, 1 and 2 the backgrounds of menus 2 (key 2) and 5 (key 5), which
// overlap; 3, 4 and 8 items of menu 2, 5 and 6 items of menu 5 (5 right over 4); 9 a hover look
// for 3; 10 the background of the pop-up menu 7.
const std::vector<menutest::SpriteSpec> kSprites = {
    {10, 10, 20, 20, 1},   {100, 100, 300, 200, 2}, {250, 150, 200, 200, 3}, {120, 120, 40, 40, 4},
    {260, 160, 40, 40, 5}, {260, 160, 40, 40, 6},   {400, 300, 30, 30, 7},   {0, 0, 1, 1, 8},
    {340, 240, 20, 20, 9}, {120, 120, 40, 40, 10},  {500, 10, 50, 50, 11},
};

MnuItem Item(int id, int type, int sprite, char hotkey = '-') {
  MnuItem it;
  it.id = id;
  it.type = type;
  it.sprite = sprite;
  it.hotkey = hotkey;
  return it;
}

MnuMenu Menu(int id, int layer, int background, std::vector<MnuItem> items) {
  MnuMenu m;
  m.id = id;
  m.layerCode = layer ? 1 : 999;
  m.layer = layer;
  m.background = background;
  m.x = m.y = -1;
  m.items = std::move(items);
  return m;
}

MnuFile ThreeMenus() {
  MnuFile f;
  f.bank = "hit.spr";
  MnuMenu popup = Menu(7, 6, 10, {Item(1, 3, 10)});
  popup.visible = 0;
  f.menus = {
      Menu(5, 3, 2, {Item(1, 3, 5, 'x'), Item(2, 80, -1, 'z')}),
      Menu(1, 0, -1, {Item(1, 3, 0, 'x')}),
      Menu(2, 0, 1, {}),
      popup,
  };
  f.menus[0].items[1].sprite2 = 6;
  f.menus[0].items[1].value = 7;
  // Menu 2 is layered at key 2 (layer 0 with a layer code).
  f.menus[2].layerCode = 1;
  f.menus[2].items = {Item(1, 3, 3, 'x'), Item(2, 3, 4), Item(3, 3, 8, 'y')};
  return f;
}

struct Hit {
  int16_t menu = -9, item = -9;
  bool operator==(const Hit&) const = default;
};

Hit HitAt(int x, int y) {
  Hit h;
  if (!MenuHitTest((int16_t)x, (int16_t)y, &h.menu, &h.item)) {
    EXPECT_EQ(h, (Hit{0, 0}));
  }
  return h;
}

}  // namespace

TEST_F(MenuTest, TheFrontMostMenuWinsAndItsBackgroundCovers) {
  ASSERT_EQ(LoadText(ThreeMenus(), kSprites), 1);
  ASSERT_EQ(DrawStack[0].menuId, 1);
  ASSERT_EQ(DrawStack[1].menuId, 2);
  ASSERT_EQ(DrawStack[2].menuId, 5);
  EXPECT_EQ(HitAt(15, 15), (Hit{0, 0}));    // entry 0 is never tested
  EXPECT_EQ(HitAt(130, 130), (Hit{2, 1}));  // menu 2 alone
  EXPECT_EQ(HitAt(270, 170), (Hit{5, 1}));  // menu 5's item over menu 2's
  EXPECT_EQ(HitAt(345, 245), (Hit{0, 0}));  // menu 2's item under menu 5's background
  EXPECT_EQ(HitAt(410, 310), (Hit{5, 2}));  // type 80: its second sprite
  EXPECT_EQ(HitAt(600, 400), (Hit{0, 0}));
  // The key decides, not the order on the stack.
  std::swap(DrawStack[1], DrawStack[2]);
  EXPECT_EQ(HitAt(270, 170), (Hit{5, 1}));
  std::swap(DrawStack[1], DrawStack[2]);
  // A background covers only while its menu has an enabled item the test considers.
  ItemOf(5, 1).enabled = 0;
  ItemOf(5, 2).enabled = 0;
  EXPECT_EQ(HitAt(345, 245), (Hit{2, 3}));
  EXPECT_EQ(HitAt(270, 170), (Hit{2, 2}));
  ItemOf(5, 1).enabled = 1;
  // Hidden menus and disabled items are passed over.
  MenuSetAttr(5, 0, 0, 0);
  EXPECT_EQ(HitAt(270, 170), (Hit{2, 2}));
  ItemOf(2, 2).enabled = 0;
  EXPECT_EQ(HitAt(270, 170), (Hit{0, 0}));
}

TEST_F(MenuTest, EachTestConsidersItsOwnItemTypes) {
  // One menu in front with one item: its sprite at (10, 10), its second sprite at (100, 100).
  const std::vector<menutest::SpriteSpec> sprites = {
      {0, 0, 600, 400, 1}, {10, 10, 20, 20, 2}, {100, 100, 20, 20, 3}};
  MnuFile f;
  f.bank = "types.spr";
  MnuItem it = Item(1, 3, 1);
  it.sprite2 = 2;
  f.menus = {Menu(1, 0, -1, {}), Menu(3, 3, 0, {it})};
  ASSERT_EQ(LoadText(f, sprites), 1);
  const std::set<int> hitSprite = {3, 20, 50, 200};
  const std::set<int> hitSecond = {30, 31, 32,  33,  40,  41,  45,  60,  61,  70,  80,
                                   90, 91, 100, 110, 120, 205, 220, 221, 230, 231, 232};
  const std::set<int> hintSprite = {3, 20, 200};
  const std::set<int> hintSecond = {30, 31,  32,  33,  40,  45,  60, 61,
                                    70, 120, 220, 221, 230, 231, 232};
  const std::set<int> dragSprite = {3, 20, 200};
  const std::set<int> dragSecond = {30, 31,  32,  33,  40,  41,  45,  60,  61,  70, 90,
                                    91, 100, 110, 120, 205, 220, 221, 230, 231, 232};
  std::set<int> types = {0, 1, 10, 199, 255, 256, -3};
  types.insert(hitSprite.begin(), hitSprite.end());
  types.insert(hitSecond.begin(), hitSecond.end());
  for (int type : types) {
    SCOPED_TRACE(type);
    ItemOf(3, 1).type = (int16_t)type;
    for (int which = 0; which < 2; ++which) {
      const int16_t x = which == 0 ? 15 : 105;
      const std::set<int>& hit = which == 0 ? hitSprite : hitSecond;
      const std::set<int>& hint = which == 0 ? hintSprite : hintSecond;
      const std::set<int>& drag = which == 0 ? dragSprite : dragSecond;
      int16_t m = -1, i = -1;
      EXPECT_EQ(MenuHitTest(x, x, &m, &i), hit.count(type)) << "hit, sprite " << which;
      EXPECT_EQ(MenuHintHitTest(x, x, &m, &i), hint.count(type)) << "hint, sprite " << which;
      m = -1;
      EXPECT_EQ(MenuHitTestMenu(x, x, &m), drag.count(type) ? 0 : 1) << "drag, sprite " << which;
      EXPECT_EQ(m, drag.count(type) ? -1 : 3);
      EXPECT_EQ(MenuHoverTest(x, x), hit.count(type)) << "hover, sprite " << which;
    }
  }
}

TEST_F(MenuTest, TheMenuToDragHasABackgroundUnderThePointAndNoItem) {
  ASSERT_EQ(LoadText(ThreeMenus(), kSprites), 1);
  int16_t m = -1;
  EXPECT_EQ(MenuHitTestMenu(420, 200, &m), 1);  // menu 5's background only
  EXPECT_EQ(m, 5);
  m = -1;
  EXPECT_EQ(MenuHitTestMenu(300, 250, &m), 1);  // both backgrounds: the higher key
  EXPECT_EQ(m, 5);
  EXPECT_EQ(MenuHitTestMenu(270, 170, &m), 0);  // on an item of the target
  EXPECT_EQ(MenuHitTestMenu(130, 130, &m), 0);  // menu 2 has key 2 but no layer byte
  EXPECT_EQ(MenuHitTestMenu(15, 15, &m), 0);
  EXPECT_EQ(m, 5);
}

TEST_F(MenuTest, HotkeysAreFoundInStackOrderFromEntryOne) {
  ASSERT_EQ(LoadText(ThreeMenus(), kSprites), 1);
  int16_t m = 0, i = 0;
  EXPECT_EQ(MenuHotkey('x', &m, &i), 1);  // menu 2 comes before menu 5; menu 1 is entry 0
  EXPECT_EQ(m, 2);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(MenuHotkey('z', &m, &i), 1);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(MenuHotkey('X', &m, &i), 0);
  EXPECT_EQ(MenuHotkey(0, &m, &i), 0);
  ItemOf(2, 3).enabled = 0;
  EXPECT_EQ(MenuHotkey('y', &m, &i), 0);
  MenuSetAttr(2, 0, 0, 0);
  EXPECT_EQ(MenuHotkey('x', &m, &i), 1);
  EXPECT_EQ(m, 5);
}

TEST_F(MenuTest, ATypeEightyItemOpensItsPopupOnARelease) {
  ASSERT_EQ(LoadText(ThreeMenus(), kSprites), 1);
  ASSERT_EQ(EntryOf(7).visible, 0);
  EXPECT_EQ(HitAt(410, 310), (Hit{5, 2}));  // pressed: nothing opens
  EXPECT_EQ(PopupMenuId, 0);
  MouseState.leftReleased = 1;
  EXPECT_EQ(HitAt(410, 310), (Hit{5, 2}));
  EXPECT_EQ(PopupMenuId, 7);
  EXPECT_EQ(EntryOf(7).visible, 1);
  // The next hit under a release closes it first; a miss leaves it open.
  EXPECT_EQ(HitAt(600, 470), (Hit{0, 0}));
  EXPECT_EQ(PopupMenuId, 7);
  EXPECT_EQ(HitAt(130, 130), (Hit{2, 1}));
  EXPECT_EQ(PopupMenuId, 0);
  EXPECT_EQ(EntryOf(7).visible, 0);
  // Releasing over the opener again opens it anew.
  MouseState.leftReleased = 0;
  MouseState.rightReleased = 1;
  EXPECT_EQ(HitAt(410, 310), (Hit{5, 2}));
  EXPECT_EQ(PopupMenuId, 7);
  EXPECT_EQ(HitAt(410, 310), (Hit{5, 2}));
  EXPECT_EQ(PopupMenuId, 7);
  EXPECT_EQ(EntryOf(7).visible, 1);
}

TEST_F(MenuTest, HoverGivesTheHoverLookAndRestoresTheItemAfter) {
  ASSERT_EQ(LoadText(ThreeMenus(), kSprites), 1);
  MenuSetAttr(5, 0, 0, 0);
  MenuItem& button = ItemOf(2, 1);
  button.textColour = 4;
  button.hoverColour = 99;
  button.hoverSprite = 9;  // the same place, another look
  MenuItem& other = ItemOf(2, 2);
  other.hoverColour = 50;
  EXPECT_EQ(MenuHoverTest(130, 130), 1);
  EXPECT_EQ(HoverMenu.menu, 2);
  EXPECT_EQ(HoverMenu.item, 1);
  EXPECT_EQ(button.textColour, 99);
  EXPECT_EQ(button.sprite, 9);
  EXPECT_EQ(MenuHoverTest(131, 131), 1);  // still the same item: nothing is saved again
  EXPECT_EQ(HoverSavedColour, 4);
  EXPECT_EQ(HoverSavedSprite, 3);
  // Over the next item the first is restored and the second takes its look (a colour only).
  EXPECT_EQ(MenuHoverTest(265, 165), 1);
  EXPECT_EQ(button.textColour, 4);
  EXPECT_EQ(button.sprite, 3);
  ASSERT_EQ(HoverMenu.item, 2);
  EXPECT_EQ(other.textColour, 50);
  EXPECT_EQ(other.sprite, 4);
  // Off every item the last one is restored.
  EXPECT_EQ(MenuHoverTest(600, 470), 0);
  EXPECT_EQ(other.textColour, -1);
  EXPECT_EQ(HoverMenu.menu, -1);
  // Covered items are not hovered; an item without a hover look is hit but takes none.
  MenuSetAttr(5, 0, 0, 1);
  EXPECT_EQ(MenuHoverTest(265, 165), 1);
  EXPECT_EQ(other.textColour, -1);
  EXPECT_EQ(HoverMenu.menu, -1);
  EXPECT_EQ(ItemOf(5, 1).textColour, -1);
}

TEST_F(MenuTest, HoverOverAListRowFlagsTheEntryItShows) {
  const std::vector<menutest::SpriteSpec> sprites = {{0, 0, 200, 200, 1}, {10, 10, 100, 10, 2}};
  MnuFile f;
  f.bank = "rows.spr";
  MnuItem row = Item(1, 41, -1);
  row.sprite2 = 1;
  row.value = 2;
  f.menus = {Menu(1, 0, -1, {}), Menu(3, 3, 0, {row})};
  ASSERT_EQ(LoadText(f, sprites), 1);
  for (const char* text : {"one", "two"}) {
    ListEntry e;
    ListEntryInit(&e);
    e.owner = 3;
    snprintf(e.text, sizeof e.text, "%s", text);
    ListStackAppend(&e);
  }
  ItemOf(3, 1).hoverColour = 7;
  EXPECT_EQ(MenuHoverTest(20, 15), 1);
  EXPECT_EQ(ListStack[1].hovered, 1);
  EXPECT_EQ(ListStack[0].hovered, 0);
  EXPECT_EQ(MenuHoverTest(150, 150), 0);
  EXPECT_EQ(ListStack[1].hovered, 0);
}
