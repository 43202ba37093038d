// The index readers, the loading of one anim's memory, corrupt index and sprite files, and the
// engine-wide settings with the sprite file.
#include <gtest/gtest.h>

#include "AnimTestEnv.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "SpriteBanks.h"
#include "Testing.h"

using namespace animtest;

namespace {

// Builds small index and sprite files with gwtools, opens them through the fixture's Open and
// checks what the engine reads, refuses and reports. The Idx readers are called directly on
// gAnimIdxFile; later tests go through SetupAnimInfo, the add calls and the engine-wide functions,
// where a failure shows up as a return value plus message boxes. The tests share the engine's
// globals (engine, index handle, sprite bank, port) and the box list, which ClearBoxes empties
// before a step whose reports are compared. Only one engine can exist at a time, so a loop that
// opens new files first destroys the engine and closes the sprite file.
class AnimFiles : public AnimTest {};

// Group 0: key 1 twice (sets 0 and 1), key 2; group 1 has no entries.
gwtools::IdxFile TwoGroups(gwtools::IdxLayout* = nullptr) {
  gwtools::IdxFile f;
  // The arguments are first sprite, frame count and loops. Set 0 therefore runs from Start 0 to
  // End 0 + 5 - 1 = 4, and the odd loop count 7 marks set 1 when it is read back.
  f.sets = {gwtools::MakeIdxSet(0, 5, 1), gwtools::MakeIdxSet(4, 2, 7),
            gwtools::MakeIdxSet(6, 1, 1)};
  gwtools::IdxGroup g0;
  g0.spriteBase = 0;
  // The last argument picks the set. Key 2 carries three different values, 9, 8 and 7, so a reader
  // that mixes up the order of the key's fields finds no match.
  g0.entries = {gwtools::MakeIdxEntry(1, 0, 0, 0, 0), gwtools::MakeIdxEntry(1, 0, 0, 0, 1),
                gwtools::MakeIdxEntry(2, 9, 8, 7, 2)};
  gwtools::IdxGroup g1;
  g1.spriteBase = 3;
  f.groups = {g0, g1};
  return f;
}

}  // namespace

