// COM initialisation per thread and object creation from the registered classes.
#include <mutex>
#include <vector>

#include "../Ole.h"
#include "../testing/Faults.h"
#include "ClassRegistry.h"

const GUID GUID_NULL = GUID_NULL_VALUE;
const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace w32::ole {

namespace {

struct ComClass {
  CLSID clsid;
  CreateObjectFn create;
};

// The lock guards list, which holds a CLSID at most once because RegisterComClass overwrites the
// entry it finds.
struct Classes {
  std::mutex lock;
  std::vector<ComClass> list;
};

// Made on first use: registrations run from other files' static initialisers.
Classes& C() {
  static Classes* c = new Classes;
  return *c;
}

// Counted per thread: an initialisation on one thread does not let another create objects.
thread_local int tInitCount = 0;

// The function pointer is returned by value, so the lock is already free when CoCreateInstance
// calls it and a creator may look up or register classes itself.
CreateObjectFn FindClass(REFCLSID clsid) {
  Classes& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  for (const ComClass& k : c.list)
    if (k.clsid == clsid) return k.create;
  return nullptr;
}

}  // namespace

bool RegisterComClass(REFCLSID clsid, CreateObjectFn create) {
  Classes& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  for (ComClass& k : c.list)
    if (k.clsid == clsid) {
      k.create = create;
      return true;
    }
  c.list.push_back(ComClass{clsid, create});
  return true;
}

}  // namespace w32::ole

using namespace w32::ole;

HRESULT CoInitializeEx(LPVOID, DWORD) {
  long injected;
  // An injected failure leaves the count alone, so it needs no matching CoUninitialize.
  if (w32::InjectedFailure("CoInitialize", &injected)) return static_cast<HRESULT>(injected);
  // S_FALSE is a success too and has to be balanced: after two calls and one CoUninitialize the
  // count is 1 and objects can still be made.
  return tInitCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  // Stopping at 0 matters: from -1 the next CoInitializeEx would only bring the count back to 0,
  // and CoCreateInstance would refuse to work.
  if (tInitCount > 0) --tInitCount;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN outer, DWORD context, REFIID riid,
                         LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  long injected;
  if (w32::InjectedFailure("CoCreateInstance", &injected)) return static_cast<HRESULT>(injected);
  if (tInitCount == 0) return CO_E_NOTINITIALIZED;
  if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
  // The class is looked up before outer is checked, so an unregistered class gives
  // REGDB_E_CLASSNOTREG even when aggregation is asked for.
  CreateObjectFn create = FindClass(rclsid);
  if (!create) return REGDB_E_CLASSNOTREG;
  if (outer) return CLASS_E_NOAGGREGATION;
  // Every class is served in process, whichever contexts the caller allows.
  return create(riid, ppv);
}
