/*
 * Gives the animation tests a fresh engine world and the sprite index most of them play. SetUp
 * points the drawing globals at the guarded port and notes the allocation totals. Open then writes
 * the index and sprite files, loads them and creates the engine, and Tick moves the clock and runs
 * one cycle. TearDown takes it all down and compares the totals, so a test that leaves memory
 * behind fails even when its own checks pass.
 */
#include "AnimTestEnv.h"

#include "Core/display/Port.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "Testing.h"

namespace animtest {

IDXENTRY Key(uint8_t a, uint8_t w, uint8_t d, uint8_t m) {
  IDXENTRY e{};
  e.A = a;
  e.W = w;
  e.D = d;
  e.M = m;
  return e;
}

STARTPOS Pos(int32_t x, int32_t y, int32_t z) { return STARTPOS{x, y, z}; }

gwtools::IdxFile OneGroup(const std::vector<gwtools::IdxSet>& sets, int32_t spriteBase) {
  gwtools::IdxFile f;
  f.sets = sets;
  gwtools::IdxGroup g;
  g.spriteBase = spriteBase;
  for (size_t i = 0; i < sets.size(); ++i) {
    // Keys count from 1 in a single byte, so this holds for up to 255 sets; the 256th would wrap
    // to key 0.
    g.entries.push_back(gwtools::MakeIdxEntry((uint8_t)(i + 1), 0, 0, 0, (int)i));
  }
  f.groups.push_back(g);
  return f;
}

void AnimTest::SetUp() {
  w32::TestUseHeadless();
  w32::TestResetGlobalAllocFailures();
  InitSprites();
  UseDirDraw = 0;
  gClipRect = {0, 0, kPortW, kPortH};
  ClearSpriteRemap();
  gChildUpdateByParent = 1;
  gAnimDrawEnabled = 1;
  gAnimPort = port_.get();
  // Noted last, so that whatever InitSprites allocates belongs to the base. Anything allocated
  // later, by Open too, must be given back before TearDown compares.
  allocBase_ = LogAllocTotal;
  blocksBase_ = w32::TestGlobalBlockCount();
}

void AnimTest::TearDown() {
  w32::TestResetGlobalAllocFailures();
  AnimEngineDestroy();
  AnimEngineCloseAnimFile();
  for (int i = 0; i < kSpriteBankSlots; ++i)
    if (gSpriteBanks[i].inUse) SpriteBankClose(i);
  // port_ dies with the fixture, so the global must not go on pointing at it.
  gAnimPort = &WorkPort;
  EXPECT_TRUE(port_.GuardsIntact());
  EXPECT_EQ(LogAllocTotal, allocBase_);
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBase_);
}

void AnimTest::Open(const std::string& idxBytes, const std::string& ani, bool start) {
  drive_.WriteIdx("test.IDX", idxBytes);
  drive_.WriteAni("test.ANI", ani);
  // A failed ASSERT returns from Open alone; a test body that called it carries on.
  ASSERT_EQ(AnimEngineLoadAnimFile("test"), 1);
  ASSERT_EQ(AnimEngineInit("test"), 1);
  if (start) AnimEngineSetPause(0);
}

void AnimTest::Open(const gwtools::IdxFile& idx, const std::string& ani, bool start) {
  Open(gwtools::WriteIdxFile(idx), ani, start);
}

int AnimTest::Tick() {
  w32::TestClockAdvance(ANIM_CYCLE_MS);
  return AnimEngineUpdate();
}

int32_t AnimTest::AddAnim(uint8_t key, int32_t x, int32_t y, int32_t group, int32_t parent) {
  IDXENTRY k = Key(key);
  const STARTPOS p = Pos(x, y);
  const STARTCELL c = Pos(0, 0);
  int32_t id = -1;
  if (!AnimEngineAddAnim(parent, group, &k, &p, &c, &id)) return -1;
  return id;
}

std::vector<std::string> AnimTest::Boxes() const {
  std::vector<std::string> v;
  for (const auto& b : w32::TestShownBoxes()) v.push_back(b.text);
  return v;
}

bool AnimTest::Shown(const std::string& text) const {
  for (const auto& b : Boxes())
    if (b == text) return true;
  return false;
}

std::string AnimTest::LastBox() const {
  const auto boxes = Boxes();
  return boxes.empty() ? std::string() : boxes.back();
}

void AnimTest::ClearBoxes() { w32::TestClearShownBoxes(); }

}  // namespace animtest

namespace animtest {

gwtools::IdxFile StdIndex() {
  using gwtools::MakeIdxEntry;
  using gwtools::MakeIdxSet;
  gwtools::IdxFile f;
  f.sets = {MakeIdxSet(0, 5, 1, 1), MakeIdxSet(5, 3, 1),      MakeIdxSet(8, 1, 1),
            MakeIdxSet(0, 5, 3, 1), MakeIdxSet(0, 5, 255, 1), MakeIdxSet(0, 5, 20, 1),
            MakeIdxSet(0, 4, 4),    MakeIdxSet(4, 3, 1),      MakeIdxSet(0, 5, 3),
            MakeIdxSet(0, 3, 1),    MakeIdxSet(0, 4, 20)};
  // Links name groups, not sets: set 8 is played by group 2 and leads to group 1, while set 9 is
  // played by group 3 and leads back to it.
  f.sets[8].link[0] = 1;
  f.sets[9].link[0] = 3;
  gwtools::IdxGroup g0;
  for (int i = 0; i < 6; ++i) g0.entries.push_back(MakeIdxEntry((uint8_t)(i + 1), 0, 0, 0, i));
  gwtools::IdxGroup g1;
  g1.spriteBase = 10;
  g1.entries = {MakeIdxEntry(1, 0, 0, 0, 6), MakeIdxEntry(2, 0, 0, 0, 7)};
  gwtools::IdxGroup g2;
  g2.spriteBase = 20;
  g2.entries = {MakeIdxEntry(1, 0, 0, 0, 8)};
  gwtools::IdxGroup g3;
  g3.spriteBase = 30;
  g3.entries = {MakeIdxEntry(1, 0, 0, 0, 9)};
  gwtools::IdxGroup g4;
  g4.spriteBase = 10;
  g4.entries = {MakeIdxEntry(1, 0, 0, 0, 10)};
  f.groups = {g0, g1, g2, g3, g4};
  return f;
}

std::string StdAni() { return gwtools::SolidBlockAni(40); }

}  // namespace animtest
