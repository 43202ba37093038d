// The SDL back end's idle wait: on X a poll() of the connection and of a wake descriptor, else
// SDL's own wait. Input the X server sends while the program waits ends the wait and arrives; a
// wake from another thread ends it; with nothing coming it runs out after its time. A window the
// server lost the contents of shows the frame again, with nothing else to make it present.
#include <chrono>
#include <thread>

#include "unit/sdl/SdlFixture.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using sdltest::kScale;
using sdltest::SdlTest;
using Clock = std::chrono::steady_clock;

// A connection of the test's own to the server SDL's window is on, and that window.
class Sender {
 public:
  explicit Sender(SDL_Window* window) : display_(XOpenDisplay(std::getenv("DISPLAY"))) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
      window_ = info.info.x11.window;
  }
  ~Sender() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ && window_; }
  // The pointer moved to the window's point of the display's (x, y); with Click, the left button
  // pressed and released there too.
  void MoveTo(int x, int y) {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, x * kScale + 1, y * kScale + 1);
    XFlush(display_);
  }
  void Click(int x, int y) {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, x * kScale + 1, y * kScale + 1);
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e{};
      e.xbutton.type = type;
      e.xbutton.window = window_;
      e.xbutton.root = DefaultRootWindow(display_);
      e.xbutton.x = x * kScale + 1;
      e.xbutton.y = y * kScale + 1;
      e.xbutton.button = Button1;
      e.xbutton.same_screen = 1;
      XSendEvent(display_, window_, 0, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                 &e);
    }
    XFlush(display_);
  }
  // What another window covering the window and going away does: the window cleared to a
  // background of this colour (0xRRGGBB), and the server's news that it must be drawn again.
  void Uncover(unsigned long background) {
    XSetWindowBackground(display_, window_, background);
    XClearArea(display_, window_, 0, 0, 0, 0, 1);
    XFlush(display_);
  }
  // The colour (0xRRGGBB) the server shows at the window's pixel (x, y).
  unsigned long ShownAt(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

 private:
  Display* display_;
  ::Window window_ = 0;
};

// Takes events until one of this type at this point comes, idling between passes as a program
// does; false when none comes within about two seconds.
bool Arrives(w32::SdlBackend& sdl, w32::InputEvent::Type type, int x, int y) {
  for (int pass = 0; pass < 100; ++pass) {
    w32::InputEvent ev;
    while (sdl.PollEvent(ev))
      if (ev.type == type && ev.x == x && ev.y == y) return true;
    sdl.IdleFor(20);
  }
  return false;
}

void Drain(w32::SdlBackend& sdl) {
  w32::InputEvent ev;
  for (int pass = 0; pass < 3; ++pass)
    while (sdl.PollEvent(ev)) {
    }
  sdl.IdleFor(0);  // the next wait is that of an idle program, not a busy one's rest
}

// Tries that depend on another thread acting while this one waits: a loaded machine may let the
// other act before the wait starts or after it ran out, so a few tries are allowed.
constexpr int kTries = 10;

TEST_F(SdlTest, InputSentDuringAnIdleWaitEndsItAndArrives) {
  ASSERT_TRUE(sdl_->WaitsOnX()) << "SDL's video driver is " << SDL_GetCurrentVideoDriver();
  Sender x(sdl_->Window());
  ASSERT_TRUE(x.ok());
  // The pointer into the window first: the focus it brings makes SDL ignore a click for a moment.
  x.MoveTo(10, 10);
  ASSERT_TRUE(Arrives(*sdl_, w32::InputEvent::MouseMove, 10, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (bool onX : {true, false}) {
    SCOPED_TRACE(onX ? "waiting on the connection" : "waiting in SDL");
    if (!onX) {
      sdl_->WaitInSdl();
      EXPECT_FALSE(sdl_->WaitsOnX());
    }
    bool ended = false;
    for (int t = 0; t < kTries && !(ended || !onX); ++t) {
      const int px = 20 + 9 * t, py = 30 + 7 * t + (onX ? 0 : 100);
      Drain(*sdl_);
      std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        x.Click(px, py);
      });
      sdl_->IdleFor(w32::kNothingDue);
      sender.join();
      ended = sdl_->LastWait() == w32::SdlXWait::Input;
      ASSERT_TRUE(Arrives(*sdl_, w32::InputEvent::MouseMove, px, py));
      ASSERT_TRUE(Arrives(*sdl_, w32::InputEvent::ButtonDown, px, py));
      ASSERT_TRUE(Arrives(*sdl_, w32::InputEvent::ButtonUp, px, py));
    }
    if (onX) {
      EXPECT_TRUE(ended) << "no wait was ended by the input";
    }
  }
}

