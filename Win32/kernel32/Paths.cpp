// Windows paths to host paths: the drive map, case-blind matching of components, the lookup cache
// and the process's current directory (kept in Windows form, one per drive, as Windows does).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "../Machine.h"
#include "Errors.h"
#include "FileApi.h"
#include "PathsInternal.h"

namespace w32 {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperName(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = Upper(c);
  return u;
}

// A folder that ends in a slash, such as the host root "/", gets no second one; cache keys and
// prefix checks compare these strings byte by byte.
std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// lstat does not follow links, so a link whose target is missing still counts as an existing name.
bool Exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

// ---- the lookup cache: host folder + "/" + upper-case name -> host path found there
struct Cache {
  std::mutex lock;
  std::unordered_map<std::string, std::string> found;
};

Cache& TheCache() {
  static Cache* c = new Cache;
  return *c;
}

constexpr size_t kCacheLimit = 8192;

// The value may be out of date, because the host can change behind the cache; the caller checks
// that the path still exists.
bool CacheGet(const std::string& key, std::string& value) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.lock);
  auto it = c.found.find(key);
  if (it == c.found.end()) return false;
  value = it->second;
  return true;
}

void CachePut(const std::string& key, const std::string& value) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.lock);
  // The whole cache is dropped at the limit. Entries only save folder scans, so losing them costs
  // time, not correctness.
  if (c.found.size() >= kCacheLimit) c.found.clear();
  c.found[key] = value;
}

void CacheErase(const std::string& key) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.lock);
  c.found.erase(key);
}

// Compares whole components: "/a/b/c" is below "/a/b", but "/a/bc" is not. The top must not be
// empty, since its last character is read; the callers rule that out.
bool AtOrBelow(const std::string& path, const std::string& top) {
  if (path.size() < top.size() || path.compare(0, top.size(), top) != 0) return false;
  return path.size() == top.size() || path[top.size()] == '/' || top.back() == '/';
}

