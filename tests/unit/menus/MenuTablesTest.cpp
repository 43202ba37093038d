// The menu table's attribute interface and redraw requests, and the draw stack.
#include <functional>

#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// Sprites: 0 menu 2's background at (100, 80), 1 and 2 item sprites, 3 menu 9's background.
const std::vector<menutest::SpriteSpec> kSprites = {
    {100, 80, 200, 100, 1}, {110, 90, 20, 10, 2}, {150, 120, 30, 15, 3}, {0, 0, 50, 50, 4}};

// Three menus whose table index differs from their id: index 0 is menu 1, index 1 is menu 2 and
// index 2 is menu 9. The tests rely on this when they use MenuTable[1] for menu 2. Their layers
// give sort keys 0, 5 and 2, so the draw stack holds them in the order 1, 9, 2.
MnuFile Scene() {
  MnuFile f;
  f.bank = "t.spr";
  MnuMenu back;  // entry 0
  back.id = 1;
  back.layerCode = 999;
  back.background = -1;
  MnuMenu m;
  m.id = 2;
  m.layerCode = 1;
  m.layer = 3;
  m.background = 0;
  m.x = 300;
  m.y = 200;
  // The items differ in id and type alone, so a different result for two items comes from the
  // type. Font code 250 is above 127 on purpose: it reads back as the signed byte -6.
  auto item = [](int id, int type) {
    MnuItem it;
    it.id = id;
    it.type = type;
    it.sprite = 1;
    it.sprite2 = 2;
    it.fontCode = 250;
    it.sound = 4;
    it.value = 6;
    return it;
  };
  // The two items of type 41 are there to be counted by attribute 30.
  m.items = {item(1, 50), item(2, 60), item(3, 80), item(4, 7), item(5, 41), item(6, 41)};
  MnuMenu other;
  other.id = 9;
  other.layerCode = 1;
  other.background = 3;
  other.items = {item(1, 3)};
  f.menus = {back, m, other};
  return f;
}

// MenuGetAttr uses one variable both ways: k goes in as the extra argument, such as a column or a
// type to count, and the result replaces it. A failed lookup is recorded but does not stop the
// test.
int16_t Get(int16_t menu, int16_t item, int16_t attribute, int16_t k = 0) {
  int16_t v = k;
  EXPECT_EQ(MenuGetAttr(menu, item, attribute, &v), 1) << menu << "/" << item << " " << attribute;
  return v;
}

// Sets every flag to "nothing to do", so that a flag found at 0 afterwards must come from the call
// under test. Each stack entry needs a valid menuIndex, because it is used to index MenuTable
// without a check.
void AllDrawnAndClean() {
  for (int i = 0; i <= DrawStackLast; ++i) {
    DrawStack[i].drawn = 1;
    MenuDef& m = MenuTable[DrawStack[i].menuIndex];
    for (int s = 0; s < m.itemCount; ++s) m.items[s].clean = 1;
  }
}

}  // namespace

