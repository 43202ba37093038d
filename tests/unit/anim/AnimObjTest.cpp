// CAnim on its own (drawing, erasing, the overrun, the switches) and the structure of CAnimObj:
// its types and links, the loop rule, the queue, and the accessors that check their range.
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestEnv.h"
#include "Core/platform/Log.h"
#include "Testing.h"

using namespace animtest;

namespace {

class AnimObj : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Open(StdIndex(), StdAni());
  }
  // A lone anim of group 0's key `key` with its own memory, at a position.
  std::unique_ptr<CAnim> MakeAnim(uint8_t key, int32_t x, int32_t y) {
    IDXENTRY k = Key(key);
    const STARTPOS p = Pos(x, y), c = Pos(0, 0);
    AnimInfo info = {};
    if (!SetupAnimInfo(0, &k, 0, &c, &p, &info)) return nullptr;
    return std::make_unique<CAnim>(info.ID, 0, 0, info.AnimMem, info.IdleMem, info.SaveMem,
                                   k.NumFrames, x, y, 0, 0, 0, 0, 5);
  }
  std::unique_ptr<CAnimObj> Create(uint8_t key, int32_t group, int32_t id = 0) {
    IDXENTRY k = Key(key);
    const STARTPOS p = Pos(10, 10), c = Pos(0, 0);
    return std::unique_ptr<CAnimObj>(gAnimEngine->CreateAnimObj(id, &k, group, &c, &p));
  }
};

}  // namespace

TEST_F(AnimObj, AnAnimDrawsItsFramesThenOverruns) {
  auto a = MakeAnim(1, 10, 10);
  ASSERT_TRUE(a);
  const MovDelta d = {2, 1, 0};
  for (int f = 0; f < 4; ++f) {
    ASSERT_EQ(a->Update(&d), 1);
    EXPECT_EQ(Px(12 + 2 * f, 11 + f), f + 1) << f;
    EXPECT_EQ(a->GetUpdated(), 1);
    EXPECT_EQ(a->Erase(), 1);
    EXPECT_TRUE(port_.IsBackground());
  }
  EXPECT_EQ(a->Update(&d), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"CAnim - Update - 100 - Frame Overrun!"});
  EXPECT_EQ(a->GetCurrFrame(), 4);
  STARTPOS p;
  a->GetCurrPos(&p);
  EXPECT_EQ(p.x, 20);

  // The shared variant with Wrap set starts again at frame 0.
  auto b = MakeAnim(1, 30, 30);
  AnimMemBlock frames, idle;
  b->GetAnimMem(&frames);
  b->GetIdleMem(&idle);
  b->SetWrap(1);
  for (int f = 0; f < 6; ++f) {
    ASSERT_EQ(b->UpdateShared(nullptr, AnimFrameTable(frames), &idle), 1);
    EXPECT_EQ(Px(30, 30), f % 4 + 1);
    // The shared records keep no save area between ticks.
    EXPECT_EQ(SpriteSaveArea(AnimFrameTable(frames)[f % 4]), nullptr);
    // A shared anim still on the screen is not drawn again.
    EXPECT_EQ(b->UpdateShared(nullptr, AnimFrameTable(frames), &idle), 0);
    ASSERT_EQ(b->EraseShared(AnimFrameTable(frames), &idle), 1);
  }
  EXPECT_TRUE(port_.IsBackground());
  // With drawing off nothing is drawn or erased, and nothing is refused.
  ASSERT_EQ(b->UpdateShared(nullptr, AnimFrameTable(frames), &idle), 1);
  gAnimDrawEnabled = 0;
  EXPECT_EQ(b->UpdateShared(nullptr, AnimFrameTable(frames), &idle), 1);
  EXPECT_EQ(b->UpdateShared(nullptr, AnimFrameTable(frames), &idle), 1);
  gAnimDrawEnabled = 1;
  ASSERT_EQ(b->EraseShared(AnimFrameTable(frames), &idle), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimObj, AnAnimWithoutPositionDrawsWhereItsRecordsSay) {
  auto a = MakeAnim(1, -1, -1);
  const MovDelta d = {5, 5, 5};
  ASSERT_EQ(a->Update(&d), 1);
  STARTPOS p;
  a->GetCurrPos(&p);
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -1);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(Px(0, 0), 1);
  a->Erase();
  // GetAnim with a delta moves even such an anim; it does not touch the record.
  SpriteHeader* s = nullptr;
  ASSERT_EQ(a->GetAnim(&s, &d, &p), 1);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(s->x, 0);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimObj, DrawingSwitchedOffAdvancesWithoutDrawing) {
  auto a = MakeAnim(1, 10, 10);
  EXPECT_EQ(a->Erase(), 0);  // never drawn
  ASSERT_EQ(a->Update(nullptr), 1);
  gAnimDrawEnabled = 0;
  const MovDelta d = {3, 0, 0};
  EXPECT_EQ(a->Update(&d), 1);
  EXPECT_EQ(a->GetCurrFrame(), 1);
  EXPECT_EQ(a->GetNeedsErase(), 1);
  EXPECT_EQ(a->Erase(), 1);
  EXPECT_EQ(a->GetNeedsErase(), 1);
  gAnimDrawEnabled = 1;
  // The erase puts back what was drawn, where it was drawn, though the anim has moved since.
  EXPECT_EQ(a->Erase(), 1);
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimObj, EraseRestoresWhatWasDrawnWhateverChangedSince) {
  auto a = MakeAnim(1, 10, 10);
  ASSERT_EQ(a->Update(nullptr), 1);
  ASSERT_EQ(a->Erase(), 1);
  ASSERT_EQ(a->Update(nullptr), 1);
  EXPECT_EQ(Px(10, 10), 2);
  a->SetCurrFrame(-1);
  const STARTPOS far = Pos(40, 40);
  a->SetCurrPos(&far);
  gClipRect = {0, 0, 8, 8};
  EXPECT_EQ(a->Erase(), 1);
  gClipRect = {0, 0, kPortW, kPortH};
  EXPECT_TRUE(port_.IsBackground());
}

