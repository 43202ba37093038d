// The list stack and the rows that show its lists.
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// The tests below compare row values, texts and sprite numbers and call no drawing, so one sprite
// is enough; row sprites such as 7 or 99 have no entry in this list.
const std::vector<menutest::SpriteSpec> kSprites = {{0, 0, 100, 100, 1}};

// Menu 5 shows list 5 in rows 1 to 4 (type `rowType`) with a scroll bar (item 9); menu 1 is
// the backmost.
MnuFile RowsMenu(int rowType = 41) {
  MnuFile f;
  f.bank = "rows.spr";
  MnuMenu back;
  back.id = 1;
  MnuMenu m;
  m.id = 5;
  m.layerCode = 1;
  // Each row starts with sprite 7 and the text "stale", so a fill that fails to overwrite either
  // one shows up. The bar goes in after the rows and so lands in slot 4, which the scroll bar test
  // relies on when it moves items about.
  for (int r = 1; r <= 4; ++r) {
    MnuItem row;
    row.id = r;
    row.type = rowType;
    row.sprite = 7;
    row.text = "stale";
    m.items.push_back(row);
  }
  MnuItem bar;
  bar.id = 9;
  bar.type = 45;
  m.items.push_back(bar);
  f.menus = {back, m};
  return f;
}

int16_t Append(int16_t owner, const std::string& text, int16_t key1 = -1, int16_t key2 = -1) {
  ListEntry e;
  ListEntryInit(&e);
  e.owner = owner;
  e.key1 = key1;
  e.key2 = key2;
  // ListStackLast is read before the append and is -1 on an empty stack, so successive entries get
  // icons 99, 100, 101 and so on. The number tells in which order entries were appended even after
  // sorting moves them.
  e.icon = (int16_t)(100 + ListStackLast);
  snprintf(e.text, sizeof e.text, "%s", text.c_str());
  return ListStackAppend(&e);
}

void AppendN(int16_t owner, int n) {
  for (int i = 1; i <= n; ++i) Append(owner, "e" + std::to_string(i));
}

std::vector<int> Owners() {
  std::vector<int> v;
  // ListStackLast is the index of the last used entry, not a count, hence the <=; at -1 the loop
  // does not run and the result is empty.
  for (int i = 0; i <= ListStackLast; ++i) v.push_back(ListStack[i].owner);
  return v;
}

// The values rows 1 to 4 of menu 5 show.
std::vector<int> Rows() {
  std::vector<int> v;
  for (int16_t r = 1; r <= 4; ++r) v.push_back(ItemOf(5, r).value);
  return v;
}

std::string Text(int16_t list, int16_t n) {
  // Starts as "none" so that a lookup which writes nothing gives a known string instead of
  // uninitialised bytes.
  char out[MENU_TEXT_SIZE] = "none";
  ListEntryText(list, n, out);
  return out;
}

}  // namespace