TEST_F(MenuTest, AttributesReadFromTheRecordTheEntryAndTheSprites) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  // Stored as 255 and read back as -1 by attribute 0, which shows that the byte is read as signed.
  ItemOf(2, 1).enabled = 255;
  ItemOf(2, 1).cellSprite[3] = 44;
  struct Case {
    int16_t item, attribute, k, expected;
  };
  // Positions are worked out as menu place + sprite place - background place. For item 1 that is
  // 300 + 110 - 100 = 310 and 200 + 90 - 80 = 210; for item 2, with its second sprite, 300 + 150 -
  // 100 = 350 and 200 + 120 - 80 = 240. Attributes 16 and 17 give the sprite's own 110 and 90
  // without the shift.
  const Case cases[] = {
      {1, 0, 0, -1},
      {1, 1, 0, 1},
      {1, 4, 0, -6},
      {1, 28, 0, -6},
      {1, 7, 0, 2},
      {1, 8, 0, 6},
      {1, 9, 0, 6},
      {1, 10, 0, 50},
      {1, 38, 0, 50},
      // The reference sprite of type 50 is the sprite, placed by its offset from the background.
      {1, 12, 0, 310},
      {1, 13, 0, 210},
      {1, 14, 0, 20},
      {1, 15, 0, 10},
      {1, 16, 0, 110},
      {1, 17, 0, 90},
      // Type 60: the second sprite.
      {2, 12, 0, 350},
      {2, 13, 0, 240},
      {2, 14, 0, 30},
      {2, 15, 0, 15},
      // Type 80 and an unknown type have none; 21 to 24 are the sprite's whatever the type.
      {3, 12, 0, 0},
      {3, 14, 0, 0},
      {4, 16, 0, 0},
      {3, 21, 0, 310},
      {3, 22, 0, 210},
      {3, 23, 0, 20},
      {1, 18, 0, 4},
      {1, 25, 0, -1},
      {1, 26, 0, -1},
      {1, 29, 0, -1},
      {1, 31, 0, -1},
      {1, 32, 0, -6},
      // Counts of list rows by type; 45 counts the first kind there is.
      {1, 30, 41, 2},
      {1, 30, 40, 0},
      {1, 30, 45, 2},
      {1, 30, 3, 0},
      // Column cells only 0 to 9.
      {1, 35, 3, 44},
      {1, 35, 10, 0},
      {1, 35, -1, 0},
      {1, 36, -5, 0},
      {1, 2, 7, 0},
      {1, 37, 7, 0},
      {1, 41, 7, 0},
      // The menu itself.
      {0, 0, 0, 1},
      {0, 1, 0, 0},
      {0, 4, 0, 3},
      {0, 10, 0, 1},
      {0, 11, 0, 6},
      {0, 12, 0, 300},
      {0, 13, 0, 200},
      {0, 14, 0, 200},
      {0, 15, 0, 100},
      {0, 30, 41, 2},
      {0, 30, 45, 0},
      {0, 2, 9, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Get(2, c.item, c.attribute, c.k), c.expected)
        << "item " << c.item << " attribute " << c.attribute << " k " << c.k;
  // Without a place of its own a menu takes its background's.
  EntryOf(2).x = -1;
  // With x at -1 the background's 100 stands in, so the item moves to 100 + 110 - 100 = 110. Each
  // axis falls back separately.
  EXPECT_EQ(Get(2, 0, 12), 100);
  EXPECT_EQ(Get(2, 1, 12), 110);
  EXPECT_EQ(Get(2, 1, 13), 210);  // y is still the entry's
  // A failed lookup gives 0 and leaves 0.
  int16_t v = 77;
  // The 77 put in beforehand shows that a failing call writes 0 itself rather than leaving the
  // variable alone.
  EXPECT_EQ(MenuGetAttr(2, 99, 1, &v), 0);
  EXPECT_EQ(v, 0);
  v = 77;
  EXPECT_EQ(MenuGetAttr(0, 0, 1, &v), 0);
  EXPECT_EQ(v, 0);
}

