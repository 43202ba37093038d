// The chunk memory manager: chunks, blocks, the manager and its plain functions.
#include "Core/platform/CCoreMem.h"

#include <new>

#include "Core/platform/AppHooks.h"
#include "Core/platform/Log.h"

namespace {

const char kSource[] = "CCoreMem.cpp";

// Every dump box: owned by the active window, one OK button.
void DumpBox(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), "MemChunk Dump", MB_OK);
}

// One line of a dump or report, built with a format; texts stay short.
template <class... Args>
std::string Line(const char* format, Args... args) {
  // snprintf cuts a longer text at 159 characters and still ends it with a zero, so an overlong
  // line is shortened rather than written past the buffer.
  char buf[160];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// Addresses are printed in full, in hexadecimal.
unsigned long long Address(const void* p) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

template <class... Args>
void Report(const char* format, Args... args) {
  LogErr(Line(format, args...).c_str(), kSource, __LINE__);
}

// A call with a text alone picks this overload over the template, so the text goes to the log as
// it is and is not read as a format.
void Report(const char* text) { LogErr(text, kSource, __LINE__); }

}  // namespace

// ---------------------------------------------------------------- CMemChunk

CMemChunk::CMemChunk(int32_t size, uint8_t* pointer, int32_t id)
    : Active(1), ID(id), Pointer(pointer), Size(size) {}

CMemChunk::~CMemChunk() { Active = 0; }

int32_t CMemChunk::SetActive(int32_t flag) {
  Active = flag;
  return 1;
}

int32_t CMemChunk::SetPointer(uint8_t* address) {
  Pointer = address;
  return 1;
}

// Writes at the start of the chunk, and count may be smaller than the chunk; the remaining bytes
// keep their old content. A count of 0 succeeds even with null data.
int32_t CMemChunk::CopyTo(const void* data, int32_t count) {
  // A count beyond the chunk would write into the next one.
  if (!Pointer || count < 0 || count > Size || (count > 0 && !data)) return 0;
  if (count > 0) std::memcpy(Pointer, data, static_cast<size_t>(count));
  return 1;
}

// Here size is the room in the caller's buffer, not the amount wanted: the whole chunk is copied
// or nothing. A 100-byte chunk read into a 120-byte buffer writes 100 bytes, and a 99-byte buffer
// is refused.
int32_t CMemChunk::CopyFrom(void* data, int32_t size) const {
  if (!Pointer || size < Size || (Size > 0 && !data)) return 0;
  if (Size > 0) std::memcpy(data, Pointer, static_cast<size_t>(Size));
  return 1;
}

int32_t CMemChunk::Dump() const {
  std::string text = "Dump of CMemChunk:\n";
  text += Line("ID.......: %d\n", ID);
  text += Line("Active...: %s\n", Active ? "TRUE" : "FALSE");
  text += Line("Pointer..: %llx\n", Address(Pointer));
  text += Line("Size.....: %d\n", Size);
  DumpBox(text);
  return 1;
}

// ---------------------------------------------------------------- CMemBlock

CMemBlock::CMemBlock(uint8_t* region, int32_t size, int32_t minChunk, int32_t id)
    : ID(id),
      Pointer(region),
      NextFree(region),
      End(region),
      Size(size),
      MinChunk(minChunk),
      Free_(0),
      FreeLrgst(0),
      NumChunks(0),
      MaxChunks(0),
      IDTable(nullptr),
      ChunkTable(nullptr) {
  // Without a region, a size or a chunk size to divide by there is no block to make.
  if (!region || size < 0 || minChunk <= 0) return;
  // The smallest chunk size only limits how many chunks there can be; Allocate does not round
  // requests up to it. A region of 1000 bytes with minChunk 300 holds at most 3 chunks, even if
  // each is tiny.
  const int32_t maxChunks = size / minChunk;
  IDTable = new (std::nothrow) int32_t[static_cast<size_t>(maxChunks)];
  ChunkTable = new (std::nothrow) CMemChunk*[static_cast<size_t>(maxChunks)];
  // Both tables or neither: MaxChunks stays 0 after a failure, so Allocate and Position turn back
  // before they touch a null table.
  if (!IDTable || !ChunkTable) {
    delete[] IDTable;
    delete[] ChunkTable;
    IDTable = nullptr;
    ChunkTable = nullptr;
    return;
  }
  // In IDTable -1 marks a free id; any other value is the chunk's position in ChunkTable. Ids stay
  // fixed for the caller while positions shift when chunks are freed.
  for (int32_t i = 0; i < maxChunks; ++i) {
    IDTable[i] = -1;
    ChunkTable[i] = nullptr;
  }
  MaxChunks = maxChunks;
  End = region + size;
  Free_ = FreeLrgst = size;
}

