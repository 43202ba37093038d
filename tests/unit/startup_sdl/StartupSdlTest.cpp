// The whole cursor application started under the SDL back end in an Xvfb of the test's own: the
// pointer is moved over its window along a script; each time the captured frames must show the
// composed screen with the sprite cursor at the new place, and the window on the X screen must
// show the last captured frame at the machine's scale.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Scene.h"
#include "gdi32/Screen.h"
#include "support/Support.h"
#include "support/Xvfb.h"
#include "support/sprites/SpriteFixtures.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include "support/x11/XScreen.h"

extern char** environ;

// Xlib keeps some allocations for the life of the connection's libraries.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11\nleak:libxcb\n"; }

namespace {

using Clock = std::chrono::steady_clock;
namespace cs = cursorscene;

constexpr int kWindowWidth = cs::kWidth * cs::kScale;
constexpr int kWindowHeight = cs::kHeight * cs::kScale;

// The test's Xvfb and a connection to it.
class Xvfb {
 public:
  static Xvfb& Get() {
    static Xvfb x;
    return x;
  }
  bool ok() const { return dpy_ != nullptr; }
  const std::string& why() const { return why_; }
  const std::string& name() const { return name_; }
  Display* dpy() const { return dpy_; }
  ~Xvfb() {
    if (dpy_) XCloseDisplay(dpy_);
  }