TEST_F(MenuTest, SettingAnAttributeRequestsItsRedraw) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  struct Case {
    const char* name;
    int16_t item, attribute, value;
    // Evaluated after the set, and looks the record up again, because each case reloads the
    // tables.
    std::function<bool()> changed;
    int clean;       // of the item set (items: the first of menu 2 for a menu attribute)
    int drawn;       // of menu 2's entry
    int otherDrawn;  // of menu 9's entry: 0 when every menu redraws
  };
  // Setting a value equal to the old one still requests a redraw, as "the same sprite" and "value"
  // show. Requests come in different reach: the item alone (value), the item's menu with all its
  // items (type), or every menu (enabled, sprites, background).
  const Case cases[] = {
      {"enabled", 1, 0, 0, [] { return ItemOf(2, 1).enabled == 0; }, 0, 0, 0},
      {"the same sprite", 1, 1, 1, [] { return ItemOf(2, 1).sprite == 1; }, 0, 0, 0},
      {"second sprite", 1, 7, 3, [] { return ItemOf(2, 1).sprite2 == 3; }, 0, 0, 0},
      {"value", 1, 8, 6, [] { return ItemOf(2, 1).value == 6; }, 0, 1, 1},
      {"font code", 1, 28, 12, [] { return ItemOf(2, 1).fontCode == 12; }, 0, 1, 1},
      {"text colour", 1, 25, 5, [] { return ItemOf(2, 1).textColour == 5; }, 0, 1, 1},
      {"frame offset", 1, 31, 5, [] { return ItemOf(2, 1).frameOffset == 5; }, 1, 1, 1},
      {"scroll position", 1, 39, 50, [] { return ItemOf(2, 1).scrollPos == 50; }, 1, 1, 1},
      {"clean flag", 1, 37, 4, [] { return true; }, 4, 1, 1},
      {"type and all items", 1, 38, 3, [] { return ItemOf(2, 2).clean == 0; }, 0, 0, 1},
      {"nothing", 1, 2, 5, [] { return true; }, 1, 1, 1},
      {"menu hidden", 0, 0, 0, [] { return EntryOf(2).visible == 0 && MenuTable[1].visible == 0; },
       0, 0, 0},
      {"menu background", 0, 1, 3, [] { return EntryOf(2).background == 3; }, 0, 0, 0},
      {"menu layer byte", 0, 4, 7, [] { return MenuTable[1].layer == 7; }, 1, 1, 1},
      {"menu x", 0, 12, 5, [] { return EntryOf(2).x == 5; }, 1, 0, 1},
      {"menu item count", 0, 11, 60, [] { return MenuTable[1].itemCount == 60; }, 1, 0, 1},
      {"menu drawn flag", 0, 37, 0, [] { return true; }, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases change sprites, types and even the item count, so each starts from a fresh load.
    MenuFree();
    ASSERT_EQ(LoadText(Scene(), kSprites), 1);
    AllDrawnAndClean();
    // Emptied so that a right edge other than 0 can come from this set alone.
    ChangedRect = {0, 0, 0, 0};
    EXPECT_EQ(MenuSetAttr(2, c.item, c.attribute, c.value), 1);
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(ItemOf(2, 1).clean, c.clean);
    EXPECT_EQ(EntryOf(2).drawn, c.drawn);
    EXPECT_EQ(EntryOf(9).drawn, c.otherDrawn);
    // 0, 1 and 7 add what they cover to the changed rectangle.
    const bool covers = c.attribute == 0 || c.attribute == 1 || c.attribute == 7;
    const Rect16 r = ChangedRect;
    EXPECT_EQ(r.right != 0, covers) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // The changed rectangle of an item's sprite: attributes 12 to 15.
  ChangedRect = {0, 0, 0, 0};
  MenuSetAttr(2, 1, 1, 1);
  // Position 310, 210 plus size 20 by 10 gives 330 and 220. Unlike the rectangle left by
  // MenuDrawSprite, this one has no extra pixel at the right and bottom.
  EXPECT_EQ(ChangedRect.left, 310);
  EXPECT_EQ(ChangedRect.top, 210);
  EXPECT_EQ(ChangedRect.right, 330);
  EXPECT_EQ(ChangedRect.bottom, 220);
  // Refusals.
  EXPECT_EQ(MenuSetAttr(2, 0, 11, 61), 0);
  // 60 items were accepted in the cases above; 61 and negative counts are turned away.
  EXPECT_EQ(MenuSetAttr(2, 0, 11, -1), 0);
  EXPECT_EQ(MenuSetAttr(2, 77, 1, 1), 0);
  EXPECT_EQ(MenuSetAttr(4, 0, 0, 1), 0);
}

TEST_F(MenuTest, InvalidateModes) {
  MnuFile f = Scene();
  // Three items chosen to separate the modes: type 20 without a second sprite, type 20 with one,
  // and an item of the default type.
  f.menus[1].items = {MnuItem{}, MnuItem{}, MnuItem{}};
  f.menus[1].items[0].type = 20;
  f.menus[1].items[0].sprite2 = -1;
  f.menus[1].items[1].id = 2;
  f.menus[1].items[1].type = 20;
  f.menus[1].items[1].sprite2 = 5;
  f.menus[1].items[2].id = 3;
  struct Case {
    int16_t menu, mode, result;
    int clean[3];
    int drawn, otherDrawn, otherClean;
  };
  // Mode 1 clears both type 20 items, mode 2 just the one with a second sprite, and -98 all items
  // of the menu. Mode 7 leaves the items alone and asks for the menu's redraw. Mode -99 reaches
  // every menu whatever id is given, but -99 as the menu id with another mode is refused and
  // changes nothing.
  const Case cases[] = {
      {2, 1, 1, {0, 0, 1}, 0, 1, 1},     {2, 2, 1, {1, 0, 1}, 0, 1, 1},
      {2, -98, 1, {0, 0, 0}, 0, 1, 1},   {2, 7, 1, {1, 1, 1}, 0, 1, 1},
      {-99, -99, 1, {0, 0, 0}, 0, 0, 0}, {2, -99, 1, {0, 0, 0}, 0, 0, 0},
      {-99, 1, 0, {1, 1, 1}, 1, 1, 1},   {4, 1, 0, {1, 1, 1}, 1, 1, 1},
  };
  ASSERT_EQ(LoadText(f, kSprites), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << " mode " << c.mode);
    AllDrawnAndClean();
    EXPECT_EQ(MenuInvalidate(c.menu, c.mode), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemOf(2, (int16_t)(i + 1)).clean, c.clean[i]) << i;
    EXPECT_EQ(EntryOf(2).drawn, c.drawn);
    EXPECT_EQ(EntryOf(9).drawn, c.otherDrawn);
    EXPECT_EQ(ItemOf(9, 1).clean, c.otherClean);
  }
}

