// The memory manager's plain functions.
#include "Core/platform/CCoreMem.h"

CMemManager* gMemManager = nullptr;

int MMDestroyManager() {
  if (!gMemManager) return 0;
  gMemManager->DeleteBlocks();
  delete gMemManager;
  gMemManager = nullptr;
  return 1;
}
