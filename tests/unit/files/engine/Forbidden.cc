// Compiled on its own under the engine rules: each call below must be refused.
#include "Crt.h"

int Forbidden() {
#if defined(CALL_fopen)
  return fopen("C:\\x", "r") != nullptr;
#elif defined(CALL_rand)
  return rand();
#elif defined(CALL_srand)
  srand(1);
  return 0;
#endif
}