TEST_F(MenuTest, VisualSettingsOfAMenuAndItsZCodes) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  // Keys after the build: menu 1 0, menu 9 2, menu 2 5.
  ASSERT_EQ(DrawStack[0].menuId, 1);
  ASSERT_EQ(DrawStack[1].menuId, 9);
  ASSERT_EQ(DrawStack[2].menuId, 2);
  struct Case {
    int16_t z;
    int16_t key, base;
    int16_t front;  // the menu at the front afterwards
  };
  // A plain z changes the key and keeps the base, so -3 can restore it: key 1, then back to 5. -4
  // moves the menu to the front by taking the highest key plus one as both key and base, even when
  // it is in front already: 5 becomes 6, then 7. The cases build on each other, so their order
  // matters.
  const Case cases[] = {{1, 1, 5, 9}, {-3, 5, 5, 2}, {-4, 6, 6, 2}, {-4, 7, 7, 2}, {0, 0, 7, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    AllDrawnAndClean();
    // -2 marks an argument that is to be left as it is; here just the z code acts.
    EXPECT_EQ(MenuSetVisual(2, 0, -2, -2, -2, c.z, -2, -2, -2), 1);
    EXPECT_EQ(EntryOf(2).sortKey, c.key);
    EXPECT_EQ(EntryOf(2).z, c.base);
    EXPECT_EQ(DrawStack[DrawStackLast].menuId, c.front);
    EXPECT_EQ(EntryOf(9).drawn, 0);  // any change redraws every menu
  }
  // Unchanged position: nothing redraws; an item's value counts as a change even when equal.
  AllDrawnAndClean();
  EXPECT_EQ(MenuSetVisual(2, 0, -2, -2, -2, -2, -2, EntryOf(2).x, EntryOf(2).y), 1);
  // Still 1, so the call that repeated the current position did not request a redraw.
  EXPECT_EQ(EntryOf(9).drawn, 1);
  EXPECT_EQ(MenuSetVisual(2, 1, -2, -2, 1, -2, -2, -2, -2), 1);
  EXPECT_EQ(ItemOf(2, 1).clean, 1);
  // The item already holds the value 6 from Scene, yet its clean flag is cleared.
  EXPECT_EQ(MenuSetVisual(2, 1, -2, -2, -2, -2, 6, -2, -2), 1);
  EXPECT_EQ(ItemOf(2, 1).clean, 0);
  EXPECT_EQ(MenuSetVisual(3, 0, 1, -2, -2, -2, -2, -2, -2), 0);
  // Menu id 0 with item id 0 names nothing, even where an entry carries id 0.
  DrawStack[0].menuId = 0;
  DrawStack[0].visible = 1;
  // The entry was given id 0 and made visible first, so a call that matched it would have hidden
  // it.
  EXPECT_EQ(MenuSetVisual(0, 0, 0, -2, -2, -2, -2, -2, -2), 0);
  EXPECT_EQ(DrawStack[0].visible, 1);
}

