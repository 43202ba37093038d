// The SDL2 back end's tests: an Xvfb of the program's own with SDL's video held open on it, and a
// back end made afresh for each test on a machine of 320x240 at scale 2.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/sdl/SdlBackend.h"
#include "support/Support.h"
#include "support/Xvfb.h"

namespace sdltest {

inline constexpr int kScale = 2;

// The test's Xvfb with SDL's video started on it, held open for the whole run.
class Xvfb {
 public:
  static Xvfb& Get() {
    static Xvfb x;
    return x;
  }
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  Xvfb() {
    testsupport::Xvfb& server = testsupport::Xvfb::Get();
    if (!server.ok()) {
      why_ = server.why();
      return;
    }
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // exact pixels to read back
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why_ = std::string("SDL video does not start: ") + SDL_GetError();
      return;
    }
    ok_ = true;
  }
  bool ok_ = false;
  std::string why_;
};

class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GWINGL_NEED_XVFB(Xvfb::Get().ok(), Xvfb::Get().why());
    ASSERT_TRUE(testsupport::WriteHostFile(
        dir_.Sub("machine.ini"),
        "[display]\ndesktop = 320x240x8\nmodes = 320x240x8 640x480x8\nscale = " +
            std::to_string(kScale) + "\n"));
    w32::MachineUse(dir_.path());
    w32::TestResetWindows();
    w32::TestResetScreen();
    auto b = w32::SdlBackend::Create();
    ASSERT_NE(b, nullptr) << SDL_GetError();
    sdl_ = b.get();
    w32::SetBackend(std::move(b));
  }
  void TearDown() override {
    w32::TestResetWindows();
    w32::SetBackend(nullptr);
    w32::TestResetScreen();
  }
  // The next input event but those the X server makes on its own (focus, pointer moves). SDL
  // ends each pass over its queue with one empty poll, so an event pushed after a pass that was
  // not run dry comes a poll later.
  bool Next(w32::InputEvent& ev) {
    for (int pass = 0; pass < 3; ++pass)
      while (sdl_->PollEvent(ev))
        if (ev.type != w32::InputEvent::FocusGained && ev.type != w32::InputEvent::FocusLost &&
            ev.type != w32::InputEvent::MouseMove)
          return true;
    return false;
  }
  testsupport::TempDir dir_;
  w32::SdlBackend* sdl_ = nullptr;
};

}  // namespace sdltest
