// The menu sprites: loading the bank into the sprite buffer (and everything it refuses), the
// lookup over the buffer and the sprite areas, drawing, and the changed rectangle.
#include "MenuEnv.h"
#include "SpriteBanks.h"
#include "Testing.h"

using menutest::MenuTest;

namespace {

// Packs each body into a record of the same size at x 7, y 9, then joins the records into a bank.
// Because every body is declared as width by height, a body that disagrees with 3 by 2 is what
// makes most refusal cases below fail.
std::string Bank(const std::vector<std::vector<uint8_t>>& bodies, int width = 3, int height = 2) {
  std::vector<std::vector<uint8_t>> records;
  for (const auto& b : bodies) records.push_back(gwtools::MakeSpriteRecord(b, width, height, 7, 9));
  return gwtools::BuildSpriteBank(records);
}

// Builds a bare 32-byte header with no index or records behind it, so a case can claim sizes that
// would be impractical to build. The index takes 8 bytes a sprite: 40000 sprites give 320000.
std::string Header(int32_t count, int32_t indexSize, int32_t total) {
  std::string h(32, '\0');
  gwtools::PutLe32(h, 0, count);
  gwtools::PutLe32(h, 4, 32);
  gwtools::PutLe32(h, 8, indexSize);
  gwtools::PutLe32(h, 12, 32 + indexSize);
  gwtools::PutLe32(h, 16, total);
  return h;
}

}  // namespace

TEST_F(MenuTest, TheSpriteBankLoadsIntoTheBufferOrNotAtAll) {
  // Two rows that each fill the width of 3 and close with a 0. The malformed bodies below each
  // break one of those rules.
  const std::vector<uint8_t> good = {0x03, 5, 0, 0x80, 1, 0x82, 6, 7, 0};
  struct Case {
    const char* name;
    std::string bank;  // empty: no file
    std::vector<std::string> boxes;
    int failAlloc = 0;
  };
  const std::string load = "WARNING: Can't load sprites";
  const std::string memory = "WARNING: Could not allocate memory for the menu.";
  // Which box appears tells how far the load got. A bank with no sprites ends in the memory
  // message, in line with MenuAllocBuffer(0) returning 0 in the next test.
  const Case cases[] = {
      {"no bank", "", {"WARNING: Could not load sprites."}},
      {"rows short of the width", Bank({good, {0x02, 5, 0, 0x03, 5, 0}}), {load}},
      {"a row past the width", Bank({{0x03, 5, 0, 0x84, 1, 2, 3, 4, 0}}), {load}},
      {"one row of two", Bank({{0x03, 5, 0}}), {load}},
      {"a literal past the body", Bank({{0x03, 5, 0, 0x83, 1, 2}}), {load}},
      {"a skip without its count", Bank({{0x03, 5, 0, 0x80}}), {load}},
      {"a row without its end", Bank({{0x03, 5, 0, 0x03, 5}}), {load}},
      {"a record without pixels", Bank({{0}}, 0, 1), {load}},
      {"no sprites", Bank({}), {memory}},
      {"more sprites than a count holds",
       Header(40000, 320000, 100),
       {"WARNING: Could not load sprites."}},
      {"more bytes than a buffer holds", Header(1, 8, INT32_MAX - 10), {memory}},
      {"no memory", Bank({good}), {memory}, 1},
      {"a record cut short", Bank({good}).substr(0, 32 + 8 + 24 + 4), {load}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoxes();
    // The previous case's file has to go first, or "no bank" and any later case could find a stale
    // one.
    RemoveData("Menu", "s.spr");
    if (!c.bank.empty()) WriteData("Menu", "s.spr", c.bank);
    // Something held from before is given back too.
    ASSERT_EQ(MenuAllocBuffer(10), 1);
    // A count that no case would produce, so an untouched count (3) can be told from a cleared one
    // (0).
    MenuSpriteCount = 3;
    // Armed after the 10-byte buffer is allocated, so that the failure hits the loader's own
    // allocation.
    if (c.failAlloc) w32::TestFailGlobalAllocNext(c.failAlloc);
    EXPECT_EQ(MenuLoadSprites("s.spr"), 0);
    // A failure that was armed but not used up would otherwise break the MenuAllocBuffer call of
    // the next case.
    w32::TestResetGlobalAllocFailures();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(gSpriteBanksOpen, 0);
    // A bank that does not open changes nothing; any later failure leaves no sprites.
    const bool opened = !c.bank.empty();
    // The header claiming 40000 sprites shares its message with the missing file, yet it did open,
    // so its count must be 0 and not 3.
    EXPECT_EQ(MenuSpriteCount, opened ? 0 : 3);
    EXPECT_EQ(MenuSpriteBuffer == nullptr, opened);
    // Needed for the missing file, where the 10-byte buffer is still held; in the other cases the
    // pointer is already null.
    MenuFreeBuffer();
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBefore_);
  }
  ClearBoxes();
  WriteData("Menu", "s.spr", Bank({good, good}));
  ASSERT_EQ(MenuLoadSprites("s.spr"), 1);
  EXPECT_EQ(MenuSpriteCount, 2);
  EXPECT_EQ(MenuSpriteW(1, 0), 3);
  EXPECT_EQ(MenuSpriteX(1, 0), 7);
  EXPECT_EQ(gSpriteBanksOpen, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MenuTest, OneBufferAtATime) {
  EXPECT_EQ(MenuAllocBuffer(0), 0);
  ASSERT_EQ(MenuAllocBuffer(100), 1);
  ASSERT_EQ(MenuAllocBuffer(200), 1);
  // The second allocation gives back the first block, so two successful calls add one block and
  // not two.
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBefore_ + 1);
  MenuSpriteCount = 4;
  MenuFreeBuffer();
  EXPECT_EQ(MenuSpriteCount, 0);
  EXPECT_EQ(MenuSpriteBuffer, nullptr);
  // Freeing with nothing held must be harmless, since callers such as the loop above do it after a
  // failed load.
  MenuFreeBuffer();
}

