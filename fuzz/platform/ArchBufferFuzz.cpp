// Any stream read as a length-prefixed gzip buffer: either the bytes themselves (often not gzip
// at all) or the bytes compressed. The block grows only to the stored length, and the size
// given back is that length.
#include <zlib.h>

#include <cstdlib>

#include "Core/platform/CoreArch.h"
#include "Core/platform/Log.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool compress = data[0] & 1;
  ++data;
  --size;
  // Keep the stored length small enough for the fuzzer's memory.
  if (size >= 4 && (data[3] != 0 || data[2] > 0x10)) return 0;
  if (compress) {
    const std::string path = fuzzsupport::DriveC() + "/buffer.gz";
    gzFile f = gzopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) gzwrite(f, data, static_cast<unsigned>(size));
    gzclose(f);
  } else {
    fuzzsupport::Put("buffer.gz", data, size);
  }
  void* block = CORE_ALLOC_PTR(GMEM_FIXED, 64);
  if (!block) return 0;
  int32_t length = 64;
  if (ArchLoadBuffer("C:\\buffer.gz", &block, &length)) {
    if (length < 0) std::abort();
    if (length > 64 && GlobalSize(GlobalHandle(block)) < static_cast<SIZE_T>(length)) std::abort();
  }
  GlobalFree(GlobalHandle(block));
  fuzzsupport::ForgetBoxes();
  return 0;
}
