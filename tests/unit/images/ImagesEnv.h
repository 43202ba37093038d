// The image tests' world: the display tests' machine, window, palette and launcher-sized ports,
// with the engine's window procedure behind the window, the work buffers, fresh area tables and
// input state, and a few generated bitmap fonts on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/sprites/Sprite.h"
#include "DisplayEnv.h"
#include "ImageFiles.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "support/PortOver.h"
#include "support/Support.h"
#include "testapp/TestApp.h"

namespace imagestest {

using gwtools::Picture8;
using gwtools::Rgb;

class ImagesTest : public displaytest::DisplayTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  WNDPROC WindowProcedure() override { return CoreWndProc; }
  // Loads fonts 0 to 2 (glyphs of heights 6, 7 and 8) as the bitmap fonts.
  void LoadFonts();
  // Queues input through the script of the headless back end, timed from now.
  void Script(const std::string& text);

 private:
  const char* savedFonts_[6];
  const char* savedPictures_[PICTURE_TABLE_ENTRIES];
  int32_t savedSlotSizes_[40];
};

// A random palette and the one the loaders store for it.
std::vector<Rgb> RandomPalette(uint32_t seed);

// The w x h pixels of a port at x, y, row after row.
std::vector<uint8_t> PortRect(Port* port, int x, int y, int w, int h);
// Fills a whole port (pitch x height) with a value.
void FillPort(Port* port, uint8_t value);
// Counts the pixels of a port outside the w x h rectangle at 0, 0 that do not hold value.
int GuardDamage(Port* port, int w, int h, uint8_t value);

// A port over memory of our own, with guard bytes before and after its pixels.
class MemPort {
 public:
  MemPort(int width, int height, int pitch, uint8_t fill, int guard = 64);
  Port* get() { return &port_; }
  bool GuardsIntact() const;
  uint8_t At(int x, int y) const { return mem_[guard_ + (size_t)y * port_.pitch + x]; }

 private:
  std::vector<uint8_t> mem_;
  int guard_;
  Port port_;
};

}  // namespace imagestest
