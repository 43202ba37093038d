// A machine of the test's own (640x480x8, 1 MiB of video memory), the headless back end, COM
// initialised, and a DirectDraw object in normal mode. Every DirectDraw object must be gone again
// when a test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DDraw.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "gdi32/Screen.h"
#include "support/Support.h"

namespace ddtest {

// State outside the object, such as the back end, windows and screen, is shared by the whole
// process, so SetUp and TearDown both put it back.
class DDrawTest : public ::testing::Test {
 protected:
  // The order matters: the settings file must exist before MachineUse reads its directory, and COM
  // must be up before the object is created.
  void SetUp() override {
    ASSERT_TRUE(testsupport::WriteHostFile(dir_.Sub("machine.ini"),
                                           "[display]\ndesktop = 640x480x8\nmodes = 640x480x8 "
                                           "800x600x8 1024x768x8\nvideomemory = 1024\n"));
    w32::MachineUse(dir_.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetWindows();
    w32::TestResetScreen();
    w32::TestResetCallFailures();
    w32::TestDDrawReset();
    WNDCLASSA wc{};
    // Window creates its windows from this class, so the two names must agree.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DDrawTest";
    RegisterClassA(&wc);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDraw2,
                               reinterpret_cast<void**>(&dd_)),
              S_OK);
    // An object made through CoCreateInstance refuses most work until Initialize, and
    // CreateSurface also needs a cooperative level.
    ASSERT_EQ(dd_->Initialize(nullptr), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  void TearDown() override {
    // Null when a test has released the object itself or SetUp stopped early. The counts are taken
    // after this release, so a reference a test forgot shows up as a failure.
    if (dd_) dd_->Release();
    const w32::TestDDrawObjects live = w32::TestDDrawLiveObjects();
    EXPECT_EQ(live.directDraws, 0);
    EXPECT_EQ(live.surfaces, 0);
    EXPECT_EQ(live.clippers, 0);
    EXPECT_EQ(live.palettes, 0);
    CoUninitialize();
    w32::TestResetCallFailures();
    w32::TestResetWindows();
    w32::TestResetScreen();
    w32::SetBackend(nullptr);
  }

  // The size must be filled in, since CreateSurface refuses a record whose dwSize is not the
  // expected one.
  static DDSURFACEDESC Desc() {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    return d;
  }
  // A second-version surface of a description; null (with the failure) when it cannot be made.
  IDirectDrawSurface2* Make(DDSURFACEDESC d) {
    IDirectDrawSurface* first = nullptr;
    if (dd_->CreateSurface(&d, &first, nullptr) != DD_OK) return nullptr;
    IDirectDrawSurface2* second = nullptr;
    EXPECT_EQ(first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&second)),
              S_OK);
    // QueryInterface added its own reference, so dropping the first leaves the caller with exactly
    // one to release.
    first->Release();
    return second;
  }
  // No size is given: the primary takes the display's.
  IDirectDrawSurface2* Primary() {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return Make(d);
  }
  // With memory 0 the surface goes to video memory while it fits and to system memory afterwards.
  IDirectDrawSurface2* OffScreen(int w, int h, DWORD memory = DDSCAPS_SYSTEMMEMORY) {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    return Make(d);
  }
  // The surface's pixels, rows packed; every value when given sets them first.
  static std::vector<uint8_t> Pixels(IDirectDrawSurface2* s,
                                     const std::vector<uint8_t>* set = nullptr) {
    DDSURFACEDESC d = Desc();
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    std::vector<uint8_t> out(static_cast<size_t>(d.dwWidth) * d.dwHeight);
    auto* p = static_cast<uint8_t*>(d.lpSurface);
    // Row by row, because rows lie lPitch bytes apart, which need not be the width. When setting,
    // the vector must hold width * height values.
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      if (set) std::memcpy(p + y * d.lPitch, set->data() + y * d.dwWidth, d.dwWidth);
      std::memcpy(out.data() + y * d.dwWidth, p + y * d.lPitch, d.dwWidth);
    }
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    return out;
  }
  // A popup has no frame, so its client area is the whole rectangle given.
  HWND Window(int x, int y, int w, int h) {
    return CreateWindowExA(0, "DDrawTest", "t", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           nullptr, nullptr);
  }

  testsupport::TempDir dir_;
  // Holds one reference. A test that releases it must also set it to null, or TearDown releases it
  // again.
  IDirectDraw2* dd_ = nullptr;
};

}  // namespace ddtest
