// CAnimObj: its construction with the link pass, the adding of anims, the queue of further sets,
// the accessors and the dump. The tick and the set changes are in CAnimEngObjUpdate.cpp.
#include "Core/anim/CAnimEngObj.h"

#include <new>

#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/Log.h"

// The multiplication is done in 64 bits so that large counts cannot wrap before the clamp: 20 * 13
// gives 260 and becomes 255, 3 * 4 stays 12, and a single negative factor gives 0.
uint8_t AnimLoopProduct(int32_t loops, int32_t setLoops) {
  const int64_t p = (int64_t)loops * setLoops;
  if (p >= 255) return 255;
  if (p < 0) return 0;
  return (uint8_t)p;
}

// ---------------------------------------------------------------- construction

CAnimObj::CAnimObj() {}

CAnimObj::CAnimObj(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos, int32_t controlInd,
                   const IDXENTRY* entry, int32_t timeBase, uint8_t priority, int32_t shared) {
  Build(id, overlay, count, infos, controlInd, entry, timeBase, priority, shared);
}

// Passes 0 for shared, so the anims take the blocks exactly as their infos describe them and the
// object keeps no frame memory of its own.
CAnimObj::CAnimObj(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos, int32_t controlInd,
                   const IDXENTRY* entry, int32_t timeBase, uint8_t priority) {
  Build(id, overlay, count, infos, controlInd, entry, timeBase, priority, 0);
}

// Takes over the blocks of the infos, creates one anim for each, loads the set of the key and then
// follows its links. A negative count or null infos builds an empty object, and a count above 25
// is cut to 25. entry is read without a check and must not be null.
void CAnimObj::Build(int32_t id, int32_t overlay, int32_t count, AnimInfo* infos,
                     int32_t controlInd, const IDXENTRY* entry, int32_t timeBase, uint8_t priority,
                     int32_t shared) {
  if (count < 0 || !infos) count = 0;
  if (count > ANIM_MAX_ANIMS) count = ANIM_MAX_ANIMS;
  // A shared object keeps the frame and idle blocks of the first info itself and frees them in its
  // destructor. The group is noted too, because AddSharedAnim loads later anims from it.
  if (shared && count > 0) {
    sharedAnimMem_ = infos[0].AnimMem;
    sharedIdleMem_ = infos[0].IdleMem;
    groupId_ = infos[0].GroupID;
  }
  id_ = id;
  shared_ = shared;
  objectType_ = count == 1 ? ANIM_TYPE_ANIM : ANIM_TYPE_LINK;
  linked_ = count != 1 ? 1 : 0;
  priority_ = priority;
  timeBase_ = timeBase;
  overlayAnim_ = overlay;
  controlAnimInd_ = controlInd;
  active_ = 1;
  idle_ = paused_ = needsErase_ = 0;
  // 1 is the neutral start for LinkPass, which multiplies the play count of each set it reads into
  // this.
  loops_ = 1;
  for (int32_t i = 0; i < count; ++i) {
    const AnimInfo& in = infos[i];
    AnimMemBlock animMem = in.AnimMem, idleMem = in.IdleMem, saveMem = in.SaveMem;
    // The anims of a shared object get null, borrowed blocks, so deleting one leaves the common
    // frames alone. Only the save buffer is handed to the anim.
    if (shared) animMem = idleMem = {nullptr, ANIM_BLOCK_BORROWED};
    CAnim* a = new (std::nothrow) CAnim(in.ID, in.GroupID, objectType_ == ANIM_TYPE_LINK, animMem,
                                        idleMem, saveMem, entry->NumFrames, in.Pos.x, in.Pos.y,
                                        in.Pos.z, in.Cell.x, in.Cell.y, in.Cell.z, priority);
    if (!a) {
      ANIM_ERR("Failed to create Anim #%d for AnimObj %d", i, id);
      // The blocks the anim was to own go with it.
      AnimFreeMemory(&animMem, &idleMem, &saveMem);
      // The slot stays null but still counts in numAnims_, which is why the loops over anims_ test
      // each pointer.
      continue;
    }
    if (shared) a->SetWrap(1);
    anims_[i] = a;
  }
  numAnims_ = count;
  entry_ = *entry;
  queueCnt_ = 0;
  // entry_ has to be in place before this call, which is given no key of its own. If it fails, the
  // object stays built but inactive, and the link pass still runs.
  if (!FetchAndSet()) {
    ANIM_ERR("Failed to fetch SetEntry & MovDeltas for AnimObj %d", id_);
    active_ = 0;
  }
  totalFrames_ = entry->NumFrames;
  currFrame_ = -1;
  killOnIdle_ = 0;
  idleFcn_ = nullptr;
  LinkPass();
}

