// Profile strings over INI files of the emulated machine.
//
// A file is read whole on each call (the files are small and other programs may change them) and
// rewritten whole on each change through a temporary file in the same folder, so a reader never
// sees half a file. Lines are kept as they were, except the ones a write changes; new lines end
// in CR LF as Windows writes them. A write that could not be read back as written (a line break
// in any text, '=' in a key name or ';' or '[' at its start, ']' in a section name) is refused
// with ERROR_INVALID_PARAMETER rather than spoil the file.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "Machine.h"
#include "ProfileApi.h"
#include "services/Effects.h"
#include "services/HostFile.h"

namespace w32 {
namespace {

std::mutex gProfileLock;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The section a line opens, if it is a header.
std::optional<std::string_view> HeaderOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line[0] != '[') return std::nullopt;
  line.remove_prefix(1);
  size_t close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

// The key and value of a line "key = value"; comments and lines without '=' have none.
bool EntryOf(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return true;
}

struct IniFile {
  std::string host;   // host path
  std::string shown;  // the name the caller gave, for the effect log
  std::vector<std::string> lines;
};

// Finds name in a host folder: the exact name first, else one that differs only in case.
std::string FindInFolder(const std::string& dir, const std::string& name) {
  struct stat st;
  if (::stat((dir + "/" + name).c_str(), &st) == 0) return name;
  if (DIR* d = ::opendir(dir.c_str())) {
    std::string hit;
    while (struct dirent* e = ::readdir(d)) {
      if (SameName(e->d_name, name)) {
        hit = e->d_name;
        break;
      }
    }
    ::closedir(d);
    if (!hit.empty()) return hit;
  }
  return name;
}

bool Locate(const char* file, IniFile& ini, bool* inWindowsDir) {
  std::string name = file ? file : "win.ini";
  ini.shown = name;
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  if (inWindowsDir) *inWindowsDir = bare;
  if (name.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (bare) {
    // Bare names are files of the machine's Windows folder, never of the host's system.
    if (name == "." || name == "..") {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    std::string dir = MachineWindowsDir();
    ini.host = dir + "/" + FindInFolder(dir, name);
    return true;
  }
  return MapPath(name.c_str(), ini.host);
}

void Load(IniFile& ini) {
  ini.lines.clear();
  std::string text;
  host::ReadFile(ini.host, text);  // a file that is missing or unreadable reads as empty
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini.lines.push_back(std::move(line));
  }
}

bool Save(IniFile& ini) {
  std::string text;
  for (const std::string& l : ini.lines) text += l + "\r\n";
  if (!host::ReplaceFile(ini.host, text)) {
    // A missing folder is not made: Windows fails the write too.
    if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      SetLastErrorFromErrno(errno);
    }
    return false;
  }
  PathCacheInvalidate(ini.host);
  return true;
}

// The value of a key, when the file has it (the first one, in the first section that has it).
std::optional<std::string> Lookup(const IniFile& ini, std::string_view section,
                                  std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  bool inside = false;
  for (const std::string& l : ini.lines) {
    if (auto h = HeaderOf(l)) {
      inside = SameName(*h, section);
      continue;
    }
    std::string_view k, v;
    if (inside && EntryOf(l, k, v) && SameName(k, key)) return std::string(v);
  }
  return std::nullopt;
}

DWORD CopyText(const std::string& text, LPSTR out, DWORD size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

// Copies names as a list of NUL-ended strings ended by a second NUL.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  std::string all;
  for (const std::string& n : names) {
    all += n;
    all += '\0';
  }
  if (all.size() + 1 <= size) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = 0;
    if (all.empty() && size > 1) out[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  std::memcpy(out, all.data(), size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

void AddUnique(std::vector<std::string>& names, std::string_view n) {
  for (const std::string& have : names) {
    if (SameName(have, n)) return;
  }
  names.emplace_back(n);
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// Parses a number as Windows does for profile integers: blanks, a sign, then decimal digits or
// hex digits after 0x; reading stops at the first other character.
UINT ParseInt(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t n = 0;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    for (i += 2; i < s.size(); ++i) {
      char c = s[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) break;
      n = n * 16 + static_cast<uint32_t>(d);
    }
  } else {
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      n = n * 10 + static_cast<uint32_t>(s[i] - '0');
  }
  return negative ? 0u - n : n;
}

}  // namespace
}  // namespace w32

using namespace w32;

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard<std::mutex> g(gProfileLock);
  IniFile ini;
  if (Locate(lpFileName, ini, nullptr)) Load(ini);
  if (!lpAppName || !lpKeyName) {
    std::vector<std::string> names;
    bool inside = false;
    for (const std::string& l : ini.lines) {
      if (auto h = HeaderOf(l)) {
        inside = lpAppName && SameName(*h, Trim(lpAppName));
        if (!lpAppName) AddUnique(names, *h);
        continue;
      }
      std::string_view k, v;
      if (inside && EntryOf(l, k, v)) AddUnique(names, k);
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  if (auto value = Lookup(ini, lpAppName, lpKeyName))
    return CopyText(*value, lpReturnedString, nSize);
  // The default loses its trailing blanks, as Windows has it.
  std::string_view def = lpDefault ? lpDefault : "";
  while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyText(std::string(def), lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  std::lock_guard<std::mutex> g(gProfileLock);
  IniFile ini;
  if (!Locate(lpFileName, ini, nullptr)) return static_cast<UINT>(nDefault);
  Load(ini);
  auto value = Lookup(ini, lpAppName, lpKeyName);
  return value ? ParseInt(*value) : static_cast<UINT>(nDefault);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName) {
  // All three null asks to flush the cache; every write is already on disk.
  if (!lpAppName && !lpKeyName && !lpString) return FALSE;
  if (!lpAppName || HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString) ||
      std::strchr(lpAppName, ']') || (lpKeyName && std::strchr(lpKeyName, '='))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string_view section = Trim(lpAppName);
  std::string_view key = lpKeyName ? Trim(lpKeyName) : std::string_view();
  if (lpKeyName && !key.empty() && (key[0] == ';' || key[0] == '[')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(gProfileLock);
  IniFile ini;
  bool inWindowsDir = false;
  if (!Locate(lpFileName, ini, &inWindowsDir)) return FALSE;
  Load(ini);

  std::vector<std::string>& lines = ini.lines;
  bool changed = false;
  const char* op;
  if (!lpKeyName) {
    op = "delete-section";
    std::vector<std::string> kept;
    bool inside = false;
    for (std::string& l : lines) {
      if (auto h = HeaderOf(l)) inside = SameName(*h, section);
      if (inside) {
        changed = true;
      } else {
        kept.push_back(std::move(l));
      }
    }
    lines = std::move(kept);
  } else if (!lpString) {
    op = "delete";
    std::vector<std::string> kept;
    bool inside = false;
    for (std::string& l : lines) {
      std::string_view k, v;
      if (auto h = HeaderOf(l)) {
        inside = SameName(*h, section);
      } else if (inside && EntryOf(l, k, v) && SameName(k, key)) {
        changed = true;
        continue;
      }
      kept.push_back(std::move(l));
    }
    lines = std::move(kept);
  } else {
    op = "set";
    std::string entry = std::string(key) + "=" + lpString;
    bool inside = false, done = false;
    size_t insertAt = std::string::npos;  // after the last non-blank line of the first section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
      std::string_view k, v;
      if (auto h = HeaderOf(lines[i])) {
        if (insertAt != std::string::npos) break;  // the first matching section has ended
        inside = SameName(*h, section);
        if (inside) insertAt = i + 1;
      } else if (inside && EntryOf(lines[i], k, v) && SameName(k, key)) {
        if (lines[i] != entry) {
          lines[i] = entry;
          changed = true;
        }
        done = true;
      } else if (inside && !Trim(lines[i]).empty()) {
        insertAt = i + 1;
      }
    }
    if (!done) {
      if (insertAt != std::string::npos) {
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(insertAt), entry);
      } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
      }
      changed = true;
    }
  }
  if (changed) {
    if (inWindowsDir) ::mkdir(MachineWindowsDir().c_str(), 0755);
    if (!Save(ini)) return FALSE;
  }
  Effect e("profile");
  e.Str("op", op).Str("file", ini.shown).Str("section", std::string(section));
  if (lpKeyName) e.Str("key", std::string(key));
  if (lpString) e.Str("value", lpString);
  e.Emit();
  return TRUE;
}

DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                  "win.ini");
}

UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, "win.ini");
}
