// CAnimEngine's operations on one registered object named by its ID. The forwarding family hands
// the call to the wrapper; the direct family works on the wrapper's CAnimObj; the adding
// operations change the object's queue or anims.
#include <new>

#include "Core/anim/CAnimEng.h"
#include "Core/anim/CAnimEngReport.h"

namespace {

// The wrapper of a registered ID handed to fn as a parent or a child; 0 for a free ID (without a
// message) or a bad slot (with one).
template <class Fn>
int Forward(const CAnimEngine& engine, int32_t id, const char* op, Fn fn) {
  // A free ID ends here quietly, so callers may probe for an object without filling the log. The
  // messages below are for slots that are taken but hold no usable wrapper.
  const int32_t s = engine.SlotOf(id);
  if (s == -1) return 0;
  const EngineSlot& slot = engine.SlotAt(s);
  if (slot.Kind == ANIM_SLOT_PARENT) {
    if (!slot.Object) {
      ANIM_ERR("AnimEngine - %s - INVALID PARENT - ID %d", op, id);
      return 0;
    }
    // Kind is what tells the two wrapper classes apart, so the cast must stay under its own test.
    // fn is a generic lambda compiled once for each class, so an operation forwarded here needs a
    // method of the same name in both.
    return fn(static_cast<CParentAnim*>(slot.Object));
  }
  if (slot.Kind == ANIM_SLOT_CHILD) {
    if (!slot.Object) {
      ANIM_ERR("AnimEngine - %s - INVALID Child - ID %d", op, id);
      return 0;
    }
    return fn(static_cast<CChildAnim*>(slot.Object));
  }
  ANIM_ERR("AnimEngine - %s - INVALID OBJECT! - ID %d", op, id);
  return 0;
}

// The caller must have checked that Object is not null and that the slot is a parent or a child,
// because anything but a parent is cast to CChildAnim. The result is null when the wrapper holds
// no object, and it stays owned by the wrapper.
CAnimObj* ObjectOf(const EngineSlot& slot) {
  AnimObjInfo info = {0, nullptr};
  if (slot.Kind == ANIM_SLOT_PARENT)
    static_cast<CParentAnim*>(slot.Object)->GetAnimObjInfo(&info);
  else
    static_cast<CChildAnim*>(slot.Object)->GetAnimObjInfo(&info);
  return info.AnimObj;
}

}  // namespace

// ---------------------------------------------------------------- the forwarding family

int CAnimEngine::GetKillOnIdle(int32_t id) {
  return Forward(*this, id, "GetKillOnIdle", [](auto* w) { return (int)w->GetKillOnIdle(); });
}

int CAnimEngine::SetKillOnIdle(int32_t id, int32_t flag) {
  return Forward(*this, id, "SetKillOnIdle", [&](auto* w) { return w->SetKillOnIdle(flag); });
}

int CAnimEngine::SetIdleFcn(int32_t id, AnimIdleFcn fcn) {
  return Forward(*this, id, "SetIdleFcn", [&](auto* w) { return w->SetIdleFcn(fcn); });
}

// A result of 0 is ambiguous: it stands for a free ID as well as for an object with no loops left.
int CAnimEngine::GetNumLoops(int32_t id) {
  return Forward(*this, id, "GetNumLoops", [](auto* w) { return (int)w->GetNumLoops(); });
}

// The tick counts loops down at the end of a set and restarts it while the count is not 0. With 2
// the current pass is followed by one more; with 1 it is the last; 255 is never counted down, so
// the set repeats endlessly.
int CAnimEngine::SetNumLoops(int32_t id, uint8_t loops) {
  return Forward(*this, id, "SetNumLoops", [&](auto* w) { return w->SetNumLoops(loops); });
}

int CAnimEngine::GetAnim(int32_t id, int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                         STARTPOS* positions) {
  if (numObjs_ <= 0) return 0;
  // The 1 for a free ID stays apart from the codes of CAnimObj::GetAnim, which are 0 for a null
  // count, 2 for too small a count and 3 to 7 for the object's state. An engine without objects
  // answers 0 instead.
  if (SlotOf(id) == -1) return 1;
  return Forward(*this, id, "GetAnim",
                 [&](auto* w) { return w->GetAnim(count, sprites, deltas, positions); });
}

