// The memory manager: one global manager of up to three regions cut into chunks.
#pragma once

#include <cstdint>

// The list of blocks (one per region).
class CMemManager {
 public:
  virtual ~CMemManager() {}
  // Deletes every block that exists.
  virtual void DeleteBlocks() {}
};

// The one manager; null when there is none.
extern CMemManager* gMemManager;

// No manager: 0 and nothing else. Otherwise deletes every block and the manager, clears
// gMemManager and gives 1.
int MMDestroyManager();
