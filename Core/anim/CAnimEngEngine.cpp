// CAnimEngine: the ID map and the densely packed table of object slots, registering and killing
// objects, and the update cycle (an erase pass backwards through the slots, an update pass
// forwards, then the kills asked for meanwhile and the kill-on-idle pass), at most every 34 ms.
#include <new>

#include "Core/anim/CAnimEng.h"
#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/Corerout.h"

// Maps object IDs to slots of a packed array and drives erasing, updating and removal over that
// array. Parents and children both occupy slots, but a child is made and deleted by its parent, so
// the engine deletes parents only and merely clears the slots of children. Removing a slot shifts
// those behind it and renumbers the map, which is why kills requested while a cycle walks the
// slots are queued by ID and carried out afterwards. The engine starts paused, and Update does no
// work in that state.
CAnimEngine::CAnimEngine()
    : currPriority_(5),
      numObjs_(0),
      paused_(1),
      held_(0),
      spare_(0),
      lastUpdate_(0),
      inCycle_(0),
      numPending_(0) {
  for (int32_t i = 0; i < ANIM_MAX_IDS; ++i) {
    idToSlot_[i] = -1;
    slots_[i] = {ANIM_SLOT_EMPTY, nullptr};
  }
}

// The dump comes after the deletion, so it shows an engine with no objects left.
CAnimEngine::~CAnimEngine() {
  DeleteAll("~CAnimEngine - GetChildIDs FAILED!");
  AnimTrace(__LINE__, "Dump from ~CAnimEng");
  Dump();
}

// An ID outside the table and an ID that names nothing both give -1, so callers need a single
// test.
int32_t CAnimEngine::SlotOf(int32_t id) const {
  if (id < 0 || id >= ANIM_MAX_IDS) return -1;
  return idToSlot_[id];
}

// ---------------------------------------------------------------- IDs and slots

int CAnimEngine::GetValidID(int32_t* id) {
  // Refuses while one slot is still free: if ANIM_MAX_IDS were 4, a fourth object would be turned
  // down.
  if (numObjs_ + 1 >= ANIM_MAX_IDS) {
    ANIM_ERR("CAnimEng - Too many objects!");
    return 0;
  }
  *id = -1;
  // The lowest free ID is returned but not reserved. Until an object is added under it, another
  // call gives the same ID.
  for (int32_t i = 0; i < ANIM_MAX_IDS; ++i) {
    if (idToSlot_[i] == -1) {
      *id = i;
      return 1;
    }
  }
  ANIM_ERR("CAnimEng - Failed to find valid ID");
  return 0;
}

// Clears the map entry only. RemoveSlot has to go with it, because an ID left pointing at a
// removed slot would name whichever object moves into that place.
void CAnimEngine::FreeID(int32_t id) {
  if (id >= 0 && id < ANIM_MAX_IDS) idToSlot_[id] = -1;
}

// Closes the gap and keeps the order of the rest. With objects in slots 0 to 3, removing slot 1
// moves 2 and 3 down to 1 and 2, and map entries above 1 drop by one. Free IDs hold -1, which is
// never above a slot, so they stay free.
void CAnimEngine::RemoveSlot(int32_t slot) {
  for (int32_t j = slot + 1; j < numObjs_; ++j) slots_[j - 1] = slots_[j];
  for (int32_t i = 0; i < ANIM_MAX_IDS; ++i)
    if (idToSlot_[i] > slot) --idToSlot_[i];
  // The shift leaves a stale copy of the last object in its old slot, so that slot is cleared.
  slots_[numObjs_ - 1] = {ANIM_SLOT_EMPTY, nullptr};
  --numObjs_;
}

