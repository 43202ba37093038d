// The animation engine's data files and its engine-wide settings.
//
// The ".IDX" index is an array of group headers (group g at g * 12) whose entries select a set by
// four selector bytes A/W/D/M; a set names its frame sprites Start to End - 1 and its idle sprite
// End (counted from the group's SpriteBase in the ".ANI" sprite bank), a loop count, three linked
// groups, and one MovDelta per frame. Nothing read from the index is cached: every look-up reads
// the records again through the one open handle gAnimIdxFile.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"
#include "Windows.h"

class CAnimEngine;

// ---------------------------------------------------------------- records of the ".IDX" file

// Sizes of the stored records; the structures below hold them parsed, field by field.
constexpr int32_t IDX_HEADER_SIZE = 12;
constexpr int32_t IDX_ENTRY_SIZE = 12;
constexpr int32_t IDX_SET_SIZE = 20;
constexpr int32_t IDX_DELTA_SIZE = 6;
// A set holds 1 to 256 MovDeltas: the size of an object's table.
constexpr int32_t ANIM_MAX_DELTAS = 256;

struct IDXHEADER {
  int32_t EntryOfst;   // offset of the group's IDXENTRY table
  int32_t EntryCount;  // records in that table
  int32_t SpriteBase;  // sprite of the ".ANI" file that the group's sets call 0
};
static_assert(sizeof(IDXHEADER) == IDX_HEADER_SIZE, "IDXHEADER is 12 bytes");

struct IDXENTRY {
  uint8_t A, W, D, M;  // the selectors
  int32_t SetOfst;     // offset of the set's SETENTRY
  int32_t NumFrames;   // MovDeltas after the SETENTRY: End - Start + 1
};
static_assert(sizeof(IDXENTRY) == IDX_ENTRY_SIZE, "IDXENTRY is 12 bytes");

// All 12 bytes equal: key, SetOfst and NumFrames.
inline bool IdxEntryEqual(const IDXENTRY& a, const IDXENTRY& b) {
  return a.A == b.A && a.W == b.W && a.D == b.D && a.M == b.M && a.SetOfst == b.SetOfst &&
         a.NumFrames == b.NumFrames;
}

struct SETENTRY {
  int16_t Start;         // first frame sprite, from SpriteBase
  int16_t End;           // the idle sprite; the frames are Start to End - 1
  int16_t Idle;          // kept and dumped only
  int16_t Loops;         // the set's play count
  int32_t LinkGroup[3];  // groups of linked anims; 0 or less for none
};
static_assert(sizeof(SETENTRY) == IDX_SET_SIZE, "SETENTRY is 20 bytes");

struct MovDelta {
  int16_t dx, dy, dz;
};
static_assert(sizeof(MovDelta) == IDX_DELTA_SIZE, "MovDelta is 6 bytes");

// A three-axis position and cell (STARTPOS, STARTCELL); arrays of them are 12 bytes apart.
struct STARTPOS {
  int32_t x, y, z;
};
typedef STARTPOS STARTCELL;
static_assert(sizeof(STARTPOS) == 12, "positions are three 32-bit values");

// A bounding rectangle (left, top, right, bottom) that anims and objects keep for their callers;
// nothing computes it.
struct AnimBounds {
  int16_t v[4] = {0, 0, 0, 0};
  int Get(int16_t* l, int16_t* t, int16_t* r, int16_t* b) const {
    *l = v[0];
    *t = v[1];
    *r = v[2];
    *b = v[3];
    return 1;
  }
  int Set(int16_t l, int16_t t, int16_t r, int16_t b) {
    v[0] = l;
    v[1] = t;
    v[2] = r;
    v[3] = b;
    return 1;
  }
};

// ---------------------------------------------------------------- memory of one anim

// A size of -1 marks a borrowed block, which its holder neither loads nor frees; any other size
// (0 when the block is to be loaded) marks a block its holder owns.
struct AnimMemBlock {
  void* ptr;
  int32_t size;
};
constexpr int32_t ANIM_BLOCK_BORROWED = -1;

// AnimMem: End - Start + 1 pointer slots (the last one null), then the frame records.
// IdleMem: one slot, then the idle record. SaveMem: the largest width * height of the set.
struct AnimInfo {
  int32_t ID;
  int32_t GroupID;
  AnimMemBlock AnimMem;
  AnimMemBlock IdleMem;
  AnimMemBlock SaveMem;
  STARTPOS Pos;
  STARTCELL Cell;
};

// Slot k of a frame table; the table itself lies at the start of the block.
inline SpriteHeader** AnimFrameTable(const AnimMemBlock& block) {
  return static_cast<SpriteHeader**>(block.ptr);
}
inline SpriteHeader* AnimIdleSprite(const AnimMemBlock& block) {
  return block.ptr ? *static_cast<SpriteHeader**>(block.ptr) : nullptr;
}

