// The SDL2 back end under an Xvfb of the test's own: the window shows the frame through the
// system palette at the machine's scale, and SDL's events arrive as input events in display
// coordinates.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "DSound.h"
#include "Machine.h"
#include "Ole.h"
#include "Testing.h"
#include "WinG.h"
#include "Windows.h"
#include "backend/sdl/SdlBackend.h"
#include "gdi32/Screen.h"
#include "support/Support.h"
#include "support/Xvfb.h"
#include "unit/sdl/SdlFixture.h"

// X and the libraries SDL's video driver loads keep some allocations for the life of the process.
// The test holds SDL's video open itself (see Xvfb), so the libraries stay loaded and their
// leftovers can be told apart from ours; SDL's own stay reachable, so SDL needs no suppression and
// an SDL object of ours that is never freed (a surface, say) is reported.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its name, so it needs C linkage. It matches each pattern
  // anywhere in the function, file or module names of a leak's stack, so a broader pattern would
  // hide more leaks, ours among them.
  return "leak:libX11\nleak:libxcb\nleak:libdbus\nleak:libGLX\nleak:libGL\n"
         "leak:libEGL\nleak:dri\nleak:libLLVM\nleak:libXi\nleak:libXext\nleak:libXrandr\n";
}

namespace {

using sdltest::kScale;
using sdltest::SdlTest;

// Draws through the Windows calls, presents, then reads the window back and compares it pixel by
// pixel with the captured screen. The expected colours come from that capture, not from the
// palette set here.
TEST_F(SdlTest, WindowShowsTheFrameThroughThePaletteAtTheScale) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(sdl_->Window(), &ww, &wh);
  EXPECT_EQ(ww, 320 * kScale);
  EXPECT_EQ(wh, 240 * kScale);

  // A frame drawn through GDI and WinG, with a palette of our own.
  HDC dc = GetDC(nullptr);
  struct {
    WORD v, n;
    PALETTEENTRY e[256];
  } lp{0x300, 256, {}};
  // Every entry has its own red, so a wrong index shows as a wrong colour. Entry 200 is (200, 232,
  // 55): 200 * 5 is 1000, which the cast to a byte cuts to 232.
  for (int i = 0; i < 256; ++i)
    lp.e[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i * 5),
                           static_cast<BYTE>(255 - i), PC_RESERVED};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  // Comes before RealizePalette, because otherwise the system keeps its twenty static colours and
  // those entries do not take ours.
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  HDC wing = WinGCreateDC();
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[256];
  } info{};
  // The negative height makes the bitmap top-down, so the first byte is the upper left pixel. A
  // width of 100 is a multiple of 4, so rows have no padding and the loop below can run straight
  // through.
  info.h = BITMAPINFOHEADER{40, 100, -60, 1, 8, BI_RGB, 0, 0, 0, 256, 256};
  void* bits = nullptr;
  HBITMAP bmp = WinGCreateBitmap(wing, reinterpret_cast<BITMAPINFO*>(&info), &bits);
  ASSERT_NE(bmp, nullptr);
  for (int i = 0; i < 100 * 60; ++i)
    static_cast<uint8_t*>(bits)[i] = static_cast<uint8_t>(i % 100 + i / 100);
  HGDIOBJ old = SelectObject(wing, bmp);
  ASSERT_TRUE(WinGBitBlt(dc, 30, 20, 100, 60, wing, 0, 0));
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(200));
  RECT r{200, 100, 300, 230};
  FillRect(dc, &r, brush);
  ASSERT_TRUE(w32::ScreenPresentIfDirty());

  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(sdl_->ReadBack(rgb, w, h)) << SDL_GetError();
  ASSERT_EQ(w, 320 * kScale);
  ASSERT_EQ(h, 240 * kScale);
  w32::TestFrame f = w32::TestCaptureScreen();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Dividing by the scale gives each display pixel a square of window pixels: at scale 2,
      // window pixels (200, 100) to (201, 101) must all show display pixel (100, 50).
      const uint8_t* want = f.palette[f.At(x / kScale, y / kScale)];
      const uint8_t* got = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
          << "window pixel " << x << "," << y << " is " << int(got[0]) << "," << int(got[1]) << ","
          << int(got[2]) << " not " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    }

  SelectObject(wing, old);
  DeleteObject(bmp);
  DeleteDC(wing);
  DeleteObject(brush);
  ReleaseDC(nullptr, dc);
  DeleteObject(pal);
}

