// Work the message queue does for the layer's other libraries: each time a thread looks for
// messages and finds none queued, the pollers post what is due by the clock (MCI notifications),
// as the queue makes WM_TIMER when a timer is due.
#pragma once

#include <cstdint>

namespace w32 {

typedef void (*QueuePoller)(uint32_t now);

// Adds a poller once (a second call with the same one does nothing). At most 8.
void AddQueuePoller(QueuePoller poll);
// Runs every poller; called by PeekMessageA with no lock held.
void RunQueuePollers(uint32_t now);

}  // namespace w32