TEST_F(AnimFiles, ReadersFindTheFirstMatchAndRefuseWhatLiesOutside) {
  gwtools::IdxLayout layout;
  const gwtools::IdxFile f = TwoGroups();
  // The writer fills in the layout with the real offsets of entry tables and sets, so the checks
  // below need no offsets worked out by hand.
  const std::string bytes = gwtools::WriteIdxFile(f, &layout);
  Open(bytes, gwtools::SolidBlockAni(10));
  const HANDLE h = gAnimIdxFile;

  IDXHEADER header;
  ASSERT_EQ(IdxReadHeader(h, &header, 1), 1);
  EXPECT_EQ(header.EntryOfst, layout.entryTables[1]);
  EXPECT_EQ(header.EntryCount, 0);
  EXPECT_EQ(header.SpriteBase, 3);
  // Negative groups, groups past the file and null buffers or handles fail.
  EXPECT_EQ(IdxReadHeader(h, &header, -1), 0);
  // A header is 12 bytes, so this is a group whose header starts behind the last byte: in a file
  // of 200 bytes it would be 200 / 12 + 1 = 17, at offset 204.
  EXPECT_EQ(IdxReadHeader(h, &header, (int32_t)bytes.size() / 12 + 1), 0);
  EXPECT_EQ(IdxReadHeader(h, nullptr, 0), 0);
  EXPECT_EQ(IdxReadHeader(nullptr, &header, 0), 0);
  EXPECT_EQ(IdxReadHeader(INVALID_HANDLE_VALUE, &header, 0), 0);

  IDXENTRY e;
  // 77 is a marker no call returns. It separates an index that was set to -1, because the group
  // was read and holds no match, from one that was not written at all, as for group 50, which has
  // no header here.
  int32_t index = 77;
  ASSERT_EQ(IdxFindEntry(h, 0, 1, 0, 0, 0, &e, &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(e.SetOfst, layout.setOffsets[0]);
  EXPECT_EQ(e.NumFrames, 5);
  ASSERT_EQ(IdxFindEntry(h, 0, 2, 9, 8, 7, &e, &index), 1);
  EXPECT_EQ(index, 2);
  // Only the last key field differs from the stored 2/9/8/7, so a comparison that stops early
  // would wrongly succeed.
  EXPECT_EQ(IdxFindEntry(h, 0, 2, 9, 8, 6, &e, &index), 0);
  EXPECT_EQ(index, -1);
  index = 77;
  EXPECT_EQ(IdxFindEntry(h, 1, 1, 0, 0, 0, &e, &index), 0);
  EXPECT_EQ(index, -1);
  index = 77;
  EXPECT_EQ(IdxFindEntry(h, 50, 1, 0, 0, 0, &e, &index), 0);
  EXPECT_EQ(index, 77);
  // An entry index that would pass 32 bits is refused, not wrapped.
  EXPECT_EQ(IdxReadEntry(h, &e, INT32_MAX, INT32_MAX), 0);
  EXPECT_EQ(IdxReadEntry(h, &e, -1, layout.entryTables[0]), 0);

  // The skip flag leaves the file just behind the MovDeltas.
  SETENTRY set;
  ASSERT_EQ(IdxReadSetEntry(h, layout.setOffsets[0], &set, 5, nullptr, 1), 1);
  DWORD at = 0;
  ASSERT_EQ(WinFileTell(h, &at, nullptr), 1);
  // The set itself takes 20 bytes and each MovDelta 6, so five frames put the position 20 + 30 =
  // 50 bytes behind the set's offset. Without the flag it stays at 20, where the MovDeltas begin.
  EXPECT_EQ((int32_t)at, layout.setOffsets[0] + 20 + 5 * 6);
  ASSERT_EQ(IdxReadSetEntry(h, layout.setOffsets[0], &set, 5, nullptr, 0), 1);
  ASSERT_EQ(WinFileTell(h, &at, nullptr), 1);
  EXPECT_EQ((int32_t)at, layout.setOffsets[0] + 20);
  EXPECT_EQ(set.Start, 0);
  EXPECT_EQ(set.End, 4);
  EXPECT_EQ(set.Loops, 1);
  // Room for the largest count the reader accepts, 256.
  MovDelta deltas[256];
  ASSERT_EQ(IdxReadSetEntry(h, layout.setOffsets[1], &set, 2, deltas, 0), 1);
  EXPECT_EQ(set.Loops, 7);
  // Counts that disagree with the set, or leave 1..256, are refused.
  EXPECT_EQ(IdxReadSetEntry(h, layout.setOffsets[0], &set, 4, nullptr, 1), 0);
  EXPECT_EQ(IdxReadSetEntry(h, layout.setOffsets[0], &set, 0, nullptr, 1), 0);
  // The last set's MovDeltas end the file: one byte short is a failure.
  EXPECT_EQ(IdxReadSetEntry(h, (int32_t)bytes.size() - 20 - 6, &set, 1, deltas, 0), 1);
  EXPECT_EQ(IdxReadSetEntry(h, (int32_t)bytes.size() - 20 - 5, &set, 1, deltas, 0), 0);

  IDXENTRY entries[3];
  // The count goes in as the number wanted and comes back as 0 after a failed read, so it has to
  // be set again before each call.
  int32_t count = 3;
  ASSERT_EQ(IdxReadEntries(h, entries, layout.entryTables[0], 1, &count), 1);
  EXPECT_EQ(entries[2].A, 2);
  EXPECT_EQ(entries[2].M, 7);
  count = 3;
  EXPECT_EQ(IdxReadEntries(h, entries, layout.entryTables[0], 2, &count), 1);
  count = 3;
  EXPECT_EQ(IdxReadEntries(h, entries, (int32_t)bytes.size() - 20, 1, &count), 0);
  EXPECT_EQ(count, 0);
  SETENTRY sets[2];
  count = 2;
  ASSERT_EQ(IdxReadSetEntries(h, sets, layout.setOffsets[0], 0, &count), 1);
  EXPECT_EQ(sets[0].End, 4);
  count = 1;
  EXPECT_EQ(IdxReadSetEntries(h, sets, (int32_t)bytes.size() - 10, 0, &count), 0);
  EXPECT_EQ(count, 0);
  // A tag is eight characters and the reader adds the terminating zero, hence nine. Starting 7
  // bytes before the end of the file leaves one character too few.
  char tag[9];
  ASSERT_EQ(IdxReadTag(h, tag, 0), 1);
  EXPECT_EQ(tag[8], 0);
  EXPECT_EQ(IdxReadTag(h, tag, (int32_t)bytes.size() - 7), 0);
  EXPECT_EQ(IdxReadTag(h, nullptr, 0), 0);
}

TEST_F(AnimFiles, BlockLoadSizesTheThreeBlocks) {
  // Sprites: 0..3 frames 4x4, 4 a 300x300 frame, 5 a 20x20 idle, 6 a 2x3 idle.
  const std::string ani =
      gwtools::SolidBlockAni({{4, 4}, {4, 4}, {4, 4}, {4, 4}, {300, 300}, {20, 20}, {2, 3}});
  // The last sprite of a set is its idle sprite. The first set, sprites 3 to 5, thus has two
  // frames to play and idle sprite 5; the second consists of idle sprite 6 alone.
  Open(OneGroup({gwtools::MakeIdxSet(3, 3, 1), gwtools::MakeIdxSet(6, 1, 1)}), ani);
  const auto records =
      gwtools::SolidBlockRecords({{4, 4}, {4, 4}, {4, 4}, {4, 4}, {300, 300}, {20, 20}, {2, 3}});

  // Frames 3 and 4 (a 300x300 one), idle 5 (20x20): the save buffer is 90000 bytes.
  IDXENTRY key = Key(1);
  const STARTPOS zero = Pos(0, 0);
  AnimInfo info = {};
  // The anim's ID is (object ID + 1) * 100, so object 4 gives 500. The call also writes the entry
  // it found back into the key, which is where NumFrames comes from.
  ASSERT_EQ(SetupAnimInfo(4, &key, 0, &zero, &zero, &info), 1);
  EXPECT_EQ(info.ID, 500);
  EXPECT_EQ(info.GroupID, 0);
  EXPECT_EQ(key.NumFrames, 3);
  EXPECT_EQ(info.SaveMem.size, 90000);
  // The block starts with a table of three pointers, one per sprite of the set, followed by the
  // records of the two played frames. The third pointer stays null and ends the table; the idle
  // sprite's record lies in its own block behind a single pointer.
  EXPECT_EQ(info.AnimMem.size,
            (int32_t)(3 * sizeof(void*) + records[3].size() + records[4].size()));
  EXPECT_EQ(info.IdleMem.size, (int32_t)(sizeof(void*) + records[5].size()));
  SpriteHeader** table = AnimFrameTable(info.AnimMem);
  ASSERT_NE(table[0], nullptr);
  EXPECT_EQ(table[1]->width, 300);
  EXPECT_EQ(table[2], nullptr);
  EXPECT_EQ(AnimIdleSprite(info.IdleMem)->width, 20);
  EXPECT_EQ(SpriteSaveArea(table[0]), nullptr);

  // Borrowed frames and idle sprite: only the save buffer is allocated, sized over them.
  const size_t blocks = w32::TestGlobalBlockCount();
  AnimInfo borrowed = {};
  // The size field doubles as the ownership mark: with ANIM_BLOCK_BORROWED the pointer is used as
  // it is, and nothing is loaded into it or freed through it. The lender must stay alive as long
  // as the borrower, which is why info is freed last.
  borrowed.AnimMem = {info.AnimMem.ptr, ANIM_BLOCK_BORROWED};
  borrowed.IdleMem = {info.IdleMem.ptr, ANIM_BLOCK_BORROWED};
  // The previous setup wrote its result into the key, so a fresh one is made for each call.
  key = Key(1);
  ASSERT_EQ(SetupAnimInfo(4, &key, 0, &zero, &zero, &borrowed), 1);
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocks + 1);
  EXPECT_EQ(borrowed.SaveMem.size, 90000);
  EXPECT_EQ(borrowed.AnimMem.ptr, info.AnimMem.ptr);
  // Freeing leaves the borrowed blocks alone.
  AnimFreeMemory(&borrowed.AnimMem, &borrowed.IdleMem, &borrowed.SaveMem);
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocks);
  EXPECT_EQ(borrowed.AnimMem.size, ANIM_BLOCK_BORROWED);
  EXPECT_EQ(borrowed.SaveMem.size, 0);

  // A set without frames: one null slot, the idle sprite, a save buffer of its size.
  AnimInfo empty = {};
  key = Key(2);
  ASSERT_EQ(SetupAnimInfo(0, &key, 0, &zero, &zero, &empty), 1);
  EXPECT_EQ(empty.AnimMem.size, (int32_t)sizeof(void*));
  EXPECT_EQ(AnimFrameTable(empty.AnimMem)[0], nullptr);
  // With no played frames the idle sprite alone decides the size: 2 * 3 = 6 bytes.
  EXPECT_EQ(empty.SaveMem.size, 6);
  AnimFreeMemory(&empty.AnimMem, &empty.IdleMem, &empty.SaveMem);
  AnimFreeMemory(&info.AnimMem, &info.IdleMem, &info.SaveMem);
  EXPECT_EQ(info.AnimMem.ptr, nullptr);
  EXPECT_EQ(info.AnimMem.size, 0);
}

