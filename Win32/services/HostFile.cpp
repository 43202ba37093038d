// Host files as the layer itself reads and writes them.
#include "HostFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace w32::host {

// Fewer than n bytes is a normal result, not the end of the file; only 0 means that.
long long ReadSome(int fd, void* buf, size_t n) {
  for (;;) {
    ssize_t r = ::read(fd, buf, n);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

long long ReadFull(int fd, void* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    long long r = ReadSome(fd, static_cast<char*>(buf) + done, n - done);
    // A failure discards the count, although the descriptor has already moved past the bytes read
    // so far.
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<long long>(done);
}

long long WriteFull(int fd, const void* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(fd, static_cast<const char*>(buf) + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      // A write that takes nothing sets no errno and would loop for ever if retried, so it is
      // reported as a full disk.
      if (r == 0) errno = ENOSPC;
      return done ? static_cast<long long>(done) : -1;
    }
    done += static_cast<size_t>(r);
  }
  return static_cast<long long>(done);
}

bool ReadAll(int fd, std::string& out, size_t limit) {
  out.clear();
  char buf[65536];
  for (;;) {
    size_t room = limit - out.size();
    if (room == 0) {
      // Full: one more byte tells a file of exactly `limit` bytes from a longer one.
      char extra;
      long long r = ReadSome(fd, &extra, 1);
      if (r < 0) return false;
      if (r == 0) return true;
      errno = EFBIG;
      return false;
    }
    // Asking for no more than room keeps out within limit. With a limit of 10, a file of 10 bytes
    // succeeds through the extra read above, while one of 11 fails with EFBIG.
    long long r = ReadSome(fd, buf, room < sizeof buf ? room : sizeof buf);
    if (r < 0) return false;
    if (r == 0) return true;
    out.append(buf, static_cast<size_t>(r));
  }
}

bool ReadFile(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder read-only succeeds, so it has to be recognised here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  bool ok = ReadAll(fd, out, limit);
  // Closing may change errno, which must still describe the read.
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

std::string ParentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  size_t i = 0;
  // Makes each prefix in turn: /a/b gives an empty one, which is skipped, then /a, then /a/b.
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string cur = path.substr(0, slash);
    if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  struct stat st;
  // EEXIST was accepted above, but the existing entry may be a plain file, so the final path is
  // checked.
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// Best effort: by the time it is called the new name is already in place, so a failure here is not
// reported.
void SyncFolder(const std::string& folder) {
  int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);
  ::close(d);
}

bool ProcessIsGone(long long pid) {
  // Zero and negative ids address process groups in kill, and larger ones do not fit. Answering
  // false keeps the temporary concerned.
  if (pid <= 0 || pid > INT32_MAX) return false;
  // Signal 0 only tests for existence. EPERM means the process runs under another user, so ESRCH
  // alone counts as gone.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
  DIR* d = ::opendir(ParentFolder(path).c_str());
  if (!d) return;
  const long long self = ::getpid();
  int err = errno;
  while (struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // The suffix must have 1 to 10 characters, enough for the largest 32-bit id, 2147483647; this
    // also keeps the sum below from overflowing.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 10 ||
        name.compare(0, prefix.size(), prefix) != 0)
      continue;
    long long pid = 0;
    bool digits = true;
    for (size_t i = prefix.size(); i < name.size() && digits; ++i) {
      digits = name[i] >= '0' && name[i] <= '9';
      pid = pid * 10 + (name[i] - '0');
    }
    // Only a temporary of a process that no longer runs: a live writer keeps its own.
    if (digits && pid != self && ProcessIsGone(pid)) ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
  errno = err;
}

// tmp_ is built from path_, not from the moved-from parameter, which relies on path_ being
// declared first. Staying in the same folder keeps the rename within one file system.
AtomicFile::AtomicFile(std::string path)
    : path_(std::move(path)), tmp_(path_ + ".tmp." + std::to_string(::getpid())) {}

// Keeps errno, so a failure inside ReplaceFile still reaches its caller. The test is on made_, not
// fd_, because after Release the temporary may still need removing.
AtomicFile::~AtomicFile() {
  int err = errno;
  if (fd_ >= 0) ::close(fd_);
  if (made_ && !committed_) ::unlink(tmp_.c_str());
  errno = err;
}

bool AtomicFile::Open(unsigned mode) {
  RemoveStaleTemporaries(path_);
  // O_TRUNC matters because a leftover bearing this process's own id is not removed by the step
  // before.
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd_ < 0) return false;
  made_ = true;
  // The new file keeps the permission bits of the one it replaces.
  struct stat old;
  if (::stat(path_.c_str(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
  return true;
}

bool AtomicFile::Write(std::string_view data) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // A partial write counts as failure; the temporary is then incomplete and must not be committed.
  return WriteFull(fd_, data.data(), data.size()) == static_cast<long long>(data.size());
}

bool AtomicFile::Sync() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return ::fsync(fd_) == 0;
}

bool AtomicFile::Commit() {
  // The data is synced before the rename, so the final name cannot point at content that has not
  // reached the disk. Sync needs the descriptor, so commit before calling Release.
  if (!Sync() || ::rename(tmp_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  SyncFolder(ParentFolder(path_));
  return true;
}

bool AtomicFile::CommitIfAbsent() {
  // Unlike rename, link fails when the target exists, so the check and the creation are one step.
  if (!Sync() || ::link(tmp_.c_str(), path_.c_str()) != 0) return false;
  SyncFolder(ParentFolder(path_));
  return true;  // the temporary goes with the destructor; the link keeps the file
}

int AtomicFile::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool ReplaceFile(const std::string& path, std::string_view data, unsigned mode) {
  AtomicFile f(path);
  // The first failure skips the rest, and the destructor then removes the temporary, leaving the
  // old file untouched.
  return f.Open(mode) && f.Write(data) && f.Commit();
}

}  // namespace w32::host
