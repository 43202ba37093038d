// Item behaviours: radio groups, drop-down buttons and their pop-up lists, the on/off label, the
// frame animation, Tab between fields, the word wrap into list rows and paging.
#include "Core/platform/CoreWndProc.h"
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// 0 the backdrop; 1 menu 2's background; 2 an 11-pixel row (ten characters of the test font's
// "Testing"); 3 a wide row; 4 the drop-down's menu; 5 the pop-up; 6 a 1-pixel row.
const std::vector<menutest::SpriteSpec> kSprites = {
    {0, 0, 640, 480, 1},    {10, 10, 200, 200, 2},  {20, 20, 11, 10, 3}, {20, 40, 400, 10, 4},
    {300, 10, 100, 100, 5}, {450, 10, 100, 100, 6}, {20, 60, 1, 10, 7}};

MnuItem Item(int id, int type, int sprite = 2, int sprite2 = 2, int value = 0) {
  MnuItem it = menutest::MakeItem(id, type, sprite, sprite2, value);
  it.fontCode = 10;
  return it;
}

// A menu layered at layer + 2.
MnuMenu Menu(int id, int layer, int background, std::vector<MnuItem> items) {
  return menutest::MakeMenu(id, 1, layer, background, std::move(items));
}

void Append(int16_t owner, const char* text, int16_t key2 = -1) {
  ListEntry e;
  ListEntryInit(&e);
  e.owner = owner;
  e.key2 = key2;
  snprintf(e.text, sizeof e.text, "%s", text);
  ASSERT_EQ(ListStackAppend(&e), 1);
}

std::vector<std::string> Entries(int16_t list) {
  std::vector<std::string> v;
  char text[MENU_TEXT_SIZE];
  for (int16_t n = 1; ListEntryText(list, n, text); ++n) v.push_back(text);
  return v;
}

class BehaveTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteFont("f1");
    MnuFile f;
    f.bank = "behave.spr";
    f.fonts[0] = "f1";
    MnuMenu back = menutest::MakeMenu(1, 0, 0, 0);
    // Menu 2: a radio group (110, 110, 120, a disabled 120), a picture, an on/off label.
    MnuMenu radios = Menu(
        2, 0, 1,
        {Item(1, 110), Item(2, 110), Item(3, 120), Item(4, 120), Item(5, 3), Item(6, 91, -1, 8)});
    radios.items[3].enabled = 0;
    // Menu 3: rows for wrapped text and paging.
    MnuMenu rows = Menu(3, 0, -1, {Item(1, 41), Item(2, 41), Item(3, 41)});
    // Menu 10: a drop-down, its row showing the choice and its button opening menu 11.
    MnuMenu target = Menu(10, 1, 4, {Item(1, 205, -1, 4), Item(2, 200, 4, 11)});
    // Menu 11: the pop-up, its rows and, last, the target's id.
    MnuMenu popup = Menu(11, 4, 5,
                         {Item(1, 205, -1, 5, 1), Item(2, 205, -1, 5, 2), Item(3, 205, -1, 5, 3),
                          Item(4, 70, -1, 5, 10)});
    popup.visible = 0;
    f.menus = {back, radios, rows, target, popup};
    ASSERT_EQ(LoadText(f, kSprites), 1);
  }
};

}  // namespace

TEST_F(BehaveTest, RadioGroups) {
  ItemOf(2, 1).value = 1;
  ItemOf(2, 4).value = 1;
  for (int16_t i = 1; i <= 6; ++i) ItemOf(2, i).clean = 1;
  EXPECT_EQ(MenuRadioSelect(2, 3), 1);
  EXPECT_EQ(ItemOf(2, 3).value, 1);
  EXPECT_EQ(ItemOf(2, 3).clean, 0);
  EXPECT_EQ(ItemOf(2, 1).value, 0);
  EXPECT_EQ(ItemOf(2, 1).clean, 0);
  EXPECT_EQ(ItemOf(2, 2).clean, 1);  // it was off already
  EXPECT_EQ(ItemOf(2, 4).value, 1);  // disabled members keep theirs
  EXPECT_EQ(MenuRadioSelected(2), 3);
  // Other types are no radios, and clear nothing.
  EXPECT_EQ(MenuRadioSelect(2, 5), 0);
  EXPECT_EQ(MenuRadioClear(2, 5), 0);
  EXPECT_EQ(ItemOf(2, 3).value, 1);
  EXPECT_EQ(MenuRadioSelect(0, 0), 0);
  EXPECT_EQ(MenuRadioSelect(9, 1), 0);
  EXPECT_EQ(MenuRadioSelected(0), 0);
  EXPECT_EQ(MenuRadioSelected(3), 0);
}

