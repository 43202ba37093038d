// The ".mnu" reader: every field in its place, the grammar's limits and what follows them, and
// the files it refuses.
#include <functional>

#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::MenuTest;

namespace {

// Loads .mnu files and checks the resulting MenuTable, the return value and the warning boxes. The
// tests take two routes: Sample builds a model that LoadText turns into a loaded file, while
// kHeader, MenuBlock and ItemBlock are joined into raw text that WriteData stores and MenuLoadFile
// reads. The raw route can express broken or oversized files. MenuTable, MenuCount and the box
// list are shared by all loads, so a test that loads more than once frees the menus or clears the
// boxes in between.
const std::vector<menutest::SpriteSpec> kOneSprite = {{10, 20, 30, 40, 5}};

MnuFile Sample() {
  MnuFile f;
  f.bank = "menus.spr";
  f.hintBoxColour = 17;
  f.textColour = 200;
  f.hintFont = 21;
  f.fonts[1] = "small";
  MnuMenu m;
  m.id = 7;
  m.layerCode = 4;
  m.layer = 300;  // a byte field keeps the low byte
  m.visible = 1;
  m.background = 0;
  m.fileChar = 'Q';
  m.spare = -5;
  m.parent = 3;
  m.x = 12;
  m.y = -1;
  m.name = " Main menu";
  MnuItem it;
  it.id = 9;
  it.type = 50;
  it.fontCode = 250;  // the animation delay is the same byte, signed
  it.enabled = 1;
  it.sprite = 0;
  it.hotkey = 'k';
  it.value = 2;
  it.sprite2 = -1;
  it.sound = 4;
  it.text = " Start";
  // Both items are copies, so only the id and the hotkey changed below can tell them apart.
  m.items = {it, it};
  m.items[1].id = 10;
  m.items[1].hotkey = ' ';
  // Copied after the items were filled in, so they must be cleared to get a menu without items.
  MnuMenu second = m;
  second.id = 8;
  second.items.clear();
  f.menus = {m, second};
  return f;
}

// A header for hand-written bodies.
const std::string kHeader = "menus.spr\nhb:-1\ntc:253\nhf:0\nNULL\nNULL\nNULL\nNULL\n";
// A menu block and an item block with the given first values.
std::string MenuBlock(int id) {
  // Eleven lines in the order the reader expects. No separator is included: a caller puts a "*"
  // line between two menus.
  return "id:" + std::to_string(id) + "\nlc:0\nl:0\nv:1\nbg:-1\nc:x\ns:0\np:0\nx:0\ny:0\nn:name\n";
}
// Ten lines, the id first; one case below cuts that line off by its length.
std::string ItemBlock(int id) {
  return "id:" + std::to_string(id) + "\nt:3\nf:0\ne:1\ns:0\nh:a\nv:0\ns2:-1\nsnd:0\ntext:t\n";
}

}  // namespace

