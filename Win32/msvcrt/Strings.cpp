// Path splitting and case-blind strings by the Microsoft run-time library's rules.
#include <cstring>

#include "../Crt.h"

namespace {

// A null out means the caller does not want this part. At most room - 1 bytes are copied and the
// null is added here, so room must be at least 1 or the subtraction wraps.
void CopyPart(char* out, size_t room, const char* from, size_t len) {
  if (!out) return;
  if (len > room - 1) len = room - 1;
  std::memcpy(out, from, len);
  out[len] = '\0';
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (!path) path = "";
  const char* p = path;
  if (p[0] && p[1] == ':') {
    CopyPart(drive, _MAX_DRIVE, p, 2);
    p += 2;
  } else {
    CopyPart(drive, _MAX_DRIVE, p, 0);
  }
  const char* lastSep = nullptr;
  for (const char* s = p; *s; ++s)
    if (*s == '\\' || *s == '/') lastSep = s;
  const char* name = lastSep ? lastSep + 1 : p;
  CopyPart(dir, _MAX_DIR, p, static_cast<size_t>(name - p));
  // Searching from name, not path, keeps a folder's dot out of the extension: A.B\C has none.
  const char* dot = std::strrchr(name, '.');
  size_t nameLen = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  CopyPart(fname, _MAX_FNAME, name, nameLen);
  CopyPart(ext, _MAX_EXT, dot ? dot : name + nameLen, dot ? std::strlen(dot) : 0);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  size_t len = 0;
  // Each piece passes through here, so path takes at most _MAX_PATH - 1 characters and the closing
  // null still fits; the excess is cut.
  auto put = [&](const char* s, size_t n) {
    for (size_t i = 0; i < n && s[i] && len < _MAX_PATH - 1; ++i) path[len++] = s[i];
  };
  if (drive && *drive) {
    put(drive, 1);
    put(":", 1);
  }
  if (dir && *dir) {
    size_t n = std::strlen(dir);
    put(dir, n);
    if (dir[n - 1] != '\\' && dir[n - 1] != '/') put("\\", 1);
  }
  if (fname) put(fname, std::strlen(fname));
  if (ext && *ext) {
    if (*ext != '.') put(".", 1);
    put(ext, std::strlen(ext));
  }
  path[len] = '\0';
}

char* _strupr(char* s) {
  if (!s) return s;
  for (char* c = s; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  return s;
}

char* _strlwr(char* s) {
  if (!s) return s;
  for (char* c = s; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  return s;
}

int _strnicmp(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Through unsigned char, bytes from 80h up sort after ASCII instead of turning negative.
    int x = Lower(static_cast<unsigned char>(a[i])), y = Lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
    if (!x) break;
  }
  return 0;
}

// With the largest size_t as the count, only a difference or the ending null stops the comparison.
int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<size_t>(-1)); }
