// Start-up and exit under UseDirDraw "TRUE": the context and its ports, each failing step of the
// context's creation with its boxes and its way out, and the one destroy of the context.
#include <string>
#include <vector>

#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "DDraw.h"
#include "EngineFixture.h"
#include "Windows.h"
#include "testapp/TestApp.h"

namespace startup {
namespace {

// Writes the UseDirDraw setting ahead of each test's Init, so the start takes the DirectDraw path,
// and captures effects so that beeps can be counted. Call failures are reset on both sides of a
// test, since one left armed would hit a later start.
class DirectDrawStart : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    w32::TestResetCallFailures();
    PlatformKind = PLATFORM_WIN9X;
    CoreSettingsNames();
    CoreWriteSetting("UseDirDraw", "TRUE");
    effects_ = std::make_unique<w32::EffectCapture>();
  }
  void TearDown() override {
    // The base goes first: it may still run CoreExit, which has to find the context. Only then are
    // the pointer and the flag cleared, so a test that stopped halfway hands no stale context to
    // the next one.
    EngineTest::TearDown();
    w32::TestResetCallFailures();
    gCoreDD = nullptr;
    UseDirDraw = 0;
    effects_.reset();
  }
  // Counts from SetUp on, so a beep during the start would also show up in the total of two
  // expected after the destroy.
  int Beeps() const { return static_cast<int>(effects_->Of("beep").size()); }
  static bool NoneAlive() {
    const w32::TestDDrawObjects o = w32::TestDDrawLiveObjects();
    return o.directDraws == 0 && o.surfaces == 0 && o.clippers == 0 && o.palettes == 0;
  }

  std::unique_ptr<w32::EffectCapture> effects_;
};

TEST_F(DirectDrawStart, TrueMakesOneWindowedContextWhosePortsAreItsSurfaces) {
  ASSERT_EQ(Init(), -1);
  EXPECT_EQ(UseDirDraw, 1);
  ASSERT_NE(gCoreDD, nullptr);
  EXPECT_EQ(gCoreDD->fullScreen, 0);
  EXPECT_NE(gCoreDD->clipper, nullptr);
  EXPECT_NE(gCoreDD->palette, nullptr);
  EXPECT_EQ(gCoreDD->offScreenCount, 5u);
  for (Port* p : {&ScreenPort, &WorkPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort,
                  &ScreenBufferPort}) {
    EXPECT_EQ(p->coreDD, gCoreDD);
    EXPECT_NE(FetchSurface(gCoreDD, p->surfaceIndex), nullptr) << p->surfaceIndex;
    EXPECT_EQ(p->pixels, nullptr) << "reached through locks only";
  }
  // WorkPort is left out because its rows follow the back buffer, which may be wider than the
  // port; its pitch is checked on its own below.
  for (Port* p : {&PristinePort, &PicPort, &ButtonPort, &GeneralPort, &ScreenBufferPort}) {
    EXPECT_EQ(p->pitch, p->width);
    EXPECT_EQ(p->dc, nullptr);
  }
  // The back buffer is the work port's PortSizeTable size at least: its rows are that far apart.
  EXPECT_EQ(gCoreDD->backRecord.width, PortSizeTable[PORT_SIZE_WORK].right);
  EXPECT_EQ(WorkPort.pitch, gCoreDD->backRecord.width);
  EXPECT_TRUE(BoxTexts().empty());

  CoreDDContext* context = gCoreDD;
  EXPECT_EQ(Run([] { CoreExit(); }), 0);
  // The engine is already released; with up_ still true TearDown would run CoreExit a second time.
  up_ = false;
  EXPECT_EQ(gCoreDD, nullptr);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(Beeps(), 2) << "one destroy, a beep before and after";
  EXPECT_EQ(WorkPort.coreDD, nullptr);
  EXPECT_TRUE(NoneAlive());
}

