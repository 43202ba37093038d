// Compiled on its own under the engine rules, once for each name EngineRules.h forbids (given as
// CALL): naming the function must be refused.
#include "Crt.h"

void* Forbidden() { return reinterpret_cast<void*>(&CALL); }
