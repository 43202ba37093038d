// The menu tests' world: a headless machine whose drive C holds the data root "\Data\" (menu
// files in Menu, fonts in Fonts), a work port over the test's own pixels, a screen port of the
// same size, and fresh menu-system state for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuFiles.h"
#include "Src/menusys.h"
#include "support/Support.h"
#include "support/menus/MenuFrame.h"

namespace menutest {

// A solid sprite (or a transparent one for colour 0) cut from (x, y).
struct SpriteSpec {
  int x = 0, y = 0, width = 1, height = 1;
  uint8_t colour = 1;
};

// The bytes of a sprite bank of those sprites.
std::string BankOf(const std::vector<SpriteSpec>& sprites);

class MenuTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 480;

  void SetUp() override;
  void TearDown() override;

  // A file in a data folder ("Menu", "Fonts") of drive C.
  void WriteData(const std::string& folder, const std::string& name, const std::string& bytes);
  std::string HostData(const std::string& folder, const std::string& name) const;
  void RemoveData(const std::string& folder, const std::string& name);
  // The Windows path of a data file.
  static std::string DataPathOf(const std::string& folder, const std::string& name);

  // A menu file and its bank, loaded and its stack built; the result of MenuLoadFile.
  int16_t LoadText(const gwtools::MnuFile& file, const std::vector<SpriteSpec>& sprites,
                   const std::string& name = "test.mnu", const gwtools::MnuStyle& style = {});
  // A font area's files: a bank of glyphs and a definition mapping ' ' and 'A' to 'Z' onto them.
  void WriteFont(const std::string& name);

  std::vector<std::string> Boxes() const;
  void ClearBoxes();
  uint8_t Pixel(int x, int y) const { return pixels_[(size_t)y * kWidth + x]; }
  void ClearPixels(uint8_t c = 0) { pixels_.assign(pixels_.size(), c); }

  testsupport::TempDir machine_;
  testsupport::TempDir drive_;
  std::vector<uint8_t> pixels_;
  size_t blocksBefore_ = 0;
  Port savedWork_{}, savedScreen_{};
};

// A menu test on a headless screen: the frame driver's window and ports (320 by 240), a sound
// engine over a bank of four sounds, the menu update's own state at rest, the menu tick at 1
// and the hint countdown far off.
class FrameTest : public MenuTest {
 protected:
  static constexpr int kScreenW = 320, kScreenH = 240;
  void SetUp() override;
  void TearDown() override;
  menuframe::Result Step(const menuframe::Input& in = {}) { return driver_->Step(in); }

  std::unique_ptr<menuframe::Driver> driver_;
};

// A menu of the text writer, placed where its sprites were cut from (x and y -1), and an item.
gwtools::MnuMenu MakeMenu(int id, int layerCode, int layer, int background,
                          std::vector<gwtools::MnuItem> items = {});
gwtools::MnuItem MakeItem(int id, int type, int sprite, int sprite2 = -1, int value = 0);

// A port over pixels of its own, filled with one colour.
struct OwnPort {
  OwnPort(int width, int height, uint8_t colour = 0);
  OwnPort(const OwnPort&) = delete;
  OwnPort& operator=(const OwnPort&) = delete;
  uint8_t At(int x, int y) const { return pixels[(size_t)y * port.pitch + x]; }
  std::vector<uint8_t> pixels;
  Port port;
};

// Glyph widths of WriteFont's fonts: ' ' 3 (transparent), 'A' + k is 4 + k % 3 wide, 9 high,
// colour 10 + k % 5.
int GlyphWidth(char c);

// The item of a pair, for checks.
MenuItem& ItemOf(int16_t menuId, int16_t itemId);
DrawEntry& EntryOf(int16_t menuId);

}  // namespace menutest