TEST_F(AnimFiles, WithoutASpriteFileOnlyTheSetupReports) {
  Open(OneGroup({gwtools::MakeIdxSet(0, 3, 1)}), gwtools::SolidBlockAni(4));
  // Only the sprite file is closed. The index stays open, so the setup can still find the entry
  // and fails when it needs the sprites.
  ASSERT_EQ(AnimEngineCloseAnimFile(), 1);
  ClearBoxes();
  IDXENTRY key = Key(1);
  const STARTPOS zero = Pos(0, 0);
  AnimInfo info = {};
  EXPECT_EQ(SetupAnimInfo(3, &key, 0, &zero, &zero, &info), 0);
  // The whole list is compared, so a second box from the block loading would fail the test. The 3
  // is the object ID passed in.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Failed to SetupAnimInfo 3"});
}

// A corrupt index or sprite file makes the add fail with the reader's report, and leaves no
// memory behind.
TEST_F(AnimFiles, CorruptFilesAreRefusedWithTheirReport) {
  struct Case {
    const char* name;
    // Changes the index before it is written, or the group that is asked for. The lambdas capture
    // nothing, which lets them convert to this plain function pointer.
    void (*corrupt)(gwtools::IdxFile& idx, int32_t& group);
    const char* report;
  };
  const Case cases[] = {
      {"group past the headers", [](gwtools::IdxFile&, int32_t& g) { g = 40; },
       "SetupAnimInfo - Failed to Get IDXHDR - GroupID 40"},
      {"negative group", [](gwtools::IdxFile&, int32_t& g) { g = -2; },
       "SetupAnimInfo - Failed to Get IDXHDR - GroupID -2"},
      {"entry table past the end",
       [](gwtools::IdxFile& f, int32_t&) { f.groups[0].entryOffset = 5000; },
       "SetupAnimInfo - Failed to Find IDXENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"entry count larger than the table",
       [](gwtools::IdxFile& f, int32_t&) {
         // Key 1 must be gone from the table, otherwise the search would stop at the first entry
         // and never run into the false count.
         f.groups[0].entries[0].a = 9;
         f.groups[0].entryCount = 100000;
       },
       "SetupAnimInfo - Failed to Find IDXENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"set offset past the end",
       [](gwtools::IdxFile& f, int32_t&) { f.groups[0].entries[0].setOffset = 4000; },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"negative set offset",
       [](gwtools::IdxFile& f, int32_t&) { f.groups[0].entries[0].setOffset = -8; },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"#Frames 0", [](gwtools::IdxFile& f, int32_t&) { f.groups[0].entries[0].frames = 0; },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"#Frames 257",
       [](gwtools::IdxFile& f, int32_t&) { f.sets[0] = gwtools::MakeIdxSet(0, 257, 1); },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"#Frames not End - Start + 1", [](gwtools::IdxFile& f, int32_t&) { f.sets[0].end = 2; },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"End below Start",
       [](gwtools::IdxFile& f, int32_t&) {
         // End - Start + 1 is 1 - 3 + 1 = -1, the same as the frame count below. The two agree, so
         // only the check of the range 1..256 can refuse this set.
         f.sets[0].start = 3;
         f.sets[0].end = 1;
         f.groups[0].entries[0].frames = -1;
       },
       "SetupAnimInfo - Failed to Find SETENTRY - GroupID 0 A/W/D/M 1/0/0/0"},
      {"sprites past the bank", [](gwtools::IdxFile& f, int32_t&) { f.groups[0].spriteBase = 8; },
       "WARNING: Could Get block sprite file size.."},
      {"negative sprite base", [](gwtools::IdxFile& f, int32_t&) { f.groups[0].spriteBase = -1; },
       "WARNING: Could Get block sprite file size.."},
      {"sprite base near the top of 32 bits",
       [](gwtools::IdxFile& f, int32_t&) { f.groups[0].spriteBase = INT32_MAX - 1; },
       "WARNING: Could Get block sprite file size.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gwtools::IdxFile idx = OneGroup({gwtools::MakeIdxSet(0, 5, 1)});
    int32_t group = 0;
    c.corrupt(idx, group);
    // The bank holds sprites 0 to 9. Base 8 turns the set's 0..4 into 8..12, past the end, and
    // with base INT32_MAX - 1 the third sprite already exceeds 32 bits.
    Open(idx, gwtools::SolidBlockAni(10));
    ClearBoxes();
    IDXENTRY key = Key(1);
    const STARTPOS p = Pos(1, 1);
    int32_t id = 55;
    EXPECT_EQ(AnimEngineAddAnim(-1, group, &key, &p, &p, &id), 0);
    const auto boxes = Boxes();
    // Calling front or back on an empty vector is undefined, so the test has to stop here if
    // nothing was reported.
    ASSERT_FALSE(boxes.empty());
    // The first box names the cause found deepest down, the last one the add that failed because
    // of it.
    EXPECT_EQ(boxes.front(), c.report);
    EXPECT_EQ(boxes.back(), "AnimEngineAddAnim - Failed to create AnimObj");
    // A failed add leaves the caller's ID as it was.
    EXPECT_EQ(id, 55);
    // Checked while the engine still exists, so that destroying it cannot hide memory left behind
    // by the failed add.
    EXPECT_EQ(LogAllocTotal, allocBase_);
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBase_);
    AnimEngineDestroy();
    AnimEngineCloseAnimFile();
  }
}