// Entry numbers count from 1 within a list, while the index handed back counts from 0 over the
// whole stack: after a, b, c the stack is 3/b, 5/a, 5/c, so entry 2 of list 5 is at index 2.
// Numbers 0 and 3 lie outside that list.
TEST_F(MenuTest, ListsKeepOwnerOrderAndTheirAppendOrder) {
  Append(5, "a");
  Append(3, "b");
  Append(5, "c");
  EXPECT_EQ(Owners(), (std::vector<int>{3, 5, 5}));
  EXPECT_EQ(Text(5, 2), "c");
  EXPECT_EQ(Text(5, 1), "a");
  int16_t index = -1;
  EXPECT_EQ(ListFindEntry(5, &index, 2), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ListFindEntry(5, &index, 3), 0);
  EXPECT_EQ(ListFindEntry(5, &index, 0), 0);
  EXPECT_EQ(ListFindEntry(4, &index, 1), 0);
  // The stack holds 2000 entries; the next is refused and nothing changes.
  while (ListStackLast < LIST_STACK_MAX - 1) ASSERT_EQ(Append(9, "x"), 1);
  EXPECT_TRUE(Boxes().empty());
  // Owner 1 would sort in front of owner 3, so an entry that got in despite the full stack would
  // show at index 0, checked below.
  EXPECT_EQ(Append(1, "over"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: List stack is FULL."});
  EXPECT_EQ(ListStackLast, LIST_STACK_MAX - 1);
  EXPECT_EQ(ListStack[0].owner, 3);
}

TEST_F(MenuTest, ClearingAListLeavesTheOthersInTheirOrder) {
  // Texts: owner / order of appending.
  int order = 0;
  // Appended as 3/1, 5/2, 7/3, 5/4, 3/5, 7/6 and held as 3/1, 3/5, 5/2, 5/4, 7/3, 7/6. Clearing
  // list 5 closes the gap in the middle, and the two slots left over at the end become LIST_FREE.
  for (int16_t owner : {3, 5, 7, 5, 3, 7})
    Append(owner, std::to_string(owner) + "/" + std::to_string(++order));
  EXPECT_EQ(ListStackClear(5, -1), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{3, 3, 7, 7}));
  EXPECT_EQ(Text(3, 1), "3/1");
  EXPECT_EQ(Text(3, 2), "3/5");
  EXPECT_EQ(Text(7, 1), "7/3");
  EXPECT_EQ(Text(7, 2), "7/6");
  EXPECT_EQ(ListStack[4].owner, LIST_FREE);
  EXPECT_EQ(ListStack[5].owner, LIST_FREE);
  // One entry by its stack index, which must be one of the list's.
  EXPECT_EQ(ListStackClear(3, 2), 0);
  // Index 9 is past the last entry, and -2 is neither an index nor the -1 that stands for the
  // whole list.
  EXPECT_EQ(ListStackClear(3, 9), 0);
  EXPECT_EQ(ListStackClear(3, -2), 0);
  // Index 2 holds 7/3, the first entry of list 7, so 7/6 moves up to be its entry 1.
  EXPECT_EQ(ListStackClear(7, 2), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{3, 3, 7}));
  EXPECT_EQ(Text(7, 1), "7/6");
  // Unlike the clear above, this takes the entry's number within its list, from 1, not its stack
  // index.
  EXPECT_EQ(ListRemoveEntry(3, 1), 1);
  EXPECT_EQ(Text(3, 1), "3/5");
  EXPECT_EQ(ListRemoveEntry(3, 4), 0);
  EXPECT_EQ(ListStackClear(3, -1), 1);
  // Clearing a list that is already empty still counts as success.
  EXPECT_EQ(ListStackClear(3, -1), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{7}));
  // A stack out of order (as a cache may hold it) is sorted again by every clear.
  Append(9, "9/1");
  std::swap(ListStack[0], ListStack[1]);
  EXPECT_EQ(ListStackClear(4, -1), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{7, 9}));
  Append(3, "3/9");
  // The stack goes from 3, 7, 9 to 9, 7, 3. Index 1 is still list 7's entry, so the index is
  // matched against the unsorted stack and the sort shows in what remains.
  std::swap(ListStack[0], ListStack[2]);
  EXPECT_EQ(ListStackClear(7, 1), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{3, 9}));
  // Owner -1 empties the whole stack, whatever lists are on it.
  EXPECT_EQ(ListStackClear(-1, 0), 1);
  EXPECT_EQ(ListStackLast, -1);
  EXPECT_EQ(ListStackSort(), 0);
}

