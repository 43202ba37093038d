// The object, sprite and misc areas, raw object files and their stencil copy, and the resets of
// the save-under slot lists.
#include <cstring>

#include "ImagesEnv.h"
#include "SpriteBanks.h"
#include "support/ObjFiles.h"

namespace imagestest {
namespace {

// Loads sprite banks and raw object files, built by the tests, into the area tables and checks the
// bytes, counts and messages that result. In each table start[i] is where area i begins and
// start[count] is where the next one will go, so a refused load must leave both count and that end
// pointer alone. The loader tests run the same steps over kLoaders; ObjectFiles adds a file name
// table and a pixel model for the stencil copy. The last tests check how the slot resets divide
// one block into save buffers. The tables are globals, and the tests count on finding them empty.
constexpr size_t kPtr = sizeof(void*);

// The records of n random sprites of w x h.
std::vector<std::vector<uint8_t>> Records(int n, int w, int h, uint32_t seed,
                                          int transparent = 30) {
  std::vector<std::vector<uint8_t>> out;
  for (int i = 0; i < n; ++i) {
    // Each sprite is one pixel wider than the one before and has its own x and y, so swapped
    // records show up. Five sprites from a width of 9 are 9 to 13 wide.
    const gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, w + i, h, 0, transparent);
    out.push_back(gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), p.width, p.height,
                                            (int16_t)i, (int16_t)(2 * i), 7, 8, true));
  }
  return out;
}

size_t Bytes(const std::vector<std::vector<uint8_t>>& records) {
  size_t n = 0;
  for (const auto& r : records) n += r.size();
  return n;
}

// One of the three bank loaders and its table, seen alike.
struct Loader {
  const char* name;
  // The object and misc loaders return the index of the last sprite, so 4 for a bank of five; the
  // sprite loader returns 1. All of them return 0 on failure, which for the first two is also the
  // result of a bank with one sprite.
  int16_t (*load)(const char*);
  uint8_t** start;
  int16_t* count;
  int32_t* total;  // null for the sprite areas
  // The number of banks the table takes before it refuses the next.
  int capacity;
  // The index in WorkBuffers of the buffer where the first area starts.
  int bufferIndex;
  // Shown as it stands, whereas the three texts below are followed by the path of the bank.
  const char* full;
  const char* notLoaded;
  const char* index;
  const char* records;
};

const Loader kLoaders[] = {
    {"objects", LoadObject, objareas.start, &objareas.count, &objareas.total, 64, 0,
     "Attempting to Load to many Objects. Overflowing objareas[]",
     "Object not loaded Function: LoadObject", "Index problem Function: LoadObject",
     "Can't load sprites Function: LoadObject"},
    {"misc", MiscObject, miscareas.start, &miscareas.count, &miscareas.total, 110, 12,
     "Attempting to Load to many Misc Objects. Overflowing miscareas[]",
     "Object not loaded Function: MiscObject", "Index problem Function: MiscObject",
     "Can't load sprites Function: MiscObject"},
    {"sprites", LoadSprites, spriteareas.start, &spriteareas.count, nullptr, 40, 14,
     "Attempting to Load to many Sprites. Overflowing spriteareas[]",
     "Sprites not loaded Function: LoadSprites", "Index problem Function: LoadSprite",
     "Can't load sprites Function: LoadSprite"},
};

