// The _open family: descriptors of the run-time library's own over host descriptors, with the
// Microsoft text mode (CR LF reads as LF, LF writes as CR LF, a read stops at Ctrl-Z).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "../Crt.h"
#include "../Machine.h"
#include "../kernel32/Errors.h"
#include "../services/Effects.h"
#include "../services/HostFile.h"
#include "CrtInternal.h"

namespace crt {

namespace {

// Turns the Win32 error left by a failed path mapping into errno. A code not listed here becomes
// ENOENT, so callers see some errno value for each failure.
void ErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: errno = EINVAL; break;
    default: errno = ENOENT; break;
  }
}

struct Fd {
  bool used = false;
  int host = -1;
  bool text = false;
  // Kept in the slot because the host offset alone cannot say that reading has ended. _lseek
  // clears it.
  bool ctrlZ = false;  // a text-mode read met Ctrl-Z: reads give nothing until a seek
};

struct FdTable {
  std::mutex lock;
  std::vector<Fd> slots;
};

// Allocated once and not freed, so descriptors still work while static objects are being destroyed
// at exit.
FdTable& Table() {
  static FdTable* t = new FdTable;
  return *t;
}

constexpr int kFirstFd = 3;  // 0 to 2 are the standard streams in the Microsoft library
constexpr size_t kMaxFds = 2048;

// The slot of a descriptor, copied out under the lock; false with EBADF for an unknown one.
bool GetFd(int fd, Fd& out) {
  FdTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  size_t i = static_cast<size_t>(fd - kFirstFd);
  // The test against kFirstFd covers the wrapped index: descriptor 1 gives -2, a huge size_t.
  if (fd < kFirstFd || i >= t.slots.size() || !t.slots[i].used) {
    errno = EBADF;
    return false;
  }
  out = t.slots[i];
  return true;
}

void SetCtrlZ(int fd, bool on) {
  FdTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  size_t i = static_cast<size_t>(fd - kFirstFd);
  // The slot is checked again because another thread may have closed the descriptor since GetFd
  // copied it.
  if (fd >= kFirstFd && i < t.slots.size() && t.slots[i].used) t.slots[i].ctrlZ = on;
}

bool WriteAll(int fd, const char* buf, size_t n) {
  return w32::host::WriteFull(fd, buf, n) == static_cast<long long>(n);
}

}  // namespace

int OpenWindowsPath(const char* path, int hostFlags, int hostMode) {
  std::string host, full;
  if (!w32::MapPath(path, host) || !w32::FullWindowsPath(path, full)) {
    ErrnoFromLastError();
    return -1;
  }
  struct stat st;
  // Looked up before the open, since afterwards a new file could not be told from an old one.
  bool existed = ::stat(host.c_str(), &st) == 0;
  // The host would let a directory be opened for reading, so it is refused here.
  if (existed && S_ISDIR(st.st_mode)) {
    errno = EACCES;
    return -1;
  }
  int fd = ::open(host.c_str(), hostFlags | O_CLOEXEC, hostMode);
  if (fd >= 0 && !existed) {
    // The path did not exist a moment ago, so what the path cache holds for it may be out of date.
    w32::PathCacheInvalidate(host);
    w32::Effect("file-create").Str("path", full).Emit();
  }
  return fd;
}

}  // namespace crt

using crt::Fd;

int _open(const char* path, int oflag, ...) {
  int flags;
  switch (oflag & 3) {
    case _O_RDONLY: flags = O_RDONLY; break;
    case _O_WRONLY: flags = O_WRONLY; break;
    case _O_RDWR: flags = O_RDWR; break;
    default: errno = EINVAL; return -1;
  }
  int mode = 0666;
  if (oflag & _O_CREAT) {
    va_list ap;
    // The third argument is read only with _O_CREAT, the one case in which callers must pass it.
    va_start(ap, oflag);
    int pmode = va_arg(ap, int);
    va_end(ap);
    flags |= O_CREAT;
    // Of the permission argument only the write bit counts: without it a new file is read-only
    // (0444), with it 0666 less the umask.
    if (!(pmode & _S_IWRITE)) mode = 0444;
  }
  if (oflag & _O_APPEND) flags |= O_APPEND;
  if (oflag & _O_TRUNC) flags |= O_TRUNC;
  if (oflag & _O_EXCL) flags |= O_EXCL;
  int host = crt::OpenWindowsPath(path, flags, mode);
  if (host < 0) return -1;
  crt::FdTable& t = crt::Table();
  std::lock_guard<std::mutex> g(t.lock);
  // The lowest free slot is reused, so after descriptors 3, 4 and 5 are opened and 4 is closed,
  // the next open returns 4.
  size_t i = 0;
  while (i < t.slots.size() && t.slots[i].used) ++i;
  if (i == t.slots.size()) {
    if (t.slots.size() >= crt::kMaxFds) {
      ::close(host);
      errno = EMFILE;
      return -1;
    }
    t.slots.emplace_back();
  }
  Fd& f = t.slots[i];
  f.used = true;
  f.host = host;
  // Text is the default; only _O_BINARY turns translation off.
  f.text = (oflag & _O_BINARY) == 0;
  f.ctrlZ = false;
  return static_cast<int>(i) + crt::kFirstFd;
}

