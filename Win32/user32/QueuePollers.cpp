/*
 * A fixed table of atomic slots: adding claims the first empty one, and running calls the pollers
 * in slot order and keeps the shortest wait.
 */
#include "QueuePollers.h"

#include <atomic>

namespace w32 {

namespace {
constexpr int kMaxPollers = 8;
std::atomic<QueuePoller> gPollers[kMaxPollers];
}  // namespace

void AddQueuePoller(QueuePoller poll) {
  for (auto& slot : gPollers) {
    QueuePoller expected = nullptr;
    if (slot.load() == poll) return;
    if (slot.compare_exchange_strong(expected, poll)) return;
    // Another thread may have just stored the same poller here.
    if (expected == poll) return;
  }
}

uint32_t RunQueuePollers(uint32_t now) {
  uint32_t due = kNothingDue;
  for (auto& slot : gPollers) {
    QueuePoller p = slot.load(std::memory_order_acquire);
    if (!p) break;
    const uint32_t in = p(now);
    if (in < due) due = in;
  }
  return due;
}

}  // namespace w32
