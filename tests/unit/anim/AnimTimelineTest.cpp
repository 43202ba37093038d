// Objects tick by tick through the engine: which frame shows (one pixel tells, sprite k being of
// colour k + 1), where, and what each cycle returns; loops, queued sets, idle, pause, the idle
// callback, shared anims, families and kill-on-idle.
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestEnv.h"
#include "Core/platform/Log.h"
#include "Testing.h"

using namespace animtest;

namespace {

class AnimTimeline : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Open(StdIndex(), StdAni());
  }
};

struct Step {
  int result;  // of the cycle
  int colour;  // at (x, 10)
  int x;
};

int ReturnOne(CAnimObj*, CAnimObj*, int32_t, int32_t) { return 1; }

struct Timeline {
  const char* name;
  uint8_t key;
  // Run before the tick of that number (1 for the first).
  std::function<void(int32_t id, int tick)> before;
  std::vector<Step> steps;
};

std::vector<Step> Frames(int from, int count, int x0, int colour0 = 1, int frames = 4) {
  std::vector<Step> v;
  for (int i = 0; i < count; ++i) v.push_back({1, colour0 + (from + i) % frames, x0 + i});
  return v;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

}  // namespace

TEST_F(AnimTimeline, SetsPlayTickByTick) {
  const int32_t group0 = 0;
  const Timeline cases[] = {
      {"#Frames 5, Loops 1: four frames, then the idle sprite", 1, nullptr,
       Join({Frames(0, 4, 11), {{2, 5, 14}, {2, 5, 14}}})},
      {"Loops 3: three plays", 4, nullptr,
       Join({Frames(0, 4, 11), Frames(0, 4, 15), Frames(0, 4, 19), {{2, 5, 22}, {2, 5, 22}}})},
      {"Loops 255: endless, the queue never asked", 5,
       [&](int32_t id, int tick) {
         if (tick == 1) AnimEngineAddIdxEntry(id, 1, &group0, 2, 0, 0, 0, 1);
       },
       Frames(0, 13, 11)},
      {"another set queued: loaded at the set end, its frame 0 in the same tick", 1,
       [&](int32_t id, int tick) {
         if (tick == 1) AnimEngineAddIdxEntry(id, 1, &group0, 2, 0, 0, 0, 2);
       },
       Join({Frames(0, 4, 11), {{1, 6, 14}, {1, 7, 14}, {1, 6, 14}, {1, 7, 14}, {2, 8, 14}}})},
      {"the same set queued: played again", 1,
       [&](int32_t id, int tick) {
         if (tick == 1) AnimEngineAddIdxEntry(id, 1, &group0, 1, 0, 0, 0, 2);
       },
       Join({Frames(0, 4, 11), Frames(0, 4, 15), Frames(0, 4, 19), {{2, 5, 22}}})},
      {"#Frames 1: idle at once", 3, nullptr, {{2, 9, 10}, {2, 9, 10}}},
      {"an IdleFcn giving 1 fails the set end and idle ticks", 1,
       [](int32_t id, int tick) {
         if (tick == 1) AnimEngineSetIdleFcn(id, ReturnOne);
       },
       Join({Frames(0, 4, 11), {{0, 5, 14}, {0, 5, 14}}})},
      {"paused: nothing moves",
       1,
       [](int32_t id, int tick) {
         if (tick == 2 || tick == 4) AnimEngineAnimObjSetPaused(1, &id, tick == 2);
       },
       {{1, 1, 11}, {3, 1, 11}, {3, 1, 11}, {1, 2, 12}, {1, 3, 13}}},
      {"made idle with loops left: a restart each tick, one loop each",
       4,
       [](int32_t id, int tick) {
         if (tick == 2) AnimEngineSetIdleState(id, 1, 0);
       },
       {{1, 1, 11}, {2, 1, 12}, {2, 1, 13}, {2, 5, 13}, {2, 5, 13}}},
  };
  for (const Timeline& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t id = AddAnim(c.key, 10, 10);
    ASSERT_EQ(id, 0);
    for (size_t t = 0; t < c.steps.size(); ++t) {
      if (c.before) c.before(id, (int)t + 1);
      const Step& s = c.steps[t];
      EXPECT_EQ(Tick(), s.result) << "tick " << t + 1;
      EXPECT_EQ(Px(s.x, 10), s.colour) << "tick " << t + 1;
    }
    EXPECT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_TRUE(port_.IsBackground());
    EXPECT_EQ(LogAllocTotal, allocBase_);
  }
}

TEST_F(AnimTimeline, TheSameSetQueuedIsNotLoadedAgain) {
  // Three plays of key 4 (Loops 3), then the same set again 100 times over: 100 * 3 is endless.
  const int32_t id = AddAnim(4, 10, 10), group0 = 0;
  ASSERT_EQ(AnimEngineAddIdxEntry(id, 1, &group0, 4, 0, 0, 0, 100), 1);
  for (int t = 0; t < 12; ++t) Tick();
  // No allocation can succeed now; the set end takes no memory.
  w32::TestFailGlobalAllocNext(1000);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(23, 10), 1);
  EXPECT_EQ(AnimEngineGetNumLoops(id), 255);
}