TEST_F(AnimObj, MissingSaveAreasAndOtherIDs) {
  auto a = MakeAnim(1, 10, 10);
  ASSERT_EQ(a->Update(nullptr), 1);
  AnimMemBlock save, none = {nullptr, ANIM_BLOCK_BORROWED};
  a->GetSaveMem(&save);
  a->SetSaveMem(&none);
  // Not idle: nothing happens and nothing is said; idle: reported.
  EXPECT_EQ(a->Erase(), 1);
  EXPECT_TRUE(Boxes().empty());
  a->SetIdle(1);
  EXPECT_EQ(a->Erase(), 0);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Trying to ENGINE erase with no save area - Anim 100"});
  EXPECT_EQ(a->Update(nullptr), 0);
  EXPECT_EQ(LastBox(), "Trying to ENGINE draw with no save area - Anim 100");
  a->SetSaveMem(&save);
  a->SetIdle(0);
  EXPECT_EQ(a->Erase(), 1);
  EXPECT_TRUE(port_.IsBackground());

  AnimInfo info;
  a->GetAnimInfo(&info);
  info.ID = 101;
  info.GroupID = 9;
  EXPECT_EQ(a->SetAnimInfo(&info), 0);
  EXPECT_EQ(a->GetGroupID(), 0);
  a->Dump();
}