// Reads every anim's set for the object's key (the anims added on the way included): it
// multiplies the loop count and adds the groups the set links to.
void CAnimObj::LinkPass() {
  // numAnims_ is read afresh on each turn, so anims appended by AddLink are visited as well and
  // links of links are followed. The 25 slots bound a chain that leads back to itself: AddLink
  // then fails and the pass ends. Any failure returns at once and keeps the loop count and anims
  // gathered so far.
  for (int32_t i = 0; i < numAnims_; ++i) {
    CAnim* a = anims_[i];
    if (!a) continue;
    const int32_t g = a->GetGroupID();
    IDXHEADER header;
    if (!IdxReadHeader(gAnimIdxFile, &header, g)) {
      ANIM_ERR("Failed to get IDXHEADER for Group %d - Attempting overlay check!", g);
      return;
    }
    IDXENTRY local;
    int32_t index = -1;
    // Only the four selectors of entry_ are used here. SetOfst and NumFrames belong to one group,
    // so each group needs its own look-up for the same key.
    if (!IdxFindEntry(gAnimIdxFile, g, entry_.A, entry_.W, entry_.D, entry_.M, &local, &index)) {
      ANIM_ERR(
          "Failed to get IDXENTRY for Group %d  A/W/D/M %d/%d/%d/%d- Attempting overlay check!", g,
          entry_.A, entry_.W, entry_.D, entry_.M);
      return;
    }
    SETENTRY set;
    if (!ReadSetEntry(&local, &set, nullptr)) {
      ANIM_ERR(
          "Failed to get SETENTRY for Group %d  A/W/D/M %d/%d/%d/%d- Attempting overlay check!", g,
          entry_.A, entry_.W, entry_.D, entry_.M);
      return;
    }
    // With sets that play 2 and 3 times the object's count goes 1, 2, 6.
    loops_ = AnimLoopProduct(loops_, set.Loops);
    STARTPOS pos;
    STARTCELL cell;
    a->GetCurrPos(&pos);
    a->GetCurrCell(&cell);
    // Shared objects stop here for each anim, after its loop count, since AddLink would refuse
    // them.
    if (shared_) continue;
    for (int k = 0; k < 3; ++k) {
      if (set.LinkGroup[k] <= 0) continue;
      // The linked anim starts at the position and cell of the anim that names it. AddLink
      // overwrites local with the linked group's entry, but the selectors match, so the next link
      // can still search with it.
      if (!AddLink(set.LinkGroup[k], &local, 1, &pos, &cell, 1)) {
        ANIM_ERR("Failed to get AddLink for AnimObj %d Group %d  - Attempting overlay check!", id_,
                 g);
        return;
      }
    }
  }
}

// The anims go first and free the blocks they own. The shared blocks are then freed whenever their
// pointer is set, whatever their size says, so a pointer stored there belongs to the object.
CAnimObj::~CAnimObj() {
  for (int32_t i = 0; i < numAnims_; ++i) {
    delete anims_[i];
    anims_[i] = nullptr;
  }
  static const char* const kTexts[3] = {"Anim", "Idle", "Save"};
  AnimMemBlock* blocks[3] = {&sharedAnimMem_, &sharedIdleMem_, &sharedSaveMem_};
  for (int i = 0; i < 3; ++i) {
    if (!blocks[i]->ptr) continue;
    ANIM_TRACE("Freeing %s Memory - AnimObj ID %d", kTexts[i], id_);
    CORE_FREE_PTR(blocks[i]->ptr);
    blocks[i]->ptr = nullptr;
  }
}

// ---------------------------------------------------------------- anims and links

int CAnimObj::AddAnimToObj(CAnim* anim, int32_t overlay) {
  if (!anim) {
    ANIM_ERR("CAnimObj %d - AddAnimToObj - BAD ANIM!!!", id_);
    return 0;
  }
  if (numAnims_ + 1 > ANIM_MAX_ANIMS) {
    ANIM_ERR("CAnimObj %d - AddAnimToObj - TOO MAY ALREADY!!!", id_);
    return 0;
  }
  // Replaces the ID the anim came with by one made from object and slot: object 3, slot 2 gives
  // 100 * 4 + 2 = 402. With at most 25 slots, the ranges of neighbouring objects cannot meet.
  anim->SetID(100 * (id_ + 1) + numAnims_);
  anims_[numAnims_++] = anim;
  if (!linked_) linked_ = 1;
  overlayAnim_ = overlay;
  return 1;
}

