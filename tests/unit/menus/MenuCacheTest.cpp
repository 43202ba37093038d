// The ".MEN" cache: written and read back whole, made by our own writer from the same data as a
// text, and refused whole when it is short or holds values the tables cannot take.
#include <filesystem>

#include "MenuEnv.h"
#include "Testing.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// Sprite 0 is the 50 by 50 background of both menus; sprite 1 is the 10 by 10 button at (5, 5).
const std::vector<menutest::SpriteSpec> kSprites = {{0, 0, 50, 50, 3}, {5, 5, 10, 10, 4}};

// Menu 3 goes in before menu 2, so table index and id differ: MenuTable[0] is menu 3 and menus[1]
// is menu 2. Menu 3 is hidden, which leaves the button of menu 2 free to be hovered although menu
// 3 has the higher layer.
MnuFile Data() {
  MnuFile f;
  f.bank = "c.spr";
  f.hintBoxColour = 9;
  MnuMenu a;
  a.id = 3;
  a.visible = 0;
  a.layer = 4;
  a.background = 0;
  a.name = "dialog";
  MnuItem row;
  row.type = 41;
  row.text = "row";
  for (int r = 1; r <= 3; ++r) {
    row.id = r;
    a.items.push_back(row);
  }
  MnuMenu b;
  b.id = 2;
  b.layerCode = 1;
  b.layer = 1;
  b.background = 0;
  b.items = {MnuItem{}};
  b.items[0].text = "button";
  b.items[0].sprite = 1;
  f.menus = {a, b};
  return f;
}

// Owner 9 stands between the entries of owner 3, so the order across owners counts too. The last
// entry sets more than owner and text, so those fields are compared with values of their own.
const std::vector<gwtools::MenListEntry> kLists = {
    {3, "Do you"}, {9, "other"}, {3, "really"}, {3, "quit?", 5, 2, 0, 1}};

struct Tables {
  std::vector<uint8_t> menus, stack, lists;
  int16_t count, stackLast, listsLast;
};

// Copies the arrays whole, unused slots and padding included. Two snapshots are therefore equal
// only if the bytes past the counts agree as well.
Tables Snapshot() {
  Tables t;
  t.menus.assign(reinterpret_cast<uint8_t*>(MenuTable),
                 reinterpret_cast<uint8_t*>(MenuTable) + sizeof MenuTable);
  t.stack.assign(reinterpret_cast<uint8_t*>(DrawStack),
                 reinterpret_cast<uint8_t*>(DrawStack) + sizeof DrawStack);
  t.lists.assign(reinterpret_cast<uint8_t*>(ListStack),
                 reinterpret_cast<uint8_t*>(ListStack) + sizeof ListStack);
  t.count = MenuCount;
  t.stackLast = DrawStackLast;
  t.listsLast = ListStackLast;
  return t;
}

// The byte vectors are compared inside EXPECT_TRUE, so a failure names the table instead of
// printing its bytes.
void ExpectEqual(const Tables& a, const Tables& b) {
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.stackLast, b.stackLast);
  EXPECT_EQ(a.listsLast, b.listsLast);
  EXPECT_TRUE(a.menus == b.menus) << "menu tables differ";
  EXPECT_TRUE(a.stack == b.stack) << "draw stacks differ";
  EXPECT_TRUE(a.lists == b.lists) << "list stacks differ";
}

// The tables as a program that has just started holds them.
void FreshTables() {
  // Snapshot also compares slots no menu uses, so leftovers of an earlier load would show up as
  // differences. The zeroing comes before the resets, so that whatever they write into the tables
  // stays.
  memset(MenuTable, 0, sizeof MenuTable);
  memset(DrawStack, 0, sizeof DrawStack);
  MenuReset();
  DrawStackReset();
  ListStackClear(-1, -1);
}

// ListEntryInit supplies the fields that a MenListEntry does not carry. A failed ASSERT leaves
// only this helper; the calling test goes on.
void Append(const std::vector<gwtools::MenListEntry>& lists) {
  for (const auto& l : lists) {
    ListEntry e;
    ListEntryInit(&e);
    e.owner = (int16_t)l.owner;
    e.user = (int16_t)l.user;
    e.icon = (int16_t)l.icon;
    e.textColour = (int16_t)l.textColour;
    e.justify = (int16_t)l.justify;
    snprintf(e.text, sizeof e.text, "%s", l.text.c_str());
    ASSERT_EQ(ListStackAppend(&e), 1);
  }
}

// Low byte first: 2000 gives D0 07 and -2 gives FE FF. The braces make a string of exactly two
// characters, so a zero byte is kept.
std::string Le16(int v) { return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF)}; }

}  // namespace

