// For the layer's own producers of events on the virtual clock (the headless sound mix): waiting
// until the threads that an event woke have done their work, so that a headless run repeats.
#pragma once

#include <cstdint>

namespace w32 {

// Waits until every thread started by CreateThread, the caller aside, is inside a wait that
// nothing satisfies yet, suspended or ended; at most `realLimitMs` of real time, in case such a
// thread is held up by a lock the caller holds. Call it with no lock held.
void SettleStartedThreads(uint32_t realLimitMs);

}  // namespace w32
