#include "MemoryApi.h"

#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "../testing/TestingSystem.h"
#include "Errors.h"
#include "Handles.h"
#include "MemoryExtent.h"

namespace {

// One block of the global heap. Fixed blocks are found by their pointer (their handle), movable
// ones by their handle-table entry.
struct Block {
  void* mem = nullptr;
  SIZE_T size = 0;      // exactly the size asked for
  SIZE_T capacity = 0;  // bytes behind mem (at least 1)
  UINT flags = 0;
  UINT locks = 0;
  uintptr_t handle = 0;  // movable: the handle-table value; fixed: 0
};

struct MovableHandle : w32::Object {
  MovableHandle() : Object(w32::ObjKind::GlobalMem) {}
};

// Requests beyond what a 32-bit program could ever get fail as they would there.
constexpr SIZE_T kLargestBlock = 0x7FFFFFFF;

struct Heap {
  std::mutex lock;
  std::map<uintptr_t, Block> byPointer;     // every block, by its memory
  std::map<uintptr_t, uintptr_t> byHandle;  // movable handle -> memory
  int failNext = 0;
  int passFirst = 0;  // allocations that succeed before the failNext ones
  SIZE_T failAbove = 0;
  SIZE_T held = 0;
};

Heap& GlobalHeap() {
  static Heap* h = new Heap;
  return *h;
}

// Under the lock: whether an allocation of `bytes` must fail now (injected or too large).
bool MustFail(Heap& h, SIZE_T bytes) {
  if (bytes > kLargestBlock) return true;
  if (h.failAbove && bytes > h.failAbove) return true;
  if (h.failNext > 0) {
    if (h.passFirst > 0) {
      --h.passFirst;
      return false;
    }
    --h.failNext;
    return true;
  }
  return false;
}

// Under the lock: the block an HGLOBAL names, or null.
Block* Find(Heap& h, HGLOBAL hMem) {
  uintptr_t v = w32::FromHandle(hMem);
  if (v == 0) return nullptr;
  auto hi = h.byHandle.find(v);
  if (hi != h.byHandle.end()) v = hi->second;
  auto it = h.byPointer.find(v);
  if (it == h.byPointer.end()) return nullptr;
  // A pointer that is itself a movable block's memory is not a handle of it.
  if (it->second.handle && w32::FromHandle(hMem) != it->second.handle) return nullptr;
  return &it->second;
}

void* RawAlloc(SIZE_T bytes, bool zero) {
  SIZE_T cap = bytes ? bytes : 1;
  return zero ? std::calloc(1, cap) : std::malloc(cap);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  Heap& h = GlobalHeap();
  std::unique_lock<std::mutex> g(h.lock);
  if (MustFail(h, dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* mem = RawAlloc(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block b;
  b.mem = mem;
  b.size = dwBytes;
  b.capacity = dwBytes ? dwBytes : 1;
  b.flags = uFlags;
  if (uFlags & GMEM_MOVEABLE) {
    uintptr_t hv = w32::HandleAdd(std::make_shared<MovableHandle>());
    if (!hv) {
      std::free(mem);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    b.handle = hv;
    h.byHandle[hv] = reinterpret_cast<uintptr_t>(mem);
  }
  h.byPointer[reinterpret_cast<uintptr_t>(mem)] = b;
  h.held += dwBytes;
  return b.handle ? w32::ToHandle(b.handle) : mem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  Block* b = Find(h, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->handle && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->mem;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  Block* b = Find(h, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!b->handle || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  auto it = h.byPointer.find(reinterpret_cast<uintptr_t>(pMem));
  if (!pMem || it == h.byPointer.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.handle ? w32::ToHandle(it->second.handle) : it->second.mem;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  Block* b = Find(h, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  Block* b = Find(h, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  return (b->flags & (GMEM_DISCARDABLE | GMEM_SHARE)) | b->locks;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  Block* b = Find(h, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (uFlags & GMEM_MODIFY) return hMem;  // only attributes change; none of them matter here
  SIZE_T old = b->size;
  if (dwBytes <= b->capacity) {
    // In place: the memory stays where it is, new bytes are zeroed when asked.
    if (dwBytes > old && (uFlags & GMEM_ZEROINIT))
      std::memset(static_cast<char*>(b->mem) + old, 0, dwBytes - old);
    b->size = dwBytes;
    h.held = h.held - old + dwBytes;
    return hMem;
  }
  // Growing needs new memory: a fixed block may move only with GMEM_MOVEABLE, a movable one only
  // while it is not locked (or with GMEM_MOVEABLE), so pointers handed out stay valid.
  bool mayMove = b->handle ? (b->locks == 0 || (uFlags & GMEM_MOVEABLE)) : (uFlags & GMEM_MOVEABLE);
  if (!mayMove || MustFail(h, dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* mem = RawAlloc(dwBytes, false);
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(mem, b->mem, old);
  if (uFlags & GMEM_ZEROINIT) std::memset(static_cast<char*>(mem) + old, 0, dwBytes - old);
  Block nb = *b;
  std::free(b->mem);
  h.byPointer.erase(reinterpret_cast<uintptr_t>(nb.mem));
  nb.mem = mem;
  nb.size = dwBytes;
  nb.capacity = dwBytes;
  h.byPointer[reinterpret_cast<uintptr_t>(mem)] = nb;
  if (nb.handle) h.byHandle[nb.handle] = reinterpret_cast<uintptr_t>(mem);
  h.held = h.held - old + dwBytes;
  return nb.handle ? w32::ToHandle(nb.handle) : mem;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  Heap& h = GlobalHeap();
  uintptr_t handle = 0;
  {
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = Find(h, hMem);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return hMem;
    }
    handle = b->handle;
    h.held -= b->size;
    std::free(b->mem);
    h.byPointer.erase(reinterpret_cast<uintptr_t>(b->mem));
    if (handle) h.byHandle.erase(handle);
  }
  if (handle) w32::HandleRemove(handle);
  return nullptr;
}

void GlobalMemoryStatus(LPMEMORYSTATUS st) {
  if (!st) return;
  // A 32-bit program sees at most 2 GB of each kind; the host's figures are clamped to that.
  auto clamp = [](unsigned long long v) -> DWORD {
    return static_cast<DWORD>(v > 0x7FFFFFFFull ? 0x7FFFFFFFull : v);
  };
  struct sysinfo si;
  std::memset(&si, 0, sizeof si);
  sysinfo(&si);
  unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
  unsigned long long total = si.totalram * unit, avail = si.freeram * unit;
  unsigned long long swapTotal = si.totalswap * unit, swapFree = si.freeswap * unit;
  SIZE_T held;
  {
    Heap& h = GlobalHeap();
    std::lock_guard<std::mutex> g(h.lock);
    held = h.held;
  }
  st->dwLength = sizeof(MEMORYSTATUS);
  st->dwMemoryLoad = total ? static_cast<DWORD>(100 - (avail * 100) / total) : 0;
  st->dwTotalPhys = clamp(total);
  st->dwAvailPhys = clamp(avail);
  st->dwTotalPageFile = clamp(total + swapTotal);
  st->dwAvailPageFile = clamp(avail + swapFree);
  st->dwTotalVirtual = 0x7FFE0000u;  // the user half of a 32-bit address space
  st->dwAvailVirtual = held >= 0x7FFE0000u ? 0 : static_cast<DWORD>(0x7FFE0000u - held);
}

namespace w32 {

void TestFailGlobalAllocNext(int count, int after) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  h.failNext = count > 0 ? count : 0;
  h.passFirst = after > 0 ? after : 0;
}

void TestFailGlobalAllocAbove(SIZE_T bytes) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  h.failAbove = bytes;
}

void TestResetGlobalAllocFailures() {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  h.failNext = 0;
  h.passFirst = 0;
  h.failAbove = 0;
}

bool GlobalBlockExtent(const void* p, size_t& bytes) {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  return ExtentInBlocks(
      h.byPointer, reinterpret_cast<uintptr_t>(p), [](const Block& b) { return b.size; }, bytes);
}

size_t TestGlobalBlockCount() {
  Heap& h = GlobalHeap();
  std::lock_guard<std::mutex> g(h.lock);
  return h.byPointer.size();
}

}  // namespace w32
