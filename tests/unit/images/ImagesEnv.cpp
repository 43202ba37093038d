/*
 * Sets up the engine state that an image test needs and undoes it afterwards, and gives the tests
 * ways to fill, copy and check the pixels of a port. SetUp saves the tables a test may overwrite
 * and allocates the work buffers before it resets the areas; TearDown closes an open animation
 * before it frees those buffers. The port helpers take and release the base address in pairs, so
 * they leave no lock behind.
 */
#include "ImagesEnv.h"

#include <cstring>

#include "DisplayFiles.h"

namespace imagestest {

void ImagesTest::SetUp() {
  DisplayTest::SetUp();
  PaintHold = 1;  // no paint copies the work port over what a test shows
  MouseState = MouseRecord{};
  KeyCode = TypedChar = 0;
  PressedButton = ClickedButton = RightPressedButton = RightClickedButton = 0;
  CurrentPicture = 0;
  FlcStopFlag = 0;
  PictureRect = {0, 0, 640, 480};
  // Only the pointers are copied, so the names themselves must outlive the test.
  memcpy(savedFonts_, ChrFontFileNames, sizeof savedFonts_);
  memcpy(savedPictures_, PictureNames, sizeof savedPictures_);
  memcpy(savedSlotSizes_, SpriteSlotSizes, sizeof savedSlotSizes_);
  for (int i = 0; i < WORK_BUFFER_COUNT; ++i) {
    WorkBuffers[i] = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, kWorkBufferTable[i].bytes));
    ASSERT_NE(WorkBuffers[i], nullptr);
  }
  ResetObjectAreas();
  ResetSpriteAreas();
  ResetMiscAreas();
  TickTime = LastTickTime = (int32_t)timeGetTime();
}

void ImagesTest::TearDown() {
  if (FlcState.open) FlcClose(FlcState.file);
  FreeSpriteSlotBlock();
  // Entries may be null if an allocation failed in SetUp, and each is cleared so that no freed
  // pointer remains.
  for (uint8_t*& b : WorkBuffers) {
    if (b) CORE_FREE_PTR(b);
    b = nullptr;
  }
  memcpy(ChrFontFileNames, savedFonts_, sizeof savedFonts_);
  ChrFontLoadAll();  // the font module back to the test application's fonts
  memcpy(PictureNames, savedPictures_, sizeof savedPictures_);
  memcpy(SpriteSlotSizes, savedSlotSizes_, sizeof savedSlotSizes_);
  PaintHold = 0;
  DisplayTest::TearDown();
}

void ImagesTest::LoadFonts() {
  // The literals outlive the call, as the font table keeps these pointers. The three unnamed
  // entries are null.
  static const char* names[6] = {"f0.chr", "f1.chr", "f2.chr", nullptr};
  memcpy(ChrFontFileNames, names, sizeof names);
  for (int i = 0; i < 3; ++i)
    WriteC(std::string("TestData/") + names[i],
           gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(6 + i)));
  ChrFontLoadAll();
  ASSERT_EQ(ChrFontCount, 3);
}

void ImagesTest::Script(const std::string& text) {
  std::string error;
  ASSERT_TRUE(w32::TestSetInputScript(text, &error)) << error;
}

std::vector<Rgb> RandomPalette(uint32_t seed) {
  std::vector<Rgb> p(256);
  for (Rgb& c : p)
    for (uint8_t& v : c) {
      // The byte is taken from bit 16 up, since the low bits of this generator repeat after short
      // periods.
      seed = seed * 1103515245u + 12345u;
      v = (uint8_t)(seed >> 16);
    }
  return p;
}

std::vector<uint8_t> PortRect(Port* port, int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  const uint8_t* base = GetBaseAddr(port);
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = base + (size_t)(y + r) * port->pitch + x;
    out.insert(out.end(), row, row + w);
  }
  ReleaseBaseAddr(port);
  return out;
}

void FillPort(Port* port, uint8_t value) {
  // Fills up to the pitch, which is what lets GuardDamage check the bytes beyond the width too.
  memset(GetBaseAddr(port), value, (size_t)port->pitch * port->height);
  ReleaseBaseAddr(port);
}

int GuardDamage(Port* port, int w, int h, uint8_t value) {
  const uint8_t* base = GetBaseAddr(port);
  int bad = 0;
  for (int y = 0; y < port->height; ++y)
    for (int x = 0; x < port->pitch; ++x)
      if ((x >= w || y >= h) && base[(size_t)y * port->pitch + x] != value) ++bad;
  ReleaseBaseAddr(port);
  return bad;
}

// The port points into mem_, past the leading guard, and the fill covers only the pixels between
// the two guards.
MemPort::MemPort(int width, int height, int pitch, uint8_t fill, int guard)
    : mem_((size_t)pitch * height + 2 * guard, 0xA7),
      guard_(guard),
      port_(testsupport::PortOver(mem_.data() + guard, width, height, pitch)) {
  std::fill(mem_.begin() + guard, mem_.end() - guard, fill);
}

bool MemPort::GuardsIntact() const {
  for (int i = 0; i < guard_; ++i)
    if (mem_[i] != 0xA7 || mem_[mem_.size() - 1 - i] != 0xA7) return false;
  return true;
}

}  // namespace imagestest