TEST_F(ImagesTest, ABankBecomesPointersThenRecords) {
  const auto records = Records(5, 9, 6, 1);
  const std::string path = WriteC("banks/five.SPR", gwtools::BuildSpriteBank(records));
  const std::string one = WriteC("banks/one.SPR", gwtools::BuildSpriteBank(Records(1, 4, 4, 2)));
  for (const Loader& l : kLoaders) {
    SCOPED_TRACE(l.name);
    // Taken before the load, since the new area must begin exactly where the free space began.
    uint8_t* start = l.start[0];
    EXPECT_EQ(start, WorkBuffers[l.bufferIndex]);
    const int16_t r = l.load(path.c_str());
    EXPECT_EQ(r, l.total ? 4 : 1);
    ASSERT_EQ(*l.count, 1);
    // Five pointers of 8 bytes (the 20 bytes of 32-bit code are 40 here), then the records.
    const size_t used = 5 * kPtr + Bytes(records);
    EXPECT_EQ(l.start[1], start + used);
    if (l.total) {
      EXPECT_EQ(*l.total, (int32_t)used);
    }
    // Walks the records in file order: each pointer in the area's table must lead to the spot
    // right behind the record before it, with no gaps.
    const uint8_t* at = start + 5 * kPtr;
    for (int i = 0; i < 5; ++i) {
      const SpriteHeader* s = AreaSprite(start, (uint16_t)i);
      ASSERT_EQ((const uint8_t*)s, at) << i;
      EXPECT_EQ((int)s->width, 9 + i);
      EXPECT_EQ((int)s->y, 2 * i);
      EXPECT_EQ(SpriteSaveArea(s), nullptr);
      // The body is compared from byte 24 of the record on; the fields before it are checked
      // through SpriteHeader.
      EXPECT_EQ(memcmp(SpriteBody(s), records[i].data() + 24, records[i].size() - 24), 0);
      at += records[i].size();
    }
    // A bank of one sprite gives 0, as a failure does, but is loaded; the areas follow on.
    EXPECT_EQ(l.load(one.c_str()), l.total ? 0 : 1);
    // The count, not the return value, tells a loaded bank of one sprite from a failure.
    EXPECT_EQ(*l.count, 2);
    // A single sprite needs a single pointer, so its record starts kPtr bytes into the second
    // area.
    EXPECT_EQ(AreaSprite(l.start[1], 0), (SpriteHeader*)(l.start[1] + kPtr));
  }
  // The area tables also keep the number of sprites in each bank: five in the first, one in the
  // second.
  EXPECT_EQ(objareas.sprites[0], 5);
  EXPECT_EQ(miscareas.sprites[1], 1);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ImagesTest, AFullTableRefusesTheNextBank) {
  const std::string path = WriteC("banks/tiny.SPR", gwtools::BuildSpriteBank(Records(1, 3, 2, 4)));
  for (const Loader& l : kLoaders) {
    SCOPED_TRACE(l.name);
    for (int i = 0; i < l.capacity; ++i) ASSERT_EQ(l.load(path.c_str()), l.total ? 0 : 1) << i;
    ASSERT_EQ(*l.count, l.capacity);
    // The entry behind the last area marks the end of the used space, so start is read at index
    // capacity here.
    uint8_t* const end = l.start[l.capacity];
    const int32_t total = l.total ? *l.total : 0;
    // Clears earlier messages, so that the comparison sees just the box of the refused load.
    w32::TestClearShownBoxes();
    EXPECT_EQ(l.load(path.c_str()), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{l.full});
    EXPECT_EQ(*l.count, l.capacity);
    EXPECT_EQ(l.start[l.capacity], end);
    if (l.total) {
      EXPECT_EQ(*l.total, total);
    }
  }
  // A reset must put every start pointer back to the beginning of the misc buffer, not just zero
  // the count.
  ResetMiscAreas();
  EXPECT_EQ(miscareas.count, 0);
  EXPECT_EQ(miscareas.total, 0);
  for (uint8_t* p : miscareas.start) EXPECT_EQ(p, WorkBuffers[12]);
}

