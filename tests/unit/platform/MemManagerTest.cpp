// The chunk memory manager: allocation, packing on free, copies by ID, its reports and dumps.
#include <cstring>
#include <random>

#include "Core/platform/AppHooks.h"
#include "Core/platform/CCoreMem.h"
#include "NothrowNew.h"
#include "PlatformFixture.h"
#include "support/memmodel/MemModel.h"

namespace {

// Runs the chunk memory manager on a small guarded buffer and checks results, chunk IDs, free
// counts, moved data and the message boxes raised. Most calls go through the MM functions, which
// work on the global gMemManager; OneBlock puts a one-block manager there, and Base, Block and
// GuardsIntact look at what lies beneath. Other tests build their own manager or use
// MMCreateManager. Shown boxes accumulate, so they are cleared before a comparison that wants just
// the latest. TearDown destroys the manager while region_ still exists and turns forced allocation
// failures off.
class MemManager : public platformtest::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    std::memset(region_, 0xEE, sizeof region_);
  }
  void TearDown() override {
    MMDestroyManager();
    platformtest::FailNothrowNew(0);
    Machine::TearDown();
  }

  // A manager of one block: `size` bytes of the region (between guard bytes), smallest chunk
  // minChunk.
  void OneBlock(int32_t size, int32_t minChunk) {
    // gMemManager is assigned directly below, so an earlier manager must be destroyed here or it
    // would leak. Entry 0 of the three arrays is unused, because block IDs start at 1.
    MMDestroyManager();
    void* regions[2] = {nullptr, Base()};
    int32_t sizes[2] = {0, size};
    int32_t mins[2] = {0, minChunk};
    gMemManager = new CMemManager(regions, sizes, mins, 1);
    w32::TestClearShownBoxes();
  }
  uint8_t* Base() { return region_ + 16; }
  // Looks at 16 bytes on either side of the block. For size 10 these are region_[0] to [15] and
  // [26] to [41], so size must match the block made and be at most 64 to stay inside region_.
  bool GuardsIntact(int32_t size) const {
    for (int i = 0; i < 16; ++i)
      if (region_[i] != 0xEE || region_[16 + size + i] != 0xEE) return false;
    return true;
  }
  CMemBlock* Block() { return gMemManager->GetBlock(1); }

  uint8_t region_[16 + 64 + 16];
};

