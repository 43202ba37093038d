// Engine-side use of the run-time library: built with the engine rules in force.
#include "EngineUse.h"

#include "Crt.h"

int EngineReadFirstLine(const char* path, char* line, int size) {
  crt::FILE* f = crt::fopen(path, "r");
  if (!f) return 0;
  char* got = crt::fgets(line, size, f);
  crt::fclose(f);
  return got ? 1 : 0;
}

int EngineRandAfterSeed(unsigned int seed) {
  crt::srand(seed);
  return crt::rand();
}
