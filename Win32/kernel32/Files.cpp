// File handles (CreateFileA, OpenFile and the _lopen family over one kind of table object) and the
// calls on files and folders by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "../Machine.h"
#include "../services/Effects.h"
#include "../services/HostFile.h"
#include "Errors.h"
#include "FileApi.h"
#include "Handles.h"
#include "PathsInternal.h"

namespace w32 {
namespace {

// Maps Windows file calls onto POSIX descriptors and host paths. OpenFile (with _lopen and _lcreat
// on top of it) and CreateFileA both reach OpenByName, which puts a FileObject into the handle
// table. Later calls look the object up through GetFile, work on its fd and set the thread's last
// error on failure. Calls by name resolve the name to a host path first and then act on that path.
// Once a name has been added to or removed from a host folder, PathCacheInvalidate must follow.
void LogCreate(const std::string& win) { Effect("file-create").Str("path", win).Emit(); }
void LogDelete(const std::string& win) { Effect("file-delete").Str("path", win).Emit(); }

// Owns the descriptor. The table and running calls share the object, so the file closes when the
// last reference goes, which may be later than the removal of the handle.
struct FileObject : Object {
  FileObject() : Object(ObjKind::File) {}
  ~FileObject() override {
    if (fd >= 0) ::close(fd);
    // The cache is invalidated and the deletion logged only if unlink succeeded, so a file that is
    // already gone isn't reported twice.
    if (deleteOnClose && ::unlink(host.c_str()) == 0) {
      PathCacheInvalidate(host);
      LogDelete(win);
    }
  }
  int fd = -1;
  std::string host, win;
  bool deleteOnClose = false;
};

// The returned reference keeps the descriptor open for the whole call, even if the handle is
// removed meanwhile. A handle of another object kind is refused like an unknown one.
std::shared_ptr<FileObject> GetFile(const void* h) {
  auto f = HandleGetAs<FileObject>(h, ObjKind::File);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

std::shared_ptr<FileObject> GetFile(HFILE h) {
  // HFILE is signed: HFILE_ERROR (-1) would turn into a huge handle value in the cast below.
  if (h <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return GetFile(ToHandle(static_cast<uintptr_t>(h)));
}

// Opens or creates a file by Windows name. Returns the handle value (0 with the last error on
// failure); `full` receives the full Windows path whenever the name could be parsed.
uintptr_t OpenByName(LPCSTR name, bool rd, bool wr, DWORD disposition, bool deleteOnClose,
                     std::string* full) {
  WinPath p;
  if (!ParseWindowsPath(name, p)) return 0;
  if (full) *full = p.Full();
  std::string host;
  if (!HostOfWinPath(p, host)) return 0;
  // No components means the root of a drive, which can't be opened as a file.
  if (p.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  struct stat st;
  // Taken before the open, because a successful open with O_CREAT doesn't tell whether it made the
  // file. The log entry and the final last error both depend on it.
  bool existed = ::stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // Keeps the descriptor from leaking into programs started with exec.
  int flags = O_CLOEXEC;
  bool truncate = false;
  switch (disposition) {
    // O_EXCL leaves the existence test to the open itself, so a file that appears after the stat
    // above still makes the call fail.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
      flags |= O_CREAT;
      truncate = true;
      break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      truncate = true;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  // Truncation needs write access on the host even when the caller asked only to read.
  bool hostWrite = wr || truncate;
  // Read-only access with CREATE_ALWAYS gives O_RDWR, write-only access gives O_WRONLY, and no
  // access bits with OPEN_EXISTING gives O_RDONLY.
  flags |= (rd || !hostWrite) ? (hostWrite ? O_RDWR : O_RDONLY) : O_WRONLY;
  if (truncate) flags |= O_TRUNC;
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    SetErrorForHostPath(errno, host);
    return 0;
  }
  auto obj = std::make_shared<FileObject>();
  obj->fd = fd;
  obj->host = host;
  obj->win = p.Full();
  obj->deleteOnClose = deleteOnClose;
  // The open succeeded on a name that wasn't there before, so it created the file and the folder's
  // cached contents are out of date.
  if (!existed) {
    PathCacheInvalidate(host);
    LogCreate(obj->win);
  }
  uintptr_t h = HandleAdd(obj);
  if (!h) {
    // The object dies on return and its destructor closes fd. Without this reset it would also
    // delete the file, though the caller never got a handle.
    obj->deleteOnClose = false;
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return 0;
  }
  // Windows tells a create that met an existing file by the last error.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return h;
}

// The file of a read or write of n bytes at buf; null, with the last error set, for an unknown
// handle or a missing buffer.
std::shared_ptr<FileObject> IoFile(HANDLE h, const void* buf, DWORD n) {
  auto f = GetFile(h);
  // A null buffer is accepted when n is 0, so an empty read or write still succeeds.
  if (f && !buf && n > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return f;
}

// A read or write error on a handle that exists: EBADF there means the access was not granted.
void SetIoError(int err) {
  if (err == EBADF)
    SetLastError(ERROR_ACCESS_DENIED);
  else
    SetLastErrorFromErrno(err);
}

// A FILETIME counts 100-nanosecond steps from 1601, and 11644473600 is the number of seconds from
// then to 1970. A time of 1 s and 500 ns gives 116444736010000005, split into two 32-bit halves.
void ToFileTime(const struct timespec& ts, FILETIME* ft) {
  if (!ft) return;
  unsigned long long t =
      (static_cast<unsigned long long>(ts.tv_sec) + 11644473600ull) * 10000000ull +
      static_cast<unsigned long long>(ts.tv_nsec) / 100;
  ft->dwLowDateTime = static_cast<DWORD>(t);
  ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

// True means that a host path could be formed, not that anything exists there. Callers return at
// once on false and set no error of their own.
bool ResolveName(LPCSTR name, WinPath& p, std::string& host) {
  return ParseWindowsPath(name, p) && HostOfWinPath(p, host);
}

// On success `created` tells the caller whether the target is a new name, which decides about
// cache and log.
bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists,
                  bool& created) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetErrorForHostPath(errno, from);
    return false;
  }
  struct stat st;
  // A folder can be opened with O_RDONLY, so it has to be refused here, before the target is
  // created or truncated.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat tst;
  created = ::stat(to.c_str(), &tst) != 0;
  // The source's permission bits apply to a newly created target, less the umask; a target that
  // exists keeps its own. With failIfExists, O_EXCL makes the open fail before anything is
  // truncated.
  int out =
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
             st.st_mode & 0777);
  if (out < 0) {
    // Saved because the close that follows may change errno.
    int e = errno;
    ::close(in);
    if (e == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      SetErrorForHostPath(e, to);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    long long n = host::ReadFull(in, buf, sizeof buf);
    if (n < 0) {
      ok = false;
      SetLastErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    if (host::WriteFull(out, buf, static_cast<size_t>(n)) != n) {
      ok = false;
      SetLastErrorFromErrno(errno);
      break;
    }
  }
  ::close(in);
  // Some file systems report a failed write only at close, so its result counts too. An earlier
  // error is kept, though the close still runs.
  if (::close(out) != 0 && ok) {
    ok = false;
    SetLastErrorFromErrno(errno);
  }
  return ok;
}

}  // namespace
}  // namespace w32

using namespace w32;

// ---------------------------------------------------------------- OpenFile and the _lopen family

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT of, UINT uStyle) {
  OFSTRUCT local;
  // With a record of its own the function can fill `of` without null tests. The local one holds no
  // name yet, so OF_REOPEN must not read from it.
  if (!of) of = &local;
  std::string name = lpFileName ? lpFileName : "";
  // Must come before the memset, which wipes the name. The length is bounded in case the caller's
  // record has no terminating null.
  if ((uStyle & OF_REOPEN) && of != &local)
    name.assign(of->szPathName, strnlen(of->szPathName, OFS_MAXPATHNAME));
  std::memset(of, 0, sizeof *of);
  of->cBytes = sizeof *of;
  // Copies the current last error into the record, so it must run before another call changes that
  // number.
  auto fail = [&]() {
    of->nErrCode = static_cast<WORD>(GetLastError());
    return HFILE_ERROR;
  };
  WinPath p;
  if (!ParseWindowsPath(name.c_str(), p)) return fail();
  std::string full = p.Full();
  // Only the record gets the shortened path; the calls below use the whole of `full`.
  std::snprintf(of->szPathName, sizeof of->szPathName, "%s", full.c_str());
  const DriveInfo* d = MachineDrive(p.drive);
  of->fFixedDisk = d && d->kind != DriveKind::Removable && d->kind != DriveKind::CdRom ? 1 : 0;
  // Returns before the file itself is looked at, so OF_PARSE also succeeds for a name that doesn't
  // exist.
  if (uStyle & OF_PARSE) return 0;
  if (uStyle & OF_DELETE) return DeleteFileA(full.c_str()) ? TRUE : fail();
  bool rd, wr;
  DWORD disposition = OPEN_EXISTING;
  if (uStyle & OF_CREATE) {
    rd = wr = true;  // a created file can be written whatever the access bits say
    disposition = CREATE_ALWAYS;
  } else {
    // The low two bits hold the access mode. OF_READ and the undefined value 3 both end in the
    // default case and open for reading.
    switch (uStyle & 3) {
      case OF_WRITE:
        rd = false;
        wr = true;
        break;
      case OF_READWRITE: rd = wr = true; break;
      default:
        rd = true;
        wr = false;
        break;
    }
  }
  uintptr_t h = OpenByName(full.c_str(), rd, wr, disposition, false, nullptr);
  if (!h) return fail();
  // An HFILE is an int, so a larger handle value couldn't be passed back. The handle is removed
  // instead of being returned cut.
  if (h > static_cast<uintptr_t>(INT_MAX)) {
    HandleRemove(h);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return fail();
  }
  if (uStyle & OF_EXIST) HandleRemove(h);  // a test only: the file is closed again
  // OpenByName leaves ERROR_ALREADY_EXISTS after CREATE_ALWAYS on an existing file; here that
  // counts as plain success.
  SetLastError(ERROR_SUCCESS);
  return static_cast<HFILE>(h);
}

// The mask 0x73 keeps the access bits (0x03) and the share bits (0x70). Stray bits such as
// OF_DELETE or OF_CREATE therefore can't turn an open into a deletion or a truncation.
HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  OFSTRUCT of;
  return OpenFile(lpPathName, &of, static_cast<UINT>(iReadWrite & 0x73));
}

// An existing file is emptied, and the handle can be read as well as written.
HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  OFSTRUCT of;
  return OpenFile(lpPathName, &of, OF_CREATE | OF_READWRITE);
}