TEST_F(MenuTest, DrawStackLocateModes) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  // Entries: 0 menu 1 (no background), 1 menu 9, 2 menu 2.
  EntryOf(9).drawn = 1;
  struct Case {
    int16_t mode, key, n, index;
  };
  // Each row searches one property for key and expects the stack index of the nth match, or -1.
  // Mode 5 compares the drawn flag: key 1 finds menu 9, marked just above, and key 0 with n 2
  // finds menu 2, the second entry not yet drawn. Mode 6 compares the menu id.
  const Case cases[] = {
      {0, 1, 1, 0},  {0, 1, 3, 2}, {0, 1, 4, -1}, {1, 3, 1, 1},   {1, -1, 1, 0},
      {3, 1, 1, 2},  {4, 3, 1, 2}, {5, 1, 1, 1},  {5, 0, 2, 2},   {6, 2, 1, 2},
      {6, 2, 2, -1}, {2, 5, 1, 2}, {9, 2, 1, 1},  {6, 2, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrawStackLocate(c.mode, c.key, c.n), c.index)
        << "mode " << c.mode << " key " << c.key << " n " << c.n;
  EXPECT_TRUE(Boxes().empty());
  // n counts from 1. Zero brings up the warning, while the -1 in the last case returned -1 without
  // a box.
  EXPECT_EQ(DrawStackLocate(6, 2, 0), -1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: whichloc, 3rd param, invalid."});
  // A second entry of the same id is found as the second.
  DrawEntry copy = EntryOf(2);
  // The copy has the same sort key as the original and goes in behind it, at index 3.
  ASSERT_EQ(DrawStackPush(&copy), 1);
  EXPECT_EQ(DrawStackLocate(6, 2, 2), 3);
}

TEST_F(MenuTest, DrawStackOrderPushPopAndLimits) {
  // The menuIndex of -1 means that these entries have no record in MenuTable; this test exercises
  // the stack by itself.
  auto entry = [](int16_t id, int16_t key) {
    DrawEntry e{};
    e.menuId = id;
    e.sortKey = e.z = key;
    e.menuIndex = -1;
    return e;
  };
  // Nothing is loaded yet, so both calls meet an empty stack, return 0 and show one box each.
  EXPECT_EQ(DrawStackSort(), 0);
  EXPECT_EQ(DrawStackPop(0), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"WARNING: Trying to sort a NULL stack.",
                                               "WARNING: Draw stack is EMPTY."}));
  ClearBoxes();
  // Menus 1 and 2 share key 3 and must keep the order in which they were pushed, while menu 3 with
  // key 0 moves ahead of them.
  for (auto [id, key] : {std::pair{1, 3}, {2, 3}, {3, 0}}) {
    const DrawEntry e = entry((int16_t)id, (int16_t)key);
    DrawStackPush(&e);
  }
  EXPECT_EQ(DrawStack[0].menuId, 3);
  EXPECT_EQ(DrawStack[1].menuId, 1);
  EXPECT_EQ(DrawStack[2].menuId, 2);
  // Popping closes up the entries behind, whatever their keys.
  const DrawEntry high = entry(4, 1200);
  // Key 1200 is larger than the 999 of an empty entry. If the gap were closed by sorting alone,
  // the vacated entry would land in front of menu 4.
  DrawStackPush(&high);
  EXPECT_EQ(DrawStackPop(1), 1);
  ASSERT_EQ(DrawStackLast, 2);
  EXPECT_EQ(DrawStack[1].menuId, 2);
  EXPECT_EQ(DrawStack[2].menuId, 4);
  EXPECT_EQ(DrawStack[3].sortKey, 999);
  // Index 3 is past DrawStackLast, so the entry there is already empty and the pop is refused.
  EXPECT_EQ(DrawStackPop(3), 0);
  // What stays is sorted again, as a stack read from a cache may not be.
  std::swap(DrawStack[0], DrawStack[2]);
  // The swap left the order 4, 2, 3. Removing the middle entry leaves 4, 3, which has to come out
  // as 3, 4.
  EXPECT_EQ(DrawStackPop(1), 1);
  ASSERT_EQ(DrawStackLast, 1);
  EXPECT_EQ(DrawStack[0].menuId, 3);
  EXPECT_EQ(DrawStack[1].menuId, 4);
  while (DrawStackLast + 1 < DRAW_STACK_MAX) DrawStackPush(&high);
  // Filling the stack right up to DRAW_STACK_MAX gives no warning; it takes one push more.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(DrawStackPush(&high), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Draw stack is FULL."});
  // A reset empties every entry but keeps its base z.
  DrawStackReset();
  EXPECT_EQ(DrawStackLast, -1);
  EXPECT_EQ(DrawStack[0].sortKey, 999);
  EXPECT_EQ(DrawStack[0].menuIndex, -1);
  EXPECT_EQ(DrawStack[0].z, 0);
  // Entry 5 keeps the 1200 from filling the stack, although its sort key has been reset.
  EXPECT_EQ(DrawStack[5].z, 1200);
}