// On entry count holds the room in buffer, on success the number of deltas copied. If the room is
// below the object's total frames, count becomes -1 and nothing is copied; a free ID leaves it
// untouched.
int CAnimEngine::GetCurrMovDeltas(int32_t id, MovDelta* buffer, int32_t* count) {
  return Forward(*this, id, "GetCurrMovDeltas",
                 [&](auto* w) { return w->GetCurrMovDeltas(buffer, count); });
}

// ---------------------------------------------------------------- the direct family

CAnimObj* CAnimEngine::DirectObject(int32_t id, const char* prefix, const char* op,
                                    int32_t* slotKind) {
  // An empty engine gives null without a message, while an unknown ID among registered objects is
  // reported.
  if (numObjs_ <= 0) return nullptr;
  const int32_t s = SlotOf(id);
  if (s == -1) {
    ANIM_ERR("%s - %s() - Illegal AnimID %d", prefix, op, id);
    return nullptr;
  }
  const EngineSlot& slot = slots_[s];
  if (slot.Kind != ANIM_SLOT_PARENT && slot.Kind != ANIM_SLOT_CHILD) {
    ANIM_ERR("AnimEngine - %s - INVALID OBJECT! - ID %d", op, id);
    return nullptr;
  }
  if (!slot.Object) {
    ANIM_ERR("AnimEngine - %s - %s - ID %d", op,
             slot.Kind == ANIM_SLOT_PARENT ? "INVALID PARENT" : "INVALID Child", id);
    return nullptr;
  }
  CAnimObj* obj = ObjectOf(slot);
  if (!obj) ANIM_ERR("AnimEngine - %s - INVALID OBJECT - NULL! - ID %d", op, id);
  // The kind is written only once the slot has passed its checks, so callers that ask for it set
  // their variable beforehand. It is written even when the object turns out to be null.
  if (slotKind) *slotKind = slot.Kind;
  return obj;
}

int CAnimEngine::SetIdleState(int32_t id, int32_t idle, int32_t popQueue) {
  int32_t kind = 0;
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "SetIdleState", &kind);
  if (!obj) return 0;
  // A parent's image comes off with its children's, drawn over it, taken off first: erased
  // alone, it would take the children's pixels with it and their next erase would put its old
  // ones back.
  if (kind == ANIM_SLOT_PARENT)
    static_cast<CParentAnim*>(slots_[SlotOf(id)].Object)->EraseFamily(false);
  const int result = obj->SetIdle(idle);
  // The queue is touched only when the object is being woken (idle is 0) and the caller asked for
  // it; otherwise the answer of SetIdle is final.
  if (!result || idle || !popQueue) return result;
  // PopIdxQueue replaces the object's current entry and loop count, so both are copied first for
  // the case that the new set does not load.
  IDXENTRY oldEntry;
  obj->GetIdxEntry(&oldEntry);
  const uint8_t oldLoops = obj->GetNumLoops();
  GroupTable groups;
  if (!obj->PopIdxQueue(obj->GetNumAnims(), &groups)) {
    ANIM_ERR("CAnimEng - SetIdleState - Failed to PopIdxQueue for AnimObj %d", id);
    return 0;
  }
  // After a successful load the current frame is -1, so the next tick that is not paused plays
  // frame 0 of the new set.
  if (!obj->DumpAndLoad(&groups)) {
    // The object keeps its old set; the popped entry is dropped.
    obj->SetIdxEntry(&oldEntry, oldLoops);
    ANIM_ERR("CAnimEng - SetIdleState - Failed to DumpAndLoad for AnimObj %d", id);
    return 0;
  }
  return result;
}

int CAnimEngine::GetIdleState(int32_t id) {
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "GetIdleState", nullptr);
  return obj ? obj->GetIdle() : 0;
}