// Loads the set of the entry's key from another group and appends it as an anim that owns its
// blocks. *entry is replaced by the entry found in that group, so the caller must pass a copy if
// it needs the old one.
int CAnimObj::AddLink(int32_t group, IDXENTRY* entry, int32_t unused, const STARTPOS* pos,
                      const STARTCELL* cell, int32_t overlay) {
  // A shared object draws every anim from its own frames; an anim of another group cannot join.
  if (shared_) {
    ANIM_ERR("CAnimObj - AddLink - SHARED OBJECT! - ID %d - Group %d", id_, group);
    return 0;
  }
  // Zeroed sizes mark all three blocks as to be loaded and owned, not borrowed.
  AnimInfo info = {};
  if (!SetupAnimInfo(id_, entry, group, cell, pos, &info)) {
    // A failed set-up can leave some blocks allocated, and no anim exists yet that would free
    // them.
    AnimFreeMemory(&info.AnimMem, &info.IdleMem, &info.SaveMem);
    ANIM_ERR("AddLink - Failed to SetupAnimInfo - GroupID %d", group);
    return 0;
  }
  CAnim* a = new (std::nothrow)
      CAnim(info.ID, info.GroupID, 1, info.AnimMem, info.IdleMem, info.SaveMem, entry->NumFrames,
            info.Pos.x, info.Pos.y, info.Pos.z, info.Cell.x, info.Cell.y, info.Cell.z, priority_);
  if (!a) {
    AnimFreeMemory(&info.AnimMem, &info.IdleMem, &info.SaveMem);
    ANIM_ERR("CAnimObj - AddLink - ID %d - Group %d - Anim ID %d", id_, group, info.ID);
    return 0;
  }
  if (!AddAnimToObj(a, overlay)) {
    ANIM_ERR("CAnimObj - AddLink - FAILURE! - ID %d - Group %d - Anim ID %d", id_, group, info.ID);
    // The anim already owns its blocks, so deleting it frees them; a separate AnimFreeMemory would
    // free them twice.
    delete a;
    return 0;
  }
  objectType_ = ANIM_TYPE_LINK;
  return 1;
}

// Appends count anims that play the object's own frames at different places. positions and cells
// need count elements each. A set-up failure ends the loop, while an anim that cannot be created
// or added only makes the result 0 and the loop goes on.
int CAnimObj::AddSharedAnim(int32_t count, const STARTPOS* positions, const STARTCELL* cells) {
  if (!shared_) {
    ANIM_ERR("AddSharedAnim - NOT SHARED ANIMOBJ! - ID #%d", id_);
    return 0;
  }
  // A copy, because SetupAnimInfo writes the entry it finds back through the pointer and the
  // current key must stay as it is.
  IDXENTRY local = entry_;
  int failed = 0;
  // One anim after the other; the anims that joined before a set that cannot be loaded stay.
  for (int32_t i = 0; i < count; ++i) {
    // The frames and the idle sprite are the object's; only the save buffer is the anim's.
    AnimInfo info = {};
    // Marked as borrowed, the frame and idle blocks are not loaded again, and the set-up allocates
    // only the save buffer.
    info.AnimMem = {sharedAnimMem_.ptr, ANIM_BLOCK_BORROWED};
    info.IdleMem = {sharedIdleMem_.ptr, ANIM_BLOCK_BORROWED};
    if (!SetupAnimInfo(id_, &local, groupId_, &cells[i], &positions[i], &info)) {
      AnimFreeMemory(nullptr, nullptr, &info.SaveMem);
      ANIM_ERR("AddSharedAnim - Failed to SetupAnimInfo - GroupID %d", groupId_);
      return 0;
    }
    const AnimMemBlock none = {nullptr, ANIM_BLOCK_BORROWED};
    CAnim* a = new (std::nothrow)
        CAnim(info.ID, info.GroupID, 1, none, none, info.SaveMem, local.NumFrames, info.Pos.x,
              info.Pos.y, info.Pos.z, info.Cell.x, info.Cell.y, info.Cell.z, priority_);
    if (!a) {
      AnimFreeMemory(nullptr, nullptr, &info.SaveMem);
      ANIM_ERR("CAnimObj - AddSharedAnim - ID %d - Group %d - Anim ID %d", id_, groupId_, info.ID);
      failed = 1;
      continue;
    }
    if (AddAnimToObj(a, 0)) {
      // UpdateShared returns to frame 0 after the last frame only for anims with Wrap set.
      a->SetWrap(1);
    } else {
      ANIM_ERR("CAnimObj - AddSharedAnim - FAILURE! - ID %d - Group %d - Anim ID %d", id_, groupId_,
               info.ID);
      delete a;
      failed = 1;
    }
  }
  return failed ? 0 : 1;
}

