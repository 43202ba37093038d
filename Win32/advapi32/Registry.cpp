// The registry calls over one tree per root, the store of the machine's registry.reg
// (RegistryStore.h).
//
// Opened keys are handle-table objects that name their key by root and path, so a key deleted
// by any process answers ERROR_KEY_DELETED to the handles still open on it.
#include <cstring>
#include <string>
#include <vector>

#include "Advapi32.h"
#include "Machine.h"
#include "RegistryFile.h"
#include "RegistryStore.h"
#include "kernel32/Errors.h"
#include "kernel32/Handles.h"
#include "services/Effects.h"

namespace w32 {
namespace {

using reg::Key;
using reg::StoreChange;
using reg::StoreRead;
using reg::Tree;
using reg::Value;

// Carries out the registry calls in a common pattern: Resolve turns the caller's handle into a
// root, a path and access rights, and a callback given to StoreRead or StoreChange then finds the
// key in the tree and does the work. An open handle holds names, never a pointer into the tree, so
// the path is walked again on each access and a vanished key is noticed. Callbacks that alter the
// tree set their changed flag. Calls that succeed in creating, setting or deleting then log an
// effect, using the names as the tree spells them.
struct RegKeyObject : Object {
  RegKeyObject() : Object(ObjKind::RegKey) {}
  int root = 0;
  std::vector<std::string> path;  // the names in the case the tree has them
  REGSAM access = 0;
};

// ---- handles and paths ----

struct Where {
  // A copy of what a handle stands for, taken by Resolve, so the rest of a call does not depend on
  // the handle object. An empty path means the root key itself.
  int root = 0;
  std::vector<std::string> path;
  REGSAM access = 0;
  bool isRoot = false;
};

// Checks the fixed root values first, then the handle table. It does not look in the tree, so a
// handle whose key has been deleted still resolves; KeyOf finds that out later.
LONG Resolve(HKEY h, Where& w) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  uint32_t low = static_cast<uint32_t>(v);
  // A root is accepted zero-extended or sign-extended: 0x80000002 and 0xffffffff80000002 both give
  // root 2. Other upper halves go on to the table lookup.
  bool rootForm = (v >> 32) == 0 || (v >> 32) == 0xffffffffu;
  if (rootForm && low >= 0x80000000u && low < 0x80000000u + reg::kRootCount) {
    w.root = static_cast<int>(low - 0x80000000u);
    w.path.clear();
    w.access = KEY_ALL_ACCESS;
    w.isRoot = true;
    return ERROR_SUCCESS;
  }
  auto obj = HandleGetAs<RegKeyObject>(v, ObjKind::RegKey);
  if (!obj) return ERROR_INVALID_HANDLE;
  w.root = obj->root;
  w.path = obj->path;
  w.access = obj->access;
  w.isRoot = false;
  return ERROR_SUCCESS;
}

// Gives the sign-extended form that the HKEY_ macros have, so the result compares equal to them:
// root 1 becomes 0xffffffff80000001.
HKEY RootHandle(int root) {
  return reinterpret_cast<HKEY>(
      static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u + root))));
}

// Splits a sub key path at backslashes; empty components (doubled or trailing backslashes) are
// passed over. A path that starts with a backslash is refused, as Windows refuses it.
LONG SplitSubKey(const char* sub, std::vector<std::string>& parts) {
  parts.clear();
  if (!sub) return ERROR_SUCCESS;
  if (sub[0] == '\\') return ERROR_BAD_PATHNAME;
  const char* p = sub;
  while (*p) {
    const char* e = std::strchr(p, '\\');
    size_t n = e ? static_cast<size_t>(e - p) : std::strlen(p);
    if (n) parts.emplace_back(p, n);
    p += n;
    if (*p) ++p;
  }
  return ERROR_SUCCESS;
}

// Follows the first count names down from a root and returns null at the first one missing. A
// count of 0 gives the root key. The result points into t, so it belongs inside the store callback
// that supplied the tree.
Key* Walk(Tree& t, int root, const std::vector<std::string>& path, size_t count) {
  Key* k = &t.roots[root];
  for (size_t i = 0; i < count && k; ++i) k = k->FindSub(path[i]);
  return k;
}

// The key a handle names; null (and ERROR_KEY_DELETED) when it no longer exists.
Key* KeyOf(Tree& t, const Where& w, LONG& rc) {
  Key* k = Walk(t, w.root, w.path, w.path.size());
  rc = k ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  return k;
}

// Builds the full key name for the effect log, starting with the root's name.
std::string KeyText(int root, const std::vector<std::string>& path) {
  std::string t = reg::RootName(root);
  for (const std::string& p : path) t += "\\" + p;
  return t;
}

// On failure *out is not written; OpenOrCreate has already set it to null.
LONG NewHandle(int root, std::vector<std::string> path, REGSAM access, PHKEY out) {
  auto obj = std::make_shared<RegKeyObject>();
  obj->root = root;
  obj->path = std::move(path);
  obj->access = access;
  uintptr_t h = HandleAdd(obj);
  if (!h) return ERROR_NO_SYSTEM_RESOURCES;
  *out = reinterpret_cast<HKEY>(h);
  return ERROR_SUCCESS;
}