// A frame the window already shows is not converted and shown again; a change of one pixel or of
// one colour is.
TEST_F(SdlTest, OnlyAChangedFrameOrPaletteIsShownAgain) {
  // The pitch is 336, 16 bytes wider than a row. The 0xEE in that gap must neither be shown nor
  // count as a change.
  const int W = 320, H = 240, pitch = W + 16;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * H, 0xEE);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      pixels[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>(x ^ y);
  uint8_t palette[256][4] = {};
  for (int i = 0; i < 256; ++i)
    palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
  // The view holds pointers, so later edits to pixels and palette reach Present through this same
  // object.
  const w32::FrameView view{pixels.data(), W, H, pitch, palette};
  auto shownAt = [&](int x, int y) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(sdl_->ReadBack(rgb, w, h)) << SDL_GetError();
    const uint8_t* p = &rgb[(static_cast<size_t>(y * kScale) * w + x * kScale) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const int before = sdl_->FramesShown();
  sdl_->Present(view);
  EXPECT_EQ(sdl_->FramesShown(), before + 1);
  sdl_->Present(view);
  EXPECT_EQ(sdl_->FramesShown(), before + 1) << "the same frame again";
  pixels[static_cast<size_t>(7) * pitch + W] = 0x11;  // between the rows: not part of the frame
  sdl_->Present(view);
  EXPECT_EQ(sdl_->FramesShown(), before + 1);

  pixels[static_cast<size_t>(7) * pitch + 5] = 200;
  sdl_->Present(view);
  EXPECT_EQ(sdl_->FramesShown(), before + 2);
  EXPECT_EQ(shownAt(5, 7), (std::vector<int>{200, 200, 200}));
  // Only a green value changes and the pixel bytes stay as they were, so comparing pixels alone
  // would miss this.
  palette[200][1] = 17;
  sdl_->Present(view);
  EXPECT_EQ(sdl_->FramesShown(), before + 3);
  EXPECT_EQ(shownAt(5, 7), (std::vector<int>{200, 17, 200}));
}

// The event a post from another thread sends to end an idle wait is not input.
TEST_F(SdlTest, AWakeIsNoInput) {
  w32::InputEvent ev;
  while (Next(ev)) {
  }
  // Joined before the idle wait, so the wake is already pending when the wait begins and the
  // result does not hang on timing.
  std::thread other([&] { sdl_->Wake(); });
  other.join();
  sdl_->IdleFor(20);
  EXPECT_FALSE(Next(ev)) << "an input event of type " << ev.type;
}

// The fixture's machine lists 640x480x8 among its modes, so the change can succeed. The window
// must then be 1280 by 960.
TEST_F(SdlTest, ModeChangeResizesTheWindow) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  dm.dmPelsWidth = 640;
  dm.dmPelsHeight = 480;
  dm.dmBitsPerPel = 8;
  ASSERT_EQ(ChangeDisplaySettingsA(&dm, 0), DISP_CHANGE_SUCCESSFUL);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(sdl_->Window(), &ww, &wh);
  EXPECT_EQ(ww, 640 * kScale);
  EXPECT_EQ(wh, 480 * kScale);
}

TEST_F(SdlTest, EventsArriveAsInputInDisplayCoordinates) {
  // Pumped first, so that events the X server has already sent are in SDL's queue when it is
  // flushed.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's appearance queued
  const Uint32 id = SDL_GetWindowID(sdl_->Window());
  auto button = [&](Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  auto key = [&](Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = id;
  std::strcpy(text.text.text, "a\xC3\xA9");  // "a", then e acute
  SDL_Event quit{};
  quit.type = SDL_QUIT;

  // One SDL event may yield several input events: the three UTF-8 bytes of the text give two
  // Chars, not three. Coordinates are divided by the scale, rounding down: x 203 becomes 101, and
  // y 479 becomes 239, the last row. Members left out of an expected event take their defaults and
  // are compared too, so a key must carry no position or character.
  struct {
    SDL_Event in;
    std::vector<w32::InputEvent> out;
  } cases[] = {
      {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 101 * kScale + 1, 61 * kScale),
       {{w32::InputEvent::ButtonDown, 101, 61, 0}}},
      {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101 * kScale + 1, 61 * kScale + 1),
       {{w32::InputEvent::ButtonUp, 101, 61, 0}}},
      {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 479),
       {{w32::InputEvent::ButtonDown, 0, 239, 1}}},
      {key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT), {{w32::InputEvent::KeyDown, 0, 0, 0, 'A'}}},
      {key(SDL_KEYUP, SDLK_F5, 0), {{w32::InputEvent::KeyUp, 0, 0, 0, VK_F5}}},
      {key(SDL_KEYDOWN, SDLK_ESCAPE, 0), {{w32::InputEvent::KeyDown, 0, 0, 0, VK_ESCAPE}}},
      {text, {{w32::InputEvent::Char, 0, 0, 0, 0, 'a'}, {w32::InputEvent::Char, 0, 0, 0, 0, 0xE9}}},
      {quit, {{w32::InputEvent::Close}}},
  };
  // Each event is read out before the next is pushed, so a surplus event fails in the case that
  // follows, or in the last check after the loop.
  for (auto& c : cases) {
    ASSERT_EQ(SDL_PushEvent(&c.in), 1) << SDL_GetError();
    for (const w32::InputEvent& want : c.out) {
      w32::InputEvent got;
      ASSERT_TRUE(Next(got)) << "event type " << c.in.type;
      EXPECT_EQ(got.type, want.type) << c.in.type;
      EXPECT_EQ(got.x, want.x) << c.in.type;
      EXPECT_EQ(got.y, want.y) << c.in.type;
      EXPECT_EQ(got.button, want.button) << c.in.type;
      EXPECT_EQ(got.vk, want.vk) << c.in.type;
      EXPECT_EQ(got.ch, want.ch) << c.in.type;
    }
  }
  w32::InputEvent none;
  EXPECT_FALSE(Next(none));
}