int _close(int fd) {
  crt::FdTable& t = crt::Table();
  std::lock_guard<std::mutex> g(t.lock);
  size_t i = static_cast<size_t>(fd - crt::kFirstFd);
  if (fd < crt::kFirstFd || i >= t.slots.size() || !t.slots[i].used) {
    errno = EBADF;
    return -1;
  }
  int r = ::close(t.slots[i].host);
  // The slot is freed even when the host close reports an error, so the number can be handed out
  // again.
  t.slots[i] = Fd();
  return r == 0 ? 0 : -1;
}

int _read(int fd, void* buffer, unsigned int count) {
  Fd f;
  if (!crt::GetFd(fd, f)) return -1;
  if (!buffer && count) {
    errno = EINVAL;
    return -1;
  }
  // The result is an int, so a larger count could not be reported.
  if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
  char* out = static_cast<char*>(buffer);
  if (!f.text) {
    size_t done = 0;
    while (done < count) {
      long long r = w32::host::ReadSome(f.host, out + done, count - done);
      // Bytes already read are returned before an error is; the error shows only if nothing was
      // read.
      if (r < 0) return done ? static_cast<int>(done) : -1;
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return static_cast<int>(done);
  }
  if (f.ctrlZ) return 0;
  size_t done = 0;
  char raw[4096];
  while (done < count) {
    // Translation only shrinks the data, so asking for no more raw bytes than there is room for
    // keeps out from overflowing. The loop goes round again for what CR LF pairs took away.
    size_t want = count - done < sizeof raw ? count - done : sizeof raw;
    long long n = w32::host::ReadSome(f.host, raw, want);
    if (n < 0) return done ? static_cast<int>(done) : -1;
    if (n == 0) break;
    for (long long i = 0; i < n; ++i) {
      char c = raw[i];
      if (c == 0x1A) {
        // The end of a text file: the Ctrl-Z stays the next byte of the file.
        ::lseek(f.host, -static_cast<off_t>(n - i), SEEK_CUR);
        crt::SetCtrlZ(fd, true);
        return static_cast<int>(done);
      }
      if (c == '\r') {
        if (i + 1 < n) {
          if (raw[i + 1] == '\n') {
            ++i;
            c = '\n';
          }
        } else {
          char next;
          // The CR is the last byte of this block, so its LF may still be in the file. With count
          // 1 and the file at CR LF, the extra byte is the LF and one '\n' is returned; any other
          // byte is put back by the seek below.
          if (w32::host::ReadSome(f.host, &next, 1) == 1) {
            if (next == '\n')
              c = '\n';
            else
              ::lseek(f.host, -1, SEEK_CUR);
          }
        }
      }
      out[done++] = c;
    }
  }
  return static_cast<int>(done);
}

int _write(int fd, const void* buffer, unsigned int count) {
  Fd f;
  if (!crt::GetFd(fd, f)) return -1;
  if (!buffer && count) {
    errno = EINVAL;
    return -1;
  }
  if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
  const char* in = static_cast<const char*>(buffer);
  if (!f.text) return crt::WriteAll(f.host, in, count) ? static_cast<int>(count) : -1;
  std::string out;
  out.reserve(count + count / 8);
  for (unsigned int i = 0; i < count; ++i) {
    // An LF gains a CR whatever stands before it, so CR LF in the buffer is written as CR CR LF.
    if (in[i] == '\n') out += '\r';
    out += in[i];
  }
  // Reports the caller's count, not the longer one on disk: "a\n" writes 3 bytes and returns 2.
  return crt::WriteAll(f.host, out.data(), out.size()) ? static_cast<int>(count) : -1;
}

long _lseek(int fd, long offset, int origin) {
  Fd f;
  if (!crt::GetFd(fd, f)) return -1;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) {
    errno = EINVAL;
    return -1;
  }
  // Offsets are raw file bytes in text mode too, so they count the CRs that _read drops.
  off_t at = ::lseek(f.host, offset, whence);
  if (at < 0) return -1;
  // Only a seek that succeeded lets a text-mode descriptor read again after Ctrl-Z.
  crt::SetCtrlZ(fd, false);
  return static_cast<long>(at);
}

long _filelength(int fd) {
  Fd f;
  if (!crt::GetFd(fd, f)) return -1;
  struct stat st;
  if (::fstat(f.host, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

int _access(const char* path, int mode) {
  std::string host;
  if (!w32::MapPath(path, host)) {
    crt::ErrnoFromLastError();
    return -1;
  }
  int how = F_OK;
  // Bit 2 asks for writing and bit 4 for reading, so 6 asks for both; with neither, only existence
  // is tested.
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return ::access(host.c_str(), how) == 0 ? 0 : -1;
}
