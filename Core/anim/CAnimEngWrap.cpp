// The wrappers the engine keeps in its slots: CParentAnim, a top-level object with up to four
// children that follow its movement, and CChildAnim. Each owns one CAnimObj and forwards the
// engine's per-object operations to it.
#include <new>

#include "Core/anim/CAnimEng.h"
#include "Core/anim/CAnimEngReport.h"

// ---------------------------------------------------------------- CChildAnim

CChildAnim::CChildAnim(int32_t id, int32_t parentId, CParentAnim* parent, const AnimObjInfo* info)
    : parentId_(parentId),
      parent_(parent),
      id_(id),
      objectType_(info->ObjectType),
      obj_(info->AnimObj),
      active_(1),
      priority_(info->AnimObj ? info->AnimObj->GetPriority() : 5),
      killOnIdle_(0),
      spare_(0) {}

// The child owns its CAnimObj but not its parent; parent_ is a plain back pointer and must not be
// deleted here.
CChildAnim::~CChildAnim() {
  delete obj_;
  obj_ = nullptr;
  active_ = 0;
}

// The pointer is lent, not given: obj_ is still deleted by this wrapper. The call succeeds even
// when obj_ is null, so callers test AnimObj themselves.
int CChildAnim::GetAnimObjInfo(AnimObjInfo* info) const {
  info->ObjectType = objectType_;
  info->AnimObj = obj_;
  return 1;
}

int CChildAnim::GetCurrTrans(void* p) {
  if (!parent_) {
    ANIM_ERR("CChildAnim - Bad Parent - ID %d", id_);
    return 0;
  }
  // The answer describes the parent's object, not the child's own: a child that is playing still
  // gets 0 while its parent is idle or inactive.
  return parent_->GetCurrTrans(p);
}

int CChildAnim::Update() {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - Update - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  // The result is the object's tick code: 0 failed, 1 played a frame, 2 idle, 3 paused.
  return obj_->Update();
}

int CChildAnim::Erase() {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - Erase - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->Erase();
}

// The flag is kept in the wrapper and copied to the object, so the two agree as long as it is
// changed through here. It succeeds without an object, where SetIdleFcn fails.
int CChildAnim::SetKillOnIdle(int32_t flag) {
  killOnIdle_ = flag;
  if (obj_) obj_->SetKillOnIdle(flag);
  return 1;
}

// The object calls the function on the tick that ends a set, even if the set restarts, and then on
// each idle tick that is not paused, so it should expect repeated calls.
int CChildAnim::SetIdleFcn(AnimIdleFcn fcn) {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - SetIdleFcn - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->SetIdleFcn(fcn);
}

// The 0 for a null object reads the same as a loop count that has run out; only the message tells
// them apart.
uint8_t CChildAnim::GetNumLoops() {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - GetNumLoops - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetNumLoops();
}

int CChildAnim::SetNumLoops(uint8_t loops) {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - SetNumLoops - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->SetNumLoops(loops);
}

int CChildAnim::GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                        STARTPOS* positions) {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - GetAnim - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetAnim(count, sprites, deltas, positions);
}

