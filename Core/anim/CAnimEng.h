// The animation engine: parent and child wrappers around animated objects, the one CAnimEngine
// that keeps them under object IDs and runs the 34 ms update cycle, and its C interface.
//
// Usual order of use: AnimEngineSetPort / AnimEngineSetDrawEnabled /
// AnimEngineSetChildUpdateByParent as wanted and AnimEngineLoadAnimFile; AnimEngineInit;
// AnimEngineSetPause (0); the add functions; AnimEngineUpdate once per pass of the loop; kills;
// AnimEngineDestroy and AnimEngineCloseAnimFile.
#pragma once

#include <cstdint>

#include "Core/anim/CAnimEngFile.h"
#include "Core/anim/CAnimEngObj.h"
#include "Windows.h"

// ---------------------------------------------------------------- wrappers

struct AnimObjInfo {
  uint8_t ObjectType;  // 1 ANIM, 2 LINK
  CAnimObj* AnimObj;   // owned by the wrapper built with it
};

class CParentAnim;

// A child of one parent; it follows the parent's movement. Deleted by its parent.
class CChildAnim {
 public:
  CChildAnim(int32_t id, int32_t parentId, CParentAnim* parent, const AnimObjInfo* info);
  ~CChildAnim();
  CChildAnim(const CChildAnim&) = delete;
  CChildAnim& operator=(const CChildAnim&) = delete;

  int32_t GetID() const { return id_; }
  int32_t GetParentID() const { return parentId_; }
  int GetAnimObjInfo(AnimObjInfo* info) const;
  int GetCurrTrans(void* p);
  int Update();
  int Erase();
  int32_t GetKillOnIdle() const { return killOnIdle_; }
  int SetKillOnIdle(int32_t flag);
  int SetIdleFcn(AnimIdleFcn fcn);
  uint8_t GetNumLoops();
  int SetNumLoops(uint8_t loops);
  int GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas, STARTPOS* positions);
  int GetCurrMovDeltas(MovDelta* buffer, int32_t* count);
  int32_t GetSpare() const { return spare_; }
  int SetSpare(int32_t v) {
    spare_ = v;
    return 1;
  }
  int Dump();

 private:
  int32_t parentId_;
  CParentAnim* parent_;
  int32_t id_;
  uint8_t objectType_;
  CAnimObj* obj_;
  int32_t active_;
  uint8_t priority_;
  int32_t killOnIdle_;
  int32_t spare_;
};

constexpr int32_t ANIM_CHILD_PLACES = 5;
constexpr int32_t ANIM_MAX_CHILDREN = 4;

// A top-level object with up to four children.
class CParentAnim {
 public:
  CParentAnim(int32_t id, const AnimObjInfo* info);
  virtual ~CParentAnim();
  CParentAnim(const CParentAnim&) = delete;
  CParentAnim& operator=(const CParentAnim&) = delete;

  int32_t GetID() const { return id_; }
  int GetAnimObjInfo(AnimObjInfo* info) const;
  int GetCurrTrans(void* p);
  // Its own frame, the children shifted by its movement, then (while gChildUpdateByParent) the
  // children's frames.
  int Update();
  // The children last to first (while gChildUpdateByParent), then its own object.
  int Erase();
  // The whole family's image: children last to first, then its own, whatever
  // gChildUpdateByParent; a paused object keeps its image unless evenPaused.
  void EraseFamily(bool evenPaused);
  int32_t GetKillOnIdle() const { return killOnIdle_; }
  int SetKillOnIdle(int32_t flag);
  int SetIdleFcn(AnimIdleFcn fcn);
  uint8_t GetNumLoops();
  int SetNumLoops(uint8_t loops);
  int GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas, STARTPOS* positions);
  int GetCurrMovDeltas(MovDelta* buffer, int32_t* count);
  int Dump();

  int AddChild(int32_t childId, const AnimObjInfo* info);
  int RemoveChild(int32_t childId);
  CChildAnim* GetChild(int32_t childId);
  // The child with that ID, or null; reports nothing.
  CChildAnim* PeekChild(int32_t childId) const;
  int GetChildIDs(int32_t* count, int32_t ids[ANIM_CHILD_PLACES]);
  int GetPosOffset(MovDelta* delta);
  int32_t GetNumChildren() const { return numChildren_; }
  int32_t GetHasChildren() const { return hasChildren_; }
  int SetHasChildren(int32_t v) {
    hasChildren_ = v;
    return 1;
  }
  int32_t GetSpare() const { return spare_; }
  int SetSpare(int32_t v) {
    spare_ = v;
    return 1;
  }

 private:
  int32_t FindChild(int32_t childId) const;

  int32_t id_;
  uint8_t objectType_;
  CAnimObj* obj_;
  int32_t childIds_[ANIM_CHILD_PLACES];
  int32_t numChildren_;
  CChildAnim* children_[ANIM_CHILD_PLACES];
  int32_t active_;
  uint8_t priority_;
  MovDelta posOffset_;
  int32_t killOnIdle_;
  int32_t spare_;
  int32_t hasChildren_;
};

