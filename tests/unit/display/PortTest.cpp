// Ports: creation sizes, copies and their clamps, pixels, lines, colour replacement, rectangles.
#include <cstring>
#include <tuple>

#include "DisplayEnv.h"
#include "support/coredd/CoreDDSurfaces.h"

namespace {

using displaytest::DisplayTest;

// Marks bytes that nothing may write: the borders of a MemPort, and also target pixels that a copy
// should leave alone.
constexpr uint8_t kGuard = 0xEE;

// A WinG-style port over its own memory: guard bytes before and after, and right of each row.
struct MemPort {
  // The memory is 64 guard bytes, h rows of w + extra bytes, and 64 guard bytes again. The port
  // points into the vector, so use a MemPort where it was made: a copy's port would still point
  // into the first one's memory. The window field stays null, which the copies need, since they
  // refuse a source port with a window.
  MemPort(int w, int h, int extra = 4)
      : pitch(w + extra), mem(64 + (size_t)(w + extra) * h + 64, kGuard) {
    port.surfaceIndex = 9;
    port.font = -1;
    port.width = (int16_t)w;
    port.height = (int16_t)h;
    port.pitch = (int16_t)pitch;
    port.rect = {0, 0, (int16_t)w, (int16_t)h};
    port.pixels = mem.data() + 64;
  }
  // No range check: an x from the width up to the pitch reaches the guard bytes of that row.
  uint8_t& at(int x, int y) { return mem[64 + (size_t)y * pitch + x]; }
  // Writes the visible pixels only, so the guards to the right of each row survive.
  void Fill(uint8_t (*f)(int, int)) {
    for (int y = 0; y < port.height; ++y)
      for (int x = 0; x < port.width; ++x) at(x, y) = f(x, y);
  }
  // Looks at the 64 bytes before the pixels, the 64 after them and the extra bytes of every row,
  // so a write one pixel too wide is found as well as one beyond the block.
  bool GuardsIntact() const {
    for (size_t i = 0; i < 64; ++i)
      if (mem[i] != kGuard || mem[mem.size() - 1 - i] != kGuard) return false;
    for (int y = 0; y < port.height; ++y)
      for (int x = port.width; x < pitch; ++x)
        if (mem[64 + (size_t)y * pitch + x] != kGuard) return false;
    return true;
  }
  int pitch;
  std::vector<uint8_t> mem;
  Port port{};
};

// Values run from 1 to 251, so 0 never occurs, and neighbours across or down always differ, which
// exposes a copy shifted by one. For example (10, 20) gives 30 + 220 = 250, plus 1 is 251.
uint8_t Pattern(int x, int y) { return (uint8_t)((x * 3 + y * 11) % 251 + 1); }

TEST_F(DisplayTest, FixedPortsTakeTheirSizesAndPitches) {
  struct Case {
    Port* port;
    int surface, width, height, pitch;
  } cases[] = {
      {&PristinePort, 1, 1024, 768, 1024}, {&WorkPort, 0, 640, 480, 1024},
      {&PicPort, 2, 1024, 768, 1024},      {&ButtonPort, 3, 1024, 768, 1024},
      {&GeneralPort, 4, 1472, 736, 1472},  {&ScreenBufferPort, 5, 1024, 768, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    EXPECT_EQ(c.port->surfaceIndex, c.surface);
    EXPECT_EQ(c.port->width, c.width);
    EXPECT_EQ(c.port->height, c.height);
    EXPECT_EQ(c.port->pitch, c.pitch);
    EXPECT_EQ(c.port->font, -1);
    EXPECT_EQ(c.port->lockCount, 0);
    EXPECT_NE(c.port->pixels, nullptr);
    EXPECT_NE(c.port->dc, nullptr);
    EXPECT_EQ(c.port->window, nullptr);
    // The pixel base is the WinG bitmap's own memory.
    EXPECT_EQ(WinGGetDIBPointer(c.port->bitmap, nullptr), c.port->pixels);
  }
  EXPECT_EQ(DibOrientation, -1);
  // The image size is for 640 by 480 at one byte a pixel, not for the larger ports.
  EXPECT_EQ(PortBitmapInfo.bmiHeader.biSizeImage, 307200u);
  EXPECT_EQ(PortBitmapInfo.bmiColors[255].rgbRed, 255);
  EXPECT_EQ(PortBitmapInfo.bmiColors[254].rgbRed, 0);
  EXPECT_EQ(gClipRect.right, 1344);
  EXPECT_EQ(gClipRect.bottom, 672);
}

TEST_F(DisplayTest, AFailedBitmapEndsInFatalErrorKindOne) {
  // The ports already exist at this point, so they are released before being created again.
  ReleaseWinGPorts();
  SetErrorFileName("C:\\DATA\\LAST.DAT");
  // The first bitmap fails, which is that of PristinePort. The fatal text names the last file set,
  // although no file is involved.
  w32::TestFailGdi(w32::GdiFault::WinGCreateBitmap, 1);
  EXPECT_THROW(CreateWinGPorts(), w32::ExitCalled);
  // The first port's device context was deleted and its field cleared.
  EXPECT_EQ(PristinePort.dc, nullptr);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "(E0) - Cannot find file:C:\\DATA\\LAST.DAT");
}

struct CopyCase {
  const char* name;
  Rect16 src;
  Point16 dst;
  // What lands: destination left, top, width, height, from source left, top (w 0: nothing).
  int dl, dt, w, h, sl, st;
};

TEST_F(DisplayTest, PortCopyRectClampsAndRefusals) {
  // Sizes are cut but negative positions are refused outright. A destination left of 600 leaves 40
  // of the 500 columns before 640, and a top of 475 leaves 5 of 30 rows before 480. A source top
  // of 600 becomes 480 and keeps its 10 rows.
  const CopyCase cases[] = {
      {"plain", {10, 20, 110, 70}, {5, 6}, 5, 6, 100, 50, 10, 20},
      {"500 per row cut to 40", {100, 0, 600, 10}, {600, 0}, 600, 0, 40, 10, 100, 0},
      {"wider than the screen", {0, 0, 1000, 5}, {0, 0}, 0, 0, 640, 5, 0, 0},
      {"bottom cut by the destination", {0, 470, 10, 500}, {0, 475}, 0, 475, 10, 5, 0, 470},
      {"top lowered to the screen height", {0, 600, 4, 610}, {0, 0}, 0, 0, 4, 10, 0, 480},
      {"destination left at the width", {0, 0, 10, 10}, {640, 0}, 0, 0, 0, 0, 0, 0},
      {"negative destination left", {0, 0, 10, 10}, {-1, 0}, 0, 0, 0, 0, 0, 0},
      {"negative source top", {0, -2, 10, 10}, {0, 0}, 0, 0, 0, 0, 0, 0},
      {"empty width", {5, 5, 5, 10}, {0, 0}, 0, 0, 0, 0, 0, 0},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The source is larger than the 640 by 480 screen, so a cut at the screen size cannot be
    // mistaken for the end of the source. New ports for each row keep earlier copies out of the
    // comparison.
    MemPort src(1024, 768), dst(640, 480);
    src.Fill(Pattern);
    // Only the left and top of the destination matter, so right and bottom are left at 0.
    const Rect16 d{c.dst.x, c.dst.y, 0, 0};
    PortCopyRect(&src.port, &dst.port, &c.src, &d);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool in = x >= c.dl && x < c.dl + c.w && y >= c.dt && y < c.dt + c.h;
        const uint8_t want = in ? Pattern(c.sl + x - c.dl, c.st + y - c.dt) : kGuard;
        // Differences are counted rather than checked one by one, so a bad copy gives one failure
        // and not up to 307200.
        wrong += dst.at(x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST_F(DisplayTest, CopiesFromAWindowPortAndEmptyAreasDoNothing) {
  MemPort dst(64, 64);
  const Rect16 r{0, 0, 10, 10};
  PortCopyRect(&ScreenPort, &dst.port, &r, &r);
  MemPort windowed(64, 64);
  // This port has pixels of its own, so it is the window field alone that makes the copy refuse.
  windowed.port.window = MainWindow;
  PortCopyRect(&windowed.port, &dst.port, &r, &r);
  MemPort src(64, 64);
  src.Fill(Pattern);
  PortCopyArea(&src.port, &dst.port, 0, 10, 0, 0, 0, 0);
  PortCopyArea(&src.port, &dst.port, 10, 10, 0, 0, 64, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(dst.at(x, y), kGuard);
}

TEST_F(DisplayTest, BottomUpCopyMovesRowsDownWithinOnePort) {
  MemPort p(16, 16);
  p.Fill(Pattern);
  // Rows 0 to 9 move to rows 3 to 12 of the same memory. Starting with the last row reads each row
  // before it is overwritten; from the top, row 0 would land on row 3 before that had been copied.
  PortCopyAreaBottomUp(&p.port, &p.port, 16, 10, 0, 0, 0, 3);
  for (int y = 3; y < 13; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(p.at(x, y), Pattern(x, y - 3)) << x << "," << y;
}

TEST_F(DisplayTest, KeyedCopySkipsTheKeyColour) {
  MemPort src(8, 1), dst(8, 1);
  const uint8_t row[8] = {1, 7, 2, 7, 3, 7, 4, 7};
  memcpy(&src.at(0, 0), row, 8);
  const Rect16 r{0, 0, 8, 1};
  PortCopyKeyed(&src.port, &dst.port, &r, Point16{0, 0}, 7);
  const uint8_t want[8] = {1, kGuard, 2, kGuard, 3, kGuard, 4, kGuard};
  EXPECT_EQ(memcmp(&dst.at(0, 0), want, 8), 0);
}

using Points = std::vector<std::pair<int, int>>;

// The callback for PortLineWalk; the context must point to a Points list, to which each plotted
// point is added in order.
void Collect(void* ctx, int16_t x, int16_t y) { static_cast<Points*>(ctx)->emplace_back(x, y); }

// The first and last points are each plotted once more than the walk itself needs: a line of 4
// points gives 6 calls, and a single point gives 3. The two slopes do not mirror each other: the
// flat line steps down only at its last point, the steep one steps sideways after two of its four.
TEST(PortLine, PlotOrder) {
  const struct {
    int x1, y1, x2, y2;
    Points want;
  } cases[] = {
      {0, 0, 3, 1, {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 1}}},
      {0, 0, 1, 3, {{0, 0}, {0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 3}}},
      {4, 4, 4, 4, {{4, 4}, {4, 4}, {4, 4}}},
      {3, 0, 0, 0, {{3, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    Points got;
    PortLineWalk((int16_t)c.x1, (int16_t)c.y1, (int16_t)c.x2, (int16_t)c.y2, Collect, &got);
    EXPECT_EQ(got, c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(DisplayTest, PixelWritersClipToThePort) {
  MemPort p(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) p.at(x, y) = 0;
  // Only the part from (0, 0) up to but not including (2, 2) lies inside the port, which gives
  // four pixels.
  const Rect16 fill{-3, -3, 2, 2};
  PortFillRect(&p.port, &fill, 5);
  // One pixel left of the first row would hit the guard before the pixels, and (4, 3) below would
  // hit the guard right of the last row.
  PortPutPixel(&p.port, -1, 0, 9);
  PortPutPixel(&p.port, 4, 3, 9);
  PortPutPixel(&p.port, 3, 3, 9);
  PortDrawLine(&p.port, -5, 2, 10, 2, 6);
  EXPECT_TRUE(p.GuardsIntact());
  const uint8_t want[4][4] = {{5, 5, 0, 0}, {5, 5, 0, 0}, {6, 6, 6, 6}, {0, 0, 0, 9}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p.at(x, y), want[y][x]) << x << "," << y;
  EXPECT_EQ(PortGetPixel(&p.port, 3, 3), 9);
  // Reading outside the port gives 0, which a caller cannot tell from a pixel of colour 0.
  EXPECT_EQ(PortGetPixel(&p.port, -1, 0), 0);
  EXPECT_EQ(PortGetPixel(&p.port, 0, 4), 0);
}

TEST_F(DisplayTest, ReplaceColorClipsAndRefuses) {
  MemPort p(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p.at(x, y) = (uint8_t)(x < 4 ? 3 : 4);
  Rect16 r{-10, 2, 6, 100};
  // The rectangle is clipped in place, so the caller gets back the area really used: left -10
  // becomes 0 and bottom 100 becomes 8. Columns 4 and 5 are inside it but hold colour 4 and stay.
  EXPECT_EQ(PortReplaceColor(&p.port, &r, 3, 8), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.at(x, y), x < 4 ? (y >= 2 ? 8 : 3) : 4);
  EXPECT_TRUE(p.GuardsIntact());
  Rect16 away{20, 20, 30, 30};
  // An area wholly outside the port returns 0, and so does the window port below.
  EXPECT_EQ(PortReplaceColor(&p.port, &away, 4, 1), 0);
  Rect16 any{0, 0, 10, 10};
  EXPECT_EQ(PortReplaceColor(&ScreenPort, &any, 4, 1), 0);
}

TEST(PortLocks, DirectDrawLocksNestAndCount) {
  uint8_t surface[16] = {};
  Port p{};
  p.surfaceIndex = 6;
  p.width = p.height = p.pitch = 4;
  CoreDDTestAttach(&p, surface);
  UseDirDraw = 1;
  EXPECT_EQ(GetBaseAddr(&p), surface);
  EXPECT_EQ(GetBaseAddr(&p), surface);
  // The second call only raised the count; the surface was locked once.
  EXPECT_EQ(CoreDDTestLockCalls(&p), 1);
  EXPECT_EQ(ReleaseBaseAddr(&p), 1);
  // The first release undoes the inner lock only. The surface is unlocked and the pixel pointer
  // cleared when the count gets to 0, so each GetBaseAddr needs its own release.
  EXPECT_EQ(p.lockCount, 1);
  EXPECT_TRUE(CoreDDTestLocked(&p));
  EXPECT_EQ(ReleaseBaseAddr(&p), 1);
  EXPECT_EQ(p.pixels, nullptr);
  EXPECT_FALSE(CoreDDTestLocked(&p));
  // With no lock held there is nothing to release, and the result is 0.
  EXPECT_EQ(ReleaseBaseAddr(&p), 0);
  UseDirDraw = 0;
  CoreDDTestDetach(&p);
}

// The result is 1 only for a rectangle that needed no change. The limits are one less than the
// size, so even the full {0, 0, 640, 480} becomes 639 by 479 and gives 0. A rectangle that starts
// at or beyond the right or bottom is set to all zeros.
TEST(Rects, ValidateTable) {
  const struct {
    Rect16 in, out;
    int result;
  } cases[] = {
      {{-5, -5, 2000, 2000}, {0, 0, 639, 479}, 0}, {{700, 10, 720, 20}, {0, 0, 0, 0}, 0},
      {{0, 0, 640, 480}, {0, 0, 639, 479}, 0},     {{10, 10, 20, 20}, {10, 10, 20, 20}, 1},
      {{0, 480, 5, 490}, {0, 0, 0, 0}, 0},
  };
  Port p{};
  p.width = 640;
  p.height = 480;
  for (const auto& c : cases) {
    Rect16 r = c.in;
    EXPECT_EQ(RectValidate(&p, &r), c.result);
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
              std::tie(c.out.left, c.out.top, c.out.right, c.out.bottom));
  }
}

// RectClip gives -1 for disjoint, 0 for inside and 1 for clipped, where a right edge on the
// bounds' right already counts as clipped. The sides differ: a left on the bounds' right is
// disjoint, but a bottom on the bounds' top is not and leaves a rectangle of no height.
TEST(Rects, ClipAndDisjointTable) {
  const struct {
    Rect16 r, bounds;
    int disjoint, clip;
    Rect16 clipped;
  } cases[] = {
      {{10, 10, 20, 20}, {0, 0, 20, 30}, 0, 1, {10, 10, 20, 20}},  // right on the bounds' right
      {{10, 10, 19, 19}, {0, 0, 20, 30}, 0, 0, {10, 10, 19, 19}},  // inside
      {{-5, 5, 30, 40}, {0, 0, 20, 30}, 0, 1, {0, 5, 20, 30}},     // clamped on three sides
      {{20, 0, 25, 5}, {0, 0, 20, 30}, 1, -1, {20, 0, 25, 5}},     // left at the right
      {{0, 0, 5, 0}, {0, 1, 20, 30}, 1, -1, {0, 0, 5, 0}},         // bottom above the top
      {{0, 0, 5, 1}, {0, 1, 20, 30}, 0, 1, {0, 1, 5, 1}},          // touching at the bottom
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RectsDisjoint(&c.r, &c.bounds), c.disjoint);
    Rect16 r = c.r;
    EXPECT_EQ(RectClip(&r, &c.bounds, 1), c.clip);
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
              std::tie(c.clipped.left, c.clipped.top, c.clipped.right, c.clipped.bottom));
    Rect16 untouched = c.r;
    // With a last argument of 0 the rectangle is not written.
    RectClip(&untouched, &c.bounds, 0);
    EXPECT_EQ(memcmp(&untouched, &c.r, sizeof untouched), 0);
  }
}

TEST(Rects, PointsUnionOffsetWidenAndMove) {
  const Rect16 r{10, 20, 30, 40};
  const struct {
    Point16 p;
    int in;
  } points[] = {{{10, 20}, 1}, {{29, 39}, 1}, {{30, 25}, 0}, {{15, 40}, 0}, {{9, 25}, 0}};
  // Left and top belong to the rectangle, right and bottom do not: (29, 39) is in, while x 30 or y
  // 40 is out.
  for (const auto& c : points) EXPECT_EQ(RectHasPoint(c.p, &r), c.in) << c.p.x << "," << c.p.y;
  Rect16 a{5, 25, 12, 50}, u;
  RectUnion(&a, &r, &u);
  const Rect16 wantU{5, 20, 30, 50};
  EXPECT_EQ(memcmp(&u, &wantU, sizeof u), 0);
  Rect16 o = r;
  EXPECT_EQ(RectOffset(&o, -3, 4), &o);
  const Rect16 wantO{7, 24, 27, 44};
  EXPECT_EQ(memcmp(&o, &wantO, sizeof o), 0);
  RECT w;
  // The signs must survive the change from 16 to 32 bits; -32768 must not turn into 32768.
  EXPECT_EQ(RectWiden(&w, Rect16{-1, -2, 300, -32768}), 1);
  EXPECT_EQ(w.left, -1);
  EXPECT_EQ(w.bottom, -32768);

  uint8_t buf[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The source comes first and the target second, the reverse of memmove. The ranges overlap here
  // in one direction and below in the other, and both must move the six bytes unharmed.
  CoreMemMove(buf, buf + 2, 6);
  const uint8_t up[10] = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
  EXPECT_EQ(memcmp(buf, up, 10), 0);
  CoreMemMove(buf + 2, buf, 6);
  const uint8_t down[10] = {0, 1, 2, 3, 4, 5, 4, 5, 8, 9};
  EXPECT_EQ(memcmp(buf, down, 10), 0);
}

}  // namespace
