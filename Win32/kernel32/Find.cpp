// FindFirstFileA / FindNextFileA / FindClose: a sorted snapshot of one folder's matching entries.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Errors.h"
#include "FileApi.h"
#include "Handles.h"
#include "PathsInternal.h"

namespace w32 {
namespace {

// Serves file searches from a snapshot. FindFirstFileA splits its argument into folder and
// pattern, reads the folder once, has WildcardMatch choose the names and Describe fill a record
// for each, then sorts the records and keeps them in a FindObject behind a handle. FindNextFileA
// only copies the next stored record, so changes made to the folder after the first call are not
// seen. FindClose drops the handle, and the snapshot goes with its last holder.
struct FindObject : Object {
  FindObject() : Object(ObjKind::FindFile) {}
  std::vector<WIN32_FIND_DATAA> entries;
  // Index of the record the next call returns. It starts at 1 after a successful FindFirstFileA,
  // which has already handed out record 0.
  size_t next = 0;
};

// Folds ASCII letters only, whatever the locale; other bytes must match exactly. Glob and SortKey
// share it, so matching and ordering agree on case.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Plain wildcard match, * any run and ? one character, without regard to case.
bool Glob(const char* p, const char* n) {
  // star is the pattern just after the latest '*', and resume is where in the name that star's run
  // currently ends. Only the latest star needs retrying.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = ++p;
      resume = n;
    } else if (*p == '?' || (*p && Fold(*p) == Fold(*n))) {
      ++p;
      ++n;
    } else if (star) {
      // On a mismatch the star swallows one more character and matching restarts behind it. With
      // "*ab" and "aab", 'b' fails on the second 'a', resume moves to 1, and "ab" then matches.
      p = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

// The Windows reading of a pattern: "*.*" is every name, "NAME.*" takes the name without an
// extension too, and a final dot ("*.") asks for names without one.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Glob alone would demand a dot for "*.*", so names without one need this case.
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern == "." || pattern == "..") return pattern == name;
  if (Glob(pattern.c_str(), name.c_str())) return true;
  size_t n = pattern.size();
  // "README.*" is retried as "README", which accepts the bare name.
  if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 &&
      Glob(pattern.substr(0, n - 2).c_str(), name.c_str()))
    return true;
  // "READ*." is retried as "READ*" for names without a dot: "README" passes, "READ.ME" does not.
  if (n >= 2 && pattern[n - 1] == '.' && pattern[n - 2] != '.' &&
      name.find('.') == std::string::npos && Glob(pattern.substr(0, n - 1).c_str(), name.c_str()))
    return true;
  return false;
}

namespace {

void FileTimeOf(const struct timespec& ts, FILETIME& ft) {
  // FILETIME counts 100-nanosecond ticks from 1601, and 11644473600 is the seconds from there to
  // 1970. A tv_sec of 0 gives 116444736000000000.
  unsigned long long t =
      (static_cast<unsigned long long>(ts.tv_sec) + 11644473600ull) * 10000000ull +
      static_cast<unsigned long long>(ts.tv_nsec) / 100;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
}

void Describe(const std::string& host, const std::string& name, WIN32_FIND_DATAA& fd) {
  // Fields not set below stay zero, such as the size of a folder or of an unfollowed link.
  std::memset(&fd, 0, sizeof fd);
  std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
  struct stat st;
  // An entry that cannot be examined, perhaps deleted since readdir, is still listed, with zero
  // times and size.
  if (::lstat(host.c_str(), &st) != 0) {
    fd.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    return;
  }
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (::stat(host.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) {
      st = target;  // a link to a file reads as the file
    } else {
      // A link to a folder (or to nothing) is never reported as a folder: tree walkers would
      // follow it and could loop for ever.
      fd.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
      FileTimeOf(st.st_mtim, fd.ftCreationTime);
      fd.ftLastAccessTime = fd.ftLastWriteTime = fd.ftCreationTime;
      return;
    }
  }
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Only the owner's write bit counts, not whether this process could write.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  fd.dwFileAttributes = a;
  if (!S_ISDIR(st.st_mode)) {
    unsigned long long size = static_cast<unsigned long long>(st.st_size);
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd.nFileSizeLow = static_cast<DWORD>(size);
  }
  FileTimeOf(st.st_mtim, fd.ftCreationTime);
  FileTimeOf(st.st_atim, fd.ftLastAccessTime);
  FileTimeOf(st.st_mtim, fd.ftLastWriteTime);
}

// Orders "." first, ".." second, then names without regard to case. Names equal but for case fall
// back to a byte comparison, so "A" precedes "a" and the order does not depend on readdir.
bool SortKey(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  auto rank = [](const char* n) {
    return std::strcmp(n, ".") == 0 ? 0 : std::strcmp(n, "..") == 0 ? 1 : 2;
  };
  int ra = rank(a.cFileName), rb = rank(b.cFileName);
  if (ra != rb) return ra < rb;
  for (size_t i = 0;; ++i) {
    char x = Fold(a.cFileName[i]), y = Fold(b.cFileName[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    if (!x) break;
  }
  return std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace
}  // namespace w32

using namespace w32;

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string all = lpFileName;
  size_t sep = all.find_last_of("\\/");
  std::string dir, pattern;
  if (sep != std::string::npos) {
    // The separator stays with the folder: "C:\*.txt" searches "C:\", while "C:*.txt" gives the
    // bare "C:" below.
    dir = all.substr(0, sep + 1);
    pattern = all.substr(sep + 1);
  } else if (all.size() >= 2 && all[1] == ':') {
    dir = all.substr(0, 2);
    pattern = all.substr(2);
  } else {
    dir = ".";
    pattern = all;
  }
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  for (unsigned char c : pattern) {
    if (c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|') {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
  }
  WinPath p;
  std::string host;
  if (!ParseWindowsPath(dir.c_str(), p) || !HostOfWinPath(p, host)) return INVALID_HANDLE_VALUE;
  DIR* d = ::opendir(host.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto obj = std::make_shared<FindObject>();
  bool atRoot = p.parts.empty();
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    bool dots = name == "." || name == "..";
    if (dots && atRoot) continue;  // a drive's root has no "." or ".."
    // cFileName is a fixed array, and Describe copies the name with its terminator unchecked, so
    // longer names must be dropped here.
    if (name.size() >= MAX_PATH) continue;
    if (!WildcardMatch(pattern, name)) continue;
    WIN32_FIND_DATAA fd;
    Describe(host + "/" + name, name, fd);
    // Overrides what Describe found, so the dot entries carry the directory attribute alone.
    if (dots) fd.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    obj->entries.push_back(fd);
  }
  ::closedir(d);
  if (obj->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::sort(obj->entries.begin(), obj->entries.end(), SortKey);
  *lpFindFileData = obj->entries[0];
  obj->next = 1;
  uintptr_t h = HandleAdd(obj);
  if (!h) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return ToHandle(h);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  auto f = HandleGetAs<FindObject>(hFindFile, ObjKind::FindFile);
  if (!f || !lpFindFileData) {
    SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The index does not move at the end, so repeated calls keep failing the same way.
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = f->entries[f->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  // Checking the kind keeps this call from closing a handle that belongs to another sort of
  // object.
  if (!HandleGet(FromHandle(hFindFile), ObjKind::FindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HandleRemove(FromHandle(hFindFile));
  return TRUE;
}
