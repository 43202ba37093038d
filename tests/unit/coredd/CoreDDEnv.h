// The engine's DirectDraw display in process: a headless machine with a shown 640 x 480 main
// window, the screen palette, the launcher's port sizes and gCoreDD with its ports, as start-up
// makes them under UseDirDraw "TRUE". Every DirectDraw object is gone again when a test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/display/DDErr.h"
#include "Core/display/DDPal.h"
#include "Core/display/coredd.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Testing.h"
#include "Windows.h"
#include "support/Support.h"
#include "support/coredd/CoreDDSurfaces.h"

namespace coreddtest {

class CoreDDTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Texts of the boxes shown since the last ClearBoxes (SetUp clears them).
  static std::vector<std::string> Boxes();
  static void ClearBoxes() { w32::TestClearShownBoxes(); }
  // The pixels of the surface of an index, rows packed; `set`, when given, first.
  static std::vector<uint8_t> Pixels(int index, const std::vector<uint8_t>* set = nullptr);
  static uint8_t PortAt(Port* port, int x, int y);

  testsupport::TempDir machine_;
  Rect16 savedSizes_[PORT_SIZE_COUNT];
};

}  // namespace coreddtest