TEST_F(BehaveTest, TheOnOffLabel) {
  EXPECT_EQ(MenuToggleItem(2, 6), 1);
  EXPECT_EQ(ItemOf(2, 6).sprite, 10);
  EXPECT_EQ(ItemOf(2, 6).value, 1);
  EXPECT_EQ(MenuToggleItem(2, 6), 1);
  EXPECT_EQ(ItemOf(2, 6).sprite, -1);
  EXPECT_EQ(ItemOf(2, 6).value, 0);
  EXPECT_EQ(MenuToggleItem(2, 5), 0);
  EXPECT_EQ(MenuToggleItem(2, 0), 0);
}

TEST_F(BehaveTest, ADropDownOpensPicksAndCloses) {
  // An empty pop-up list opens nothing.
  EXPECT_EQ(MenuToggleDropDown(10, 2), 0);
  EXPECT_EQ(EntryOf(11).visible, 0);
  Append(11, "AB");
  Append(11, "CD");
  Append(11, "EF");
  EXPECT_EQ(MenuToggleDropDown(10, 1), 0);  // not the button
  ASSERT_EQ(MenuToggleDropDown(10, 2), 1);
  EXPECT_EQ(EntryOf(11).visible, 1);
  EXPECT_EQ(EntryOf(11).sortKey, 5);
  EXPECT_EQ(gOpenPopup, 11);
  EXPECT_EQ(gOpenPopupItem, 1);
  // Picking row 2 shows its entry in the target's row and closes the pop-up.
  ASSERT_EQ(MenuPickDropDown(11, 2), 1);
  EXPECT_EQ(Entries(10), (std::vector<std::string>{"CD"}));
  EXPECT_EQ(ItemOf(10, 1).value, 1);
  EXPECT_EQ(ItemOf(10, 1).dropChoice, 2);
  EXPECT_EQ(EntryOf(11).visible, 0);
  EXPECT_EQ(EntryOf(11).sortKey, 2);
  EXPECT_EQ(gOpenPopup, -1);
  EXPECT_EQ(Entries(11).size(), 3u);
  // The button again while the pop-up is open: its first row is picked, then it opens anew.
  MenuToggleDropDown(10, 2);
  ASSERT_EQ(MenuToggleDropDown(10, 2), 1);
  EXPECT_EQ(Entries(10), (std::vector<std::string>{"AB"}));
  EXPECT_EQ(EntryOf(11).visible, 1);
  EXPECT_EQ(gOpenPopup, 11);
  // Rows without a choice and pairs that name nothing pick nothing.
  ItemOf(11, 3).value = 0;
  EXPECT_EQ(MenuPickDropDown(11, 3), 0);
  EXPECT_EQ(MenuPickDropDown(0, 0), 0);
  EXPECT_EQ(MenuPickDropDown(11, 4), 0);
}

TEST_F(BehaveTest, APickCopiesTheFirstEntryOfItsSecondKey) {
  Append(11, "AB", 7);
  Append(11, "CD", 7);
  ASSERT_EQ(MenuPickDropDown(11, 2), 1);
  EXPECT_EQ(Entries(10), (std::vector<std::string>{"AB"}));
}

TEST_F(BehaveTest, APopupNamingItselfAsTargetPicksNothing) {
  Append(11, "AB");
  ItemOf(11, 4).value = 11;
  EXPECT_EQ(MenuPickDropDown(11, 1), 0);
  EXPECT_EQ(Entries(11), (std::vector<std::string>{"AB"}));
}

TEST_F(BehaveTest, APressElsewhereClosesThePopup) {
  Append(11, "AB");
  Append(11, "CD");
  struct Case {
    int16_t x, y;
    bool stays;
  };
  // Inside the pop-up (its item 1 a list row), on the drop-down's own menu, on a menu whose
  // item 1 is something else, and over nothing.
  for (const Case& c :
       {Case{460, 20, true}, Case{310, 20, true}, Case{25, 25, false}, Case{600, 400, false}}) {
    if (gOpenPopup == -1) MenuToggleDropDown(10, 2);
    MouseState.x = c.x;
    MouseState.y = c.y;
    EXPECT_EQ(MenuClosePopups(), c.stays ? 0 : 1) << c.x;
    EXPECT_EQ(EntryOf(11).visible, c.stays ? 1 : 0) << c.x;
  }
  // Nothing is open: nothing to close.
  EXPECT_EQ(MenuClosePopups(), 0);
}