TEST_F(MenuTest, LookupsOverTheBufferAndTheAreas) {
  const std::vector<menutest::SpriteSpec> sprites = {{5, 6, 7, 8, 1}, {50, 60, 70, 80, 2}};
  WriteData("Menu", "l.spr", menutest::BankOf(sprites));
  ASSERT_EQ(MenuLoadSprites("l.spr"), 1);
  EXPECT_EQ(MenuSpriteX(1, 0), 50);
  EXPECT_EQ(MenuSpriteY(1, 0), 60);
  EXPECT_EQ(MenuSpriteW(1, 0), 70);
  EXPECT_EQ(MenuSpriteH(1, 0), 80);
  // A negative number yields 0 without a box, unlike a number past the last sprite.
  EXPECT_EQ(MenuSpriteX(-1, 0), 0);
  EXPECT_TRUE(Boxes().empty());
  // A number past the sprites is reported once per load.
  EXPECT_EQ(MenuSpriteX(2, 0), 0);
  // Sprite 9 is out of range too, but the report for sprite 2 has used up this load's one box.
  EXPECT_EQ(MenuSpriteW(9, 0), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Sprite offset 2 is out of bounds"});
  // Loading again re-arms the report, so the next bad number adds the second box.
  ASSERT_EQ(MenuLoadSprites("l.spr"), 1);
  EXPECT_EQ(MenuSpriteX(3, 0), 0);
  EXPECT_EQ(Boxes().size(), 2u);
  // External areas: attached once, used without a bound, forgotten by MenuFree.
  SpriteHeader* table[2] = {MenuSpriteLookup(1, 0), MenuSpriteLookup(0, 0)};
  EXPECT_EQ(MenuSpriteX(0, 3), 0);  // not attached: a trace only
  EXPECT_EQ(MenuAttachSpriteArea(3, table), 1);
  EXPECT_EQ(MenuAttachSpriteArea(3, table), 0);
  // Area 5 is not one that can be attached, area 0 is the sprite buffer itself, and a null table
  // is refused even for a valid area.
  EXPECT_EQ(MenuAttachSpriteArea(5, table), 0);
  EXPECT_EQ(MenuAttachSpriteArea(0, table), 0);
  EXPECT_EQ(MenuAttachSpriteArea(1, nullptr), 0);
  // The table lists the two sprites in reverse, so sprite 0 of area 3 is the buffer's sprite 1
  // with x 50. That proves the lookup went through the table and not the buffer.
  EXPECT_EQ(MenuSpriteX(0, 3), 50);
  EXPECT_EQ(MenuSpriteX(1, 3), 5);
  EXPECT_EQ(MenuSpriteLookup(0, 5), nullptr);
  EXPECT_EQ(Boxes().size(), 2u);
  // The table's pointers lead into the sprite buffer, so the area has to be dropped along with it.
  MenuFree();
  EXPECT_EQ(gSpriteArea3, nullptr);
  EXPECT_EQ(MenuSpriteCount, 0);
}

TEST_F(MenuTest, DrawingASpriteAddsWhatItCoversToTheChangedRectangle) {
  const std::vector<menutest::SpriteSpec> sprites = {{30, 40, 4, 3, 9}};
  WriteData("Menu", "d.spr", menutest::BankOf(sprites));
  ASSERT_EQ(MenuLoadSprites("d.spr"), 1);
  ChangedRect = {0, 0, 0, 0};
  // x 10 with y -1: the sprite's own place.
  EXPECT_EQ(MenuDrawSprite(&WorkPort, 0, 10, -1, 0), 1);
  EXPECT_EQ(Pixel(30, 40), 9);
  EXPECT_EQ(Pixel(10, 40), 0);
  EXPECT_EQ(ChangedRect.left, 30);
  EXPECT_EQ(ChangedRect.top, 40);
  // The right and bottom edges lie one beyond the sprite's size: 30 + 4 + 1 = 35 and 40 + 3 + 1 =
  // 44.
  EXPECT_EQ(ChangedRect.right, 35);
  EXPECT_EQ(ChangedRect.bottom, 44);
  // Through the remap table at a place of its own; the rectangle grows.
  uint8_t remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = (uint8_t)(255 - i);
  SetSpriteRemap(remap);
  EXPECT_EQ(MenuDrawSprite(&WorkPort, 0, 600, 470, 0), 1);
  ClearSpriteRemap();
  // Colour 9 goes through the table as 255 - 9 = 246. The second pixel is the sprite's last: 600 +
  // 3 and 470 + 2.
  EXPECT_EQ(Pixel(600, 470), 246);
  EXPECT_EQ(Pixel(603, 472), 246);
  EXPECT_EQ(ChangedRect.left, 30);
  // The union keeps the old left edge of 30 and takes the new right edge, 600 + 4 + 1 = 605.
  EXPECT_EQ(ChangedRect.right, 605);
  EXPECT_EQ(ChangedRect.bottom, 474);
  EXPECT_EQ(MenuDrawSprite(&WorkPort, 1, 0, 0, 0), 0);
  // Beyond the screen the union is kept inside it.
  const Rect16 beyond = {-20, -20, 900, 900};
  MenuClipToScreen(&beyond);
  EXPECT_EQ(ChangedRect.left, 0);
  EXPECT_EQ(ChangedRect.top, 0);
  EXPECT_EQ(ChangedRect.right, kWidth - 1);
  EXPECT_EQ(ChangedRect.bottom, kHeight - 1);
  // An empty rectangle takes what it is given as it stands.
  ChangedRect = {0, 0, 0, 0};
  MenuClipToScreen(&beyond);
  // No clipping happens on this path, so the same input that was cut to the screen above is stored
  // with its negative edges.
  EXPECT_EQ(ChangedRect.left, -20);
  EXPECT_EQ(ChangedRect.right, 900);
}

TEST_F(MenuTest, LoadsAndFreesGiveBackEverything) {
  WriteFont("f1");
  gwtools::MnuFile f;
  f.bank = "cycle.spr";
  f.fonts[0] = "f1";
  // The same font in two slots is loaded twice, which is why the block count below expects two
  // fonts.
  f.fonts[3] = "f1";
  f.menus = {gwtools::MnuMenu{}};
  ASSERT_EQ(LoadText(f, {{0, 0, 5, 5, 1}}, "cycle.mnu"), 1);
  // The cache lets MenuLoadFile return 5 in the rounds below, where LoadText returned 1.
  ASSERT_EQ(MenuWriteCache(DataPathOf("Menu", "cycle.MEN").c_str()), 1);
  for (int round = 0; round < 3; ++round) {
    MenuFree();
    // Checked in each round, so a block left over from one load shows at once instead of being
    // hidden by the next.
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBefore_);
    ASSERT_EQ(MenuLoadFile("cycle.mnu"), 5);
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBefore_ + 3);  // the buffer and two fonts
    EXPECT_EQ(gSpriteBanksOpen, 0);
  }
  // Failures on the way leave nothing behind either.
  RemoveData("Menu", "cycle.spr");
  MenuFree();
  // The cache is still there at this point and is removed before the second attempt. Both ways of
  // loading need the sprite bank, so both fail with the same pair of boxes.
  EXPECT_EQ(MenuLoadFile("cycle.mnu"), 0);
  RemoveData("Menu", "cycle.MEN");
  EXPECT_EQ(MenuLoadFile("cycle.mnu"), 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                "WARNING: Could not load sprites.", "WARNING: Could not load menus sprites",
                "WARNING: Could not load sprites.", "WARNING: Could not load menus sprites"}));
  EXPECT_EQ(gSpriteBanksOpen, 0);
}