TEST_F(AnimFiles, SpriteRecordsTheBlittersCannotDrawFailTheLoad) {
  // Record 2 of five, replaced by each bad record in turn.
  std::vector<uint8_t> wide = {3, 7, 0};  // three pixels in a row of two
  std::vector<uint8_t> skipPast = {0x80, 2, 1, 7, 0};
  std::vector<uint8_t> noEnd = {2, 7};
  std::vector<uint8_t> literalCut = {0x84, 1, 2, 0};
  std::vector<uint8_t> shortRows = {2, 7, 0};  // one row of the two
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
  };
  const Case cases[] = {
      {"width 0", gwtools::MakeSpriteRecord({0, 0}, 0, 2)},
      {"height 0", gwtools::MakeSpriteRecord({0}, 2, 0)},
      {"negative width", gwtools::MakeSpriteRecord({2, 7, 0}, -2, 1)},
      {"a run past the width", gwtools::MakeSpriteRecord(wide, 2, 1)},
      {"a skip past the width", gwtools::MakeSpriteRecord(skipPast, 2, 1)},
      {"a row without its end", gwtools::MakeSpriteRecord(noEnd, 2, 1)},
      {"a literal run past the body", gwtools::MakeSpriteRecord(literalCut, 4, 1)},
      {"fewer rows than the height", gwtools::MakeSpriteRecord(shortRows, 2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto records = gwtools::SolidBlockRecords(std::vector<gwtools::AniBlock>(5));
    // The set covers records 0 to 4 with 4 as the idle sprite, so the bad record is a played frame
    // with good ones on both sides.
    records[2] = c.record;
    Open(OneGroup({gwtools::MakeIdxSet(0, 5, 1)}), gwtools::BuildSpriteBank(records));
    ClearBoxes();
    EXPECT_EQ(AddAnim(1, 0, 0), -1);
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "CAnimEngine - Block Load - LOAD");
    EXPECT_EQ(LogAllocTotal, allocBase_);
    AnimEngineDestroy();
    AnimEngineCloseAnimFile();
  }
  // A record whose index entry reaches past the file's end.
  auto records = gwtools::SolidBlockRecords(std::vector<gwtools::AniBlock>(5));
  std::string bank = gwtools::BuildSpriteBank(records);
  // Cutting the finished bank leaves its index describing the full length, so the last record now
  // claims three bytes that are gone.
  bank.resize(bank.size() - 3);
  Open(OneGroup({gwtools::MakeIdxSet(0, 5, 1)}), bank);
  ClearBoxes();
  EXPECT_EQ(AddAnim(1, 0, 0), -1);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().front(), "CAnimEngine - Block Load - LOAD");
}