TEST_F(MenuTest, ListAttributes) {
  ASSERT_EQ(LoadText(RowsMenu(), kSprites), 1);
  Append(5, "first", 4, 8);
  Append(5, "second", 4, 8);
  Append(5, "third", 6, 9);
  // Set on the third entry only, yet the case for attribute 6 reads it through entry 1: that
  // attribute is not simply the named entry's own field.
  ListStack[2].user = 77;
  ListStack[1].hovered = 1;
  ListStack[1].itemColour = 2;
  // For attributes 50 and 51, n is the key to look for and not an entry number. Entries 1 and 2
  // share the keys 4 and 8, so 50 with key 4 gives 2 and 51 with key 8 gives 1.
  struct Case {
    int16_t n, attribute, result, out;
  };
  const Case cases[] = {
      {1, 0, 1, 5},
      {1, 1, 1, -1},
      {1, 2, 1, 0},
      {1, 3, 1, 3},
      {1, 6, 1, 77},
      {1, 8, 1, 4},
      {1, 10, 1, -1},
      {3, 11, 1, 9},
      {3, 12, 1, 2},
      {1, 13, 1, 99},
      {2, 25, 1, 1},
      {2, 26, 1, 2},
      {4, 0, 0, -5},
      {1, 4, 0, -5},
      {1, 49, 0, -5},
      // 50: the last entry with that first key; 51: the first with that second key.
      {4, 50, 1, 2},
      {8, 51, 1, 1},
      {9, 51, 1, 3},
      {5, 50, 1, -5},
      {1, 52, 0, -5},
  };
  for (const Case& c : cases) {
    // -5 marks an output nobody wrote. Refused reads leave it alone, and so does a key search
    // without a match, which still returns 1; a caller has to preset the output to tell the two
    // outcomes apart.
    int16_t out = -5;
    EXPECT_EQ(ListGetAttr(5, c.n, c.attribute, &out), c.result) << c.n << " " << c.attribute;
    EXPECT_EQ(out, c.out) << c.n << " " << c.attribute;
  }
  int16_t out = -5;
  EXPECT_EQ(ListGetAttr(6, 1, 3, &out), 0);  // an empty list has no count

  // Writing redraws the list's menu.
  EntryOf(5).drawn = 1;
  ItemOf(5, 2).clean = 1;
  EXPECT_EQ(ListSetAttr(5, 2, 9, 0, "changed"), 1);
  EXPECT_EQ(Text(5, 2), "changed");
  EXPECT_EQ(EntryOf(5).drawn, 0);
  EXPECT_EQ(ItemOf(5, 2).clean, 0);
  // A null text is accepted and leaves the old text in place.
  EXPECT_EQ(ListSetAttr(5, 2, 9, 0, nullptr), 1);
  EXPECT_EQ(Text(5, 2), "changed");
  EXPECT_EQ(ListSetAttr(5, 1, 13, 12, nullptr), 1);
  EXPECT_EQ(ListStack[0].icon, 12);
  EXPECT_EQ(ListSetAttr(5, 1, 26, 1, nullptr), 1);
  EXPECT_EQ(ListStack[0].itemColour, 1);
  // Attribute 27 belongs to ListSetColumn, 3 is the list's count and can only be read, and entry 9
  // does not exist.
  EXPECT_EQ(ListSetAttr(5, 1, 27, 1, nullptr), 0);
  EXPECT_EQ(ListSetAttr(5, 1, 3, 1, nullptr), 0);
  EXPECT_EQ(ListSetAttr(5, 9, 1, 1, nullptr), 0);
  // A new owner moves the entry to its list.
  Append(2, "two");
  // Before this the stack is 2, 5, 5, 5 with "first" at index 1. Owner 1 sorts ahead of 2, so the
  // entry moves to index 0 and the later entries of list 5 each drop one number.
  EXPECT_EQ(ListSetAttr(5, 1, 0, 1, nullptr), 1);
  EXPECT_EQ(Owners(), (std::vector<int>{1, 2, 5, 5}));
  EXPECT_EQ(Text(1, 1), "first");
}

TEST_F(MenuTest, ColumnsAreCheckedBeforeTheyAreWritten) {
  Append(5, "a");
  Append(5, "b");
  const std::string forty(40, 'c');
  // Column 9 is the last of ten, and its text is cut to 34 characters.
  EXPECT_EQ(ListSetColumn(5, 1, 28, 0, 9, forty.c_str()), 1);
  EXPECT_EQ(std::string(ListStack[0].columnText[9]), forty.substr(0, 34));
  EXPECT_EQ(ListSetColumn(5, 1, 27, 33, 0, nullptr), 1);
  EXPECT_EQ(ListStack[0].columnIcon[0], 33);
  EXPECT_EQ(ListSetColumn(5, 1, 5, 33, 1, nullptr), 1);
  // Copied after the accepted writes, so that the refused ones can be compared byte for byte. The
  // next entry is included because a write to column 10 of the first could run on into it.
  const ListEntry before = ListStack[0], next = ListStack[1];
  EXPECT_EQ(ListSetColumn(5, 1, 28, 0, 10, forty.c_str()), 0);
  EXPECT_EQ(ListSetColumn(5, 1, 27, 9, -1, nullptr), 0);
  EXPECT_EQ(ListSetColumn(5, 1, 27, 9, 10, nullptr), 0);
  EXPECT_EQ(memcmp(&before, &ListStack[0], sizeof before), 0);
  EXPECT_EQ(memcmp(&next, &ListStack[1], sizeof next), 0);
  EXPECT_EQ(ListSetColumn(5, 3, 27, 9, 0, nullptr), 0);
  // Appended entries are cut to their fields.
  ListEntry e;
  ListEntryInit(&e);
  e.owner = 6;
  // Both fields are filled to the last byte with no terminator, so the append itself has to end
  // the strings. Owner 6 sorts behind the two entries of list 5, which puts this one at index 2.
  memset(e.text, 'x', sizeof e.text);
  memset(e.columnText, 'y', sizeof e.columnText);
  ListStackAppend(&e);
  EXPECT_EQ(Text(6, 1), std::string(255, 'x'));
  EXPECT_EQ(strlen(ListStack[2].columnText[4]), 34u);
}

