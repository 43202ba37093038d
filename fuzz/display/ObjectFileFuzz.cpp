// Any file loaded as raw object file 0 into a sprite area, then the stencil copy of every sprite
// of its table between two guarded ports, from the area and from an exact copy of the file.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  fuzzsupport::Put("TestData/spr/obj0.obj", data, size);
  static uint8_t* area = WorkBuffers[14] = new uint8_t[100000];
  (void)area;
  ResetSpriteAreas();
  if (!LoadObjectFile(0, 1)) return 0;
  const std::vector<uint8_t> copy(data, data + size);
  fuzzsupport::GuardedPort src(64, 48), dst(60, 40);
  const uint32_t first =
      size >= 4 ? (uint32_t)(data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24) : 0;
  const uint32_t count = std::min<uint32_t>({first / 4, (uint32_t)size / 4, 64});
  const Rect16 clips[] = {{0, 0, 640, 480}, {5, -3, 50, 30}};
  for (const Rect16& clip : clips) {
    gClipRect = clip;
    for (uint32_t i = 0; i <= count; ++i) {
      CopySpriteShape(src.get(), dst.get(), spriteareas.start[0], (uint16_t)i, -1, 0);
      CopySpriteShapeSized(src.get(), dst.get(), copy.data(), (int32_t)size, (uint16_t)i, 3, -1);
    }
  }
  if (!dst.Intact()) std::abort();
  fuzzsupport::ForgetBoxes();
  return 0;
}