// ---------------------------------------------------------------- settings and the sprite file

TEST_F(AnimFiles, SettingsHoldWithoutAnEngineAndAcrossEngines) {
  // A second port at another address; the engine keeps the pointer and not a copy, as the
  // comparison with its address below shows.
  Port other = *port_.get();
  EXPECT_EQ(AnimEngineSetPort(nullptr), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"AnimEngineSetPort - Illegal Port"});
  EXPECT_EQ(gAnimPort, port_.get());
  EXPECT_EQ(AnimEngineSetPort(&other), 1);
  EXPECT_EQ(gAnimPort, &other);
  // The copy dies with this test, so the fixture's port has to be put back before anything uses
  // gAnimPort again.
  EXPECT_EQ(AnimEngineSetPort(port_.get()), 1);
  EXPECT_EQ(AnimEngineSetDrawEnabled(0), 1);
  EXPECT_EQ(AnimEngineSetChildUpdateByParent(0), 1);
  Open(OneGroup({gwtools::MakeIdxSet(0, 3, 1)}), gwtools::SolidBlockAni(4));
  EXPECT_EQ(AnimEngineDestroy(), 1);
  // The settings were made before the first engine existed. Neither creating nor destroying an
  // engine may reset them, so the second engine still finds both switches at 0.
  ASSERT_EQ(AnimEngineInit("test"), 1);
  EXPECT_EQ(gAnimDrawEnabled, 0);
  EXPECT_EQ(gChildUpdateByParent, 0);
  EXPECT_EQ(gAnimPort, port_.get());
}