TEST_F(ImagesTest, BanksThatDoNotLoadLeaveTheTableAsItWas) {
  // Five noisy sprites of 200 x 150: more than the 100,000-byte buffer holds.
  const auto big = Records(5, 200, 150, 5, 0);
  // Guards the test's own data: if the sprites encoded to less, the bank would fit and the case
  // would prove nothing.
  ASSERT_GT(Bytes(big), 100000u);
  std::string lyingIndex = gwtools::BuildSpriteBank(Records(2, 5, 5, 6));
  // The scratch port holds 1024 * 768 = 786432 bytes, and the bank claims one more.
  gwtools::PutLe32(lyingIndex, 8, 1024 * 768 + 1);  // more index than the scratch port holds
  std::string lostIndex = gwtools::BuildSpriteBank(Records(2, 5, 5, 7));
  gwtools::PutLe32(lostIndex, 4, 5000000);  // the index lies past the end
  std::string lyingRecord = gwtools::BuildSpriteBank(Records(2, 5, 5, 8));
  gwtools::PutLe32(lyingRecord, 32 + 12,
                   9999);  // an index entry whose size disagrees with the record
  const struct {
    const char* name;
    std::string bank;  // empty: no file
    int text;          // 0 not loaded, 1 index, 2 records
  } cases[] = {{"missing", "", 0},
               {"records larger than the space left", gwtools::BuildSpriteBank(big), 2},
               {"an index larger than the scratch port", lyingIndex, 2},
               {"an index that does not read", lostIndex, 1},
               {"a record that disagrees with its index", lyingRecord, 2}};
  const std::string first =
      WriteC("banks/first.SPR", gwtools::BuildSpriteBank(Records(3, 6, 6, 9)));
  for (const Loader& l : kLoaders) {
    // A good bank goes in first, so the failures are tried against a table that has something to
    // lose. Its three sprites give a result of 2.
    ASSERT_EQ(l.load(first.c_str()), l.total ? 2 : 1);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      const std::string path =
          c.bank.empty() ? "C:\\banks\\none.SPR" : WriteC("banks/bad.SPR", c.bank);
      // The failed load may have written into the free space, but the end pointer, count and total
      // must stay as they are, so the next load starts at the same place.
      uint8_t* const end = l.start[1];
      const int32_t total = l.total ? *l.total : 0;
      w32::TestClearShownBoxes();
      EXPECT_EQ(l.load(path.c_str()), 0);
      const char* texts[] = {l.notLoaded, l.index, l.records};
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(texts[c.text]) + path});
      EXPECT_EQ(*l.count, 1);
      EXPECT_EQ(l.start[1], end);
      if (l.total) {
        EXPECT_EQ(*l.total, total);
      }
      // The bank must be closed again on every failing path as well, or each bad file would leave
      // one open.
      EXPECT_EQ(gSpriteBanksOpen, 0);
    }
  }
}

// Provides a table of four object file names: a good file, a null entry, a file too large for the
// buffer and one that does not exist. It also keeps the sprites and bytes of the good file, for
// Reference and for byte comparisons.
class ObjectFiles : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    // The name table is a global, so its pointers are saved before they are replaced and put back
    // in TearDown; otherwise later tests would see these names.
    memcpy(savedNames_, ObjectFileNames, sizeof savedNames_);
    ObjectFileNames[0] = "shapes.obj";
    ObjectFileNames[1] = nullptr;
    ObjectFileNames[2] = "big.obj";
    ObjectFileNames[3] = "gone.obj";
    snprintf(DriveStrings[1], sizeof DriveStrings[1], "C:");
    uint32_t seed = 31;
    // Gives three sprites of different sizes and home positions: 20 x 9 at 3,2, then 27 x 10 at
    // 13,7, then 34 x 11 at 23,12.
    for (int i = 0; i < 3; ++i) {
      testsupport::ObjSprite o;
      o.x = (int16_t)(10 * i + 3);
      o.y = (int16_t)(5 * i + 2);
      o.width = 20 + 7 * i;
      o.height = 9 + i;
      const gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, o.width, o.height, 0, 35);
      o.pixels = p.pixels;
      sprites_.push_back(o);
    }
    file_ = testsupport::BuildObjFile(sprites_);
    WriteC("TestData/spr/shapes.obj", file_);
    // One byte more than the 100,000-byte buffer holds, so it cannot fit even when no area is
    // loaded yet.
    WriteC("TestData/spr/big.obj", std::string(100001, 'b'));
  }
  void TearDown() override {
    memcpy(ObjectFileNames, savedNames_, sizeof savedNames_);
    DriveStrings[1][0] = 0;
    ImagesTest::TearDown();
  }
  // What the stencil copy of sprite i at x, y gives in dst, from src's pattern, clip and ports.
  std::vector<uint8_t> Reference(int i, int x, int y) {
    // Starts from what WorkPort holds now, so it must be called before the copy under test and
    // with gClipRect already set.
    std::vector<uint8_t> out = PortRect(&WorkPort, 0, 0, 640, 480);
    const testsupport::ObjSprite& o = sprites_[i];
    // One negative coordinate is enough to drop both. Sprite 1 asked for at -1,7 and sprite 2 at
    // 30,-1 land at their own 13,7 and 23,12.
    if (x < 0 || y < 0) x = o.x, y = o.y;
    for (int sy = 0; sy < o.height; ++sy)
      for (int sx = 0; sx < o.width; ++sx) {
        const int px = x + sx, py = y + sy;
        if (o.pixels[(size_t)sy * o.width + sx] == o.key) continue;
        // The clip may reach beyond the port, so it is cut to 640 x 480 too. Sprite 1 at 630,470
        // is 27 wide, but only columns 630 to 639 remain.
        if (px < std::max<int>(gClipRect.left, 0) || px >= std::min<int>(gClipRect.right, 640))
          continue;
        if (py < std::max<int>(gClipRect.top, 0) || py >= std::min<int>(gClipRect.bottom, 480))
          continue;
        // The colour depends on the place in the port, not in the sprite: the shape is a stencil,
        // and source and destination are used at the same coordinates.
        out[(size_t)py * 640 + px] = Pattern(px, py);
      }
    return out;
  }
  static uint8_t Pattern(int x, int y) { return (uint8_t)(x * 3 + y * 7 + 1); }
  void PaintSource() {
    uint8_t* b = GetBaseAddr(&PicPort);
    // Paints the full pitch of each row, including any bytes beyond the visible width.
    for (int y = 0; y < PicPort.height; ++y)
      for (int x = 0; x < PicPort.pitch; ++x) b[(size_t)y * PicPort.pitch + x] = Pattern(x, y);
    ReleaseBaseAddr(&PicPort);
  }

  const char* savedNames_[4];
  std::vector<testsupport::ObjSprite> sprites_;
  std::string file_;
};