// Hands the three blocks to the object, whose destructor will free them. Earlier pointers are
// overwritten without being freed, so the caller must have dealt with them.
int CAnimObj::SetSharedMem(const AnimInfo* info) {
  sharedAnimMem_ = info->AnimMem;
  sharedIdleMem_ = info->IdleMem;
  sharedSaveMem_ = info->SaveMem;
  return 1;
}

// Copies the descriptors only; the memory remains the object's and must not be freed through them.
int CAnimObj::GetSharedMem(AnimInfo* info) const {
  info->AnimMem = sharedAnimMem_;
  info->IdleMem = sharedIdleMem_;
  info->SaveMem = sharedSaveMem_;
  return 1;
}

// The check is against the 25 places, not numAnims_; places not in use hold null, so the caller
// has to test the result either way.
CAnim* CAnimObj::GetAnimAt(int32_t index) const {
  if (index < 0 || index >= ANIM_MAX_ANIMS) return nullptr;
  return anims_[index];
}

int32_t CAnimObj::IndexOfAnimID(int32_t animId) const {
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i] && anims_[i]->GetID() == animId) return i;
  return -1;
}

CAnim* CAnimObj::GetAnimByID(int32_t animId) const {
  const int32_t i = IndexOfAnimID(animId);
  return i < 0 ? nullptr : anims_[i];
}

// ---------------------------------------------------------------- the queue

int CAnimObj::AddIdxEntry(int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w,
                          uint8_t d, uint8_t m, uint8_t loops) {
  // One place always stays free: with 9 sets queued, 9 + 1 >= 10 refuses the next, without a
  // message.
  if (queueCnt_ + 1 >= ANIM_QUEUE_PLACES) return 0;
  const int32_t first = groups && groupCount > 0 ? groups[0] : -1;
  if (!AnimIdxHandleValid(gAnimIdxFile)) {
    ANIM_ERR("AddIdxEntry - IDX FILE NOT OPEN! - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w, d,
             m);
    return 0;
  }
  // Each anim needs exactly one group, in slot order. This also keeps the index into the table
  // below 25.
  if (groupCount != numAnims_ || groupCount < 1 || !groups) {
    ANIM_ERR("AddIdxEntry - GroupCnt != NumAnims - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w, d,
             m);
    return 0;
  }
  // The table is filled in the first free place, which counts only once queueCnt_ rises at the
  // end; a failure on the way leaves the queue as it was.
  GroupTable& table = queueGroups_[queueCnt_];
  for (int32_t i = 0; i < groupCount; ++i) {
    IDXHEADER header;
    if (!IdxReadHeader(gAnimIdxFile, &header, groups[i])) {
      ANIM_ERR("AddIdxEntry - Failed to Get IDXHDR - GroupID %d", groups[i]);
      return 0;
    }
    table.rec[i] = {groups[i], header.SpriteBase};
  }
  IDXENTRY found;
  int32_t index = -1;
  // The key is looked up in the first group alone; for the other groups only the header has been
  // read.
  if (!IdxFindEntry(gAnimIdxFile, first, a, w, d, m, &found, &index)) {
    ANIM_ERR("AddIdxEntry - Failed to Find IDXENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w,
             d, m);
    return 0;
  }
  queueLoops_[queueCnt_] = loops;
  queue_[queueCnt_] = found;
  ++queueCnt_;
  return 1;
}

// The entries and loop counts one place forward over the head; the group tables stay.
void CAnimObj::DropQueueHead() {
  for (int32_t i = 1; i < queueCnt_; ++i) {
    queueLoops_[i - 1] = queueLoops_[i];
    queue_[i - 1] = queue_[i];
  }
  --queueCnt_;
}