TEST_F(AnimTimeline, AFailedSetChangeKeepsTheOldSetWhole) {
  const int32_t id = AddAnim(1, 10, 10), group0 = 0;
  ASSERT_EQ(AnimEngineAddIdxEntry(id, 1, &group0, 2, 0, 0, 0, 2), 1);
  for (int t = 0; t < 4; ++t) Tick();
  ClearBoxes();
  w32::TestFailGlobalAllocNext(1, 1);  // the idle memory of the new set
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(LastBox(), "CAnimObj - Failed to DumpAndLoad for AnimObj 0");
  w32::TestResetGlobalAllocFailures();
  EXPECT_EQ(AnimEngineGetTotalFrames(id), 5);
  EXPECT_EQ(AnimEngineGetNumLoops(id), 0);
  MovDelta deltas[8];
  int32_t count = 8;
  ASSERT_EQ(AnimEngineGetCurrMovDeltas(id, deltas, &count), 1);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(deltas[2].dx, 1);
  // The popped entry is gone: the next set end shows the old set's idle sprite.
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(Px(14, 10), 5);
  EXPECT_EQ(AnimEngineKillAllAnims(), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimTimeline, SharedAnimsWrapAndChangeSetsTogether) {
  IDXENTRY key = Key(1);
  const STARTPOS pos[2] = {Pos(10, 10), Pos(30, 20)};
  const STARTCELL cells[2] = {Pos(0, 0), Pos(0, 0)};
  int32_t id = -1;
  ASSERT_EQ(AnimEngineAddAnimShared(-1, 0, &key, pos, cells, 2, 0, &id), 1);
  // Two plays, then key 2, which the shared frames must follow.
  ASSERT_EQ(AnimEngineSetNumLoops(id, 2), 1);
  const int32_t groups[2] = {0, 0};
  ASSERT_EQ(AnimEngineAddIdxEntry(id, 2, groups, 2, 0, 0, 0, 1), 1);
  // Two plays of frames 0-3: the shared anims wrap from the last frame to the first.
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(Tick(), 1) << t;
    EXPECT_EQ(Px(11 + t, 10), t % 4 + 1) << t;
    EXPECT_EQ(Px(31 + t, 20), t % 4 + 1) << t;
  }
  // The set change: both anims now draw set 2's frames (sprites 5 and 6), then its idle sprite.
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(18, 10), 6);
  EXPECT_EQ(Px(38, 20), 6);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(38, 20), 7);
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(Px(18, 10), 8);
  EXPECT_EQ(Px(38, 20), 8);
  EXPECT_EQ(AnimEngineKillAnim(-1, id), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimTimeline, ChildrenFollowTheirParentUnderBothSettings) {
  for (int byParent : {1, 0}) {
    SCOPED_TRACE(byParent);
    AnimEngineSetChildUpdateByParent(byParent);
    // Parent and child both move 1 a frame: the child moves 2, its parent's step first.
    const int32_t parent = AddAnim(5, 10, 10);
    const int32_t child = AddAnim(5, 10, 30, 0, parent);
    const int32_t still = AddAnim(2, 40, 40, 0, parent);
    ASSERT_EQ(AnimEngineSetNumLoops(still, 255), 1);
    ASSERT_EQ(child, 1);
    for (int t = 1; t <= 6; ++t) {
      EXPECT_EQ(Tick(), 1);
      EXPECT_EQ(Px(10 + t, 10), (t - 1) % 4 + 1);
      EXPECT_EQ(Px(10 + 2 * t, 30), (t - 1) % 4 + 1);
      EXPECT_EQ(Px(40 + t, 40), (t - 1) % 2 + 6);
    }
    // A paused parent does not move, and does not move its children.
    ASSERT_EQ(AnimEngineAnimObjSetPaused(1, &parent, 1), 1);
    EXPECT_EQ(Tick(), byParent ? 3 : 1);
    EXPECT_EQ(Px(16, 10), 2);
    EXPECT_EQ(Px(23, 30), 3);
    EXPECT_EQ(Px(46, 40), 6);
    STARTPOS positions[1];
    SpriteHeader* sprites[1];
    int32_t count = 1;
    ASSERT_EQ(AnimEngineGetAnim(child, &count, sprites, nullptr, positions), 3);
    EXPECT_EQ(positions[0].x, 23);
    EXPECT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_TRUE(port_.IsBackground());
  }
}

TEST_F(AnimTimeline, KillOnIdleTakesTheFamilyInTheSameCycle) {
  const int32_t parent = AddAnim(1, 10, 10);
  const int32_t child = AddAnim(5, 20, 30, 0, parent);
  const int32_t other = AddAnim(5, 40, 10);
  const int32_t otherChild = AddAnim(1, 40, 30, 0, other);
  ASSERT_EQ(AnimEngineSetKillOnIdle(parent, 1), 1);
  ASSERT_EQ(AnimEngineSetKillOnIdle(otherChild, 1), 1);
  EXPECT_EQ(AnimEngineGetKillOnIdle(parent), 1);
  for (int t = 0; t < 4; ++t) Tick();
  EXPECT_NE(gAnimEngine->SlotOf(child), -1);
  // The fifth tick: the parent goes idle and goes, with its child; the other family stays,
  // though its child is idle with the flag set.
  Tick();
  EXPECT_EQ(gAnimEngine->SlotOf(parent), -1);
  EXPECT_EQ(gAnimEngine->SlotOf(child), -1);
  EXPECT_EQ(gAnimEngine->GetNumEngineObjs(), 2);
  for (int y = 0; y < kPortH; ++y)
    for (int x = 0; x < 36; ++x)
      ASSERT_EQ(Px(x, y), GuardedPort::Background(x, y)) << x << "," << y;
  Tick();
  EXPECT_EQ(gAnimEngine->SlotOf(otherChild), 1);
  EXPECT_EQ(AddAnim(1, 0, 0), 0);
}