TEST_F(BehaveTest, TheFrameAnimation) {
  MenuItem& once = ItemOf(2, 5);
  MenuItem& loop = ItemOf(2, 1);
  once.type = MIT_ANIM_ICON_ONCE;
  loop.type = MIT_ANIM_ICON;
  for (MenuItem* it : {&once, &loop}) {
    it->value = 3;
    it->animDelay = 1;
    it->animCountdown = 0;
  }
  loop.animDelay = 2;
  EXPECT_EQ(MenuAnimateItems(), 0);  // off
  MenuSetItemAnimation(1);
  std::string onceFrames, loopFrames;
  for (int step = 0; step < 9; ++step) {
    once.clean = loop.clean = 1;
    EXPECT_EQ(MenuAnimateItems(), 1);
    onceFrames += std::to_string(once.frameOffset);
    loopFrames += std::to_string(loop.frameOffset);
  }
  EXPECT_EQ(onceFrames, "012000000");
  EXPECT_EQ(once.enabled, 0);
  EXPECT_EQ(loopFrames, "001122001");
}

TEST_F(BehaveTest, TabGoesToTheNextFieldInDrawOrder) {
  int16_t menu = 0, item = 0;
  EXPECT_EQ(MenuNextTextField(&menu, &item), 0);
  ItemOf(2, 5).type = MIT_TEXT_FIELD;   // A (key 2)
  ItemOf(10, 1).type = MIT_TEXT_FIELD;  // B (key 3)
  ItemOf(2, 2).type = MIT_TEXT_FIELD;
  ItemOf(2, 2).enabled = 0;
  ItemOf(11, 1).type = MIT_TEXT_FIELD;  // on the hidden pop-up
  struct Case {
    int16_t editMenu, editItem, menu, item;
  };
  for (const Case& c : {Case{-1, -1, 2, 5}, Case{2, 5, 10, 1}, Case{10, 1, 2, 5}}) {
    gEditMenu = c.editMenu;
    gEditItem = c.editItem;
    ASSERT_EQ(MenuNextTextField(&menu, &item), 1);
    EXPECT_EQ(menu, c.menu) << c.editMenu;
    EXPECT_EQ(item, c.item) << c.editMenu;
  }
  gEditMenu = gEditItem = -1;
}

TEST_F(BehaveTest, WrappedTextsBecomeTheRowsEntries) {
  struct Case {
    const char* text;
    int16_t indent, sprite2;
    std::vector<std::string> entries;
  };
  const std::string longRun(300, 'A');
  const Case cases[] = {
      {"Do you really want to quit?", 0, 2, {"Do you", "really", "want to", "quit?"}},
      {"Do you really want to quit?",
       2,
       2,
       {"Do you", "   really ", "   want", "   to", "   quit?"}},
      {"ABCDEFGHIJKLMNOP", 0, 2, {"ABCDEF", "GHIJKLMNOP"}},
      {"Do you\\nreally want\\rto", 0, 2, {"Do you", "really", "want", "to"}},
      {"AB\\tCD", 0, 2, {"AB  CD"}},
      // An item narrower than a character: a limit of 1.
      {"AB CD", 0, 6, {"AB", " ", "C", "D"}},
      {longRun.c_str(), 0, 3, {std::string(255, 'A'), std::string(45, 'A')}},
      // A large indent: at most the limit less one, so that each line takes a character.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       300,
       2,
       {"ABCDEFGHIJKLMNOP", "         Q", "         R", "         S", "         T", "         U",
        "         V", "         W", "         X", "         Y", "         Z"}},
  };
  for (const Case& c : cases) {
    ListStackClear(3, -1);
    ItemOf(3, 1).sprite2 = c.sprite2;
    gWrapIndent = 0;
    MenuSetWrapIndent(c.indent);
    const std::string before = c.text;
    MenuWrapText(3, 1, 3, 40, 1, c.text);
    EXPECT_EQ(Entries(3), c.entries) << c.text;
    EXPECT_EQ(before, c.text);  // the caller's text stays as it was
    // The first rows show the first entries; each entry has the colour and justification.
    EXPECT_EQ(ItemOf(3, 1).value, 1);
    int16_t index = -1;
    ASSERT_EQ(ListFindEntry(3, &index, 1), 1);
    EXPECT_EQ(ListStack[index].textColour, 40);
    EXPECT_EQ(ListStack[index].justify, 1);
    EXPECT_EQ(ListStack[index].icon, -1);
    EXPECT_EQ(ListStack[index].remap, 0);
  }
  gWrapIndent = 0;
  // A negative indent is ignored.
  MenuSetWrapIndent(-4);
  EXPECT_EQ(gWrapIndent, 0);
}

