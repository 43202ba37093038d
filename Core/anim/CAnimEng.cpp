// The animation engine's C interface: the one engine with its open index, and every engine
// operation behind a plain function that first checks that the engine exists.
#include "Core/anim/CAnimEng.h"

#include <new>

#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"

namespace {

// Passes each call on to the one CAnimEngine in gAnimEngine and hands back its result, with 0 as
// the usual answer while there is no engine. AnimEngineInit creates that engine together with the
// open index in gAnimIdxFile, and AnimEngineDestroy ends both, so the two globals live and die as
// a pair. The add functions differ only in the creator they give to AddObject, which runs the
// shared sequence of ID, object and registration. Calls that would delete everything are refused
// while an update cycle runs; a single kill is passed on, because the engine can put it off to the
// end of the cycle.
void NotInitialized(const char* function) { ANIM_ERR("%s - AnimEngine not initialized", function); }

// The engine, or null after the "not initialized" report.
CAnimEngine* Engine(const char* function) {
  if (!gAnimEngine) NotInitialized(function);
  return gAnimEngine;
}

// The engine when it is not in the middle of an update cycle (an IdleFcn calling back).
CAnimEngine* EngineOutsideCycle(const char* function) {
  // Builds on Engine, so a missing engine is reported under the caller's name and the cycle check
  // adds its own report. An IdleFcn runs inside Update; deleting the engine or all its objects
  // from there would take away what that Update is still working on.
  CAnimEngine* engine = Engine(function);
  if (engine && engine->InCycle()) {
    ANIM_ERR("%s - AnimEngine is updating", function);
    return nullptr;
  }
  return engine;
}

// The add functions: a new ID, the object from the creator, then its registration as a parent
// (parentId -1) or as a child of parentId. An object that is not registered is deleted.
template <class Create>
int AddObject(const char* function, int32_t parentId, uint8_t objectType, int32_t* outId,
              Create create) {
  CAnimEngine* engine = Engine(function);
  if (!engine) return 0;
  // The two early failures below return without writing *outId, so a caller that looks at the ID
  // after a 0 must set it beforehand. Only a failed registration stores -1 there.
  int32_t id = -1;
  if (!engine->GetValidID(&id)) {
    ANIM_ERR("%s - Failed to get valid ID", function);
    return 0;
  }
  // The creators are lambdas that capture the caller's arguments by reference. That holds because
  // create is called here, before the add function returns, and is not kept.
  CAnimObj* obj = create(engine, id);
  if (!obj) {
    ANIM_ERR("%s - Failed to create AnimObj", function);
    return 0;
  }
  const AnimObjInfo info = {objectType, obj};
  int result;
  // With parentId -1 and new ID 12 the object becomes parent 12; with parentId 12 and new ID 13 it
  // becomes child 13 of parent 12.
  if (parentId == -1) {
    result = engine->AddParent(id, &info);
    if (!result) ANIM_ERR("%s - Failed to create Parent", function);
  } else {
    result = engine->AddChild(parentId, id, &info);
    if (!result) ANIM_ERR("%s - Failed to create Child", function);
  }
  // Ownership passes to the wrapper only on success. After a failure nobody else holds the object,
  // so it is deleted here; deleting it after a success would leave the wrapper with a dead
  // pointer.
  if (!result) delete obj;
  if (outId) *outId = result ? id : -1;
  return result;
}

}  // namespace

// ---------------------------------------------------------------- life of the engine