TEST_F(MenuTest, BuildingTheStackOrdersByKeyThenFileOrder) {
  MnuFile f;
  f.bank = "t.spr";
  auto menu = [](int id, int code, int layer) {
    MnuMenu m;
    m.id = id;
    m.layerCode = code;
    m.layer = layer;
    return m;
  };
  // Keys: 5, 0 (code 999), 2, 5, 0 (code 0), 1 (layer -1 as a signed byte, + 2).
  f.menus = {menu(1, 1, 3), menu(2, 999, 7), menu(3, 5, 0),
             menu(4, 1, 3), menu(5, 0, 9),   menu(6, 1, 255)};
  ASSERT_EQ(LoadText(f, kSprites), 1);
  // Layer code 1 gives layer + 2, so layer 3 becomes 5 and 255 becomes -1 + 2 = 1. Equal keys stay
  // in file order: 2 before 5, and 1 before 4.
  const int16_t order[] = {2, 5, 6, 3, 1, 4};
  const int16_t keys[] = {0, 0, 1, 2, 5, 5};
  ASSERT_EQ(DrawStackLast, 5);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(DrawStack[i].menuId, order[i]) << i;
    EXPECT_EQ(DrawStack[i].sortKey, keys[i]) << i;
    EXPECT_EQ(DrawStack[i].z, keys[i]) << i;
  }
  EXPECT_EQ(MenuScreenRect.right, kWidth + 2);
  EXPECT_EQ(MenuScreenRect.bottom, kHeight + 2);
  // The right edge itself is outside: kWidth + 1 is the last x accepted when the edge is kWidth +
  // 2.
  EXPECT_EQ(MenuPointInScreen(kWidth + 1, 0), 1);
  EXPECT_EQ(MenuPointInScreen(kWidth + 2, 0), 0);
}