// ---------------------------------------------------------------- the engine

constexpr int32_t ANIM_MAX_IDS = 1250;
constexpr int32_t ANIM_SLOT_EMPTY = 0;
constexpr int32_t ANIM_SLOT_PARENT = 1;
constexpr int32_t ANIM_SLOT_CHILD = 2;
// The update cycle runs at most once in this many milliseconds.
constexpr int32_t ANIM_CYCLE_MS = 34;

struct EngineSlot {
  uint8_t Kind;  // ANIM_SLOT_*
  void* Object;  // the CParentAnim or CChildAnim
};

class CAnimEngine {
 public:
  CAnimEngine();
  // Deletes every object; erases nothing.
  virtual ~CAnimEngine();
  CAnimEngine(const CAnimEngine&) = delete;
  CAnimEngine& operator=(const CAnimEngine&) = delete;

  // ---- bookkeeping
  int GetValidID(int32_t* id);
  // Register a new wrapper for info's object; the wrapper owns it only when the result is 1.
  int AddParent(int32_t id, const AnimObjInfo* info);
  int AddChild(int32_t parentId, int32_t childId, const AnimObjInfo* info);
  // Asked for during an update cycle, a kill is checked at once and done at the cycle's end.
  int KillParent(int32_t id);
  int KillChild(int32_t parentId, int32_t childId);
  int KillAll();
  int Update();
  int SetPause(int32_t paused) {
    paused_ = paused;
    return 1;
  }
  int32_t GetPause() const { return paused_; }
  int Dump();
  int32_t GetSpare() const { return spare_; }
  int SetSpare(int32_t v) {
    spare_ = v;
    return 1;
  }
  // Operations that do nothing.
  int SetHold(int32_t) { return 1; }
  int SetTimeScale(int32_t) { return 1; }
  int SetRegion(int32_t, int32_t) { return 1; }
  int SetOrigin(int32_t, int32_t, int32_t) { return 1; }

  int32_t GetNumEngineObjs() const { return numObjs_; }
  // The slot of an ID, or -1 (also for an ID outside 0 to 1249).
  int32_t SlotOf(int32_t id) const;
  const EngineSlot& SlotAt(int32_t slot) const { return slots_[slot]; }
  // 1 while an update cycle runs (an IdleFcn is being called).
  int32_t InCycle() const { return inCycle_; }

  // ---- creators: the new object, not registered, or null
  CAnimObj* CreateAnimObj(int32_t id, IDXENTRY* key, int32_t groupId, const STARTCELL* startCell,
                          const STARTPOS* startPos);
  CAnimObj* CreateAnimObjNoSave(int32_t id, IDXENTRY* key, int32_t groupId,
                                const STARTCELL* startCell, const STARTPOS* startPos);
  CAnimObj* CreateSharedAnimObj(int32_t id, IDXENTRY* key, int32_t groupId,
                                const STARTCELL* startCells, const STARTPOS* startPositions,
                                int32_t count, int32_t noSave);
  CAnimObj* CreateLinkObj(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                          const STARTCELL* startCells, const STARTPOS* startPositions,
                          int32_t count);
  CAnimObj* CreateLinkObjNoSave(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                                const STARTCELL* startCells, const STARTPOS* startPositions,
                                int32_t count);

