// Test controls for the screen: the frame and the system palette as they stand, the frames the
// back end was handed, PNG capture, and failure injection for WinG and the display settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// The display back to the machine's desktop mode, a black frame, the default system palette and
// SYSPAL_STATIC; every injected failure turned off.
void TestResetScreen();

// The frame as it stands (rows packed) and its mode.
struct TestFrame {
  int width = 0, height = 0, bits = 0;
  std::vector<uint8_t> pixels;   // width * height
  uint8_t palette[256][4] = {};  // r, g, b, flags of the system palette
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
TestFrame TestCaptureScreen();
// The frame last handed to the headless back end's Present, and how many were handed since it
// was made (false when the headless back end is not in force or nothing was presented).
bool TestLastPresentedFrame(TestFrame& out);
int TestPresentedFrameCount();
// Writes the current frame as a PNG (through the system palette).
bool TestWriteScreenPng(const std::string& path);

// Failure injection: the next `count` calls of the named operation fail (WinGCreateDC,
// WinGCreateBitmap and CreatePalette return null, WinGRecommendDIBFormat FALSE).
enum class GdiFault { WinGRecommendDIBFormat, WinGCreateDC, WinGCreateBitmap, CreatePalette };
void TestFailGdi(GdiFault which, int count);
// The next `count` calls of ChangeDisplaySettingsA return `result` and change nothing.
void TestForceDisplayChange(LONG result, int count);

}  // namespace w32