TEST_F(SdlTest, AWakeFromAnotherThreadEndsAnIdleWait) {
  ASSERT_TRUE(sdl_->WaitsOnX());
  bool woken = false;
  for (int t = 0; t < kTries && !woken; ++t) {
    Drain(*sdl_);
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      sdl_->Wake();
    });
    sdl_->IdleFor(w32::kNothingDue);
    other.join();
    woken = sdl_->LastWait() == w32::SdlXWait::Woken;
  }
  EXPECT_TRUE(woken);
  // The wake is no input, and the wait after it waits again.
  w32::InputEvent ev;
  while (sdl_->PollEvent(ev)) EXPECT_NE(ev.type, w32::InputEvent::Close);
  bool ranOut = false;
  for (int t = 0; t < kTries && !ranOut; ++t) {
    Drain(*sdl_);
    sdl_->IdleFor(w32::kNothingDue);
    ranOut = sdl_->LastWait() == w32::SdlXWait::Timeout;
  }
  EXPECT_TRUE(ranOut) << "the wake left the wait ending at once";
}

TEST_F(SdlTest, AnIdleWaitWithNothingComingRunsOutAfterItsTime) {
  for (bool onX : {true, false}) {
    SCOPED_TRACE(onX ? "waiting on the connection" : "waiting in SDL");
    if (!onX) sdl_->WaitInSdl();
    bool timed = false;
    for (int t = 0; t < kTries && !timed; ++t) {
      Drain(*sdl_);
      const auto start = Clock::now();
      sdl_->IdleFor(30);
      const auto took = Clock::now() - start;
      // Anything the server sends on its own ends a wait early: only a wait that ran out counts.
      timed = !onX || sdl_->LastWait() == w32::SdlXWait::Timeout;
      if (!timed) continue;
      EXPECT_GE(took, std::chrono::milliseconds(onX ? 29 : 1));
      EXPECT_LT(took, std::chrono::seconds(5));
    }
    EXPECT_TRUE(timed);
    // A wait with nothing due is still bounded: a program without timers paces itself by the clock.
    Drain(*sdl_);
    const auto start = Clock::now();
    sdl_->IdleFor(w32::kNothingDue);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
}

TEST_F(SdlTest, AnUncoveredWindowShowsTheFrameAgain) {
  const int W = 320, H = 240;
  std::vector<uint8_t> pixels(static_cast<size_t>(W) * H, 1);
  uint8_t palette[256][4] = {};
  palette[1][0] = 0x20, palette[1][1] = 0x80, palette[1][2] = 0xC0;
  sdl_->Present(w32::FrameView{pixels.data(), W, H, W, palette});
  Sender x(sdl_->Window());
  ASSERT_TRUE(x.ok());
  const int px = 100 * kScale, py = 50 * kScale;
  ASSERT_EQ(x.ShownAt(px, py), 0x2080C0ul);
  x.Uncover(0xFF0000);
  // The program goes on idling; the frame did not change, so only the exposure can show it.
  unsigned long shown = 0;
  for (int pass = 0; pass < 100 && shown != 0x2080C0ul; ++pass) {
    w32::InputEvent ev;
    while (sdl_->PollEvent(ev)) {
    }
    sdl_->IdleFor(20);
    shown = x.ShownAt(px, py);
  }
  EXPECT_EQ(shown, 0x2080C0ul) << "the window still shows what the server cleared it to";
}

}  // namespace
