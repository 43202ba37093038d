// Save-under slots: the fixed and pool lists, their refusals, the restore-all loops, the grab,
// the pointer-table draws and the move along a line.
#include <gtest/gtest.h>

#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/sprites/SpriteSlots.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using spritetest::TestPort;

namespace {

// An opaque w x h sprite of one colour.
std::vector<uint8_t> Solid(int w, int h, uint8_t colour) {
  std::vector<uint8_t> body;
  for (int r = 0; r < h; ++r) {
    for (int left = w; left > 0; left -= 127) {
      body.push_back((uint8_t)(left < 127 ? left : 127));
      body.push_back(colour);
    }
    body.push_back(0);
  }
  return gwtools::MakeSpriteRecord(body, w, h);
}

class SpriteSlots : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    memcpy(savedSizes_, SpriteSlotSizes, sizeof savedSizes_);
    // The launcher's table: 0, then 102400 for slots 0, 3, 30 and 31, 25600 for the others.
    SpriteSlotSizes[0] = 0;
    for (int i = 1; i < 40; ++i)
      SpriteSlotSizes[i] = (i == 1 || i == 4 || i == 31 || i == 32) ? 102400 : 25600;
    savedPool_ = WorkBuffers[13];
    savedTable_ = WorkBuffers[15];
    pool_.assign(500000, 0);
    table_.assign(1024, 0);
    WorkBuffers[13] = pool_.data();
    WorkBuffers[15] = table_.data();
    FreeSpriteSlotBlock();
    ResetSpriteSlots();
    ResetSpritePool();
  }
  void TearDown() override {
    FreeSpriteSlotBlock();
    WorkBuffers[13] = savedPool_;
    WorkBuffers[15] = savedTable_;
    memcpy(SpriteSlotSizes, savedSizes_, sizeof savedSizes_);
    SpriteTest::TearDown();
  }

  int32_t savedSizes_[40];
  uint8_t* savedPool_ = nullptr;
  uint8_t* savedTable_ = nullptr;
  std::vector<uint8_t> pool_, table_;
};

}  // namespace

TEST_F(SpriteSlots, PoolBuffersFollowTheSizesOfTheSlotsBefore) {
  ts::SpriteBuffer a(Solid(10, 10, 1)), b(Solid(6, 10, 2)), c(Solid(3, 3, 3));
  TestPort port(40, 30);
  SpritePoolDrawSave(port.get(), a.get(), 1, 1, 0, 0);
  EXPECT_EQ(SpriteSaveSlots.pool[0].buffer, pool_.data());
  EXPECT_EQ(SpriteSaveSlots.pool[0].size, 100);
  SpritePoolDrawSave(port.get(), b.get(), 5, 5, 0, 0);
  EXPECT_EQ(SpriteSaveSlots.pool[1].buffer, pool_.data() + 100);
  SpritePoolDrawSave(port.get(), c.get(), 20, 2, 0, 1);
  EXPECT_EQ(SpriteSaveSlots.pool[2].buffer, pool_.data() + 160);
  EXPECT_EQ(SpriteSaveSlots.poolCount, 3);
  EXPECT_EQ(SpriteSaveSlots.pool[2].x, 20);
  EXPECT_EQ(SpriteSaveSlots.pool[2].sprite, c.get());
}

TEST_F(SpriteSlots, RestoringAllGivesThePictureBackLastSavedFirst) {
  ts::SpriteBuffer a(Solid(10, 8, 1)), b(Solid(7, 9, 2)), c(Solid(12, 3, 3));
  TestPort port(40, 30);
  const std::vector<uint8_t> before = port.Pixels();
  SpriteSlotDrawSave(port.get(), a.get(), 2, 2);
  SpriteSlotDrawSave(port.get(), b.get(), 6, 4);
  SpriteSlotDrawSave(port.get(), c.get(), 0, 5);
  EXPECT_EQ(SpriteSaveSlots.fixedCount, 3);
  EXPECT_NE(port.Pixels(), before);
  RestoreAllSpriteSlots(port.get());
  EXPECT_EQ(port.Pixels(), before);
  // The pool, at a reduction.
  for (int16_t n : {0, 1, 3}) {
    ResetSpritePool();
    SpritePoolDrawSave(port.get(), a.get(), 2, 2, 0, n);
    SpritePoolDrawSave(port.get(), b.get(), 4, 3, 0, n);
    SpritePoolDrawSave(port.get(), c.get(), 1, 4, 0, n);
    EXPECT_NE(port.Pixels(), before) << n;
    RestoreAllPoolSlots(port.get(), n);
    EXPECT_EQ(port.Pixels(), before) << n;
  }
  EXPECT_TRUE(port.Balanced());
  // Restoring slots that hold nothing, or lie outside their lists, does nothing.
  ResetSpriteSlots();
  ResetSpritePool();
  const int locks = port.LockCalls();
  for (int16_t i : {0, 5, -1, 40, 39, 200}) SpriteSlotRestore(port.get(), i);
  for (int16_t i : {0, -1, 110, 109}) SpritePoolRestore(port.get(), i, 0);
  RestoreAllSpriteSlots(port.get());
  EXPECT_EQ(port.LockCalls(), locks);
}

