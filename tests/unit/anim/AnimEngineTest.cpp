// The engine through its C interface: IDs and slots, families and kills, the 34 ms gate, the
// operations by ID, callbacks that call back in, allocation failures at every step, and the
// background under everything drawn.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "AnimTestEnv.h"
#include "Core/platform/Log.h"
#include "Testing.h"

using namespace animtest;

namespace {

// Fixture for the engine tests: the standard index and anim data are opened before each test, so
// an engine exists when the test body starts. A test that has removed its objects calls
// ExpectBaseline to compare the allocation figures with those held in allocBase_ and blocksBase_.
class AnimEngine : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Open(StdIndex(), StdAni());
  }
  void ExpectBaseline() {
    // Valid only once the objects are gone. The logged total and the count of global blocks are
    // separate measures, so a leak that shows in one is caught even when the other is level.
    EXPECT_EQ(LogAllocTotal, allocBase_);
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBase_);
  }
};

// The ID of the object in a slot.
int32_t SlotID(int32_t slot) {
  // Kind alone tells which class Object points to, so it has to be read before the cast. Anything
  // but ANIM_SLOT_PARENT is taken for a child, so the slot must be in use.
  const EngineSlot& s = gAnimEngine->SlotAt(slot);
  return s.Kind == ANIM_SLOT_PARENT ? static_cast<CParentAnim*>(s.Object)->GetID()
                                    : static_cast<CChildAnim*>(s.Object)->GetID();
}

// What the port must show: the background, then every drawn object's sprites as solid blocks,
// in the order the update pass draws them.
std::vector<uint8_t> Expected(const std::set<int32_t>& drawn) {
  // The model is built from the engine's slots and positions but painted here from nothing, so an
  // image left behind by an erase shows up as a difference. The order of painting matters, since
  // later objects cover earlier ones.
  std::vector<uint8_t> px((size_t)kPortW * kPortH);
  for (int y = 0; y < kPortH; ++y)
    for (int x = 0; x < kPortW; ++x) px[(size_t)y * kPortW + x] = GuardedPort::Background(x, y);
  // An object that was added but has not been through a tick has no pixels yet. The caller leaves
  // its ID out of the set, and it is skipped although it already holds a slot.
  auto paint = [&](int32_t id) {
    if (!drawn.count(id)) return;
    // The count goes in as the room in the arrays and is used afterwards as the number of anims to
    // paint. The sprite pointers start as null, so an anim without an image is passed over below.
    int32_t count = ANIM_MAX_ANIMS;
    SpriteHeader* sprites[ANIM_MAX_ANIMS] = {};
    STARTPOS pos[ANIM_MAX_ANIMS];
    AnimEngineGetAnim(id, &count, sprites, nullptr, pos);
    for (int32_t i = 0; i < count; ++i) {
      const SpriteHeader* s = sprites[i];
      if (!s) continue;
      // One body byte gives the colour of the whole rectangle. This works only because the test
      // sprites are solid blocks; a sprite with several colours or holes would need real decoding.
      const uint8_t colour = SpriteBody(s)[1];
      // Clipping is done pixel by pixel, because objects may stand partly outside the port: one
      // test places them from -4 on.
      for (int y = pos[i].y; y < pos[i].y + s->height; ++y)
        for (int x = pos[i].x; x < pos[i].x + s->width; ++x)
          if (x >= 0 && y >= 0 && x < kPortW && y < kPortH) px[(size_t)y * kPortW + x] = colour;
    }
  };
  // There are two drawing orders. With slots P0, P1 and C, a child of P0, updating by parent
  // paints P0, C, P1, and C's own slot is skipped so that it is not painted twice. Otherwise the
  // slots are painted as they stand: P0, P1, C.
  for (int32_t i = 0; i < gAnimEngine->GetNumEngineObjs(); ++i) {
    const EngineSlot& s = gAnimEngine->SlotAt(i);
    if (s.Kind == ANIM_SLOT_PARENT) {
      paint(SlotID(i));
      if (!gChildUpdateByParent) continue;
      int32_t n = 0, ids[ANIM_CHILD_PLACES];
      static_cast<CParentAnim*>(s.Object)->GetChildIDs(&n, ids);
      for (int32_t k = 0; k < n; ++k) paint(ids[k]);
    } else if (!gChildUpdateByParent) {
      paint(SlotID(i));
    }
  }
  return px;
}

// "" when the port shows the expected pixels, else the first that differs.
std::string FirstDiff(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  // Only the common length is compared, so a shorter buffer is not overrun; a difference in size
  // is reported when the shared part agrees. The index is turned into x,y: with i = 2 * kPortW + 5
  // the text starts "5,2: ", then the pixel found and the one wanted.
  for (size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i])
      return std::to_string(i % kPortW) + "," + std::to_string(i / kPortW) + ": " +
             std::to_string(got[i]) + " for " + std::to_string(want[i]);
  return got.size() == want.size() ? "" : "sizes differ";
}

// The number of anims of an object.
int32_t AnimsOf(int32_t id) {
  // With a count of 0 and null arrays the call copies nothing out and only leaves the object's
  // number of anims in count.
  int32_t count = 0;
  AnimEngineGetAnim(id, &count, nullptr, nullptr, nullptr);
  return count;
}

uint32_t Next(uint32_t& s) {
  // The product wraps modulo 2^32, which unsigned arithmetic defines, and bits 16 to 30 give a
  // result from 0 to 32767. The sequence depends on the seed alone, so a failing step comes back
  // in every run. From s = 7 the state becomes 3429651764 and the result is 19564.
  s = s * 1103515245u + 12345u;
  return (s >> 16) & 0x7FFF;
}

}  // namespace