TEST_F(AnimObj, TypesLinksAndAnimIDs) {
  auto single = Create(1, 0);
  EXPECT_EQ(single->GetObjectType(), ANIM_TYPE_ANIM);
  EXPECT_EQ(single->GetLinked(), 0);
  EXPECT_EQ(single->GetNumAnims(), 1);
  EXPECT_EQ(single->GetNumLoops(), 1);
  EXPECT_EQ(single->GetActive(), 1);
  EXPECT_EQ(single->GetCurrFrame(), -1);

  // Group 2's set links group 1: the object becomes a LINK of two anims; Loops 3 * 4.
  auto linked = Create(1, 2, 7);
  EXPECT_EQ(linked->GetObjectType(), ANIM_TYPE_LINK);
  EXPECT_EQ(linked->GetNumAnims(), 2);
  EXPECT_EQ(linked->GetOverlayAnim(), 1);
  EXPECT_EQ(linked->GetNumLoops(), 12);
  EXPECT_EQ(linked->GetAnimAt(0)->GetID(), 800);
  EXPECT_EQ(linked->GetAnimAt(1)->GetID(), 801);
  EXPECT_EQ(linked->GetAnimAt(1)->GetGroupID(), 1);
  // Each anim plays its own set's frames.
  EXPECT_EQ(linked->GetAnimAt(0)->GetTotalFrames(), 5);
  EXPECT_EQ(linked->GetAnimAt(1)->GetTotalFrames(), 4);
  EXPECT_EQ(linked->IndexOfAnimID(801), 1);
  EXPECT_EQ(linked->GetAnimByID(802), nullptr);
  EXPECT_EQ(linked->GetAnimAt(25), nullptr);
  EXPECT_EQ(linked->GetAnimAt(-1), nullptr);
  linked->Dump();

  // Group 3 links itself: anims are added until 25 exist, then the link is refused.
  ClearBoxes();
  auto chain = Create(1, 3, 2);
  EXPECT_EQ(chain->GetNumAnims(), 25);
  EXPECT_EQ(chain->GetAnimAt(24)->GetID(), 324);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "CAnimObj 2 - AddAnimToObj - TOO MAY ALREADY!!!");
  EXPECT_EQ(boxes[1], "CAnimObj - AddLink - FAILURE! - ID 2 - Group 3 - Anim ID 300");
  EXPECT_EQ(boxes[2], "Failed to get AddLink for AnimObj 2 Group 3  - Attempting overlay check!");
}

TEST_F(AnimObj, ThreeGroupsGiveAnimIDsFromTheObjectID) {
  IDXENTRY keys[3] = {Key(1), Key(1), Key(1)};
  const int32_t groups[3] = {0, 1, 4};
  const STARTPOS pos[3] = {Pos(1, 1), Pos(10, 1), Pos(20, 1)};
  std::unique_ptr<CAnimObj> obj(gAnimEngine->CreateLinkObj(7, keys, groups, pos, pos, 3));
  ASSERT_TRUE(obj);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(obj->GetAnimAt(i)->GetID(), 800 + i);
  EXPECT_EQ(obj->GetNumLoops(), 1 * 4 * 20);
  EXPECT_EQ(obj->GetObjectType(), ANIM_TYPE_LINK);
  // Positions are set for all anims at once or not at all.
  EXPECT_EQ(obj->SetPos(2, pos), 0);
  EXPECT_EQ(LastBox(), "AnimObj - SetPos - ID 7 - Incorrect # of Anims - Given 2 -> Actual 3");
  const STARTPOS moved[3] = {Pos(5, 5), Pos(6, 6), Pos(7, 7)};
  EXPECT_EQ(obj->SetPos(3, moved), 1);
  STARTPOS p;
  obj->GetAnimAt(2)->GetCurrPos(&p);
  EXPECT_EQ(p.x, 7);
  const STARTPOS offset = Pos(1, 2, 3);
  obj->OffsetPos(&offset);
  obj->GetAnimAt(2)->GetCurrPos(&p);
  EXPECT_EQ(p.y, 9);
  EXPECT_EQ(p.z, 3);
  EXPECT_EQ(obj->SetLinked(0), 0);
  EXPECT_EQ(LastBox(), "Trying to set linked state to false for AnimObj 7 (has 3 Anims)");

  // Loops 20 * 20 is more than 254: endless.
  const int32_t twenty[2] = {4, 4};
  std::unique_ptr<CAnimObj> endless(gAnimEngine->CreateLinkObj(8, keys, twenty, pos, pos, 2));
  EXPECT_EQ(endless->GetNumLoops(), 255);
}

TEST_F(AnimObj, EachAnimOfALinkPlaysItsOwnSet) {
  // Keys 1 and 2 of group 0: four frames and two.
  IDXENTRY keys[2] = {Key(1), Key(2)};
  const int32_t groups[2] = {0, 0};
  const STARTPOS pos[2] = {Pos(10, 10), Pos(30, 30)};
  std::unique_ptr<CAnimObj> obj(gAnimEngine->CreateLinkObj(3, keys, groups, pos, pos, 2));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetTotalFrames(), 5);
  EXPECT_EQ(obj->GetAnimAt(0)->GetTotalFrames(), 5);
  EXPECT_EQ(obj->GetAnimAt(1)->GetTotalFrames(), 3);
  // The shorter one runs out of frames and says so; it never reads past its table.
  for (int t = 0; t < 4; ++t) {
    obj->Erase();
    obj->Update();
  }
  EXPECT_EQ(Px(14, 10), 4);
  EXPECT_EQ(LastBox(), "CAnimObj - Failed to update Anim 1 for AnimObj 3");
  EXPECT_TRUE(Shown("CAnim - Update - 401 - Frame Overrun!"));
  // Told to play more than it holds, an anim stops at its table's end.
  obj->GetAnimAt(1)->SetTotalFrames(40);
  obj->GetAnimAt(1)->SetCurrFrame(1);
  obj->Erase();
  EXPECT_EQ(obj->GetAnimAt(1)->Update(nullptr), 0);
  EXPECT_EQ(LastBox(), "CAnim - Update - 401 - SpritePtr is NULL!");
  obj->Erase();
}

