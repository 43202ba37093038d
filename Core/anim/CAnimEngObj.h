// The animated objects: CAnim, one sprite sequence of one group drawn with save-under on
// gAnimPort, and CAnimObj, up to 25 anims that play one set in step with a queue of further sets.
#pragma once

#include <cstdint>

#include "Core/anim/CAnimEngFile.h"

class CAnimObj;

// Called at every set end and on every idle tick as (object, object, 0, 0); non-zero fails the
// tick.
typedef int (*AnimIdleFcn)(CAnimObj* object, CAnimObj* other, int32_t a, int32_t b);

// ---------------------------------------------------------------- CAnim

class CAnim {
 public:
  CAnim();
  CAnim(int32_t id, int32_t groupId, int32_t linked, AnimMemBlock animMem, AnimMemBlock idleMem,
        AnimMemBlock saveMem, int32_t totalFrames, int32_t px, int32_t py, int32_t pz, int32_t cx,
        int32_t cy, int32_t cz, uint8_t priority);
  // The full constructor's fields, except that Active becomes 0 and Idle and NeedsErase stay.
  int Init(int32_t id, int32_t groupId, int32_t linked, AnimMemBlock animMem, AnimMemBlock idleMem,
           AnimMemBlock saveMem, int32_t totalFrames, int32_t px, int32_t py, int32_t pz,
           int32_t cx, int32_t cy, int32_t cz, uint8_t priority);
  // Frees the blocks it owns (size other than -1).
  virtual ~CAnim();
  CAnim(const CAnim&) = delete;
  CAnim& operator=(const CAnim&) = delete;

  // Advances a frame with the delta (none when idle) and draws with save-under. 1 / 0.
  int Update(const MovDelta* delta);
  // The same with the object's shared frame table and idle memory; wraps to frame 0 when Wrap
  // is set.
  int UpdateShared(const MovDelta* delta, SpriteHeader** frames, const AnimMemBlock* idleMem);
  // Restores the background under what was drawn last.
  int Erase();
  int EraseShared(SpriteHeader** frames, const AnimMemBlock* idleMem);
  // The sprite to show and its position, without drawing.
  int GetAnim(SpriteHeader** sprite, const MovDelta* delta, STARTPOS* pos);
  int GetAnimShared(SpriteHeader** sprite, const MovDelta* delta, STARTPOS* pos,
                    SpriteHeader** frames, const AnimMemBlock* idleMem);
  // Adds the delta to Current Pos, also to a position of -1.
  int ShiftPos(const MovDelta* delta);
  int Dump();

  int GetAnimInfo(AnimInfo* info) const;
  // 0, changing nothing, when the info's ID is not this anim's.
  int SetAnimInfo(const AnimInfo* info);