TEST_F(AnimEngine, ANewEngineIsPausedAndAnEmptyOneFailsItsCycle) {
  AnimEngineSetPause(1);
  const int32_t id = AddAnim(1, 10, 10);
  // A paused cycle still counts as a success; the untouched background is what shows that the
  // object was not drawn.
  EXPECT_EQ(Tick(), 1);
  EXPECT_TRUE(port_.IsBackground());
  AnimEngineSetPause(0);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(11, 10), 1);
  // Within 34 ms of a cycle nothing runs.
  w32::TestClockAdvance(20);
  // Success is returned here too, so the return value cannot tell a skipped cycle from a real one.
  // The unchanged pixel and frame number do that.
  EXPECT_EQ(AnimEngineUpdate(), 1);
  EXPECT_EQ(Px(11, 10), 1);
  EXPECT_EQ(AnimEngineGetCurrFrame(id), 0);
  // 20 + 14 makes exactly 34 ms, so the limit itself already lets the next cycle run.
  w32::TestClockAdvance(14);
  EXPECT_EQ(AnimEngineUpdate(), 1);
  EXPECT_EQ(Px(12, 10), 2);
  AnimEngineKillAnim(-1, id);
  // The emptied engine fails its cycle, yet that cycle starts the 34 ms anew: 10 ms later the
  // update returns 1, because the time is checked before the lack of objects is noticed.
  EXPECT_EQ(Tick(), 0);
  w32::TestClockAdvance(10);
  EXPECT_EQ(AnimEngineUpdate(), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimEngine, IDsAreReusedAndSlotsKeepTheirOrder) {
  EXPECT_EQ(AddAnim(1, 0, 0), 0);
  EXPECT_EQ(AddAnim(1, 0, 0), 1);
  EXPECT_EQ(AnimEngineKillAnim(-1, 0), 1);
  EXPECT_EQ(AddAnim(1, 0, 0), 0);
  // IDs and slots part here. Killing object 0 moved object 1 down to slot 0, and the new object
  // took the lowest free ID, 0, but went to the end, slot 1.
  EXPECT_EQ(gAnimEngine->SlotOf(1), 0);
  EXPECT_EQ(gAnimEngine->SlotOf(0), 1);
  // A family: killing the parent frees its children's IDs too.
  const int32_t p = AddAnim(1, 0, 0);
  ASSERT_EQ(p, 2);
  EXPECT_EQ(AddAnim(1, 0, 0, 0, p), 3);
  EXPECT_EQ(AddAnim(1, 0, 0, 0, p), 4);
  EXPECT_EQ(AddAnim(1, 0, 0, 0, 1), 5);
  // Six objects stand in the order 1, 0, 2, 3, 4, 5. Taking out 2 with its children 3 and 4 leaves
  // three, and object 5 moves from slot 5 to slot 2. The next two adds get the freed IDs 2 and 3.
  EXPECT_EQ(AnimEngineKillAnim(-1, p), 1);
  EXPECT_EQ(gAnimEngine->GetNumEngineObjs(), 3);
  EXPECT_EQ(gAnimEngine->SlotOf(5), 2);
  EXPECT_EQ(AddAnim(1, 0, 0), 2);
  EXPECT_EQ(AddAnim(1, 0, 0), 3);
  // A child of one parent is not the other's.
  ClearBoxes();
  // Object 5 belongs to parent 1, so parent 0 must refuse it and leave it alive. The reports come
  // from the inside out: the parent's list, the engine, then the C interface.
  EXPECT_EQ(AnimEngineKillAnim(0, 5), 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"CParentAnim - RemoveChild - 0 - Child 5 - INVALID INDEX",
                                      "CAnimEngine - KillChild - Parent 0 - Child 5 - FAILURE!",
                                      "AnimEngineKillAnim - Failed to kill Child"}));
  EXPECT_EQ(AnimEngineKillAnim(1, 5), 1);
  EXPECT_EQ(gAnimEngine->SlotOf(5), -1);
  // A parent ID of -1 asks for a kill among the parents, which is why the freed child ID is
  // reported as a parent that could not be killed.
  EXPECT_EQ(AnimEngineKillAnim(-1, 5), 0);
  EXPECT_EQ(LastBox(), "AnimEngineKillAnim - Failed to kill Parent");
  EXPECT_EQ(AnimEngineKillAnim(-1, 9999), 0);
  EXPECT_EQ(Boxes()[Boxes().size() - 2], "CAnimEngine - Kill Parent 9999 - INVALID PARENT!");
}

TEST_F(AnimEngine, AParentTakesFourChildren) {
  const int32_t p = AddAnim(1, 0, 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(AddAnim(1, 0, 0, 0, p), i + 1);
  ClearBoxes();
  IDXENTRY key = Key(1);
  const STARTPOS pos = Pos(0, 0);
  int32_t id = 77;
  EXPECT_EQ(AnimEngineAddAnim(p, 0, &key, &pos, &pos, &id), 0);
  // The add failed after an ID had been chosen, and then the caller's variable is set to -1. When
  // no ID can be had at all, the variable keeps its value, as the test of the object limit shows.
  EXPECT_EQ(id, -1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"CAnimEngine - AddChild - Parent 0 - Child 5 - FAILURE!",
                                      "AnimEngineAddAnim - Failed to create Child"}));
  EXPECT_EQ(AnimEngineKillAnim(-1, 9), 0);
  EXPECT_EQ(AddAnim(1, 0, 0, 0, 1), -1);  // a child is not a parent
  // The report names Child 5 again, as it did for the refused fifth child: a failed add gives its
  // ID back.
  EXPECT_EQ(Boxes()[Boxes().size() - 2],
            "CAnimEngine - AddChild - Parent 1 - Child 5 - NOT A PARENT!");

  CParentAnim* parent = static_cast<CParentAnim*>(gAnimEngine->SlotAt(0).Object);
  int32_t n = 0, ids[ANIM_CHILD_PLACES] = {};
  ASSERT_EQ(parent->GetChildIDs(&n, ids), 1);
  EXPECT_EQ(n, 4);
  // The middle child goes; the others keep their order.
  ASSERT_EQ(AnimEngineKillAnim(p, 2), 1);
  ASSERT_EQ(parent->GetChildIDs(&n, ids), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], 4);
  EXPECT_EQ(parent->GetChild(9), nullptr);
  EXPECT_EQ(LastBox(), "CParentAnim - GetChild - 0 Child 9 - INVALID INDEX!");
  // The setting made on the parent is read back from the anim object inside it, which shows that
  // the parent passes it on and keeps no copy of its own that could differ.
  EXPECT_EQ(parent->SetKillOnIdle(1), 1);
  AnimObjInfo info;
  parent->GetAnimObjInfo(&info);
  EXPECT_EQ(info.AnimObj->GetKillOnIdle(), 1);
  EXPECT_EQ(info.ObjectType, ANIM_TYPE_ANIM);
  // Nothing of the output is checked; the dump only has to get through a family with a gap in its
  // child IDs.
  gAnimEngine->Dump();
}

