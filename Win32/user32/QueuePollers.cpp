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
    if (expected == poll) return;
  }
}

void RunQueuePollers(uint32_t now) {
  for (auto& slot : gPollers) {
    QueuePoller p = slot.load(std::memory_order_acquire);
    if (!p) return;
    p(now);
  }
}

}  // namespace w32
