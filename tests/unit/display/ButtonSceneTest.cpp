// The button table, and one composed scene captured from the headless screen.
#include <cstring>

#include "DisplayEnv.h"
#include "DisplayFiles.h"

namespace {

using displaytest::DisplayTest;

// Takes a new capture on each call, so it reads what has reached the screen rather than what a
// port holds.
uint8_t ScreenAt(int x, int y) { return w32::TestCaptureScreen().At(x, y); }

class ButtonTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    PortClear(&WorkPort, 0);
    PortClear(&PicPort, 0);
    // Strip k spans x from 20k to 20k + 19, in colour k + 1 in ButtonPort and k + 11 in PicPort.
    // One drawn pixel therefore tells both the strip and the port it came from: a 12 is strip 1 of
    // PicPort.
    for (int k = 0; k < 4; ++k) {
      const Rect16 r{(int16_t)(k * 20), 0, (int16_t)(k * 20 + 20), 10};
      PortFillRect(&ButtonPort, &r, (uint8_t)(k + 1));
      PortFillRect(&PicPort, &r, (uint8_t)(k + 11));
    }
  }
  static ButtonEntry Entry(int x, int y, int16_t disabled = 0, int16_t fixed = 0) {
    ButtonEntry b{};
    b.disabled = disabled;
    b.fixed = fixed;
    b.area = {(int16_t)x, (int16_t)y, (int16_t)(x + 20), (int16_t)(y + 10)};
    for (int k = 0; k < 4; ++k) b.sources[k] = {(int16_t)(k * 20), 0, (int16_t)(k * 20 + 20), 10};
    return b;
  }
};

TEST_F(ButtonTest, LooksByStateDisabledAndFixed) {
  // Without fixed, the source is 2 * disabled + state: disabled 1 with state 1 gives source 3,
  // colour 4. With fixed set, source 1 (colour 2) is drawn even when the button is disabled.
  const struct {
    int16_t disabled, fixed, state;
    uint8_t look;  // colour of the source drawn (look + 1)
  } cases[] = {{0, 0, 0, 1}, {0, 0, 1, 2}, {1, 0, 0, 3}, {1, 0, 1, 4}, {0, 1, 0, 2}, {1, 1, 0, 2}};
  for (const auto& c : cases) {
    ButtonEntry e = Entry(100, 200, c.disabled, c.fixed);
    SetButtonTable(1, &e);
    DrawButton(0, c.state);
    EXPECT_EQ(PortGetPixel(&WorkPort, 105, 205), c.look) << c.disabled << c.fixed << c.state;
    // The area runs from 100 to 120 and from 200 to 210, so 119, 209 is its last pixel. Column 120
    // is already outside and keeps the 0 of the cleared port.
    EXPECT_EQ(ScreenAt(119, 209), c.look);
    EXPECT_EQ(PortGetPixel(&WorkPort, 120, 205), 0);
  }
}

TEST_F(ButtonTest, TableInstallDrawsEachEntryAndClampsTo40) {
  std::vector<ButtonEntry> many;
  // Entries are 20 wide but only 14 apart, so odd ones go 20 rows lower. Within a row they are
  // then 28 apart, no two areas overlap, and a single pixel can stand for a single entry.
  for (int i = 0; i < 45; ++i) many.push_back(Entry(i * 14, 300 + (i % 2) * 20));
  SetButtonTable(45, many.data());
  EXPECT_EQ(ButtonTable.count, 40);
  EXPECT_EQ(PortGetPixel(&WorkPort, 39 * 14 + 1, 321), 1);
  EXPECT_EQ(PortGetPixel(&WorkPort, 40 * 14 + 7, 301), 0);  // entry 40 was not installed
  // Past the count, and empty areas, draw nothing.
  PortClear(&WorkPort, 0);
  DrawButton(40, 0);
  DrawButton(-1, 0);
  ButtonTable.entries[0].area.right = ButtonTable.entries[0].area.left;
  DrawButton(0, 0);
  EXPECT_EQ(MostFrequentColor(&WorkPort), 1);  // nothing drawn: no colour 1 to 253 at all
  // A drawn entry 0 would also leave colour 1 as the most frequent, so this pixel of its former
  // area tells the two cases apart.
  EXPECT_EQ(PortGetPixel(&WorkPort, 1, 301), 0);
  // Entry 0 is still empty, so the check looks at entry 1, which starts at 14, 320.
  DrawAllButtons();
  EXPECT_EQ(PortGetPixel(&WorkPort, 15, 321), 1);
}

