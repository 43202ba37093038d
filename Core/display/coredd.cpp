// The surface lock pair of CoreDD. Until the engine has its DirectDraw back end it makes no
// context and no surface, so there is nothing to lock. These two are alone in this file: tests
// of the DirectDraw lock counting link memory surfaces of their own in their place.
#include "Core/display/coredd.h"

uint8_t* LockSurface(CoreDDContext* context, int index, RECT* rect, int wait) { return nullptr; }

int UnlockSurface(CoreDDContext* context, int index) { return 0; }
