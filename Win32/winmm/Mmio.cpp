// mmio files: open and close, the I/O buffer, reads, writes, seeks and direct buffer access.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "../kernel32/Errors.h"
#include "../kernel32/SyncApi.h"
#include "../testing/Faults.h"
#include "MmioInternal.h"
#include "WinmmInternal.h"

namespace w32::winmm {

namespace {

// Implements mmio handles over the Win32 file calls, with an optional buffer that acts as a window
// on the file. The public calls look the handle up among the open files, then work through shared
// helpers that end in DiskRead and DiskWrite. A buffered file's position is bufOffset + next, an
// unbuffered one's is pos, while disk follows the host file pointer separately. Written bytes can
// wait in the buffer as dirty, so it has to be flushed before it is moved, replaced or freed.
std::atomic<long> gDefaultBuffer{MMIO_DEFAULTBUFFER};

// The lock covers membership in the set and is released before a file's own fields are used.
struct Open {
  std::mutex lock;
  std::unordered_set<MmioFile*> files;
};

Open& O() {
  // Allocated once and left undeleted, so it outlives the static objects torn down at exit.
  static Open* o = new Open;
  return *o;
}

bool Injected(const char* call, long* result = nullptr) {
  long r;
  bool hit = InjectedFailure(call, &r);
  if (hit && result) *result = r;
  return hit;
}

// ---------------------------------------------------------------- the host file

bool DiskSeek(MmioFile& f, int64_t at) {
  // Sequential access skips the host call, because the pointer already stands where the last
  // transfer ended.
  if (f.disk == at) return true;
  if (at > kMaxOffset) return false;
  if (SetFilePointer(f.file, static_cast<LONG>(at), nullptr, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER) {
    // After a failure the pointer's place is unknown; -1 matches no valid offset, so the next
    // access seeks again.
    f.disk = -1;
    return false;
  }
  f.disk = at;
  return true;
}

LONG DiskRead(MmioFile& f, int64_t at, void* dst, LONG n) {
  if (n <= 0) return 0;
  if (!DiskSeek(f, at)) return -1;
  DWORD got = 0;
  if (!ReadFile(f.file, dst, static_cast<DWORD>(n), &got, nullptr)) {
    f.disk = -1;
    return -1;
  }
  // Fewer bytes than asked for is no error here, and 0 means the end of the file.
  f.disk += got;
  return static_cast<LONG>(got);
}

bool DiskWrite(MmioFile& f, int64_t at, const void* src, LONG n) {
  if (n <= 0) return true;
  if (at + n > kMaxOffset || !DiskSeek(f, at)) return false;
  DWORD put = 0;
  // A short write counts as a failure, though part of the data may have reached the file.
  if (!WriteFile(f.file, src, static_cast<DWORD>(n), &put, nullptr) ||
      put != static_cast<DWORD>(n)) {
    f.disk = -1;
    return false;
  }
  f.disk += put;
  return true;
}

// ---------------------------------------------------------------- the buffer

bool Flush(MmioFile& f) {
  if (!f.cch || !f.dirty) return true;
  // Writes everything valid from the start of the window, not just the changed part: after reading
  // 10 bytes and overwriting 4, all 10 go out. On failure dirty stays set, so a later flush tries
  // again.
  if (!DiskWrite(f, f.bufOffset, f.buf, f.valid)) return false;
  f.dirty = false;
  return true;
}

// Writes the buffer out and starts it afresh at `at`.
bool MoveBufferTo(MmioFile& f, int64_t at) {
  // When the flush fails the window stays where it was, so the unwritten bytes are kept.
  if (!Flush(f)) return false;
  f.bufOffset = at;
  f.next = 0;
  f.valid = 0;
  return true;
}

// Overwrites the buffer from its start, so it belongs after MoveBufferTo, which has flushed and
// emptied it.
bool Fill(MmioFile& f) {
  LONG got = DiskRead(f, f.bufOffset, f.buf, f.cch);
  if (got < 0) return false;
  f.valid = got;
  return true;
}

// A caller's buffer is only forgotten, not deleted. Setting cch to 0 is what turns the file
// unbuffered for the other functions.
void FreeBuffer(MmioFile& f) {
  if (f.ownBuf) delete[] f.buf;
  f.buf = nullptr;
  f.cch = 0;
  f.ownBuf = false;
}

void InfoOf(const MmioFile& f, HMMIO h, MMIOINFO& info) {
  std::memset(&info, 0, sizeof info);
  info.dwFlags = f.access | (f.ownBuf ? MMIO_ALLOCBUF : 0) | (f.dirty ? MMIO_DIRTY : 0);
  info.fccIOProc = FOURCC_DOS;
  info.cchBuffer = f.cch;
  info.pchBuffer = f.buf;
  info.pchNext = f.buf ? f.buf + f.next : nullptr;
  info.pchEndRead = f.buf ? f.buf + f.valid : nullptr;
  // For a file not open for writing the end equals the buffer's start, which leaves no room to
  // write.
  info.pchEndWrite = f.buf ? f.buf + (f.CanWrite() ? f.cch : 0) : nullptr;
  info.lBufOffset = static_cast<LONG>(f.bufOffset);
  info.lDiskOffset = static_cast<LONG>(f.disk < 0 ? f.Tell() : f.disk);
  info.hmmio = h;
}

// Takes back the position and the dirty flag from a record of mmioGetInfo.
bool TakeInfo(MmioFile& f, const MMIOINFO& info) {
  if (!f.buf) return true;
  // pchNext may equal the buffer's end, which is how a caller reports a completely used buffer.
  if (info.pchBuffer != f.buf || info.pchNext < f.buf || info.pchNext > f.buf + f.cch) return false;
  f.next = static_cast<LONG>(info.pchNext - f.buf);
  if (info.dwFlags & MMIO_DIRTY) {
    if (!f.CanWrite()) return false;
    f.dirty = true;
    // Counts bytes the caller stored directly: with 100 valid and pchNext at 150, valid becomes
    // 150 and Flush writes them all.
    f.valid = std::max(f.valid, f.next);
  } else if (f.next > f.valid) {
    // Bytes beyond what was read are only the file's once marked dirty.
    f.next = f.valid;
  }
  return true;
}

UINT OpenError(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return MMIOERR_FILENOTFOUND;
    case ERROR_PATH_NOT_FOUND: return MMIOERR_PATHNOTFOUND;
    case ERROR_ACCESS_DENIED: return MMIOERR_ACCESSDENIED;
    case ERROR_SHARING_VIOLATION: return MMIOERR_SHARINGVIOLATION;
    case ERROR_TOO_MANY_OPEN_FILES: return MMIOERR_TOOMANYOPENFILES;
    default: return MMIOERR_CANNOTOPEN;
  }
}

}  // namespace

MmioFile* MmioOf(HMMIO h) {
  auto* f = reinterpret_cast<MmioFile*>(h);
  Open& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  // The handle is only compared as a pointer until it is found in the set, so a null or closed one
  // gives null without being dereferenced.
  return o.files.count(f) ? f : nullptr;
}

LONG MmioReadBytes(MmioFile& f, void* dst, LONG n) {
  if (n < 0 || !f.CanRead()) return -1;
  char* out = static_cast<char*>(dst);
  if (!f.cch) {
    LONG got = DiskRead(f, f.pos, out, n);
    if (got > 0) f.pos += got;
    return got;
  }
  LONG total = 0;
  while (n > 0) {
    LONG avail = f.valid - f.next;
    if (avail > 0) {
      LONG k = std::min(avail, n);
      std::memcpy(out + total, f.buf + f.next, static_cast<size_t>(k));
      f.next += k;
      total += k;
      n -= k;
      continue;
    }
    // The buffer is used up, so the window moves to the current position, which also writes out
    // dirty bytes before the disk is read.
    int64_t at = f.bufOffset + f.next;
    if (!MoveBufferTo(f, at)) return -1;
    if (n >= f.cch) {
      // A read of a buffer or more goes straight to the destination.
      LONG got = DiskRead(f, at, out + total, n);
      if (got < 0) return -1;
      // The buffer stays empty and its window moves past the bytes read, which keeps the position
      // right. With an 8192-byte buffer holding 100 unread bytes, a read of 10000 copies those 100
      // and takes 9900 directly.
      f.bufOffset = at + got;
      total += got;
      break;
    }
    if (!Fill(f)) return -1;
    if (f.valid == 0) break;  // the end of the file
  }
  return total;
}

LONG MmioWriteBytes(MmioFile& f, const void* src, LONG n) {
  if (n < 0 || !f.CanWrite()) return -1;
  // Checked before any byte is copied, so a write that would pass the limit changes nothing.
  if (f.Tell() + n > kMaxOffset) return -1;
  const char* in = static_cast<const char*>(src);
  if (!f.cch) {
    if (!DiskWrite(f, f.pos, in, n)) return -1;
    f.pos += n;
    return n;
  }
  LONG total = 0;
  while (n > 0) {
    LONG space = f.cch - f.next;
    if (space == 0) {
      // A full buffer is written out and starts again just behind its last byte; the next pass
      // then has the whole of cch as space.
      if (!MoveBufferTo(f, f.bufOffset + f.next)) return -1;
      continue;
    }
    LONG k = std::min(space, n);
    std::memcpy(f.buf + f.next, in + total, static_cast<size_t>(k));
    f.next += k;
    // Overwriting earlier bytes must not shorten the valid part, which may hold file data behind
    // them.
    f.valid = std::max(f.valid, f.next);
    f.dirty = true;
    total += k;
    n -= k;
  }
  return total;
}

int64_t MmioSeekTo(MmioFile& f, int64_t target) {
  if (target < 0 || target > kMaxOffset) return -1;
  if (!f.cch) {
    // Only the position is noted; the host pointer follows at the next transfer.
    f.pos = target;
    return target;
  }
  // The end of the valid bytes counts as inside, so appending goes on in the same buffer. A target
  // beyond it moves the window, since the bytes between would be undefined.
  if (target >= f.bufOffset && target <= f.bufOffset + f.valid) {
    f.next = static_cast<LONG>(target - f.bufOffset);
    return target;
  }
  if (!MoveBufferTo(f, target)) return -1;
  return target;
}

void SetDefaultMmioBuffer(long bytes) {
  // Zero or less restores the standard size. Files already open keep their buffers.
  gDefaultBuffer.store(bytes > 0 ? bytes : MMIO_DEFAULTBUFFER);
}

int OpenMmioCount() {
  Open& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  return static_cast<int>(o.files.size());
}

}  // namespace w32::winmm

