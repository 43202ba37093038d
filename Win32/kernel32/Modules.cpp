// LoadLibraryA, GetProcAddress and FreeLibrary over the built-in modules.
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "../dwsw32/DwsModule.h"
#include "../testing/TestingPeriph.h"
#include "BuiltinModules.h"
#include "Errors.h"
#include "Handles.h"

namespace w32 {
namespace {

// FindBuiltin compares these modules' names exactly with a name already in upper case, so a name
// in lower case here would never be found.
const BuiltinModule* const kBuiltins[] = {&dwsw32::kModule, &dwsw32::kModuleWin32s};

// Ties a handle to its table entry, so GetProcAddress can go from the handle to the exports
// without searching State.
struct ModuleObject : Object {
  explicit ModuleObject(const BuiltinModule* m) : Object(ObjKind::Module), module(m) {}
  const BuiltinModule* module;
};

// Outside the lock an entry exists only with loads of at least 1; the last FreeLibrary erases it.
struct Loaded {
  uintptr_t handle = 0;
  int loads = 0;
};

struct State {
  std::mutex lock;
  std::map<const BuiltinModule*, Loaded> loaded;
  std::set<std::string> hiddenModules;  // upper-case module names
  std::set<std::string> hiddenExports;  // "MODULE!export"
};

// Allocated on first use and never destroyed, so calls made during static destruction still find
// it.
State& Modules() {
  static State* s = new State;
  return *s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The name a file name stands for: its base name in upper case, ".DLL" added when it has no
// extension (a trailing dot means none).
std::string ModuleName(const char* file) {
  std::string s = file;
  // The colon counts as a separator too, so "C:foo" gives "FOO.DLL", as "C:\BIN\foo" does.
  size_t cut = s.find_last_of("\\/:");
  if (cut != std::string::npos) s = s.substr(cut + 1);
  if (!s.empty() && s.back() == '.') {
    // "foo." becomes "FOO", which names a module without an extension.
    s.pop_back();
  } else if (s.find('.') == std::string::npos) {
    s += ".DLL";
  }
  return Upper(s);
}

const BuiltinModule* FindBuiltin(const std::string& name) {
  for (const BuiltinModule* m : kBuiltins)
    if (name == m->name) return m;
  return nullptr;
}

}  // namespace

void TestHideModule(const std::string& name, bool hidden) {
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  const std::string n = ModuleName(name.c_str());
  if (hidden)
    s.hiddenModules.insert(n);
  else
    s.hiddenModules.erase(n);
}

void TestHideExport(const std::string& module, const std::string& name, bool hidden) {
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  // Only the module part is folded: GetProcAddress matches export names exactly and builds its key
  // from the same two parts.
  const std::string key = ModuleName(module.c_str()) + "!" + name;
  if (hidden)
    s.hiddenExports.insert(key);
  else
    s.hiddenExports.erase(key);
}

void TestShowAllModules() {
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  s.hiddenModules.clear();
  s.hiddenExports.clear();
}

int TestModuleLoads(const std::string& name) {
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  const BuiltinModule* m = FindBuiltin(ModuleName(name.c_str()));
  auto it = m ? s.loaded.find(m) : s.loaded.end();
  return it == s.loaded.end() ? 0 : it->second.loads;
}

}  // namespace w32

using namespace w32;

HMODULE LoadLibraryA(LPCSTR file) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string name = ModuleName(file);
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  const BuiltinModule* m = FindBuiltin(name);
  if (!m || s.hiddenModules.count(name)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Creates an entry with 0 loads when there is none, which marks the first load below.
  Loaded& l = s.loaded[m];
  if (l.loads == 0) {
    l.handle = HandleAdd(std::make_shared<ModuleObject>(m));
    if (!l.handle) {
      // Without this a failed load would leave an entry with no handle and no loads.
      s.loaded.erase(m);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  ++l.loads;
  // Later loads return the same handle, so each one needs its own FreeLibrary.
  return reinterpret_cast<HMODULE>(l.handle);
}

BOOL FreeLibrary(HMODULE module) {
  auto obj = HandleGetAs<ModuleObject>(module, ObjKind::Module);
  State& s = Modules();
  std::unique_lock<std::mutex> g(s.lock);
  auto it = obj ? s.loaded.find(obj->module) : s.loaded.end();
  // The handle was looked up before the lock was taken. Comparing it with the stored one rejects a
  // handle whose module was unloaded meanwhile, even if it was loaded again under a new handle.
  if (it == s.loaded.end() || it->second.handle != FromHandle(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.loads == 0) {
    const uintptr_t h = it->second.handle;
    s.loaded.erase(it);
    // The entry is already gone, so a LoadLibraryA that runs before HandleRemove makes a new
    // handle and does not revive this one.
    g.unlock();
    HandleRemove(h);
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc) {
  auto obj = HandleGetAs<ModuleObject>(module, ObjKind::Module);
  if (!obj) {
    SetLastError(module ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const BuiltinModule* m = obj->module;
  const BuiltinExport* found = nullptr;
  const uintptr_t ordinal = reinterpret_cast<uintptr_t>(proc);
  // A value up to 0xFFFF is an ordinal and must not be read as a string. Ordinal 1 is exports[0];
  // a null name counts as 0 and finds nothing.
  if (ordinal <= 0xFFFF) {
    if (ordinal >= 1 && ordinal <= static_cast<uintptr_t>(m->count))
      found = &m->exports[ordinal - 1];
  } else {
    for (int i = 0; i < m->count && !found; ++i)
      if (std::strcmp(m->exports[i].name, proc) == 0) found = &m->exports[i];
  }
  State& s = Modules();
  std::lock_guard<std::mutex> g(s.lock);
  // Hiding goes by the export's name, so a hidden export cannot be reached by its ordinal either.
  if (!found || s.hiddenExports.count(std::string(m->name) + "!" + found->name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return found->proc;
}