TEST_F(SdlTest, AudioOpensWhereThereIsADeviceAndFailsQuietlyWhereThereIsNone) {
  struct {
    const char* driver;
    bool opens;
  } cases[] = {{"dummy", true}, {"no-such-driver", false}};
  for (auto& c : cases) {
    // Set before OpenAudio, because SDL reads the driver's name when its audio starts.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    auto fill = [](void*, int16_t* s, int frames) {
      std::memset(s, 0, static_cast<size_t>(frames) * 4);
    };
    EXPECT_EQ(sdl_->OpenAudio(22050, fill, nullptr), c.opens) << c.driver;
    // Also called after a failed open, so closing must work with nothing open.
    sdl_->CloseAudio();
  }
  unsetenv("SDL_AUDIODRIVER");
}

// DirectSound on the SDL device: SDL's disk driver, run without its pacing, takes the mix; with
// no driver at all the null sink keeps time on the real clock.
TEST_F(SdlTest, DirectSoundPlaysThroughTheDeviceOrTheNullSink) {
  std::string raw = dir_.Sub("device.raw");
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "SdlSound";
  RegisterClassA(&wc);
  HWND hwnd =
      CreateWindowExA(0, "SdlSound", "s", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  for (const char* driver : {"disk", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_EQ(w32::TestSoundSink(), std::string(driver) == "disk" ? "backend" : "null");
    ASSERT_EQ(ds->SetCooperativeLevel(hwnd, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    std::vector<int16_t> tone(2 * 441);
    // Even samples are left and odd ones right, so each channel holds one steady level, 12000 or
    // -12000. The buffer is 441 frames, 10 ms, or 1764 bytes.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(i % 2 ? -12000 : 12000);
    DSBUFFERDESC d{sizeof d, DSBCAPS_GETCURRENTPOSITION2, static_cast<DWORD>(tone.size() * 2), 0,
                   &f};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    // The lock starts at 0 and covers the whole buffer, so nothing wraps round and the first part
    // holds it all.
    std::memcpy(p1, tone.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // Looping, because a single pass of 10 ms could be over before the cursor is read.
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The cursor moves on the device's own thread.
    DWORD first = 0, at = 0;
    // The sound may have moved on already, so movement is judged against this first reading and
    // not against 0. The loop gives up after 2000 delays of 1 ms.
    b->GetCurrentPosition(&first, nullptr);
    for (int i = 0; i < 2000 && at == first; ++i) {
      SDL_Delay(1);
      b->GetCurrentPosition(&at, nullptr);
    }
    EXPECT_NE(at, first);
    b->Release();
    ds->Release();
    // Releasing must close the sink, so that the next pass chooses one under its own driver name.
    EXPECT_EQ(w32::TestSoundSink(), "none");
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  // What reached the device is the tone itself (at the device's rate, 16-bit stereo).
  std::string bytes = testsupport::ReadHostFile(raw);
  ASSERT_GE(bytes.size(), 4u * 441);
  size_t loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t v;
    std::memcpy(&v, bytes.data() + i, 2);
    loud += v == 12000 || v == -12000;
  }
  // 441 is half the 882 samples of one loop, which leaves room for silence in what was written.
  EXPECT_GT(loud, 441u);
  DestroyWindow(hwnd);
}

}  // namespace

namespace {

// DefWindowProcA validates the window on WM_PAINT. A procedure that ignored the message would
// leave the window invalid, and the loop that empties the queue would get WM_PAINT for ever.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

TEST_F(SdlTest, ClickOnTheWindowArrivesAsButtonMessagesAtClientCoordinates) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "SdlClickTest";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // A popup without borders at (0, 0), as large as the display, so client coordinates equal
  // display coordinates.
  HWND win = CreateWindowExA(0, "SdlClickTest", "click", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(win, nullptr);
  ShowWindow(win, SW_SHOWMAXIMIZED);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);  // paints validate

  const Uint32 id = SDL_GetWindowID(sdl_->Window());
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 150 * kScale;
    e.button.y = 70 * kScale + 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  std::vector<MSG> buttons;
  // Bounded, so a lost click fails the test instead of hanging it. Other messages are dispatched
  // but not counted.
  for (int i = 0; i < 50 && buttons.size() < 2; ++i) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    DispatchMessageA(&m);
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) buttons.push_back(m);
  }
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(buttons[1].message, static_cast<UINT>(WM_LBUTTONUP));
  for (const MSG& b : buttons) {
    EXPECT_EQ(b.hwnd, win);
    EXPECT_EQ(GET_X_LPARAM(b.lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(b.lParam), 70);
  }
  EXPECT_TRUE(buttons[0].wParam & MK_LBUTTON);
  DestroyWindow(win);
  UnregisterClassA("SdlClickTest", nullptr);
}

}  // namespace
