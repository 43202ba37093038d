// CoreDD: the DirectDraw context and its surfaces. Only the surface lock pair is here so far;
// the port layer calls it under DirectDraw.
#pragma once

#include <cstdint>

#include "Windows.h"

struct CoreDDContext;

// Locks surface `index` of the context (rect null: the whole surface) and gives its pixels, or
// null. UnlockSurface gives 1 when the surface was unlocked.
uint8_t* LockSurface(CoreDDContext* context, int index, RECT* rect, int wait);
int UnlockSurface(CoreDDContext* context, int index);

// Test hook until the DirectDraw back end exists: surfaces that LockSurface hands out by index
// (-1 to 24). Pass null memory to remove one; failLocks makes every lock fail.
struct CoreDDTestSurface {
  uint8_t* memory;
  int locked;     // 1 between a LockSurface and its UnlockSurface
  int lockCalls;  // LockSurface calls that succeeded
};
void CoreDDTestSetSurface(int index, uint8_t* memory);
CoreDDTestSurface* CoreDDTestGetSurface(int index);
void CoreDDTestFailLocks(int fail);
