// Memory surfaces locked and unlocked by flag, in place of the engine's lock pair.
#include "support/coredd/CoreDDSurfaces.h"

#include "Core/display/coredd.h"

namespace {
constexpr int kFirstIndex = -1;
constexpr int kLastIndex = 24;
CoreDDTestSurface gSurfaces[kLastIndex - kFirstIndex + 1];
int gFailLocks = 0;

CoreDDTestSurface* Slot(int index) {
  if (index < kFirstIndex || index > kLastIndex) return nullptr;
  return &gSurfaces[index - kFirstIndex];
}
}  // namespace

uint8_t* LockSurface(CoreDDContext* context, int index, RECT* rect, int wait) {
  CoreDDTestSurface* s = Slot(index);
  if (!s || !s->memory || gFailLocks) return nullptr;
  s->locked = 1;
  s->lockCalls++;
  return s->memory;
}

int UnlockSurface(CoreDDContext* context, int index) {
  CoreDDTestSurface* s = Slot(index);
  if (!s || !s->memory || !s->locked) return 0;
  s->locked = 0;
  return 1;
}

void CoreDDTestSetSurface(int index, uint8_t* memory) {
  CoreDDTestSurface* s = Slot(index);
  if (!s) return;
  s->memory = memory;
  s->locked = 0;
  s->lockCalls = 0;
}

CoreDDTestSurface* CoreDDTestGetSurface(int index) { return Slot(index); }

void CoreDDTestFailLocks(int fail) { gFailLocks = fail; }