// The block of 10 bytes with smallest chunk 4 (so at most 2 chunks), step by step.
TEST_F(MemManager, TenByteBlockCases) {
  enum Op { Alloc, FreeId, CopyOutShort };
  // One call and the state expected right after it. Steps of a case build on one another, but
  // boxes holds the texts of this call alone.
  struct Step {
    Op op;
    int32_t arg;
    int32_t result;  // the MM function's result
    int32_t id;      // the chunk ID given (Alloc)
    int32_t free;    // Free and FreeLrgst afterwards
    std::vector<std::string> boxes;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Each case starts with 10 free bytes. In the third, chunks of 3 and 4 leave 7 and then 3 free;
  // freeing ID 0 gives 6, and 2 more bytes leave 4 under the reused ID 0. In the first, one byte
  // would fit into the 4 that are free, but both chunks are taken.
  const Case cases[] = {
      {"two chunks, then too many",
       {{Alloc, 3, 1, 0, 7, {}},
        {Alloc, 3, 1, 1, 4, {}},
        {Alloc,
         1,
         0,
         -1,
         4,
         {"Allocation Error - Too many chunks", "MemManager - Allocate Chunk of size 1 failed!",
          "MMAllocateMem - Allocate Mem size 1 failure!"}}}},
      {"not enough memory",
       {{Alloc, 8, 1, 0, 2, {}},
        {Alloc,
         3,
         0,
         -1,
         2,
         {"Allocation Error - Not enough memory", "MemManager - Allocate Chunk of size 3 failed!",
          "MMAllocateMem - Allocate Mem size 3 failure!"}}}},
      {"a freed ID is taken again, behind the chunk that moved down",
       {{Alloc, 3, 1, 0, 7, {}},
        {Alloc, 4, 1, 1, 3, {}},
        {FreeId, 0, 1, -1, 6, {}},
        {Alloc, 2, 1, 0, 4, {}}}},
      {"a freed ID is refused the second time",
       {{Alloc, 0, 1, 0, 10, {}},
        {FreeId, 0, 1, -1, 10, {}},
        {FreeId,
         0,
         0,
         -1,
         10,
         {"Free Error - Invalid Chunk ID", "MemManager - Free Chunk 0 failed!",
          "MMFreeMem - Free Mem Block 1  Chunk 0 failure!"}},
        {FreeId,
         9,
         0,
         -1,
         10,
         {"Free Error - Invalid Chunk ID", "MemManager - Free Chunk 9 failed!",
          "MMFreeMem - Free Mem Block 1  Chunk 9 failure!"}}}},
      {"a negative size",
       {{Alloc,
         -1,
         0,
         -1,
         10,
         {"Allocation Error - Invalid size", "MemManager - Allocate Chunk of size -1 failed!",
          "MMAllocateMem - Allocate Mem size -1 failure!"}}}},
      {"a copy out with too little room",
       {{Alloc, 5, 1, 0, 5, {}},
        {CopyOutShort,
         0,
         0,
         -1,
         5,
         {"CMemBlock - CopyFromChunk 0 FAILED!",
          "CMemManager - CopyFromChunk Block 1 Chunk 0 FAILED!"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneBlock(10, 4);
    // 10 / 4 rounds down to 2. The smallest chunk size limits the number of chunks, not their
    // size: chunks of 3 and 0 bytes are accepted above.
    ASSERT_EQ(Block()->GetMaxChunks(), 2);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      w32::TestClearShownBoxes();
      int32_t id = 77;  // a failed allocation sets it to -1
      uint8_t out[16];
      switch (s.op) {
        case Alloc: EXPECT_EQ(MMAllocateMem(1, s.arg, &id), s.result); break;
        case FreeId: EXPECT_EQ(MMFreeMem(1, s.arg), s.result); break;
        case CopyOutShort:
          EXPECT_EQ(MMCopyFromChunk(1, s.arg, out, Block()->GetChunk(s.arg)->GetSize() - 1),
                    s.result);
          break;
      }
      // The other operations hand out no ID, so the -1 in their rows is not compared.
      if (s.op == Alloc) {
        EXPECT_EQ(id, s.id);
      }
      EXPECT_EQ(Block()->GetFree(), s.free);
      // Freeing packs the chunks together, so the free bytes stay in one piece and the largest
      // piece equals the total.
      EXPECT_EQ(Block()->GetFreeLargest(), s.free);
      EXPECT_EQ(BoxTexts(), s.boxes);
    }
    EXPECT_TRUE(GuardsIntact(10));
  }
}

TEST_F(MemManager, FreeMovesTheDataBehindDown) {
  OneBlock(10, 4);
  int32_t a = -1, b = -1, c = -1;
  ASSERT_TRUE(MMAllocateMem(1, 3, &a));
  ASSERT_TRUE(MMAllocateMem(1, 4, &b));
  ASSERT_TRUE(MMCopyToChunk(1, a, "AAA", 3));
  ASSERT_TRUE(MMCopyToChunk(1, b, "BBBB", 4));
  EXPECT_EQ(MMGetChunkPtr(1, b), Base() + 3);
  ASSERT_TRUE(MMFreeMem(1, a));
  // Freeing a slides b's 4 bytes from offset 3 to the start. The ID of b stays valid but its
  // address changes, so a pointer from MMGetChunkPtr must be fetched again after a free.
  EXPECT_EQ(MMGetChunkPtr(1, b), Base());
  EXPECT_EQ(std::memcmp(Base(), "BBBB", 4), 0);
  ASSERT_TRUE(MMAllocateMem(1, 2, &c));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(MMGetChunkPtr(1, c), Base() + 4);
  char out[8] = {};
  // The last argument is the room in out, not an exact count: 8 is accepted for a chunk of 4
  // bytes.
  EXPECT_TRUE(MMCopyFromChunk(1, b, out, sizeof out));
  EXPECT_EQ(std::string(out, 4), "BBBB");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(GuardsIntact(10));
}

TEST_F(MemManager, SeededSequencesAgreeWithTheModel) {
  // Size divided by smallest chunk gives 2, 16, 40, 0 and 0 chunks; the last two shapes have no
  // room for a chunk and exercise the refusals.
  const struct { int32_t size, minChunk; } blocks[] = {{10, 4}, {64, 4}, {40, 1}, {0, 4}, {3, 4}};
  for (const auto& shape : blocks) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("block " + std::to_string(shape.size) + "/" + std::to_string(shape.minChunk) +
                   " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      testsupport::mem::ModelRun run(shape.size, shape.minChunk);
      std::string why;
      for (int step = 0; step < 300; ++step) {
        const uint8_t kind = static_cast<uint8_t>(rng()), a = static_cast<uint8_t>(rng()),
                      b = static_cast<uint8_t>(rng());
        ASSERT_TRUE(run.Step(kind, a, b, &why)) << "step " << step << ": " << why;
      }
      // Keeps a run from passing because nothing happened: shapes that can hold chunks must show
      // successes, and all shapes must show refusals.
      if (shape.size >= 10) {
        EXPECT_GT(run.Succeeded(), 50);
      }
      EXPECT_GT(run.Refused(), 10);
    }
  }
}

TEST_F(MemManager, ChunkCopiesAreBoundedByTheChunk) {
  OneBlock(10, 4);
  int32_t a = -1, b = -1;
  ASSERT_TRUE(MMAllocateMem(1, 3, &a));
  ASSERT_TRUE(MMAllocateMem(1, 3, &b));
  ASSERT_TRUE(MMCopyToChunk(1, b, "bbb", 3));
  w32::TestClearShownBoxes();
  // More than the chunk holds would write into the next one; a negative count is no count.
  for (int32_t count : {4, -1}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(MMCopyToChunk(1, a, "xxxxxxxx", count), 0);
    // A bad count on an existing chunk gives the manager's box alone. An unknown ID, as further
    // down, adds one from the block before it.
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"CMemManager - CopyToChunk Block 1 Chunk 0 FAILED!"});
    w32::TestClearShownBoxes();
  }
  EXPECT_EQ(std::memcmp(Base() + 3, "bbb", 3), 0);
  // The chunk keeps the same limits when called directly, and refuses a null source as well. It
  // shows no box: the next comparison lists just the texts of the call that follows.
  CMemChunk* chunk = Block()->GetChunk(a);
  EXPECT_EQ(chunk->CopyFrom(nullptr, -1), 0);
  EXPECT_EQ(chunk->CopyTo("x", -2), 0);
  EXPECT_EQ(chunk->CopyTo(nullptr, 2), 0);
  // IDs and blocks that hold nothing.
  EXPECT_EQ(MMCopyToChunk(1, 7, "x", 1), 0);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"CMemBlock - CopyToChunk 7 INVALID CHUNK!",
                                      "CMemManager - CopyToChunk Block 1 Chunk 7 FAILED!"}));
  w32::TestClearShownBoxes();
  char out[4];
  // Six calls run before the boxes are compared. The first leaves two texts, one from the block
  // and one from the manager, and the others one each, which makes seven in call order.
  EXPECT_EQ(MMCopyFromChunk(1, -1, out, 4), 0);
  EXPECT_EQ(MMCopyFromChunk(2, 0, out, 4), 0);
  EXPECT_EQ(MMCopyToChunk(0, 0, "x", 1), 0);
  EXPECT_EQ(MMGetChunkPtr(4, 0), nullptr);
  EXPECT_EQ(MMAllocateMem(2, 1, &a), 0);
  EXPECT_EQ(MMFreeMem(-1, 0), 0);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"CMemBlock - CopyFromChunk -1 INVALID CHUNK!",
                                      "CMemManager - CopyFromChunk Block 1 Chunk -1 FAILED!",
                                      "CMemManager - CopyFromChunk Block 2 Chunk 0 INVALID BLOCK!",
                                      "CMemManager - CopyToChunk Block 0 Chunk 0 INVALID BLOCK!",
                                      "CMemManager - GetChunkPtr - Block 4 Chunk 0",
                                      "MMAllocateMem - Allocate Mem size 1 failure!",
                                      "MMFreeMem - Free Mem Block -1  Chunk 0 failure!"}));
  EXPECT_EQ(gMemManager->GetBlock(0), nullptr);
  EXPECT_TRUE(GuardsIntact(10));
}