TEST_F(MenuTest, CacheWrittenAfterATextLoadsBackAsTheSameTables) {
  ASSERT_EQ(LoadText(Data(), kSprites, "round.mnu"), 1);
  Append(kLists);
  // Flags a load must clear.
  for (int i = 0; i <= DrawStackLast; ++i) DrawStack[i].drawn = 1;
  ItemOf(3, 2).clean = 1;
  // Taken with the drawn and clean flags set. The load clears them, so they are set again below
  // before the two states are compared.
  const Tables written = Snapshot();
  ASSERT_EQ(MenuWriteCache(DataPathOf("Menu", "round.MEN").c_str()), 1);

  // Everything is emptied first, so that what the comparison finds can only have come out of the
  // cache.
  MenuFree();
  MenuReset();
  DrawStackReset();
  ListStackClear(-1, -1);
  RemoveData("Menu", "round.mnu");  // the cache alone must do
  // MenuLoadFile returns 5 when it took the cache and 1 when it read the text; the tests below
  // tell the two paths apart by this.
  ASSERT_EQ(MenuLoadFile("round.mnu"), 5);
  for (int i = 0; i <= DrawStackLast; ++i) EXPECT_EQ(DrawStack[i].drawn, 0);
  EXPECT_EQ(ItemOf(3, 2).clean, 0);
  for (int i = 0; i <= DrawStackLast; ++i) DrawStack[i].drawn = 1;
  ItemOf(3, 2).clean = 1;
  ExpectEqual(Snapshot(), written);
  EXPECT_EQ(MenuSpriteCount, 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MenuTest, OurCacheWriterMatchesWhatTheEngineBuildsFromTheText) {
  FreshTables();
  ASSERT_EQ(LoadText(Data(), kSprites, "same.mnu"), 1);
  Append(kLists);
  const Tables fromText = Snapshot();
  MenuFree();

  // Both loads start from the same zeroed tables; without this the second would inherit bytes from
  // the first.
  FreshTables();
  WriteData("Menu", "same.MEN", gwtools::MakeMenFile(Data(), kLists));
  ASSERT_EQ(MenuLoadFile("same.mnu"), 5);
  ExpectEqual(Snapshot(), fromText);
  // A cache wins over its text, whatever their times.
  std::filesystem::last_write_time(
      HostData("Menu", "same.MEN"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  MenuFree();
  EXPECT_EQ(MenuLoadFile("same.mnu"), 5);
}

TEST_F(MenuTest, ABrokenCacheIsRefusedWholeAndTheTextRead) {
  using gwtools::MenOptions;
  // The draw stack's entries are 18 bytes apart, with the menu index at byte 14. The data has two
  // menus, indexes 0 and 1, so a 2 in the second entry is the first value out of range.
  const size_t entry0 = gwtools::kMenStack;
  struct Case {
    const char* name;
    MenOptions options;
    bool reported;  // a short piece shows ArchRead's box
  };
  // The options hold patches, each an offset and its new bytes, then the length to cut the image
  // to. Cutting at kMenMenuCount + 1 leaves half of a two-byte count. The last indexes are
  // inclusive, so -1 would be an empty stack and -2 is the first value below that.
  const Case cases[] = {
      {"empty", {{}, 0}, true},
      {"cut inside the menus", {{}, 1000000}, true},
      {"cut inside the menu count", {{}, gwtools::kMenMenuCount + 1}, true},
      {"cut before the last index of the lists", {{}, gwtools::kMenListsLast}, true},
      {"menu count -1", {{{gwtools::kMenMenuCount, Le16(-1)}}}, false},
      {"menu count 40", {{{gwtools::kMenMenuCount, Le16(40)}}}, false},
      {"draw stack last -2", {{{gwtools::kMenStackLast, Le16(-2)}}}, false},
      {"draw stack last 40", {{{gwtools::kMenStackLast, Le16(40)}}}, false},
      {"list stack last -2", {{{gwtools::kMenListsLast, Le16(-2)}}}, false},
      {"list stack last 2000", {{{gwtools::kMenListsLast, Le16(2000)}}}, false},
      {"item count 61", {{{gwtools::kMenMenuBytes + 140, Le16(61)}}}, false},
      {"item count -1", {{{140, Le16(-1)}}}, false},
      {"entry naming a menu past the count", {{{entry0 + 18 + 14, Le16(2)}}}, false},
      {"entry naming menu -2", {{{entry0 + 14, Le16(-2)}}}, false},
  };
  ASSERT_EQ(LoadText(Data(), kSprites, "b.mnu"), 1);
  const Tables fromText = Snapshot();
  // Added after the text was loaded, and not part of the cache, which carries "cached" for owner
  // 5. A refused cache must neither drop this entry nor add its own.
  Append({{12, "kept"}});
  const std::vector<uint8_t> lists = Snapshot().lists;
  const int16_t listsLast = ListStackLast;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFree();
    ClearBoxes();
    WriteData("Menu", "b.MEN", gwtools::MakeMenFile(Data(), {{5, "cached"}}, c.options));
    ASSERT_EQ(MenuLoadFile("b.mnu"), 1);
    const auto boxes = Boxes();
    if (c.reported) {
      ASSERT_EQ(boxes.size(), 1u);
      // rfind from position 0 matches only at the start, so the rest of the message may vary with
      // the piece that was short.
      EXPECT_EQ(boxes[0].rfind("GZREAD Failure - Read ", 0), 0u) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // The tables are the text's; the list stack is as it was.
    MenuBuildDrawStack();
    Tables now = Snapshot();
    EXPECT_TRUE(now.menus == fromText.menus);
    EXPECT_TRUE(now.lists == lists);
    EXPECT_EQ(ListStackLast, listsLast);
  }
}

TEST_F(MenuTest, ACacheEndsItsTextsAndIgnoresBytesPastItsLayout) {
  // Byte 432 of an item record is where its text begins; this is the first item of the first menu.
  const size_t text = gwtools::kMenItemOffset + 432;
  std::string image = gwtools::MakeMenImage(Data());
  // Fills all 256 bytes and leaves no terminator. The load has to end the text itself, which gives
  // the 255 characters expected below.
  image.replace(text, 256, std::string(256, 'x'));
  image += "trailing bytes";
  WriteData("Menu", "t.MEN", gwtools::Gzip(image));
  // No text file is written here, so the sprite bank has to be put in place by hand.
  WriteData("Menu", "c.spr", menutest::BankOf(kSprites));
  ASSERT_EQ(MenuLoadFile("t.mnu"), 5);
  EXPECT_EQ(strlen(MenuTable[0].items[0].text), 255u);
  // A file that is no gzip stream is read as it stands.
  MenuFree();
  WriteData("Menu", "t.MEN", gwtools::MakeMenImage(Data()));
  EXPECT_EQ(MenuLoadFile("t.mnu"), 5);
}

TEST_F(MenuTest, TheCachePathForgetsTheStateOfTheMenusBefore) {
  ASSERT_EQ(LoadText(Data(), kSprites, "s.mnu"), 1);
  // The button of menu 2 hovered with a hover colour: its own colour is saved.
  ItemOf(2, 1).hoverColour = 99;
  ItemOf(2, 1).textColour = 7;
  // (8, 8) lies on the button, which covers 5 to 14 both ways.
  ASSERT_EQ(MenuHoverTest(8, 8), 1);
  ASSERT_EQ(HoverMenu.menu, 2);
  // Arbitrary values, chosen only to differ from what the load must leave behind: -1 for the first
  // two, 0 for PopupMenuId.
  gOpenPopup = 4;
  gEditMenu = 2;
  PopupMenuId = 6;
  MenuFree();
  MnuFile other = Data();
  other.menus[1].items[0].text = "new";
  WriteData("Menu", "s.MEN", gwtools::MakeMenFile(other));
  ASSERT_EQ(MenuLoadFile("s.mnu"), 5);
  EXPECT_EQ(HoverMenu.menu, -1);
  EXPECT_EQ(HoverSavedColour, -1);
  EXPECT_EQ(gOpenPopup, -1);
  EXPECT_EQ(gEditMenu, -1);
  EXPECT_EQ(PopupMenuId, 0);
  // Leaving the item no longer writes the old menu's colour into the new one.
  EXPECT_EQ(MenuHoverTest(400, 400), 0);
  EXPECT_EQ(ItemOf(2, 1).textColour, -1);
}

TEST_F(MenuTest, CacheFilesThatDoNotOpen) {
  // The quiet reader reports a missing file by its result alone; the loud one returns the same 0
  // and shows a box as well.
  EXPECT_EQ(MenuReadCache(DataPathOf("Menu", "none.MEN").c_str()), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(MenuReadCacheLoud(DataPathOf("Menu", "none.MEN").c_str()), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could not load .MEN data file."});
  ClearBoxes();
  EXPECT_EQ(MenuWriteCache("C:\\no\\such\\folder\\x.MEN"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could create .MEN data file."});
}
