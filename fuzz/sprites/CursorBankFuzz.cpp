// Any file loaded as the cursor bank: when it loads, every cursor is drawn with its save-under
// at the screen's corners and middle in each update mode and hot-spot mode, then erased, into
// guarded ports. The cursor's own 64000-byte save area must never be overrun.
#include <cstdlib>

#include "Core/sprites/corecur.h"
#include "FuzzSupport.h"
#include "GuardedPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = (InitSprites(), true);
  (void)init;
  fuzzsupport::Put("cursors.cur", data, size);
  if (!PresetCursors("C:\\cursors.cur")) {
    fuzzsupport::ForgetBoxes();
    return 0;
  }
  fuzzsupport::GuardedPort draw(160, 120), show(160, 120);
  CursorSetPorts(draw.get(), show.get());
  int16_t mx = 0, my = 0;
  CursorSetMouseSource(&mx, &my);
  const int16_t spots[][2] = {{1, 1}, {80, 60}, {159, 119}, {0, 119}, {159, 0}};
  for (int i = 0; i < gCursorCount && i < 16; ++i) {
    CursorSpriteOn(static_cast<int16_t>(i));
    for (int16_t mode = 0; mode <= 2; ++mode) {
      CursorUpdateMode = mode;
      for (int16_t hot = 0; hot <= 2; ++hot) {
        CursorSetHotSpotMode(hot);
        for (const auto& p : spots) {
          mx = p[0];
          my = p[1];
          CursorForceRedraw();
          CursorEraseDeferred();
        }
      }
    }
    CursorSpriteOff();
    if (!draw.Intact() || !show.Intact()) std::abort();
  }
  CursorSetMouseSource(nullptr, nullptr);
  CursorFreeBuffers();
  CursorUpdateMode = 0;
  fuzzsupport::ForgetBoxes();
  return 0;
}