TEST_F(BehaveTest, AWrapNeedsAFontAreaAndRoomOnTheListStack) {
  for (int16_t code : {0, 7, 20, 44}) {
    ItemOf(3, 1).fontCode = (uint8_t)code;
    MenuWrapText(3, 1, 3, 40, 1, "Do you");
    EXPECT_TRUE(Entries(3).empty()) << code;
  }
  ItemOf(3, 1).fontCode = 10;
  MenuWrapText(3, 1, 3, 40, 1, "");
  EXPECT_TRUE(Entries(3).empty());
  // A full stack stops the wrap where it is, and shows nothing.
  for (int i = 0; i < LIST_STACK_MAX - 2; ++i) Append(50, "x");
  ItemOf(3, 1).value = 0;
  MenuWrapText(3, 1, 3, 40, 1, "Do you really want");
  EXPECT_EQ(Entries(3), (std::vector<std::string>{"Do you", "really"}));
  EXPECT_EQ(ItemOf(3, 1).value, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"WARNING: List stack is FULL."}));
}

TEST_F(BehaveTest, AWrapAsATemplateKeepsItsFieldsAndTakesOneMoreCharacter) {
  ListEntry tpl;
  ListEntryInit(&tpl);
  tpl.icon = 5;
  tpl.textColour = 33;
  tpl.owner = 99;
  // Ten letters and a blank make a line of eleven, which the plain wrap would cut back.
  MenuWrapTextAs(3, 1, 3, &tpl, "ABCDEFGHIJ KLM");
  EXPECT_EQ(Entries(3), (std::vector<std::string>{"ABCDEFGHIJ ", "KLM"}));
  int16_t index = -1;
  ASSERT_EQ(ListFindEntry(3, &index, 2), 1);
  EXPECT_EQ(ListStack[index].icon, 5);
  EXPECT_EQ(ListStack[index].textColour, 33);
}

TEST_F(BehaveTest, PagingRowsByTheirRowCount) {
  for (int n = 1; n <= 12; ++n) Append(3, ("E" + std::to_string(n)).c_str());
  auto shown = [] {
    return std::vector<int16_t>{ItemOf(3, 1).value, ItemOf(3, 2).value, ItemOf(3, 3).value};
  };
  ListFillRowsFrom(3, 3, 7);
  EXPECT_EQ(MenuScrollRows(0, 3, 3), 1);
  EXPECT_EQ(shown(), (std::vector<int16_t>{10, 11, 12}));
  EXPECT_EQ(MenuScrollRows(0, 3, 3), -2);
  ListFillRowsFrom(3, 3, 7);
  EXPECT_EQ(MenuScrollRows(1, 3, 3), 1);
  EXPECT_EQ(shown(), (std::vector<int16_t>{3, 4, 5}));
  ListFillRowsFrom(3, 3, 1);
  EXPECT_EQ(MenuScrollRows(1, 3, 3), 1);
  EXPECT_EQ(shown(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(MenuScrollRows(1, 9, 3), -3);
}

TEST_F(BehaveTest, ItemSoundsNeedASoundNumber) {
  ItemOf(2, 5).sound = 2;
  EXPECT_EQ(MenuPlayItemSound(2, 5), 1);
  EXPECT_EQ(MenuPlayItemSound(2, 1), 0);  // sound 0
  EXPECT_EQ(MenuPlayItemSound(2, 0), 0);
  EXPECT_EQ(MenuPlayItemSound(2, 77), 0);
  MenuSetItemSounds(0);
  EXPECT_EQ(MenuPlayItemSound(2, 1), 1);  // off: nothing to play, nothing failed
  MenuSetItemSounds(1);
}
