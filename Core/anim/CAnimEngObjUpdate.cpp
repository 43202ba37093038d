// CAnimObj on each engine tick: advance every anim a frame with the set's MovDeltas, and at the
// set's end restart it, start the next queued set, or go idle; the erase of its anims; the set
// changes; and the read-out of what it shows.
#include "Core/anim/CAnimEngObj.h"

#include <algorithm>

#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/Log.h"

namespace {
const MovDelta kNoDelta = {0, 0, 0};
}

const MovDelta* CAnimObj::DeltaAt(int32_t frame) const {
  // Before the first frame (and for a frame the table cannot hold) there is no movement.
  if (frame < 0 || frame >= ANIM_MAX_DELTAS) return &kNoDelta;
  return &deltas_[frame];
}

int CAnimObj::UpdateAnim(CAnim* anim, const MovDelta* delta) {
  if (shared_) return anim->UpdateShared(delta, AnimFrameTable(sharedAnimMem_), &sharedIdleMem_);
  return anim->Update(delta);
}

int CAnimObj::EraseAnim(CAnim* anim) {
  if (shared_) return anim->EraseShared(AnimFrameTable(sharedAnimMem_), &sharedIdleMem_);
  return anim->Erase();
}

// Every anim from the set's start, drawn at frame 0; true when one failed. A shared object's
// anims wrap by themselves on a restart (resetShared false).
bool CAnimObj::RestartAnims(bool resetShared) {
  bool failed = false;
  for (int32_t i = 0; i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    if (!shared_ || resetShared) a->SetCurrFrame(-1);
    a->SetIdle(0);
    if (!UpdateAnim(a, DeltaAt(0))) {
      ANIM_ERR("CAnimObj - Failed to update Anim %d for AnimObj %d", i, id_);
      failed = true;
    }
  }
  return failed;
}

int CAnimObj::Update() {
  if (paused_) return 3;
  for (int32_t i = 0; i < numAnims_; ++i) {
    if (!anims_[i]) continue;
    anims_[i]->SetUpdated(0);
    anims_[i]->SetTickMark(0);
  }
  bool failed = false;
  if (currFrame_ + 1 < totalFrames_ - 1 && !idle_) {
    ++currFrame_;
    const MovDelta* delta = DeltaAt(currFrame_);
    for (int32_t i = 0; i < numAnims_; ++i) {
      if (anims_[i] && !UpdateAnim(anims_[i], delta)) {
        ANIM_ERR("CAnimObj - Failed to update Anim %d for AnimObj %d", i, id_);
        failed = true;
      }
    }
    return failed ? 0 : idle_ ? 2 : 1;
  }

  // The set has ended, or the object is idle.
  if (loops_ != 255 && loops_ != 0) --loops_;
  if (loops_ != 0) {
    currFrame_ = 0;
    failed = RestartAnims(false);
  } else if (queueCnt_ > 0 && !idle_) {
    const IDXENTRY oldEntry = entry_;
    const uint8_t oldLoops = loops_;
    const bool same = IdxEntryEqual(entry_, queue_[0]);
    GroupTable groups;
    if (!PopIdxQueue(0, &groups)) {
      ANIM_ERR("CAnimObj - Failed to PopIdxQueue for AnimObj %d", id_);
      failed = true;
    } else if (same) {
      loops_ = AnimLoopProduct(loops_, set_.Loops);
    } else if (!DumpAndLoad(&groups)) {
      ANIM_ERR("CAnimObj - Failed to DumpAndLoad for AnimObj %d", id_);
      // The object plays on with its old set; the popped entry is dropped.
      entry_ = oldEntry;
      loops_ = oldLoops;
      failed = true;
    }
    if (!failed) {
      currFrame_ = 0;
      failed = RestartAnims(true);
    }
  } else {
    idle_ = 1;
    for (int32_t i = 0; i < numAnims_; ++i) {
      CAnim* a = anims_[i];
      if (!a) continue;
      a->SetIdle(1);
      if (!UpdateAnim(a, shared_ ? DeltaAt(currFrame_) : nullptr)) {
        ANIM_ERR("CAnimObj - Failed to draw idle Anim %d for AnimObj %d", i, id_);
        failed = true;
      }
    }
  }
  // The callback decides the tick: non-zero fails it, 0 clears a failure marked before.
  if (idleFcn_) failed = idleFcn_(this, this, 0, 0) != 0;
  return failed ? 0 : idle_ ? 2 : 1;
}