int CAnimEngine::AddParent(int32_t id, const AnimObjInfo* info) {
  if (numObjs_ + 1 >= ANIM_MAX_IDS) {
    ANIM_ERR("CAnimEngine - Cant add Parent %d - TOO MANY OBJECTS!", id);
    return 0;
  }
  // The ID must be one that names no object yet.
  CParentAnim* p = nullptr;
  if (info && id >= 0 && id < ANIM_MAX_IDS && idToSlot_[id] == -1)
    p = new (std::nothrow) CParentAnim(id, info);
  if (!p) {
    ANIM_ERR("CAnimEngine - Failed to create Parent %d", id);
    return 0;
  }
  // The tables change only once the object exists, so a refused or failed creation leaves them as
  // they were.
  slots_[numObjs_] = {ANIM_SLOT_PARENT, p};
  idToSlot_[id] = numObjs_;
  ++numObjs_;
  return 1;
}

// The parent creates the child and the engine stores a second pointer to it. A kill therefore has
// to go through the parent and then clear the engine's slot as well.
int CAnimEngine::AddChild(int32_t parentId, int32_t childId, const AnimObjInfo* info) {
  const int32_t ps = SlotOf(parentId);
  if (ps == -1) {
    ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - INVALID INDEX!", parentId, childId);
    return 0;
  }
  if (slots_[ps].Kind != ANIM_SLOT_PARENT) {
    ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - NOT A PARENT!", parentId, childId);
    return 0;
  }
  CParentAnim* parent = static_cast<CParentAnim*>(slots_[ps].Object);
  if (!parent) {
    ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - INVALID PARENT!", parentId, childId);
    return 0;
  }
  const bool freeId = childId >= 0 && childId < ANIM_MAX_IDS && idToSlot_[childId] == -1;
  // The tests run left to right, so the parent is asked to make a child only when the info is
  // present and the ID is free.
  if (!info || !freeId || !parent->AddChild(childId, info)) {
    ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - FAILURE!", parentId, childId);
    return 0;
  }
  // The parent has just made the child under this ID, so it finds it.
  CChildAnim* child = parent->GetChild(childId);
  if (!child) {
    ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - FAILED CREATION!", parentId, childId);
    return 0;
  }
  slots_[numObjs_] = {ANIM_SLOT_CHILD, child};
  idToSlot_[childId] = numObjs_;
  ++numObjs_;
  return 1;
}

// ---------------------------------------------------------------- kills

int32_t CAnimEngine::CheckKillParent(int32_t id) {
  // These checks come before a kill is either run or queued, so a bad request is reported at the
  // call even in mid-cycle. Slot 0 is a valid answer, which is why failure is -1 and callers test
  // for a negative value.
  const int32_t s = SlotOf(id);
  if (s == -1) {
    ANIM_ERR("CAnimEngine - Kill Parent %d - INVALID PARENT!", id);
    return -1;
  }
  if (slots_[s].Kind != ANIM_SLOT_PARENT) {
    ANIM_ERR("CAnimEngine - Kill Parent %d - NOT A PARENT!", id);
    return -1;
  }
  if (!slots_[s].Object) {
    ANIM_ERR("CAnimEngine - Kill Parent %d - ANIM PTR NULL!", id);
    return -1;
  }
  return s;
}

int32_t CAnimEngine::CheckKillChild(int32_t parentId, int32_t childId) {
  const int32_t ps = SlotOf(parentId);
  if (ps == -1) {
    ANIM_ERR("CAnimEngine - KillChild - Parent %d - Child %d - INVALID INDEX!", parentId, childId);
    return -1;
  }
  if (slots_[ps].Kind != ANIM_SLOT_PARENT) {
    ANIM_ERR("CAnimEngine - KillChild - Parent %d - Child %d - NOT A PARENT!", parentId, childId);
    return -1;
  }
  CParentAnim* parent = static_cast<CParentAnim*>(slots_[ps].Object);
  if (!parent) {
    ANIM_ERR("CAnimEngine - KillChild - Parent %d - Child %d - INVALID PARENT!", parentId, childId);
    return -1;
  }
  // Not its child: the parent refuses the removal with its own report, changing nothing.
  if (!parent->PeekChild(childId) && !parent->RemoveChild(childId)) {
    ANIM_ERR("CAnimEngine - KillChild - Parent %d - Child %d - FAILURE!", parentId, childId);
    return -1;
  }
  // This is the parent's slot, not the child's. DoKillChild looks up the child's own slot once the
  // parent has let it go.
  return ps;
}

