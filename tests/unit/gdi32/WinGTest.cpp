// WinG bitmaps and the copies from them: the bitmap's layout, and a blit to a window checked
// byte for byte against a plain model of the clipping, for top-down and bottom-up bitmaps.
#include <cstring>

#include "GdiFixture.h"

namespace gditest {
namespace {

// Checks WinG through bitmaps built in the test itself. Header describes a 256-colour image, and
// WinGSurface turns it into a DC with the bitmap selected and Pattern drawn in it. BlitTest copies
// such a surface to a window and compares the whole captured display with a per-pixel calculation,
// once for each row order. The WinGTest cases cover creation, refusal, selection, forced failures
// and DC lifetime. The colours must follow the header directly, because Info is passed to WinG as
// a BITMAPINFO.
struct Info {
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

// A negative height asks for a top-down bitmap, a positive one for bottom-up. Entry c has c as its
// blue value, so an entry read back tells which index it came from.
Info Header(LONG width, LONG height) {
  Info i{};
  i.h.biSize = sizeof(BITMAPINFOHEADER);
  i.h.biWidth = width;
  i.h.biHeight = height;
  i.h.biPlanes = 1;
  i.h.biBitCount = 8;
  i.h.biCompression = BI_RGB;
  i.h.biSizeImage = 307200;  // what the engine passes whatever the size
  i.h.biClrUsed = 256;
  for (int c = 0; c < 256; ++c) i.colors[c] = RGBQUAD{static_cast<BYTE>(c), 0, 0, 1};
  return i;
}

// Steps of 3 across and 17 down make a copy that is off by one row or column show. The values run
// from 1 to 251; Pattern(3, 2) is 9 + 34 + 1 = 44. The coordinates must not be negative.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 3 + y * 17) % 251 + 1); }

// A WinG DC holding a bitmap of w x h filled with Pattern, rows laid out as the orientation says.
struct WinGSurface {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ previous = nullptr;
  uint8_t* bits = nullptr;
  // If the bitmap is not created, bmp and previous stay null and nothing is drawn, so callers
  // check bmp before they use the surface.
  WinGSurface(int w, int h, bool topDown) {
    dc = WinGCreateDC();
    Info info = Header(w, topDown ? -h : h);
    void* p = nullptr;
    bmp = WinGCreateBitmap(dc, reinterpret_cast<BITMAPINFO*>(&info), &p);
    bits = static_cast<uint8_t*>(p);
    if (!bmp) return;
    previous = SelectObject(dc, bmp);
    // Rows are padded to four bytes, so a width of 13 has a pitch of 16. In a bottom-up bitmap of
    // 40 rows, picture row 0 is written to memory row 39.
    const int pitch = (w + 3) & ~3;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bits[(topDown ? y : h - 1 - y) * pitch + x] = Pattern(x, y);
  }
  // The earlier bitmap goes back into the DC first, because a bitmap that is still selected cannot
  // be deleted.
  ~WinGSurface() {
    if (previous) SelectObject(dc, previous);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

struct BlitCase {
  const char* name;
  int winX, winY, winW, winH;  // the window on the 640 x 480 display
  int dx, dy, w, h, sx, sy;    // the copy, destination in client coordinates
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

constexpr int kSrcW = 64, kSrcH = 40;
constexpr uint8_t kBackground = 0xEE;

class BlitTest : public GdiTest,
                 public ::testing::WithParamInterface<std::tuple<BlitCase, bool>> {};

TEST_P(BlitTest, LandsByteExactClippedToClientAndDisplay) {
  const BlitCase c = std::get<0>(GetParam());
  const bool topDown = std::get<1>(GetParam());
  HWND hwnd = Window(c.winX, c.winY, c.winW, c.winH);
  // Filled after the window is made, so each pixel starts as background whatever creating the
  // window drew.
  FillDisplay(kBackground);
  WinGSurface src(kSrcW, kSrcH, topDown);
  ASSERT_NE(src.bmp, nullptr);
  HDC dc = GetDC(hwnd);
  // Success is expected even when clipping leaves no pixel: "nothing left" starts at 90 in a
  // client area 80 wide.
  ASSERT_TRUE(WinGBitBlt(dc, c.dx, c.dy, c.w, c.h, src.dc, c.sx, c.sy));

  w32::TestFrame f = w32::TestCaptureScreen();
  ASSERT_EQ(f.width, 640);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      // The model: a client pixel inside the copy whose source pixel exists gets that pixel.
      const int cx = x - c.winX, cy = y - c.winY;
      // Maps a display pixel back to its source pixel. In the case "inside", display 110,55 is
      // client 10,5 and source 3,2, so the wanted value is 44. In "negative source" the first
      // pixel copied is at client 14,16.
      const int sx = cx - c.dx + c.sx, sy = cy - c.dy + c.sy;
      const bool inClient = cx >= 0 && cy >= 0 && cx < c.winW && cy < c.winH;
      const bool inCopy = cx >= c.dx && cy >= c.dy && cx < c.dx + c.w && cy < c.dy + c.h;
      const bool inSource = sx >= 0 && sy >= 0 && sx < kSrcW && sy < kSrcH;
      // Pattern is evaluated only when all three tests hold, which keeps negative coordinates out
      // of it.
      const uint8_t want = inClient && inCopy && inSource ? Pattern(sx, sy) : kBackground;
      ASSERT_EQ(f.At(x, y), want) << c.name << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitTest,
    ::testing::Combine(
        ::testing::Values(BlitCase{"inside", 100, 50, 80, 60, 10, 5, 40, 30, 3, 2},
                          BlitCase{"past the client edge", 100, 50, 50, 30, 20, 10, 64, 40, 0, 0},
                          BlitCase{"negative destination", 100, 50, 80, 60, -5, -3, 30, 20, 0, 0},
                          BlitCase{"past the source", 100, 50, 80, 60, 0, 0, 60, 60, 30, 25},
                          BlitCase{"negative source", 100, 50, 80, 60, 10, 10, 30, 30, -4, -6},
                          BlitCase{"window past the display", 600, 460, 100, 100, 0, 0, 64, 40, 0,
                                   0},
                          BlitCase{"nothing left", 100, 50, 80, 60, 90, 0, 10, 10, 0, 0}),
        ::testing::Bool()),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "past the source" becomes
      // past_the_source_topdown or past_the_source_bottomup.
      std::string n = std::string(std::get<0>(info.param).name) +
                      (std::get<1>(info.param) ? "_topdown" : "_bottomup");
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class WinGTest : public GdiTest {};

TEST_F(WinGTest, BitmapRowsAreRoundedAndSizedFromWidthAndHeight) {
  HDC dc = WinGCreateDC();
  // Both signs must give the same size of 16 * 7 = 112 bytes, while the height reported keeps its
  // sign.
  for (LONG height : {-7L, 7L}) {
    Info info = Header(13, height);
    info.h.biSizeImage = 5;  // ignored
    void* bits = nullptr;
    HBITMAP bmp = WinGCreateBitmap(dc, reinterpret_cast<BITMAPINFO*>(&info), &bits);
    ASSERT_NE(bmp, nullptr);
    BITMAPINFO got{};
    EXPECT_EQ(WinGGetDIBPointer(bmp, &got), bits);
    EXPECT_EQ(got.bmiHeader.biWidth, 13);
    EXPECT_EQ(got.bmiHeader.biHeight, height);
    EXPECT_EQ(got.bmiHeader.biSizeImage, 16u * 7u);
    std::memset(bits, 0x5A, 16 * 7);  // the whole image is writable
    // The colour table came from the header and can be changed through the DC.
    HGDIOBJ prev = SelectObject(dc, bmp);
    // Reading two entries from 200 puts entry 201 in q[1], whose blue value Header set to 201.
    RGBQUAD q[2];
    ASSERT_EQ(WinGGetDIBColorTable(dc, 200, 2, q), 2u);
    EXPECT_EQ(q[1].rgbBlue, 201);
    RGBQUAD white{255, 255, 255, 0};
    // Only entry 255 is left of the five asked for. white is a single RGBQUAD, so reading more
    // than one would run past it.
    EXPECT_EQ(WinGSetDIBColorTable(dc, 255, 5, &white), 1u);  // cut at the end of the table
    SelectObject(dc, prev);
    EXPECT_TRUE(DeleteObject(bmp));
  }
  DeleteDC(dc);
}

// Each case spoils a valid 8 x 8 header, so the refusal comes from that edit. The size in "too
// large" would be 2^40 bytes.
TEST_F(WinGTest, RefusesWhatIsNotAnEightBitDib) {
  HDC dc = WinGCreateDC();
  struct {
    const char* name;
    void (*edit)(Info&);
  } cases[] = {
      {"16 bits", [](Info& i) { i.h.biBitCount = 16; }},
      {"compressed", [](Info& i) { i.h.biCompression = BI_RLE8; }},
      {"no width", [](Info& i) { i.h.biWidth = 0; }},
      {"no height", [](Info& i) { i.h.biHeight = 0; }},
      {"two planes", [](Info& i) { i.h.biPlanes = 2; }},
      {"too large", [](Info& i) { i.h.biWidth = 1 << 20, i.h.biHeight = -(1 << 20); }},
  };
  for (auto& c : cases) {
    Info info = Header(8, -8);
    c.edit(info);
    // Starts as a non-null value, so the check below proves that a refused call writes null.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(WinGCreateBitmap(dc, reinterpret_cast<BITMAPINFO*>(&info), &bits), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
  DeleteDC(dc);
}

TEST_F(WinGTest, BitmapIsHeldByOneDCAndCannotBeDeletedWhileSelected) {
  WinGSurface a(8, 8, true);
  HDC other = WinGCreateDC();
  EXPECT_EQ(SelectObject(other, a.bmp), nullptr);
  EXPECT_FALSE(DeleteObject(a.bmp));
  DeleteDC(other);
}

TEST_F(WinGTest, RecommendsEightBitTopDownAndFailsWhenTold) {
  BITMAPINFO info{};
  ASSERT_TRUE(WinGRecommendDIBFormat(&info));
  EXPECT_EQ(info.bmiHeader.biBitCount, 8);
  EXPECT_EQ(info.bmiHeader.biPlanes, 1);
  EXPECT_EQ(info.bmiHeader.biHeight, -1);
  // The count of 1 makes just the next call fail; the one after it succeeds again.
  w32::TestFailGdi(w32::GdiFault::WinGRecommendDIBFormat, 1);
  EXPECT_FALSE(WinGRecommendDIBFormat(&info));
  EXPECT_TRUE(WinGRecommendDIBFormat(&info));
  w32::TestFailGdi(w32::GdiFault::WinGCreateBitmap, 1);
  WinGSurface failed(8, 8, true);
  EXPECT_EQ(failed.bmp, nullptr);
}

TEST_F(WinGTest, OwnDCKeepsItsSelectionsAndOthersGetFreshOnes) {
  HWND own = Window(0, 0, 10, 10);
  HDC a = GetDC(own);
  HPALETTE pal = WinGCreateHalftonePalette();
  SelectPalette(a, pal, FALSE);
  EXPECT_EQ(ReleaseDC(own, a), 1);
  HDC b = GetDC(own);
  EXPECT_EQ(a, b);
  // SelectPalette returns the palette it replaces, so getting pal back shows that the selection
  // outlived ReleaseDC. It also takes pal out of the DC before pal is deleted.
  EXPECT_EQ(SelectPalette(b, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), pal);

  HDC d1 = GetDC(nullptr), d2 = GetDC(nullptr);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(ReleaseDC(nullptr, d1), 1);
  EXPECT_EQ(ReleaseDC(nullptr, d2), 1);
  EXPECT_EQ(GetDeviceCaps(d1, HORZRES), 0) << "a released DC is gone";
  DeleteObject(pal);
}

}  // namespace
}  // namespace gditest