 private:
  Xvfb() {
    testsupport::Xvfb& server = testsupport::Xvfb::Get("1600x1200x24");
    if (!server.ok()) {
      why_ = server.why();
      return;
    }
    name_ = server.name();
    // A window listed a moment ago may be gone when it is asked about (SDL makes and drops
    // windows of its own while it starts): the call then fails and the search goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    dpy_ = XOpenDisplay(name_.c_str());
    if (!dpy_) why_ = "cannot connect to Xvfb on " + name_;
  }
  Display* dpy_ = nullptr;
  std::string name_;
  std::string why_;
};

struct Rgb {
  std::vector<uint8_t> px;
  int width = 0, height = 0;
  const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The frame the application should show with the mouse at (mx, my): the scene, and over it the
// cursor's opaque pixels with its hot spot at the mouse.
Rgb ExpectedFrame(int mx, int my) {
  Rgb f;
  f.width = cs::kWidth;
  f.height = cs::kHeight;
  f.px.resize(static_cast<size_t>(f.width) * f.height * 3);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      int index = cs::SceneIndex(x, y);
      const int cx = x - (mx - cs::kHotSpot), cy = y - (my - cs::kHotSpot);
      if (cx >= 0 && cy >= 0 && cx < cs::kCursorSize && cy < cs::kCursorSize &&
          cs::CursorPixel(cx, cy) != cs::kCursorKey)
        index = cs::CursorPixel(cx, cy);
      uint8_t* out = &f.px[(static_cast<size_t>(y) * f.width + x) * 3];
      if (index == 0)
        out[0] = out[1] = out[2] = 0;  // fixed black
      else
        cs::PaletteColour(index, out);
    }
  return f;
}

// The first pixel where two frames of the same size differ, as text; empty when none does.
std::string FirstDifference(const Rgb& got, const Rgb& want) {
  if (got.width != want.width || got.height != want.height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const uint8_t *g = got.At(x, y), *w = want.At(x, y);
      if (g[0] != w[0] || g[1] != w[1] || g[2] != w[2]) {
        char text[128];
        std::snprintf(text, sizeof text, "pixel %d,%d is %d,%d,%d not %d,%d,%d", x, y, g[0], g[1],
                      g[2], w[0], w[1], w[2]);
        return text;
      }
    }
  return "";
}

class StartupSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    GWINGL_NEED_XVFB(Xvfb::Get().ok(), Xvfb::Get().why());
    using testsupport::WriteHostFile;
    ASSERT_TRUE(WriteHostFile(dir_.Sub("machine/c/.keep"), ""));
    ASSERT_TRUE(WriteHostFile(dir_.Sub("machine/machine.ini"),
                              "[drives]\nC = fixed c\nD = fixed d\n[display]\ndesktop = 640x480x8\n"
                              "modes = 640x480x8\nscale = " +
                                  std::to_string(cs::kScale) + "\n[system]\nplatform = 9x\n"));
    ASSERT_TRUE(WriteHostFile(dir_.Sub("machine/registry.reg"),
                              "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n"));
    // The data palette: eight bytes of header, then 256 colours.
    std::string pal(8, '\0');
    for (int i = 0; i < 256; ++i) {
      uint8_t rgb[3];
      cs::PaletteColour(i, rgb);
      pal.append(reinterpret_cast<const char*>(rgb), 3);
    }
    ASSERT_TRUE(WriteHostFile(dir_.Sub("machine/d/Games/GullWing/GWING.pal"), pal));
    // The cursor bank, where the engine looks for it.
    gwtools::SpritePicture pic;
    pic.width = pic.height = cs::kCursorSize;
    for (int y = 0; y < cs::kCursorSize; ++y)
      for (int x = 0; x < cs::kCursorSize; ++x) pic.pixels.push_back(cs::CursorPixel(x, y));
    const auto record = gwtools::MakeSpriteRecord(testsupport::CompressPicture(pic, cs::kCursorKey),
                                                  pic.width, pic.height);
    ASSERT_TRUE(WriteHostFile(dir_.Sub("machine/d/Games/GullWing/Cursor/cursors.cur"),
                              gwtools::BuildSpriteBank({record})));
    std::filesystem::create_directories(dir_.Sub("frames"));
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Start() {
    std::vector<std::string> env = {"GWINGL_MACHINE=" + dir_.Sub("machine"),
                                    "GWINGL_BACKEND=sdl",
                                    "GWINGL_CAPTURE=" + dir_.Sub("frames"),
                                    "GWINGL_LOG=" + dir_.Sub("run.log"),
                                    "DISPLAY=" + Xvfb::Get().name(),
                                    "SDL_VIDEODRIVER=x11",
                                    "SDL_RENDER_DRIVER=software",
                                    "SDL_AUDIODRIVER=dummy",
                                    "CURSOR_APP_READY=" + dir_.Sub("ready"),
                                    "CURSOR_APP_RELEASE=" + dir_.Sub("release")};
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("GWINGL_", 0) != 0 && v.rfind("CURSOR_APP_", 0) != 0 && v.rfind("SDL_", 0) != 0 &&
          v.rfind("DISPLAY=", 0) != 0)
        env.push_back(v);
    }
    std::vector<std::string> argv = {GWINGL_CURSOR_APP, "60"};
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, GWINGL_CURSOR_APP, nullptr, nullptr, a.data(), e.data()), 0);
  }

  // Asks the application to end and returns its exit status.
  int Stop() {
    testsupport::WriteHostFile(dir_.Sub("release"), "");
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1000 - (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
  }

  bool Running() {
    int st = 0;
    return pid_ > 0 && waitpid(pid_, &st, WNOHANG) == 0;
  }

  // The application's window: a mapped child of the root of the window's size. False when the
  // deadline passes first.
  bool FindWindow(Window& win, int& rootX, int& rootY, Clock::time_point deadline) {
    while (Clock::now() < deadline && Running()) {
      Display* d = Xvfb::Get().dpy();
      if (testsupport::FindTopWindow(d, kWindowWidth, kWindowHeight, win, rootX, rootY))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The newest capture: each frame appears under its name only once it is complete.
  bool NewestFrame(Rgb& f) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Sub("frames")))
      if (e.path().extension() == ".png") names.push_back(e.path().string());
    if (names.empty()) return false;
    std::sort(names.rbegin(), names.rend());
    return w32::ReadPngRgb(names[0], f.px, f.width, f.height);
  }

  // Polls the captures until one equals want; false at the deadline, with the last difference.
  bool WaitForFrame(const Rgb& want, Clock::time_point deadline, std::string& why) {
    why = "no frame captured";
    while (Clock::now() < deadline && Running()) {
      Rgb f;
      if (NewestFrame(f)) {
        why = FirstDifference(f, want);
        if (why.empty()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!Running()) why += " (the application ended)";
    return false;
  }

  // The window's pixels as the X screen shows them.
  static bool Screenshot(int rootX, int rootY, Rgb& out) {
    out.width = kWindowWidth;
    out.height = kWindowHeight;
    return testsupport::ReadRootPixels(Xvfb::Get().dpy(), rootX, rootY, kWindowWidth, kWindowHeight,
                                       out.px);
  }

  testsupport::TempDir dir_;
  pid_t pid_ = -1;
};

TEST_F(StartupSdl, SpriteCursorFollowsThePointerOverTheComposedScreen) {
  Start();
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  Window win = 0;
  int rootX = 0, rootY = 0;
  ASSERT_TRUE(FindWindow(win, rootX, rootY, deadline))
      << "no window of " << kWindowWidth << "x" << kWindowHeight << "\n"
      << testsupport::ReadHostFile(dir_.Sub("run.log"));
  for (int i = 0; i < 3000 && Running() && !std::filesystem::exists(dir_.Sub("ready")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(std::filesystem::exists(dir_.Sub("ready")))
      << testsupport::ReadHostFile(dir_.Sub("run.log"));

  // Display points the pointer visits: open ground, over boxes and band edges, and near the
  // corners, where the cursor is clipped by the left and bottom, then the top and right edges.
  struct Move {
    int x, y;
  } const moves[] = {{100, 100}, {321, 200}, {500, 260}, {3, 476}, {636, 3}, {420, 400}};
  Display* d = Xvfb::Get().dpy();
  for (const Move& m : moves) {
    // One window pixel inside the display pixel, so that the scale's rounding is seen.
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, rootX + m.x * cs::kScale + 1,
                 rootY + m.y * cs::kScale + 1);
    XSync(d, False);
    std::string why;
    ASSERT_TRUE(WaitForFrame(ExpectedFrame(m.x, m.y), deadline, why))
        << "cursor at " << m.x << "," << m.y << ": " << why;
  }

  // The pointer rests: every frame from now on is the last one. The window shows it, each
  // display pixel as a square of scale by scale.
  Rgb shot, frame;
  ASSERT_TRUE(Screenshot(rootX, rootY, shot));
  ASSERT_TRUE(NewestFrame(frame));
  ASSERT_EQ(FirstDifference(frame, ExpectedFrame(moves[5].x, moves[5].y)), "");
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < kWindowWidth; ++x) {
      const uint8_t* s = shot.At(x, y);
      const uint8_t* f = frame.At(x / cs::kScale, y / cs::kScale);
      ASSERT_TRUE(s[0] == f[0] && s[1] == f[1] && s[2] == f[2])
          << "window pixel " << x << "," << y << " is " << int(s[0]) << "," << int(s[1]) << ","
          << int(s[2]) << " not " << int(f[0]) << "," << int(f[1]) << "," << int(f[2]);
    }

  EXPECT_EQ(Stop(), 0) << testsupport::ReadHostFile(dir_.Sub("run.log"));
}

}  // namespace