TEST_F(MenuTest, CopiesTextsAndSmallSetters) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  MenuDef copy;
  // The argument is a table index and not a menu id: index 1 holds menu 2. With three menus, index
  // 3 is the first one refused.
  EXPECT_EQ(MenuGetCopy(1, &copy), 1);
  EXPECT_EQ(copy.id, 2);
  EXPECT_EQ(MenuGetCopy(3, &copy), 0);
  EXPECT_EQ(MenuGetCopy(-1, &copy), 0);
  const int16_t count = MenuCount;
  MenuCount = -1;
  EXPECT_EQ(MenuGetCopy(0, &copy), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Menu stack is empty."});
  // Put back because the lookups in the rest of the test need the menus again.
  MenuCount = count;

  AllDrawnAndClean();
  const std::string longText(300, 'w');
  EXPECT_EQ(MenuSetItemText(2, 1, longText.c_str()), 1);
  // A text of 300 characters is cut to 255 and the call still returns 1, so a caller is not told
  // of the loss.
  EXPECT_EQ(strlen(ItemOf(2, 1).text), 255u);
  EXPECT_EQ(ItemOf(2, 1).clean, 0);
  ItemOf(2, 1).clean = 1;
  EXPECT_EQ(MenuSetItemTextNoRedraw(2, 1, "quiet"), 1);
  // The flag was set to 1 by hand just before, so it shows that this setter stores the text
  // without asking for a redraw.
  EXPECT_EQ(ItemOf(2, 1).clean, 1);
  char out[MENU_TEXT_SIZE];
  EXPECT_EQ(MenuGetItemText(2, 1, out), 1);
  EXPECT_STREQ(out, "quiet");
  // Item 0 stands for the menu itself, which takes no item text.
  EXPECT_EQ(MenuSetItemText(2, 0, "menu"), 0);

  // Makes this item the current hint. Changing its hint text has to drop that state, so both
  // fields are expected back at 0.
  gHint.menu = 2;
  gHint.item = 1;
  EXPECT_EQ(MenuSetHint(2, 1, longText.c_str()), 1);
  EXPECT_EQ(strlen(ItemOf(2, 1).hint), 255u);
  EXPECT_EQ(gHint.menu, 0);
  EXPECT_EQ(gHint.item, 0);
  MenuSetHintDelay(80);
  MenuSetHintDelay(-5);
  // The negative delay is ignored and the earlier 80 stands.
  EXPECT_EQ(gHintDelay, 80);

  EXPECT_EQ(MenuSetColumnValue(2, 1, '#', 7, 9), 1);
  EXPECT_EQ(MenuSetColumnValue(2, 1, '$', 2, 0), 1);
  // Column 10 is past the last one, yet the call returns 1; the 7 in column 9 shows that the value
  // did not spill into it.
  EXPECT_EQ(MenuSetColumnValue(2, 1, '#', 8, 10), 1);
  EXPECT_EQ(ItemOf(2, 1).cellSprite[9], 7);
  EXPECT_EQ(ItemOf(2, 1).cellArea[0], 2);
  // Here the return is 0 because the item does not exist.
  EXPECT_EQ(MenuSetColumnValue(2, 99, '#', 7, 0), 0);

  MenuSetClean(2, 6, 9);
  EXPECT_EQ(ItemOf(2, 6).clean, 9);
}

TEST_F(MenuTest, ResetClearsTheTablesAndTheModuleState) {
  ASSERT_EQ(LoadText(Scene(), kSprites), 1);
  // From here on the module state is given values that differ from those a reset leaves, so each
  // check below can fail.
  HoverMenu = {2, 1};
  HoverSavedColour = 5;
  PopupMenuId = 3;
  gOpenPopup = gOpenPopupItem = gEditMenu = gEditItem = 4;
  gWrapIndent = 2;
  gItemAnimation = 1;
  gHint.menu = 2;
  gHint.rect = {1, 2, 3, 4};
  gHint.pulseDirection = 0;
  ItemOf(2, 1).editLength = 12;
  const int16_t count = MenuCount;
  EXPECT_EQ(MenuReset(), 1);
  // The reset keeps the number of menus even though their records are cleared, so the count does
  // not show whether menus are loaded.
  EXPECT_EQ(MenuCount, count);
  EXPECT_EQ(MenuSpriteBuffer, nullptr);
  EXPECT_EQ(MenuSpriteCount, 0);
  EXPECT_EQ(HoverMenu.menu, -1);
  EXPECT_EQ(HoverSavedColour, -1);
  EXPECT_EQ(PopupMenuId, 0);
  EXPECT_EQ(gOpenPopup, -1);
  EXPECT_EQ(gEditItem, -1);
  EXPECT_EQ(gWrapIndent, 0);
  EXPECT_EQ(gItemAnimation, 0);
  EXPECT_EQ(gHint.menu, 0);
  EXPECT_EQ(gHint.rect.right, 0);
  EXPECT_EQ(gHint.pulseDirection, 1);
  // Index 1 held menu 2, whose id, item count and x were all set, so what is cleared can be told
  // from what stays.
  const MenuDef& m = MenuTable[1];
  EXPECT_EQ(m.id, 0);
  EXPECT_EQ(m.itemCount, 0);
  EXPECT_EQ(m.x, 300);  // not reset
  EXPECT_EQ(m.items[0].type, 0);
  EXPECT_EQ(m.items[0].textColour, -1);
  EXPECT_EQ(m.items[0].animDelay, 2);
  EXPECT_EQ(m.items[0].editLength, 12);  // not reset
  // Menus and items have different defaults for the text colour: 253 here, -1 for the item above.
  EXPECT_EQ(MenuTable[0].textColour, 253);
  EXPECT_EQ(MenuTable[0].hintBoxColour, -1);
}
