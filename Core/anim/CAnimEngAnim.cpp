// CAnim: one sprite sequence of one group. Each tick its object erases it (the saved pixels go
// back), advances it with the MovDelta of the new frame and draws it again with save-under on
// gAnimPort. The shared variants draw from the object's frames, whose records all its anims use.
#include "Core/anim/CAnimEngObj.h"

#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/Log.h"

// Steps one animation through its frames and positions and remembers its last draw: sprite, port,
// place and clip. Update and UpdateShared run Advance and then Draw, while Erase and EraseShared
// both end in EraseWith. The shared pair takes its frames and idle sprite from the caller and
// detaches the save area from the sprite after use. needsErase_ links the two halves: Draw sets
// it, and a completed erase or ForgetDrawn clears it. With gAnimDrawEnabled off, frames and
// positions still advance but the port is left alone.
CAnim::CAnim() {}

CAnim::CAnim(int32_t id, int32_t groupId, int32_t linked, AnimMemBlock animMem,
             AnimMemBlock idleMem, AnimMemBlock saveMem, int32_t totalFrames, int32_t px,
             int32_t py, int32_t pz, int32_t cx, int32_t cy, int32_t cz, uint8_t priority) {
  Init(id, groupId, linked, animMem, idleMem, saveMem, totalFrames, px, py, pz, cx, cy, cz,
       priority);
  // Has to follow Init, which sets active_ to 0.
  active_ = 1;
}

int CAnim::Init(int32_t id, int32_t groupId, int32_t linked, AnimMemBlock animMem,
                AnimMemBlock idleMem, AnimMemBlock saveMem, int32_t totalFrames, int32_t px,
                int32_t py, int32_t pz, int32_t cx, int32_t cy, int32_t cz, uint8_t priority) {
  // Stores the three blocks without freeing earlier ones, so it is meant for an anim that owns
  // none yet. idle_ and needsErase_ are not reset here.
  id_ = id;
  groupId_ = groupId;
  active_ = 0;
  linked_ = linked;
  priority_ = priority;
  SetFrames(animMem);
  idleMem_ = idleMem;
  saveMem_ = saveMem;
  bounds_ = AnimBounds();
  totalFrames_ = totalFrames;
  // Advance counts up before the frame is used, so the first tick turns -1 into frame 0.
  currFrame_ = -1;
  currPos_ = {px, py, pz};
  prevPos_ = {-1, -1, -1};
  currCell_ = {cx, cy, cz};
  prevCell_ = {-1, -1, -1};
  spriteFilters_ = 0;
  wrap_ = 0;
  return 1;
}

CAnim::~CAnim() {
  static const char* const kTexts[3] = {"Anim", "Idle", "Save"};
  AnimMemBlock* blocks[3] = {&animMem_, &idleMem_, &saveMem_};
  for (int i = 0; i < 3; ++i) {
    AnimMemBlock* b = blocks[i];
    // A block whose size is ANIM_BLOCK_BORROWED belongs to someone else. Whoever passes in shared
    // memory must mark it that way, or it is freed here while still in use.
    if (!b->ptr || b->size == ANIM_BLOCK_BORROWED) continue;
    ANIM_TRACE("Freeing %s Memory - Anim ID %d", kTexts[i], id_);
    CORE_FREE_PTR(b->ptr);
    b->ptr = nullptr;
    b->size = 0;
  }
}

// ---------------------------------------------------------------- the tick

void CAnim::SetFrames(const AnimMemBlock& animMem) {
  animMem_ = animMem;
  // Counts the sprites up to the null slot or ANIM_MAX_DELTAS, whichever comes first; without a
  // table the count stays 0. Three sprites and a null give 3, and FrameAt then refuses frame 3.
  frameSlots_ = 0;
  if (SpriteHeader** table = AnimFrameTable(animMem))
    while (frameSlots_ < ANIM_MAX_DELTAS && table[frameSlots_]) ++frameSlots_;
}