int AnimEngineInit(const char* name) {
  char path[CORE_PATH_BUFFER];
  if (!AnimDataName(path, name, ".IDX", DATA_IDX)) {
    ANIM_ERR("Failed to open IDX file!");
    return 0;
  }
  // The index is looked up before the check for an existing engine, so a name that is not found
  // ends the program even when an engine is already running.
  if (!DataPath(path, DATA_IDX)) CoreExit();
  // Must come before the open: gAnimIdxFile belongs to the running engine, and a second open would
  // overwrite its handle.
  if (gAnimEngine) {
    ANIM_ERR("Animation engine already exists!");
    return 0;
  }
  gAnimIdxFile = WinFileOpen(path, CORE_OPEN_READ);
  if (!AnimIdxHandleValid(gAnimIdxFile)) {
    ANIM_ERR("Failed to open IDX file!");
    // Null replaces the result of the failed open, so that nothing later takes it for an index in
    // use.
    gAnimIdxFile = nullptr;
    return 0;
  }
  // The nothrow form gives null when memory runs out, which lets the code below close the index
  // again. An exception would leave it open with no engine to go with it.
  gAnimEngine = new (std::nothrow) CAnimEngine();
  if (!gAnimEngine) {
    ANIM_ERR("Failed to create animation engine!");
    WinFileClose(gAnimIdxFile);
    gAnimIdxFile = nullptr;
    return 0;
  }
  return 1;
}

int AnimEngineDestroy() {
  // Having no engine is a normal case here and stays silent. After this test the next line can
  // fail only because a cycle is running.
  if (!gAnimEngine) return 0;
  if (!EngineOutsideCycle("AnimEngineDestroy")) return 0;
  delete gAnimEngine;
  // Cleared at once, since every function here takes a non-null gAnimEngine for a live engine. A
  // later AnimEngineInit also depends on it.
  gAnimEngine = nullptr;
  if (AnimIdxHandleValid(gAnimIdxFile)) WinFileClose(gAnimIdxFile);
  gAnimIdxFile = nullptr;
  return 1;
}

int AnimEngineUpdate() {
  // Gives 0 without a report, as this is called on every pass of the loop. The InCycle test stops
  // an IdleFcn from starting a second cycle inside the first.
  if (!gAnimEngine || gAnimEngine->InCycle()) return 0;
  return gAnimEngine->Update();
}

int AnimEngineSetPause(int32_t paused) {
  // Allowed during a cycle too, because the engine only stores the flag.
  CAnimEngine* engine = Engine("AnimEngineSetPause");
  return engine ? engine->SetPause(paused) : 0;
}

int AnimEngineKillAllAnims() {
  // Refused during a cycle, unlike AnimEngineKillAnim, whose single kill the engine can defer.
  CAnimEngine* engine = EngineOutsideCycle("AnimEngineKillAllAnims");
  return engine ? engine->KillAll() : 0;
}

int AnimEngineDump() {
  // The result is 1 whether or not there was an engine to dump, so it says nothing about the
  // engine's existence.
  if (gAnimEngine) {
    gAnimEngine->Dump();
  } else {
    MessageBoxA(GetActiveWindow(), "AnimEngine Doesn't Exist!", "Moorhen Games", MB_OK);
  }
  return 1;
}

// ---------------------------------------------------------------- creating and killing

int AnimEngineAddAnim(int32_t parentId, int32_t groupId, IDXENTRY* key, const STARTPOS* startPos,
                      const STARTCELL* startCell, int32_t* id) {
  // The creator takes the start cell before the start position, the reverse of the order in this
  // function's own parameters.
  return AddObject("AnimEngineAddAnim", parentId, ANIM_TYPE_ANIM, id,
                   [&](CAnimEngine* e, int32_t newId) {
                     return e->CreateAnimObj(newId, key, groupId, startCell, startPos);
                   });
}

int AnimEngineAddAnimNoSave(int32_t parentId, int32_t groupId, IDXENTRY* key,
                            const STARTPOS* startPos, const STARTCELL* startCell, int32_t* id) {
  return AddObject("AnimEngineAddAnimNoSave", parentId, ANIM_TYPE_ANIM, id,
                   [&](CAnimEngine* e, int32_t newId) {
                     return e->CreateAnimObjNoSave(newId, key, groupId, startCell, startPos);
                   });
}