TEST_F(AnimEngine, HoldsAtMost1249Objects) {
  for (int i = 0; i < 1249; ++i) ASSERT_EQ(AddAnim(1, i % 60, i % 44), i);
  ClearBoxes();
  IDXENTRY key = Key(1);
  const STARTPOS pos = Pos(0, 0);
  int32_t id = 5;
  EXPECT_EQ(AnimEngineAddAnim(-1, 0, &key, &pos, &pos, &id), 0);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"CAnimEng - Too many objects!",
                                               "AnimEngineAddAnim - Failed to get valid ID"}));
  // With 1249 objects the IDs 0 to 1248 are taken. One kill frees ID 600 and moves the later slots
  // down, so the newcomer gets ID 600 in the last slot, 1248.
  EXPECT_EQ(AnimEngineKillAnim(-1, 600), 1);
  EXPECT_EQ(AddAnim(1, 0, 0), 600);
  EXPECT_EQ(gAnimEngine->SlotOf(600), 1248);
  // All of them drawn over one another, then taken off again.
  EXPECT_EQ(Tick(), 1);
  // The second cycle has to take off the images of the first before it draws again, with many
  // objects sharing the same pixels.
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(AnimEngineKillAllAnims(), 1);
  EXPECT_TRUE(port_.IsBackground());
  EXPECT_EQ(gAnimEngine->GetNumEngineObjs(), 0);
  ExpectBaseline();
}

TEST_F(AnimEngine, OperationsByIDReportFreeIDsByTheirFamily) {
  // In an empty engine nothing is reported.
  EXPECT_EQ(AnimEngineGetCurrFrame(0), 0);
  EXPECT_EQ(AnimEngineAnimObjIsPaused(0), 0);
  EXPECT_EQ(AnimEngineGetAnim(0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(Boxes().empty());
  // One live object is enough to turn the silence into reports: the same kind of call on a free ID
  // now names the ID.
  ASSERT_EQ(AddAnim(1, 10, 10), 0);
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
    const char* report;  // null: none
  };
  const int32_t group = 0;
  const STARTPOS off = Pos(1, 1);
  // 5 is a free ID within the range, while -4, 1250 and 5000 lie outside 0 to 1248. The lambdas
  // that capture by reference use the locals above, which must outlive the table. GetAnim on a
  // free ID gives 1 here but 0 in an empty engine.
  const Case cases[] = {
      {"GetCurrFrame", [] { return AnimEngineGetCurrFrame(5); }, 0,
       "CAnimEngine - GetCurrFrame() - Illegal AnimID 5"},
      {"SetCurrFrame", [] { return AnimEngineSetCurrFrame(5, 0); }, 0,
       "CAnimEngine - SetCurrFrame() - Illegal AnimID 5"},
      {"GetTotalFrames", [] { return AnimEngineGetTotalFrames(5000); }, 0,
       "CAnimEngine - GetTotalFrames() - Illegal AnimID 5000"},
      {"AnimObjIsPaused", [] { return AnimEngineAnimObjIsPaused(5); }, 0,
       "CAnimEgnine - AnimObjIsPaused() - Illegal AnimID 5"},
      {"GetIdleState", [] { return AnimEngineGetIdleState(-4); }, 0,
       "CAnimEgnine - GetIdleState() - Illegal AnimID -4"},
      {"AnimObjOffsetPos", [&] { return AnimEngineAnimObjOffsetPos(5, &off); }, 0,
       "CAnimEgnine - AnimObjOffsetPos() - Illegal AnimID 5"},
      {"engine SetKillOnIdle", [] { return gAnimEngine->SetKillOnIdle(5, 1); }, 0, nullptr},
      {"GetAnim", [] { return AnimEngineGetAnim(5, nullptr, nullptr, nullptr, nullptr); }, 1,
       nullptr},
      {"GetNumLoops", [] { return (int)AnimEngineGetNumLoops(1250); }, 0, nullptr},
      {"AddIdxEntry", [&] { return AnimEngineAddIdxEntry(5, 1, &group, 1, 0, 0, 0, 1); }, 0,
       "AddIdxEntry - INVALID OBJECT - ID 5 - Group 0"},
      {"SetIdleFcn", [] { return AnimEngineSetIdleFcn(5, nullptr); }, 0,
       "AnimEngineSetIdleFcn - Failed to set IdleFcn"},
      {"SetKillOnIdle", [] { return AnimEngineSetKillOnIdle(5, 1); }, 0,
       "AnimEngineSetKillOnIdle - Failed to set bKillOnIdle"},
      {"AddSharedAnim", [&] { return AnimEngineAddSharedAnim(5, 1, &off, &off); }, 0,
       "AnimObjAddSharedAnim - INVALID OBJECT - ID 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoxes();
    EXPECT_EQ(c.call(), c.result);
    if (c.report)
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.report});
    else
      EXPECT_TRUE(Boxes().empty());
  }
  // Pausing several: every ID is tried.
  const int32_t none[1] = {0};
  // A count of zero is a success, as no ID could fail.
  EXPECT_EQ(AnimEngineAnimObjSetPaused(0, none, 1), 1);
  ASSERT_EQ(AddAnim(1, 30, 30), 1);
  const int32_t three[3] = {0, 7, 1};
  // The free ID 7 in the middle makes the result 0, but it does not end the loop: object 0 before
  // it and object 1 after it are both paused.
  EXPECT_EQ(AnimEngineAnimObjSetPaused(3, three, 1), 0);
  EXPECT_EQ(AnimEngineAnimObjIsPaused(0), 1);
  EXPECT_EQ(AnimEngineAnimObjIsPaused(1), 1);
}