TEST_F(ObjectFiles, LoadIntoTheNextSpriteArea) {
  ASSERT_EQ(LoadObjectFile(0, 0), 1);
  ASSERT_EQ(LoadObjectFile(0, 1), 1);  // without the drive: the current drive
  EXPECT_EQ(spriteareas.count, 2);
  // A raw file is stored unchanged with no pointer table in front, so the area is exactly as long
  // as the file.
  EXPECT_EQ(spriteareas.start[1] - spriteareas.start[0], (ptrdiff_t)file_.size());
  EXPECT_EQ(spriteareas.start[2] - spriteareas.start[1], (ptrdiff_t)file_.size());
  EXPECT_EQ(memcmp(spriteareas.start[1], file_.data(), file_.size()), 0);
  // Outside the table, at its null, or larger than the space left: nothing is loaded.
  for (int16_t index : {-1, 1, 4, 99}) EXPECT_EQ(LoadObjectFile(index, 0), 0) << index;
  // A bad index or a null name is refused silently, unlike the file that is too large.
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(LoadObjectFile(2, 0), 0);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "Can't load sprites Function: LoadObjectFileC:\\TestData\\spr\\big.obj"});
  EXPECT_EQ(spriteareas.count, 2);
  // The 41st area is refused.
  spriteareas.count = 40;
  w32::TestClearShownBoxes();
  EXPECT_EQ(LoadObjectFile(0, 0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Attempting to Load to many Sprites. Overflowing spriteareas[]"});
  // Puts the true count back, so that the next load continues behind the two areas that really
  // exist.
  spriteareas.count = 2;
  // An empty file makes an empty area.
  ObjectFileNames[1] = "empty.obj";
  WriteC("TestData/spr/empty.obj", "");
  w32::TestClearShownBoxes();
  EXPECT_EQ(LoadObjectFile(1, 0), 1);
  EXPECT_EQ(spriteareas.count, 3);
  EXPECT_EQ(spriteareas.start[3], spriteareas.start[2]);
  EXPECT_TRUE(BoxTexts().empty());
  // A file that cannot be read ends the program instead of returning 0; under test the exit
  // arrives as an exception, after the box was shown.
  EXPECT_THROW(LoadObjectFile(3, 0), w32::ExitCalled);
  EXPECT_EQ(BoxTexts().back(), "(E7) - Error Reading File:C:\\TestData\\spr\\gone.obj");
}

TEST_F(ObjectFiles, StencilCopyThroughASpriteShape) {
  ASSERT_EQ(LoadObjectFile(0, 0), 1);
  const uint8_t* file = spriteareas.start[0];
  PaintSource();
  const struct {
    int index, x, y;
    Rect16 clip;
  } cases[] = {
      {0, 100, 50, {0, 0, 640, 480}},   {1, -1, 7, {0, 0, 640, 480}},
      {2, 30, -1, {0, 0, 640, 480}},    {0, 100, 50, {105, 52, 112, 55}},
      {1, 630, 470, {0, 0, 1344, 672}}, {2, -1, -1, {12, 0, 20, 480}},
      {1, 0, 0, {-50, -50, 10, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index * 1000 + c.x);
    FillPort(&WorkPort, 0);
    gClipRect = c.clip;
    // Worked out before the copy, while WorkPort is still blank and the clip for this case is set.
    const std::vector<uint8_t> want = Reference(c.index, c.x, c.y);
    CopySpriteShape(&PicPort, &WorkPort, file, (uint16_t)c.index, (int16_t)c.x, (int16_t)c.y);
    EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 640, 480) == want);
    // The shape's size is reported in full, even when clipping cuts part of the sprite away.
    EXPECT_EQ(ShapeWidth, sprites_[c.index].width);
    EXPECT_EQ(ShapeHeight, sprites_[c.index].height);
  }
  // A pointer into no sprite area and an index past the table copy nothing.
  FillPort(&WorkPort, 0);
  // The clip is opened to the whole port, so that an untouched port cannot be the work of a
  // leftover clip from the last case.
  gClipRect = {0, 0, 640, 480};
  CopySpriteShape(&PicPort, &WorkPort, (const uint8_t*)file_.data(), 0, 10, 10);
  CopySpriteShape(&PicPort, &WorkPort, file, 3000, 10, 10);
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, 0), 0);
}