// The value is -1 between the loading of a set and its first tick. A 0 can mean the first frame or
// a failed lookup.
int CAnimEngine::GetCurrFrame(int32_t id) {
  CAnimObj* obj = DirectObject(id, "CAnimEngine", "GetCurrFrame", nullptr);
  return obj ? obj->GetCurrFrame() : 0;
}

int CAnimEngine::SetCurrFrame(int32_t id, int32_t frame) {
  CAnimObj* obj = DirectObject(id, "CAnimEngine", "SetCurrFrame", nullptr);
  return obj ? obj->SetCurrFrame(frame) : 0;
}

// The count is one more than the frames the tick plays: with 10 total frames it steps through 0 to
// 8 and treats the next tick as the end of the set.
int CAnimEngine::GetTotalFrames(int32_t id) {
  CAnimObj* obj = DirectObject(id, "CAnimEngine", "GetTotalFrames", nullptr);
  return obj ? obj->GetTotalFrames() : 0;
}

int CAnimEngine::AnimObjIsPaused(int32_t id) {
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "AnimObjIsPaused", nullptr);
  return obj ? obj->IsPaused() : 0;
}

// A paused object neither advances nor comes off the screen through Erase. Pausing a parent does
// not pause its children, but they stop following it, since a paused tick passes on no movement.
int CAnimEngine::AnimObjSetPaused(int32_t id, int32_t paused) {
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "AnimObjSetPaused", nullptr);
  return obj ? obj->SetPaused(paused) : 0;
}

int CAnimEngine::AnimObjOffsetPos(int32_t id, const STARTPOS* offset) {
  int32_t kind = 0;
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "AnimObjOffsetPos", &kind);
  if (!obj) return 0;
  int result = obj->OffsetPos(offset);
  // The children are moved only after the parent itself has moved. They need it here because the
  // parent's tick hands them just the movement of its frames, not a jump like this one.
  if (!result || kind != ANIM_SLOT_PARENT) return result;
  CParentAnim* parent = static_cast<CParentAnim*>(slots_[SlotOf(id)].Object);
  int32_t count = 0, ids[ANIM_CHILD_PLACES];
  if (!parent->GetChildIDs(&count, ids)) return result;
  for (int32_t k = 0; k < count; ++k) {
    // Children have engine IDs of their own, so each is reached through its own slot. The Object
    // test must come before ObjectOf, which calls into the wrapper at once.
    const int32_t cs = SlotOf(ids[k]);
    CAnimObj* child = cs == -1 || !slots_[cs].Object ? nullptr : ObjectOf(slots_[cs]);
    if (!child) {
      ANIM_ERR("AnimEngine - AnimObjOffsetPos - INVALID Child - ID %d", ids[k]);
      result = 0;
      continue;
    }
    result = child->OffsetPos(offset);
  }
  return result;
}

// Only the named object is placed; the children of a parent stay where they are, unlike with
// AnimObjOffsetPos.
int CAnimEngine::AnimObjSetPos(int32_t id, int32_t count, const STARTPOS* positions) {
  CAnimObj* obj = DirectObject(id, "CAnimEgnine", "AnimObjSetPos", nullptr);
  return obj ? obj->SetPos(count, positions) : 0;
}

// ---------------------------------------------------------------- queue and anims

// The object of a registered ID for the adding operations. The gap after the operation's name is
// part of its texts ("AddIdxEntry  - INVALID PARENT").
CAnimObj* CAnimEngine::LookUpForAdd(int32_t id, const char* op, const char* gap, int32_t group,
                                    bool withGroup) {
  // The group part is at most 9 characters of text plus 11 for the number, which fits with its
  // terminator. Without a group the tail stays empty and the messages end at the ID.
  char tail[32] = "";
  if (withGroup) snprintf(tail, sizeof tail, " - Group %d", group);
  const int32_t s = SlotOf(id);
  if (s == -1) {
    ANIM_ERR("%s - INVALID OBJECT - ID %d%s", op, id, tail);
    return nullptr;
  }
  const EngineSlot& slot = slots_[s];
  if (slot.Kind != ANIM_SLOT_PARENT && slot.Kind != ANIM_SLOT_CHILD) {
    ANIM_ERR("%s%s- INVALID OBJECT! - ID %d%s", op, gap, id, tail);
    return nullptr;
  }
  if (!slot.Object) {
    ANIM_ERR("%s%s- %s - ID %d%s", op, gap,
             slot.Kind == ANIM_SLOT_PARENT ? "INVALID PARENT" : "INVALID Child", id, tail);
    return nullptr;
  }
  CAnimObj* obj = ObjectOf(slot);
  if (!obj) ANIM_ERR("%s%s- INVALID OBJECT - NULL! - ID %d%s", op, gap, id, tail);
  return obj;
}