TEST_F(SpriteSlots, FullListsAndBuffersTooSmallRefuseTheSave) {
  ts::SpriteBuffer dot(Solid(1, 1, 9));
  TestPort port(8, 8);
  // 39 fixed slots have buffers; the 40th has no size.
  for (int i = 0; i < 40; ++i) SpriteSlotDrawSave(port.get(), dot.get(), 0, 0);
  EXPECT_EQ(SpriteSaveSlots.fixedCount, 39);
  EXPECT_EQ(port.LockCalls(), 39);
  // Slot 0 holds 102400 bytes, slot 1 25600.
  ResetSpriteSlots();
  ts::SpriteBuffer big(Solid(321, 320, 4)), fits(Solid(320, 81, 4));
  TestPort wide(330, 330);
  const std::vector<uint8_t> before = wide.Pixels();
  SpriteSlotDrawSave(wide.get(), big.get(), 0, 0);
  EXPECT_EQ(SpriteSaveSlots.fixedCount, 0);
  EXPECT_EQ(wide.Pixels(), before);
  SpriteSlotDrawSave(wide.get(), fits.get(), 0, 0);
  SpriteSlotDrawSave(wide.get(), fits.get(), 0, 0);
  EXPECT_EQ(SpriteSaveSlots.fixedCount, 1);
  RestoreAllSpriteSlots(wide.get());
  EXPECT_EQ(wide.Pixels(), before);

  // 110 pool slots, then the list is full.
  for (int i = 0; i < 111; ++i) SpritePoolDrawSave(port.get(), dot.get(), 1, 1, 0, 0);
  EXPECT_EQ(SpriteSaveSlots.poolCount, 110);
  // Saves up to the pool's 500000 bytes, and none past them.
  ResetSpritePool();
  ts::SpriteBuffer half(Solid(500, 500, 6)), one(Solid(1, 1, 6));
  TestPort huge(500, 500);
  const std::vector<uint8_t> hugeBefore = huge.Pixels();
  SpritePoolDrawSave(huge.get(), half.get(), 0, 0, 1, 0);
  SpritePoolDrawSave(huge.get(), half.get(), 0, 0, 1, 0);
  EXPECT_EQ(SpriteSaveSlots.poolCount, 2);
  const int locks = huge.LockCalls();
  SpritePoolDrawSave(huge.get(), one.get(), 0, 0, 0, 0);
  EXPECT_EQ(SpriteSaveSlots.poolCount, 2);
  EXPECT_EQ(huge.LockCalls(), locks);
  EXPECT_EQ(huge.Pixels(), hugeBefore);
}

TEST_F(SpriteSlots, AGrabComesBackInPlace) {
  uint32_t seed = 3;
  gwtools::SpritePicture pic = gwtools::RandomSpritePicture(seed, 13, 7, 0, 30);
  ts::SpriteBuffer s(gwtools::MakeSpriteRecord(ts::CompressPicture(pic, 0), 13, 7));
  TestPort port(20, 12);
  const std::vector<uint8_t> before = port.Pixels();
  SpritePoolDrawSave(port.get(), s.get(), 4, 3, 1, 0);
  EXPECT_EQ(port.Pixels(), before);
  SpriteDraw(port.get(), s.get(), 4, 3);
  SpritePoolRestore(port.get(), 0, 0);
  EXPECT_EQ(port.Pixels(), before);
  EXPECT_TRUE(port.Balanced());
}

