// Test controls of the screen: reset, capture and failure injection.
#include "TestingScreen.h"

#include <atomic>
#include <cstring>

#include "../backend/Backend.h"
#include "../gdi32/GdiInternal.h"
#include "../gdi32/Screen.h"

namespace w32::gdi {
namespace {

// Arms and uses up failures of named GDI operations, resets the screen and copies frames out for
// tests. Each GdiFault value indexes its own atomic counter in gFaults, so a new value needs
// kFaults raised or TestFailGdi ignores it. Frames come either from the screen as it stands or
// from the back end's last presented one.
constexpr int kFaults = 4;
std::atomic<int> gFaults[kFaults];

}  // namespace

bool FaultHit(int which) {
  if (which < 0 || which >= kFaults) return false;
  int n = gFaults[which].load();
  // A failed exchange reloads n and tries again, so two threads cannot both take the last failure
  // and the counter does not drop below zero.
  while (n > 0)
    if (gFaults[which].compare_exchange_weak(n, n - 1)) return true;
  return false;
}

}  // namespace w32::gdi

namespace w32 {

void TestFailGdi(GdiFault which, int count) {
  int i = static_cast<int>(which);
  if (i >= 0 && i < gdi::kFaults) gdi::gFaults[i].store(count > 0 ? count : 0);
}

void TestResetScreen() {
  for (auto& f : gdi::gFaults) f.store(0);
  TestForceDisplayChange(0, 0);
  gdi::ResetDCs();
  gdi::ResetPalettes();
  gdi::ResetDisplay();
  ScreenReset();
}

bool TestLastPresentedFrame(TestFrame& out) {
  FrameCopy copy;
  // On failure `out` is left untouched.
  if (!TheBackend().LastPresentedFrame(copy)) return false;
  out.width = copy.width;
  out.height = copy.height;
  out.pixels = std::move(copy.pixels);
  std::memcpy(out.palette, copy.palette, sizeof out.palette);
  int w, h;
  // Only the depth is used, and it is that of the mode in force now; the size came with the frame.
  ScreenGetMode(w, h, out.bits);
  return true;
}

int TestPresentedFrameCount() { return TheBackend().PresentedFrameCount(); }

TestFrame TestCaptureScreen() {
  TestFrame f;
  int w, h;
  ScreenGetMode(w, h, f.bits);
  f.pixels = ScreenFrameCopy(f.width, f.height);
  ScreenGetPalette(f.palette);
  return f;
}

bool TestWriteScreenPng(const std::string& path) {
  TestFrame f = TestCaptureScreen();
  // The view points into `f`, which must live until the write returns. Rows are packed, so the
  // width serves as the pitch too.
  return WriteFramePng(FrameView{f.pixels.data(), f.width, f.height, f.width, f.palette}, path);
}

}  // namespace w32
