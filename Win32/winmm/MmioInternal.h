// mmio's open files and the buffered operations the chunk calls are built on.
#pragma once

#include <cstdint>

#include "../kernel32/FileApi.h"
#include "MmioApi.h"

namespace w32::winmm {

// An open mmio file. Offsets are kept in 64 bits and refused past what a LONG holds.
struct MmioFile {
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD access = MMIO_READ;  // MMIO_READ, MMIO_WRITE or MMIO_READWRITE

  // The I/O buffer (none when cch is 0). It holds the file's bytes from bufOffset on: `valid` of
  // them are the file's data (read from it, or written and not yet flushed when dirty), `next` is
  // the current position within it.
  char* buf = nullptr;
  LONG cch = 0;
  bool ownBuf = false;
  int64_t bufOffset = 0;
  LONG next = 0;
  LONG valid = 0;
  bool dirty = false;

  int64_t pos = 0;    // the current position of an unbuffered file
  int64_t disk = -1;  // where the host file pointer stands; -1 unknown

  bool CanRead() const { return access != MMIO_WRITE; }
  bool CanWrite() const { return access != MMIO_READ; }
  int64_t Tell() const { return cch ? bufOffset + next : pos; }
};

constexpr int64_t kMaxOffset = 0x7FFFFFFF;

// The file of a handle; null when the handle is not open.
MmioFile* MmioOf(HMMIO h);

// Buffered reads, writes and seeks: -1 on failure, else bytes moved or the new position.
LONG MmioReadBytes(MmioFile& f, void* dst, LONG n);
LONG MmioWriteBytes(MmioFile& f, const void* src, LONG n);
int64_t MmioSeekTo(MmioFile& f, int64_t target);

}  // namespace w32::winmm
