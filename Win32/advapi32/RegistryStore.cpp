// The registry's store; see RegistryStore.h.
#include "RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "../Machine.h"
#include "../kernel32/Errors.h"
#include "../services/HostFile.h"

namespace w32::reg {
namespace {

struct Store {
  std::mutex lock;
  std::string file;  // host path of registry.reg the copy in memory belongs to
  Tree tree;
  bool loaded = false;
  int heldFd = -1;  // the file last read or written, kept open (see RegistryStore.h)
  struct stat held {};
  bool damaged = false;  // the file read had lines that could not be read
};

Store& TheStore() {
  static Store* s = new Store;  // never destroyed: keys may be used from atexit paths
  return *s;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void Hold(Store& s, int fd, const struct stat& st) {
  if (s.heldFd >= 0 && s.heldFd != fd) ::close(s.heldFd);
  s.heldFd = fd;
  s.held = st;
}

void Forget(Store& s) {
  if (s.heldFd >= 0) ::close(s.heldFd);
  s.heldFd = -1;
  s.held = {};
}

// Brings the copy in memory up to date with registry.reg. Caller holds s.lock.
LONG Refresh(Store& s) {
  std::string file = MachineFile("registry.reg");
  if (file != s.file) {
    Forget(s);
    s.file = file;
    s.tree = Tree();
    s.loaded = false;
    s.damaged = false;
  }
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) return ERROR_CANTREAD;
    if (!s.loaded || s.heldFd >= 0) {
      Forget(s);
      s.tree = Tree();
      s.damaged = false;
      s.loaded = true;
    }
    return ERROR_SUCCESS;
  }
  if (s.loaded && s.heldFd >= 0 && SameFile(st, s.held)) return ERROR_SUCCESS;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Refresh(s) : ERROR_CANTREAD;
  std::string text;
  if (::fstat(fd, &st) != 0 || !host::ReadAll(fd, text)) {
    ::close(fd);
    return ERROR_CANTREAD;
  }
  Tree fresh;
  size_t bad = ParseRegistry(text, fresh);
  s.tree = std::move(fresh);
  s.damaged = bad > 0;
  s.loaded = true;
  Hold(s, fd, st);
  return ERROR_SUCCESS;
}

// A registry.reg made read-only (its owner may not write it, or this user may not) is kept as it
// is: changes fail and the file is never replaced.
bool ReadOnly(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return false;
  if (!(st.st_mode & S_IWUSR)) return true;
  return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

// Writes the tree to registry.reg through a temporary file. Caller holds s.lock and the flock.
bool Save(Store& s) {
  if (s.damaged) {
    std::string keep = s.file + ".damaged";
    ::unlink(keep.c_str());
    if (::link(s.file.c_str(), keep.c_str()) == 0) s.damaged = false;
  }
  host::AtomicFile out(s.file);
  if (!out.Open(0644) || !out.Write(FormatRegistry(s.tree)) || !out.Commit()) return false;
  // The new file stays open, its identity taken after the rename (which changed its ctime).
  int fd = out.Release();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    Forget(s);
    return true;
  }
  Hold(s, fd, st);
  return true;
}

// The exclusive lock that makes a read-modify-write of registry.reg one step for all processes.
class FileLock {
 public:
  explicit FileLock(const std::string& registryFile) {
    std::string name = host::ParentFolder(registryFile) + "/registry.lock";
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

LONG StoreChange(const std::function<LONG(Tree& tree, bool& changed)>& change) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.lock);
  Machine();  // makes the machine folder on first use
  FileLock lock(MachineFile("registry.reg"));
  if (!lock.ok()) return ERROR_CANTWRITE;
  LONG rc = Refresh(s);
  if (rc != ERROR_SUCCESS) return rc;
  Tree before = s.tree;
  bool changed = false;
  rc = change(s.tree, changed);
  if (rc == ERROR_SUCCESS && changed) {
    if (ReadOnly(s.file))
      rc = ERROR_ACCESS_DENIED;
    else if (!Save(s))
      rc = ERROR_CANTWRITE;
  }
  if (rc != ERROR_SUCCESS) s.tree = std::move(before);
  return rc;
}

LONG StoreRead(const std::function<LONG(Tree& tree)>& read) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.lock);
  LONG rc = Refresh(s);
  if (rc != ERROR_SUCCESS) return rc;
  return read(s.tree);
}

}  // namespace w32::reg