TEST_F(MemManager, BlocksThatCannotBeMadeAreReportedAndLeftOut) {
  struct Case {
    const char* name;
    bool region;
    int32_t size, minChunk;
    int failNew;  // nothrow allocations to fail: 1 the block, 2 its first table, 3 its second
  };
  const Case cases[] = {
      {"no smallest chunk", true, 10, 0, 0}, {"a negative smallest chunk", true, 10, -4, 0},
      {"a negative size", true, -10, 4, 0},  {"no region", false, 10, 4, 0},
      {"the block object", true, 10, 4, 1},  {"the ID table", true, 10, 4, 2},
      {"the chunk table", true, 10, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MMDestroyManager();
    w32::TestClearShownBoxes();
    // Block 1 is the one that fails. Block 2, 8 bytes at offset 32, can be made in each case and
    // shows that the manager goes on after a failure.
    void* regions[3] = {nullptr, c.region ? Base() : nullptr, Base() + 32};
    int32_t sizes[3] = {0, c.size, 8};
    int32_t mins[3] = {0, c.minChunk, 4};
    // The block table comes first; the block's allocations after it.
    if (c.failNew) platformtest::FailNothrowNew(1, c.failNew);
    // The manager itself comes from an ordinary new, which the forced failures do not count. With
    // failNew 1 the block table succeeds and the block object fails; with 3 the table, the object
    // and the ID table succeed and the chunk table fails.
    gMemManager = new CMemManager(regions, sizes, mins, 2);
    platformtest::FailNothrowNew(0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"MemManager - Block creation failure BLOCK ID 1"});
    EXPECT_EQ(gMemManager->GetBlock(1), nullptr);
    ASSERT_NE(gMemManager->GetBlock(2), nullptr);
    w32::TestClearShownBoxes();
    int32_t id = -1;
    EXPECT_EQ(MMAllocateMem(1, 1, &id), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"MMAllocateMem - Allocate Mem size 1 failure!"});
    EXPECT_EQ(MMAllocateMem(2, 1, &id), 1);
  }
  // A block made by hand with such values holds nothing and refuses every allocation.
  CMemBlock hand(Base(), 10, 0, 5);
  // A smallest chunk of 0 cannot serve as a divisor, so the block has no chunks and refuses on the
  // count although 10 bytes were given.
  EXPECT_EQ(hand.IsValid(), 0);
  EXPECT_EQ(hand.GetMaxChunks(), 0);
  w32::TestClearShownBoxes();
  int32_t id = -1;
  EXPECT_EQ(hand.Allocate(1, &id), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Allocation Error - Too many chunks"});
}

