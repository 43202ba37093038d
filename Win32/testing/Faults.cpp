// Failures injected into named calls.
#include "Faults.h"

#include <atomic>
#include <map>
#include <mutex>

#include "TestingFaults.h"

namespace w32 {

namespace {

// Keeps failures armed by tests, keyed by call name, and deals them out as the named calls ask
// through InjectedFailure. One mutex guards both maps, while `live` mirrors the number of armed
// entries so that asking stays cheap when there are none. An entry stays in `armed` only while it
// has failures left, so each insertion or removal must adjust `live` under the same lock.
struct Armed {
  long result = 0;
  int skip = 0;   // calls that still succeed first
  int count = 0;  // calls that then fail
};

struct Table {
  std::mutex lock;
  std::map<std::string, Armed> armed;
  std::map<std::string, int> injected;
  std::atomic<int> live{0};  // entries of `armed` with failures left
};

// Allocated on first use and not deleted, so calls made while static objects are being destroyed
// still find it.
Table& T() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

bool InjectedFailure(const char* call, long* result) {
  Table& t = T();
  if (t.live.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.armed.find(call);
  if (it == t.armed.end()) return false;
  Armed& a = it->second;
  // Skips run out before failures start: with skip 2 and count 1, two calls succeed, the third
  // fails and the entry goes.
  if (a.skip > 0) {
    --a.skip;
    return false;
  }
  *result = a.result;
  ++t.injected[call];
  if (--a.count == 0) {
    t.armed.erase(it);
    t.live.fetch_sub(1, std::memory_order_release);
  }
  return true;
}

void TestFailCall(const std::string& call, long result, int count, int after) {
  Table& t = T();
  std::lock_guard<std::mutex> g(t.lock);
  // Arming a name again replaces its entry, so `live` may rise only when the name was absent.
  bool had = t.armed.count(call) != 0;
  if (count <= 0) {
    if (had) {
      t.armed.erase(call);
      t.live.fetch_sub(1, std::memory_order_release);
    }
    return;
  }
  t.armed[call] = Armed{result, after > 0 ? after : 0, count};
  if (!had) t.live.fetch_add(1, std::memory_order_release);
}

void TestResetCallFailures() {
  Table& t = T();
  std::lock_guard<std::mutex> g(t.lock);
  t.armed.clear();
  t.injected.clear();
  t.live.store(0, std::memory_order_release);
}

int TestInjectedFailures(const std::string& call) {
  Table& t = T();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.injected.find(call);
  return it == t.injected.end() ? 0 : it->second;
}

}  // namespace w32
