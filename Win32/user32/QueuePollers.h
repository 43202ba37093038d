// Work the message queue does for the layer's other libraries: each time a thread looks for
// messages and finds none queued, the pollers post what is due by the clock (MCI notifications),
// as the queue makes WM_TIMER when a timer is due. A poller gives the time in ms until it next
// has something to post, kNothingDue when it has nothing waiting, so that an idle thread can rest
// until then.
#pragma once

#include <cstdint>

#include "../backend/Backend.h"

namespace w32 {

typedef uint32_t (*QueuePoller)(uint32_t now);

// Adds a poller once (a second call with the same one does nothing). At most 8.
void AddQueuePoller(QueuePoller poll);
// Runs every poller; called by PeekMessageA with no lock held. The least time any of them gave.
uint32_t RunQueuePollers(uint32_t now);

}  // namespace w32