  int32_t GetID() const { return id_; }
  int SetID(int32_t v) {
    id_ = v;
    return 1;
  }
  int32_t GetGroupID() const { return groupId_; }
  int SetGroupID(int32_t v) {
    groupId_ = v;
    return 1;
  }
  int32_t GetActive() const { return active_; }
  int SetActive(int32_t v) {
    active_ = v;
    return 1;
  }
  int32_t GetIdle() const { return idle_; }
  int SetIdle(int32_t v) {
    idle_ = v;
    return 1;
  }
  int32_t GetLinked() const { return linked_; }
  int SetLinked(int32_t v) {
    linked_ = v;
    return 1;
  }
  int32_t GetUpdated() const { return updated_; }
  int SetUpdated(int32_t v) {
    updated_ = v;
    return 1;
  }
  int32_t GetTickMark() const { return tickMark_; }
  int SetTickMark(int32_t v) {
    tickMark_ = v;
    return 1;
  }
  int32_t GetNeedsErase() const { return needsErase_; }
  int SetNeedsErase(int32_t v) {
    needsErase_ = v;
    return 1;
  }
  uint8_t GetPriority() const { return priority_; }
  int SetPriority(uint8_t v) {
    priority_ = v;
    return 1;
  }
  int32_t GetTotalFrames() const { return totalFrames_; }
  int SetTotalFrames(int32_t v) {
    totalFrames_ = v;
    return 1;
  }
  int32_t GetCurrFrame() const { return currFrame_; }
  int SetCurrFrame(int32_t v) {
    currFrame_ = v;
    return 1;
  }
  uint8_t GetSpriteFilters() const { return spriteFilters_; }
  int SetSpriteFilters(uint8_t v) {
    spriteFilters_ = v;
    return 1;
  }
  int32_t GetWrap() const { return wrap_; }
  int SetWrap(int32_t v) {
    wrap_ = v;
    return 1;
  }
  int GetAnimMem(AnimMemBlock* b) const {
    *b = animMem_;
    return 1;
  }
  int SetAnimMem(const AnimMemBlock* b) {
    SetFrames(*b);
    return 1;
  }
  int GetIdleMem(AnimMemBlock* b) const {
    *b = idleMem_;
    return 1;
  }
  int SetIdleMem(const AnimMemBlock* b) {
    idleMem_ = *b;
    return 1;
  }
  int GetSaveMem(AnimMemBlock* b) const {
    *b = saveMem_;
    return 1;
  }
  int SetSaveMem(const AnimMemBlock* b) {
    saveMem_ = *b;
    return 1;
  }
  int GetBoundingRect(int16_t* l, int16_t* t, int16_t* r, int16_t* b) const {
    return bounds_.Get(l, t, r, b);
  }
  int SetBoundingRect(int16_t l, int16_t t, int16_t r, int16_t b) {
    return bounds_.Set(l, t, r, b);
  }
  int GetCurrPos(STARTPOS* p) const {
    *p = currPos_;
    return 1;
  }
  int SetCurrPos(const STARTPOS* p) {
    currPos_ = *p;
    return 1;
  }
  int GetPrevPos(STARTPOS* p) const {
    *p = prevPos_;
    return 1;
  }
  int SetPrevPos(const STARTPOS* p) {
    prevPos_ = *p;
    return 1;
  }
  int GetCurrCell(STARTCELL* c) const {
    *c = currCell_;
    return 1;
  }
  int SetCurrCell(const STARTCELL* c) {
    currCell_ = *c;
    return 1;
  }
  int GetPrevCell(STARTCELL* c) const {
    *c = prevCell_;
    return 1;
  }
  int SetPrevCell(const STARTCELL* c) {
    prevCell_ = *c;
    return 1;
  }

  // Forgets the image drawn last (its memory is about to go); NeedsErase becomes 0.
  void ForgetDrawn();

 private:
  int Advance(const MovDelta* delta, bool wrap);
  int Draw(SpriteHeader* sprite, bool shared);
  int EraseWith(SpriteHeader* idleSprite, bool shared);
  SpriteHeader* FrameAt(SpriteHeader** frames, int32_t frame) const;
  void SetFrames(const AnimMemBlock& animMem);
  bool HasPos() const { return !(currPos_.x == -1 && currPos_.y == -1); }

  int32_t id_ = -1;
  int32_t groupId_ = -1;
  int32_t active_ = 0;
  int32_t idle_ = 0;
  int32_t linked_ = 0;
  int32_t updated_ = 0;
  int32_t tickMark_ = 0;
  int32_t needsErase_ = 0;
  uint8_t priority_ = 5;
  AnimMemBlock animMem_ = {nullptr, ANIM_BLOCK_BORROWED};
  AnimMemBlock idleMem_ = {nullptr, ANIM_BLOCK_BORROWED};
  AnimMemBlock saveMem_ = {nullptr, ANIM_BLOCK_BORROWED};
  AnimBounds bounds_;
  int32_t totalFrames_ = -1;
  int32_t currFrame_ = -1;
  STARTPOS currPos_ = {-1, -1, -1};
  STARTPOS prevPos_ = {-1, -1, -1};
  STARTCELL currCell_ = {-1, -1, -1};
  STARTCELL prevCell_ = {-1, -1, -1};
  uint8_t spriteFilters_ = 0;
  int32_t onScreen_ = 0;
  int32_t wrap_ = 0;
  // Frame records in the anim's own table (the slots before its null one).
  int32_t frameSlots_ = 0;
  // What the last draw put on which port, where and under which clip: the erase restores
  // exactly that, whatever has changed since.
  SpriteHeader* drawnSprite_ = nullptr;
  Port* drawnPort_ = nullptr;
  int32_t drawnX_ = 0;
  int32_t drawnY_ = 0;
  Rect16 drawnClip_ = {0, 0, 0, 0};
};

// ---------------------------------------------------------------- CAnimObj

constexpr int32_t ANIM_QUEUE_PLACES = 10;
constexpr int32_t ANIM_TYPE_ANIM = 1;
constexpr int32_t ANIM_TYPE_LINK = 2;

