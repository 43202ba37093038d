// The CoreDD context: its surfaces and records, attachment, lost surfaces in every loop, the
// windowed presentation, the back buffer's resize, image copies and colour keys.
#include <cstring>
#include <functional>

#include "CoreDDEnv.h"

namespace coreddtest {
namespace {

const char kLostText[] =
    "Access to this surface is being refused because the surface memory is gone. The "
    "DirectDrawSurface "
    "object representing this surface should have Restore called on it.";

std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 1024);
  return v;
}

TEST_F(CoreDDTest, TheEnginesContextHoldsTheScreenTheBackBufferAndFivePorts) {
  EXPECT_EQ(CoreDDIsReady(gCoreDD), 1);
  EXPECT_EQ(CoreDDIsFullScreen(gCoreDD), 0);
  EXPECT_EQ(CoreDDGetOffScreenCount(gCoreDD), 5u);
  EXPECT_EQ(gCoreDD->primaryRecord.width, 640);
  // The windowed back buffer is the work port's size, 1024 x 768, and so is the work port's pitch.
  EXPECT_EQ(gCoreDD->backRecord.width, 1024);
  EXPECT_EQ(gCoreDD->backRecord.height, 768);
  EXPECT_EQ(WorkPort.pitch, 1024);
  EXPECT_EQ(WorkPort.width, 640);
  const struct {
    Port* port;
    int index, width, height;
  } ports[] = {{&PristinePort, 1, 1024, 768},
               {&PicPort, 2, 1024, 768},
               {&ButtonPort, 3, 1024, 768},
               {&GeneralPort, 4, 1472, 736},
               {&ScreenBufferPort, 5, 1024, 768}};
  for (const auto& p : ports) {
    SCOPED_TRACE(p.index);
    EXPECT_EQ(p.port->surfaceIndex, p.index);
    EXPECT_EQ(CoreDDGetSurfaceWidth(gCoreDD, p.index), p.width);
    EXPECT_EQ(CoreDDGetSurfaceHeight(gCoreDD, p.index), p.height);
    EXPECT_EQ(CoreDDIsSystemMemory(gCoreDD, p.index), 1);
    EXPECT_EQ(p.port->pitch, p.width);
  }
  EXPECT_EQ(CoreDDGetSurfaceRecord(gCoreDD, 6), nullptr);
  EXPECT_EQ(FetchSurface(gCoreDD, 6), nullptr);
  EXPECT_EQ(FetchSurface(nullptr, 1), nullptr);
  EXPECT_EQ(CoreDDIsReady(nullptr), 0);
  EXPECT_TRUE(Boxes().empty()) << "the quiet calls show nothing";
  EXPECT_EQ(LockSurface(gCoreDD, 6, nullptr, 1), nullptr);
  EXPECT_EQ(CoreDDGetWidth(nullptr), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Direct Draw OK!", "DD Error"}));
  // Every surface lost comes back through the one restore, without a box.
  w32::TestDDrawLoseSurfaces();
  ClearBoxes();
  EXPECT_EQ(RestoreAllSurfaces(gCoreDD), DD_OK);
  for (int i = -1; i <= 5; ++i) EXPECT_EQ(FetchSurface(gCoreDD, i)->IsLost(), DD_OK) << i;
  EXPECT_TRUE(Boxes().empty());
}

// Up to 24 surfaces, each in a slot of its own from 1 to 24; a refused surface is not kept.
TEST_F(CoreDDTest, AttachingRefusesTheTwentyFifthAndSlotsOutsideOrTaken) {
  const int surfaces = w32::TestDDrawLiveObjects().surfaces;
  const struct {
    int index;
    const char* box;
  } refused[] = {{0, "DD Error"}, {25, "DD Error"}, {-1, "DD Error"}, {3, "DD Error"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.index);
    ClearBoxes();
    Port p{};
    p.surfaceIndex = r.index;
    p.width = p.height = 8;
    p.coreDD = gCoreDD;
    EXPECT_EQ(DDPortCreateSurface(&p), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{r.box});
    EXPECT_EQ(w32::TestDDrawLiveObjects().surfaces, surfaces) << "the refused surface is released";
  }
  for (int i = 6; i <= 24; ++i)
    ASSERT_EQ(AttachOffScreenSurface(gCoreDD, CreateOffScreenSurface(gCoreDD, 4, 4), i), 1);
  EXPECT_EQ(CoreDDGetOffScreenCount(gCoreDD), 24u);
  ClearBoxes();
  IDirectDrawSurface2* extra = CreateOffScreenSurface(gCoreDD, 4, 4);
  EXPECT_EQ(AttachOffScreenSurface(gCoreDD, extra, 7), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Too many OffScreens!"});
  EXPECT_EQ(CoreDDGetOffScreenCount(gCoreDD), 24u);
  extra->Release();
}

// Every loop that meets a lost surface, and what it makes of a restore that succeeds or fails.
TEST_F(CoreDDTest, LostSurfacesInEveryLoop) {
  CoreDDContext* full = CoreDDCreate(MainWindow, 640, 480, 8, 1, 1);
  ASSERT_NE(full, nullptr);
  RECT all{0, 0, 640, 480};
  const std::vector<uint8_t> ramp = Ramp(1024 * 768), fiftyFive(1024 * 768, 55);
  const struct {
    const char* name;
    bool restoreFails;
    std::function<int()> call;
    int want;
    std::vector<std::string> boxes;
    std::function<bool()> shown;  // what the call must have done
  } cases[] = {
      {"lock",
       false,
       [] { return LockSurface(gCoreDD, 1, nullptr, 1) ? 1 : 0; },
       0,
       {kLostText},
       [] {
         uint8_t* p = LockSurface(gCoreDD, 1, nullptr, 1);
         return p && UnlockSurface(gCoreDD, 1) == 1;
       }},
      {"fill",
       false,
       [] { return FillSurfaceRGB(gCoreDD, 2, 7); },
       1,
       {},
       [] { return Pixels(2)[5000] == 7; }},
      {"copy",
       false,
       [&] {
         return BlitSurface(gCoreDD, FetchSurface(gCoreDD, 1), FetchSurface(gCoreDD, 0), 0, 0, &all,
                            16);
       },
       1,
       {},
       [] {
         const std::vector<uint8_t> back = Pixels(0);
         return back[0] == 55 && back[479 * 1024 + 639] == 55 && back[640] != 55;
       }},
      {"windowed present",
       false,
       [] { return CoreDDPresent(gCoreDD); },
       1,
       {},
       [] { return w32::TestCaptureScreen().At(300, 200) == Pixels(0)[200 * 1024 + 300]; }},
      {"full-screen present",
       false,
       [&] { return CoreDDPresent(full); },
       1,
       {},
       [] { return w32::TestCaptureScreen().At(10, 10) == 44; }},
      {"fill, failed restore",
       true,
       [] { return FillSurfaceRGB(gCoreDD, 2, 7); },
       0,
       {"Generic Failure!!!!!", "Generic Failure!!!!!"},
       [] { return FetchSurface(gCoreDD, 2)->IsLost() != DD_OK; }},
      {"copy, failed restore",
       true,
       [&] {
         return BlitSurface(gCoreDD, FetchSurface(gCoreDD, 1), FetchSurface(gCoreDD, 0), 0, 0, &all,
                            16);
       },
       0,
       {"Generic Failure!!!!!"},
       [] { return true; }},
      {"present, failed restore",
       true,
       [] { return CoreDDPresent(gCoreDD); },
       0,
       {"Generic Failure!!!!!"},
       [] { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w32::TestResetCallFailures();
    RestoreAllSurfaces(gCoreDD);
    RestoreAllSurfaces(full);
    Pixels(0, &ramp);
    Pixels(1, &fiftyFive);
    {
      // The full-screen context's back buffer holds 44: its flip shows it.
      DDBLTFX fx{};
      fx.dwSize = sizeof fx;
      fx.dwFillColor = 44;
      full->backBuffer->Blt(nullptr, static_cast<IDirectDrawSurface2*>(nullptr), nullptr,
                            DDBLT_COLORFILL, &fx);
    }
    w32::TestDDrawLoseSurfaces();
    if (c.restoreFails) w32::TestFailCall("IDirectDrawSurface::Restore", DDERR_GENERIC, 1000);
    ClearBoxes();
    EXPECT_EQ(c.call(), c.want);
    EXPECT_EQ(Boxes(), c.boxes);
    w32::TestResetCallFailures();
    if (!c.restoreFails) RestoreAllSurfaces(gCoreDD);
    EXPECT_TRUE(c.shown());
  }
  w32::TestResetCallFailures();
  CoreDDDestroy(full);
}

// The windowed present copies the window-sized top-left part of the back buffer, unscaled.
TEST_F(CoreDDTest, TheWindowedPresentCopiesTheTopLeftPart) {
  const std::vector<uint8_t> ramp = Ramp(1024 * 768);
  Pixels(0, &ramp);
  ASSERT_EQ(CoreDDPresent(gCoreDD), 1);
  const w32::TestFrame f = w32::TestCaptureScreen();
  for (int y : {0, 1, 240, 479})
    for (int x : {0, 1, 320, 639}) EXPECT_EQ(f.At(x, y), ramp[y * 1024 + x]) << x << "," << y;
  EXPECT_EQ(CoreDDPresent(nullptr), 0);
}

// The back buffer is made anew at the new size but never below the work port's; its record
// follows, and image copies step its rows by the new width.
TEST_F(CoreDDTest, AResizedBackBufferRenewsItsRecord) {
  const struct {
    int right, bottom, width, height;
  } sizes[] = {{1100, 800, 1100, 800}, {100, 100, 1024, 768}, {-1, -1, 1024, 768}};
  const uint8_t bits[6] = {1, 2, 3, 4, 5, 6};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.right);
    EXPECT_EQ(CoreDDResizeBackBuffer(gCoreDD, 0, 0, s.right, s.bottom), 1);
    EXPECT_EQ(gCoreDD->backRecord.width, s.width);
    EXPECT_EQ(gCoreDD->backRecord.height, s.height);
    ASSERT_EQ(BlitBits(gCoreDD, 10, 20, 0, bits, 6, 0, 0, 3, 2, 3), 1);
    const std::vector<uint8_t> now = Pixels(0);
    EXPECT_EQ(now[20 * s.width + 10], 1);
    EXPECT_EQ(now[21 * s.width + 12], 6);
  }
  EXPECT_TRUE(Boxes().empty());
}

// A change of display mode loses the primary; restored, it has the new mode's size and its
// record follows, so that image copies into it step its rows by the new width.
TEST_F(CoreDDTest, ARestoredPrimaryRenewsItsRecord) {
  const uint8_t bits[6] = {1, 2, 3, 4, 5, 6};
  for (const auto& mode : {std::pair{1024, 768}, std::pair{640, 480}}) {
    SCOPED_TRACE(mode.first);
    ASSERT_EQ(SetDisplayMode8(mode.first, mode.second, 8), DISP_CHANGE_SUCCESSFUL);
    ClearBoxes();
    EXPECT_EQ(RestoreAllSurfaces(gCoreDD), DD_OK);
    EXPECT_EQ(gCoreDD->primaryRecord.width, mode.first);
    EXPECT_EQ(gCoreDD->primaryRecord.height, mode.second);
    ASSERT_EQ(BlitBits(gCoreDD, 10, 20, -1, bits, 6, 0, 0, 3, 2, 3), 1);
    const w32::TestFrame f = w32::TestCaptureScreen();
    EXPECT_EQ(f.At(10, 20), 1);
    EXPECT_EQ(f.At(12, 21), 6);
    EXPECT_TRUE(Boxes().empty());
  }
}

// BlitBits refuses rectangles that would read outside the image and sizes that do not match.
TEST_F(CoreDDTest, BlitBitsRefusalsCopyNothing) {
  std::vector<uint8_t> image(64, 9);
  const std::vector<uint8_t> before = Pixels(1);
  const struct {
    const char* name;
    int32_t size, left, top, right, bottom, pitch;
  } refused[] = {{"negative left", 8, -1, 0, 3, 2, 8},
                 {"negative top", 8, 0, -1, 4, 1, 8},
                 {"empty", 0, 2, 2, 2, 4, 8},
                 {"pitch below the right", 8, 2, 0, 6, 2, 5},
                 {"size not width x height", 8, 0, 0, 3, 3, 8}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    ClearBoxes();
    EXPECT_EQ(
        BlitBits(gCoreDD, 0, 0, 1, image.data(), r.size, r.left, r.top, r.right, r.bottom, r.pitch),
        0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"DD Error"});
  }
  EXPECT_EQ(BlitBits(gCoreDD, 0, 0, 1, nullptr, 4, 0, 0, 2, 2, 8), 0);
  EXPECT_EQ(Pixels(1), before);
  ClearBoxes();
  EXPECT_EQ(BlitBits(gCoreDD, 1020, 0, 1, image.data(), 8, 0, 0, 8, 1, 8), 0) << "past the surface";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Invalid rectangle!", "Generic Failure!!!!!"}));
}

// A key on the primary marks no flag, so image copies from it never use one; a keyed surface's
// copies skip its key colour. Each key set shows its box.
TEST_F(CoreDDTest, ColourKeysAndTheImageCopies) {
  std::vector<uint8_t> source(1024 * 768, 3);
  source[0] = 0;
  Pixels(1, &source);
  std::vector<uint8_t> back(1024 * 768, 8);
  Pixels(0, &back);
  EXPECT_EQ(SetTransparentColor(gCoreDD, -1, 0), 1);
  EXPECT_EQ(SetTransparentColor(gCoreDD, 1, 0), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"SetColorKey - SUCCESS", "SetColorKey - SUCCESS"}));
  EXPECT_EQ(w32::TestShownBoxes()[0].caption, "SetTransparentColor()");
  RECT r{0, 0, 2, 1};
  EXPECT_EQ(BlitImage(gCoreDD, 0, 0, 1, &r), 1);
  std::vector<uint8_t> now = Pixels(0);
  EXPECT_EQ(now[0], 8) << "the key colour is skipped";
  EXPECT_EQ(now[1], 3);
  EXPECT_EQ(BlitImage(gCoreDD, 0, 0, -1, &r), 1);
  EXPECT_EQ(Pixels(0)[0], 0) << "the primary's key is never used";
  RECT wide{100, 100, 104, 102};
  EXPECT_EQ(BlitImageToRect(gCoreDD, &wide, 1, &r), 1);
  now = Pixels(0);
  EXPECT_EQ(now[100 * 1024 + 101], 8);
  EXPECT_EQ(now[101 * 1024 + 103], 3);
  EXPECT_EQ(PageLock(gCoreDD, 1), 1);
  EXPECT_EQ(PageUnlock(gCoreDD, 1), 1);
  ClearBoxes();
  EXPECT_EQ(PageLock(gCoreDD, 0), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Surface is NOT in SYSTEM MEMORY!"});
}

// The test routines set up a full-screen display of their own, step by step.
TEST_F(CoreDDTest, TheCDirDrawRoutinesWorkOnTheirOwnObject) {
  CoreDDContext* c = static_cast<CoreDDContext*>(CORE_ALLOC_PTR(GPTR, sizeof(CoreDDContext)));
  ASSERT_EQ(CDirDraw::Init(c), 1);
  EXPECT_NE(c->directDraw, nullptr);
  ASSERT_EQ(CDirDraw::InitMainSurfaces(c), 1);
  EXPECT_NE(c->backBuffer, nullptr);
  EXPECT_EQ(CDirDraw::ReleaseAll(c), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Created Direct Draw Object!", "Set Cooperative Level", "Set Display Mode",
                         "Create Surface SUCCESS", "Get Attached Surface SUCCESS",
                         "RestoreDisplayMode - SUCCESS"}));
  c->directDraw->Release();
  c->firstVersion->Release();
  CORE_FREE_PTR(c);
  EXPECT_EQ(CDirDraw::ReleaseAll(nullptr), 0);
}

}  // namespace
}  // namespace coreddtest