// Makes the head of the queue current and hands its group table to the caller if out is given.
// Only the key and loop count change here; the set, its deltas and the frame total are not
// reloaded.
int CAnimObj::PopIdxQueue(int32_t unused, GroupTable* out) {
  if (queueCnt_ <= 0) return 0;
  if (out) *out = queueGroups_[0];
  // Must come before DropQueueHead, which lowers the count: with 3 queued, tables 1 and 2 move to
  // 0 and 1.
  for (int32_t i = 1; i < queueCnt_; ++i) queueGroups_[i - 1] = queueGroups_[i];
  loops_ = queueLoops_[0];
  entry_ = queue_[0];
  DropQueueHead();
  return 1;
}

int CAnimObj::PushIdxQueue(const IDXENTRY* entry, uint8_t loops) {
  if (queueCnt_ + 1 >= ANIM_QUEUE_PLACES) return 0;
  queue_[queueCnt_] = *entry;
  queueLoops_[queueCnt_] = loops;
  ++queueCnt_;
  return 1;
}

int CAnimObj::PushFrontIdxQueue(const IDXENTRY* entry, uint8_t loops) {
  if (queueCnt_ + 1 >= ANIM_QUEUE_PLACES) return 0;
  // Runs from the back so that no entry is overwritten before it has been moved.
  for (int32_t i = queueCnt_; i > 0; --i) {
    queue_[i] = queue_[i - 1];
    queueLoops_[i] = queueLoops_[i - 1];
  }
  queue_[0] = *entry;
  queueLoops_[0] = loops;
  ++queueCnt_;
  return 1;
}

// Gives the head to the caller and leaves the object's current entry and loop count untouched.
int CAnimObj::PopIdxQueueTo(IDXENTRY* entry, uint8_t* loops) {
  if (queueCnt_ <= 0) return 0;
  *entry = queue_[0];
  *loops = queueLoops_[0];
  DropQueueHead();
  return 1;
}

int CAnimObj::PopIdxQueueToCurrent() {
  if (queueCnt_ <= 0) return 0;
  entry_ = queue_[0];
  loops_ = queueLoops_[0];
  DropQueueHead();
  return 1;
}

// Setting the count to 0 is what empties the queue. The wipe zeroes the used entries and loop
// counts and has to run before that, while the count still tells how many there are.
int CAnimObj::ClearIdxQueue(int32_t wipe) {
  if (wipe) {
    for (int32_t i = 0; i < queueCnt_; ++i) {
      queue_[i] = IDXENTRY{};
      queueLoops_[i] = 0;
    }
  }
  queueCnt_ = 0;
  return 1;
}

// ---------------------------------------------------------------- set data

int CAnimObj::SetIdxEntry(const IDXENTRY* entry, uint8_t loops) {
  entry_ = *entry;
  loops_ = loops;
  return 1;
}

// Copies into the object's table of 256; elements from count on keep their old values.
int CAnimObj::SetMovDeltas(const MovDelta* deltas, int32_t count) {
  if (count < 0 || count > ANIM_MAX_DELTAS) {
    ANIM_ERR("Failed to set MovDeltas for AnimObj %d", id_);
    return 0;
  }
  for (int32_t i = 0; i < count; ++i) deltas_[i] = deltas[i];
  return 1;
}

// Fills the caller's buffers and leaves the object's own set alone. deltas may be null when only
// the set record is wanted; otherwise it needs room for NumFrames elements.
int CAnimObj::ReadSetEntry(const IDXENTRY* entry, SETENTRY* set, MovDelta* deltas) {
  return IdxReadSetEntry(gAnimIdxFile, entry->SetOfst, set, entry->NumFrames, deltas, 0);
}

// *count is set before the read, so it holds NumFrames even when 0 is returned.
int CAnimObj::ReadMovDeltas(const IDXENTRY* entry, MovDelta* deltas, int32_t* count) {
  *count = entry->NumFrames;
  SETENTRY set;
  return IdxReadSetEntry(gAnimIdxFile, entry->SetOfst, &set, entry->NumFrames, deltas, 0);
}

// ---------------------------------------------------------------- accessors

int CAnimObj::SetCurrFrame(int32_t n) {
  // The total counts the idle sprite too: Start 10 and End 14 give 5, and the frames are 0 to 3.
  // -1 stands for before the first frame. With a total of 0 even -1 is refused.
  if (n < -1 || n > totalFrames_ - 2) {
    ANIM_ERR("CAnimObj - SetCurrFrame - ID %d - Frame %d out of range", id_, n);
    return 0;
  }
  currFrame_ = n;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetCurrFrame(n);
  return 1;
}

