// The headless back end's display: every presented frame is logged with its hash and the last
// one is kept for capture.
#include <cstring>
#include <mutex>
#include <vector>

#include "../../services/Effects.h"
#include "Headless.h"

namespace w32 {

// Keeps a copy of the last presented frame and a count of frames, both under one lock, and logs
// each accepted frame with its hash. Present fills the copy, and LastPresentedFrame and
// PresentedFrameCount read it.
struct HeadlessBackend::ScreenState {
  std::mutex lock;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t palette[256][4] = {};
  int presented = 0;
};

HeadlessBackend::ScreenState* HeadlessBackend::NewScreenState() { return new ScreenState; }
void HeadlessBackend::FreeScreenState(ScreenState* s) { delete s; }

// Nothing to record: Present takes the size from each frame.
void HeadlessBackend::DisplayModeChanged(int width, int height, int bits) {}

void HeadlessBackend::Present(const FrameView& frame) {
  // A frame without pixels or with an empty size is neither counted nor logged, and the previous
  // one stays available.
  if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return;
  uint64_t hash = FrameHash(frame);
  int number;
  {
    std::lock_guard<std::mutex> g(screen_->lock);
    screen_->width = frame.width;
    screen_->height = frame.height;
    screen_->pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    // The copy is kept without row padding: with width 640 and pitch 672, row 1 is read at offset
    // 672 and stored at 640.
    if (frame.pitch == frame.width)
      std::memcpy(screen_->pixels.data(), frame.pixels, screen_->pixels.size());
    else
      for (int y = 0; y < frame.height; ++y)
        std::memcpy(screen_->pixels.data() + static_cast<size_t>(y) * frame.width,
                    frame.pixels + static_cast<size_t>(y) * frame.pitch,
                    static_cast<size_t>(frame.width));
    // A frame without a palette keeps the one stored earlier.
    if (frame.palette) std::memcpy(screen_->palette, frame.palette, sizeof screen_->palette);
    // Numbered under the lock, so no two frames share a number.
    number = ++screen_->presented;
  }
  Effect("frame")
      .Int("n", number)
      .Int("width", frame.width)
      .Int("height", frame.height)
      .Str("hash", HashText(hash))
      .Emit();
}

bool HeadlessBackend::LastPresentedFrame(FrameCopy& out) {
  std::lock_guard<std::mutex> g(screen_->lock);
  if (screen_->presented == 0) return false;
  out.width = screen_->width;
  out.height = screen_->height;
  out.pixels = screen_->pixels;
  std::memcpy(out.palette, screen_->palette, sizeof out.palette);
  return true;
}

int HeadlessBackend::PresentedFrameCount() {
  std::lock_guard<std::mutex> g(screen_->lock);
  return screen_->presented;
}

}  // namespace w32