// Each live chunk is reached through its one id and so deleted once. The region was handed in by
// the creator and is not released here.
CMemBlock::~CMemBlock() {
  if (IDTable && ChunkTable) {
    for (int32_t id = 0; id < MaxChunks; ++id)
      if (IDTable[id] >= 0) delete ChunkTable[IDTable[id]];
  }
  delete[] IDTable;
  delete[] ChunkTable;
}

// Turns a chunk id into its place in ChunkTable, or -1 for an id that is out of range or free. The
// lookups by id and Free go through here, so this one check covers them.
int32_t CMemBlock::Position(int32_t chunkId) const {
  if (!IDTable || chunkId < 0 || chunkId >= MaxChunks) return -1;
  return IDTable[chunkId];
}

// Takes the next bytes at NextFree, with no search for gaps, because Compress closes each gap as
// it appears. Size 0 is accepted and still uses up an id. The early failures leave *chunkId
// untouched, which is why CMemManager presets it to -1.
int32_t CMemBlock::Allocate(int32_t size, int32_t* chunkId) {
  if (size < 0) {
    Report("Allocation Error - Invalid size");
    return 0;
  }
  if (NumChunks + 1 > MaxChunks) {
    Report("Allocation Error - Too many chunks");
    return 0;
  }
  if (size > Free_) {
    Report("Allocation Error - Not enough memory");
    return 0;
  }
  // The lowest free id is taken, so the id of a freed chunk is soon given out again; a caller must
  // not keep using an id after freeing it.
  int32_t id = 0;
  while (id < MaxChunks && IDTable[id] != -1) ++id;
  if (id == MaxChunks) {
    Report("Allocation Error - Failed to get chunk ID");
    return 0;
  }
  CMemChunk* chunk = new (std::nothrow) CMemChunk(size, NextFree, id);
  if (!chunk) {
    Report("Allocation Error - Failed to get chunk");
    if (chunkId) *chunkId = -1;
    return 0;
  }
  // New chunks go at the end of both the table and the used memory, which keeps ChunkTable in
  // address order. Compress relies on that when it moves every later position down.
  ChunkTable[NumChunks] = chunk;
  IDTable[id] = NumChunks;
  NextFree += size;
  Free_ -= size;
  // With no gaps the largest free piece is the whole tail, so this equals Free_ after each
  // allocation.
  FreeLrgst = static_cast<int32_t>(End - NextFree);
  ++NumChunks;
  if (chunkId) *chunkId = id;
  return 1;
}

// Marks the chunk inactive and lets Compress find and remove it. Later chunks of the block move,
// so pointers from GetChunkPtr must be fetched again after a free; their ids remain valid.
int32_t CMemBlock::Free(int32_t chunkId) {
  const int32_t at = Position(chunkId);
  if (at < 0) {
    Report("Free Error - Invalid Chunk ID");
    return 0;
  }
  CMemChunk* chunk = ChunkTable[at];
  // Read now because Compress deletes the chunk object, and the size is still needed for the two
  // totals below.
  const int32_t size = chunk->GetSize();
  chunk->SetActive(0);
  Compress();
  Free_ += size;
  FreeLrgst += size;
  return 1;
}