SpriteHeader* CAnim::FrameAt(SpriteHeader** frames, int32_t frame) const {
  // Frames 0 to Total Frames - 2, and never past the table's null slot: the anim counted its own
  // table's slots; the slots of an object's shared table are walked up to the frame.
  if (!frames || frame < 0 || frame >= totalFrames_ - 1) return nullptr;
  if (frames == AnimFrameTable(animMem_)) return frame < frameSlots_ ? frames[frame] : nullptr;
  for (int32_t k = 0; k < frame; ++k)
    if (!frames[k]) return nullptr;
  return frames[frame];
}

int CAnim::Advance(const MovDelta* delta, bool wrap) {
  // An idle anim keeps its frame and position and still counts as a success, so that Update goes
  // on to draw the idle sprite. Any nonzero idle_ becomes 1.
  if (idle_) {
    idle_ = 1;
    return 1;
  }
  prevPos_ = currPos_;
  if (HasPos() && delta) {
    currPos_.x += delta->dx;
    currPos_.y += delta->dy;
    currPos_.z += delta->dz;
  }
  ++currFrame_;
  // Wrapping needs both the caller's consent, which only UpdateShared gives, and wrap_. With
  // totalFrames_ 5, frame 3 is followed by 0; without wrapping the counter reaches 4 and the
  // overrun is reported.
  if (wrap && wrap_ && currFrame_ >= totalFrames_ - 1) currFrame_ = 0;
  if (currFrame_ < 0 || currFrame_ >= totalFrames_ - 1) {
    ANIM_ERR("CAnim - Update - %d - Frame Overrun!", id_);
    // The position and the counter have already moved when this 0 is returned.
    return 0;
  }
  updated_ = 1;
  return 1;
}

int CAnim::Draw(SpriteHeader* sprite, bool shared) {
  if (!sprite) {
    ANIM_ERR("CAnim - Update - %d - SpritePtr is NULL!", id_);
    return 0;
  }
  // The draw saves the pixels under the sprite into this anim's own block, so the record must
  // point there first.
  SpriteSetSaveArea(sprite, static_cast<uint8_t*>(saveMem_.ptr));
  if (!saveMem_.ptr) {
    ANIM_ERR("Trying to ENGINE draw with no save area - Anim %d", id_);
    return 0;
  }
  // An anim without a position is drawn at the x and y already in the sprite record. The z value
  // plays no part in placing it.
  if (HasPos()) {
    sprite->x = (int16_t)currPos_.x;
    sprite->y = (int16_t)currPos_.y;
  }
  Port* port = gAnimPort;
  // A port that does not lock is not drawn on, and then there is nothing to erase.
  if (!GetBaseAddr(port)) {
    // Other anims use the same record, so it must not keep a pointer to this anim's save block.
    if (shared) SpriteSetSaveArea(sprite, nullptr);
    return 0;
  }
  needsErase_ = 1;
  SpriteRemapDrawSave(port, sprite, sprite->x, sprite->y);
  ReleaseBaseAddr(port);
  // The erase must repeat exactly this draw. By then the frame may have changed or ShiftPos may
  // have moved currPos_, so sprite, port, place and clip are kept apart from them.
  drawnSprite_ = sprite;
  drawnPort_ = port;
  drawnX_ = sprite->x;
  drawnY_ = sprite->y;
  drawnClip_ = gClipRect;
  if (shared) SpriteSetSaveArea(sprite, nullptr);
  return 1;
}

int CAnim::Update(const MovDelta* delta) {
  if (!Advance(delta, false)) return 0;
  if (!gAnimDrawEnabled) return 1;
  return Draw(idle_ ? AnimIdleSprite(idleMem_) : FrameAt(AnimFrameTable(animMem_), currFrame_),
              false);
}

