// The memory manager driven by an operation stream: the first two bytes shape the block (size,
// smallest chunk), then every three bytes are one operation run on the block and on a plain model
// beside it; they must agree after each, and the guard bytes around the region stay intact.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/platform/CCoreMem.h"
#include "FuzzSupport.h"
#include "support/memmodel/MemModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::DriveC();
  if (size < 2) return 0;
  const int32_t blockSize = data[0] % 97;
  const int32_t minChunk = 1 + data[1] % 9;
  testsupport::mem::ModelRun run(blockSize, minChunk);
  std::string why;
  // A few hundred operations reach every state of a block this small.
  const size_t end = size < 2 + 3 * 300 ? size : 2 + 3 * 300;
  for (size_t at = 2; at + 3 <= end; at += 3) {
    if (!run.Step(data[at], data[at + 1], data[at + 2], &why)) {
      std::fprintf(stderr, "step at byte %zu: %s\n", at, why.c_str());
      std::abort();
    }
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
