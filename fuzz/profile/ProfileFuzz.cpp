// Any text read as an INI file through the profile calls gives bounded, well-formed answers, and a
// write of one key changes that key alone: every other value reads as it did before.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Crt.h"
#include "FuzzSupport.h"
#include "Windows.h"

namespace {

constexpr DWORD kBuffer = 4096;
constexpr const char* kFile = "C:\\fuzz.ini";

// The names of a list answer (each ended by NUL, the list by a second one).
std::vector<std::string> Names(const char* list, DWORD got) {
  if (got > kBuffer - 2 || list[got] != 0) std::abort();
  std::vector<std::string> out;
  for (DWORD at = 0; at < got;) {
    size_t n = std::strlen(list + at);
    out.emplace_back(list + at, n);
    at += static_cast<DWORD>(n) + 1;
  }
  return out;
}

std::string Value(const char* section, const char* key) {
  char buf[kBuffer];
  DWORD n = GetPrivateProfileStringA(section, key, "~none~", buf, kBuffer, kFile);
  if (n >= kBuffer || buf[n] != 0) std::abort();
  return std::string(buf, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  fuzzsupport::Put("fuzz.ini", data, size);
  char list[kBuffer];
  std::vector<std::string> sections =
      Names(list, GetPrivateProfileSectionNamesA(list, kBuffer, kFile));
  if (sections.size() > 16) sections.resize(16);
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> before;
  for (const std::string& s : sections) {
    std::vector<std::string> keys =
        Names(list, GetPrivateProfileStringA(s.c_str(), nullptr, "", list, kBuffer, kFile));
    if (keys.size() > 16) keys.resize(16);
    for (const std::string& k : keys) {
      std::string v = Value(s.c_str(), k.c_str());
      if (v.find('\n') != std::string::npos) std::abort();  // lines end at LF
      GetPrivateProfileIntA(s.c_str(), k.c_str(), 7, kFile);
      before.push_back({s, k, v});
    }
  }
  const std::string section = sections.empty() ? "Initialize" : sections[0];
  const char* key = "FuzzKey";
  if (!WritePrivateProfileStringA(section.c_str(), key, "v = 1 ; x", kFile)) {
    // Only a name that could not be read back as written is refused.
    if (GetLastError() != ERROR_INVALID_PARAMETER) std::abort();
    return 0;
  }
  if (Value(section.c_str(), key) != "v = 1 ; x") std::abort();
  for (const Entry& e : before) {
    if (_stricmp(e.key.c_str(), key) == 0) continue;
    if (Value(e.section.c_str(), e.key.c_str()) != e.value) std::abort();
  }
  return 0;
}