int CAnimEngine::AddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groupIds, uint8_t a,
                             uint8_t w, uint8_t d, uint8_t m, uint8_t loops) {
  // The first group serves only the error texts, with -1 for an empty or null list. The list
  // itself goes on to the object as it came.
  const int32_t first = groupIds && groupCount > 0 ? groupIds[0] : -1;
  CAnimObj* obj = LookUpForAdd(id, "AddIdxEntry", "  ", first, true);
  if (!obj) return 0;
  return obj->AddIdxEntry(groupCount, groupIds, a, w, d, m, loops);
}

int CAnimEngine::AddLinToAnimObj(int32_t id, IDXENTRY* key, int32_t groupId,
                                 const STARTCELL* startCell, const STARTPOS* startPos,
                                 int32_t overlay) {
  CAnimObj* obj = LookUpForAdd(id, "AddLinToAnimObj", " ", groupId, true);
  if (!obj) return 0;
  // A shared object draws every anim from its own frames; an anim of another group cannot join.
  if (obj->GetShared()) {
    ANIM_ERR("AddLinToAnimObj - SHARED OBJECT! - ID %d - Group %d", id, groupId);
    return 0;
  }
  // The blocks start zeroed so that the cleanup after a failed setup can tell what was loaded from
  // what was not.
  AnimInfo info = {};
  if (!SetupAnimInfo(id, key, groupId, startCell, startPos, &info)) {
    AnimFreeMemory(&info.AnimMem, &info.IdleMem, &info.SaveMem);
    ANIM_ERR("AddLinToAnimObj - Failed to SetupAnimInfo - ID %d - Group %d", id, groupId);
    return 0;
  }
  // The frame count is read from key after SetupAnimInfo, which may change the entry to the one
  // found in the group. Without nothrow a failed allocation would throw past the cleanup below and
  // leak the three blocks.
  CAnim* anim =
      new (std::nothrow) CAnim(info.ID, info.GroupID, 1, info.AnimMem, info.IdleMem, info.SaveMem,
                               key->NumFrames, info.Pos.x, info.Pos.y, info.Pos.z, info.Cell.x,
                               info.Cell.y, info.Cell.z, obj->GetPriority());
  if (!anim) {
    AnimFreeMemory(&info.AnimMem, &info.IdleMem, &info.SaveMem);
    ANIM_ERR("AddLinToAnimObj - ID %d - Group %d - Anim ID %d", id, groupId, info.ID);
    return 0;
  }
  if (!obj->AddAnimToObj(anim, overlay)) {
    ANIM_ERR("AddLinToAnimObj - FAILURE! - ID %d - Group %d - Anim ID %d", id, groupId, info.ID);
    // The anim has taken over the memory blocks by now, so it alone is deleted; freeing info's
    // blocks as well would release them twice. Once AddAnimToObj succeeds, the object holds the
    // anim.
    delete anim;
    return 0;
  }
  return 1;
}

int CAnimEngine::AnimObjAddSharedAnim(int32_t id, int32_t count, const STARTPOS* startPositions,
                                      const STARTCELL* startCells) {
  // No group is passed for the messages, because the new anims draw from the frames the object
  // already shares.
  CAnimObj* obj = LookUpForAdd(id, "AnimObjAddSharedAnim", " ", 0, false);
  if (!obj) return 0;
  if (!obj->AddSharedAnim(count, startPositions, startCells)) {
    ANIM_ERR("AnimObjAddSharedAnim - Failed to add %d shared anims - ID %d", count, id);
    return 0;
  }
  return 1;
}