// Removes one inactive chunk, the first in id order, and gives 0 when there is none. Take sizes
// 100, 50 and 30 under ids 0, 1 and 2, with id 1 freed: the third chunk moves from offset 150 to
// 100, its position goes from 2 to 1, and NextFree drops from 180 to 130. Free_ and FreeLrgst are
// left to Free.
int32_t CMemBlock::Compress() {
  int32_t id = 0;
  while (id < MaxChunks && (IDTable[id] < 0 || ChunkTable[IDTable[id]]->IsActive())) ++id;
  if (id >= MaxChunks) return 0;
  const int32_t at = IDTable[id];
  CMemChunk* chunk = ChunkTable[at];
  const int32_t size = chunk->GetSize();
  uint8_t* from = chunk->GetPointer() + size;
  // Everything behind the chunk up to the region's end moves down over it.
  std::memmove(chunk->GetPointer(), from, static_cast<size_t>(End - from));
  // The id is released before the positions are renumbered below; -1 is never greater than at, so
  // the loop leaves it alone.
  IDTable[id] = -1;
  delete chunk;
  // The bytes have already moved, so each later chunk's pointer must follow by the same distance.
  // This loop uses the old positions and has to run before the table is closed up.
  for (int32_t p = at + 1; p < NumChunks; ++p)
    ChunkTable[p]->SetPointer(ChunkTable[p]->GetPointer() - size);
  for (int32_t i = 0; i < MaxChunks; ++i)
    if (IDTable[i] > at) --IDTable[i];
  for (int32_t p = at; p + 1 < NumChunks; ++p) ChunkTable[p] = ChunkTable[p + 1];
  // After the shift the last used entry still repeats its neighbour, or the deleted chunk if that
  // was the last one, so it is cleared.
  ChunkTable[NumChunks - 1] = nullptr;
  --NumChunks;
  NextFree -= size;
  return 1;
}

CMemChunk* CMemBlock::GetChunk(int32_t chunkId) const {
  const int32_t at = Position(chunkId);
  return at < 0 ? nullptr : ChunkTable[at];
}

uint8_t* CMemBlock::GetChunkPtr(int32_t chunkId) const {
  const CMemChunk* chunk = GetChunk(chunkId);
  return chunk ? chunk->GetPointer() : nullptr;
}

// Gives 0 both for an inactive chunk and for an id without a chunk.
int32_t CMemBlock::IsChunkActive(int32_t chunkId) const {
  const CMemChunk* chunk = GetChunk(chunkId);
  return chunk ? chunk->IsActive() : 0;
}

int32_t CMemBlock::CopyToChunk(int32_t chunkId, const void* data, int32_t count) {
  CMemChunk* chunk = GetChunk(chunkId);
  if (!chunk) {
    Report("CMemBlock - CopyToChunk %d INVALID CHUNK!", chunkId);
    return 0;
  }
  return chunk->CopyTo(data, count);
}

int32_t CMemBlock::CopyFromChunk(int32_t chunkId, void* data, int32_t size) const {
  const CMemChunk* chunk = GetChunk(chunkId);
  if (!chunk) {
    Report("CMemBlock - CopyFromChunk %d INVALID CHUNK!", chunkId);
    return 0;
  }
  if (!chunk->CopyFrom(data, size)) {
    Report("CMemBlock - CopyFromChunk %d FAILED!", chunkId);
    return 0;
  }
  return 1;
}

int32_t CMemBlock::Dump() const {
  std::string text = "Dump of CMemBlock:\n";
  text += Line("ID.......: %d\n", ID);
  text += Line("Pointer..: %llx\n", Address(Pointer));
  text += Line("Size.....: %d\n", Size);
  text += Line("MinChunk.: %d\n", MinChunk);
  text += Line("Free.....: %d\n", Free_);
  text += Line("FreeLrgst: %d\n", FreeLrgst);
  text += Line("NumChunks: %d\n", NumChunks);
  DumpBox(text);
  // Walks the ids, not the positions, and shows one box for each chunk, so the order can differ
  // from the order in memory.
  for (int32_t id = 0; id < MaxChunks; ++id)
    if (const CMemChunk* chunk = GetChunk(id)) chunk->Dump();
  return 1;
}

// ---------------------------------------------------------------- CMemManager

