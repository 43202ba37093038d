// The registry tree in memory and its text file, registry.reg.
//
// The file is text of our own, one item a line (LF; a CR before the LF is ignored):
//
//   ; a comment (also '#'); blank lines are ignored
//   [HKEY_LOCAL_MACHINE\Software\Korvid_Interactive\GullWing]
//   "PALFILE"=sz:"C:\\GWING\\GWING.pal" zeros:237
//   "Count"=dword:hex:2a000000
//   @=sz:"the unnamed value"
//
// A header names a key by its root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS, HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA) and its path; the key and
// every missing parent exist once the header is read. In key names '%', control bytes and bytes
// from 0x7f up are written %HH; the name ends at the last ']' of the line.
//
// A value line is  name=type:data  below the header of its key. The name is "quoted" or @ for
// the unnamed value. The type is none, sz, expand_sz, binary, dword, dword_be, link, multi_sz,
// resource_list, full_resource_descriptor, resource_requirements_list, qword, or a decimal
// number. The data is a run of pieces separated by blanks, whose bytes follow one another:
//   "text"     the bytes of the text: \\ \" \0 \n \r \t stand for a backslash, a quote, NUL,
//              LF, CR and tab, \xHH for the byte HH; every other byte from 0x20 to 0x7e stands
//              for itself
//   hex:HHHH   bytes in hex, two digits each (hex: alone is no bytes)
//   zeros:N    N zero bytes
// Every byte of a value is kept exactly, embedded NULs and bytes from 0x80 up included.
//
// A line that cannot be read is skipped and counted; the rest of the file still loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w32::reg {

enum Root : int {
  kClassesRoot,
  kCurrentUser,
  kLocalMachine,
  kUsers,
  kPerformanceData,
  kCurrentConfig,
  kDynData,
  kRootCount
};
const char* RootName(int root);

// Names compare without regard to ASCII case.
bool NamesEqual(std::string_view a, std::string_view b);
int NameCompare(std::string_view a, std::string_view b);

struct Value {
  std::string name;
  uint32_t type = 0;
  std::string data;
};

struct Key {
  std::string name;
  std::vector<Value> values;  // in the order they were created
  std::vector<Key> subkeys;   // sorted by NameCompare

  Value* FindValue(std::string_view n);
  const Value* FindValue(std::string_view n) const;
  Key* FindSub(std::string_view n);
  const Key* FindSub(std::string_view n) const;
  // The sub key of that name, made when missing (created tells which).
  Key& GetOrAddSub(std::string_view n, bool* created);
  bool RemoveSub(std::string_view n);
  bool RemoveValue(std::string_view n);
  // Sets or replaces a value; a replaced value keeps its name's case and its place.
  void SetValue(std::string_view n, uint32_t type, std::string data);
};

struct Tree {
  Key roots[kRootCount];
};

// Reads the text of registry.reg into a tree (which it first empties); returns the number of
// lines that could not be read.
size_t ParseRegistry(std::string_view text, Tree& tree);
// The text of a tree; ParseRegistry of it gives the same tree.
std::string FormatRegistry(const Tree& tree);

}  // namespace w32::reg