int CAnimObj::SetActive(int32_t v) {
  active_ = v;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetActive(v);
  return 1;
}

int CAnimObj::SetIdle(int32_t v) {
  idle_ = v;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetIdle(v);
  return 1;
}

int CAnimObj::SetPriority(uint8_t v) {
  priority_ = v;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetPriority(v);
  return 1;
}

// An object of two or more anims cannot be unlinked, and a refusal changes nothing. A value of 1
// also turns the type to link, but 0 does not turn it back.
int CAnimObj::SetLinked(int32_t v) {
  if (numAnims_ >= 2 && v == 0) {
    ANIM_ERR("Trying to set linked state to false for AnimObj %d (has %d Anims)", id_, numAnims_);
    return 0;
  }
  linked_ = v;
  if (linked_ == 1) objectType_ = ANIM_TYPE_LINK;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetLinked(v);
  return 1;
}

int CAnimObj::SetNeedsErase(int32_t v) {
  if (numAnims_ >= 2 && v == 0) {
    ANIM_ERR("Trying to set NeedsErase state to false for AnimObj %d (has %d Anims)", id_,
             numAnims_);
    return 0;
  }
  needsErase_ = v;
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetNeedsErase(v);
  return 1;
}

// ---------------------------------------------------------------- positions

int CAnimObj::SetPos(int32_t count, const STARTPOS* positions) {
  if (count != numAnims_) {
    ANIM_ERR("AnimObj - SetPos - ID %d - Incorrect # of Anims - Given %d -> Actual %d", id_, count,
             numAnims_);
    return 0;
  }
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->SetCurrPos(&positions[i]);
  return 1;
}

// Adds full 32-bit offsets to each current position, where ShiftPos takes a 16-bit MovDelta.
// Previous positions are not touched.
int CAnimObj::OffsetPos(const STARTPOS* offset) {
  for (int32_t i = 0; i < numAnims_; ++i) {
    if (!anims_[i]) continue;
    STARTPOS p;
    anims_[i]->GetCurrPos(&p);
    p.x += offset->x;
    p.y += offset->y;
    p.z += offset->z;
    anims_[i]->SetCurrPos(&p);
  }
  return 1;
}

int CAnimObj::ShiftPos(const MovDelta* delta) {
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->ShiftPos(delta);
  return 1;
}

int CAnimObj::Dump() {
  AnimText d;
  d.Add("Dump of CAnimObj:\n");
  d.Add("ID..............: %d\n", id_);
  d.Add("Object Type.....: %s\n", AnimTypeName(objectType_));
  d.Add("Active..........: %s\n", AnimBool(active_));
  d.Add("Idle............: %s\n", AnimBool(idle_));
  d.Add("Linked..........: %s\n", AnimBool(linked_));
  d.Add("Priority Level..: %d\n", priority_);
  d.Add("Time Base.......: %d\n", timeBase_);
  d.Add("Overlay Anim....: %s\n", AnimBool(overlayAnim_));
  d.Add("Control Anim Ind: %d\n", controlAnimInd_);
  d.Add("Num Anims.......: %d\n", numAnims_);
  d.Add("A/W/D/M.........: %d/%d/%d/%d\n", entry_.A, entry_.W, entry_.D, entry_.M);
  d.Add("SetOfst/#Frames.: %d/%d\n", entry_.SetOfst, entry_.NumFrames);
  d.Add("IdxQueue Cnt....: %d\n", queueCnt_);
  // The play count stored in the set, which can differ from loops_, the object's own count.
  d.Add("Loops...........: %d\n", set_.Loops);
  d.Add("Start/End/Idle..: %d/%d/%d\n", set_.Start, set_.End, set_.Idle);
  d.Add("Bounding Rect...: %d,%d,%d,%d\n", bounds_.v[0], bounds_.v[1], bounds_.v[2], bounds_.v[3]);
  d.Add("Total Frames....: %d\n", totalFrames_);
  d.Add("Current Frame...: %d\n", currFrame_);
  AnimTrace(__LINE__, "%s", d.text);
  for (int32_t i = 0; i < numAnims_; ++i)
    if (anims_[i]) anims_[i]->Dump();
  return 1;
}