int CAnimEngine::DoKillParent(int32_t id, int32_t slot) {
  CParentAnim* parent = static_cast<CParentAnim*>(slots_[slot].Object);
  // The family is erased while its objects still exist, and the child IDs are copied out before
  // the delete, since they come from the parent.
  parent->EraseFamily(true);
  int32_t count = 0, ids[ANIM_CHILD_PLACES];
  parent->GetChildIDs(&count, ids);
  delete parent;
  FreeID(id);
  RemoveSlot(slot);
  for (int32_t k = 0; k < count; ++k) {
    // Each slot is looked up afresh because every removal shifts those behind it. With a parent in
    // slot 0 and children in 1 and 2, removing the parent leaves them in 0 and 1, and removing the
    // first child moves the second to 0.
    const int32_t cs = SlotOf(ids[k]);
    if (cs == -1) continue;
    FreeID(ids[k]);
    RemoveSlot(cs);
  }
  return 1;
}

int CAnimEngine::DoKillChild(int32_t parentId, int32_t childId, int32_t slot) {
  CParentAnim* parent = static_cast<CParentAnim*>(slots_[slot].Object);
  // The child's anims are erased first, because the parent no longer gives access to the child
  // after RemoveChild.
  if (CChildAnim* child = parent->PeekChild(childId)) {
    AnimObjInfo info;
    child->GetAnimObjInfo(&info);
    if (info.AnimObj) info.AnimObj->EraseAnims();
  }
  if (!parent->RemoveChild(childId)) {
    ANIM_ERR("CAnimEngine - KillChild - Parent %d - Child %d - FAILURE!", parentId, childId);
    return 0;
  }
  const int32_t cs = SlotOf(childId);
  if (cs != -1) {
    FreeID(childId);
    RemoveSlot(cs);
  }
  return 1;
}

// A parentId of -1 marks the kill of a parent. Asking again for a kill already queued counts as
// success but is stored once, and a full queue gives 0.
int CAnimEngine::Defer(int32_t parentId, int32_t id) {
  for (int32_t k = 0; k < numPending_; ++k)
    if (pending_[k].parentId == parentId && pending_[k].id == id) return 1;
  if (numPending_ >= ANIM_MAX_IDS) return 0;
  pending_[numPending_++] = {parentId, id};
  return 1;
}

// The kills asked for during the cycle, in order; a target that an earlier kill took with it is
// passed over.
void CAnimEngine::RunPendingKills() {
  for (int32_t k = 0; k < numPending_; ++k) {
    const PendingKill p = pending_[k];
    if (p.parentId == -1) {
      // The slot is resolved now rather than when the kill was queued, because earlier kills in
      // this loop may have moved or removed the object.
      const int32_t s = SlotOf(p.id);
      if (s != -1 && slots_[s].Kind == ANIM_SLOT_PARENT && slots_[s].Object) DoKillParent(p.id, s);
      continue;
    }
    const int32_t ps = SlotOf(p.parentId);
    if (ps == -1 || slots_[ps].Kind != ANIM_SLOT_PARENT || !slots_[ps].Object) continue;
    if (static_cast<CParentAnim*>(slots_[ps].Object)->PeekChild(p.id))
      DoKillChild(p.parentId, p.id, ps);
  }
  numPending_ = 0;
}

// Outside a cycle the slot just checked is still current and is used at once. Inside one, a result
// of 1 means only that the kill is queued, and the object stays in its slot until the update pass
// ends.
int CAnimEngine::KillParent(int32_t id) {
  const int32_t s = CheckKillParent(id);
  if (s < 0) return 0;
  if (inCycle_) return Defer(-1, id);
  return DoKillParent(id, s);
}