int AnimEngineAddAnimShared(int32_t parentId, int32_t groupId, IDXENTRY* key,
                            const STARTPOS* startPositions, const STARTCELL* startCells,
                            int32_t count, int32_t noSave, int32_t* id) {
  // One call makes one object with one ID, whatever count is, and it is registered as an ordinary
  // ANIM_TYPE_ANIM.
  return AddObject("AnimEngineAddAnimShared", parentId, ANIM_TYPE_ANIM, id,
                   [&](CAnimEngine* e, int32_t newId) {
                     return e->CreateSharedAnimObj(newId, key, groupId, startCells, startPositions,
                                                   count, noSave);
                   });
}

int AnimEngineAddLink(int32_t parentId, const int32_t* groupIds, IDXENTRY* keys, int32_t count,
                      const STARTPOS* startPositions, const STARTCELL* startCells, int32_t* id) {
  // The whole link gets a single ID and is killed or paused through it. ANIM_TYPE_LINK records in
  // the wrapper which kind of object it holds.
  return AddObject(
      "AnimEngineAddLink", parentId, ANIM_TYPE_LINK, id, [&](CAnimEngine* e, int32_t newId) {
        return e->CreateLinkObj(newId, keys, groupIds, startCells, startPositions, count);
      });
}

int AnimEngineAddLinkNoSave(int32_t parentId, const int32_t* groupIds, IDXENTRY* keys,
                            int32_t count, const STARTPOS* startPositions,
                            const STARTCELL* startCells, int32_t* id) {
  return AddObject(
      "AnimEngineAddLinkNoSave", parentId, ANIM_TYPE_LINK, id, [&](CAnimEngine* e, int32_t newId) {
        return e->CreateLinkObjNoSave(newId, keys, groupIds, startCells, startPositions, count);
      });
}

int AnimEngineKillAnim(int32_t parentId, int32_t id) {
  // Plain Engine is enough here. During a cycle a result of 1 means that the kill was accepted,
  // and the object still exists until the cycle ends.
  CAnimEngine* engine = Engine("AnimEngineKillAnim");
  if (!engine) return 0;
  if (parentId == -1) {
    const int result = engine->KillParent(id);
    if (!result) ANIM_ERR("AnimEngineKillAnim - Failed to kill Parent");
    return result;
  }
  const int result = engine->KillChild(parentId, id);
  if (!result) ANIM_ERR("AnimEngineKillAnim - Failed to kill Child");
  return result;
}

// ---------------------------------------------------------------- operations on one object

int AnimEngineAddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groupIds, uint8_t a,
                          uint8_t w, uint8_t d, uint8_t m, uint8_t loops) {
  CAnimEngine* engine = Engine("AnimEngineAddIdxEntry");
  return engine ? engine->AddIdxEntry(id, groupCount, groupIds, a, w, d, m, loops) : 0;
}

int AnimEngineGetKillOnIdle(int32_t id) {
  // A 0 can mean that the flag is off or that there is no engine; only the report tells them
  // apart. The same goes for the other getters below.
  CAnimEngine* engine = Engine("AnimEngineGetKillOnIdle");
  return engine ? engine->GetKillOnIdle(id) : 0;
}

int AnimEngineSetKillOnIdle(int32_t id, int32_t flag) {
  CAnimEngine* engine = Engine("AnimEngineSetKillOnIdle");
  if (!engine) return 0;
  const int result = engine->SetKillOnIdle(id, flag);
  if (!result) ANIM_ERR("AnimEngineSetKillOnIdle - Failed to set bKillOnIdle");
  return result;
}

int AnimEngineSetIdleFcn(int32_t id, AnimIdleFcn fcn) {
  CAnimEngine* engine = Engine("AnimEngineSetIdleFcn");
  if (!engine) return 0;
  const int result = engine->SetIdleFcn(id, fcn);
  if (!result) ANIM_ERR("AnimEngineSetIdleFcn - Failed to set IdleFcn");
  return result;
}

uint8_t AnimEngineGetNumLoops(int32_t id) {
  CAnimEngine* engine = Engine("AnimEngineGetNumLoops");
  // The engine's int is cut to one byte, so only 0 to 255 come through unchanged.
  return engine ? (uint8_t)engine->GetNumLoops(id) : 0;
}