// The bytes of a value for the effect log: string types up to their terminator, others in hex.
std::string DataText(DWORD type, const std::string& data) {
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ) {
    // Only the first string of a REG_MULTI_SZ is shown, since the cut is at the first null byte.
    // Data without a null byte is shown whole.
    return data.substr(0, data.find('\0'));
  }
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // Bytes appear in stored order, so a little-endian REG_DWORD of 1 reads 01000000.
  for (unsigned char c : data) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// All the bits of need must have been asked for when the key was opened. MAXIMUM_ALLOWED passes
// every check, which is what the old-style open calls rely on.
bool Allowed(const Where& w, REGSAM need) {
  return (w.access & need) == need || (w.access & MAXIMUM_ALLOWED);
}

// Opens (create false) or creates the key sub below a handle.
LONG OpenOrCreate(HKEY hKey, const char* sub, REGSAM sam, bool create, PHKEY out,
                  DWORD* disposition) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  rc = SplitSubKey(sub, parts);
  if (rc != ERROR_SUCCESS) return rc;

  // Starts as the handle's own path and collects each name as the tree has it, so the new handle
  // and the log keep the stored case whatever the caller typed.
  std::vector<std::string> found = w.path;
  bool made = false;
  auto walk = [&](Tree& t, bool& changed) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    for (const std::string& p : parts) {
      Key* next = k->FindSub(p);
      if (!next) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        // The right to create is needed only once a component is really missing; creating a path
        // that already exists works through a read-only handle. Each missing level is added in
        // turn, so one call can make several keys.
        if (!w.isRoot && !Allowed(w, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        next = &k->GetOrAddSub(p, nullptr);
        made = true;
      }
      found.push_back(next->name);
      k = next;
    }
    // Stays false when every component was found, so a create call that merely opens reports no
    // change to the store.
    changed = made;
    return ERROR_SUCCESS;
  };
  if (create) {
    rc = StoreChange(walk);
  } else {
    rc = StoreRead([&](Tree& t) {
      bool unused = false;
      return walk(t, unused);
    });
  }
  if (rc != ERROR_SUCCESS) return rc;
  if (made) Effect("registry").Str("op", "create").Str("key", KeyText(w.root, found)).Emit();
  if (disposition) *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // A root opened with no sub key gets its fixed value back and takes no table entry. The same
  // request on an ordinary key makes a second handle with the access asked for in sam.
  if (w.isRoot && parts.empty()) {
    *out = RootHandle(w.root);
    return ERROR_SUCCESS;
  }
  return NewHandle(w.root, std::move(found), sam, out);
}

}  // namespace
}  // namespace w32

using namespace w32;