int CAnimEngine::KillChild(int32_t parentId, int32_t childId) {
  const int32_t ps = CheckKillChild(parentId, childId);
  if (ps < 0) return 0;
  if (inCycle_) return Defer(parentId, childId);
  return DoKillChild(parentId, childId, ps);
}

// Deletes every parent with its children and empties the tables; nothing is erased.
void CAnimEngine::DeleteAll(const char* childIdsFailure) {
  // Slots are emptied in place and not shifted, so the slot numbers in the map hold good for the
  // whole loop. The object count drops to zero only at the end.
  for (int32_t id = 0; id < ANIM_MAX_IDS; ++id) {
    const int32_t s = idToSlot_[id];
    if (s == -1) continue;
    EngineSlot& slot = slots_[s];
    if (slot.Kind == ANIM_SLOT_PARENT && slot.Object) {
      CParentAnim* parent = static_cast<CParentAnim*>(slot.Object);
      int32_t count = 0, ids[ANIM_CHILD_PLACES];
      if (!parent->GetChildIDs(&count, ids)) ANIM_ERR("%s", childIdsFailure);
      delete parent;
      // The children went with their parent; their slots are emptied here (a child met
      // earlier already had its slot emptied and its ID freed).
      for (int32_t k = 0; k < count; ++k) {
        const int32_t cs = SlotOf(ids[k]);
        if (cs == -1) continue;
        slots_[cs] = {ANIM_SLOT_EMPTY, nullptr};
        idToSlot_[ids[k]] = -1;
      }
    }
    // A child met before its parent is left for the parent to delete.
    slot = {ANIM_SLOT_EMPTY, nullptr};
    idToSlot_[id] = -1;
  }
  numObjs_ = 0;
}

int CAnimEngine::KillAll() {
  // Not while a cycle walks the slots (from an IdleFcn).
  if (inCycle_) return 0;
  // The anims have to be erased before the deletion, which itself erases nothing.
  ErasePass(true);
  DeleteAll("CAnimEngine - KillAll - GetChildIDs FAILED!");
  numPending_ = 0;
  AnimTrace(__LINE__, "Dump from KillAll()");
  Dump();
  return 1;
}

// ---------------------------------------------------------------- the cycle

bool CAnimEngine::ErasePass(bool force) {
  // Going from the last slot to the first reverses the order of the update pass, which matters
  // where overlapping anims each keep a save area. A bad slot is reported and makes the result
  // false, but the pass goes on.
  bool ok = true;
  for (int32_t i = numObjs_ - 1; i >= 0; --i) {
    const EngineSlot& slot = slots_[i];
    if (slot.Kind == ANIM_SLOT_PARENT) {
      CParentAnim* p = static_cast<CParentAnim*>(slot.Object);
      if (!p) {
        ANIM_ERR("Erase - INVALID PARENT - index %d", i);
        ok = false;
      } else if (!force) {
        // Without force the object's own Erase is called. With force, its anims are erased
        // directly or through EraseFamily.
        p->Erase();
      } else if (gChildUpdateByParent) {
        p->EraseFamily(true);
      } else {
        AnimObjInfo info;
        p->GetAnimObjInfo(&info);
        if (info.AnimObj) info.AnimObj->EraseAnims();
      }
    } else if (slot.Kind == ANIM_SLOT_CHILD) {
      // In this mode children are handled through their parents, so visiting their slots too would
      // process them twice.
      if (gChildUpdateByParent) continue;
      CChildAnim* c = static_cast<CChildAnim*>(slot.Object);
      if (!c) {
        ANIM_ERR("Erase - INVALID Child - index %d", i);
        ok = false;
      } else if (!force) {
        c->Erase();
      } else {
        AnimObjInfo info;
        c->GetAnimObjInfo(&info);
        if (info.AnimObj) info.AnimObj->EraseAnims();
      }
    } else {
      ANIM_ERR("Erase - INVALID OBJECT! - index %d", i);
      ok = false;
    }
  }
  return ok;
}