TEST_F(AnimFiles, SpriteFileOpensClosesAndReplaces) {
  // The two extensions differ in case and both files must be found by the loader.
  drive_.WriteAni("a.ANI", gwtools::SolidBlockAni(3));
  drive_.WriteAni("b.ani", gwtools::SolidBlockAni(5));
  EXPECT_EQ(AnimEngineCloseAnimFile(), 0);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(AnimEngineLoadAnimFile("a"), 1);
  const int32_t first = gAnimSpriteBank;
  EXPECT_EQ(gSpriteBanksOpen, 1);
  // The extension is replaced; a second file takes the place of the first.
  ASSERT_EQ(AnimEngineLoadAnimFile("b.spr"), 1);
  EXPECT_EQ(gSpriteBanksOpen, 1);
  EXPECT_NE(gAnimSpriteBank, -1);
  // The sprite count tells the banks apart: 3 would be the first file, 5 is the second.
  EXPECT_EQ(gSpriteBanks[gAnimSpriteBank].header.count, 5);
  (void)first;
  // A file that does not open keeps the one that is open.
  EXPECT_EQ(AnimEngineLoadAnimFile("missing"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could not load Anim sprite file."});
  EXPECT_EQ(gSpriteBanks[gAnimSpriteBank].header.count, 5);
  EXPECT_EQ(AnimEngineCloseAnimFile(), 1);
  EXPECT_EQ(gAnimSpriteBank, -1);
  EXPECT_EQ(AnimEngineCloseAnimFile(), 0);
  EXPECT_EQ(gSpriteBanksOpen, 0);
}

TEST_F(AnimFiles, NamesTooLongForThePathAreRefusedBeforeAnyExit) {
  const std::string longName(250, 'x');
  EXPECT_EQ(AnimEngineLoadAnimFile(longName.c_str()), 0);
  // An index that cannot be opened ends the process, as the death test at the end shows. A name
  // that is too long has to be turned away before that point, with a box and a return of 0.
  EXPECT_EQ(AnimEngineInit(longName.c_str()), 0);
  EXPECT_EQ(AnimEngineInit(std::string(300, 'y').c_str()), 0);
  EXPECT_EQ(gAnimEngine, nullptr);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"WARNING: Could not load Anim sprite file.",
                                      "Failed to open IDX file!", "Failed to open IDX file!"}));
}

