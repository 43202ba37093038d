// Memory surfaces for the DirectDraw lock pair: linked into a test in place of the engine's own
// LockSurface and UnlockSurface, they hand out registered blocks by surface index (-1 to 24), so
// that the port layer's lock counting runs as it does on real surfaces.
#pragma once

#include <cstdint>

struct CoreDDTestSurface {
  uint8_t* memory;
  int locked;     // 1 between a LockSurface and its UnlockSurface
  int lockCalls;  // LockSurface calls that succeeded
};

// Registers memory as surface `index`; null removes it.
void CoreDDTestSetSurface(int index, uint8_t* memory);
CoreDDTestSurface* CoreDDTestGetSurface(int index);
// Non-zero: every lock fails.
void CoreDDTestFailLocks(int fail);