int CAnimEngine::Update() {
  if (paused_) return 1;
  // A cycle does not run inside a cycle (from an IdleFcn).
  if (inCycle_) return 0;
  int result = numObjs_ <= 0 ? 0 : 1;
  const uint32_t now = CoreGetTime();
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms, still
  // too early for a 34 ms cycle. A call that comes too early returns 1 and changes nothing.
  if ((uint32_t)(now - lastUpdate_) < ANIM_CYCLE_MS) return 1;
  lastUpdate_ = now;

  // From here until the flag drops, kills are queued and nested updates refused, so no kill shifts
  // the slots under the loops.
  inCycle_ = 1;
  if (!ErasePass(false)) result = 0;
  bool idleSeen = false;
  for (int32_t i = 0; i < numObjs_; ++i) {
    const EngineSlot slot = slots_[i];
    if (slot.Kind == ANIM_SLOT_PARENT) {
      if (!slot.Object) {
        ANIM_ERR("Update - INVALID PARENT - index %d", i);
        result = 0;
        continue;
      }
      result = static_cast<CParentAnim*>(slot.Object)->Update();
    } else if (slot.Kind == ANIM_SLOT_CHILD) {
      if (gChildUpdateByParent) continue;
      if (!slot.Object) {
        ANIM_ERR("Update - INVALID Child - index %d", i);
        result = 0;
        continue;
      }
      result = static_cast<CChildAnim*>(slot.Object)->Update();
    } else {
      ANIM_ERR("Update - INVALID OBJECT! - index %d", i);
      result = 0;
    }
    // Each object's result replaces the one before it, so a 2 from an earlier slot has to be
    // remembered separately.
    if (result == 2) idleSeen = true;
  }
  inCycle_ = 0;
  // The queued kills run before the idle scan, so that scan does not meet objects already asked to
  // go.
  RunPendingKills();

  if (idleSeen) {
    const int32_t n = numObjs_;
    // Children are added after their parent and removals keep the order, so a family lies at or
    // above its parent's slot. Killing the parent in slot 1 with a child in slot 3 leaves slot 0,
    // the next to be visited, where it was.
    for (int32_t i = n - 1; i >= 0; --i) {
      if (i >= numObjs_) continue;
      const EngineSlot& slot = slots_[i];
      if (slot.Kind != ANIM_SLOT_PARENT || !slot.Object) continue;
      CParentAnim* p = static_cast<CParentAnim*>(slot.Object);
      AnimObjInfo info;
      p->GetAnimObjInfo(&info);
      // A result of 2 says only that some object went idle, so each parent is asked here for both
      // its kill-on-idle setting and its present state.
      if (p->GetKillOnIdle() && info.AnimObj && info.AnimObj->GetIdle())
        DoKillParent(p->GetID(), i);
    }
  }
  return result;
}

// The engine's own figures go out as one trace, then each object writes its own dump in slot
// order.
int CAnimEngine::Dump() {
  AnimText d;
  d.Add("Dump of CAnimEng:\n");
  d.Add("Curr Priority...: %d\n", currPriority_);
  d.Add("Num EngineObjs..: %d\n", numObjs_);
  d.Add("Paused..........: %s\n", AnimBool(paused_));
  d.Add("Held............: %s\n", AnimBool(held_));
  AnimTrace(__LINE__, "%s", d.text);
  for (int32_t i = 0; i < numObjs_; ++i) {
    const EngineSlot& slot = slots_[i];
    if (!slot.Object) continue;
    if (slot.Kind == ANIM_SLOT_PARENT)
      static_cast<CParentAnim*>(slot.Object)->Dump();
    else if (slot.Kind == ANIM_SLOT_CHILD)
      static_cast<CChildAnim*>(slot.Object)->Dump();
  }
  return 1;
}