CMemManager::CMemManager(void* const* regions, const int32_t* sizes, const int32_t* minChunks,
                         int32_t count)
    : NumBlocks(count > 0 ? count : 0), BlockTable(nullptr) {
  // Block ids start at 1 and index the table directly, hence the extra entry; entry 0 stays null.
  // The three input arrays are read from index 1 in the same way.
  BlockTable = new (std::nothrow) CMemBlock*[static_cast<size_t>(NumBlocks) + 1];
  if (!BlockTable) {
    Report("CMemManager - Block Ptr Allocation Error!");
    return;
  }
  BlockTable[0] = nullptr;
  for (int32_t i = 1; i <= NumBlocks; ++i) {
    CMemBlock* block =
        new (std::nothrow) CMemBlock(static_cast<uint8_t*>(regions[i]), sizes[i], minChunks[i], i);
    if (block && !block->IsValid()) {
      delete block;
      block = nullptr;
    }
    // A block that could not be made leaves a null entry and the loop goes on, so the other blocks
    // keep their ids and stay usable. GetBlock then gives null for the missing one.
    if (!block) Report("MemManager - Block creation failure BLOCK ID %d", i);
    BlockTable[i] = block;
  }
}

CMemManager::~CMemManager() {
  if (BlockTable)
    for (int32_t i = 1; i <= NumBlocks; ++i) delete BlockTable[i];
  delete[] BlockTable;
}

CMemBlock* CMemManager::GetBlock(int32_t blockId) const {
  if (!BlockTable || blockId <= 0 || blockId > NumBlocks) return nullptr;
  return BlockTable[blockId];
}

// The entry is cleared after the delete, so a second call gives 0 and the destructor does not
// delete the block again.
int32_t CMemManager::DeleteBlock(int32_t blockId) {
  CMemBlock* block = GetBlock(blockId);
  if (!block) return 0;
  delete block;
  BlockTable[blockId] = nullptr;
  return 1;
}

// Gives the chunk id, or -1 for a missing block or a failed allocation. Since 0 is a valid id, the
// result must be compared with -1 and not tested as true or false.
int32_t CMemManager::AllocateChunk(int32_t blockId, int32_t size) {
  CMemBlock* block = GetBlock(blockId);
  if (!block) return -1;
  int32_t id = -1;
  if (!block->Allocate(size, &id)) {
    Report("MemManager - Allocate Chunk of size %d failed!", size);
    return -1;
  }
  return id;
}

int32_t CMemManager::FreeChunk(int32_t blockId, int32_t chunkId) {
  CMemBlock* block = GetBlock(blockId);
  if (!block) return 0;
  if (!block->Free(chunkId)) {
    Report("MemManager - Free Chunk %d failed!", chunkId);
    return 0;
  }
  return 1;
}

// The pointer holds until a chunk of the same block is freed. A missing block is reported, whereas
// an unknown chunk gives null without a report.
uint8_t* CMemManager::GetChunkPtr(int32_t blockId, int32_t chunkId) const {
  const CMemBlock* block = GetBlock(blockId);
  if (!block) {
    Report("CMemManager - GetChunkPtr - Block %d Chunk %d", blockId, chunkId);
    return nullptr;
  }
  return block->GetChunkPtr(chunkId);
}

int32_t CMemManager::CopyToChunk(int32_t blockId, int32_t chunkId, const void* data,
                                 int32_t count) {
  CMemBlock* block = GetBlock(blockId);
  if (!block) {
    Report("CMemManager - CopyToChunk Block %d Chunk %d INVALID BLOCK!", blockId, chunkId);
    return 0;
  }
  if (!block->CopyToChunk(chunkId, data, count)) {
    Report("CMemManager - CopyToChunk Block %d Chunk %d FAILED!", blockId, chunkId);
    return 0;
  }
  return 1;
}

