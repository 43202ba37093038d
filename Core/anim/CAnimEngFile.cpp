// The animation engine's files: the engine-wide settings and the ".ANI" sprite file, the ".IDX"
// record readers, and the loading of one anim's frame, idle and save memory.
#include "Core/anim/CAnimEngFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/anim/CAnimEngReport.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"

// Turns a group number and an A/W/D/M key into loaded sprite memory. The group's header leads to
// its entries, the matching entry to a set, and the set's Start and End, added to the group's
// sprite base, to records in the open sprite bank. SetupAnimInfo follows that chain and
// AnimBlockLoad allocates and reads the blocks. The index handle and sprite bank are shared
// globals that must be open beforehand. A block's size field also carries ownership, which decides
// whether it is allocated and later freed here.
CAnimEngine* gAnimEngine = nullptr;
HANDLE gAnimIdxFile = nullptr;
// While this is nonzero, the engine's passes skip child slots and leave children to their parents.
int32_t gChildUpdateByParent = 1;
int32_t gAnimDrawEnabled = 1;
Port* gAnimPort = &WorkPort;
// A value of -1 means that no sprite file is open, and AnimBlockLoad refuses to work then.
int32_t gAnimSpriteBank = -1;

// ---------------------------------------------------------------- reports

namespace {
const char kSource[] = "CAnimEng.cpp";
}

// A message longer than the buffer is cut to 511 characters and stays terminated.
void AnimReport(int line, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogErr(text, kSource, line);
}

void AnimTrace(int line, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogTrace(text, kSource, line);
}

void AnimText::Add(const char* format, ...) {
  if (used >= (int)sizeof text - 1) return;
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have needed, so the position is held at the
  // last byte. In a 100-byte buffer with 90 used, adding 20 characters stores 9 and sets used to
  // 99, after which further calls return at once.
  if (n > 0) used = used + n < (int)sizeof text ? used + n : (int)sizeof text - 1;
}

// ---------------------------------------------------------------- settings and sprite file

int AnimEngineSetChildUpdateByParent(int32_t flag) {
  gChildUpdateByParent = flag;
  return 1;
}

int AnimEngineSetDrawEnabled(int32_t flag) {
  gAnimDrawEnabled = flag;
  return 1;
}

int AnimEngineSetPort(Port* port) {
  if (!port) {
    ANIM_ERR("AnimEngineSetPort - Illegal Port");
    return 0;
  }
  gAnimPort = port;
  return 1;
}

int AnimDataName(char* path, const char* name, const char* extension, int32_t folder) {
  if (!name || strlen(name) > CORE_PATH_MAX) return 0;
  snprintf(path, CORE_PATH_BUFFER, "%s", name);
  if (!ChangeExtension(path, extension)) return 0;
  // Adds up drive, root, folder and file name, plus one character, so that a name leading to too
  // long a path is refused before the caller goes on to DataPath.
  const size_t whole = strlen(DriveStrings[1]) + strlen(DataRoot) + strlen(DataFolderName(folder)) +
                       1 + strlen(path);
  return whole <= CORE_PATH_MAX ? 1 : 0;
}

int AnimEngineLoadAnimFile(const char* name) {
  char path[CORE_PATH_BUFFER];
  int32_t slot = -1;
  if (!AnimDataName(path, name, ".ANI", DATA_ANIM)) {
    ANIM_ERR("WARNING: Could not load Anim sprite file.");
    return 0;
  }
  DataPath(path, DATA_ANIM);
  // The new bank is opened into a local, so a failed load leaves the current file open and in use.
  if (!SpriteBankOpen(path, &slot, nullptr)) {
    ANIM_ERR("WARNING: Could not load Anim sprite file.");
    return 0;
  }
  // The file opened before gives way to the new one.
  if (gAnimSpriteBank != -1) SpriteBankClose(gAnimSpriteBank);
  gAnimSpriteBank = slot;
  return 1;
}

int AnimEngineCloseAnimFile() {
  if (gAnimSpriteBank == -1) return 0;
  // When closing fails the bank number is kept, so the file still counts as open.
  if (!SpriteBankClose(gAnimSpriteBank)) {
    ANIM_ERR("WARNING: Could not Close Anim Sprite file.");
    return 0;
  }
  gAnimSpriteBank = -1;
  return 1;
}

// ---------------------------------------------------------------- index readers