TEST_F(MemManager, ManagerCreationFromTheConfigurationBlock) {
  // SetUp makes no manager. Without one the allocation, free and copy calls fail without a box,
  // while both dumps return 1 and show nothing.
  EXPECT_EQ(MMDestroyManager(), 0);
  int32_t id = -1;
  EXPECT_EQ(MMAllocateMem(1, 4, &id), 0);
  EXPECT_EQ(MMFreeMem(1, 0), 0);
  EXPECT_EQ(MMGetChunkPtr(1, 0), nullptr);
  EXPECT_EQ(MMCopyToChunk(1, 0, "x", 1), 0);
  EXPECT_EQ(MMCopyFromChunk(1, 0, &id, 4), 0);
  EXPECT_EQ(MMDump(), 1);
  EXPECT_EQ(MMDumpBlock(), 1);
  EXPECT_TRUE(Boxes().empty());

  ASSERT_EQ(MMCreateManager(), 1);
  ASSERT_NE(gMemManager, nullptr);
  EXPECT_EQ(gMemManager->GetNumBlocks(), 3);
  for (int32_t b = 1; b <= 3; ++b) {
    SCOPED_TRACE(b);
    const CMemBlock* block = gMemManager->GetBlock(b);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetPointer(), MMRegionAddresses[b]);
    EXPECT_EQ(block->GetSize(), MMRegionSizes[b]);
    EXPECT_EQ(block->GetMaxChunks(), MMRegionSizes[b] / MMChunkSizes[b]);
  }
  EXPECT_EQ(gMemManager->GetBlock(4), nullptr);
  // Leaves a chunk in the first manager, so that a count of 0 afterwards proves the blocks are
  // new.
  ASSERT_EQ(MMAllocateMem(2, 5, &id), 1);
  // A second manager replaces the first, whose blocks go with it (the leak check sees to that).
  ASSERT_EQ(MMCreateManager(), 1);
  EXPECT_EQ(gMemManager->GetBlock(2)->GetNumChunks(), 0);
  EXPECT_EQ(MMDestroyManager(), 1);
  EXPECT_EQ(gMemManager, nullptr);
  EXPECT_EQ(MMDestroyManager(), 0);

  // MMCreateManager makes the manager with a nothrow new, so the first failure hits the object
  // itself and gMemManager stays null. Letting one allocation succeed, as further down, moves the
  // failure to the block table, and creation then still returns 1.
  platformtest::FailNothrowNew(1);
  EXPECT_EQ(MMCreateManager(), 0);
  EXPECT_EQ(gMemManager, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failed to create memory manager!"});
  w32::TestClearShownBoxes();
  // The block table: a manager without blocks.
  platformtest::FailNothrowNew(1, 1);
  EXPECT_EQ(MMCreateManager(), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CMemManager - Block Ptr Allocation Error!"});
  EXPECT_EQ(gMemManager->GetBlock(1), nullptr);
  EXPECT_EQ(MMDumpBlock(), 1);
  EXPECT_EQ(MMDestroyManager(), 1);
}

TEST_F(MemManager, DumpTexts) {
  OneBlock(10, 4);
  int32_t a = -1, b = -1;
  ASSERT_TRUE(MMAllocateMem(1, 3, &a));
  // A chunk of size 0 is listed like the others, with its own ID and the address just behind the
  // first chunk, offset 3.
  ASSERT_TRUE(MMAllocateMem(1, 0, &b));
  EXPECT_EQ(MMDump(), 1);
  char base[32], second[32];
  snprintf(base, sizeof base, "%llx",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Base())));
  snprintf(second, sizeof second, "%llx",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Base() + 3)));
  const std::vector<std::string> want = {
      "Dump of CMemManager:\nNumBlocks: 1\nBlock ID.........: 1\nBlock Size.......: 10\n"
      "Block Max Chunks.: 2\n",
      std::string("Dump of CMemBlock:\nID.......: 1\nPointer..: ") + base +
          "\nSize.....: 10\nMinChunk.: 4\nFree.....: 7\nFreeLrgst: 7\nNumChunks: 2\n",
      std::string("Dump of CMemChunk:\nID.......: 0\nActive...: TRUE\nPointer..: ") + base +
          "\nSize.....: 3\n",
      std::string("Dump of CMemChunk:\nID.......: 1\nActive...: TRUE\nPointer..: ") + second +
          "\nSize.....: 0\n",
  };
  EXPECT_EQ(BoxTexts(), want);
  for (const auto& box : Boxes()) {
    EXPECT_EQ(box.caption, "MemChunk Dump");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
  }
  // The address in full: a 64-bit address is not cut to its low half.
  EXPECT_EQ(strtoull(base, nullptr, 16), reinterpret_cast<uintptr_t>(Base()));
  w32::TestClearShownBoxes();
  // The block dump repeats the texts of the full dump without the manager's, hence begin() + 1.
  EXPECT_EQ(MMDumpBlock(), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(want.begin() + 1, want.end()));
}

}  // namespace