int AnimEngineSetNumLoops(int32_t id, uint8_t loops) {
  CAnimEngine* engine = Engine("AnimEngineSetNumLoops");
  return engine ? engine->SetNumLoops(id, loops) : 0;
}

int AnimEngineGetAnim(int32_t id, int32_t* count, SpriteHeader** sprites, const MovDelta* deltas,
                      STARTPOS* positions) {
  // Goes to gAnimEngine directly, so a missing engine gives 0 without the usual report.
  return gAnimEngine ? gAnimEngine->GetAnim(id, count, sprites, deltas, positions) : 0;
}

int AnimEngineSetIdleState(int32_t id, int32_t idle, int32_t popQueue) {
  CAnimEngine* engine = Engine("AnimEngineSetIdleState");
  return engine ? engine->SetIdleState(id, idle, popQueue) : 0;
}

int AnimEngineGetIdleState(int32_t id) {
  CAnimEngine* engine = Engine("AnimEngineGetIdleState");
  return engine ? engine->GetIdleState(id) : 0;
}

int AnimEngineGetCurrFrame(int32_t id) {
  // Without an engine the answer is 0, which is also the number of the first frame.
  CAnimEngine* engine = Engine("AnimEngineGetCurrFrame");
  return engine ? engine->GetCurrFrame(id) : 0;
}

int AnimEngineSetCurrFrame(int32_t id, int32_t frame) {
  CAnimEngine* engine = Engine("AnimEngineSetCurrFrame");
  return engine ? engine->SetCurrFrame(id, frame) : 0;
}

int AnimEngineGetTotalFrames(int32_t id) {
  CAnimEngine* engine = Engine("AnimEngineGetTotalFrames");
  return engine ? engine->GetTotalFrames(id) : 0;
}

int AnimEngineAnimObjIsPaused(int32_t id) {
  CAnimEngine* engine = Engine("AnimEngineAnimObjIsPaused");
  return engine ? engine->AnimObjIsPaused(id) : 0;
}

int AnimEngineAnimObjSetPaused(int32_t count, const int32_t* ids, int32_t paused) {
  CAnimEngine* engine = Engine("AnimEngineAnimObjSetPaused");
  if (!engine) return 0;
  // A failure does not stop the loop. With ids 3, 7 and 9 where 7 fails, 3 and 9 are still set and
  // the result is 0. A count of 0 gives 1 without reading ids.
  int all = 1;
  for (int32_t i = 0; i < count; ++i)
    if (!engine->AnimObjSetPaused(ids[i], paused)) all = 0;
  return all;
}

int AnimEngineAnimObjOffsetPos(int32_t id, const STARTPOS* offset) {
  CAnimEngine* engine = Engine("AnimEngineAnimObjOffsetPos");
  return engine ? engine->AnimObjOffsetPos(id, offset) : 0;
}

int AnimEngineAnimObjSetPos(int32_t id, int32_t count, const STARTPOS* positions) {
  CAnimEngine* engine = Engine("AnimEngineAnimObjSetPos");
  return engine ? engine->AnimObjSetPos(id, count, positions) : 0;
}

int AnimEngineGetCurrMovDeltas(int32_t id, MovDelta* buffer, int32_t* count) {
  if (!gAnimEngine) {
    ANIM_ERR("AnimEngineGetCurrMovDeltas - No AnimEngine");
    return 0;
  }
  return gAnimEngine->GetCurrMovDeltas(id, buffer, count);
}

int AnimEngineAddSharedAnim(int32_t id, int32_t count, const STARTCELL* startCells,
                            const STARTPOS* startPositions) {
  CAnimEngine* engine = Engine("AnimEngineAddSharedAnim");
  // The engine's method takes positions before cells, so the two pointers change places here.
  return engine ? engine->AnimObjAddSharedAnim(id, count, startPositions, startCells) : 0;
}