TEST_F(ObjectFiles, TruncatedAndLyingFilesAreReadOnlyWithinThemselves) {
  PaintSource();
  gClipRect = {0, 0, 640, 480};
  FillPort(&WorkPort, 0);
  // Needs the blank port and the clip set above; sprite 2 lies at 40,40 wholly inside both.
  const std::vector<uint8_t> full = Reference(2, 40, 40);
  std::string lying = file_;
  // This is the top byte of a little-endian offset, so the value becomes at least 0x7F000000, over
  // two thousand million.
  lying[11] = (char)0x7F;  // the third offset points far past the end
  // Tries every length from nothing to the whole file, so the cut falls once at each byte of the
  // offsets, the headers and the pixel data.
  for (size_t n = 0; n <= file_.size(); ++n) {
    // An exact copy on the heap, so that a read past it is caught.
    std::vector<uint8_t> bytes(file_.begin(), file_.begin() + (ptrdiff_t)n);
    FillPort(&WorkPort, 0);
    CopySpriteShapeSized(&PicPort, &WorkPort, bytes.data(), (int32_t)n, 2, 40, 40);
    const std::vector<uint8_t> got = PortRect(&WorkPort, 0, 0, 640, 480);
    // Whatever a cut file gives is part of what the whole one gives.
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_TRUE(got[i] == 0 || got[i] == full[i]) << n << " " << i;
    // Only the uncut file must give the complete picture; without this check, a copy that drew
    // nothing would pass.
    if (n == file_.size()) {
      EXPECT_TRUE(got == full);
    }
  }
  std::vector<uint8_t> bytes(lying.begin(), lying.end());
  FillPort(&WorkPort, 0);
  // The length passed is the true one, so the bad offset can be recognised by comparing it with
  // the size.
  CopySpriteShapeSized(&PicPort, &WorkPort, bytes.data(), (int32_t)bytes.size(), 2, 40, 40);
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, 0), 0);
}