TEST_F(SpriteSlots, PointerTableDraws) {
  ts::SpriteBuffer a(gwtools::MakeSpriteRecord({0x02, 5, 0}, 2, 1, 7, -3)),
      b(gwtools::MakeSpriteRecord({0x81, 6, 0, 0x81, 6, 0}, 1, 2, 9, 4));
  // A table as an area holds it: pointers one after another at an odd address.
  std::vector<uint8_t> area(1 + 2 * sizeof(void*));
  SpriteHeader* pointers[2] = {a.get(), b.get()};
  memcpy(area.data() + 1, pointers, sizeof pointers);
  const void* table = area.data() + 1;
  EXPECT_EQ(SpriteTablePos(table, 0, 0), 7);
  EXPECT_EQ(SpriteTablePos(table, 0, 1), -3);
  EXPECT_EQ(SpriteTablePos(table, 1, 2), 0);
  EXPECT_EQ(SpriteTableSize(table, 1, 0), 1);
  EXPECT_EQ(SpriteTableSize(table, 1, 1), 2);
  EXPECT_EQ(SpriteTableSize(table, 1, 2), 0);

  TestPort port(10, 8);
  SpriteTableDraw(port.get(), table, 1, 3, -1);  // y is sign-extended: one row above the port
  EXPECT_EQ(port.at(3, 0), 6);
  EXPECT_NE(port.at(3, 1), 6);
  // Object areas: drawn only from a loaded area and within its sprites.
  const AreaTableRecord<OBJECT_AREA_SLOTS> saved = objareas;
  objareas.count = 1;
  objareas.start[0] = area.data() + 1;
  objareas.sprites[0] = 2;
  TestPort other(10, 8, 8, true, 8);
  const std::vector<uint8_t> before = other.Pixels();
  ObjectSpriteDraw(other.get(), 0, 2, 0, 0);
  ObjectSpriteDraw(other.get(), 1, 0, 0, 0);
  ObjectSpriteDraw(other.get(), -1, 0, 0, 0);
  EXPECT_EQ(other.Pixels(), before);
  EXPECT_EQ(other.LockCalls(), 0);
  ObjectSpriteDraw(other.get(), 0, 0, 4, 4);
  EXPECT_EQ(other.at(4, 4), 5);
  EXPECT_EQ(other.at(5, 4), 5);
  objareas = saved;

  // The stipple at 16-bit coordinates: the row restart off.
  ts::SpriteBuffer row(gwtools::MakeSpriteRecord({0x03, 8, 0, 0x03, 8, 0}, 3, 2));
  TestPort dots(8, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) dots.at(c, r) = 0;
  SpriteDrawStippleAt(dots.get(), row.get(), 0, 0, 1);
  EXPECT_EQ(dots.at(0, 0) + dots.at(1, 0) + dots.at(2, 0), 8);
  EXPECT_EQ(dots.at(0, 1) + dots.at(1, 1) + dots.at(2, 1), 16);
}

TEST_F(SpriteSlots, MoveAlongALineDrawsAtEveryStepAndOnceMore) {
  ts::SpriteBuffer s(Solid(4, 3, 200));
  SpriteHeader* pointers[1] = {s.get()};
  const Port savedWork = WorkPort, savedScreen = ScreenPort;
  struct Case {
    int every, draws;
  };
  for (const Case& c : {Case{1, 12}, Case{2, 6}, Case{20, 1}}) {
    TestPort work(32, 16);
    WorkPort = *work.get();
    const std::vector<uint8_t> before = work.Pixels();
    MoveSpriteAlongLine(0, 0, 10, 3, 0, (int16_t)c.every, pointers, 0);
    // Each draw locks once; each restore but the first (slot 0 still empty) too.
    EXPECT_EQ(work.LockCalls(), 2 * c.draws - 1) << c.every;
    // What stays is the sprite at the end of the line over the picture as it was.
    std::vector<uint8_t> expect = before;
    for (int r = 3; r < 6; ++r)
      for (int x = 10; x < 14; ++x) expect[(size_t)r * work.pitch() + x] = 200;
    EXPECT_EQ(work.Pixels(), expect) << c.every;
    EXPECT_EQ(SpriteSaveSlots.fixedCount, 1);
    EXPECT_TRUE(work.Balanced());
  }
  WorkPort = savedWork;
  ScreenPort = savedScreen;
}