TEST_F(AnimObj, ASetChangeMakesTheLastAnimsEntryCurrent) {
  // Key 1 of groups 0 and 1, then key 2 of both: group 0's set starts at sprite 5, group 1's
  // at its sprite 4, each three frames long.
  IDXENTRY keys[2] = {Key(1), Key(1)};
  const int32_t groups[2] = {0, 1};
  const STARTPOS pos[2] = {Pos(10, 10), Pos(30, 30)};
  std::unique_ptr<CAnimObj> obj(gAnimEngine->CreateLinkObj(3, keys, groups, pos, pos, 2));
  ASSERT_TRUE(obj);
  ASSERT_EQ(obj->AddIdxEntry(2, groups, 2, 0, 0, 0, 1), 1);
  GroupTable table;
  ASSERT_EQ(obj->PopIdxQueue(0, &table), 1);
  ASSERT_EQ(obj->DumpAndLoad(&table), 1);
  IDXENTRY inFirst, inLast, current;
  int32_t index;
  ASSERT_EQ(IdxFindEntry(gAnimIdxFile, 0, 2, 0, 0, 0, &inFirst, &index), 1);
  ASSERT_EQ(IdxFindEntry(gAnimIdxFile, 1, 2, 0, 0, 0, &inLast, &index), 1);
  ASSERT_FALSE(IdxEntryEqual(inFirst, inLast));
  obj->GetIdxEntry(&current);
  EXPECT_TRUE(IdxEntryEqual(current, inLast));
  // The object plays the set it read for the first group.
  SETENTRY set;
  obj->GetSetEntry(&set);
  EXPECT_EQ(set.Start, 5);
  EXPECT_EQ(obj->GetTotalFrames(), inFirst.NumFrames);
  EXPECT_EQ(obj->GetAnimAt(1)->GetGroupID(), 1);
}

