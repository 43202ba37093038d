#include "Handles.h"

#include <mutex>
#include <vector>

namespace w32 {
namespace {

// Slot i holds handle i + 1. Freed slots are reused lowest first, as Windows tends to reuse
// recently freed handle values; the table never shrinks.
struct Table {
  std::mutex lock;
  std::vector<std::shared_ptr<Object>> slots;
};

Table& TheTable() {
  static Table* t = new Table;  // never destroyed: handles may be closed from atexit paths
  return *t;
}

constexpr size_t kMaxHandles = 1 << 20;

}  // namespace

uintptr_t HandleAdd(std::shared_ptr<Object> obj) {
  if (!obj) return 0;
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  for (size_t i = 0; i < t.slots.size(); ++i) {
    if (!t.slots[i]) {
      t.slots[i] = std::move(obj);
      return i + 1;
    }
  }
  if (t.slots.size() >= kMaxHandles) return 0;
  t.slots.push_back(std::move(obj));
  return t.slots.size();
}

std::shared_ptr<Object> HandleGet(uintptr_t h) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  if (h == 0 || h > t.slots.size()) return nullptr;
  return t.slots[h - 1];
}

std::shared_ptr<Object> HandleGet(uintptr_t h, ObjKind kind) {
  auto o = HandleGet(h);
  if (o && o->kind != kind) return nullptr;
  return o;
}

bool HandleRemove(uintptr_t h) {
  std::shared_ptr<Object> dying;  // destroyed outside the lock: destructors may close handles
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    if (h == 0 || h > t.slots.size() || !t.slots[h - 1]) return false;
    dying = std::move(t.slots[h - 1]);
  }
  return true;
}

size_t HandleCount() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  size_t n = 0;
  for (auto& s : t.slots) n += s ? 1 : 0;
  return n;
}

}  // namespace w32
