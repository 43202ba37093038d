// The headless presentation of frames: once per change, logged with the frame's hash, kept for
// capture; and the PNG capture decoding to the frame's colours.
#include <xxhash.h>

#include <cstdlib>

#include "GdiFixture.h"

namespace gditest {
namespace {

class ScreenTest : public GdiTest {
 protected:
  // A frame with something in it: a few fills in distinct system colours, moved right by shift.
  void Draw(int shift = 0) {
    HWND hwnd = Window(0, 0, 640, 480);
    HDC dc = GetDC(hwnd);
    for (int i = 0; i < 6; ++i) {
      HBRUSH b = CreateSolidBrush(PALETTEINDEX(i == 0 ? 0 : 245 + i));
      RECT r{shift + i * 50, i * 30, shift + i * 50 + 120, i * 30 + 90};
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  }
  static std::string HashOf(const w32::TestFrame& f) {
    w32::FrameView v;
    v.pixels = f.pixels.data();
    v.width = f.width;
    v.height = f.height;
    v.pitch = f.width;
    v.palette = f.palette;
    return w32::HashText(w32::FrameHash(v));
  }
  static void ExpectPngIsFrame(const std::string& path, const w32::TestFrame& f) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(w32::ReadPngRgb(path, rgb, w, h)) << path;
    ASSERT_EQ(w, f.width);
    ASSERT_EQ(h, f.height);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(rgb[(static_cast<size_t>(y) * w + x) * 3 + c], f.palette[f.At(x, y)][c])
              << x << "," << y;
  }
};

TEST_F(ScreenTest, PresentsOncePerChangeWithTheFramesHash) {
  Draw();
  w32::EffectCapture effects;
  ASSERT_TRUE(w32::ScreenPresentIfDirty());
  EXPECT_FALSE(w32::ScreenPresentIfDirty()) << "nothing changed since";
  Draw();
  EXPECT_FALSE(w32::ScreenPresentIfDirty()) << "the same pixels written again";
  ASSERT_EQ(effects.Of("frame").size(), 1u);

  w32::TestFrame now = w32::TestCaptureScreen(), shown;
  ASSERT_TRUE(w32::TestLastPresentedFrame(shown));
  EXPECT_EQ(shown.pixels, now.pixels);
  EXPECT_NE(effects.Of("frame")[0].find("\"hash\":\"" + HashOf(now) + "\""), std::string::npos)
      << effects.Of("frame")[0];

  // A palette change alone is a new frame, with a new hash.
  HDC dc = GetDC(nullptr);
  struct {
    WORD v, n;
    PALETTEENTRY e[1];
  } lp{0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);  // entry 0 is fixed: the palette does not change
  EXPECT_FALSE(w32::ScreenPresentIfDirty());
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC256);
  RealizePalette(dc);  // now it does
  ReleaseDC(nullptr, dc);
  EXPECT_TRUE(w32::ScreenPresentIfDirty());
  ASSERT_EQ(effects.Of("frame").size(), 2u);
  EXPECT_EQ(effects.Of("frame")[1].find(HashOf(now)), std::string::npos);
}

// The logged hash is XXH3 of the visible rows (not the bytes between them) and the palette's r, g,
// b (not its flags), as the README gives it to those who read the log.
TEST_F(ScreenTest, FrameHashIsXxh3OfTheRowsAndThePalettesColours) {
  const uint8_t rows[2][5] = {{1, 2, 3, 0xEE, 0xEE}, {4, 5, 6, 0xEE, 0xEE}};
  uint8_t palette[256][4];
  std::string bytes = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 256; ++i) {
    palette[i][0] = (uint8_t)i, palette[i][1] = (uint8_t)(i ^ 0x5A),
    palette[i][2] = (uint8_t)(3 * i);
    palette[i][3] = (uint8_t)(i & 1 ? PC_NOCOLLAPSE : 0);
    bytes.append(reinterpret_cast<const char*>(palette[i]), 3);
  }
  const w32::FrameView v{&rows[0][0], 3, 2, 5, palette};
  EXPECT_EQ(w32::FrameHash(v), XXH3_64bits(bytes.data(), bytes.size()));
  EXPECT_EQ(w32::PaletteHash(palette), XXH3_64bits(bytes.data() + 6, bytes.size() - 6));
  EXPECT_EQ(w32::HashText(0x0123456789abcdefull), "0123456789abcdef");
}

TEST_F(ScreenTest, PngCaptureDecodesToTheFramesColours) {
  Draw();
  const std::string path = dir_.Sub("shot.png");
  ASSERT_TRUE(w32::TestWriteScreenPng(path));
  ExpectPngIsFrame(path, w32::TestCaptureScreen());
}

TEST_F(ScreenTest, CaptureFolderGetsOneNumberedPngPerPresentedFrame) {
  const std::string folder = dir_.Sub("frames");
  setenv("GWINGL_CAPTURE", folder.c_str(), 1);
  Draw();
  ASSERT_TRUE(w32::ScreenPresentIfDirty());
  w32::TestFrame first = w32::TestCaptureScreen();
  Draw(1);
  ASSERT_TRUE(w32::ScreenPresentIfDirty());
  unsetenv("GWINGL_CAPTURE");
  ExpectPngIsFrame(folder + "/frame000000.png", first);
  ExpectPngIsFrame(folder + "/frame000001.png", w32::TestCaptureScreen());
}

// A capture folder that cannot be made or written is said once on stderr and in the effect log
// of each frame; presenting goes on.
TEST_F(ScreenTest, CaptureThatCannotBeWrittenIsSaidOnce) {
  const std::string file = dir_.Sub("frames");
  ASSERT_TRUE(testsupport::WriteHostFile(file, "a file, not a folder"));
  setenv("GWINGL_CAPTURE", file.c_str(), 1);
  w32::EffectCapture effects;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    Draw(i);
    EXPECT_TRUE(w32::ScreenPresentIfDirty());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("GWINGL_CAPTURE");
  EXPECT_EQ(err, "GWINGL_CAPTURE " + file + ": frame000000.png: Not a directory\n");
  EXPECT_EQ(effects.Of("capture").size(), 3u);
  EXPECT_EQ(effects.Of("frame").size(), 3u);
}

}  // namespace
}  // namespace gditest
