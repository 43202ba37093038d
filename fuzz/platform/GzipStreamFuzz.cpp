// Any file read as a gzip stream (the bytes themselves, or the bytes compressed) in exact reads
// of sizes the input picks: every read stays inside its buffer. (The length-prefixed buffers
// over such streams have their own target.)
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "Core/platform/CoreArch.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: compress the rest or not; byte 1 seeds the read sizes.
  const bool compress = data[0] & 1;
  uint32_t seed = data[1];
  data += 2;
  size -= 2;
  if (compress) {
    gzFile f = gzopen((fuzzsupport::DriveC() + "/stream.gz").c_str(), "wb");
    if (!f) return 0;
    if (size) gzwrite(f, data, static_cast<unsigned>(size));
    gzclose(f);
  } else {
    fuzzsupport::Put("stream.gz", data, size);
  }
  if (gzFile s = ArchOpen("C:\\stream.gz", "rb")) {
    for (int i = 0; i < 64; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int32_t want = static_cast<int32_t>((seed >> 16) % 300);
      std::vector<uint8_t> buffer(want > 0 ? want : 1);
      if (!ArchRead(buffer.data(), want, s)) break;
    }
    ArchClose(s);
  }
  fuzzsupport::ForgetBoxes();
  return 0;
}