TEST_F(AnimObj, ASharedObjectAddsNoLinks) {
  IDXENTRY key = Key(1);
  const STARTPOS pos[2] = {Pos(1, 1), Pos(20, 1)};
  std::unique_ptr<CAnimObj> obj(gAnimEngine->CreateSharedAnimObj(0, &key, 2, pos, pos, 2, 0));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetNumAnims(), 2);
  EXPECT_EQ(obj->GetShared(), 1);
  EXPECT_EQ(obj->GetNumLoops(), 9);  // each anim's set: 3 * 3
  EXPECT_EQ(obj->GetAnimAt(0)->GetWrap(), 1);
  AnimMemBlock b;
  obj->GetAnimAt(1)->GetAnimMem(&b);
  EXPECT_EQ(b.ptr, nullptr);
  EXPECT_EQ(b.size, ANIM_BLOCK_BORROWED);
  // Anims that use the object's frames join; one with frames of its own does not.
  const STARTPOS more[2] = {Pos(30, 1), Pos(40, 1)};
  EXPECT_EQ(obj->AddSharedAnim(2, more, more), 1);
  EXPECT_EQ(obj->GetNumAnims(), 4);
  obj->GetAnimAt(3)->GetAnimMem(&b);
  EXPECT_EQ(b.ptr, nullptr);
  EXPECT_EQ(b.size, ANIM_BLOCK_BORROWED);
  IDXENTRY k2 = Key(1);
  EXPECT_EQ(obj->AddLink(1, &k2, 1, &pos[0], &pos[0], 1), 0);
  EXPECT_EQ(obj->GetNumAnims(), 4);
  // Told to play more frames than the shared table holds, an anim stops where the table ends.
  const STARTPOS last = Pos(50, 40);
  ASSERT_EQ(obj->AddSharedAnim(1, &last, &last), 1);
  CAnim* late = obj->GetAnimAt(4);
  late->SetTotalFrames(40);
  late->SetCurrFrame(3);
  AnimInfo shared;
  obj->GetSharedMem(&shared);
  EXPECT_EQ(late->UpdateShared(nullptr, AnimFrameTable(shared.AnimMem), &shared.IdleMem), 0);
  EXPECT_EQ(LastBox(), "CAnim - Update - 104 - SpritePtr is NULL!");
  auto plain = Create(1, 0);
  EXPECT_EQ(plain->AddSharedAnim(1, more, more), 0);
  EXPECT_EQ(LastBox(), "AddSharedAnim - NOT SHARED ANIMOBJ! - ID #0");

  // The anims join one by one: when the second one's save area cannot be had, the first stays.
  ClearBoxes();
  w32::TestFailGlobalAllocNext(1, 1);
  EXPECT_EQ(obj->AddSharedAnim(2, more, more), 0);
  w32::TestResetGlobalAllocFailures();
  ASSERT_EQ(obj->GetNumAnims(), 6);
  EXPECT_EQ(obj->GetAnimAt(5)->GetWrap(), 1);
  EXPECT_EQ(LastBox(), "AddSharedAnim - Failed to SetupAnimInfo - GroupID 2");
  // Past 25 anims each further one is refused and the rest are still tried.
  std::vector<STARTPOS> many(21, Pos(0, 0));
  ClearBoxes();
  EXPECT_EQ(obj->AddSharedAnim(21, many.data(), many.data()), 0);
  EXPECT_EQ(obj->GetNumAnims(), 25);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "CAnimObj 0 - AddAnimToObj - TOO MAY ALREADY!!!");
  EXPECT_EQ(boxes[1], "CAnimObj - AddSharedAnim - FAILURE! - ID 0 - Group 2 - Anim ID 100");
  EXPECT_EQ(boxes[3], "CAnimObj - AddSharedAnim - FAILURE! - ID 0 - Group 2 - Anim ID 100");
}