class CAnimObj {
 public:
  CAnimObj();
  CAnimObj(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos, int32_t controlInd,
           const IDXENTRY* entry, int32_t timeBase, uint8_t priority, int32_t shared);
  CAnimObj(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos, int32_t controlInd,
           const IDXENTRY* entry, int32_t timeBase, uint8_t priority);
  virtual ~CAnimObj();
  CAnimObj(const CAnimObj&) = delete;
  CAnimObj& operator=(const CAnimObj&) = delete;

  // ---- anims and links
  int AddAnimToObj(CAnim* anim, int32_t overlay);
  int AddLink(int32_t group, IDXENTRY* entry, int32_t unused, const STARTPOS* pos,
              const STARTCELL* cell, int32_t overlay);
  int AddSharedAnim(int32_t count, const STARTPOS* positions, const STARTCELL* cells);
  int SetSharedMem(const AnimInfo* info);
  CAnim* GetAnimAt(int32_t index) const;
  CAnim* GetAnimByID(int32_t animId) const;
  int32_t IndexOfAnimID(int32_t animId) const;

  // ---- the queue
  int AddIdxEntry(int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w, uint8_t d,
                  uint8_t m, uint8_t loops);
  int PopIdxQueue(int32_t unused, GroupTable* out);
  int PushIdxQueue(const IDXENTRY* entry, uint8_t loops);
  int PushFrontIdxQueue(const IDXENTRY* entry, uint8_t loops);
  int PopIdxQueueTo(IDXENTRY* entry, uint8_t* loops);
  int PopIdxQueueToCurrent();
  int ClearIdxQueue(int32_t wipe);

  // ---- set data
  int GetIdxEntry(IDXENTRY* entry) const {
    *entry = entry_;
    return 1;
  }
  int SetIdxEntry(const IDXENTRY* entry, uint8_t loops);
  int GetSetEntry(SETENTRY* set) const {
    *set = set_;
    return 1;
  }
  int SetSetEntry(const SETENTRY* set) {
    set_ = *set;
    return 1;
  }
  // count is 0 to 256.
  int SetMovDeltas(const MovDelta* deltas, int32_t count);
  int ReadSetEntry(const IDXENTRY* entry, SETENTRY* set, MovDelta* deltas);
  int ReadMovDeltas(const IDXENTRY* entry, MovDelta* deltas, int32_t* count);

