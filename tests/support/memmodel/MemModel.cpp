/*
 * Checks a memory manager by doing each operation twice, once on the manager and once on a list of
 * byte vectors. Step turns three bytes into an operation, predicts from the list whether it must
 * succeed, calls the manager, and updates the list only on success. It then requires a message box
 * for a refusal and none for a success, and ends with Check, which compares the whole block. The
 * list is kept in address order without gaps, so a chunk's expected address is the sum of the
 * sizes before it. After a disagreement the two sides may differ for good, so a run should stop
 * there.
 */
#include "support/memmodel/MemModel.h"

#include <algorithm>
#include <cstring>

#include "Core/platform/CCoreMem.h"
#include "Testing.h"

namespace testsupport::mem {

namespace {
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;
constexpr uint8_t kOutGuard = 0x5A;
}  // namespace

// The chunk limit is a whole division: 100 bytes with a smallest chunk of 8 allow 12 chunks. The
// old manager is destroyed before gMemManager is overwritten.
ModelRun::ModelRun(int32_t size, int32_t minChunk)
    : size_(size),
      minChunk_(minChunk),
      maxChunks_(size / minChunk),
      region_(kGuard * 2 + static_cast<size_t>(size), kGuardByte) {
  MMDestroyManager();
  // Blocks are numbered from 1 here, so entry 0 is a filler and the count passed is 1.
  void* regions[2] = {nullptr, Base()};
  int32_t sizes[2] = {0, size};
  int32_t mins[2] = {0, minChunk};
  gMemManager = new CMemManager(regions, sizes, mins, 1);
}

ModelRun::~ModelRun() { MMDestroyManager(); }

uint8_t* ModelRun::Base() { return region_.data() + kGuard; }
const uint8_t* ModelRun::Base() const { return region_.data() + kGuard; }

int32_t ModelRun::Used() const {
  int32_t used = 0;
  for (const Chunk& c : chunks_) used += static_cast<int32_t>(c.bytes.size());
  return used;
}

int ModelRun::Find(int32_t id) const {
  for (size_t i = 0; i < chunks_.size(); ++i)
    if (chunks_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Hands ok back so that a caller can report and return in one statement; *why is untouched on
// success, and why may be null.
bool ModelRun::Expect(bool ok, const std::string& what, std::string* why) const {
  if (!ok && why) *why = what;
  return ok;
}

bool ModelRun::Step(uint8_t kind, uint8_t a, uint8_t b, std::string* why) {
  // Boxes from earlier steps would otherwise count as this step's report.
  w32::TestClearShownBoxes();
  // Runs from -2 to size_ + 1 when the byte reaches that far: with size_ 100, a = 103 gives 101,
  // one byte too many, and a = 0 gives -2.
  const int32_t sizeArg = static_cast<int32_t>(a % static_cast<uint32_t>(size_ + 4)) - 2;
  // Mostly a chunk that exists, so that frees and copies do not all miss.
  const int32_t idArg = a < 160 && !chunks_.empty()
                            ? chunks_[a % chunks_.size()].id
                            : static_cast<int32_t>(a % static_cast<uint32_t>(maxChunks_ + 4)) - 2;
  const int32_t countArg = static_cast<int32_t>(b % static_cast<uint32_t>(size_ + 4)) - 2;
  bool ok = false;
  std::string what;
  switch (kind % 4) {
    case 0: {  // allocate
      // Three conditions allow an allocation: a size not below zero, a chunk still to spare, and
      // enough free bytes. A size of zero is valid and uses up a chunk.
      const bool expect = sizeArg >= 0 && static_cast<int32_t>(chunks_.size()) + 1 <= maxChunks_ &&
                          sizeArg <= size_ - Used();
      // Neither a valid ID nor -1, so a call that leaves the ID unwritten is noticed either way.
      int32_t id = -7;
      ok = MMAllocateMem(1, sizeArg, &id) != 0;
      what = "allocate " + std::to_string(sizeArg);
      if (ok != expect) return Expect(false, what + ": result " + std::to_string(ok), why);
      if (ok) {
        // The manager must give out the lowest free ID: with 0, 1 and 3 in use, the next is 2.
        int32_t lowest = 0;
        while (Find(lowest) >= 0) ++lowest;
        if (id != lowest) return Expect(false, what + ": ID " + std::to_string(id), why);
        // What the new chunk holds is whatever lay there; the model takes it as it is.
        const uint8_t* at = Base() + Used();
        chunks_.push_back({id, std::vector<uint8_t>(at, at + sizeArg)});
      } else if (id != -1) {
        return Expect(false, what + ": ID " + std::to_string(id) + " on failure, not -1", why);
      }
      break;
    }
    case 1: {  // free
      const int at = Find(idArg);
      ok = MMFreeMem(1, idArg) != 0;
      what = "free " + std::to_string(idArg);
      if (ok != (at >= 0)) return Expect(false, what + ": result " + std::to_string(ok), why);
      // Erasing moves the later chunks down in the model, so Check then expects the manager to
      // have closed the gap too.
      if (ok) chunks_.erase(chunks_.begin() + at);
      break;
    }
    case 2: {  // copy in
      const int at = Find(idArg);
      // A negative count makes an empty buffer, but the call below still gets the negative number.
      std::vector<uint8_t> data(static_cast<size_t>(std::max(countArg, 0)));
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(b * 31 + i * 7 + a);
      // The test of at comes first, because -1 must not index chunks_.
      const bool expect =
          at >= 0 && countArg >= 0 && countArg <= static_cast<int32_t>(chunks_[at].bytes.size());
      ok = MMCopyToChunk(1, idArg, data.data(), countArg) != 0;
      what = "copy " + std::to_string(countArg) + " into " + std::to_string(idArg);
      if (ok != expect) return Expect(false, what + ": result " + std::to_string(ok), why);
      // A shorter copy replaces only the front of the chunk; the model keeps the rest, and Check
      // compares it.
      if (ok) std::copy(data.begin(), data.end(), chunks_[at].bytes.begin());
      break;
    }
    default: {  // copy out
      const int at = Find(idArg);
      std::vector<uint8_t> out(static_cast<size_t>(std::max(countArg, 0)) + kGuard, kOutGuard);
      // Copying out needs room for the whole chunk: for 10 bytes a count of 9 is refused, while 12
      // copies 10 and must leave the other 2 alone.
      const bool expect = at >= 0 && countArg >= static_cast<int32_t>(chunks_[at].bytes.size());
      ok = MMCopyFromChunk(1, idArg, out.data(), countArg) != 0;
      what = "copy " + std::to_string(countArg) + " out of " + std::to_string(idArg);
      if (ok != expect) return Expect(false, what + ": result " + std::to_string(ok), why);
      // After a refusal n is 0, so the scan below requires the entire buffer to be unchanged.
      const size_t n = ok ? chunks_[at].bytes.size() : 0;
      if (ok && !std::equal(chunks_[at].bytes.begin(), chunks_[at].bytes.end(), out.begin()))
        return Expect(false, what + ": bytes differ", why);
      for (size_t i = n; i < out.size(); ++i)
        if (out[i] != kOutGuard) return Expect(false, what + ": wrote past the chunk", why);
      break;
    }
  }
  // A refusal is reported; a success is not.
  const bool boxed = !w32::TestShownBoxes().empty();
  // The two flags must differ; equal values mean a reported success or a silent refusal.
  if (boxed == ok)
    return Expect(false, what + (ok ? ": reported a success" : ": refused silently"), why);
  (ok ? succeeded_ : refused_)++;
  return Check(why);
}

bool ModelRun::Check(std::string* why) const {
  for (size_t i = 0; i < kGuard; ++i)
    if (region_[i] != kGuardByte || region_[region_.size() - 1 - i] != kGuardByte)
      return Expect(false, "a guard byte changed", why);
  const CMemBlock* block = gMemManager ? gMemManager->GetBlock(1) : nullptr;
  if (!block) return Expect(false, "no block 1", why);
  const int32_t left = size_ - Used();
  // The largest free piece must equal the total, which holds only if the free space is in one
  // piece.
  if (block->GetFree() != left || block->GetFreeLargest() != left)
    return Expect(false,
                  "free " + std::to_string(block->GetFree()) + "/" +
                      std::to_string(block->GetFreeLargest()) + ", model " + std::to_string(left),
                  why);
  if (block->GetNumChunks() != static_cast<int32_t>(chunks_.size()))
    return Expect(false, "chunk count " + std::to_string(block->GetNumChunks()), why);
  const uint8_t* at = Base();
  for (const Chunk& c : chunks_) {
    const CMemChunk* chunk = block->GetChunk(c.id);
    if (!chunk || chunk->GetPointer() != at ||
        chunk->GetSize() != static_cast<int32_t>(c.bytes.size()) || !chunk->IsActive())
      return Expect(false, "chunk " + std::to_string(c.id) + " misplaced", why);
    // Comes after the address and size checks, so the bytes compared are known to be the chunk's.
    if (!std::equal(c.bytes.begin(), c.bytes.end(), at))
      return Expect(false, "chunk " + std::to_string(c.id) + " holds other bytes", why);
    at += c.bytes.size();
  }
  // Also tries IDs just outside the range, from -2 to maxChunks_ + 1.
  for (int32_t id = -2; id < maxChunks_ + 2; ++id)
    if (Find(id) < 0 && block->GetChunk(id))
      return Expect(false, "ID " + std::to_string(id) + " holds a chunk", why);
  return true;
}

}  // namespace testsupport::mem