TEST_F(AnimObj, TheQueueHoldsNineEntries) {
  auto obj = Create(1, 0);
  const int32_t group = 0;
  for (int i = 0; i < 9; ++i) ASSERT_EQ(obj->AddIdxEntry(1, &group, 2, 0, 0, 0, 3), 1) << i;
  ClearBoxes();
  EXPECT_EQ(obj->AddIdxEntry(1, &group, 2, 0, 0, 0, 3), 0);
  EXPECT_TRUE(Boxes().empty());
  GroupTable table;
  ASSERT_EQ(obj->PopIdxQueue(0, &table), 1);
  EXPECT_EQ(table.rec[0].GroupID, 0);
  EXPECT_EQ(obj->GetNumLoops(), 3);
  IDXENTRY current;
  obj->GetIdxEntry(&current);
  EXPECT_EQ(current.A, 2);
  EXPECT_EQ(current.NumFrames, 3);
  EXPECT_EQ(obj->AddIdxEntry(1, &group, 2, 0, 0, 0, 3), 1);
  obj->ClearIdxQueue(0);

  const int32_t two[2] = {0, 1};
  EXPECT_EQ(obj->AddIdxEntry(2, two, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(LastBox(), "AddIdxEntry - GroupCnt != NumAnims - GroupID 0 A/W/D/M 1/0/0/0");
  const int32_t absent[2] = {100, -1};
  obj->ClearIdxQueue(1);
  EXPECT_EQ(obj->AddIdxEntry(1, &absent[0], 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(LastBox(), "AddIdxEntry - Failed to Get IDXHDR - GroupID 100");
  EXPECT_EQ(obj->AddIdxEntry(1, &absent[1], 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(LastBox(), "AddIdxEntry - Failed to Get IDXHDR - GroupID -1");
  EXPECT_EQ(obj->AddIdxEntry(0, nullptr, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(LastBox(), "AddIdxEntry - GroupCnt != NumAnims - GroupID -1 A/W/D/M 1/0/0/0");
  EXPECT_EQ(obj->AddIdxEntry(1, &group, 9, 0, 0, 0, 1), 0);
  EXPECT_EQ(LastBox(), "AddIdxEntry - Failed to Find IDXENTRY - GroupID 0 A/W/D/M 9/0/0/0");
  EXPECT_EQ(obj->GetIdxQueueCnt(), 0);
}

TEST_F(AnimObj, KeyOnlyQueueOperations) {
  auto obj = Create(1, 0);
  IDXENTRY a = Key(7), b = Key(8), out{};
  uint8_t loops = 0;
  EXPECT_EQ(obj->PopIdxQueueTo(&out, &loops), 0);
  EXPECT_EQ(obj->PopIdxQueueToCurrent(), 0);
  ASSERT_EQ(obj->PushIdxQueue(&a, 2), 1);
  ASSERT_EQ(obj->PushFrontIdxQueue(&b, 5), 1);
  EXPECT_EQ(obj->GetIdxQueueCnt(), 2);
  ASSERT_EQ(obj->PopIdxQueueTo(&out, &loops), 1);
  EXPECT_EQ(out.A, 8);
  EXPECT_EQ(loops, 5);
  ASSERT_EQ(obj->PopIdxQueueToCurrent(), 1);
  obj->GetIdxEntry(&out);
  EXPECT_EQ(out.A, 7);
  EXPECT_EQ(obj->GetNumLoops(), 2);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(obj->PushIdxQueue(&a, 1), 1);
  EXPECT_EQ(obj->PushIdxQueue(&a, 1), 0);
  EXPECT_EQ(obj->PushFrontIdxQueue(&a, 1), 0);
  EXPECT_EQ(obj->ClearIdxQueue(1), 1);
  EXPECT_EQ(obj->GetIdxQueueCnt(), 0);
}

TEST_F(AnimObj, SettersKeepToTheirRange) {
  auto obj = Create(1, 0);
  obj->SetNumLoops(256);
  EXPECT_EQ(obj->GetNumLoops(), 0);
  obj->SetNumLoops(300);
  EXPECT_EQ(obj->GetNumLoops(), 44);
  EXPECT_EQ(obj->SetCurrFrame(-2), 0);
  EXPECT_EQ(obj->SetCurrFrame(4), 0);
  EXPECT_EQ(obj->SetCurrFrame(3), 1);
  EXPECT_EQ(obj->GetAnimAt(0)->GetCurrFrame(), 3);
  EXPECT_EQ(obj->SetCurrFrame(-1), 1);
  MovDelta d = {9, 9, 9};
  // Before the first frame there is no movement to report.
  obj->GetPosOffset(&d);
  EXPECT_EQ(d.dx, 0);
  EXPECT_EQ(d.dy, 0);
  MovDelta many[257] = {};
  EXPECT_EQ(obj->SetMovDeltas(many, 257), 0);
  EXPECT_EQ(obj->SetMovDeltas(many, 256), 1);
  int32_t count = 4;
  EXPECT_EQ(obj->GetCurrMovDeltas(many, &count), 0);
  EXPECT_EQ(count, -1);
  count = 5;
  EXPECT_EQ(obj->GetCurrMovDeltas(many, &count), 1);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(obj->GetCurrTrans(nullptr), 1);
  obj->SetIdle(1);
  EXPECT_EQ(obj->GetCurrTrans(nullptr), 0);
  EXPECT_EQ(LastBox(), "CAnimObj - GetCurrTrans - object is IDLE or INACTIVE! - ID 0");
  // Nothing was drawn: the erase of its one anim has nothing to do.
  EXPECT_EQ(obj->Erase(), 0);
  obj->Dump();
}

TEST_F(AnimObj, GetAnimReportsTheStateAndTheSprites) {
  auto obj = Create(1, 0);
  int32_t count = 0;
  SpriteHeader* sprites[2] = {};
  STARTPOS pos[2] = {};
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 3);
  ASSERT_NE(sprites[0], nullptr);
  EXPECT_EQ(pos[0].x, 10);
  obj->SetCurrFrame(3);
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 5);
  obj->SetStatusFlag(1);
  obj->SetCurrFrame(0);
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 4);
  obj->SetIdle(1);
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 6);
  obj->SetPaused(1);
  EXPECT_EQ(obj->GetAnim(&count, sprites, nullptr, pos), 7);
  EXPECT_EQ(obj->Update(), 3);
}
