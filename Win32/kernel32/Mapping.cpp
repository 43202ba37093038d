// Read-only file mappings and their views, and the extent query over views and global blocks.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "../testing/TestingPeriph.h"
#include "Errors.h"
#include "FileApi.h"
#include "Handles.h"
#include "MappingApi.h"
#include "MemoryExtent.h"

namespace w32 {
namespace {

// A mapping larger than a 32-bit program could have fails as it would there.
constexpr DWORD kLargestMapping = 0x7FFFFFFF;
// A view's offset must be a multiple of this: 65536 is accepted, 4096 is refused.
constexpr uint64_t kGranularity = 65536;

typedef std::shared_ptr<const std::vector<uint8_t>> Bytes;

// Holds a copy of the file's bytes taken when the mapping was created, so later writes to the file
// do not show in it or its views.
struct MappingObject : Object {
  MappingObject() : Object(ObjKind::Other) {}
  Bytes bytes;
};

struct View {
  size_t bytes = 0;     // as mapped
  size_t reserved = 0;  // whole pages behind it
};

struct Views {
  std::mutex lock;
  // Keyed by the address MapViewOfFile returned, the only value UnmapViewOfFile accepts.
  std::map<uintptr_t, View> byBase;
};

Views& TheViews() {
  static Views* v = new Views;
  return *v;
}

// Reads a file's first `size` bytes, leaving its file pointer where it was.
bool ReadStart(HANDLE file, DWORD size, std::vector<uint8_t>& out) {
  LONG high = 0;
  const DWORD at = SetFilePointer(file, 0, &high, FILE_CURRENT);
  // The low half of a valid position can equal the error value, so the last error has to decide.
  if (at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  bool ok = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0;
  out.resize(size);
  DWORD got = 0;
  ok = ok && ReadFile(file, out.data(), size, &got, nullptr) && got == size;
  // Saved before the pointer is put back, since that call may change the last error.
  const DWORD error = GetLastError();
  // The pointer is restored even when the read failed, using both halves of the old position.
  SetFilePointer(file, static_cast<LONG>(at), &high, FILE_BEGIN);
  if (!ok) SetLastError(error == NO_ERROR ? ERROR_READ_FAULT : error);
  return ok;
}

}  // namespace

bool MappedViewExtent(const void* p, size_t& bytes) {
  Views& v = TheViews();
  std::lock_guard<std::mutex> g(v.lock);
  // Measures the length asked for, not the whole pages reserved, so the padding after a view is
  // not counted.
  return ExtentInBlocks(
      v.byBase, reinterpret_cast<uintptr_t>(p), [](const View& view) { return view.bytes; }, bytes);
}

bool MemoryExtent(const void* p, size_t& bytes) {
  if (!p) return false;
  // Views are tried first, then global blocks; the result is false when neither holds the address.
  return MappedViewExtent(p, bytes) || GlobalBlockExtent(p, bytes);
}

int TestMappedViewCount() {
  Views& v = TheViews();
  std::lock_guard<std::mutex> g(v.lock);
  return static_cast<int>(v.byBase.size());
}

}  // namespace w32

using namespace w32;

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCSTR) {
  if (protect != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Requires a live file handle, so a mapping without a file behind it is refused.
  if (file == INVALID_HANDLE_VALUE || !HandleGet(FromHandle(file), ObjKind::File)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DWORD fileHigh = 0;
  const DWORD fileSize = GetFileSize(file, &fileHigh);
  if (fileSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return nullptr;
  if (fileHigh != 0 || fileSize > kLargestMapping || sizeHigh != 0 || sizeLow > kLargestMapping) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A mapping of nothing is refused, as is one the read-only file could not fill.
  if (fileSize == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  // A size of 0 means the whole file.
  const DWORD size = sizeLow ? sizeLow : fileSize;
  if (size > fileSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (!ReadStart(file, size, *bytes)) return nullptr;
  auto obj = std::make_shared<MappingObject>();
  obj->bytes = std::move(bytes);
  const uintptr_t h = HandleAdd(obj);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(NO_ERROR);
  return ToHandle(h);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
  auto obj = HandleGetAs<MappingObject>(mapping, ObjKind::Other);
  if (!obj || !obj->bytes) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool copy = (access & FILE_MAP_COPY) != 0;
  // Write access is refused even when combined with others, and read or copy access must be asked
  // for.
  if ((access & FILE_MAP_WRITE) || !(access & (FILE_MAP_READ | FILE_MAP_COPY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  if (offset % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const uint64_t total = obj->bytes->size();
  // Comparing with total - offset avoids the overflow that offset + bytes could have. With 70000
  // bytes and an offset of 65536, at most 4464 can be asked for.
  if (offset >= total || bytes > total - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const size_t length = bytes ? bytes : static_cast<size_t>(total - offset);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: 5000 bytes with 4096-byte pages reserve 8192.
  const size_t reserved = (length + page - 1) / page * page;
  // Each view is its own anonymous memory, so it outlives the mapping handle, and writes to a copy
  // view reach neither the file nor other views. It has to start writable for the bytes to be
  // copied in.
  void* mem = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(mem, obj->bytes->data() + offset, length);
  // A read-only view is read-only memory: a write faults, as it does on Windows.
  if (!copy) mprotect(mem, reserved, PROT_READ);
  Views& v = TheViews();
  std::lock_guard<std::mutex> g(v.lock);
  v.byBase[reinterpret_cast<uintptr_t>(mem)] = View{length, reserved};
  return mem;
}

BOOL UnmapViewOfFile(LPCVOID base) {
  Views& v = TheViews();
  std::unique_lock<std::mutex> g(v.lock);
  auto it = v.byBase.find(reinterpret_cast<uintptr_t>(base));
  if (!base || it == v.byBase.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Saved before the erase, which makes the iterator invalid.
  const size_t reserved = it->second.reserved;
  v.byBase.erase(it);
  // The entry is erased before the memory is released. In the other order, another thread's mmap
  // could receive the same address and have its new entry erased here.
  g.unlock();
  munmap(const_cast<void*>(base), reserved);
  return TRUE;
}