using namespace w32;
using namespace w32::winmm;

HMMIO mmioOpenA(LPSTR path, LPMMIOINFO info, DWORD flags) {
  auto fail = [&](UINT err) -> HMMIO {
    if (info) info->wErrorRet = err;
    return nullptr;
  };
  long injected;
  if (Injected("mmioOpen", &injected)) return fail(static_cast<UINT>(injected));
  if (!path) return fail(MMIOERR_INVALIDFILE);  // memory files are not offered
  if (flags & (MMIO_PARSE | MMIO_DELETE | MMIO_EXIST | MMIO_GETTEMP))
    return fail(MMSYSERR_NOTSUPPORTED);
  if (info && ((info->fccIOProc && info->fccIOProc != FOURCC_DOS) || info->pIOProc))
    return fail(MMSYSERR_NOTSUPPORTED);
  DWORD access = flags & MMIO_RWMODE;
  // The mask lets through 0 to 3, but only 0 to 2 name an access mode.
  if (access > MMIO_READWRITE) return fail(MMSYSERR_INVALFLAG);

  LONG cch = 0;
  char* userBuf = nullptr;
  if (flags & MMIO_ALLOCBUF) {
    // With MMIO_ALLOCBUF a buffer pointer in the record is ignored and only its size is used.
    cch = info && info->cchBuffer > 0 ? info->cchBuffer : static_cast<LONG>(gDefaultBuffer.load());
  } else if (info && info->pchBuffer && info->cchBuffer > 0) {
    cch = info->cchBuffer;
    userBuf = info->pchBuffer;
  }

  DWORD desired = access == MMIO_READ    ? GENERIC_READ
                  : access == MMIO_WRITE ? GENERIC_WRITE
                                         : GENERIC_READ | GENERIC_WRITE;
  // Creating needs write access on the host file, but access stays MMIO_READ, so mmioWrite still
  // refuses.
  if ((flags & MMIO_CREATE) && access == MMIO_READ) desired |= GENERIC_WRITE;
  DWORD disposition = (flags & MMIO_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE file = CreateFileA(path, desired, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(OpenError(GetLastError()));

  auto* f = new (std::nothrow) MmioFile;
  char* buf = userBuf;
  // Not tried when the record could not be allocated, so the failure path has only the record and
  // the host file to release.
  if (f && cch > 0 && !buf) buf = new (std::nothrow) char[static_cast<size_t>(cch)];
  if (!f || (cch > 0 && !buf)) {
    delete f;
    CloseHandle(file);
    return fail(MMIOERR_OUTOFMEMORY);
  }
  f->file = file;
  f->access = access;
  f->disk = 0;
  f->buf = cch > 0 ? buf : nullptr;
  f->cch = cch;
  f->ownBuf = cch > 0 && !userBuf;
  {
    Open& o = O();
    std::lock_guard<std::mutex> g(o.lock);
    o.files.insert(f);
  }
  if (info) info->wErrorRet = 0;
  return reinterpret_cast<HMMIO>(f);
}

MMRESULT mmioClose(HMMIO h, UINT) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  {
    Open& o = O();
    std::lock_guard<std::mutex> g(o.lock);
    // Taken out of the set first, so new lookups of the handle fail before the file is torn down.
    o.files.erase(f);
  }
  // The flush needs both the host file and the buffer, so it precedes closing and freeing. Its
  // error is reported ahead of one from closing.
  bool flushed = Flush(*f);
  BOOL closed = CloseHandle(f->file);
  FreeBuffer(*f);
  delete f;
  if (!flushed) return MMIOERR_CANNOTWRITE;
  return closed ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO h, HPSTR pch, LONG cch) {
  MmioFile* f = MmioOf(h);
  if (!f || (!pch && cch > 0) || Injected("mmioRead")) return -1;
  return MmioReadBytes(*f, pch, cch);
}

LONG mmioWrite(HMMIO h, const char* pch, LONG cch) {
  MmioFile* f = MmioOf(h);
  if (!f || (!pch && cch > 0) || Injected("mmioWrite")) return -1;
  return MmioWriteBytes(*f, pch, cch);
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
  MmioFile* f = MmioOf(h);
  if (!f || Injected("mmioSeek")) return -1;
  int64_t base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = f->Tell(); break;
    case SEEK_END: {
      DWORD size = GetFileSize(f->file, nullptr);
      // This value can also be the low half of a real size, so only the last error tells a
      // failure.
      if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return -1;
      // Buffered bytes may lie beyond the file's end on disk: 100 bytes there and 50 unflushed
      // behind them make the end 150.
      base = std::max<int64_t>(size, f->cch ? f->bufOffset + f->valid : 0);
      break;
    }
    default: return -1;
  }
  // The sum is made in 64 bits, so it cannot overflow before MmioSeekTo checks its range.
  return static_cast<LONG>(MmioSeekTo(*f, base + offset));
}