TEST_F(ImagesTest, SaveSlotResets) {
  // The launcher's table: 0, then 102400 for slots 0, 3, 30 and 31, 25600 for the others.
  int32_t sizes[40] = {0};
  // The size of slot s stands at index s + 1. Four slots of 102400 and 35 of 25600 add up to the
  // 1305600 bytes expected of the block.
  for (int i = 1; i < 40; ++i) sizes[i] = (i == 1 || i == 4 || i == 31 || i == 32) ? 102400 : 25600;
  memcpy(SpriteSlotSizes, sizes, sizeof sizes);
  ResetSpriteSlots();
  ASSERT_NE(SpriteSlotBlock, nullptr);
  EXPECT_EQ(SpriteSlotBlockBytes, 1305600);
  int64_t at = 0;
  for (int i = 0; i < 40; ++i) {
    const SpriteSaveSlot& s = SpriteSaveSlots.fixed[i];
    EXPECT_EQ(s.sprite, nullptr);
    EXPECT_EQ(s.x, 0);
    // Slot 39 would need a size at index 40, past the table, so it has no buffer. The other 39
    // follow one another in the block, each starting where the one before ends.
    if (i < 39) {
      EXPECT_EQ(s.buffer, SpriteSlotBlock + at) << i;
      at += sizes[i + 1];
    } else {
      EXPECT_EQ(s.buffer, nullptr);
    }
  }
  EXPECT_EQ(at, 1305600);
  // Copied out with memcpy because the work buffer is plain bytes; its first two 32-bit values
  // must both be -1 after the reset.
  int32_t markers[2];
  memcpy(markers, WorkBuffers[15], sizeof markers);
  EXPECT_EQ(markers[0], -1);
  EXPECT_EQ(markers[1], -1);
  // Later resets lay the slots out again in the same block.
  uint8_t* const block = SpriteSlotBlock;
  // Spoils a count and a buffer pointer, so the second reset has something to repair.
  SpriteSaveSlots.fixedCount = 7;
  SpriteSaveSlots.fixed[3].buffer = nullptr;
  ResetSpriteSlots();
  EXPECT_EQ(SpriteSlotBlock, block);
  EXPECT_EQ(SpriteSaveSlots.fixedCount, 0);
  // Slot 3 lies behind slot 0 of 102400 bytes and slots 1 and 2 of 25600 each, at offset 153600.
  EXPECT_EQ(SpriteSaveSlots.fixed[3].buffer, block + 102400 + 2 * 25600);

  SpriteSaveSlots.poolCount = 5;
  // Any non-null pointer serves here; the test only checks that the reset clears it.
  SpriteSaveSlots.pool[4].sprite = reinterpret_cast<SpriteHeader*>(block);
  ResetSpritePool();
  EXPECT_EQ(SpriteSaveSlots.poolCount, 0);
  // Unlike the fixed slots, which each have their own part of the block, all pool slots start out
  // at the same work buffer.
  for (const SpriteSaveSlot& s : SpriteSaveSlots.pool) {
    EXPECT_EQ(s.buffer, WorkBuffers[13]);
    EXPECT_EQ(s.sprite, nullptr);
  }
  memcpy(markers, WorkBuffers[13], sizeof markers);
  EXPECT_EQ(markers[0], -1);
  EXPECT_EQ(markers[1], -1);

  // CoreExit gives the block back.
  EXPECT_THROW(CoreExit(), w32::ExitCalled);
  // The slot pointers must be cleared along with the block, or they would point into freed memory.
  EXPECT_EQ(SpriteSlotBlock, nullptr);
  EXPECT_EQ(SpriteSaveSlots.fixed[0].buffer, nullptr);
}

TEST_F(ImagesTest, SlotsTheTableGivesNoSizeGetNoBuffer) {
  // The test application's table: three slots of 1024 bytes.
  ResetSpriteSlots();
  // Three slots of 1024 bytes make 3072, with the third at offset 2048. The remaining slots must
  // have null buffers, not pointers to the end of the block.
  EXPECT_EQ(SpriteSlotBlockBytes, 3072);
  EXPECT_EQ(SpriteSaveSlots.fixed[2].buffer, SpriteSlotBlock + 2048);
  for (int i = 3; i < 40; ++i) EXPECT_EQ(SpriteSaveSlots.fixed[i].buffer, nullptr) << i;
}

}  // namespace
}  // namespace imagestest