TEST_F(ButtonTest, WhileARequesterIsOpenButtonsDrawWithinPic) {
  ButtonEntry e = Entry(100, 200);
  SetButtonTable(1, &e);
  // Installing the table has already drawn the button in the work port; without this clear the
  // last check would find that colour.
  PortClear(&WorkPort, 0);
  RequesterActive = 1;
  DrawButton(0, 1);
  EXPECT_EQ(PortGetPixel(&PicPort, 105, 205), 12);
  EXPECT_EQ(ScreenAt(105, 205), 12);
  EXPECT_EQ(PortGetPixel(&WorkPort, 105, 205), 0);
}

TEST_F(DisplayTest, ComposedSceneCapturedHeadless) {
  // Font 0 for the text.
  const char* saved[6];
  memcpy(saved, ChrFontFileNames, sizeof saved);
  static const char* names[6] = {"scene.chr", nullptr};
  memcpy(ChrFontFileNames, names, sizeof names);
  const auto glyphs = gwtools::GeneratedGlyphs(7);
  WriteC("TestData/scene.chr", gwtools::EncodeChrFont(glyphs));
  ChrFontLoadAll();

  for (int i = 0; i < 256; ++i)
    GamePalette[i] = PalEntry{(uint8_t)i, (uint8_t)(i / 2), (uint8_t)(255 - i), 0};
  std::vector<uint8_t> want(640 * 480, 0);
  // Fill, then a copy from PRISTINE, then text, all in the work port.
  PortClear(&WorkPort, 3);
  std::fill(want.begin(), want.end(), 3);
  const Rect16 band{0, 100, 640, 140};
  PortFillRect(&WorkPort, &band, 40);
  for (int y = 100; y < 140; ++y)
    for (int x = 0; x < 640; ++x) want[(size_t)y * 640 + x] = 40;
  uint8_t* pb = GetBaseAddr(&PristinePort);
  // The diagonal pattern, values 100 to 149, changes with each step in x or y, so a copy shifted
  // by one pixel would not match.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x)
      pb[(size_t)y * PristinePort.pitch + x] = (uint8_t)(100 + (x + y) % 50);
  ReleaseBaseAddr(&PristinePort);
  // Only the left and top of dst matter here: the expected copy has the size of src, 60 by 50.
  const Rect16 src{0, 0, 60, 50}, dst{500, 400, 0, 0};
  PortCopyRect(&PristinePort, &WorkPort, &src, &dst);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x)
      want[(size_t)(400 + y) * 640 + 500 + x] = (uint8_t)(100 + (x + y) % 50);
  ChrFontDrawText(&WorkPort, "GWingL", 30, 110, 250, 0);
  // The reference advances by the glyph width plus one blank column and paints set pixels only, so
  // the band's colour 40 stays visible between them.
  int x = 30;
  for (char c : std::string("GWingL")) {
    const auto& g = glyphs[(uint8_t)c];
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.At(gx, gy)) want[(size_t)(110 + gy) * 640 + x + gx] = 250;
    x += g.width + 1;
  }
  FadeIn();
  PortShowRect(&ScreenRect);

  const w32::TestFrame frame = w32::TestCaptureScreen();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_TRUE(frame.pixels == want);
  for (int i = 1; i < 255; ++i) {
    ASSERT_EQ(frame.palette[i][0], GamePalette[i].red) << i;
    ASSERT_EQ(frame.palette[i][1], GamePalette[i].green) << i;
    ASSERT_EQ(frame.palette[i][2], GamePalette[i].blue) << i;
  }
  // Entries 0 and 255 stay black and white although GamePalette holds (0, 0, 255) and (255, 127,
  // 0) there, which is why the loop above leaves them out.
  EXPECT_EQ(frame.palette[0][0] + frame.palette[0][1] + frame.palette[0][2], 0);
  EXPECT_EQ(frame.palette[255][0] & frame.palette[255][1] & frame.palette[255][2], 255);

  memcpy(ChrFontFileNames, saved, sizeof saved);
  ChrFontLoadAll();
}

}  // namespace