TEST_F(MenuTest, RowsShowTheirList) {
  ASSERT_EQ(LoadText(RowsMenu(), kSprites), 1);
  // An empty list empties the rows.
  EXPECT_EQ(ListFillRows(5, 4), 0);
  EXPECT_EQ(Rows(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(ItemOf(5, 1).sprite, -1);
  AppendN(5, 10);
  struct Case {
    const char* name;
    std::vector<int> before;
    std::function<int()> run;
    int result;
    std::vector<int> after;
  };
  // Ten entries in four rows make 7 the last full page's first entry (10 - 4 + 1), so paging to 9
  // gives 7 to 10, while filling from 9 gives 9, 10 and two empty rows. Direction 0 scrolls on,
  // and 1 or 5 scrolls back. Of the refusals, -1 means the list is missing or fits its rows, -2
  // the end and -3 the start.
  const Case cases[] = {
      {"fill", {0, 0, 0, 0}, [] { return ListFillRows(5, 4); }, 1, {1, 2, 3, 4}},
      {"page keeps the last page full",
       {1, 2, 3, 4},
       [] { return ListPageRows(5, 4, 9); },
       1,
       {7, 8, 9, 10}},
      {"page past the end", {1, 2, 3, 4}, [] { return ListPageRows(5, 4, 11); }, 0, {1, 2, 3, 4}},
      {"page from 0", {5, 6, 7, 8}, [] { return ListPageRows(5, 4, 0); }, 1, {1, 2, 3, 4}},
      {"from 9", {1, 2, 3, 4}, [] { return ListFillRowsFrom(5, 4, 9); }, 0, {9, 10, 0, 0}},
      {"from past the end",
       {1, 2, 3, 4},
       [] { return ListFillRowsFrom(5, 4, 11); },
       0,
       {1, 2, 3, 4}},
      {"last", {1, 2, 3, 4}, [] { return ListShowLast(5, 4); }, 1, {7, 8, 9, 10}},
      {"scroll on", {1, 2, 3, 4}, [] { return ListScrollRows(0, 5, 4); }, 1, {2, 3, 4, 5}},
      {"scroll on at the end",
       {7, 8, 9, 10},
       [] { return ListScrollRows(0, 5, 4); },
       -2,
       {7, 8, 9, 10}},
      {"scroll back", {7, 8, 9, 10}, [] { return ListScrollRows(1, 5, 4); }, 1, {6, 7, 8, 9}},
      {"scroll back at the start",
       {1, 2, 3, 4},
       [] { return ListScrollRows(5, 5, 4); },
       -3,
       {1, 2, 3, 4}},
      {"a list that fits does not scroll",
       {1, 2, 3, 4},
       [] { return ListScrollRows(0, 5, 10); },
       -1,
       {1, 2, 3, 4}},
      {"can scroll on", {1, 2, 3, 4}, [] { return ListCanScroll(0, 5, 4); }, 1, {1, 2, 3, 4}},
      {"can scroll on: an empty last row",
       {1, 2, 3, 0},
       [] { return ListCanScroll(0, 5, 4); },
       -2,
       {1, 2, 3, 0}},
      {"can scroll on: first + rows reaches the count",
       {6, 7, 8, 9},
       [] { return ListCanScroll(0, 5, 4); },
       -2,
       {6, 7, 8, 9}},
      {"can scroll back", {2, 3, 4, 5}, [] { return ListCanScroll(1, 5, 4); }, 1, {2, 3, 4, 5}},
      {"can scroll back at the start",
       {1, 2, 3, 4},
       [] { return ListCanScroll(1, 5, 4); },
       -3,
       {1, 2, 3, 4}},
      {"can scroll a missing list",
       {1, 2, 3, 4},
       [] { return ListCanScroll(1, 6, 4); },
       -1,
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row values are written directly, so no case depends on what the one before it left behind.
    for (int16_t r = 1; r <= 4; ++r) ItemOf(5, r).value = (int16_t)c.before[r - 1];
    EXPECT_EQ(c.run(), c.result);
    EXPECT_EQ(Rows(), c.after);
  }
  // A filled row carries its entry's text; one filled from no entry gets an empty one.
  ASSERT_EQ(ListFillRows(5, 4), 1);
  EXPECT_STREQ(ItemOf(5, 3).text, "e3");
  // Rows hold 2, 3, 0, 0. Scrolling back lowers all four by one, the empty ones too, so these end
  // at -1, which names no entry and leaves the text empty.
  for (int16_t r = 1; r <= 4; ++r) ItemOf(5, r).value = (int16_t)(r <= 2 ? r + 1 : 0);
  EXPECT_EQ(ListScrollRows(1, 5, 4), 1);
  EXPECT_EQ(Rows(), (std::vector<int>{1, 2, -1, -1}));
  EXPECT_STREQ(ItemOf(5, 1).text, "e1");
  EXPECT_STREQ(ItemOf(5, 3).text, "");
}

TEST_F(MenuTest, ShowingTheLastEntriesOfAShortList) {
  ASSERT_EQ(LoadText(RowsMenu(), kSprites), 1);
  AppendN(5, 2);
  // 9 is past the end of the two-entry list. ListShowLast leaves rows without an entry as they
  // were, where ListFillRowsFrom sets them to 0.
  for (int16_t r = 1; r <= 4; ++r) ItemOf(5, r).value = 9;
  EXPECT_EQ(ListShowLast(5, 4), 1);
  EXPECT_EQ(Rows(), (std::vector<int>{1, 2, 9, 9}));
}

TEST_F(MenuTest, IconRowsTakeTheirEntrysIcon) {
  ASSERT_EQ(LoadText(RowsMenu(40), kSprites), 1);
  AppendN(5, 3);
  EXPECT_EQ(ListFillRows(5, 4), 0);  // the fourth row has no entry
  EXPECT_EQ(ItemOf(5, 1).sprite, 100 - 1);
  EXPECT_EQ(ItemOf(5, 3).sprite, 100 + 1);
  EXPECT_EQ(ItemOf(5, 4).sprite, -1);
  EXPECT_EQ(ItemOf(5, 4).value, 0);
}

TEST_F(MenuTest, TheScrollBarFollowsTheFirstRow) {
  ASSERT_EQ(LoadText(RowsMenu(), kSprites), 1);
  // 12 entries, 4 rows of type 41 (slot 0's type), position 4: 4 * 100 / 9.
  AppendN(5, 12);
  struct Case {
    int16_t first, position;
  };
  // The 9 is 12 - 4 + 1, and 400 / 9 is cut to 44. A first row of 1 gives 0, not the 11 the
  // division would yield; 30 and -3 are held to the ends of the scale.
  for (const Case& c : {Case{4, 44}, Case{1, 0}, Case{9, 100}, Case{30, 100}, Case{-3, 0}}) {
    ItemOf(5, 1).value = c.first;
    ItemOf(5, 9).clean = 1;
    EXPECT_EQ(MenuRefreshRows(5), 1);
    EXPECT_EQ(ItemOf(5, 9).scrollPos, c.position) << c.first;
    EXPECT_EQ(ItemOf(5, 9).clean, 0);
  }
  // With five rows: 4 * 100 / 8.
  MenuDef& m = MenuTable[1];
  // The bar has to leave slot 4 before the fourth row is copied there, or it would be lost. The
  // copy gets the unused id 8, and the count grows to 6 to take in the bar's new slot.
  m.items[5] = m.items[4];
  m.items[4] = m.items[3];
  m.items[4].id = 8;
  m.itemCount = 6;
  ItemOf(5, 1).value = 4;
  EXPECT_EQ(MenuRefreshRows(5), 1);
  EXPECT_EQ(ItemOf(5, 9).scrollPos, 50);
  // A list that fits its rows: 0.
  ListStackClear(5, -1);
  AppendN(5, 5);
  // Five entries fill the five rows exactly, so the bar stays at 0 even though the first row
  // claims to show entry 3.
  ItemOf(5, 1).value = 3;
  EXPECT_EQ(MenuRefreshRows(5), 1);
  EXPECT_EQ(ItemOf(5, 9).scrollPos, 0);
  EXPECT_EQ(MenuRefreshRows(0), 0);
  EXPECT_EQ(MenuRefreshRows(1), 0);  // no scroll bar
  ListStackClear(5, -1);
  EXPECT_EQ(MenuRefreshRows(5), 0);  // no list
}