// One group of an object's anim i: its group and that group's SpriteBase.
struct GroupRecord {
  int32_t GroupID;
  int32_t SpriteBase;
};
constexpr int32_t ANIM_MAX_ANIMS = 25;
struct GroupTable {
  GroupRecord rec[ANIM_MAX_ANIMS];
};
static_assert(sizeof(GroupTable) == 200, "a group table is 25 pairs of 32-bit values");

// ---------------------------------------------------------------- engine-wide settings

extern CAnimEngine* gAnimEngine;
// The open ".IDX" file; a handle of 0 or less means none.
extern HANDLE gAnimIdxFile;
// Non-zero: parents erase and update their children, and the engine's passes skip child slots.
extern int32_t gChildUpdateByParent;
// Non-zero: anims draw and erase on gAnimPort.
extern int32_t gAnimDrawEnabled;
extern Port* gAnimPort;
// Sprite bank slot of the open ".ANI" file; -1 while none is open.
extern int32_t gAnimSpriteBank;

// 1 when the handle names an open file (greater than 0).
inline bool AnimIdxHandleValid(HANDLE h) { return reinterpret_cast<intptr_t>(h) > 0; }

int AnimEngineSetChildUpdateByParent(int32_t flag);
int AnimEngineSetDrawEnabled(int32_t flag);
// A null port is refused with a report; the anims keep the previous one.
int AnimEngineSetPort(Port* port);
// Opens name.ANI from the Anim folder into a sprite bank slot; a sprite file opened before is
// closed once the new one is open.
int AnimEngineLoadAnimFile(const char* name);
// 0 without a message when no sprite file is open.
int AnimEngineCloseAnimFile();

// ---------------------------------------------------------------- index readers

// Each seeks from the start of the file and reads; 1 only when every byte was read. A handle of 0
// or less, a null buffer, a negative group or index, or a record lying past the end fails.
int IdxReadHeader(HANDLE h, IDXHEADER* header, int32_t group);
int IdxReadEntry(HANDLE h, IDXENTRY* entry, int32_t index, int32_t entryOfst);
// The first entry of the group whose four selectors match: 1 with *index and *entry set. 0 with
// *index -1 when not found, or with *index untouched when the header cannot be read.
int IdxFindEntry(HANDLE h, int32_t group, uint8_t a, uint8_t w, uint8_t d, uint8_t m,
                 IDXENTRY* entry, int32_t* index);
// The SETENTRY at setOfst; refused unless count is 1 to 256 and equals End - Start + 1. With a
// buffer the count MovDeltas follow into it; without one but with skip set, the file is left
// just behind them; otherwise just behind the 20 bytes.
int IdxReadSetEntry(HANDLE h, int32_t setOfst, SETENTRY* set, int32_t count, MovDelta* deltas,
                    int32_t skip);
// *count entries from entry number first (counted from 1); *count 0 when the read fails.
int IdxReadEntries(HANDLE h, IDXENTRY* entries, int32_t entryOfst, int32_t first, int32_t* count);
// *count SETENTRY records at offset; *count 0 when the read fails.
int IdxReadSetEntries(HANDLE h, SETENTRY* sets, int32_t offset, int32_t unused, int32_t* count);
// 8 bytes at offset and a terminating zero.
int IdxReadTag(HANDLE h, char* tag, int32_t offset);

// 1 when the set's fields hold together: NumFrames 1 to 256 and End - Start + 1.
bool IdxSetValid(const SETENTRY& set, int32_t numFrames);

// ---------------------------------------------------------------- loading one anim

// Sizes, allocates and loads the blocks that are not borrowed. Blocks allocated before a failure
// stay in the descriptors with their sizes for their holder to free.
int AnimBlockLoad(int32_t spriteBase, const SETENTRY* set, AnimMemBlock* animMem,
                  AnimMemBlock* idleMem, AnimMemBlock* saveMem);
// Frees the owned blocks given (null arguments are skipped, borrowed blocks are left alone) and
// marks them for loading.
int AnimFreeMemory(AnimMemBlock* animMem, AnimMemBlock* idleMem, AnimMemBlock* saveMem);
// The whole look-up of one anim: the key's entry in the group (copied back into *entry), its set,
// and the blocks of the info that are not borrowed. ID, GroupID, Pos and Cell are set on success.
int SetupAnimInfo(int32_t objectId, IDXENTRY* entry, int32_t group, const STARTCELL* cell,
                  const STARTPOS* pos, AnimInfo* info);