int CAnimObj::EraseAnims() {
  int result = 1;
  for (int32_t i = numAnims_ - 1; i >= 0; --i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    result = EraseAnim(a);
    if (!result && a->GetNeedsErase())
      ANIM_TRACE("CAnimObj - Failed to Erase Anim %d for AnimObj %d", i, id_);
  }
  return result;
}

int CAnimObj::Erase() {
  if (paused_) return 1;
  return EraseAnims();
}

int CAnimObj::FetchAndSet(void*, void*) {
  SETENTRY set;
  MovDelta deltas[ANIM_MAX_DELTAS];
  if (!IdxReadSetEntry(gAnimIdxFile, entry_.SetOfst, &set, entry_.NumFrames, deltas, 0)) {
    ANIM_ERR("Failed to fetch SetEntry for AnimObj %d", id_);
    return 0;
  }
  SetSetEntry(&set);
  return SetMovDeltas(deltas, entry_.NumFrames);
}

int CAnimObj::DumpAndLoad(const GroupTable* groups) {
  // The new set first: nothing changes unless it reads and every anim's memory loads.
  SETENTRY set;
  MovDelta deltas[ANIM_MAX_DELTAS];
  if (!groups ||
      !IdxReadSetEntry(gAnimIdxFile, entry_.SetOfst, &set, entry_.NumFrames, deltas, 0)) {
    ANIM_ERR("Failed to fetch SetEntry for AnimObj %d", id_);
    ANIM_ERR("CAnimObj - Failed to FetchAndSet for AnimObj %d", id_);
    return 0;
  }
  const AnimMemBlock none = {nullptr, ANIM_BLOCK_BORROWED};
  // A shared object's frames and idle sprite, held once for all its anims.
  AnimInfo base = {};
  base.SaveMem = none;
  bool ok = true;
  if (shared_) {
    IDXENTRY local = entry_;
    const STARTPOS zero = {0, 0, 0};
    if (!SetupAnimInfo(id_, &local, groupId_, &zero, &zero, &base)) {
      ANIM_ERR("CAnimObj - Failed to SetupAnimInfo for AnimObj %d - Index %d", id_, 0);
      ok = false;
    }
  }
  AnimInfo infos[ANIM_MAX_ANIMS] = {};
  int32_t frames[ANIM_MAX_ANIMS] = {};
  int32_t built = 0;
  // The entry found in each anim's group in turn; the last one becomes the current entry.
  IDXENTRY found = entry_;
  for (int32_t i = 0; ok && i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    AnimInfo& in = infos[i];
    a->GetAnimInfo(&in);
    const int32_t animId = in.ID;
    const STARTPOS pos = in.Pos;
    const STARTCELL cell = in.Cell;
    // Each block keeps its kind: an anim without a save area stays without one, the anims of a
    // shared object borrow its new frames.
    const bool noSave = !in.SaveMem.ptr && in.SaveMem.size == ANIM_BLOCK_BORROWED;
    in.AnimMem = shared_ ? AnimMemBlock{base.AnimMem.ptr, ANIM_BLOCK_BORROWED} : AnimMemBlock{};
    in.IdleMem = shared_ ? AnimMemBlock{base.IdleMem.ptr, ANIM_BLOCK_BORROWED} : AnimMemBlock{};
    in.SaveMem = noSave ? none : AnimMemBlock{};
    built = i + 1;
    IDXENTRY local = entry_;
    if (!SetupAnimInfo(id_, &local, shared_ ? groupId_ : groups->rec[i].GroupID, &cell, &pos,
                       &in)) {
      ANIM_ERR("CAnimObj - Failed to SetupAnimInfo for AnimObj %d - Index %d", id_, i);
      ok = false;
    } else {
      found = local;
    }
    in.ID = animId;
    if (shared_) in.AnimMem = in.IdleMem = none;
    frames[i] = local.NumFrames;
  }
  if (!ok) {
    for (int32_t i = 0; i < built; ++i)
      AnimFreeMemory(&infos[i].AnimMem, &infos[i].IdleMem, &infos[i].SaveMem);
    AnimFreeMemory(&base.AnimMem, &base.IdleMem, nullptr);
    return 0;
  }

  // The old image comes off while its memory is still there; an anim that could not be erased
  // (drawing is off) forgets it.
  for (int32_t i = numAnims_ - 1; i >= 0; --i) {
    CAnim* a = anims_[i];
    if (!a || !a->GetNeedsErase()) continue;
    EraseAnim(a);
    if (a->GetNeedsErase()) a->ForgetDrawn();
  }
  for (int32_t i = 0; i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    AnimInfo old;
    a->GetAnimInfo(&old);
    AnimFreeMemory(&old.AnimMem, &old.IdleMem, &old.SaveMem);
  }
  if (shared_) {
    CORE_FREE_PTR(sharedAnimMem_.ptr);
    CORE_FREE_PTR(sharedIdleMem_.ptr);
    sharedAnimMem_ = base.AnimMem;
    sharedIdleMem_ = base.IdleMem;
  }

  set_ = set;
  for (int32_t i = 0; i < entry_.NumFrames; ++i) deltas_[i] = deltas[i];
  loops_ = AnimLoopProduct(loops_, set.Loops);
  totalFrames_ = entry_.NumFrames;
  currFrame_ = -1;
  // The object keeps the count and MovDeltas of the set it read; its entry is now the last
  // anim's group's.
  entry_ = found;
  for (int32_t i = 0; i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    a->SetAnimInfo(&infos[i]);
    a->SetTotalFrames(frames[i]);
    a->SetCurrFrame(-1);
  }
  return 1;
}

