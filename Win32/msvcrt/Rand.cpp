// The Microsoft generator: a 32-bit linear congruence whose bits 16 to 30 are the result. Each
// thread has its own seed, starting at 1, as in the multithreaded run-time library.
#include <cstdint>

#include "../Crt.h"

namespace {
thread_local uint32_t tSeed = 1;
}

namespace crt {

int CrtRand() {
  tSeed = tSeed * 214013u + 2531011u;
  return static_cast<int>((tSeed >> 16) & 0x7FFF);
}

void CrtSrand(unsigned int seed) { tSeed = seed; }

}  // namespace crt