  // ---- operations by ID (CAnimEngOps.cpp)
  int AddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groupIds, uint8_t a, uint8_t w,
                  uint8_t d, uint8_t m, uint8_t loops);
  int AddLinToAnimObj(int32_t id, IDXENTRY* key, int32_t groupId, const STARTCELL* startCell,
                      const STARTPOS* startPos, int32_t overlay);
  int AnimObjAddSharedAnim(int32_t id, int32_t count, const STARTPOS* startPositions,
                           const STARTCELL* startCells);
  int GetKillOnIdle(int32_t id);
  int SetKillOnIdle(int32_t id, int32_t flag);
  int SetIdleFcn(int32_t id, AnimIdleFcn fcn);
  int GetNumLoops(int32_t id);
  int SetNumLoops(int32_t id, uint8_t loops);
  int GetAnim(int32_t id, int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
              STARTPOS* positions);
  int GetCurrMovDeltas(int32_t id, MovDelta* buffer, int32_t* count);
  int SetIdleState(int32_t id, int32_t idle, int32_t popQueue);
  int GetIdleState(int32_t id);
  int GetCurrFrame(int32_t id);
  int SetCurrFrame(int32_t id, int32_t frame);
  int GetTotalFrames(int32_t id);
  int AnimObjIsPaused(int32_t id);
  int AnimObjSetPaused(int32_t id, int32_t paused);
  int AnimObjOffsetPos(int32_t id, const STARTPOS* offset);
  int AnimObjSetPos(int32_t id, int32_t count, const STARTPOS* positions);

 private:
  struct PendingKill {
    int32_t parentId;  // -1: the kill of a parent
    int32_t id;
  };
  enum { kSlotBad = -2 };

  int32_t CheckKillParent(int32_t id);
  int32_t CheckKillChild(int32_t parentId, int32_t childId);
  int DoKillParent(int32_t id, int32_t slot);
  int DoKillChild(int32_t parentId, int32_t childId, int32_t slot);
  int Defer(int32_t parentId, int32_t id);
  void RunPendingKills();
  void RemoveSlot(int32_t slot);
  void FreeID(int32_t id);
  // Reverse slot order, as the families were drawn. force: every image, paused objects too.
  bool ErasePass(bool force);
  void DeleteAll(const char* childIdsFailure);
  CAnimObj* CreateLink(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                       const STARTCELL* startCells, const STARTPOS* startPositions, int32_t count,
                       bool noSave);
  CAnimObj* CreateSingle(int32_t id, IDXENTRY* key, int32_t groupId, const STARTCELL* startCell,
                         const STARTPOS* startPos, bool noSave);
  CAnimObj* DirectObject(int32_t id, const char* prefix, const char* op, int32_t* slotKind);
  CAnimObj* LookUpForAdd(int32_t id, const char* op, const char* gap, int32_t group,
                         bool withGroup);

  uint8_t currPriority_;
  int32_t idToSlot_[ANIM_MAX_IDS];
  int32_t numObjs_;
  EngineSlot slots_[ANIM_MAX_IDS];
  int32_t paused_;
  int32_t held_;
  int32_t spare_;
  uint32_t lastUpdate_;
  int32_t inCycle_;
  int32_t numPending_;
  PendingKill pending_[ANIM_MAX_IDS];
};

// ---------------------------------------------------------------- the C interface

// Creates the engine (paused, empty) and opens name.IDX from the Idx folder; an index that is not
// found ends the program.
int AnimEngineInit(const char* name);
// No engine: 0 and nothing else. Otherwise deletes the engine, closes the index and gives 1.
int AnimEngineDestroy();
int AnimEngineUpdate();
int AnimEngineSetPause(int32_t paused);
int AnimEngineKillAllAnims();
int AnimEngineDump();

// A parent ID of -1 makes the new object a parent, any other the child of that object. *id
// receives the new ID, or -1 when registering failed.
int AnimEngineAddAnim(int32_t parentId, int32_t groupId, IDXENTRY* key, const STARTPOS* startPos,
                      const STARTCELL* startCell, int32_t* id);
int AnimEngineAddAnimNoSave(int32_t parentId, int32_t groupId, IDXENTRY* key,
                            const STARTPOS* startPos, const STARTCELL* startCell, int32_t* id);
int AnimEngineAddAnimShared(int32_t parentId, int32_t groupId, IDXENTRY* key,
                            const STARTPOS* startPositions, const STARTCELL* startCells,
                            int32_t count, int32_t noSave, int32_t* id);
int AnimEngineAddLink(int32_t parentId, const int32_t* groupIds, IDXENTRY* keys, int32_t count,
                      const STARTPOS* startPositions, const STARTCELL* startCells, int32_t* id);
int AnimEngineAddLinkNoSave(int32_t parentId, const int32_t* groupIds, IDXENTRY* keys,
                            int32_t count, const STARTPOS* startPositions,
                            const STARTCELL* startCells, int32_t* id);
int AnimEngineKillAnim(int32_t parentId, int32_t id);

int AnimEngineAddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groupIds, uint8_t a,
                          uint8_t w, uint8_t d, uint8_t m, uint8_t loops);
int AnimEngineGetKillOnIdle(int32_t id);
int AnimEngineSetKillOnIdle(int32_t id, int32_t flag);
int AnimEngineSetIdleFcn(int32_t id, AnimIdleFcn fcn);
uint8_t AnimEngineGetNumLoops(int32_t id);
int AnimEngineSetNumLoops(int32_t id, uint8_t loops);
int AnimEngineGetAnim(int32_t id, int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                      STARTPOS* positions);
int AnimEngineSetIdleState(int32_t id, int32_t idle, int32_t popQueue);
int AnimEngineGetIdleState(int32_t id);
int AnimEngineGetCurrFrame(int32_t id);
int AnimEngineSetCurrFrame(int32_t id, int32_t frame);
int AnimEngineGetTotalFrames(int32_t id);
int AnimEngineAnimObjIsPaused(int32_t id);
int AnimEngineAnimObjSetPaused(int32_t count, const int32_t* ids, int32_t paused);
int AnimEngineAnimObjOffsetPos(int32_t id, const STARTPOS* offset);
int AnimEngineAnimObjSetPos(int32_t id, int32_t count, const STARTPOS* positions);
int AnimEngineGetCurrMovDeltas(int32_t id, MovDelta* buffer, int32_t* count);
// Takes the start cells before the start positions.
int AnimEngineAddSharedAnim(int32_t id, int32_t count, const STARTCELL* startCells,
                            const STARTPOS* startPositions);
