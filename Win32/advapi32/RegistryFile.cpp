// The registry tree and its text file; the format is described in RegistryFile.h.
#include "RegistryFile.h"

#include <algorithm>
#include <cstring>

namespace w32::reg {
namespace {

// Indexed by the Root enum, so the order must match it. Headers are written with these names and
// HeaderKey turns a name back into its index.
const char* const kRootNames[kRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

struct TypeName {
  uint32_t type;
  const char* name;
};
// A type with no entry here still survives a round trip: AppendValue writes its decimal number and
// Type reads that back, so type 12 becomes "12:".
const TypeName kTypeNames[] = {
    {0, "none"},
    {1, "sz"},
    {2, "expand_sz"},
    {3, "binary"},
    {4, "dword"},
    {5, "dword_be"},
    {6, "link"},
    {7, "multi_sz"},
    {8, "resource_list"},
    {9, "full_resource_descriptor"},
    {10, "resource_requirements_list"},
    {11, "qword"},
};

// Zero runs expand; a file may not make more bytes than this beyond its own size.
constexpr size_t kExpansionBudget = size_t(64) << 20;
// A run of trailing zeros at least this long is written as a zeros: piece.
constexpr size_t kZeroRunPiece = 8;

// Folds a to z and leaves every other byte alone, whatever the locale, so the order of sub keys
// does not depend on the machine's settings.
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHex[] = "0123456789abcdef";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// This decides just whether a value is written as quoted text or as hex. The reader takes either
// form for any type.
bool IsStringType(uint32_t t) { return t == 1 || t == 2 || t == 6 || t == 7; }

// ---- writing ----

void AppendKeyName(std::string& out, const std::string& name) {
  // The unsigned char matters: with a signed char, bytes from 0x80 up would be negative and c >> 4
  // would index outside kHex. '%' is escaped too, so "50%" is written "50%25" and decodes to the
  // same name.
  for (unsigned char c : name) {
    if (c < 0x20 || c >= 0x7f || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

void AppendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      // A digit may follow safely: the reader takes exactly one character after the backslash, so
      // NUL then '1' is written \01 and read back as those two bytes.
      case 0: out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Splits the data into a body and a run of trailing zeros. Bytes 2a 00 00 00 have three zeros,
// fewer than eight, so all stay in hex:2a000000. "AB" and ten NULs become "AB" zeros:10, and
// sixteen zeros alone become zeros:16 with no body.
void AppendValue(std::string& out, const Value& v) {
  if (v.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  out += '=';
  const char* tn = nullptr;
  for (const TypeName& t : kTypeNames) {
    if (t.type == v.type) tn = t.name;
  }
  if (tn) {
    out += tn;
  } else {
    out += std::to_string(v.type);
  }
  out += ':';
  size_t zeros = 0;
  while (zeros < v.data.size() && v.data[v.data.size() - 1 - zeros] == 0) ++zeros;
  if (zeros < kZeroRunPiece) zeros = 0;
  std::string_view body(v.data.data(), v.data.size() - zeros);
  bool wrote = false;
  // An empty value still gets a piece, "" or hex:, while data that is one long zero run skips the
  // body.
  if (!body.empty() || zeros == 0) {
    if (IsStringType(v.type)) {
      AppendQuoted(out, body);
    } else {
      out += "hex:";
      for (unsigned char c : body) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    wrote = true;
  }
  if (zeros) {
    if (wrote) out += ' ';
    out += "zeros:" + std::to_string(zeros);
  }
  out += '\n';
}

// path is one buffer shared by the whole recursion, already escaped; each level appends a
// component and cuts it off again.
void AppendKey(std::string& out, std::string& path, const Key& k, bool isRoot) {
  // A sub key is written even without values, because its header is what makes it exist on
  // reading. A root exists anyway, so an empty one needs no header.
  if (!isRoot || !k.values.empty()) {
    out += '[';
    out += path;
    out += "]\n";
    // Values go before the sub keys, since the reader gives a value line to the latest header
    // above it.
    for (const Value& v : k.values) AppendValue(out, v);
    out += '\n';
  }
  for (const Key& s : k.subkeys) {
    size_t keep = path.size();
    path += '\\';
    AppendKeyName(path, s.name);
    AppendKey(out, path, s, false);
    path.resize(keep);
  }
}

// ---- reading ----

struct Parser {
  // A cursor over one line. Its methods advance pos and append to their output; after a failure
  // both may be left part way, so the caller must drop the line's result. budget points to a count
  // shared by all lines of the file.
  std::string_view line;
  size_t pos = 0;
  size_t* budget;

  bool AtEnd() const { return pos >= line.size(); }
  void SkipBlanks() {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
  }
  bool Take(char c) {
    if (pos < line.size() && line[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool TakeWord(const char* w) {
    size_t n = std::strlen(w);
    if (line.substr(pos, n) != w) return false;
    pos += n;
    return true;
  }

  // Appends to out rather than replacing it, which lets ValueLine join several pieces into one
  // value.
  bool Quoted(std::string& out) {
    if (!Take('"')) return false;
    while (pos < line.size()) {
      char c = line[pos++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos >= line.size()) return false;
      char e = line[pos++];
      switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case '0': out += '\0'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
          if (pos + 2 > line.size()) return false;
          int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
          if (hi < 0 || lo < 0) return false;
          out += static_cast<char>(hi * 16 + lo);
          pos += 2;
          break;
        }
        default: return false;
      }
    }
    return false;  // no closing quote
  }

  bool Hex(std::string& out) {
    // An odd number of digits fails: in hex:2a0 at the end of the line the loop stops before the
    // lone 0, and the check after it finds neither the end nor a blank.
    while (pos + 1 < line.size() && HexDigit(line[pos]) >= 0) {
      int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
      if (lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      pos += 2;
    }
    return AtEnd() || IsBlank(line[pos]);
  }

  bool Number(uint64_t& n, uint64_t limit) {
    size_t start = pos;
    n = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
      n = n * 10 + static_cast<uint64_t>(line[pos] - '0');
      // Testing after each digit keeps n small enough that the next multiplication by ten cannot
      // wrap, however long the digit string is.
      if (n > limit) return false;
      ++pos;
    }
    return pos > start;
  }

  // Each run is charged to the shared budget before memory is taken. In a small file, one run of
  // 40 MiB passes and a second one fails, as the two exceed 64 MiB plus the file's size.
  bool Zeros(std::string& out) {
    uint64_t n = 0;
    if (!Number(n, *budget)) return false;
    if (n > *budget) return false;
    *budget -= static_cast<size_t>(n);
    out.append(static_cast<size_t>(n), '\0');
    return AtEnd() || IsBlank(line[pos]);
  }

  bool Type(uint32_t& type) {
    // The first colon from here ends the type, so colons inside the data, as in a drive path, do
    // not matter.
    size_t end = line.find(':', pos);
    if (end == std::string_view::npos) return false;
    std::string_view word = line.substr(pos, end - pos);
    for (const TypeName& t : kTypeNames) {
      if (word == t.name) {
        type = t.type;
        pos = end + 1;
        return true;
      }
    }
    uint64_t n = 0;
    // The second test refuses a word with anything after its digits, such as "12x:".
    if (!Number(n, 0xffffffffu) || pos != end) return false;
    type = static_cast<uint32_t>(n);
    pos = end + 1;
    return true;
  }

  bool ValueLine(Value& v) {
    if (Take('@')) {
      v.name.clear();
    } else if (!Quoted(v.name)) {
      return false;
    }
    SkipBlanks();
    if (!Take('=')) return false;
    SkipBlanks();
    if (!Type(v.type)) return false;
    // No pieces at all means empty data. A quoted piece may be followed directly by another piece,
    // while hex: and zeros: pieces must end at a blank or the end of the line.
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return true;
      bool ok;
      if (line[pos] == '"') {
        ok = Quoted(v.data);
      } else if (TakeWord("hex:")) {
        ok = Hex(v.data);
      } else if (TakeWord("zeros:")) {
        ok = Zeros(v.data);
      } else {
        ok = false;
      }
      if (!ok) return false;
    }
  }
};

// Undoes AppendKeyName. The separator is checked after decoding, so a backslash spelled %5c is
// refused as well.
bool DecodeKeyName(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // A key name is never empty and never holds the separator.
  return !out.empty() && out.find('\\') == std::string::npos;
}

// The key a header names (made with its parents), or null when the header is malformed.
Key* HeaderKey(std::string_view line, Tree& tree) {
  // Searching from the end lets a key name contain ']'. Text after the last one is ignored.
  size_t close = line.rfind(']');
  if (close == std::string_view::npos || close < 1) return nullptr;
  std::string_view path = line.substr(1, close - 1);
  size_t cut = path.find('\\');
  std::string_view rootName = path.substr(0, cut);
  Key* k = nullptr;
  for (int r = 0; r < kRootCount; ++r) {
    if (NamesEqual(rootName, kRootNames[r])) k = &tree.roots[r];
  }
  if (!k || cut == std::string_view::npos) return k;
  // Check every component before making any, so a bad header adds nothing.
  std::vector<std::string> names;
  // An empty component, from a doubled or trailing backslash, fails in DecodeKeyName and refuses
  // the whole header.
  std::string_view rest = path.substr(cut + 1);
  for (;;) {
    size_t next = rest.find('\\');
    std::string name;
    if (!DecodeKeyName(rest.substr(0, next), name)) return nullptr;
    names.push_back(std::move(name));
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  // Adding a sub key can move its siblings in their vector but not the parent k points to, so k
  // stays valid on the way down.
  for (const std::string& n : names) k = &k->GetOrAddSub(n, nullptr);
  return k;
}

}  // namespace

const char* RootName(int root) { return (root >= 0 && root < kRootCount) ? kRootNames[root] : "?"; }

// Gives the order that subkeys are sorted and searched by. Letters compare as upper case, so "Ab"
// comes before "A_" (0x42 against 0x5f), and a name comes before a longer one that begins with it.
int NameCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && NameCompare(a, b) == 0;
}

// A linear search, because values are kept in creation order. The pointer is good until a value is
// added or removed.
Value* Key::FindValue(std::string_view n) {
  for (Value& v : values) {
    if (NamesEqual(v.name, n)) return &v;
  }
  return nullptr;
}

const Value* Key::FindValue(std::string_view n) const {
  // The cast is sound because the other overload changes nothing.
  return const_cast<Key*>(this)->FindValue(n);
}

// The binary search relies on subkeys staying sorted: changing a key's name in place, or appending
// without regard to order, would make keys impossible to find.
Key* Key::FindSub(std::string_view n) {
  auto it =
      std::lower_bound(subkeys.begin(), subkeys.end(), n,
                       [](const Key& k, std::string_view x) { return NameCompare(k.name, x) < 0; });
  if (it != subkeys.end() && NamesEqual(it->name, n)) return &*it;
  return nullptr;
}

const Key* Key::FindSub(std::string_view n) const { return const_cast<Key*>(this)->FindSub(n); }

// Inserts at the position lower_bound found, which keeps the vector sorted. An existing key keeps
// the case of its name. An insertion can invalidate earlier pointers and references to the sub
// keys here.
Key& Key::GetOrAddSub(std::string_view n, bool* created) {
  auto it =
      std::lower_bound(subkeys.begin(), subkeys.end(), n,
                       [](const Key& k, std::string_view x) { return NameCompare(k.name, x) < 0; });
  if (it != subkeys.end() && NamesEqual(it->name, n)) {
    if (created) *created = false;
    return *it;
  }
  Key k;
  k.name.assign(n);
  if (created) *created = true;
  return *subkeys.insert(it, std::move(k));
}

bool Key::RemoveSub(std::string_view n) {
  Key* k = FindSub(n);
  if (!k) return false;
  // Turns the pointer from FindSub into an index for erase. Everything below the key goes with it.
  subkeys.erase(subkeys.begin() + (k - subkeys.data()));
  return true;
}

bool Key::RemoveValue(std::string_view n) {
  Value* v = FindValue(n);
  if (!v) return false;
  values.erase(values.begin() + (v - values.data()));
  return true;
}

// A new value goes at the end, which keeps creation order.
void Key::SetValue(std::string_view n, uint32_t type, std::string data) {
  if (Value* v = FindValue(n)) {
    v->type = type;
    v->data = std::move(data);
    return;
  }
  Value v;
  v.name.assign(n);
  v.type = type;
  v.data = std::move(data);
  values.push_back(std::move(v));
}

size_t ParseRegistry(std::string_view text, Tree& tree) {
  // Pointers to keys of the old tree must not be used after this.
  tree = Tree();
  size_t bad = 0;
  size_t budget = kExpansionBudget + text.size();
  Key* current = nullptr;
  // Tells values below a bad header, which are not counted again, from values before any header,
  // which are counted one by one.
  bool inBadSection = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string_view line =
        text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == ';' || line[first] == '#') continue;
    line = line.substr(first);
    if (line[0] == '[') {
      // This pointer has to last only until the next header, the one place where the loop adds
      // keys; setting values does not move the key.
      current = HeaderKey(line, tree);
      inBadSection = current == nullptr;
      if (!current) ++bad;
      continue;
    }
    Parser p{line, 0, &budget};
    Value v;
    if (!current || !p.ValueLine(v)) {
      // Values below a bad header were counted with it.
      if (!inBadSection) ++bad;
      continue;
    }
    // When a name occurs twice under a key, the later line wins but keeps the first one's place
    // and case.
    current->SetValue(v.name, v.type, std::move(v.data));
  }
  return bad;
}

std::string FormatRegistry(const Tree& tree) {
  std::string out =
      "; GWingL registry. Rewritten whole after each change; edit only while no program runs.\n\n";
  for (int r = 0; r < kRootCount; ++r) {
    // A fresh copy for each root, since AppendKey extends and trims it while it walks the tree.
    std::string path = kRootNames[r];
    AppendKey(out, path, tree.roots[r], true);
  }
  return out;
}

}  // namespace w32::reg