int CAnimObj::GetAnim(int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                      STARTPOS* positions) {
  if (!count) return 0;
  if (*count < numAnims_) {
    *count = numAnims_;
    return 2;
  }
  for (int32_t i = 0; i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    SpriteHeader** sprite = sprites ? &sprites[i] : nullptr;
    const MovDelta* delta = deltas ? &deltas[i] : nullptr;
    STARTPOS* pos = positions ? &positions[i] : nullptr;
    if (shared_)
      a->GetAnimShared(sprite, delta, pos, AnimFrameTable(sharedAnimMem_), &sharedIdleMem_);
    else
      a->GetAnim(sprite, delta, pos);
  }
  *count = numAnims_;
  int status = statusFlag_ ? 4 : 3;
  if (idle_) status = 6;
  if (currFrame_ == totalFrames_ - 2) status = 5;
  if (paused_) status = 7;
  return status;
}

int CAnimObj::GetCurrMovDeltas(MovDelta* buffer, int32_t* count) const {
  if (*count < totalFrames_) {
    *count = -1;
    return 0;
  }
  const int32_t n = std::min(std::max(totalFrames_, 0), ANIM_MAX_DELTAS);
  for (int32_t i = 0; i < n; ++i) buffer[i] = deltas_[i];
  *count = n;
  return 1;
}

int CAnimObj::GetPosOffset(MovDelta* delta) const {
  *delta = *DeltaAt(currFrame_);
  return 1;
}

int CAnimObj::GetCurrTrans(void*) {
  if (active_ && idle_ != 1) return 1;
  ANIM_ERR("CAnimObj - GetCurrTrans - object is IDLE or INACTIVE! - ID %d", id_);
  return 0;
}