int CAnim::UpdateShared(const MovDelta* delta, SpriteHeader** frames, const AnimMemBlock* idleMem) {
  // The records are shared: the image must be off before the next one is drawn. With drawing
  // off nothing is drawn or erased, so nothing is refused.
  if (needsErase_ && gAnimDrawEnabled) return 0;
  if (!Advance(delta, true)) return 0;
  if (!gAnimDrawEnabled) return 1;
  return Draw(idle_ ? (idleMem ? AnimIdleSprite(*idleMem) : nullptr) : FrameAt(frames, currFrame_),
              true);
}

int CAnim::EraseWith(SpriteHeader* idleSprite, bool shared) {
  // A 0 here means that there was nothing to erase. With drawing off the result is 1 and the mark
  // stays, so the image can still be removed once drawing is on again.
  if (!needsErase_) return 0;
  if (!gAnimDrawEnabled) return 1;
  if (idle_) {
    // The idle sprite is only checked for being there; the restore below works with the sprite
    // that was really drawn.
    if (!idleSprite) {
      ANIM_ERR("CAnim->Erase() - SpritePtr is NULL!");
      return 0;
    }
    if (!saveMem_.ptr) {
      ANIM_ERR("Trying to ENGINE erase with no save area - Anim %d", id_);
      return 0;
    }
  } else if (!saveMem_.ptr) {
    return 1;
  }
  SpriteHeader* s = drawnSprite_;
  if (!s) {
    // Marked without a draw: there is nothing to put back.
    needsErase_ = 0;
    return 1;
  }
  Port* port = drawnPort_;
  // If the port does not lock, needsErase_ stays set and a later call can try again.
  if (!GetBaseAddr(port)) return 0;
  // A shared record lost its save pointer right after the draw, so it is attached again for the
  // restore.
  SpriteSetSaveArea(s, static_cast<uint8_t*>(saveMem_.ptr));
  // The restore walks the pixels of the draw only under the clip of the draw.
  const Rect16 clip = gClipRect;
  gClipRect = drawnClip_;
  SpriteRemapRestore(port, s, drawnX_, drawnY_);
  // gClipRect is global, so the caller's clip is put back as soon as the restore is done.
  gClipRect = clip;
  ReleaseBaseAddr(port);
  if (shared) SpriteSetSaveArea(s, nullptr);
  needsErase_ = 0;
  drawnSprite_ = nullptr;
  return 1;
}

int CAnim::Erase() { return EraseWith(AnimIdleSprite(idleMem_), false); }

int CAnim::EraseShared(SpriteHeader** frames, const AnimMemBlock* idleMem) {
  return EraseWith(idleMem ? AnimIdleSprite(*idleMem) : nullptr, true);
}

void CAnim::ForgetDrawn() {
  // Drops the record of the draw and leaves the pixels as they are. Afterwards an erase gives 0
  // and UpdateShared no longer refuses to go on.
  needsErase_ = 0;
  drawnSprite_ = nullptr;
}

int CAnim::GetAnimShared(SpriteHeader** sprite, const MovDelta* delta, STARTPOS* pos,
                         SpriteHeader** frames, const AnimMemBlock* idleMem) {
  SpriteHeader* s;
  if (idle_) {
    s = idleMem ? AnimIdleSprite(*idleMem) : nullptr;
  } else {
    // Before the first tick currFrame_ is -1, and frame 0 is handed out instead. The counter
    // itself does not move.
    s = FrameAt(frames, currFrame_ == -1 ? 0 : currFrame_);
    // The delta is added to currPos_ for good, so each call that passes one moves the anim again.
    // An idle anim ignores it.
    if (delta) {
      currPos_.x += delta->dx;
      currPos_.y += delta->dy;
      currPos_.z += delta->dz;
    }
  }
  // Unlike Draw, this leaves the save area attached, also to a shared record, so that the caller
  // gets a sprite ready for a draw with save-under.
  if (s) SpriteSetSaveArea(s, static_cast<uint8_t*>(saveMem_.ptr));
  if (pos) *pos = currPos_;
  // The sprite can be null even though the result is 1, so the caller has to test it.
  if (sprite) *sprite = s;
  return 1;
}