int CChildAnim::GetCurrMovDeltas(MovDelta* buffer, int32_t* count) {
  if (!obj_) {
    ANIM_ERR("CChildAnim %d - GetCurrMovDeltas - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetCurrMovDeltas(buffer, count);
}

int CChildAnim::Dump() {
  AnimText d;
  d.Add("Dump of CChildAnim:\n");
  d.Add("ID..............: %d\n", id_);
  d.Add("Parent ID.......: %d\n", parentId_);
  d.Add("Object Type.....: %s\n", AnimTypeName(objectType_));
  d.Add("Active..........: %s\n", AnimBool(active_));
  d.Add("Priority Level..: %d\n", priority_);
  // The finished text is passed as an argument to "%s", so a percent sign in it could not be taken
  // for a format. The object then writes its own dump after this one.
  AnimTrace(__LINE__, "%s", d.text);
  if (obj_) obj_->Dump();
  return 1;
}

// ---------------------------------------------------------------- CParentAnim

CParentAnim::CParentAnim(int32_t id, const AnimObjInfo* info)
    : id_(id),
      objectType_(info->AnimObj ? info->AnimObj->GetObjectType() : info->ObjectType),
      obj_(info->AnimObj),
      numChildren_(0),
      active_(1),
      priority_(info->AnimObj ? info->AnimObj->GetPriority() : 5),
      posOffset_{0, 0, 0},
      killOnIdle_(0),
      spare_(0),
      hasChildren_(1) {
  // Places from numChildren_ upwards hold -1 and null. AddChild fills them from the front and
  // RemoveChild restores them, so the used places stay packed.
  for (int i = 0; i < ANIM_CHILD_PLACES; ++i) {
    childIds_[i] = -1;
    children_[i] = nullptr;
  }
}

CParentAnim::~CParentAnim() {
  // The children are deleted while the parent they point back to still exists, and each takes its
  // own CAnimObj with it.
  for (int32_t i = 0; i < numChildren_; ++i) {
    delete children_[i];
    children_[i] = nullptr;
    childIds_[i] = -1;
  }
  numChildren_ = 0;
  delete obj_;
  obj_ = nullptr;
  active_ = 0;
}

int CParentAnim::GetAnimObjInfo(AnimObjInfo* info) const {
  info->ObjectType = objectType_;
  info->AnimObj = obj_;
  return 1;
}

int CParentAnim::GetCurrTrans(void* p) {
  if (!obj_) {
    ANIM_ERR("CParentAnim - GetCurrTrans - Illegal AnimObj - ID %d", id_);
    return 0;
  }
  return obj_->GetCurrTrans(p);
}

int CParentAnim::Update() {
  int result = 1;
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - Update - Illegal AnimOjb (NULL)", id_);
    result = 0;
  } else {
    result = obj_->Update();
    // Only a frame actually played moves the family: a paused, idle or failed parent stays put.
    if (result == 1 && !obj_->GetIdle()) {
      // The offset is the movement of the current frame alone, not a running sum: a delta of x 2
      // moves every child by 2 this tick. A restarted set counts as played too and passes on the
      // delta of frame 0. This comes before the children's own tick, so they draw at the shifted
      // place at once.
      GetPosOffset(&posOffset_);
      for (int32_t i = 0; i < numChildren_; ++i) {
        if (!children_[i]) continue;
        AnimObjInfo info;
        children_[i]->GetAnimObjInfo(&info);
        if (info.AnimObj) info.AnimObj->ShiftPos(&posOffset_);
      }
    }
  }
  // With the flag off the children have still been shifted above, but they are not ticked here.
  if (gChildUpdateByParent) {
    for (int32_t j = 0; j < numChildren_; ++j) {
      if (!children_[j]) {
        ANIM_ERR("ParentAnim - Update - Failed to get child %d - Parent %d", j, id_);
        result = 0;
        continue;
      }
      // The child's tick code is not merged into result, which goes on describing the parent.
      children_[j]->Update();
    }
  }
  return result;
}

int CParentAnim::Erase() {
  if (gChildUpdateByParent) {
    // Last child first and the parent at the end, the reverse of the order in which Update draws
    // them, so that each image comes off before the one beneath it.
    for (int32_t j = numChildren_ - 1; j >= 0; --j) {
      if (!children_[j]) {
        ANIM_ERR("CParentAnim %d - Erase - Illegal Child %d (NULL)", id_, j);
        continue;
      }
      children_[j]->Erase();
    }
  }
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - Erase - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->Erase();
}

// Unlike Erase, this takes the children off whatever gChildUpdateByParent says. With evenPaused it
// calls EraseAnims, which skips the pause test; without it, paused objects keep their image.
void CParentAnim::EraseFamily(bool evenPaused) {
  auto erase = [evenPaused](CAnimObj* obj) {
    if (obj) evenPaused ? obj->EraseAnims() : obj->Erase();
  };
  for (int32_t j = numChildren_ - 1; j >= 0; --j) {
    if (!children_[j]) continue;
    AnimObjInfo info;
    children_[j]->GetAnimObjInfo(&info);
    erase(info.AnimObj);
  }
  erase(obj_);
}

int CParentAnim::SetKillOnIdle(int32_t flag) {
  killOnIdle_ = flag;
  if (obj_) obj_->SetKillOnIdle(flag);
  return 1;
}

int CParentAnim::SetIdleFcn(AnimIdleFcn fcn) {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - SetIdleFcn - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->SetIdleFcn(fcn);
}

uint8_t CParentAnim::GetNumLoops() {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - GetNumLoops - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetNumLoops();
}

int CParentAnim::SetNumLoops(uint8_t loops) {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - SetNumLoops - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->SetNumLoops(loops);
}

int CParentAnim::GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                         STARTPOS* positions) {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - GetAnim - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetAnim(count, sprites, deltas, positions);
}

