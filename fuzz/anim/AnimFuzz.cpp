// One input split into an ".IDX" index and an ".ANI" sprite file; every kind of object is built
// from them, ticked, given new sets, killed and destroyed. Nothing may crash, the port's guard
// bytes must stay, and every allocation must be given back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Core/anim/CAnimEng.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "FuzzInput.h"
#include "Testing.h"
#include "support/anim/AnimFixtures.h"

namespace {

constexpr int kW = 64, kH = 48;

// The test clock moves on one ANIM_CYCLE_MS before each update, so animation time passes without
// waiting.
void Tick(int n) {
  for (int i = 0; i < n; ++i) {
    w32::TestClockAdvance(ANIM_CYCLE_MS);
    AnimEngineUpdate();
  }
}

}  // namespace

// The process goes on to the next input after a return, so whatever is built here is torn down
// again before the allocation counts are compared with those taken before loading.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process and kept; it exists before the baselines are taken, so it is not
  // counted against an input.
  static testsupport::anim::AnimDrive* drive = [] {
    w32::TestUseHeadless();
    InitSprites();
    return new testsupport::anim::AnimDrive();
  }();
  AnimFuzzInput in;
  if (!SplitAnimFuzzInput(data, size, in)) return 0;
  drive->WriteIdx("f.IDX", in.idx);
  drive->WriteAni("f.ANI", in.ani);

  // Sprites as large as a file can claim would take gigabytes of save buffers.
  w32::TestFailGlobalAllocAbove(1 << 22);

  testsupport::anim::GuardedPort port(kW, kH);
  gAnimPort = port.get();
  gClipRect = {0, 0, kW, kH};
  const uint8_t* c = in.control;
  gChildUpdateByParent = c[7] & 1;
  // Drawing is off only when bits 1 and 2 are both set: 6 turns it off, 2 or 4 alone leaves it on.
  gAnimDrawEnabled = (c[7] & 6) != 6;
  const int32_t allocBase = LogAllocTotal;
  const size_t blocksBase = w32::TestGlobalBlockCount();

  AnimEngineLoadAnimFile("f");
  AnimEngineInit("f");
  AnimEngineSetPause(0);
  // One control byte gives both values: 0x22 is 34, so group 34 % 6 = 4, and key takes A = 2 + 1 =
  // 3. The index need not contain either.
  auto group = [&](int i) { return (int32_t)(c[i] % 6); };
  auto key = [&](int i) {
    IDXENTRY e{};
    e.A = (uint8_t)(c[i] >> 4 & 3) + 1;
    return e;
  };
  const STARTPOS pos[3] = {{4, 4, 0}, {30, 20, 0}, {-2, 40, 0}};
  IDXENTRY keys[3] = {key(0), key(1), key(2)};
  const int32_t groups[3] = {group(0), group(1), group(2)};
  // The ids are used below without a check, so an add that stores none leaves later calls working
  // on -1.
  int32_t plain = -1, noSave = -1, shared = -1, link = -1, linkNoSave = -1, child = -1, other = -1;
  AnimEngineAddAnim(-1, groups[0], &keys[0], &pos[0], &pos[0], &plain);
  AnimEngineAddAnimNoSave(-1, groups[1], &keys[1], &pos[1], &pos[1], &noSave);
  // The count is 1 to 3, within the three elements of pos; c[3] = 2 gives 3.
  AnimEngineAddAnimShared(-1, groups[2], &keys[2], pos, pos, 1 + c[3] % 3, c[7] & 8, &shared);
  AnimEngineAddLink(-1, groups, keys, 1 + c[4] % 3, pos, pos, &link);
  AnimEngineAddLinkNoSave(-1, groups, keys, 2, pos, pos, &linkNoSave);
  AnimEngineAddAnim(plain, groups[1], &keys[0], &pos[1], &pos[1], &child);
  AnimEngineAddAnim(link, groups[2], &keys[1], &pos[2], &pos[2], &other);
  AnimEngineAddIdxEntry(plain, 1, &groups[1], keys[1].A, 0, 0, 0, c[5]);
  AnimEngineAddIdxEntry(shared, 1 + c[3] % 3, groups, keys[0].A, 0, 0, 0, c[6]);
  AnimEngineAddIdxEntry(link, 1 + c[4] % 3, groups, keys[2].A, 0, 0, 0, 2);
  Tick(3);
  AnimEngineSetIdleState(plain, 1, 0);
  Tick(2);
  AnimEngineAddIdxEntry(plain, 1, &groups[2], keys[2].A, 0, 0, 0, 1);
  AnimEngineSetIdleState(plain, 0, 1);
  AnimEngineSetCurrFrame(link, c[6] % 8 - 2);
  // Each offset lies between -4 and 4: a byte of 20 gives 20 % 9 - 4 = -2.
  const STARTPOS off = {(int32_t)(c[5] % 9) - 4, (int32_t)(c[6] % 9) - 4, 0};
  AnimEngineAnimObjOffsetPos(plain, &off);
  // A method call needs the engine object itself, hence the null test that the free functions
  // around it go without.
  if (gAnimEngine) gAnimEngine->AddLinToAnimObj(link, &keys[1], groups[1], &pos[1], &pos[1], 1);
  AnimEngineAddSharedAnim(shared, 1 + c[2] % 2, pos, pos);
  Tick(4);
  AnimEngineKillAnim(plain, child);
  AnimEngineKillAnim(-1, noSave);
  AnimEngineAnimObjSetPaused(1, &shared, 1);
  Tick(4);
  AnimEngineAnimObjSetPaused(1, &shared, 0);
  Tick(3);
  int32_t count = ANIM_MAX_ANIMS;
  SpriteHeader* sprites[ANIM_MAX_ANIMS];
  STARTPOS positions[ANIM_MAX_ANIMS];
  MovDelta deltas[ANIM_MAX_DELTAS];
  AnimEngineGetAnim(link, &count, sprites, nullptr, positions);
  // The variable went into the previous call by address, so it is set again to the size of the
  // deltas array.
  count = ANIM_MAX_DELTAS;
  AnimEngineGetCurrMovDeltas(shared, deltas, &count);
  AnimEngineDump();
  if (c[7] & 16) {
    AnimEngineKillAllAnims();
    Tick(1);
  }
  // The readers no object uses.
  if (AnimIdxHandleValid(gAnimIdxFile)) {
    IDXENTRY entries[4];
    SETENTRY sets[4];
    char tag[9];
    // n is at most 4, the size of both arrays, while the offsets run up to 255 * 4 = 1020 and can
    // lie past the end of a short index.
    int32_t n = c[0] % 5;
    IdxReadEntries(gAnimIdxFile, entries, c[1] * 4, c[2] % 3, &n);
    n = c[3] % 5;
    IdxReadSetEntries(gAnimIdxFile, sets, c[4] * 4, 0, &n);
    IdxReadTag(gAnimIdxFile, tag, c[5]);
  }
  AnimEngineDestroy();
  AnimEngineCloseAnimFile();
  w32::TestResetGlobalAllocFailures();
  // The global must stop pointing at the local port before that port is destroyed on return.
  gAnimPort = &WorkPort;
  // The boxes of this input are forgotten with it, so that nothing it made outlives it.
  w32::TestSetScript("");
  w32::TestClearShownBoxes();
  // Compared only after teardown; sprite banks must be at zero, not merely back at an earlier
  // count.
  if (!port.GuardsIntact() || LogAllocTotal != allocBase ||
      w32::TestGlobalBlockCount() != blocksBase || gSpriteBanksOpen != 0)
    abort();
  return 0;
}
