// The headless back end's display: every presented frame is logged with its hash and the last
// one is kept for capture.
#include <cstring>
#include <mutex>
#include <vector>

#include "../Effects.h"
#include "../Screen.h"
#include "../TestingScreen.h"
#include "Headless.h"

namespace w32 {

struct HeadlessBackend::ScreenState {
  std::mutex lock;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t palette[256][4] = {};
  int presented = 0;
};

HeadlessBackend::ScreenState* HeadlessBackend::NewScreenState() { return new ScreenState; }
void HeadlessBackend::FreeScreenState(ScreenState* s) { delete s; }

void HeadlessBackend::DisplayModeChanged(int width, int height, int bits) {}

void HeadlessBackend::Present(const FrameView& frame) {
  if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return;
  uint64_t hash = ScreenFrameHash(frame);
  int number;
  {
    std::lock_guard<std::mutex> g(screen_->lock);
    screen_->width = frame.width;
    screen_->height = frame.height;
    screen_->pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
      std::memcpy(screen_->pixels.data() + static_cast<size_t>(y) * frame.width,
                  frame.pixels + static_cast<size_t>(y) * frame.pitch, static_cast<size_t>(frame.width));
    if (frame.palette) std::memcpy(screen_->palette, frame.palette, sizeof screen_->palette);
    number = ++screen_->presented;
  }
  Effect("frame")
      .Int("n", number)
      .Int("width", frame.width)
      .Int("height", frame.height)
      .Str("hash", ScreenHashText(hash))
      .Emit();
}

struct HeadlessAccess {
  static bool ScreenLastFrame(TestFrame& out) {
    auto* hb = dynamic_cast<HeadlessBackend*>(&TheBackend());
    if (!hb) return false;
    std::lock_guard<std::mutex> g(hb->screen_->lock);
    if (hb->screen_->presented == 0) return false;
    out.width = hb->screen_->width;
    out.height = hb->screen_->height;
    out.pixels = hb->screen_->pixels;
    std::memcpy(out.palette, hb->screen_->palette, sizeof out.palette);
    int w, h;
    ScreenGetMode(w, h, out.bits);
    return true;
  }
  static int ScreenFrameCount() {
    auto* hb = dynamic_cast<HeadlessBackend*>(&TheBackend());
    if (!hb) return 0;
    std::lock_guard<std::mutex> g(hb->screen_->lock);
    return hb->screen_->presented;
  }
};

bool TestLastPresentedFrame(TestFrame& out) { return HeadlessAccess::ScreenLastFrame(out); }
int TestPresentedFrameCount() { return HeadlessAccess::ScreenFrameCount(); }

}  // namespace w32