MMRESULT mmioFlush(HMMIO h, UINT flags) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!Flush(*f)) return MMIOERR_CANNOTWRITE;
  // The flush above has left nothing dirty, so this cannot fail. Dropping the contents makes the
  // next read fetch them from the file again.
  if ((flags & MMIO_EMPTYBUF) && f->cch) MoveBufferTo(*f, f->Tell());
  return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO h, LPMMIOINFO info, UINT) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  long injected;
  if (Injected("mmioGetInfo", &injected)) return static_cast<MMRESULT>(injected);
  InfoOf(*f, h, *info);
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO h, LPCMMIOINFO info, UINT) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  long injected;
  if (Injected("mmioSetInfo", &injected)) return static_cast<MMRESULT>(injected);
  return TakeInfo(*f, *info) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT mmioSetBuffer(HMMIO h, LPSTR buffer, LONG cch, UINT) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (cch < 0) return MMSYSERR_INVALPARAM;
  if (!Flush(*f)) return MMIOERR_CANNOTWRITE;
  int64_t at = f->Tell();
  char* fresh = buffer;
  if (cch > 0 && !buffer) {
    // Allocated before the old buffer is freed, so running out of memory leaves the file with a
    // working one.
    fresh = new (std::nothrow) char[static_cast<size_t>(cch)];
    if (!fresh) return MMIOERR_OUTOFMEMORY;
  }
  FreeBuffer(*f);
  if (cch > 0) {
    f->buf = fresh;
    f->cch = cch;
    f->ownBuf = !buffer;
  }
  // Both forms of the position are set, as the file may have changed between buffered and
  // unbuffered.
  f->bufOffset = at;
  f->pos = at;
  f->next = 0;
  f->valid = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO h, LPMMIOINFO info, UINT flags) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  long injected;
  if (Injected("mmioAdvance", &injected)) return static_cast<MMRESULT>(injected);
  if (!f->cch) return MMIOERR_UNBUFFERED;
  // The caller has moved pchNext itself, so its record must be taken in before the window moves by
  // it.
  if (info && !TakeInfo(*f, *info)) return MMSYSERR_INVALPARAM;
  if (flags == MMIO_WRITE && !f->CanWrite()) return MMIOERR_CANNOTWRITE;
  if (flags == MMIO_READ && !f->CanRead()) return MMIOERR_CANNOTREAD;
  if (!MoveBufferTo(*f, f->bufOffset + f->next)) return MMIOERR_CANNOTWRITE;
  // Only a read refills; after a write advance the buffer is empty, ready for new bytes.
  if (flags == MMIO_READ && !Fill(*f)) return MMIOERR_CANNOTREAD;
  if (info) InfoOf(*f, h, *info);
  return MMSYSERR_NOERROR;
}
