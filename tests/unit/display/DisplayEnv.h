// The display tests' world: a headless machine with a main window, its screen port and game
// palette, and the six WinG ports at the launcher's sizes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/sprites/Sprite.h"
#include "Machine.h"
#include "Testing.h"
#include "WinG.h"
#include "Windows.h"
#include "support/Support.h"
#include "testapp/TestApp.h"

namespace displaytest {

// WM_USER messages the main window received since SetUp.
int& UserMessagesSeen();

// Every ApplyPalette call, in order.
std::vector<std::vector<PalEntry>>& AppliedPalettes();

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The procedure of the main window: one that counts WM_USER unless a fixture wants another.
  virtual WNDPROC WindowProcedure();
  // Writes a file on drive C (host path under the machine's drive_c) and gives its Windows path.
  std::string WriteC(const std::string& windowsRelative, const std::string& bytes);
  std::string HostC(const std::string& rel) const { return machine_.path() + "/drive_c/" + rel; }
  // Texts of the boxes shown since SetUp.
  std::vector<std::string> BoxTexts() const;

  testsupport::TempDir machine_;
  Rect16 savedSizes_[PORT_SIZE_COUNT];
};

// A game palette whose every channel differs: entry i is (i, 255 - i, (i * 7) & 255).
void FillTestGamePalette();

}  // namespace displaytest