TEST_F(MenuTest, TextFillsEveryFieldInItsPlace) {
  ASSERT_EQ(LoadText(Sample(), kOneSprite), 1);
  // The count is the index of the last menu: two menus give 1, and a single one gives 0.
  EXPECT_EQ(MenuGetCount(), 1);
  const MenuDef& h = MenuTable[0];
  EXPECT_STREQ(h.spriteFile, "menus.spr");
  EXPECT_EQ(h.hintBoxColour, 17);
  EXPECT_EQ(h.textColour, 200);
  EXPECT_EQ(h.hintFont, 21);
  // Sample names only font 1; a slot it leaves alone comes back as the word NULL.
  EXPECT_STREQ(h.fontName[0], "NULL");
  EXPECT_STREQ(h.fontName[1], "small");
  EXPECT_EQ(h.id, 7);
  EXPECT_EQ(h.layerCode, 4);
  // 300 is 256 + 44, so the byte holds 44.
  EXPECT_EQ(h.layer, 300 & 0xFF);
  EXPECT_EQ(h.visible, 1);
  EXPECT_EQ(h.background, 0);
  EXPECT_EQ(h.fileChar, 'Q');
  EXPECT_EQ(h.spare148, -5);
  EXPECT_EQ(h.parent, 3);
  EXPECT_EQ(h.x, 12);
  EXPECT_EQ(h.y, -1);
  EXPECT_STREQ(h.name, " Main menu");  // a text keeps the blank after its colon
  ASSERT_EQ(h.itemCount, 2);
  const MenuItem& it = h.items[0];
  EXPECT_EQ(it.id, 9);
  EXPECT_EQ(it.type, 50);
  EXPECT_EQ(it.fontCode, 250);
  // The byte 250 read as signed is 250 - 256 = -6.
  EXPECT_EQ(it.animDelay, -6);
  EXPECT_EQ(it.enabled, 1);
  EXPECT_EQ(it.hotkey, 'k');
  EXPECT_EQ(h.items[1].hotkey, ' ');  // a hotkey written after a blank is the blank
  EXPECT_EQ(it.value, 2);
  EXPECT_EQ(it.sprite2, -1);
  EXPECT_EQ(it.sound, 4);
  EXPECT_STREQ(it.text, " Start");
  // The file has one text per item, and it shows up in the hint as well.
  EXPECT_STREQ(it.hint, " Start");
  // Fields the file does not give keep their reset values.
  EXPECT_EQ(it.textColour, -1);
  EXPECT_EQ(it.justify, -1);
  EXPECT_EQ(it.spriteArea, 0);
  EXPECT_EQ(it.cellSprite[9], -1);
  EXPECT_EQ(MenuTable[1].id, 8);
  EXPECT_EQ(MenuTable[1].itemCount, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MenuTest, CommentsBlanksAndAMissingEndReadAlike) {
  ASSERT_EQ(LoadText(Sample(), kOneSprite), 1);
  std::vector<uint8_t> plain(sizeof MenuTable);
  // A snapshot of the raw table, because the next loads overwrite it.
  memcpy(plain.data(), MenuTable, plain.size());
  const gwtools::MnuStyle styles[] = {
      {true, false, true}, {false, true, true}, {true, true, false}};
  for (const auto& style : styles) {
    MenuFree();
    ASSERT_EQ(LoadText(Sample(), kOneSprite, "test.mnu", style), 1);
    // Comparing whole bytes also covers the fields that no test names.
    EXPECT_EQ(memcmp(plain.data(), MenuTable, plain.size()), 0)
        << "comments " << style.comments << " blanks " << style.blankAfterColon;
  }
}

TEST_F(MenuTest, GrammarLimitsAndWhatFollowsThem) {
  // The boxes must match exactly and in order, so an empty list means no message at all. The check
  // runs only when the expected result is 1.
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<std::string> boxes;
    std::function<void()> check;
  };
  // Ids count from 1 in each menu and item list, so the entry at index n has id n + 1.
  auto many = [](int menus, int items) {
    std::string t = kHeader;
    for (int m = 0; m < menus; ++m) {
      t += (m ? "*\n" : "") + MenuBlock(m + 1);
      for (int i = 0; i < items; ++i) t += ItemBlock(i + 1);
    }
    return t;
  };
  const std::string bad = "WARNING: Could not load .mnu data file.";
  // Limits come in pairs, the last accepted size and the first one past it. A 63-character sprite
  // name gets through the reader and fails only because no such bank exists, hence its sprite
  // warnings; 64 characters refuse the whole file. Too many menus or items still load with a
  // warning, keeping what was read before. substr(9) drops "menus.spr" from the header but keeps
  // its line end.
  const Case cases[] = {
      {"40 menus", many(40, 1), 1, {}, [] { EXPECT_EQ(MenuCount, 39); }},
      {"the 41st menu ends the body",
       many(41, 1) + "junk\n",
       1,
       {"WARNING: Too many menus."},
       [] {
         EXPECT_EQ(MenuCount, 39);
         EXPECT_EQ(MenuTable[39].id, 40);
       }},
      {"59 items", many(1, 59), 1, {}, [] { EXPECT_EQ(MenuTable[0].itemCount, 59); }},
      {"the 60th item ends the body, later menus too",
       many(1, 60) + "*\n" + MenuBlock(2),
       1,
       {"WARNING: too many sub menus."},
       [] {
         // The second menu after the surplus item is not read, so the last index stays 0.
         EXPECT_EQ(MenuCount, 0);
         EXPECT_EQ(MenuTable[0].itemCount, 59);
       }},
      {"comment lines between menus and items",
       kHeader + "# a\n" + MenuBlock(1) + "; b\n" + ItemBlock(4) + "#c\n" + ItemBlock(5),
       1,
       {},
       [] { EXPECT_EQ(MenuTable[0].itemCount, 2); }},
      {"clean lines of a block may follow comments",
       kHeader + "id:3\n\n# x\nlc:0\n;y\nl:0\nv:1\nbg:-1\nc:x\ns:0\np:0\nx:6\ny:7\n  \nn:n\n",
       1,
       {},
       [] {
         EXPECT_EQ(MenuTable[0].x, 6);
         EXPECT_STREQ(MenuTable[0].name, "n");
       }},
      {"an empty raw line starts a block",
       kHeader + MenuBlock(1) + "\n" + ItemBlock(4).substr(5),
       1,
       {},
       [] {
         // substr(5) removed "id:4" and its line end, and the empty line takes that place. It
         // reads as id 0, and the type still lands in its own field: lines count by position.
         ASSERT_EQ(MenuTable[0].itemCount, 1);
         EXPECT_EQ(MenuTable[0].items[0].id, 0);
         EXPECT_EQ(MenuTable[0].items[0].type, 3);
       }},
      {"numbers keep their low 16 bits",
       kHeader + "id:70000\nlc: -70000\nl:+12\nv:  -3abc\nbg:abc\nc:x\ns:123456789\n" +
           "p:0\nx:0\ny:0\nn:\n",
       1,
       {},
       [] {
         const MenuDef& m = MenuTable[0];
         // 70000 - 65536 = 4464, and the negative number wraps the same way to -4464.
         EXPECT_EQ(m.id, 4464);
         EXPECT_EQ(m.layerCode, -4464);
         EXPECT_EQ(m.layer, 12);
         // Leading blanks are skipped and reading stops at the first non-digit, so "  -3abc" is
         // -3, stored as 253 in a byte.
         EXPECT_EQ(m.visible, (uint8_t)-3);
         EXPECT_EQ(m.background, 0);
         // 123456789 has the low word 52501, which is -13035 as a signed 16-bit value.
         EXPECT_EQ(m.spare148, (int16_t)(123456789 & 0xFFFF));
       }},
      {"a line without a colon reads 0 or empty",
       kHeader + "id:2\nlc 5\nl:1\nv:1\nbg:-1\nc\ns:0\np:0\nx:0\ny:0\nname\n" +
           "id:1\nt 9\nf:0\ne:1\ns:0\nh\nv:0\ns2:-1\nsnd:0\ntext\n",
       1,
       {},
       [] {
         const MenuDef& m = MenuTable[0];
         // A line without a colon still uses up its place, so the fields after it do not shift.
         EXPECT_EQ(m.layerCode, 0);
         EXPECT_EQ(m.fileChar, 0);
         EXPECT_STREQ(m.name, "");
         EXPECT_EQ(m.items[0].type, 0);
         EXPECT_EQ(m.items[0].hotkey, 0);
         EXPECT_STREQ(m.items[0].text, "");
       }},
      {"a file ending inside a menu block",
       kHeader + "id:5\nlc:0\nl:2\nv:1\nbg:-1\nc:x\ns:0\np:0\nx:9\n",
       1,
       {},
       [] {
         // The cut menu is kept with the fields read so far, x being the last.
         EXPECT_EQ(MenuCount, 0);
         EXPECT_EQ(MenuTable[0].x, 9);
         EXPECT_STREQ(MenuTable[0].name, "");
       }},
      {"a file ending inside an item block",
       kHeader + MenuBlock(1) + "id:4\nt:50\nf:11\ne:1\ns:7\n",
       1,
       {},
       [] {
         // The cut item counts too. Its unread fields are 0 or empty, sprite2 included, although
         // -1 is what a full block here gives it.
         ASSERT_EQ(MenuTable[0].itemCount, 1);
         const MenuItem& it = MenuTable[0].items[0];
         EXPECT_EQ(it.sprite, 7);
         EXPECT_EQ(it.hotkey, 0);
         EXPECT_EQ(it.sprite2, 0);
         EXPECT_STREQ(it.text, "");
       }},
      {"a sprite file name of 63 characters",
       std::string(63, 'b') + kHeader.substr(9) + MenuBlock(1),
       0,
       {"WARNING: Could not load sprites.", "WARNING: Could not load menus sprites"},
       [] {}},
      {"a sprite file name of 64 characters",
       std::string(64, 'b') + kHeader.substr(9) + MenuBlock(1),
       0,
       {bad},
       [] {}},
      {"a font name of 14 characters",
       "menus.spr\nhb:-1\ntc:253\nhf:0\n" + std::string(14, 'f') + "\nNULL\nNULL\nNULL\n" +
           MenuBlock(1),
       1,
       {},
       [] { EXPECT_STREQ(MenuTable[0].fontName[0], std::string(14, 'f').c_str()); }},
      {"a font name of 15 characters",
       "menus.spr\nhb:-1\ntc:253\nhf:0\nNULL\n" + std::string(15, 'f') + "\nNULL\nNULL\n" +
           MenuBlock(1),
       0,
       {bad},
       [] {}},
      {"no menu block", kHeader + "# nothing\n~\n", 0, {bad}, [] {}},
      {"a header cut short", "menus.spr\nhb:-1\n", 0, {bad}, [] {}},
  };
  // Written once for all cases, under the name kHeader gives; without it the cases expecting 1
  // could not load their sprites.
  WriteData("Menu", "menus.spr", menutest::BankOf(kOneSprite));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Menus and boxes left by the previous case would otherwise mix into this one.
    MenuFree();
    ClearBoxes();
    WriteData("Menu", "g.mnu", c.text);
    EXPECT_EQ(MenuLoadFile("g.mnu"), c.result);
    EXPECT_EQ(Boxes(), c.boxes);
    if (c.result) c.check();
  }
}

TEST_F(MenuTest, AMissingAndAnEmptyFileGiveTheSameMessage) {
  WriteData("Menu", "empty.mnu", "");
  for (const char* name : {"empty.mnu", "missing.mnu"}) {
    // Each name must raise the message by itself, so the box of the first must be gone before the
    // second.
    ClearBoxes();
    EXPECT_EQ(MenuLoadFile(name), 0) << name;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: .mnu file size = 0."}) << name;
  }
}