TEST_F(AnimEngine, WithoutAnEngineEveryFunctionSaysSo) {
  AnimEngineDestroy();
  ClearBoxes();
  IDXENTRY key = Key(1);
  const STARTPOS p = Pos(0, 0);
  int32_t id = 3, count = 1;
  const int32_t ids[1] = {0};
  struct Case {
    const char* name;
    std::function<int()> call;
  };
  // Each name is also the start of the text expected below, so it must match the function's name
  // to the letter.
  const Case cases[] = {
      {"AnimEngineSetPause", [] { return AnimEngineSetPause(0); }},
      {"AnimEngineKillAllAnims", [] { return AnimEngineKillAllAnims(); }},
      {"AnimEngineAddAnim", [&] { return AnimEngineAddAnim(-1, 0, &key, &p, &p, &id); }},
      {"AnimEngineAddAnimNoSave",
       [&] { return AnimEngineAddAnimNoSave(-1, 0, &key, &p, &p, &id); }},
      {"AnimEngineAddAnimShared",
       [&] { return AnimEngineAddAnimShared(-1, 0, &key, &p, &p, 1, 0, &id); }},
      {"AnimEngineAddLink", [&] { return AnimEngineAddLink(-1, ids, &key, 1, &p, &p, &id); }},
      {"AnimEngineAddLinkNoSave",
       [&] { return AnimEngineAddLinkNoSave(-1, ids, &key, 1, &p, &p, &id); }},
      {"AnimEngineKillAnim", [] { return AnimEngineKillAnim(-1, 0); }},
      {"AnimEngineAddIdxEntry", [&] { return AnimEngineAddIdxEntry(0, 1, ids, 1, 0, 0, 0, 1); }},
      {"AnimEngineGetKillOnIdle", [] { return AnimEngineGetKillOnIdle(0); }},
      {"AnimEngineSetKillOnIdle", [] { return AnimEngineSetKillOnIdle(0, 1); }},
      {"AnimEngineSetIdleFcn", [] { return AnimEngineSetIdleFcn(0, nullptr); }},
      {"AnimEngineGetNumLoops", [] { return (int)AnimEngineGetNumLoops(0); }},
      {"AnimEngineSetNumLoops", [] { return AnimEngineSetNumLoops(0, 1); }},
      {"AnimEngineSetIdleState", [] { return AnimEngineSetIdleState(0, 0, 0); }},
      {"AnimEngineGetIdleState", [] { return AnimEngineGetIdleState(0); }},
      {"AnimEngineGetCurrFrame", [] { return AnimEngineGetCurrFrame(0); }},
      {"AnimEngineSetCurrFrame", [] { return AnimEngineSetCurrFrame(0, 0); }},
      {"AnimEngineGetTotalFrames", [] { return AnimEngineGetTotalFrames(0); }},
      {"AnimEngineAnimObjIsPaused", [] { return AnimEngineAnimObjIsPaused(0); }},
      {"AnimEngineAnimObjSetPaused", [&] { return AnimEngineAnimObjSetPaused(1, ids, 1); }},
      {"AnimEngineAnimObjOffsetPos", [&] { return AnimEngineAnimObjOffsetPos(0, &p); }},
      {"AnimEngineAnimObjSetPos", [&] { return AnimEngineAnimObjSetPos(0, 1, &p); }},
      {"AnimEngineAddSharedAnim", [&] { return AnimEngineAddSharedAnim(0, 1, &p, &p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoxes();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{std::string(c.name) + " - AnimEngine not initialized"});
  }
  // The creators refused before touching their output, so the value set at the top is still there.
  EXPECT_EQ(id, 3);
  ClearBoxes();
  // These three fail without a box, unlike the functions in the table.
  EXPECT_EQ(AnimEngineUpdate(), 0);
  EXPECT_EQ(AnimEngineGetAnim(0, &count, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(AnimEngineDestroy(), 0);
  EXPECT_TRUE(Boxes().empty());
  MovDelta d[4];
  EXPECT_EQ(AnimEngineGetCurrMovDeltas(0, d, &count), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  // The dump reports success without an engine and shows a box of its own. It is read through
  // TestShownBoxes, which gives the caption as well as the text.
  EXPECT_EQ(AnimEngineDump(), 1);
  const auto shown = w32::TestShownBoxes();
  EXPECT_EQ(shown.back().text, "AnimEngine Doesn't Exist!");
  EXPECT_EQ(shown.back().caption, "Moorhen Games");
}

TEST_F(AnimEngine, SetIdleStateTakesTheNextSetOffTheQueue) {
  const int32_t id = AddAnim(1, 10, 10), group0 = 0;
  // Set 1 has five frames, so the fifth tick plays it out and leaves the object idle.
  for (int t = 0; t < 5; ++t) Tick();
  ASSERT_EQ(AnimEngineGetIdleState(id), 1);
  // Queued while idle: it waits until the object is taken out of the idle state.
  ASSERT_EQ(AnimEngineAddIdxEntry(id, 1, &group0, 2, 0, 0, 0, 1), 1);
  // The idle object stays on the port with colour 5, its last frame, although another set is
  // waiting.
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(Px(14, 10), 5);
  // The last argument asks for the next queued set. The old image comes off during the call, not
  // at the next tick, and the current frame is -1 so that the next tick moves on to frame 0. Set 2
  // has three frames, so the third tick from here makes the object idle again.
  ASSERT_EQ(AnimEngineSetIdleState(id, 0, 1), 1);
  EXPECT_TRUE(port_.IsBackground());
  EXPECT_EQ(AnimEngineGetTotalFrames(id), 3);
  EXPECT_EQ(AnimEngineGetCurrFrame(id), -1);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(14, 10), 6);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Px(14, 10), 7);
  EXPECT_EQ(Tick(), 2);
  // Nothing queued: the pop fails, the object is no longer idle.
  ClearBoxes();
  // The idle state is cleared before the queue is tried, so a failed call still leaves a change
  // behind: the result is 0 and the object is no longer idle.
  EXPECT_EQ(AnimEngineSetIdleState(id, 0, 1), 0);
  EXPECT_EQ(LastBox(), "CAnimEng - SetIdleState - Failed to PopIdxQueue for AnimObj 0");
  EXPECT_EQ(AnimEngineGetIdleState(id), 0);
  EXPECT_EQ(AnimEngineSetCurrFrame(id, 2), 0);
  EXPECT_EQ(AnimEngineSetCurrFrame(id, 1), 1);
}

TEST_F(AnimEngine, AChildChangingSetsTakesItsImageOffFirst) {
  const int32_t p = AddAnim(5, 10, 10), group0 = 0;
  const int32_t child = AddAnim(1, 30, 30, 0, p);
  for (int t = 0; t < 5; ++t) Tick();
  ASSERT_EQ(AnimEngineGetIdleState(child), 1);
  ASSERT_EQ(AnimEngineAddIdxEntry(child, 1, &group0, 2, 0, 0, 0, 1), 1);
  ASSERT_EQ(AnimEngineSetIdleState(child, 0, 1), 1);
  // The checked area starts at (30,20): it covers the child's start at (30,30) and leaves out the
  // parent's at (10,10), whose image is still on the port.
  for (int y = 20; y < kPortH; ++y)
    for (int x = 30; x < kPortW; ++x) ASSERT_EQ(Px(x, y), GuardedPort::Background(x, y));
  EXPECT_EQ(AnimEngineKillAllAnims(), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimEngine, AParentMadeIdleTakesTheChildrenOverItOffFirst) {
  // The child is drawn over its parent: the parent's image cannot come off alone.
  for (int byParent : {1, 0}) {
    SCOPED_TRACE(byParent);
    AnimEngineSetChildUpdateByParent(byParent);
    const int32_t p = AddAnim(1, 10, 10);
    ASSERT_GE(AddAnim(2, 11, 11, 0, p), 0);
    Tick();
    Tick();
    // Making the parent idle without taking a set off the queue clears its image and that of the
    // child over it within the call. The next tick draws both again: the parent with 5, the last
    // frame of set 1 although only two had been played, and the child with 8, its third and last
    // frame.
    ASSERT_EQ(AnimEngineSetIdleState(p, 1, 0), 1);
    EXPECT_TRUE(port_.IsBackground());
    EXPECT_EQ(Tick(), 2);
    EXPECT_EQ(Px(12, 10), 5);
    EXPECT_EQ(Px(13, 12), 8);
    EXPECT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_TRUE(port_.IsBackground());
  }
}

TEST_F(AnimEngine, ChildrenWithLowerIDsThanTheirParentGoWithIt) {
  // The round that destroys the engine has to come last, since nothing can be added after it. The
  // first round empties the engine, so the IDs start at 0 again and the expected numbers hold in
  // both.
  for (bool killAll : {true, false}) {
    ASSERT_EQ(AddAnim(1, 0, 0), 0);
    const int32_t p = AddAnim(1, 20, 20);
    ASSERT_EQ(AddAnim(1, 30, 30, 0, p), 2);
    ASSERT_EQ(AnimEngineKillAnim(-1, 0), 1);
    // ID 0 has just been freed, so this child gets a lower ID than its parent, 1. Removal by
    // rising ID would meet the child before the parent that also owns it, and must not free it
    // twice.
    ASSERT_EQ(AddAnim(1, 40, 10, 0, p), 0);
    Tick();
    if (killAll) {
      EXPECT_EQ(AnimEngineKillAllAnims(), 1);
      EXPECT_TRUE(port_.IsBackground());
      EXPECT_EQ(gAnimEngine->GetNumEngineObjs(), 0);
    } else {
      EXPECT_EQ(AnimEngineDestroy(), 1);
    }
  }
}

TEST_F(AnimEngine, CreatorsTakeOneTo25Anims) {
  std::vector<IDXENTRY> keys(26, Key(1));
  const std::vector<int32_t> groups(26, 0);
  const std::vector<STARTPOS> pos(26, Pos(1, 1));
  int32_t id = 9;
  EXPECT_EQ(AnimEngineAddLink(-1, groups.data(), keys.data(), 26, pos.data(), pos.data(), &id), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"CreateLinkObj - Illegal Anim Count 26",
                                               "AnimEngineAddLink - Failed to create AnimObj"}));
  EXPECT_EQ(AnimEngineAddLinkNoSave(-1, groups.data(), keys.data(), 0, pos.data(), pos.data(), &id),
            0);
  EXPECT_EQ(AnimEngineAddAnimShared(-1, 0, keys.data(), pos.data(), pos.data(), 0, 0, &id), 0);
  EXPECT_EQ(Boxes()[Boxes().size() - 2], "CreateSharedAnimObj - Illegal Anim Count 0");
  // Three refused creations left the variable alone. They used up no ID either: the accepted one
  // with 25 anims, the largest number allowed, gets ID 0.
  EXPECT_EQ(id, 9);
  ASSERT_EQ(AnimEngineAddLink(-1, groups.data(), keys.data(), 25, pos.data(), pos.data(), &id), 1);
  EXPECT_EQ(id, 0);
  AnimEngineKillAllAnims();
}

TEST_F(AnimEngine, OffsetsMoveAParentWithItsChildren) {
  const int32_t p = AddAnim(1, 10, 10);
  const int32_t c1 = AddAnim(1, 20, 10, 0, p);
  const int32_t c2 = AddAnim(1, 30, 10, 0, p);
  const STARTPOS off = Pos(3, 4, 5);
  ASSERT_EQ(AnimEngineAnimObjOffsetPos(p, &off), 1);
  ASSERT_EQ(AnimEngineAnimObjOffsetPos(c2, &off), 1);
  STARTPOS pos[1];
  SpriteHeader* s[1];
  int32_t count = 1;
  // The parent's offset of 3 in x moves itself from 10 to 13 and its children to 23 and 33; the
  // second child then gets 3 more of its own and ends at 36.
  const int32_t expectX[3] = {13, 23, 36};
  const int32_t objects[3] = {p, c1, c2};
  for (int i = 0; i < 3; ++i) {
    AnimEngineGetAnim(objects[i], &count, s, nullptr, pos);
    EXPECT_EQ(pos[0].x, expectX[i]);
  }
  const STARTPOS two[2] = {Pos(0, 0), Pos(1, 1)};
  // The number of positions must equal the object's number of anims, so two for a single anim are
  // refused.
  EXPECT_EQ(AnimEngineAnimObjSetPos(p, 2, two), 0);
  EXPECT_EQ(AnimEngineAnimObjSetPos(p, 1, two), 1);
}

// ---------------------------------------------------------------- callbacks that call back

namespace {
// The idle callbacks are plain functions that capture nothing, so the test hands them their
// victim, and takes back their results, through these variables. They outlive a test and must be
// set anew before each use.
int32_t gVictimParent = -1, gVictim = -1, gCalls = 0;
int gInner = -1;
int KillVictim(CAnimObj*, CAnimObj*, int32_t, int32_t) {
  ++gCalls;
  // Only the first answer is kept; it shows whether a kill asked for during a cycle is accepted or
  // refused.
  gInner = AnimEngineKillAnim(gVictimParent, gVictim);
  // A kill asked for twice is done once.
  AnimEngineKillAnim(gVictimParent, gVictim);
  return 0;
}
int CallTheEngine(CAnimObj*, CAnimObj*, int32_t, int32_t) {
  ++gCalls;
  // The sum is 0 only when none of the three calls succeeds.
  gInner = AnimEngineDestroy() + AnimEngineUpdate() + AnimEngineKillAllAnims();
  return 0;
}
}  // namespace

TEST_F(AnimEngine, KillsFromAnIdleFcnWaitForTheEndOfTheCycle) {
  struct Case {
    const char* name;
    int who;  // 0 the object itself, 1 a later sibling, 2 the parent (from its child)
  };
  for (const Case& c : {Case{"its own object", 0}, Case{"a sibling", 1}, Case{"its parent", 2}}) {
    SCOPED_TRACE(c.name);
    const int32_t p = AddAnim(1, 10, 10);
    const int32_t child = AddAnim(5, 10, 30, 0, p);
    const int32_t sibling = AddAnim(5, 40, 10);
    // In two of the cases the object calling back is itself freed, either directly or along with
    // its parent, so the cycle must be done with it before the kill is carried out.
    const int32_t caller = c.who == 2 ? child : p;
    gVictimParent = -1;
    gVictim = c.who == 1 ? sibling : p;
    gCalls = 0;
    // Loops 1 for the caller: its fifth tick ends the set and calls back.
    if (c.who == 2) AnimEngineSetNumLoops(child, 1);
    ASSERT_EQ(AnimEngineSetIdleFcn(caller, KillVictim), 1);
    for (int t = 0; t < 5; ++t) Tick();
    // The callback ran once and its kill was accepted at once with 1, yet the victim is gone by
    // the end of the same tick. The doubled request did no harm to the blocks counted below.
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gInner, 1);
    EXPECT_EQ(gAnimEngine->SlotOf(gVictim), -1);
    if (c.who != 1) {
      EXPECT_EQ(gAnimEngine->SlotOf(child), -1);
    }
    // One more cycle runs over the slots that are left, where a stale pointer to a removed object
    // would be used.
    Tick();
    EXPECT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_TRUE(port_.IsBackground());
    ExpectBaseline();
  }
  // A kill checked at once: a bad ID is refused then and there.
  const int32_t p = AddAnim(1, 10, 10);
  gVictimParent = 40;
  gVictim = 41;
  AnimEngineSetIdleFcn(p, KillVictim);
  ClearBoxes();
  for (int t = 0; t < 5; ++t) Tick();
  EXPECT_EQ(gInner, 0);
  // Only the first box is compared, because the callback asks for the same kill twice.
  EXPECT_EQ(Boxes()[0], "CAnimEngine - KillChild - Parent 40 - Child 41 - INVALID INDEX!");
}

TEST_F(AnimEngine, AnIdleFcnCannotTakeTheEngineDown) {
  const int32_t p = AddAnim(3, 10, 10);
  AnimEngineSetIdleFcn(p, CallTheEngine);
  gCalls = 0;
  ClearBoxes();
  // Set 3 has a single frame, so the first tick already ends it and calls back.
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gInner, 0);
  // Two boxes for three refused calls: the nested update returns 0 without a report. The pixel
  // checked below shows that the outer cycle still finished its drawing.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"AnimEngineDestroy - AnimEngine is updating",
                                               "AnimEngineKillAllAnims - AnimEngine is updating"}));
  ASSERT_NE(gAnimEngine, nullptr);
  EXPECT_EQ(gAnimEngine->GetNumEngineObjs(), 1);
  EXPECT_EQ(Px(10, 10), 9);
}

