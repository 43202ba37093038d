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