int CAnim::GetAnim(SpriteHeader** sprite, const MovDelta* delta, STARTPOS* pos) {
  return GetAnimShared(sprite, delta, pos, AnimFrameTable(animMem_), &idleMem_);
}

int CAnim::ShiftPos(const MovDelta* delta) {
  // Changes only the current position. The next erase still finds the old image, because it goes
  // by drawnX_ and drawnY_. delta must not be null.
  currPos_.x += delta->dx;
  currPos_.y += delta->dy;
  currPos_.z += delta->dz;
  return 1;
}

// ---------------------------------------------------------------- records

int CAnim::GetAnimInfo(AnimInfo* info) const {
  info->ID = id_;
  info->GroupID = groupId_;
  // Copies the pointer and size of each block, not its memory; the anim keeps its blocks and still
  // frees those it owns.
  info->AnimMem = animMem_;
  info->IdleMem = idleMem_;
  info->SaveMem = saveMem_;
  info->Pos = currPos_;
  info->Cell = currCell_;
  return 1;
}

int CAnim::SetAnimInfo(const AnimInfo* info) {
  // An info record for another ID is refused before anything changes.
  if (info->ID != id_) return 0;
  groupId_ = info->GroupID;
  // Goes through SetFrames so that frameSlots_ is counted again for the new table; assigning
  // animMem_ alone would leave the old count. The former blocks are replaced without being freed.
  SetFrames(info->AnimMem);
  idleMem_ = info->IdleMem;
  saveMem_ = info->SaveMem;
  currPos_ = info->Pos;
  currCell_ = info->Cell;
  return 1;
}

int CAnim::Dump() {
  AnimText d;
  d.Add("Dump of CAnim:\n");
  d.Add("ID..............: %d\n", id_);
  d.Add("Group ID........: %d\n", groupId_);
  d.Add("Active..........: %s\n", AnimBool(active_));
  d.Add("Idle............: %s\n", AnimBool(idle_));
  d.Add("Linked..........: %s\n", AnimBool(linked_));
  d.Add("Priority Level..: %d\n", priority_);
  d.Add("AnimMem Ptr.....: %lld\n", AnimPtr(animMem_.ptr));
  d.Add("AnimMem Size....: %d\n", animMem_.size);
  d.Add("IdleMem Ptr.....: %lld\n", AnimPtr(idleMem_.ptr));
  d.Add("IdleMem Size....: %d\n", idleMem_.size);
  d.Add("SaveMem Ptr.....: %lld\n", AnimPtr(saveMem_.ptr));
  d.Add("SaveMem Size....: %d\n", saveMem_.size);
  d.Add("Bounding Rect...: %d,%d,%d,%d\n", bounds_.v[0], bounds_.v[1], bounds_.v[2], bounds_.v[3]);
  d.Add("Total Frames....: %d\n", totalFrames_);
  d.Add("Current Frame...: %d\n", currFrame_);
  d.Add("Current Pos.....: %d,%d,%d\n", currPos_.x, currPos_.y, currPos_.z);
  d.Add("Previous Pos....: %d,%d,%d\n", prevPos_.x, prevPos_.y, prevPos_.z);
  d.Add("Current Cell....: %d,%d,%d\n", currCell_.x, currCell_.y, currCell_.z);
  d.Add("Previous Cell...: %d,%d,%d\n", prevCell_.x, prevCell_.y, prevCell_.z);
  d.Add("OnScreen........: %s\n", AnimBool(onScreen_));
  d.Add("Sprite Filters..: %x\n", spriteFilters_);
  // The text is collected first and traced in one call. Passing it through "%s" keeps a percent
  // sign in it from being read as a format.
  AnimTrace(__LINE__, "%s", d.text);
  return 1;
}