// ---------------------------------------------------------------- allocation failures

TEST_F(AnimEngine, EveryAddFreesWhatItBuiltWhenAnAllocationFails) {
  IDXENTRY keys[2] = {Key(1), Key(1)};
  const int32_t groups[2] = {0, 1};
  const STARTPOS pos[2] = {Pos(10, 10), Pos(30, 10)};
  struct Case {
    const char* name;
    std::function<int(int32_t target)> add;  // target: an object the add may build on
  };
  const Case cases[] = {
      {"AddAnim", [&](int32_t) { return AddAnim(1, 10, 10) >= 0; }},
      {"AddAnim with a linked group", [&](int32_t) { return AddAnim(1, 10, 10, 2) >= 0; }},
      {"AddAnim as a child", [&](int32_t t) { return AddAnim(1, 10, 10, 0, t) >= 0; }},
      {"AddAnimNoSave",
       [&](int32_t) {
         int32_t id;
         return AnimEngineAddAnimNoSave(-1, 0, &keys[0], &pos[0], &pos[0], &id);
       }},
      {"AddAnimShared",
       [&](int32_t) {
         int32_t id;
         return AnimEngineAddAnimShared(-1, 0, &keys[0], pos, pos, 2, 0, &id);
       }},
      {"AddLink",
       [&](int32_t) {
         int32_t id;
         return AnimEngineAddLink(-1, groups, keys, 2, pos, pos, &id);
       }},
      {"AddLinkNoSave",
       [&](int32_t) {
         int32_t id;
         return AnimEngineAddLinkNoSave(-1, groups, keys, 2, pos, pos, &id);
       }},
      {"AddLinToAnimObj",
       [&](int32_t t) {
         return gAnimEngine->AddLinToAnimObj(t, &keys[1], 1, &pos[0], &pos[1], 0);
       }},
      {"AddSharedAnim", [&](int32_t t) { return AnimEngineAddSharedAnim(t, 2, pos, pos); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target: a plain object, or a shared one for the shared anims.
    auto makeTarget = [&] {
      if (std::string(c.name) != "AddSharedAnim") return AddAnim(1, 40, 40);
      int32_t id = -1;
      AnimEngineAddAnimShared(-1, 0, &keys[0], pos, pos, 1, 0, &id);
      return id;
    };
    // How many blocks a successful add takes.
    const int32_t target = makeTarget();
    ASSERT_GE(target, 0);
    // A trial run counts the blocks a successful add holds on to. If it takes five, the rounds
    // below run with k from 0 to 4, each letting k allocations pass and failing the next. The
    // target is made before counting so that its own blocks stay out of the figure.
    const size_t before = w32::TestGlobalBlockCount();
    ASSERT_EQ(c.add(target), 1);
    const size_t blocks = w32::TestGlobalBlockCount() - before;
    ASSERT_GT(blocks, 0u);
    AnimEngineKillAllAnims();
    for (size_t k = 0; k < blocks; ++k) {
      SCOPED_TRACE(k);
      // Each round ends by killing everything, so the target is built again, and before the
      // failure is armed; otherwise its own allocations would use it up.
      const int32_t t = makeTarget();
      const int32_t total = LogAllocTotal;
      const size_t held = w32::TestGlobalBlockCount();
      const int32_t anims = AnimsOf(t);
      w32::TestFailGlobalAllocNext(1, (int)k);
      const int result = c.add(t);
      // An unused failure must be cleared before the tick and the kills, or it would strike there.
      w32::TestResetGlobalAllocFailures();
      if (!result) {
        // Only the shared anims that joined the target before the failure keep memory: their
        // save areas, one block each.
        const int32_t joined = AnimsOf(t) - anims;
        EXPECT_EQ(w32::TestGlobalBlockCount(), held + (size_t)joined);
        if (joined == 0) {
          EXPECT_EQ(LogAllocTotal, total);
        }
      }
      // Whatever the failed add left must still be able to run a cycle and be removed without a
      // trace on the port or in the allocation figures.
      Tick();
      EXPECT_EQ(AnimEngineKillAllAnims(), 1);
      EXPECT_TRUE(port_.IsBackground());
      ExpectBaseline();
    }
  }
}

TEST_F(AnimEngine, ASetChangeThatCannotLoadLeavesNothingBehind) {
  IDXENTRY key = Key(1);
  const STARTPOS pos[2] = {Pos(10, 10), Pos(30, 10)};
  const int32_t groups[2] = {0, 0};
  for (bool shared : {false, true}) {
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << (shared ? "shared " : "plain ") << k);
      int32_t id = -1;
      if (shared) {
        ASSERT_EQ(AnimEngineAddAnimShared(-1, 0, &key, pos, pos, 2, 0, &id), 1);
      } else {
        // The temporary vector lives until the end of this full expression, so the keys stay valid
        // for the whole call.
        ASSERT_EQ(
            AnimEngineAddLink(-1, groups, std::vector<IDXENTRY>{key, key}.data(), 2, pos, pos, &id),
            1);
      }
      ASSERT_EQ(AnimEngineAddIdxEntry(id, 2, groups, 2, 0, 0, 0, 1), 1);
      // Four ticks leave the object just before its change of set. The failure is armed only now,
      // so that it can strike nothing but the fifth tick, in which the queued set is loaded.
      for (int t = 0; t < 4; ++t) Tick();
      w32::TestFailGlobalAllocNext(1, k);
      const int r = Tick();
      w32::TestResetGlobalAllocFailures();
      // Loaded (the failure came later than the set change needed) or kept whole: then the
      // tick draws nothing after its erase pass.
      EXPECT_EQ(Px(14, 10), r == 0 ? GuardedPort::Background(14, 10) : 6);
      // Five frames mean that the old set is still in place after a failed load, three that set 2
      // has taken over. A mixture of the two would show as another pixel or count.
      EXPECT_EQ(AnimEngineGetTotalFrames(id), r == 0 ? 5 : 3);
      Tick();
      EXPECT_EQ(AnimEngineKillAllAnims(), 1);
      EXPECT_TRUE(port_.IsBackground());
      ExpectBaseline();
    }
  }
}