namespace {

// The old-style calls: an empty sub key gives back the key itself, as long as it resolves.
LONG OpenOrCreateOldStyle(HKEY hKey, LPCSTR lpSubKey, bool create, PHKEY phkResult) {
  // The caller gets the same handle, not a new one, so closing the result also closes hKey unless
  // it is a root. A null phkResult falls through to OpenOrCreate, which refuses it.
  if (phkResult && (!lpSubKey || !*lpSubKey)) {
    Where w;
    LONG rc = Resolve(hKey, w);
    if (rc == ERROR_SUCCESS) *phkResult = hKey;
    return rc;
  }
  return OpenOrCreate(hKey, lpSubKey, MAXIMUM_ALLOWED, create, phkResult, nullptr);
}

}  // namespace

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult) {
  return OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return OpenOrCreateOldStyle(hKey, lpSubKey, false, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition) {
  // The class, options and security attributes have no effect here: a key made with
  // REG_OPTION_VOLATILE is created like any other.
  return OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return OpenOrCreateOldStyle(hKey, lpSubKey, true, phkResult);
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  if (!Allowed(w, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return StoreRead([&](Tree& t) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    // A null name means the key's default value, stored under the empty name.
    const Value* v = k->FindValue(lpValueName ? lpValueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type is delivered before the size check, so the caller has it even with ERROR_MORE_DATA.
    // With four bytes stored and a buffer of three, *lpcbData becomes 4 and lpData is untouched; a
    // null lpData just asks for the size.
    if (lpType) *lpType = v->type;
    DWORD need = static_cast<DWORD>(v->data.size());
    if (lpcbData) {
      // A buffer too small gets nothing at all; the caller learns the size needed.
      if (lpData && *lpcbData < need) {
        *lpcbData = need;
        return ERROR_MORE_DATA;
      }
      if (lpData && need) std::memcpy(lpData, v->data.data(), need);
      *lpcbData = need;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  if (!Allowed(w, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string name = lpValueName ? lpValueName : "";
  // Copied by length, so embedded null bytes are kept, and a string's terminator is stored only if
  // cbData counts it.
  std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  rc = StoreChange([&](Tree& t, bool& changed) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    const Value* old = k->FindValue(name);
    // Writing the same type and bytes again leaves the store unchanged, though the effect below is
    // still logged because the call succeeded.
    changed = !old || old->type != dwType || old->data != data;
    if (old) name = old->name;  // the log shows the name as stored
    if (changed) k->SetValue(name, dwType, data);
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_SUCCESS) {
    Effect("registry")
        .Str("op", "set")
        .Str("key", KeyText(w.root, w.path))
        .Str("value", name)
        .Int("type", dwType)
        .Str("data", DataText(dwType, data))
        .Emit();
  }
  return rc;
}

LONG RegCloseKey(HKEY hKey) {
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  // Closing a root succeeds and removes nothing, so it stays usable. A handle to a deleted key can
  // still be closed, because Resolve does not consult the tree.
  if (!w.isRoot) HandleRemove(reinterpret_cast<uintptr_t>(hKey));
  return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  if (!Allowed(w, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string name = lpValueName ? lpValueName : "";
  rc = StoreChange([&](Tree& t, bool& changed) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    const Value* v = k->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The stored name is copied before RemoveValue, since v points at the entry about to go.
    name = v->name;
    k->RemoveValue(name);
    changed = true;
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_SUCCESS) {
    Effect("registry")
        .Str("op", "delete")
        .Str("key", KeyText(w.root, w.path))
        .Str("value", name)
        .Emit();
  }
  return rc;
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  rc = SplitSubKey(lpSubKey, parts);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> full = w.path;
  // With an empty sub key, full is just the handle's path and the key itself is deleted.
  full.insert(full.end(), parts.begin(), parts.end());
  if (full.empty()) return ERROR_ACCESS_DENIED;  // a root cannot be deleted
  // Windows 95 deletes a key with everything below it; Windows NT only a key without sub keys.
  bool wholeTree = Machine().platform != PlatformFamily::NT;
  std::string text;
  rc = StoreChange([&](Tree& t, bool& changed) -> LONG {
    // Tested separately so that a handle whose own key is gone answers ERROR_KEY_DELETED, while a
    // missing sub key answers ERROR_FILE_NOT_FOUND.
    if (!Walk(t, w.root, w.path, w.path.size())) return ERROR_KEY_DELETED;
    Key* parent = Walk(t, w.root, full, full.size() - 1);
    Key* target = parent ? parent->FindSub(full.back()) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    if (!target->subkeys.empty() && !wholeTree) return ERROR_ACCESS_DENIED;
    // Replaces each name with the tree's spelling for the log. Names already replaced still match
    // on the next walk, and this must come before RemoveSub, after which the last walk would find
    // nothing.
    for (size_t i = 0; i < full.size(); ++i) full[i] = Walk(t, w.root, full, i + 1)->name;
    text = KeyText(w.root, full);
    parent->RemoveSub(full.back());
    changed = true;
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_SUCCESS) Effect("registry").Str("op", "delete-key").Str("key", text).Emit();
  return rc;
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved) return ERROR_INVALID_PARAMETER;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  if (!Allowed(w, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  return StoreRead([&](Tree& t) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    // The index is a position in the current list, so keys added or deleted between calls can
    // shift what the next index names. Callers count up from 0 until ERROR_NO_MORE_ITEMS.
    if (dwIndex >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& name = k->subkeys[dwIndex].name;
    // The buffer must also hold the terminator: an 8-character name needs room for 9, and the
    // count handed back is 8.
    if (*lpcchName <= name.size()) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    *lpcchName = static_cast<DWORD>(name.size());
    // Key classes and write times are not reported: the class comes back empty and the time as
    // zero.
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // The count is updated only in this function's own parameter, so the caller learns the length
  // from the terminator.
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
    return ERROR_INVALID_PARAMETER;
  Where w;
  LONG rc = Resolve(hKey, w);
  if (rc != ERROR_SUCCESS) return rc;
  if (!Allowed(w, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return StoreRead([&](Tree& t) -> LONG {
    LONG r;
    Key* k = KeyOf(t, w, r);
    if (!k) return r;
    if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k->values[dwIndex];
    DWORD need = static_cast<DWORD>(v.data.size());
    // Both buffers are checked before either is written, so a failed call never leaves half a
    // result. Only the data size is reported then; the name count stays as the caller set it.
    bool nameFits = *lpcchValueName > v.name.size();
    bool dataFits = !lpData || *lpcbData >= need;
    if (!nameFits || !dataFits) {
      if (lpcbData) *lpcbData = need;
      return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, v.name.c_str(), v.name.size() + 1);
    *lpcchValueName = static_cast<DWORD>(v.name.size());
    if (lpType) *lpType = v.type;
    if (lpData && need) std::memcpy(lpData, v.data.data(), need);
    if (lpcbData) *lpcbData = need;
    return ERROR_SUCCESS;
  });
}

LONG RegFlushKey(HKEY hKey) {
  // Every change is on disk before its call returns.
  Where w;
  // All that remains is to check the handle, so a root or any open key handle succeeds.
  return Resolve(hKey, w);
}