int CParentAnim::GetCurrMovDeltas(MovDelta* buffer, int32_t* count) {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - GetCurrMovDeltas - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetCurrMovDeltas(buffer, count);
}

// Before the first frame of a set the object reports a movement of zero, so a caller can add the
// result without testing the frame.
int CParentAnim::GetPosOffset(MovDelta* delta) {
  if (!obj_) {
    ANIM_ERR("CParentAnim %d - GetPosOffset - Illegal AnimOjb (NULL)", id_);
    return 0;
  }
  return obj_->GetPosOffset(delta);
}

int CParentAnim::AddChild(int32_t childId, const AnimObjInfo* info) {
  // The last place is never filled: the parent holds at most ANIM_CHILD_PLACES - 1 children. On
  // either failure here the CAnimObj in info still belongs to the caller; after success the child
  // deletes it.
  if (numChildren_ + 1 >= ANIM_CHILD_PLACES) return 0;
  CChildAnim* child = new (std::nothrow) CChildAnim(childId, id_, this, info);
  if (!child) return 0;
  children_[numChildren_] = child;
  childIds_[numChildren_] = child->GetID();
  ++numChildren_;
  return 1;
}

// Only the used places are searched, so the -1 in the free ones cannot be matched by a childId of
// -1.
int32_t CParentAnim::FindChild(int32_t childId) const {
  for (int32_t i = 0; i < numChildren_; ++i)
    if (childIds_[i] == childId) return i;
  return -1;
}

int CParentAnim::RemoveChild(int32_t childId) {
  const int32_t i = FindChild(childId);
  if (i < 0) {
    ANIM_ERR("CParentAnim - RemoveChild - %d - Child %d - INVALID INDEX", id_, childId);
    return 0;
  }
  if (!children_[i]) {
    ANIM_ERR("CParentAnim - RemoveChild - %d - Child %d - INVALID CHILD (NULL)", id_, childId);
    return 0;
  }
  // This also deletes the child's CAnimObj, so pointers obtained earlier from PeekChild, GetChild
  // or GetAnimObjInfo are dead afterwards.
  delete children_[i];
  // The later children move down one place and keep their order, on which drawing and erasing
  // depend. Removing 8 from 7, 8, 9 leaves 7, 9 and a free place, with a count of 2.
  for (int32_t j = i + 1; j < numChildren_; ++j) {
    children_[j - 1] = children_[j];
    childIds_[j - 1] = childIds_[j];
  }
  --numChildren_;
  children_[numChildren_] = nullptr;
  childIds_[numChildren_] = -1;
  return 1;
}

// An unknown ID gives null without a message, for callers that only want to test; GetChild reports
// it.
CChildAnim* CParentAnim::PeekChild(int32_t childId) const {
  const int32_t i = FindChild(childId);
  return i < 0 ? nullptr : children_[i];
}

CChildAnim* CParentAnim::GetChild(int32_t childId) {
  const int32_t i = FindChild(childId);
  if (i < 0) {
    ANIM_ERR("CParentAnim - GetChild - %d Child %d - INVALID INDEX!", id_, childId);
    return nullptr;
  }
  return children_[i];
}

// The array must have room for ANIM_CHILD_PLACES IDs, as no size is checked. IDs come in the order
// of the children's places.
int CParentAnim::GetChildIDs(int32_t* count, int32_t ids[ANIM_CHILD_PLACES]) {
  if (numChildren_ == 0) {
    *count = 0;
    return 1;
  }
  int result = 1;
  for (int32_t i = 0; i < numChildren_; ++i) {
    if (!children_[i]) {
      ANIM_ERR("CParentAnim - GetChildIDs - %d - ILLEGAL CHILD #%d", id_, i);
      // The place is kept with -1 instead of being skipped, so the count still covers every child
      // and the index still matches; the 0 result warns that such an entry is present.
      ids[i] = -1;
      result = 0;
      continue;
    }
    ids[i] = children_[i]->GetID();
  }
  *count = numChildren_;
  return result;
}

int CParentAnim::Dump() {
  AnimText d;
  d.Add("Dump of CParentAnim:\n");
  d.Add("ID..............: %d\n", id_);
  d.Add("Object Type.....: %s\n", AnimTypeName(objectType_));
  d.Add("Num Children....: %d\n", numChildren_);
  d.Add("Active..........: %s\n", AnimBool(active_));
  d.Add("Priority Level..: %d\n", priority_);
  AnimTrace(__LINE__, "%s", d.text);
  // Only the parent and its own object are dumped; the children appear just as a number.
  if (obj_) obj_->Dump();
  return 1;
}