TEST_F(AnimFiles, InitAndDestroy) {
  EXPECT_EQ(AnimEngineDestroy(), 0);
  Open(OneGroup({gwtools::MakeIdxSet(0, 3, 1)}), gwtools::SolidBlockAni(4), false);
  CAnimEngine* engine = gAnimEngine;
  const HANDLE index = gAnimIdxFile;
  EXPECT_TRUE(AnimIdxHandleValid(index));
  ClearBoxes();
  // The refusal comes before anything is touched: the engine pointer and the index handle are
  // still the ones saved above.
  EXPECT_EQ(AnimEngineInit("test"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Animation engine already exists!"});
  EXPECT_EQ(gAnimEngine, engine);
  EXPECT_EQ(gAnimIdxFile, index);
  // A new engine is paused: nothing runs until it is started.
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(AnimEngineDestroy(), 1);
  EXPECT_EQ(gAnimEngine, nullptr);
  // Destroying the engine also closes the index file and leaves the global handle invalid. The
  // sprite file has its own close call.
  EXPECT_FALSE(AnimIdxHandleValid(gAnimIdxFile));
  EXPECT_EQ(AnimEngineDestroy(), 0);
}

using AnimFilesDeathTest = AnimFiles;

TEST_F(AnimFilesDeathTest, AMissingIndexEndsTheProgram) {
  // This style runs the test binary again for the child process instead of carrying on from a
  // fork, which matters once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The call ends the process, so it runs in a child. Exit code 0 means an orderly exit; a crash
  // would fail the test.
  EXPECT_EXIT(AnimEngineInit("absent"), ::testing::ExitedWithCode(0), "");
}