// The window's destruction destroys the context; CoreExit then finds none to destroy.
TEST_F(DirectDrawStart, DestroyingTheWindowDestroysTheContextOnce) {
  ASSERT_EQ(Init(), -1);
  // Destroying the window leads all the way to the process exit: Run gives 0, not the -1 of a call
  // that returns, so up_ has to be cleared by hand here too.
  EXPECT_EQ(Run([] { DestroyWindow(MainWindow); }), 0);
  up_ = false;
  EXPECT_EQ(gCoreDD, nullptr);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_TRUE(NoneAlive());
}

// Each step of the context's creation that fails: its boxes, the way out (0: the start goes on)
// and nothing of DirectDraw left alive.
TEST_F(DirectDrawStart, EveryFailingStepShowsItsBoxesAndLeavesNothingBehind) {
  const char* unable = "Unable to create DirDraw object!!!";
  // Rows with the same call differ in after: CreateSurface with 0 fails at the first surface,
  // while with 3 the fourth call fails, which gets as far as the PIC port and ends in the fatal
  // error. The lists are compared whole, so the order of the boxes counts.
  const struct {
    const char* call;
    long result;
    int after;  // calls that succeed first
    std::vector<std::string> boxes;
    bool exits;
  } cases[] = {
      {"CoInitialize", E_FAIL, 0, {"Failed to init COM library", unable}, true},
      {"CoCreateInstance", REGDB_E_CLASSNOTREG, 0, {"Unknown Error!", unable}, true},
      {"IDirectDraw::Initialize",
       DDERR_NODIRECTDRAWHW,
       0,
       {"FATAL ERROR!\nNo Direct Draw Hardware Present!", unable},
       true},
      {"IDirectDraw::SetCooperativeLevel",
       DDERR_HWNDSUBCLASSED,
       0,
       {"HWND used by DirDraw Cooperative\nLevel has been subclassed!", unable},
       true},
      {"IDirectDraw::CreateSurface",
       DDERR_OUTOFMEMORY,
       0,
       {"DirectDraw does not have enough memory to perform the operation.",
        "DirectDraw does not have enough memory to perform the operation.", unable},
       true},
      {"IDirectDrawSurface::QueryInterface",
       E_NOINTERFACE,
       1,
       {"Unknown Error!", "Unknown Error!", unable},
       true},
      {"IDirectDraw::CreateClipper",
       DDERR_GENERIC,
       0,
       {"Generic Failure!!!!!", "Failed to creat Clipper Class!"},
       false},
      {"IDirectDraw::CreatePalette",
       DDERR_GENERIC,
       0,
       {"Generic Failure!!!!!", "Failed to create palette!"},
       true},
      {"IDirectDraw::CreateSurface",
       DDERR_OUTOFMEMORY,
       3,
       {"Failed to create surface",
        "DirectDraw does not have enough memory to perform the operation.", "DD Error",
        "Unable to create PIC port!!!", "DD Error", "(E0) - Cannot find file:"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.after));
    w32::TestResetWindows();
    w32::TestClearShownBoxes();
    testapp::Reset();
    // Armed just before Init and disarmed right after it, so the failure cannot reach the CoreExit
    // called further down.
    w32::TestFailCall(c.call, c.result, 1, c.after);
    const long long status = Init();
    w32::TestResetCallFailures();
    std::vector<std::string> boxes = BoxTexts();
    // The fatal error's text goes on with the file last opened.
    for (std::string& b : boxes)
      if (b.rfind("(E0) - Cannot find file:", 0) == 0) b = "(E0) - Cannot find file:";
    EXPECT_EQ(boxes, c.boxes);
    // When the start ended the process, Init has left up_ false and there is nothing more to
    // release. The clipper failure alone goes on with a running engine, which must be shut down
    // here before the check that no object is left.
    if (c.exits) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(testapp::calls.exit, 1) << "the way out is CoreExit";
    } else {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(Run([] { CoreExit(); }), 0);
      up_ = false;
    }
    EXPECT_EQ(gCoreDD, nullptr);
    EXPECT_TRUE(NoneAlive());
    // SetUp clears this flag just once per test, so the loop clears it between cases.
    CoreExiting = 0;
  }
}

}  // namespace
}  // namespace startup
