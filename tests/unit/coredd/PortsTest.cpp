// The ports under DirectDraw: fills cut to the port, clears, copies and keyed copies through the
// blitter, counted locks, the making of the ports and their release.
#include <cstring>

#include "CoreDDEnv.h"

namespace coreddtest {
namespace {

TEST_F(CoreDDTest, FillsAreCutToThePortOnAllFourSides) {
  const struct {
    Rect16 rect;
    int left, top, right, bottom;  // what is filled; right 0: nothing
  } cases[] = {
      {{600, 0, 700, 10}, 600, 0, 640, 10},
      {{-20, -5, 4, 3}, 0, 0, 4, 3},
      {{630, 470, 900, 900}, 630, 470, 640, 480},
      {{700, 0, 720, 10}, 0, 0, 0, 0},
      {{5, 5, 5, 9}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rect.left);
    PortClear(&WorkPort, 1);
    ClearBoxes();
    PortFillRect(&WorkPort, &c.rect, 9);
    EXPECT_TRUE(Boxes().empty());
    const std::vector<uint8_t> now = Pixels(0);
    // The work port is the top-left 640 x 480 of the back buffer: the clear and the fills stay
    // in it, the rest of the buffer keeps its 0.
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(now[y * 1024 + x], in ? 9 : x < 640 && y < 480 ? 1 : 0) << x << "," << y;
      }
  }
  EXPECT_EQ(DDPortClear(&PicPort, 0x1FF), 1);
  EXPECT_EQ(PortAt(&PicPort, 1023, 767), 0xFF);
}

TEST_F(CoreDDTest, CopiesGoToTheBlitterAndAKeyedOneSkipsItsKey) {
  PortClear(&PicPort, 4);
  const Rect16 dot{2, 1, 3, 2};
  PortFillRect(&PicPort, &dot, 0);
  PortClear(&WorkPort, 6);
  const Rect16 src{0, 0, 4, 3};
  ClearBoxes();
  PortCopyKeyed(&PicPort, &WorkPort, &src, Point16{10, 20}, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"SetColorKey - SUCCESS"});
  EXPECT_EQ(PortAt(&WorkPort, 12, 21), 6) << "under the source's key colour";
  EXPECT_EQ(PortAt(&WorkPort, 11, 21), 4);
  EXPECT_EQ(PortAt(&WorkPort, 14, 21), 6);
  // The plain copies take the same source without its key.
  const Rect16 dst{30, 40, 34, 43};
  PortCopyRect(&PicPort, &WorkPort, &src, &dst);
  EXPECT_EQ(PortAt(&WorkPort, 32, 41), 0);
  PortCopyArea(&PicPort, &WorkPort, 4, 3, 0, 0, 50, 60);
  EXPECT_EQ(PortAt(&WorkPort, 52, 61), 0);
  // Copies to the screen take BitBlit's road onto the primary.
  PortCopyRect(&WorkPort, &ScreenPort, &ScreenRect, &ScreenRect);
  EXPECT_EQ(w32::TestCaptureScreen().At(11, 21), 4);
  EXPECT_EQ(w32::TestCaptureScreen().At(32, 41), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(w32::TestDDrawLockedSurfaces(), 0) << "the blitter copies without locks";
}

// Pixel writers lock the surface once and count nested locks; the last release unlocks it.
TEST_F(CoreDDTest, NestedLocksOfAPortCount) {
  IDirectDrawSurface2* s = FetchSurface(gCoreDD, 0);
  uint8_t* base = GetBaseAddr(&WorkPort);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(GetBaseAddr(&WorkPort), base);
  EXPECT_EQ(WorkPort.lockCount, 2);
  EXPECT_EQ(w32::TestDDrawLockCalls(s), 1);
  base[3 * WorkPort.pitch + 5] = 77;
  EXPECT_EQ(ReleaseBaseAddr(&WorkPort), 1);
  EXPECT_TRUE(w32::TestDDrawIsLocked(s));
  EXPECT_EQ(ReleaseBaseAddr(&WorkPort), 1);
  EXPECT_FALSE(w32::TestDDrawIsLocked(s));
  EXPECT_EQ(WorkPort.pixels, nullptr);
  EXPECT_EQ(ReleaseBaseAddr(&WorkPort), 0);
  EXPECT_EQ(Pixels(0)[3 * 1024 + 5], 77);
  PortDrawLine(&WorkPort, 0, 0, 30, 7, 2);
  EXPECT_EQ(w32::TestDDrawLockCalls(s), 3) << "a line locks its port once";
}

// A port that cannot be made stops the making after its two boxes; the later ports are not made.
TEST_F(CoreDDTest, APortThatCannotBeMadeStopsTheRest) {
  DDReleasePorts();
  gCoreDD = CoreDDCreate(MainWindow, 640, 480, 8, 0, 1);
  ASSERT_NE(gCoreDD, nullptr);
  w32::TestFailCall("IDirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 1, 1);
  ClearBoxes();
  EXPECT_EQ(DDCreatePorts(), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Failed to create surface",
                         "DirectDraw does not have enough memory to perform the operation.",
                         "DD Error", "Unable to create PIC port!!!", "DD Error"}));
  EXPECT_NE(FetchSurface(gCoreDD, 1), nullptr);
  for (int i : {2, 3, 4, 5}) EXPECT_EQ(FetchSurface(gCoreDD, i), nullptr) << i;
}

// Whoever destroys the engine's context leaves no port naming it; a second release does nothing.
TEST_F(CoreDDTest, ReleasingTheContextLeavesNoPortNamingIt) {
  ASSERT_NE(GetBaseAddr(&PicPort), nullptr);
  w32::EffectCapture effects;
  DDReleasePorts();
  EXPECT_EQ(gCoreDD, nullptr);
  for (Port* p : {&ScreenPort, &WorkPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort,
                  &ScreenBufferPort}) {
    EXPECT_EQ(p->coreDD, nullptr);
    EXPECT_EQ(p->pixels, nullptr);
    EXPECT_EQ(p->lockCount, 0);
  }
  DDReleasePorts();
  EXPECT_EQ(effects.Of("beep").size(), 2u);
  EXPECT_EQ(w32::TestDDrawLiveObjects().surfaces, 0);
}

// The tile object is a second context for a port's window.
TEST_F(CoreDDTest, TheTileObjectIsASecondContext) {
  EXPECT_EQ(DDCreateTileObject(&ScreenPort, 8), 1);
  ASSERT_NE(gCoreDDTile, nullptr);
  EXPECT_NE(gCoreDDTile, gCoreDD);
  EXPECT_EQ(CoreDDGetWidth(gCoreDDTile), 640);
  CoreDDDestroy(gCoreDDTile);  // the engine never releases it; the test does
  gCoreDDTile = nullptr;
  Port none{};
  EXPECT_EQ(DDCreateTileObject(&none, 8), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace coreddtest