// The _hread family is the handle calls on the handle an HFILE is (0 and below are none).
long _hread(HFILE hFile, LPVOID lpBuffer, long lBytes) {
  if (!GetFile(hFile)) return HFILE_ERROR;
  if (lBytes < 0 || (!lpBuffer && lBytes > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  // ReadFile counts in DWORDs; a larger request is read in parts.
  HANDLE h = ToHandle(static_cast<uintptr_t>(hFile));
  long done = 0;
  while (done < lBytes) {
    // Where long has 64 bits, a request for 5000000000 bytes runs as 2147483647, 2147483647 and
    // 705032706.
    DWORD step = static_cast<DWORD>(std::min<long>(lBytes - done, 0x7FFFFFFF)), got = 0;
    if (!ReadFile(h, static_cast<char*>(lpBuffer) + done, step, &got, nullptr)) return HFILE_ERROR;
    done += static_cast<long>(got);
    // ReadFile succeeds with a short count at the end of the file, so this ends the loop without
    // an error.
    if (got < step) break;
  }
  return done;
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  // Matters where long has 32 bits: the cap keeps the cast below from going negative. With a
  // 64-bit long the cast gives 0xFFFFFFFF and nothing is cut.
  if (uBytes > static_cast<UINT>(LONG_MAX)) uBytes = static_cast<UINT>(LONG_MAX);
  return static_cast<UINT>(_hread(hFile, lpBuffer, static_cast<long>(uBytes)));
}

long _hwrite(HFILE hFile, LPCSTR lpBuffer, long lBytes) {
  if (!GetFile(hFile)) return HFILE_ERROR;
  if (lBytes < 0 || (!lpBuffer && lBytes > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  HANDLE h = ToHandle(static_cast<uintptr_t>(hFile));
  // A write of nothing sets the end of the file at the current position.
  if (lBytes == 0) return SetEndOfFile(h) ? 0 : HFILE_ERROR;
  long done = 0;
  while (done < lBytes) {
    DWORD step = static_cast<DWORD>(std::min<long>(lBytes - done, 0x7FFFFFFF)), put = 0;
    BOOL ok = WriteFile(h, lpBuffer + done, step, &put, nullptr);
    // Added before the test of ok, because WriteFile reports the bytes written even when it fails
    // for a short write.
    done += static_cast<long>(put);
    // A write cut short (the disk full) gives the bytes that were written.
    if (!ok) return done ? done : HFILE_ERROR;
  }
  return done;
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
  if (uBytes > static_cast<UINT>(LONG_MAX)) uBytes = static_cast<UINT>(LONG_MAX);
  return static_cast<UINT>(_hwrite(hFile, lpBuffer, static_cast<long>(uBytes)));
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  if (!GetFile(hFile)) return HFILE_ERROR;
  // The null high part makes SetFilePointer refuse positions above 0xFFFFFFFE, so the failure
  // value can't be a real position.
  DWORD at = SetFilePointer(ToHandle(static_cast<uintptr_t>(hFile)), lOffset, nullptr,
                            static_cast<DWORD>(iOrigin));
  return at == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(at);
}

HFILE _lclose(HFILE hFile) {
  // Checks the kind first, so that _lclose can't remove a handle that belongs to something other
  // than a file.
  if (!GetFile(hFile)) return HFILE_ERROR;
  HandleRemove(static_cast<uintptr_t>(hFile));
  return 0;
}

// ---------------------------------------------------------------- CreateFileA and handle calls

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  // Execute access counts as reading. With no access bits at all both flags are false and the file
  // is opened read-only, which is enough for GetFileSize or GetFileTime.
  bool rd =
      (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA)) != 0;
  bool wr =
      (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  uintptr_t h = OpenByName(lpFileName, rd, wr, dwCreationDisposition,
                           (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0, nullptr);
  // Failure is INVALID_HANDLE_VALUE here, not the 0 that OpenByName uses.
  return h ? ToHandle(h) : INVALID_HANDLE_VALUE;
}

// The count is zeroed first, so it is 0 after a failure. At the end of the file the call succeeds
// with a count of 0.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD n, LPDWORD lpRead, LPOVERLAPPED lpOverlapped) {
  if (lpRead) *lpRead = 0;
  auto f = IoFile(hFile, lpBuffer, n);
  if (!f) return FALSE;
  long long got = host::ReadFull(f->fd, lpBuffer, n);
  if (got < 0) {
    SetIoError(errno);
    return FALSE;
  }
  if (lpRead) *lpRead = static_cast<DWORD>(got);
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD n, LPDWORD lpWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpWritten) *lpWritten = 0;
  auto f = IoFile(hFile, lpBuffer, n);
  if (!f) return FALSE;
  long long put = host::WriteFull(f->fd, lpBuffer, n);
  if (put < 0) {
    SetIoError(errno);
    return FALSE;
  }
  if (lpWritten) *lpWritten = static_cast<DWORD>(put);
  // Some bytes went out but not all: the call fails, yet the count stays set so that _hwrite can
  // return it.
  if (put < static_cast<long long>(n)) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistance, LONG* lpHigh, DWORD dwMoveMethod) {
  auto f = GetFile(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance: high -1 and low 0xFFFFFFF0
  // give -16. Without it the low half is itself signed.
  long long distance =
      lpHigh ? static_cast<long long>(
                   (static_cast<unsigned long long>(static_cast<DWORD>(*lpHigh)) << 32) |
                   static_cast<DWORD>(lDistance))
             : static_cast<long long>(lDistance);
  long long base;
  if (dwMoveMethod == FILE_BEGIN) {
    base = 0;
  } else if (dwMoveMethod == FILE_CURRENT) {
    base = ::lseek(f->fd, 0, SEEK_CUR);
  } else if (dwMoveMethod == FILE_END) {
    // The size comes from fstat rather than a seek to the end, so the file pointer stays put if a
    // later check fails.
    struct stat st;
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  long long target = base + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the caller sees 32 bits, and 0xFFFFFFFF is the failure value, so
  // 0xFFFFFFFE is the last position allowed.
  if (!lpHigh && target > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  // Written after the seek has succeeded; on failure the caller's high part is unchanged.
  if (lpHigh) *lpHigh = static_cast<LONG>(target >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = GetFile(hFile);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  unsigned long long size = static_cast<unsigned long long>(st.st_size);
  // A file of 5368709120 bytes gives high 1 and low 1073741824. A caller that passes null gets the
  // low half with no sign of the rest.
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(f->fd, at) != 0) {
    // ftruncate may report EINVAL for a descriptor not open for writing. Passing it on as EBADF
    // makes SetIoError answer ERROR_ACCESS_DENIED.
    SetIoError(errno == EINVAL ? EBADF : errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  ::fdatasync(f->fd);
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime,
                 FILETIME* lpLastWriteTime) {
  auto f = GetFile(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // The creation time is filled from the last write time, so the two are equal. ToFileTime skips
  // null pointers, so a caller may ask for just some of the times.
  ToFileTime(st.st_mtim, lpCreationTime);
  ToFileTime(st.st_atim, lpLastAccessTime);
  ToFileTime(st.st_mtim, lpLastWriteTime);
  return TRUE;
}

// ---------------------------------------------------------------- by name

BOOL DeleteFileA(LPCSTR lpFileName) {
  WinPath p;
  std::string host;
  if (!ResolveName(lpFileName, p, host)) return FALSE;
  struct stat st;
  if (p.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // lstat looks at the link itself, so a symbolic link is deleted without touching its target,
  // even if it points to a folder or to nothing.
  if (::lstat(host.c_str(), &st) != 0) {
    SetErrorForHostPath(errno, host);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    SetErrorForHostPath(errno, host);
    return FALSE;
  }
  PathCacheInvalidate(host);
  LogDelete(p.Full());
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  WinPath p;
  std::string host;
  if (!ResolveName(lpPathName, p, host)) return FALSE;
  if (p.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::mkdir(host.c_str(), 0777) != 0) {
    int e = errno;
    // A taken name and a missing parent get numbers other than those of SetLastErrorFromErrno,
    // which would give ERROR_FILE_EXISTS and ERROR_FILE_NOT_FOUND.
    if (e == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else if (e == ENOENT || e == ENOTDIR)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      SetLastErrorFromErrno(e);
    return FALSE;
  }
  PathCacheInvalidate(host);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  WinPath p;
  std::string host;
  if (!ResolveName(lpPathName, p, host)) return FALSE;
  if (p.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) {
    SetErrorForHostPath(errno, host);
    return FALSE;
  }
  int r;
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder is removed as the folder entry it stands for; the target stays.
    struct stat target;
    if (::stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    r = ::unlink(host.c_str());
  } else if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  } else {
    r = ::rmdir(host.c_str());
  }
  if (r != 0) {
    int e = errno;
    // POSIX lets rmdir report a folder with contents by either number.
    if (e == ENOTEMPTY || e == EEXIST)
      SetLastError(ERROR_DIR_NOT_EMPTY);
    else
      SetLastErrorFromErrno(e);
    return FALSE;
  }
  PathCacheInvalidate(host);
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  WinPath p;
  std::string host;
  if (!ResolveName(lpFileName, p, host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, so a link to a folder has the folder's attributes. A drive's root is
  // allowed here, unlike in the calls that change names.
  if (::stat(host.c_str(), &st) != 0) {
    SetErrorForHostPath(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Only the owner's write bit counts: a file with mode 0444 gives ARCHIVE and READONLY, 0x21.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  WinPath pf, pt;
  std::string from, to;
  if (!ResolveName(lpExistingFileName, pf, from) || !ResolveName(lpNewFileName, pt, to))
    return FALSE;
  if (pf.parts.empty() || pt.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat sf, st;
  if (::lstat(from.c_str(), &sf) != 0) {
    SetErrorForHostPath(errno, from);
    return FALSE;
  }
  // Existing names match without regard to case, so moving menu.txt to MENU.TXT resolves both
  // names to the same host path.
  if (to == from) {
    // A change of case only: the new name is the one given, in the same folder.
    to = host::ParentFolder(from) + "/" + pt.parts.back();
    if (to == from) return TRUE;
  } else if (::lstat(to.c_str(), &st) == 0) {
    // Checked beforehand because rename would silently replace an existing file.
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    int e = errno;
    // EXDEV means the two paths lie on different file systems. Files go on to the copy below, but
    // a folder is refused because CopyHostFile handles single files.
    if (e != EXDEV || S_ISDIR(sf.st_mode)) {
      if (e == ENOENT)
        SetLastError(ERROR_PATH_NOT_FOUND);
      else if (e == EXDEV)
        SetLastError(ERROR_ACCESS_DENIED);
      else
        SetLastErrorFromErrno(e);
      return FALSE;
    }
    // Another host file system: copy, then remove the original.
    bool created = false;
    // The target must still be new, which keeps the rule that a move never replaces a file.
    if (!CopyHostFile(from, to, true, created)) return FALSE;
    ::unlink(from.c_str());
  }
  PathCacheInvalidate(from);
  PathCacheInvalidate(to);
  Effect("file-move").Str("from", pf.Full()).Str("to", pt.Full()).Emit();
  return TRUE;
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  WinPath pf, pt;
  std::string from, to;
  if (!ResolveName(lpExistingFileName, pf, from) || !ResolveName(lpNewFileName, pt, to))
    return FALSE;
  if (pt.parts.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Opening the target with O_TRUNC would empty the source before its first byte was read.
  if (from == to) {
    SetLastError(bFailIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  bool created = false;
  if (!CopyHostFile(from, to, bFailIfExists != 0, created)) return FALSE;
  // Overwriting an existing file adds no name to the folder, so neither the cache nor the log is
  // touched.
  if (created) {
    PathCacheInvalidate(to);
    LogCreate(pt.Full());
  }
  return TRUE;
}