// ---------------------------------------------------------------- the background

TEST_F(AnimEngine, OverlappingObjectsComeOffInReverseOrder) {
  // An object saves what lies under it before it is drawn. If B lies over A, B's saved pixels
  // contain A; taking A off first and B second would put A's pixels back. So the erase has to run
  // against the drawing order, in both update modes.
  for (int byParent : {1, 0}) {
    SCOPED_TRACE(byParent);
    AnimEngineSetChildUpdateByParent(byParent);
    uint32_t seed = 99 + byParent;
    std::set<int32_t> drawn;
    std::vector<int32_t> ids;
    for (int i = 0; i < 14; ++i) {
      // The first four objects are parents and the rest become children of one of them. A parent
      // has only four places, so an add may fail; the ID is then -1 and is not kept.
      const int32_t parent = i < 4 || ids.empty() ? -1 : ids[Next(seed) % 4];
      const int32_t id = AddAnim((uint8_t)(1 + Next(seed) % 6), (int)(Next(seed) % 50) - 4,
                                 (int)(Next(seed) % 40) - 4, 0, parent);
      if (id >= 0) ids.push_back(id);
    }
    const int32_t group0 = 0;
    for (int t = 0; t < 60; ++t) {
      // Set changes now and then (a paused object is not erased, so pausing has no place in
      // an overlapping scene).
      const int32_t id = ids[Next(seed) % ids.size()];
      if (Next(seed) % 4 == 0)
        AnimEngineAddIdxEntry(id, 1, &group0, (uint8_t)(1 + Next(seed) % 3), 0, 0, 0, 2);
      Tick();
      // Nothing is killed in this scene, so after the first tick every object belongs to the drawn
      // set.
      for (int32_t i : ids) drawn.insert(i);
      ASSERT_EQ(FirstDiff(port_.Pixels(), Expected(drawn)), "") << "tick " << t;
    }
    EXPECT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_TRUE(port_.IsBackground());
    ExpectBaseline();
  }
}