  // ---- the tick (CAnimEngObjUpdate.cpp)
  // 0 failed, 1 plays on, 2 idle, 3 paused.
  int Update();
  int Erase();
  // The erase of every anim, paused or not (the kills take the image away in any state).
  int EraseAnims();
  int FetchAndSet(void* unused1 = nullptr, void* unused2 = nullptr);
  // Loads the current entry's set into every anim, all or nothing; the current entry then holds
  // the entry found in the last anim's group.
  int DumpAndLoad(const GroupTable* groups);
  int GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas, STARTPOS* positions);
  int GetCurrMovDeltas(MovDelta* buffer, int32_t* count) const;
  // The MovDelta of the current frame; a zero delta before the first frame.
  int GetPosOffset(MovDelta* delta) const;
  int GetCurrTrans(void* unused);

  // ---- accessors
  int32_t GetID() const { return id_; }
  uint8_t GetObjectType() const { return objectType_; }
  int SetObjectType(uint8_t v) {
    objectType_ = v;
    return 1;
  }
  int32_t GetActive() const { return active_; }
  int32_t GetIdle() const { return idle_; }
  int32_t IsIdle() const { return idle_; }
  int32_t GetLinked() const { return linked_; }
  int32_t GetStatusFlag() const { return statusFlag_; }
  int SetStatusFlag(int32_t v) {
    statusFlag_ = v;
    return 1;
  }
  int32_t GetNeedsErase() const { return needsErase_; }
  uint8_t GetPriority() const { return priority_; }
  int32_t GetTimeBase() const { return timeBase_; }
  int SetTimeBase(int32_t v) {
    timeBase_ = v;
    return 1;
  }
  int32_t GetOverlayAnim() const { return overlayAnim_; }
  int SetOverlayAnim(int32_t v) {
    overlayAnim_ = v;
    return 1;
  }
  int32_t GetControlAnimInd() const { return controlAnimInd_; }
  int SetControlAnimInd(int32_t v) {
    controlAnimInd_ = v;
    return 1;
  }
  uint8_t GetNumLoops() const { return loops_; }
  // Keeps the low 8 bits.
  int SetNumLoops(int32_t v) {
    loops_ = (uint8_t)v;
    return 1;
  }
  int32_t GetNumAnims() const { return numAnims_; }
  int32_t GetIdxQueueCnt() const { return queueCnt_; }
  int GetBoundingRect(int16_t* l, int16_t* t, int16_t* r, int16_t* b) const {
    return bounds_.Get(l, t, r, b);
  }
  int SetBoundingRect(int16_t l, int16_t t, int16_t r, int16_t b) {
    return bounds_.Set(l, t, r, b);
  }
  int32_t GetTotalFrames() const { return totalFrames_; }
  int SetTotalFrames(int32_t v) {
    totalFrames_ = v;
    return 1;
  }
  int32_t GetCurrFrame() const { return currFrame_; }
  // n is -1 to Total Frames - 2.
  int SetCurrFrame(int32_t n);
  int32_t GetKillOnIdle() const { return killOnIdle_; }
  int SetKillOnIdle(int32_t v) {
    killOnIdle_ = v;
    return 1;
  }
  int SetIdleFcn(AnimIdleFcn fcn) {
    idleFcn_ = fcn;
    return 1;
  }
  AnimIdleFcn GetIdleFcn() const { return idleFcn_; }
  int32_t IsPaused() const { return paused_; }
  int SetPaused(int32_t v) {
    paused_ = v;
    return 1;
  }
  int32_t GetShared() const { return shared_; }
  int32_t GetGroupID() const { return groupId_; }
  int GetSharedMem(AnimInfo* info) const;

  int SetActive(int32_t v);
  int SetIdle(int32_t v);
  int SetPriority(uint8_t v);
  int SetLinked(int32_t v);
  int SetNeedsErase(int32_t v);

  // ---- positions
  int SetPos(int32_t count, const STARTPOS* positions);
  int OffsetPos(const STARTPOS* offset);
  int ShiftPos(const MovDelta* delta);

  int Dump();

 private:
  void Build(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos, int32_t controlInd,
             const IDXENTRY* entry, int32_t timeBase, uint8_t priority, int32_t shared);
  void LinkPass();
  int UpdateAnim(CAnim* anim, const MovDelta* delta);
  int EraseAnim(CAnim* anim);
  bool RestartAnims(bool resetShared);
  const MovDelta* DeltaAt(int32_t frame) const;
  void DropQueueHead();

  int32_t id_ = -1;
  int32_t groupId_ = -1;
  int32_t shared_ = 0;
  uint8_t objectType_ = 0;
  int32_t active_ = 0;
  int32_t idle_ = 0;
  int32_t linked_ = 0;
  int32_t statusFlag_ = 0;
  int32_t needsErase_ = 0;
  uint8_t priority_ = 5;
  int32_t timeBase_ = 0;
  int32_t overlayAnim_ = 0;
  int32_t controlAnimInd_ = 0;
  int32_t numAnims_ = 0;
  CAnim* anims_[ANIM_MAX_ANIMS] = {};
  uint8_t loops_ = 0;
  IDXENTRY entry_ = {};
  int32_t queueCnt_ = 0;
  uint8_t queueLoops_[ANIM_QUEUE_PLACES] = {};
  GroupTable queueGroups_[ANIM_QUEUE_PLACES] = {};
  IDXENTRY queue_[ANIM_QUEUE_PLACES] = {};
  SETENTRY set_ = {};
  MovDelta deltas_[ANIM_MAX_DELTAS] = {};
  AnimBounds bounds_;
  int32_t totalFrames_ = 0;
  int32_t currFrame_ = -1;
  int32_t killOnIdle_ = 0;
  AnimIdleFcn idleFcn_ = nullptr;
  int32_t paused_ = 0;
  AnimMemBlock sharedAnimMem_ = {nullptr, ANIM_BLOCK_BORROWED};
  AnimMemBlock sharedIdleMem_ = {nullptr, ANIM_BLOCK_BORROWED};
  AnimMemBlock sharedSaveMem_ = {nullptr, ANIM_BLOCK_BORROWED};
};

// The object's loop rule: the product of two play counts, 255 (endless) from 255 on, 0 below 0.
uint8_t AnimLoopProduct(int32_t loops, int32_t setLoops);
