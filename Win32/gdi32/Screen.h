// The emulated display: a mode (width, height, bits), an 8-bit frame of that size and a 256-entry
// system palette. The writers of the frame are WinGBitBlt and FillRect on a window DC and, through
// ScreenWritableFrame, the DirectDraw primary surface; the writers of the palette are the palette
// realisation and AnimatePalette of gdi32, and a DirectDraw palette on the primary.
//
// Once per pump step user32 calls ScreenPresentIfDirty: a changed frame or palette is handed to the
// back end (at most once per step; the headless one logs it as Effect("frame") with its hash), and
// saved as a PNG in $GWINGL_CAPTURE when that names a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../backend/Backend.h"

namespace w32 {

// The current display mode; false never (kept for the callers that test it).
bool ScreenGetMode(int& width, int& height, int& bits);
// Sets the display mode: the frame is resized and cleared to 0, the back end resizes its window
// and Effect("display") is logged. Windows are not told (ChangeDisplaySettingsA does that).
void ScreenSetMode(int width, int height, int bits);

// The frame for writing: width * height bytes, rows `pitch` apart, marked changed. The pointer
// stays valid until the next mode change.
uint8_t* ScreenWritableFrame(int& width, int& height, int& pitch);
// Marks the frame changed (after writing through ScreenWritableFrame later again).
void ScreenMarkDirty();
// Changes with every change of mode and every reset, when the frame's memory is made anew: what
// views the frame compares it to know it still may.
unsigned ScreenModeSerial();
// A copy of the frame (rows packed, width bytes each).
std::vector<uint8_t> ScreenFrameCopy(int& width, int& height);

// The 20 static colours of the Windows default palette (r, g, b): system entries 0 to 9, then
// 246 to 255. The system palette starts with them and black between.
extern const uint8_t kStaticColors[20][3];

// The system palette: entries r, g, b, flags.
void ScreenGetPalette(uint8_t out[256][4]);
// Sets count entries from first (r, g, b taken, flags kept as given); logs Effect("palette") when
// anything changed. Entries past 255 are ignored.
void ScreenSetPalette(int first, int count, const uint8_t (*rgbx)[4]);
// The nearest system palette entry to a colour (the lowest index of equal distance).
int ScreenNearestIndex(uint8_t r, uint8_t g, uint8_t b);

// Hands the frame to the back end when it was written since the last present and its pixels or
// the palette differ from what was presented then; true when presented.
bool ScreenPresentIfDirty();
// PNG of a frame, converted through its palette to 24-bit RGB. False when the file cannot be
// written.
bool WriteFramePng(const FrameView& frame, const std::string& path);
// Reads an 8-bit RGB or RGBA PNG into packed r, g, b bytes (alpha dropped); false when unreadable.
bool ReadPngRgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height);

// Back to the desktop mode of the machine, a cleared frame, the default system palette
// (SYSPAL_STATIC) and nothing to present. For tests and the start of a run.
void ScreenReset();

}  // namespace w32