class AnimEngineKills : public AnimEngine, public ::testing::WithParamInterface<int> {};

TEST_P(AnimEngineKills, KillsAndAddsLeaveTheBackgroundAsItWas) {
  AnimEngineSetChildUpdateByParent(GetParam());
  // Twelve cells of 16 x 16; each family keeps to its cell: the sets move to and fro, coming
  // back by the end of every play.
  gwtools::IdxFile idx = StdIndex();
  // The steps alternate between +1 and -1 in x and y: a block starting at 4 goes to 5 and back to
  // 4. It strays by one pixel at most, which keeps the families of neighbouring cells apart.
  for (gwtools::IdxSet& s : idx.sets) {
    for (size_t k = 0; k < s.deltas.size(); ++k) {
      const int16_t d = k % 2 ? -1 : 1;
      s.deltas[k] = {d, d, 0};
    }
  }
  // SetUp has already opened the unchanged index. The engine goes first, then the file it was
  // reading from, and only then can the changed data be opened.
  AnimEngineDestroy();
  AnimEngineCloseAnimFile();
  Open(idx, StdAni());
  uint32_t seed = 7;
  // Maps an ID to its cell, with -1 for an ID not in use. It has to follow each add and kill by
  // hand, as the engine knows nothing of cells.
  std::vector<int32_t> cellOf(ANIM_MAX_IDS, -1);
  std::set<int32_t> drawn;
  bool freeCell[12];
  for (bool& f : freeCell) f = true;
  const int32_t group0 = 0;
  for (int step = 0; step < 150; ++step) {
    // Add a family in a free cell: a parent and up to two children in the same cell.
    const int32_t cell = (int32_t)(Next(seed) % 12);
    if (freeCell[cell] && Next(seed) % 3 == 0) {
      const int cx = (cell % 4) * 16 + 4, cy = (cell / 4) * 16 + 4;
      const int32_t p = AddAnim((uint8_t)(1 + Next(seed) % 6), cx, cy);
      ASSERT_GE(p, 0);
      cellOf[p] = cell;
      freeCell[cell] = false;
      for (uint32_t c = Next(seed) % 3; c > 0; --c) {
        const int32_t child = AddAnim((uint8_t)(1 + Next(seed) % 6), cx + 4, cy + 4, 0, p);
        ASSERT_GE(child, 0);
        cellOf[child] = cell;
      }
    }
    // Kill a family or one child, change a set, or do nothing.
    const int32_t victim = (int32_t)(Next(seed) % 40);
    const uint32_t what = Next(seed) % 6;
    // A family added in this step is in the slots but has not been drawn, so it is left out as a
    // victim until a tick has run.
    if (cellOf[victim] >= 0 && drawn.count(victim)) {
      const EngineSlot& s = gAnimEngine->SlotAt(gAnimEngine->SlotOf(victim));
      if (what == 0 && s.Kind == ANIM_SLOT_PARENT) {
        const int32_t c = cellOf[victim];
        ASSERT_EQ(AnimEngineKillAnim(-1, victim), 1);
        // Killing the parent freed its children's IDs too. They are found as the IDs of this cell
        // that no longer have a slot; left in the map, they would be looked up in a slot of -1
        // later.
        for (int32_t i = 0; i < ANIM_MAX_IDS; ++i)
          if (cellOf[i] == c && gAnimEngine->SlotOf(i) == -1) cellOf[i] = -1;
        freeCell[c] = true;
      } else if (what == 1 && s.Kind == ANIM_SLOT_CHILD) {
        // Only the child drawn last: the children of a family overlap.
        const int32_t parent = static_cast<CChildAnim*>(s.Object)->GetParentID();
        int32_t n = 0, ids[ANIM_CHILD_PLACES];
        static_cast<CParentAnim*>(gAnimEngine->SlotAt(gAnimEngine->SlotOf(parent)).Object)
            ->GetChildIDs(&n, ids);
        // A child drawn earlier may lie under its sibling, whose saved background then holds its
        // pixels; removing it alone would let them come back.
        if (ids[n - 1] == victim) {
          ASSERT_EQ(AnimEngineKillAnim(parent, victim), 1);
          cellOf[victim] = -1;
        }
      } else if (what == 2) {
        AnimEngineAddIdxEntry(victim, 1, &group0, (uint8_t)(1 + Next(seed) % 6), 0, 0, 0, 1);
      }
      // The port is compared before any tick, so the kill itself must have restored the
      // background. The set still holds the killed IDs, but the model walks only the slots in use
      // and does not paint them.
      ASSERT_EQ(FirstDiff(port_.Pixels(), Expected(drawn)), "") << "after a kill, step " << step;
    }
    Tick();
    // Rebuilt after each tick, so that an ID freed in this step and given out again in the next
    // does not count as drawn before its time.
    drawn.clear();
    for (int32_t i = 0; i < ANIM_MAX_IDS; ++i)
      if (gAnimEngine->SlotOf(i) != -1) drawn.insert(i);
    ASSERT_EQ(FirstDiff(port_.Pixels(), Expected(drawn)), "") << "step " << step;
  }
  EXPECT_EQ(AnimEngineKillAllAnims(), 1);
  EXPECT_TRUE(port_.IsBackground());
  ExpectBaseline();
}

// Both update modes run with the same seed; the parameter is passed on to
// AnimEngineSetChildUpdateByParent.
INSTANTIATE_TEST_SUITE_P(ChildUpdateByParent, AnimEngineKills, ::testing::Values(1, 0));
