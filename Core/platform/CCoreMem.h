// The chunk memory manager: variable-sized chunks cut from a few fixed regions of the
// application's memory, each named by a small integer ID within its block.
//
// A region is always packed: freeing a chunk moves the data behind it down at once, so the free
// space is one run at the end. A chunk's address therefore changes whenever a chunk below it is
// freed: ask for the pointer again (GetChunkPtr), or copy in and out by ID. Every failure is
// reported where it happens in a LogErr box, one box for each level a failed call passes through.
// GUI thread only.
#pragma once

#include <cstdint>

// One allocation inside a block's region.
class CMemChunk {
 public:
  CMemChunk(int32_t size, uint8_t* pointer, int32_t id);
  ~CMemChunk();

  int32_t IsActive() const { return Active; }
  int32_t GetID() const { return ID; }
  int32_t GetSize() const { return Size; }
  uint8_t* GetPointer() const { return Pointer; }
  int32_t SetActive(int32_t flag);
  int32_t SetPointer(uint8_t* address);
  // Copies count bytes of data into the chunk. 0 for a chunk without a pointer, a count below 0
  // or above the chunk's size, or no data for a count above 0.
  int32_t CopyTo(const void* data, int32_t count);
  // Copies the whole chunk to data when size (the room there) is at least the chunk's size; else
  // copies nothing and gives 0.
  int32_t CopyFrom(void* data, int32_t size) const;
  // A "MemChunk Dump" box of the fields; 1.
  int32_t Dump() const;

 private:
  int32_t Active;
  int32_t ID;
  uint8_t* Pointer;
  int32_t Size;
};

// One region and its chunks.
class CMemBlock {
 public:
  // MaxChunks = size / minChunk. A block with a null region, a negative size, a minimum chunk of
  // 0 or less, or tables that cannot be made is not valid (IsValid 0): it holds no tables and
  // refuses every allocation.
  CMemBlock(uint8_t* region, int32_t size, int32_t minChunk, int32_t id);
  ~CMemBlock();
  CMemBlock(const CMemBlock&) = delete;
  CMemBlock& operator=(const CMemBlock&) = delete;

  int32_t IsValid() const { return IDTable != nullptr && ChunkTable != nullptr; }
  // 1 with the new chunk's ID in *chunkId (the lowest free one), or a report and 0. The size is
  // used as asked (a chunk of 0 bytes takes an ID); a negative size is refused.
  int32_t Allocate(int32_t size, int32_t* chunkId);
  // Frees the chunk and closes the gap behind it; 1, or a report and 0 for an ID without a chunk.
  int32_t Free(int32_t chunkId);
  // Removes the first inactive chunk (by ID), moving the data behind it down; 1, or 0 when there
  // is none. Free and FreeLrgst are left to the caller.
  int32_t Compress();
  // The chunk of an ID, its pointer, its active flag; 0 for an ID that holds no chunk.
  CMemChunk* GetChunk(int32_t chunkId) const;
  uint8_t* GetChunkPtr(int32_t chunkId) const;
  int32_t IsChunkActive(int32_t chunkId) const;
  int32_t CopyToChunk(int32_t chunkId, const void* data, int32_t count);
  int32_t CopyFromChunk(int32_t chunkId, void* data, int32_t size) const;

  int32_t GetID() const { return ID; }
  uint8_t* GetPointer() const { return Pointer; }
  int32_t GetSize() const { return Size; }
  int32_t GetMinChunk() const { return MinChunk; }
  int32_t GetFree() const { return Free_; }
  int32_t GetFreeLargest() const { return FreeLrgst; }
  int32_t GetNumChunks() const { return NumChunks; }
  int32_t GetMaxChunks() const { return MaxChunks; }
  // A "MemChunk Dump" box of the fields, then one chunk box for each ID that holds a chunk; 1.
  int32_t Dump() const;

 private:
  int32_t Position(int32_t chunkId) const;  // in the chunk table, or -1

  int32_t ID;
  uint8_t* Pointer;
  uint8_t* NextFree;  // the first byte after the last chunk
  uint8_t* End;       // Pointer + Size
  int32_t Size;
  int32_t MinChunk;
  int32_t Free_;
  int32_t FreeLrgst;
  int32_t NumChunks;
  int32_t MaxChunks;
  int32_t* IDTable;        // by chunk ID: the position in ChunkTable, or -1
  CMemChunk** ChunkTable;  // positions 0 to NumChunks - 1, in address order
};

// The list of blocks, by block ID from 1.
class CMemManager {
 public:
  // Block i (1 to count) from entry i of each table, with block ID i. A block that cannot be made
  // is reported and its entry stays null; a block table that cannot be made leaves the manager
  // without blocks.
  CMemManager(void* const* regions, const int32_t* sizes, const int32_t* minChunks, int32_t count);
  // Deletes the blocks still in the table, then the table.
  ~CMemManager();
  CMemManager(const CMemManager&) = delete;
  CMemManager& operator=(const CMemManager&) = delete;

  int32_t GetNumBlocks() const { return NumBlocks; }
  // Null for an ID outside 1 to NumBlocks, an empty entry, or no table.
  CMemBlock* GetBlock(int32_t blockId) const;
  // Deletes the block and empties its entry; 1, or 0 when there was none.
  int32_t DeleteBlock(int32_t blockId);
  // The new chunk ID, or -1.
  int32_t AllocateChunk(int32_t blockId, int32_t size);
  int32_t FreeChunk(int32_t blockId, int32_t chunkId);
  uint8_t* GetChunkPtr(int32_t blockId, int32_t chunkId) const;
  int32_t CopyToChunk(int32_t blockId, int32_t chunkId, const void* data, int32_t count);
  int32_t CopyFromChunk(int32_t blockId, int32_t chunkId, void* data, int32_t size) const;
  // A "MemChunk Dump" box of the blocks, then each block's dump; 1.
  int32_t Dump() const;

 private:
  int32_t NumBlocks;
  CMemBlock** BlockTable;  // NumBlocks + 1 entries; entry 0 is null
};

// The one manager; null until MMCreateManager.
extern CMemManager* gMemManager;

// A new manager of the configuration block's three regions, replacing (and destroying) any
// earlier one; 1, or "Failed to create memory manager!" and 0.
int32_t MMCreateManager();
// The functions below give 0 at once when there is no manager (the dumps 1).
// Deletes every block, then the manager; 1.
int32_t MMDestroyManager();
// 1 with the new chunk ID in *chunkId, or a report, -1 in *chunkId and 0.
int32_t MMAllocateMem(int32_t blockId, int32_t size, int32_t* chunkId);
int32_t MMFreeMem(int32_t blockId, int32_t chunkId);
void* MMGetChunkPtr(int32_t blockId, int32_t chunkId);
int32_t MMCopyToChunk(int32_t blockId, int32_t chunkId, const void* data, int32_t count);
int32_t MMCopyFromChunk(int32_t blockId, int32_t chunkId, void* data, int32_t size);
int32_t MMDump();
// The dump of block 1; 1 (also when there is no block 1).
int32_t MMDumpBlock();