// The name in a host folder that equals `name` without regard to case; several such names
// (possible on a case-sensitive host) give the first in byte order, so the choice is stable.
bool ScanFolder(const std::string& dir, const std::string& name, std::string& found) {
  // A folder that cannot be opened gives the same answer as one without a match.
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (struct dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (SameNameNoCase(n, name) && (!any || n < found)) {
      found = n;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

// ---- the current directory
struct Cwd {
  std::mutex lock;
  // False until InitCwdLocked has filled the rest; CurrentDirectoryReset clears it again.
  bool set = false;
  char drive = 'C';
  // Indexed by drive letter minus 'A', so a drive letter stored here must be an upper-case one.
  std::vector<std::string> perDrive[26];  // components below each drive's root
};

Cwd& TheCwd() {
  static Cwd* c = new Cwd;
  return *c;
}

// Where a process starts: the host's current folder when it lies on a drive, else the root of
// drive C (or of the first drive there is).
void InitCwdLocked(Cwd& c) {
  // The caller holds the lock. Each function that reads or changes the directory calls this first,
  // and only the first call after a reset does the work.
  if (c.set) return;
  c.set = true;
  for (auto& v : c.perDrive) v.clear();
  const MachineConfig& m = Machine();
  c.drive = 'C';
  if (!MachineDrive('C') && !m.drives.empty()) c.drive = m.drives.front().letter;
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) {
    std::string win;
    // Runs with the Cwd lock held, so HostToWindowsPath must not ask for the current directory:
    // the mutex is not recursive.
    if (HostToWindowsPath(buf, win) && win.size() >= 3) {
      c.drive = win[0];
      std::string cur;
      // Starts after "C:\" and runs one step past the end to store the last component.
      // "C:\GAMES\DEMO" gives GAMES and DEMO; "C:\" gives none.
      for (size_t i = 3; i <= win.size(); ++i) {
        if (i == win.size() || win[i] == '\\') {
          if (!cur.empty()) c.perDrive[c.drive - 'A'].push_back(cur);
          cur.clear();
        } else {
          cur += win[i];
        }
      }
    }
  }
}

// Separators are not checked, because the parser has already split the path at them.
bool ValidComponent(const std::string& s) {
  for (unsigned char ch : s) {
    if (ch < 32 || ch == '<' || ch == '>' || ch == ':' || ch == '"' || ch == '|' || ch == '?' ||
        ch == '*')
      return false;
  }
  return true;
}

}  // namespace

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string WinPath::Full() const {
  std::string s;
  s += drive;
  s += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

// Returns a copy made under the lock, so the caller can use it while another thread changes the
// directory.
WinPath CurrentDirectory() {
  Cwd& c = TheCwd();
  std::lock_guard<std::mutex> g(c.lock);
  InitCwdLocked(c);
  WinPath p;
  p.drive = c.drive;
  p.parts = c.perDrive[c.drive - 'A'];
  return p;
}

void CurrentDirectoryReset() {
  Cwd& c = TheCwd();
  std::lock_guard<std::mutex> g(c.lock);
  c.set = false;
}

// Works on the text alone and does not ask whether anything exists. The output is written only on
// success.
bool ParseWindowsPath(const char* path, WinPath& out) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  size_t len = std::strlen(path);
  if (len == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // The limit counts the terminator, so the longest path accepted has MAX_PATH - 1 characters.
  if (len >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const char* rest = path;
  WinPath p;
  bool haveDrive = false;
  char first = Upper(path[0]);
  if (first >= 'A' && first <= 'Z' && path[1] == ':') {
    haveDrive = true;
    p.drive = first;
    rest = path + 2;
  } else if (path[1] == ':') {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  {
    Cwd& c = TheCwd();
    std::lock_guard<std::mutex> g(c.lock);
    InitCwdLocked(c);
    if (!haveDrive) p.drive = c.drive;
    // Without a leading separator the path starts from the current directory of its own drive.
    // With drive C in \GAMES, "C:foo" gives C:\GAMES\foo, while "C:\foo" and, on drive C, "\foo"
    // give C:\foo.
    if (!IsSep(rest[0])) p.parts = c.perDrive[p.drive - 'A'];
  }
  std::string cur;
  for (const char* s = rest;; ++s) {
    // The terminator ends a component as a separator does. Doubled and final separators leave an
    // empty component, which is skipped.
    if (*s == '\0' || IsSep(*s)) {
      if (cur == "..") {
        if (!p.parts.empty()) p.parts.pop_back();
      } else if (!cur.empty() && cur != ".") {
        if (!ValidComponent(cur)) {
          SetLastError(ERROR_INVALID_NAME);
          return false;
        }
        p.parts.push_back(cur);
      }
      cur.clear();
      if (*s == '\0') break;
    } else {
      cur += *s;
    }
  }
  // Checked again because a short relative path can grow too long once the current directory is
  // put before it.
  if (p.Full().size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  out = p;
  return true;
}

bool DriveHostRoot(char drive, std::string& root) {
  const DriveInfo* d = MachineDrive(drive);
  if (!d || d->kind == DriveKind::None) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (d->root.empty()) {
    SetLastError(ERROR_NOT_READY);
    return false;
  }
  root = d->root;
  return true;
}

bool HostOfWinPath(const WinPath& p, std::string& host) {
  std::string cur;
  if (!DriveHostRoot(p.drive, cur)) return false;
  // Once a component is missing this turns false, and the remaining ones are appended as given
  // without further lookups.
  bool exists = Exists(cur);
  for (const std::string& part : p.parts) {
    std::string exact = Join(cur, part);
    // The exact spelling comes first: it needs no folder scan, and it picks the right file where
    // names differ only in case.
    if (!exists || Exists(exact)) {
      cur = exact;
      continue;
    }
    // All spellings of a name share one key: "Readme.txt" and "README.txt" in "/c" both give
    // "/c/README.TXT".
    std::string key = Join(cur, UpperName(part));
    std::string found;
    if (CacheGet(key, found)) {
      // A file removed or renamed outside these calls leaves a dead entry, which is erased so that
      // the folder is scanned again.
      if (Exists(found)) {
        cur = found;
        continue;
      }
      CacheErase(key);
    }
    std::string name;
    if (ScanFolder(cur, part, name)) {
      cur = Join(cur, name);
      // Only names that were found are cached. A miss is not, so a file created later is seen at
      // the next lookup.
      CachePut(key, cur);
    } else {
      cur = exact;
      exists = false;
    }
  }
  host = cur;
  return true;
}

// The error comes as an argument because the stat call below can overwrite errno.
void SetErrorForHostPath(int err, const std::string& host) {
  if (err != ENOENT) {
    SetLastErrorFromErrno(err);
    return;
  }
  size_t slash = host.find_last_of('/');
  std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  struct stat st;
  bool parentIsDir = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  SetLastError(parentIsDir ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

bool MapPath(const char* windowsPath, std::string& hostPath) {
  WinPath p;
  if (!ParseWindowsPath(windowsPath, p)) return false;
  return HostOfWinPath(p, hostPath);
}

bool FullWindowsPath(const char* windowsPath, std::string& full) {
  WinPath p;
  if (!ParseWindowsPath(windowsPath, p)) return false;
  full = p.Full();
  return true;
}

// Tries the path as given and with links resolved against each drive's root in both forms, and the
// longest matching root wins. With roots "/data" for D and "/data/c" for C, "/data/c/x" becomes
// "C:\x".
bool HostToWindowsPath(const std::string& hostPath, std::string& windowsPath) {
  if (hostPath.empty() || hostPath[0] != '/') return false;
  std::string real = hostPath;
  char buf[PATH_MAX];
  // Fails for a path that does not exist yet; the path as given is then used for both forms.
  if (::realpath(hostPath.c_str(), buf)) real = buf;
  const DriveInfo* best = nullptr;
  std::string bestRoot, bestPath;
  for (const DriveInfo& d : Machine().drives) {
    if (d.root.empty()) continue;
    std::string roots[2] = {d.root, d.root};
    if (::realpath(d.root.c_str(), buf)) roots[1] = buf;
    for (const std::string& root : roots) {
      const std::string* paths[2] = {&hostPath, &real};
      for (const std::string* path : paths) {
        // Only a longer root replaces the choice, so between equal ones the earlier drive wins,
        // and the path as given wins over the resolved one.
        if (AtOrBelow(*path, root) && (!best || root.size() > bestRoot.size())) {
          best = &d;
          bestRoot = root;
          bestPath = *path;
        }
      }
    }
  }
  if (!best) return false;
  std::string rest = bestPath.substr(bestRoot.size());
  std::string win;
  win += best->letter;
  win += ":\\";
  std::string cur;
  bool firstPart = true;
  // Skipping empty components drops the slash left after the root, so roots with and without a
  // final slash give the same result.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '/') {
      if (!cur.empty()) {
        if (!firstPart) win += '\\';
        win += cur;
        firstPart = false;
      }
      cur.clear();
    } else {
      cur += rest[i];
    }
  }
  windowsPath = win;
  return true;
}

void PathCacheInvalidate(const std::string& hostPath) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> g(c.lock);
  if (hostPath.empty()) {
    c.found.clear();
    return;
  }
  for (auto it = c.found.begin(); it != c.found.end();) {
    // The key is tested as well as the path found, since both begin with the folder that was
    // searched. This is a walk over the whole cache, and erase returns the next entry.
    if (AtOrBelow(it->second, hostPath) || AtOrBelow(it->first, hostPath))
      it = c.found.erase(it);
    else
      ++it;
  }
}

}  // namespace w32

using w32::WinPath;

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string s = w32::CurrentDirectory().Full();
  // The size needed includes the terminator, while the length returned on success does not.
  // "C:\GAMES" has 8 characters: a buffer of 8 returns 9 and is left alone, a buffer of 9 returns
  // 8.
  if (!lpBuffer || nBufferLength <= s.size()) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(lpBuffer, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  WinPath p;
  std::string host;
  if (!w32::ParseWindowsPath(lpPathName, p) || !w32::HostOfWinPath(p, host)) return FALSE;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    w32::SetErrorForHostPath(errno, host);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // Locked only now because ParseWindowsPath takes the same lock and would deadlock if it were
  // already held.
  w32::Cwd& c = w32::TheCwd();
  std::lock_guard<std::mutex> g(c.lock);
  w32::InitCwdLocked(c);
  // Naming a folder on another drive also makes that drive current; the directories of the other
  // drives are kept.
  c.drive = p.drive;
  c.perDrive[p.drive - 'A'] = p.parts;
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  WinPath p;
  if (!w32::ParseWindowsPath(lpFileName, p)) return 0;
  std::string s = p.Full();
  // A name given with a final separator keeps it, as Windows does.
  size_t n = std::strlen(lpFileName);
  // A bare root already ends in its separator, so it gets no second one.
  if (n && w32::IsSep(lpFileName[n - 1]) && !p.parts.empty()) s += '\\';
  if (!lpBuffer || nBufferLength <= s.size()) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(lpBuffer, s.c_str(), s.size() + 1);
  // Reached only when the path fitted; with a buffer too small the file part pointer is left
  // untouched.
  if (lpFilePart) {
    // There is no file part for a root or a path that ends in a separator. For "C:\GAMES\A.TXT" it
    // starts at 14 - 5 = 9, the "A".
    if (p.parts.empty() || s.back() == '\\')
      *lpFilePart = nullptr;
    else
      *lpFilePart = lpBuffer + s.size() - p.parts.back().size();
  }
  return static_cast<DWORD>(s.size());
}