namespace {

// The low byte comes first, and the cast restores the sign: bytes FE FF make 0xFFFE, which is -2.
int16_t Get16(const uint8_t* p) { return (int16_t)(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before the shift, because moving a high top byte into the sign
// bit of a signed int would not be well defined.
int32_t Get32(const uint8_t* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}

// Seeks from the start to a 64-bit offset and reads n bytes; 1 only when all of them came.
int ReadAt(HANDLE h, int64_t offset, void* buffer, int64_t n) {
  if (!AnimIdxHandleValid(h) || !buffer || offset < 0 || n < 0 || n > INT32_MAX) return 0;
  // The seek takes the offset in two halves: 0x100000010 becomes high 1 and low 0x10.
  LONG high = (LONG)(offset >> 32);
  if (!WinFileSeek(h, (LONG)(uint32_t)offset, &high, CORE_SEEK_BEGIN)) return 0;
  DWORD count = (DWORD)n;
  if (n > 0 && !WinFileRead(h, buffer, &count)) return 0;
  // A read that stops early, as at the end of the file, leaves a smaller count and is treated as a
  // failure.
  return count == (DWORD)n ? 1 : 0;
}

// Fields are picked out at fixed byte positions, so the stored layout does not depend on the
// compiler's padding of IDXENTRY.
void ParseEntry(const uint8_t* p, IDXENTRY* e) {
  e->A = p[0];
  e->W = p[1];
  e->D = p[2];
  e->M = p[3];
  e->SetOfst = Get32(p + 4);
  e->NumFrames = Get32(p + 8);
}

// Four 16-bit values fill bytes 0 to 7, and the three link groups follow at 8, 12 and 16.
void ParseSet(const uint8_t* p, SETENTRY* s) {
  s->Start = Get16(p + 0);
  s->End = Get16(p + 2);
  s->Idle = Get16(p + 4);
  s->Loops = Get16(p + 6);
  for (int i = 0; i < 3; ++i) s->LinkGroup[i] = Get32(p + 8 + 4 * i);
}

}  // namespace

// The headers lie back to back from the start of the file, so the group number serves directly as
// an index.
int IdxReadHeader(HANDLE h, IDXHEADER* header, int32_t group) {
  uint8_t raw[IDX_HEADER_SIZE];
  if (!header || group < 0 || !ReadAt(h, (int64_t)group * IDX_HEADER_SIZE, raw, sizeof raw))
    return 0;
  header->EntryOfst = Get32(raw);
  header->EntryCount = Get32(raw + 4);
  header->SpriteBase = Get32(raw + 8);
  return 1;
}

// Here index counts from 0, unlike first in IdxReadEntries, which counts from 1.
int IdxReadEntry(HANDLE h, IDXENTRY* entry, int32_t index, int32_t entryOfst) {
  uint8_t raw[IDX_ENTRY_SIZE];
  if (!entry || index < 0) return 0;
  if (!ReadAt(h, (int64_t)entryOfst + (int64_t)index * IDX_ENTRY_SIZE, raw, sizeof raw)) return 0;
  ParseEntry(raw, entry);
  return 1;
}

int IdxFindEntry(HANDLE h, int32_t group, uint8_t a, uint8_t w, uint8_t d, uint8_t m,
                 IDXENTRY* entry, int32_t* index) {
  IDXHEADER header;
  if (!entry || !index || !IdxReadHeader(h, &header, group)) return 0;
  // Entries are read one at a time into *entry, and the first match wins. After a failed search
  // *entry holds the last record read, so only a result of 1 makes it meaningful.
  for (int32_t i = 0; i < header.EntryCount; ++i) {
    if (!IdxReadEntry(h, entry, i, header.EntryOfst)) break;
    if (entry->A == a && entry->W == w && entry->D == d && entry->M == m) {
      *index = i;
      return 1;
    }
  }
  *index = -1;
  return 0;
}

// Start and End are both included, so a set from 10 to 14 must come with a count of 5. The upper
// limit also keeps the delta buffer in IdxReadSetEntry from overflowing.
bool IdxSetValid(const SETENTRY& set, int32_t numFrames) {
  return numFrames >= 1 && numFrames <= ANIM_MAX_DELTAS &&
         (int32_t)set.End - (int32_t)set.Start + 1 == numFrames;
}

int IdxReadSetEntry(HANDLE h, int32_t setOfst, SETENTRY* set, int32_t count, MovDelta* deltas,
                    int32_t skip) {
  uint8_t raw[IDX_SET_SIZE];
  // The position left by this read is the start of the set's deltas, which is why they are read or
  // skipped below without a new absolute seek.
  if (!set || !ReadAt(h, setOfst, raw, sizeof raw)) return 0;
  SETENTRY parsed;
  ParseSet(raw, &parsed);
  if (!IdxSetValid(parsed, count)) return 0;
  if (deltas) {
    uint8_t bytes[ANIM_MAX_DELTAS * IDX_DELTA_SIZE];
    DWORD n = (DWORD)count * IDX_DELTA_SIZE;
    if (!WinFileRead(h, bytes, &n) || n != (DWORD)count * IDX_DELTA_SIZE) return 0;
    for (int32_t i = 0; i < count; ++i) {
      deltas[i].dx = Get16(bytes + i * 6);
      deltas[i].dy = Get16(bytes + i * 6 + 2);
      deltas[i].dz = Get16(bytes + i * 6 + 4);
    }
  } else if (skip) {
    LONG high = 0;
    // Moves past the deltas, so the file position ends up where reading them would have left it.
    if (!WinFileSeek(h, count * IDX_DELTA_SIZE, &high, CORE_SEEK_CURRENT)) return 0;
  }
  *set = parsed;
  // The caller's set is written only after every step has succeeded.
  return 1;
}

namespace {

// *count records of N stored bytes from offset on, parsed one by one; *count 0 on a failure.
template <class T, int64_t N>
int ReadArray(HANDLE h, T* out, int64_t offset, int32_t* count, void (*parse)(const uint8_t*, T*)) {
  // The count goes in and comes out: zero succeeds without reading, and a negative one fails and
  // is set to 0. N is the stored record size, which need not equal sizeof(T).
  const int64_t n = *count;
  uint8_t raw[N];
  for (int64_t i = 0; i < n; ++i) {
    if (!ReadAt(h, offset + i * N, raw, N)) {
      *count = 0;
      return 0;
    }
    parse(raw, &out[i]);
  }
  if (n < 0) {
    *count = 0;
    return 0;
  }
  return 1;
}

}  // namespace

int IdxReadEntries(HANDLE h, IDXENTRY* entries, int32_t entryOfst, int32_t first, int32_t* count) {
  if (!entries || !count) return 0;
  // With first = 1 the offset is entryOfst itself, and with first = 3 it lies two records further
  // on.
  const int64_t offset = (int64_t)entryOfst + ((int64_t)first - 1) * IDX_ENTRY_SIZE;
  return ReadArray<IDXENTRY, IDX_ENTRY_SIZE>(h, entries, offset, count, ParseEntry);
}

int IdxReadSetEntries(HANDLE h, SETENTRY* sets, int32_t offset, int32_t unused, int32_t* count) {
  if (!sets || !count) return 0;
  return ReadArray<SETENTRY, IDX_SET_SIZE>(h, sets, offset, count, ParseSet);
}

// The caller's buffer needs room for nine characters, eight from the file and the terminator.
int IdxReadTag(HANDLE h, char* tag, int32_t offset) {
  if (!tag || !ReadAt(h, offset, tag, 8)) return 0;
  tag[8] = 0;
  return 1;
}

// ---------------------------------------------------------------- loading one anim

namespace {

// Sprites first to last of the sprite file into dest, each record's address into the next slot
// of table, never more than capacity bytes; every record must be one the blitters can draw
// with a save area of its width times its height.
int ReadRecords(int32_t first, int32_t last, uint8_t* dest, int64_t capacity,
                SpriteHeader** table) {
  for (int32_t a = first; a <= last; ++a) {
    SpriteIndexEntry e;
    // The size is checked against the room left before the read, since SpriteBankReadRange is not
    // told the capacity.
    if (!SpriteBankGetEntry(gAnimSpriteBank, a, &e) || e.size < kSpriteHeaderSize ||
        e.size > capacity)
      return 0;
    int32_t got = 0;
    // Reading one record per call lets each be checked against its index size and validated before
    // dest moves on. An empty range never enters the loop and succeeds.
    if (!SpriteBankReadRange(gAnimSpriteBank, a, a, dest, table, &got) || got != e.size) return 0;
    if (!SpriteRecordValid(*table, got)) return 0;
    dest += got;
    capacity -= got;
    ++table;
  }
  return 1;
}

// The size of the records first to last as the sprite file's index gives them.
bool RangeBytes(int64_t first, int64_t last, int64_t* bytes) {
  int32_t total = 0;
  // A last of first - 1 is accepted as the empty range, which is what a set holding just its idle
  // sprite has for frames.
  if (first < 0 || last > INT32_MAX || last < first - 1) return false;
  if (!SpriteBankRangeSize(gAnimSpriteBank, (int32_t)first, (int32_t)last, &total)) return false;
  *bytes = total;
  return true;
}

// Only the borrowed mark counts, so a zeroed block is owned even before it has memory.
bool Owned(const AnimMemBlock* b) { return b->size != ANIM_BLOCK_BORROWED; }

// A null sprite has area 0, and widening the width first keeps the product from overflowing 32
// bits.
int64_t Area(const SpriteHeader* s) { return s ? (int64_t)s->width * s->height : 0; }

}  // namespace

int AnimBlockLoad(int32_t spriteBase, const SETENTRY* set, AnimMemBlock* animMem,
                  AnimMemBlock* idleMem, AnimMemBlock* saveMem) {
  if (gAnimSpriteBank == -1 || !set || !animMem || !idleMem || !saveMem) return 0;
  // The set's sprites: frames Start to End - 1, then the idle sprite End.
  const int32_t frames = (int32_t)set->End - set->Start;
  if (frames < 0 || frames + 1 > ANIM_MAX_DELTAS) return 0;
  const int64_t first = (int64_t)spriteBase + set->Start;
  const int64_t idle = (int64_t)spriteBase + set->End;
  // The block opens with one pointer per frame and one more, which the zeroed allocation leaves
  // null as the end mark. With four frames and 8-byte pointers that takes 40 bytes, and the sprite
  // records start right behind.
  const int64_t slots = (int64_t)(frames + 1) * (int64_t)sizeof(void*);
  int64_t frameRecords = 0, idleRecord = 0;
  if (!RangeBytes(first, idle - 1, &frameRecords) || !RangeBytes(idle, idle, &idleRecord) ||
      frameRecords + slots > INT32_MAX) {
    ANIM_ERR("WARNING: Could Get block sprite file size..");
    return 0;
  }
  const int32_t frameBytes = (int32_t)(frameRecords + slots);
  const int32_t idleBytes = (int32_t)(idleRecord + (int64_t)sizeof(void*));

  // If a later step fails, blocks allocated by then stay in the caller's hands. The caller must
  // release them with AnimFreeMemory.
  if (Owned(animMem)) {
    ANIM_TRACE("Allocating Anim Memory");
    animMem->ptr = CORE_ALLOC_PTR(GMEM_ZEROINIT, frameBytes);
    if (!animMem->ptr) {
      ANIM_ERR("CAnimEngine - Allocation Error - ANIM, Size %d", frameBytes);
      return 0;
    }
    animMem->size = frameBytes;
    ANIM_TRACE("Anim Size = %d, Ptr to Anim = %lld", frameBytes, AnimPtr(animMem->ptr));
  }
  if (Owned(idleMem)) {
    ANIM_TRACE("Allocating Idle Memory");
    idleMem->ptr = CORE_ALLOC_PTR(GMEM_ZEROINIT, idleBytes);
    if (!idleMem->ptr) {
      ANIM_ERR("CAnimEngine - Allocation Error - IDLE, Size %d", idleBytes);
      return 0;
    }
    idleMem->size = idleBytes;
    ANIM_TRACE("Idle Size = %d, Ptr to Idle = %lld", idleBytes, AnimPtr(idleMem->ptr));
  }
  if (Owned(animMem)) {
    SpriteHeader** table = AnimFrameTable(*animMem);
    if (!ReadRecords((int32_t)first, (int32_t)(idle - 1),
                     static_cast<uint8_t*>(animMem->ptr) + slots, frameRecords, table)) {
      ANIM_ERR("CAnimEngine - Block Load - LOAD");
      return 0;
    }
  }
  // The idle block follows the same plan on a smaller scale: one pointer, then the single record
  // it points to.
  if (Owned(idleMem)) {
    if (!ReadRecords((int32_t)idle, (int32_t)idle,
                     static_cast<uint8_t*>(idleMem->ptr) + sizeof(void*), idleRecord,
                     static_cast<SpriteHeader**>(idleMem->ptr))) {
      ANIM_ERR("CAnimEngine - Block Load - LOAD");
      return 0;
    }
  }

  // The save buffer holds the largest sprite of the set, over borrowed frames too (a borrowed
  // table ends at its null slot).
  int64_t saveBytes = Area(AnimIdleSprite(*idleMem));
  if (SpriteHeader** table = AnimFrameTable(*animMem)) {
    for (int32_t k = 0; k < frames && table[k]; ++k)
      if (Area(table[k]) > saveBytes) saveBytes = Area(table[k]);
  }
  // A set without any sprite area still gets one byte, so the allocation below never asks for
  // zero.
  if (saveBytes < 1) saveBytes = 1;
  // This block comes last because its size depends on sprite dimensions known only once the
  // records are in memory. For anims with lent frames it is the only one allocated.
  if (Owned(saveMem)) {
    ANIM_TRACE("Allocating Save Memory");
    saveMem->ptr = CORE_ALLOC_PTR(GMEM_ZEROINIT, (int32_t)saveBytes);
    if (!saveMem->ptr) {
      ANIM_ERR("CAnimEngine - Allocation Error - SAVE, Size %d", (int32_t)saveBytes);
      return 0;
    }
    saveMem->size = (int32_t)saveBytes;
    ANIM_TRACE("Save Size = %d, Ptr to Save = %lld", saveMem->size, AnimPtr(saveMem->ptr));
  }
  return 1;
}

int AnimFreeMemory(AnimMemBlock* animMem, AnimMemBlock* idleMem, AnimMemBlock* saveMem) {
  static const char* const kTexts[3] = {"Freeing Anim Memory", "Freeing Idle Memory",
                                        "Freeing Save Memory"};
  AnimMemBlock* blocks[3] = {animMem, idleMem, saveMem};
  for (int i = 0; i < 3; ++i) {
    AnimMemBlock* b = blocks[i];
    // Borrowed memory belongs to someone else.
    if (!b || !Owned(b)) continue;
    ANIM_TRACE("%s", kTexts[i]);
    CORE_FREE_PTR(b->ptr);
    // Cleared like this, the block is again in the state that AnimBlockLoad takes as one to
    // allocate.
    b->ptr = nullptr;
    b->size = 0;
  }
  return 1;
}

// The caller supplies A, W, D and M in entry and gets the whole stored record back in it. On
// failure, info may already hold allocated blocks, which the caller has to free.
int SetupAnimInfo(int32_t objectId, IDXENTRY* entry, int32_t group, const STARTCELL* cell,
                  const STARTPOS* pos, AnimInfo* info) {
  IDXHEADER header;
  if (!IdxReadHeader(gAnimIdxFile, &header, group)) {
    ANIM_ERR("SetupAnimInfo - Failed to Get IDXHDR - GroupID %d", group);
    return 0;
  }
  IDXENTRY found;
  int32_t index = -1;
  if (!IdxFindEntry(gAnimIdxFile, group, entry->A, entry->W, entry->D, entry->M, &found, &index)) {
    ANIM_ERR("SetupAnimInfo - Failed to Find IDXENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", group,
             entry->A, entry->W, entry->D, entry->M);
    return 0;
  }
  *entry = found;
  SETENTRY set;
  // The deltas are not wanted here, but the call also confirms that the entry's frame count agrees
  // with the set before sprites are loaded by it.
  if (!IdxReadSetEntry(gAnimIdxFile, found.SetOfst, &set, found.NumFrames, nullptr, 1)) {
    ANIM_ERR("SetupAnimInfo - Failed to Find SETENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", group,
             found.A, found.W, found.D, found.M);
    return 0;
  }
  if (!AnimBlockLoad(header.SpriteBase, &set, &info->AnimMem, &info->IdleMem, &info->SaveMem)) {
    ANIM_ERR("Failed to SetupAnimInfo %d", objectId);
    return 0;
  }
  // Objects are spaced 100 apart, 100 for object 0 and 200 for object 1, which leaves room for the
  // creators to add each anim's index.
  info->ID = 100 * (objectId + 1);
  info->GroupID = group;
  info->Pos = *pos;
  info->Cell = *cell;
  return 1;
}