// A failure is reported at each level it passes, so one bad chunk id leaves a line from the block
// and another from the manager.
int32_t CMemManager::CopyFromChunk(int32_t blockId, int32_t chunkId, void* data,
                                   int32_t size) const {
  const CMemBlock* block = GetBlock(blockId);
  if (!block) {
    Report("CMemManager - CopyFromChunk Block %d Chunk %d INVALID BLOCK!", blockId, chunkId);
    return 0;
  }
  if (!block->CopyFromChunk(chunkId, data, size)) {
    Report("CMemManager - CopyFromChunk Block %d Chunk %d FAILED!", blockId, chunkId);
    return 0;
  }
  return 1;
}

int32_t CMemManager::Dump() const {
  std::string text = "Dump of CMemManager:\n";
  text += Line("NumBlocks: %d\n", NumBlocks);
  for (int32_t i = 1; i <= NumBlocks; ++i) {
    const CMemBlock* block = GetBlock(i);
    if (!block) continue;
    text += Line("Block ID.........: %d\n", block->GetID());
    text += Line("Block Size.......: %d\n", block->GetSize());
    text += Line("Block Max Chunks.: %d\n", block->GetMaxChunks());
  }
  DumpBox(text);
  for (int32_t i = 1; i <= NumBlocks; ++i)
    if (const CMemBlock* block = GetBlock(i)) block->Dump();
  return 1;
}

// ---------------------------------------------------------------- the plain functions

CMemManager* gMemManager = nullptr;

int32_t MMCreateManager() {
  // The manager replaced goes with its blocks.
  MMDestroyManager();
  // The 3 matches the configuration arrays, whose entries 1 to 3 describe the regions. The result
  // tells only whether the manager object was made; a region that failed shows up later as a
  // missing block.
  gMemManager = new (std::nothrow) CMemManager(MMRegionAddresses, MMRegionSizes, MMChunkSizes, 3);
  if (!gMemManager) {
    Report("Failed to create memory manager!");
    return 0;
  }
  return 1;
}

int32_t MMDestroyManager() {
  if (!gMemManager) return 0;
  for (int32_t i = 1; i <= gMemManager->GetNumBlocks(); ++i) gMemManager->DeleteBlock(i);
  delete gMemManager;
  gMemManager = nullptr;
  return 1;
}

// Without a manager it returns before *chunkId is written, so the caller should go by the result
// and not by the id alone.
int32_t MMAllocateMem(int32_t blockId, int32_t size, int32_t* chunkId) {
  if (!gMemManager) return 0;
  // The caller's chunk ID takes the result either way: -1 after a failure.
  const int32_t id = gMemManager->AllocateChunk(blockId, size);
  if (chunkId) *chunkId = id;
  if (id == -1) {
    Report("MMAllocateMem - Allocate Mem size %d failure!", size);
    return 0;
  }
  return 1;
}

int32_t MMFreeMem(int32_t blockId, int32_t chunkId) {
  if (!gMemManager) return 0;
  if (!gMemManager->FreeChunk(blockId, chunkId)) {
    Report("MMFreeMem - Free Mem Block %d  Chunk %d failure!", blockId, chunkId);
    return 0;
  }
  return 1;
}

void* MMGetChunkPtr(int32_t blockId, int32_t chunkId) {
  return gMemManager ? gMemManager->GetChunkPtr(blockId, chunkId) : nullptr;
}

int32_t MMCopyToChunk(int32_t blockId, int32_t chunkId, const void* data, int32_t count) {
  return gMemManager ? gMemManager->CopyToChunk(blockId, chunkId, data, count) : 0;
}

int32_t MMCopyFromChunk(int32_t blockId, int32_t chunkId, void* data, int32_t size) {
  return gMemManager ? gMemManager->CopyFromChunk(blockId, chunkId, data, size) : 0;
}

// Having no manager counts as nothing to show, so the result is 1, unlike the allocation and copy
// functions, which give 0.
int32_t MMDump() { return gMemManager ? gMemManager->Dump() : 1; }

// Shows block 1 only, with its chunks; a missing manager or block again gives 1.
int32_t MMDumpBlock() {
  const CMemBlock* block = gMemManager ? gMemManager->GetBlock(1) : nullptr;
  return block ? block->Dump() : 1;
}
