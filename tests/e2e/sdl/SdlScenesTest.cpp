// The main scenes under the SDL back end, in an Xvfb of the test's own, driven through the X
// server (XTest): the main menu, its selections, the quit dialog with No lit, and 1024x768. Each
// scene's frame equals the headless run's of the same input, and the window on the X screen shows
// it at the machine's scale.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include "LauncherRun.h"
#include "support/Xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "support/x11/XScreen.h"

// Xlib keeps some allocations for the life of the connection's libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libXtst\n";
}

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kScale = 2;
// Where the pointer rests: over the sea, beside every menu item.
constexpr int kRestX = 600, kRestY = 450;

struct Scene {
  const char* name;
  const char* key;  // what leads to it from the scene before (none: the pointer comes to rest)
  KeySym sym;
  int width, height;
};
const Scene kScenes[] = {
    {"menu", nullptr, 0, 640, 480},
    {"second-selected", "VK_DOWN", XK_Down, 640, 480},
    {"quit-selected", "VK_DOWN", XK_Down, 640, 480},
    {"quit-dialog", "VK_RETURN", XK_Return, 640, 480},
    {"no-lit", "VK_RIGHT", XK_Right, 640, 480},
    {"menu-again", "VK_RETURN", XK_Return, 640, 480},
    {"wide", "VK_LEFT", XK_Left, 1024, 768},
};
constexpr int kSceneCount = sizeof kScenes / sizeof kScenes[0];

// The first pixel where a picture differs from `want` scaled by `scale`; empty when none does.
std::string Difference(const Picture& got, const Picture& want, int scale) {
  if (got.width != want.width * scale || got.height != want.height * scale)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const Rgb g = got.At(x, y), w = want.At(x / scale, y / scale);
      if (g.r != w.r || g.g != w.g || g.b != w.b) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel %d,%d is %d,%d,%d not %d,%d,%d", x, y, g.r, g.g,
                      g.b, w.r, w.g, w.b);
        return text;
      }
    }
  return "";
}

class SdlScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Room for the window at 1024x768 by the scale, where it grows from the 640x480 window's
    // place, the centre of the screen.
    testsupport::Xvfb& server = testsupport::Xvfb::Get("3456x2304x24");
    GWINGL_NEED_XVFB(server.ok(), server.why());
    dpy_ = XOpenDisplay(server.name().c_str());
    ASSERT_NE(dpy_, nullptr);
    // A window listed a moment ago may be gone when it is asked about.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(dpy_, &event, &error, &major, &minor));
    display_ = server.name();
    testsupport::WriteHostFile(machine_.C("GullWing/res.txt"), "640 480 8");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (dpy_) XCloseDisplay(dpy_);
  }

  // The headless frame of a scene: the same input, the run ended by closing the window.
  Picture Reference(int scene) {
    std::string script =
        "at 900 move " + std::to_string(kRestX) + " " + std::to_string(kRestY) + "\n";
    for (int i = 1; i <= scene; ++i)
      script += "after 300 key " + std::string(kScenes[i].key) + "\n";
    script += "after 300 close\n";
    const std::string name = std::string("headless-") + kScenes[scene].name;
    const Outcome run = machine_.RunToEnd({"relaunch"}, script, true, name);
    EXPECT_EQ(run.status, 0) << run.Text();
    Picture p;
    EXPECT_TRUE(Capture(run, -1, p)) << name;
    return p;
  }

  bool Running() {
    int st = 0;
    return pid_ > 0 && waitpid(pid_, &st, WNOHANG) == 0;
  }

  // The launcher's window: a mapped child of the root of the given size.
  bool FindWindow(int width, int height, Window& win, int& rootX, int& rootY,
                  Clock::time_point deadline) {
    while (Clock::now() < deadline && Running()) {
      if (testsupport::FindTopWindow(dpy_, width, height, win, rootX, rootY)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool Screenshot(int rootX, int rootY, int width, int height, Picture& out) {
    out.width = width;
    out.height = height;
    return testsupport::ReadRootPixels(dpy_, rootX, rootY, width, height, out.rgb);
  }

  // The newest capture of the SDL run; each appears only once complete.
  bool NewestCapture(Picture& p) {
    std::string newest;
    for (const auto& e : std::filesystem::directory_iterator(frames_))
      if (e.path().extension() == ".png" && e.path().string() > newest) newest = e.path().string();
    return !newest.empty() && ReadPicture(newest, p);
  }

  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XFlush(dpy_);
  }

  Machine machine_;
  Display* dpy_ = nullptr;
  std::string display_;
  std::string frames_;
  pid_t pid_ = -1;
};

TEST_F(SdlScenes, EachSceneIsTheHeadlessFrameOnTheWindowAtTheScale) {
  std::vector<Picture> references;
  for (int s = 0; s < kSceneCount; ++s) references.push_back(Reference(s));
  ASSERT_FALSE(HasFailure());

  machine_.Configure(640, 480, kScale);
  machine_.UseSdl(display_);
  pid_ = machine_.Start({"relaunch"}, "", true, "sdl");
  frames_ = machine_.FramesFolder("sdl");
  const auto deadline = Clock::now() + std::chrono::seconds(60);

  for (int s = 0; s < kSceneCount; ++s) {
    const Scene& scene = kScenes[s];
    if (s > 0) Key(scene.sym);
    Window win = 0;
    int rootX = 0, rootY = 0;
    ASSERT_TRUE(
        FindWindow(scene.width * kScale, scene.height * kScale, win, rootX, rootY, deadline))
        << scene.name << ": no window of " << scene.width * kScale << "x" << scene.height * kScale;
    if (s == 0) {
      XSetInputFocus(dpy_, win, RevertToParent, CurrentTime);
      // One window pixel inside the display pixel, so that the scale's rounding is seen.
      XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rootX + kRestX * kScale + 1,
                           rootY + kRestY * kScale + 1, 0);
      XFlush(dpy_);
    }
    // The launcher's frame becomes the headless one, and the window shows it.
    std::string why = "no frame captured";
    Picture frame;
    while (Clock::now() < deadline && Running()) {
      if (NewestCapture(frame) && (why = Difference(frame, references[s], 1)).empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(why, "") << scene.name;
    Picture shot;
    why = "no screenshot";
    while (Clock::now() < deadline && Running()) {
      if (Screenshot(rootX, rootY, scene.width * kScale, scene.height * kScale, shot) &&
          (why = Difference(shot, frame, kScale)).empty())
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(why, "") << scene.name << ": the window";
  }
}

}  // namespace
}  // namespace e2e
