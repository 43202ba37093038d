// The engine's creators: a CAnimObj built from index keys, each of its anims described by an
// AnimInfo that SetupAnimInfo fills. A creator that fails part-way frees what it loaded.
#include <new>

#include "Core/anim/CAnimEng.h"
#include "Core/anim/CAnimEngReport.h"

namespace {

// Builds animation objects in two stages: SetupAnimInfo fills one AnimInfo per anim from the index
// and sprite files, then the finished array goes to the CAnimObj constructor. Linked anims each
// have their own key, group and memory, while shared anims borrow one loaded set of frames and
// differ in cell, position and save area. Until construction succeeds, the blocks are released
// here through FreeInfos. A block set to kNone is passed over by both loading and freeing.
const AnimMemBlock kNone = {nullptr, ANIM_BLOCK_BORROWED};

void FreeInfos(AnimInfo* infos, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    AnimFreeMemory(&infos[i].AnimMem, &infos[i].IdleMem, &infos[i].SaveMem);
}

// The upper limit is also the length of the callers' local infos arrays, so a count that passes
// cannot index beyond them.
bool CountValid(const char* creator, int32_t count) {
  if (count >= 1 && count <= ANIM_MAX_ANIMS) return true;
  ANIM_ERR("%s - Illegal Anim Count %d", creator, count);
  return false;
}

}  // namespace

CAnimObj* CAnimEngine::CreateSingle(int32_t id, IDXENTRY* key, int32_t groupId,
                                    const STARTCELL* startCell, const STARTPOS* startPos,
                                    bool noSave) {
  // A zeroed block is not marked borrowed, so AnimBlockLoad takes it as one to allocate.
  AnimInfo info = {};
  if (noSave) info.SaveMem = kNone;
  // On success this also overwrites *key with the record found in the file, so the constructor
  // below sees the stored NumFrames and SetOfst.
  if (!SetupAnimInfo(id, key, groupId, startCell, startPos, &info)) {
    // Setup can fail after allocating some of the blocks, so even a failed info has to be freed.
    FreeInfos(&info, 1);
    ANIM_ERR("CreateAnimObj - Failed to SetupAnimInfo - GroupID %d", groupId);
    return nullptr;
  }
  CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, 1, &info, 0, key, 1, 5, 0);
  if (!obj) FreeInfos(&info, 1);
  return obj;
}

CAnimObj* CAnimEngine::CreateAnimObj(int32_t id, IDXENTRY* key, int32_t groupId,
                                     const STARTCELL* startCell, const STARTPOS* startPos) {
  return CreateSingle(id, key, groupId, startCell, startPos, false);
}

CAnimObj* CAnimEngine::CreateAnimObjNoSave(int32_t id, IDXENTRY* key, int32_t groupId,
                                           const STARTCELL* startCell, const STARTPOS* startPos) {
  return CreateSingle(id, key, groupId, startCell, startPos, true);
}

CAnimObj* CAnimEngine::CreateLink(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                                  const STARTCELL* startCells, const STARTPOS* startPositions,
                                  int32_t count, bool noSave) {
  if (!CountValid("CreateLinkObj", count)) return nullptr;
  AnimInfo infos[ANIM_MAX_ANIMS] = {};
  for (int32_t i = 0; i < count; ++i) {
    if (noSave) infos[i].SaveMem = kNone;
    if (!SetupAnimInfo(id, &keys[i], groupIds[i], &startCells[i], &startPositions[i], &infos[i])) {
      // The count includes the anim that failed, since it may be partly loaded: a failure at i = 2
      // frees entries 0, 1 and 2.
      FreeInfos(infos, i + 1);
      ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", groupIds[i]);
      return nullptr;
    }
    // SetupAnimInfo gives each anim of an object the same base ID, and the index makes them
    // distinct: object 3 starts at 400, so its third anim becomes 402.
    infos[i].ID += i;
  }
  CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, count, infos, 0, &keys[0], 1, 5, 0);
  if (!obj) {
    FreeInfos(infos, count);
    return nullptr;
  }
  // Each anim plays as many frames as its own set holds, whatever the first key's set says.
  for (int32_t i = 0; i < count; ++i)
    if (CAnim* a = obj->GetAnimAt(i)) a->SetTotalFrames(keys[i].NumFrames);
  return obj;
}

CAnimObj* CAnimEngine::CreateLinkObj(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                                     const STARTCELL* startCells, const STARTPOS* startPositions,
                                     int32_t count) {
  return CreateLink(id, keys, groupIds, startCells, startPositions, count, false);
}

CAnimObj* CAnimEngine::CreateLinkObjNoSave(int32_t id, IDXENTRY* keys, const int32_t* groupIds,
                                           const STARTCELL* startCells,
                                           const STARTPOS* startPositions, int32_t count) {
  return CreateLink(id, keys, groupIds, startCells, startPositions, count, true);
}

CAnimObj* CAnimEngine::CreateSharedAnimObj(int32_t id, IDXENTRY* key, int32_t groupId,
                                           const STARTCELL* startCells,
                                           const STARTPOS* startPositions, int32_t count,
                                           int32_t noSave) {
  if (!CountValid("CreateSharedAnimObj", count)) return nullptr;
  // The set's frames and idle sprite, loaded once for all the anims.
  AnimInfo base = {};
  // No anim is made from the base itself, so it gets no save area, and its cell and position are
  // mere placeholders.
  base.SaveMem = kNone;
  const STARTPOS zero = {0, 0, 0};
  if (!SetupAnimInfo(id, key, groupId, &zero, &zero, &base)) {
    FreeInfos(&base, 1);
    ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", groupId);
    return nullptr;
  }
  AnimInfo infos[ANIM_MAX_ANIMS] = {};
  for (int32_t i = 0; i < count; ++i) {
    // The loaded sprites are lent for the length of the setup, so that AnimBlockLoad can measure
    // them for the save area without reading them again.
    infos[i].AnimMem = {base.AnimMem.ptr, ANIM_BLOCK_BORROWED};
    infos[i].IdleMem = {base.IdleMem.ptr, ANIM_BLOCK_BORROWED};
    if (noSave) infos[i].SaveMem = kNone;
    const bool ok =
        SetupAnimInfo(id, key, groupId, &startCells[i], &startPositions[i], &infos[i]) != 0;
    // Only the save area is the anim's own.
    infos[i].AnimMem = infos[i].IdleMem = kNone;
    // The loans are withdrawn before this test, so freeing the infos releases save areas only and
    // the base's blocks are freed once, by the second call.
    if (!ok) {
      FreeInfos(infos, i + 1);
      FreeInfos(&base, 1);
      ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", groupId);
      return nullptr;
    }
    infos[i].ID += i;
  }
  CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, count, infos, 0, key, 1, 5, 1);
  if (!obj) {
    FreeInfos(infos, count);
    FreeInfos(&base, 1);
    return nullptr;
  }
  // The anims were built with null frame and idle blocks, so the object must be given the shared
  // ones before it is handed out.
  obj->SetSharedMem(&base);
  return obj;
}
