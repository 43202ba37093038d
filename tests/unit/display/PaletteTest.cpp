// The game palette: the GDI side, palette files, fades, flashes and the most frequent colour.
#include <cstring>

#include "DisplayEnv.h"
#include "DisplayFiles.h"

namespace {

using displaytest::AppliedPalettes;
using displaytest::DisplayTest;
using displaytest::FillTestGamePalette;

// Channel 0 is red, 1 is green and any other value blue. The entries come from the screen's device
// context, so they show what the display has, not what GamePalette holds.
uint8_t SystemEntry(int i, int ch) {
  PALETTEENTRY e[256];
  GetSystemPaletteEntries(ScreenPort.dc, 0, 256, e);
  return ch == 0 ? e[i].peRed : ch == 1 ? e[i].peGreen : e[i].peBlue;
}

TEST_F(DisplayTest, FadeInMakesSixtyTwoPaletteChanges) {
  FillTestGamePalette();
  FadeIn();
  const auto& steps = AppliedPalettes();
  ASSERT_EQ(steps.size(), 62u);
  for (int i = 0; i <= 61; ++i) {
    // Steps 0 to 60 scale the colours from black to full, and the 62nd change repeats the full
    // palette. The product is formed before the division, since num / 60 alone would be 0 up to
    // step 59.
    const int num = i <= 60 ? i : 60;
    for (int e = 0; e < 256; ++e) {
      ASSERT_EQ(steps[i][e].red, GamePalette[e].red * num / 60) << i << " " << e;
      ASSERT_EQ(steps[i][e].green, GamePalette[e].green * num / 60) << i << " " << e;
      ASSERT_EQ(steps[i][e].blue, GamePalette[e].blue * num / 60) << i << " " << e;
    }
  }
  // A 255 passes through 0, 4, 8, ...; 59 / 60 of 100 is 98.
  EXPECT_EQ(steps[1][255].red, 4);
  EXPECT_EQ(steps[2][255].red, 8);
  EXPECT_EQ(steps[59][100].red, 98);
  EXPECT_EQ(PaletteFadedIn, 1);
  EXPECT_EQ(PaletteFadedOut, 0);
  // A second fade in does nothing.
  FadeIn();
  // The log has not grown, because PaletteFadedIn was already set by the first fade.
  EXPECT_EQ(AppliedPalettes().size(), 62u);
}

TEST_F(DisplayTest, FadeOutRunsOnlyAfterAFadeInAndEndsBlack) {
  FillTestGamePalette();
  // Nothing has been faded in yet, so the call returns 0 and applies no palette.
  EXPECT_EQ(FadeOut(), 0);
  EXPECT_TRUE(AppliedPalettes().empty());
  FadeIn();
  // Drops the 62 steps of the fade in, so that index 0 below is the first step of the fade out.
  AppliedPalettes().clear();
  FadeOut();
  const auto& steps = AppliedPalettes();
  ASSERT_EQ(steps.size(), 62u);
  EXPECT_EQ(steps[0][200].red, 200);
  // The fade starts with the full colour and then goes down by sixtieths: 200 * 59 / 60 is 196.
  EXPECT_EQ(steps[1][200].red, 200 * 59 / 60);
  for (int e = 0; e < 256; ++e)
    ASSERT_EQ(steps[61][e].red + steps[61][e].green + steps[61][e].blue, 0);
  EXPECT_EQ(PaletteFadedIn, 0);
  EXPECT_EQ(PaletteFadedOut, 1);
}

TEST_F(DisplayTest, ApplyPaletteSetsFivePortTablesAndNeverAnimatesZeroAnd255) {
  FillTestGamePalette();
  // The two end entries get colours unlike the system's black and white, so the checks can tell
  // that the port tables take them while the system palette does not.
  GamePalette[0] = {9, 9, 9, 0};
  GamePalette[255] = {1, 2, 3, 0};
  RGBQUAD before[256];
  // The screen buffer port is not one of the five that ApplyPalette sets; its table is kept here
  // to show that it stays as it was.
  WinGGetDIBColorTable(ScreenBufferPort.dc, 0, 256, before);
  ApplyPalette(GamePalette);
  for (Port* p : {&WorkPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort}) {
    RGBQUAD t[256];
    ASSERT_EQ(WinGGetDIBColorTable(p->dc, 0, 256, t), 256u);
    for (int e : {0, 1, 128, 255}) {
      EXPECT_EQ(t[e].rgbRed, GamePalette[e].red);
      EXPECT_EQ(t[e].rgbGreen, GamePalette[e].green);
      EXPECT_EQ(t[e].rgbBlue, GamePalette[e].blue);
    }
  }
  RGBQUAD after[256];
  WinGGetDIBColorTable(ScreenBufferPort.dc, 0, 256, after);
  EXPECT_EQ(memcmp(before, after, sizeof before), 0);
  // The system palette follows entries 1 to 254 only.
  EXPECT_EQ(SystemEntry(100, 0), 100);
  EXPECT_EQ(SystemEntry(100, 1), 155);
  // Entry 0 is still black, not 9, and entry 255 still white, not 1, 2, 3.
  EXPECT_EQ(SystemEntry(0, 0), 0);
  EXPECT_EQ(SystemEntry(255, 0), 255);
  EXPECT_EQ(SystemEntry(255, 2), 255);
}

TEST_F(DisplayTest, LoadPalFileReadsWholeFilesAndRefusesShortOnes) {
  uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i)
    rgb[i][0] = (uint8_t)i, rgb[i][1] = (uint8_t)(i ^ 0x55), rgb[i][2] = 7;
  const std::string file = gwtools::MakePalFile(rgb);
  // 256 colours of three bytes take 768 bytes, and the file has 8 more. The short copy lacks just
  // the last byte.
  ASSERT_EQ(file.size(), 776u);
  const std::string good = WriteC("pal/good.pal", file);
  const std::string shortFile = WriteC("pal/short.pal", file.substr(0, 775));
  PalEntry table[256];
  // The starting colours and the fourth byte are known values, so the loop below can tell what the
  // load wrote and what it left.
  for (auto& e : table) e = {1, 1, 1, 0xAB};
  ASSERT_EQ(LoadPalFile(good.c_str(), table), 1);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(table[i].red, i);
    ASSERT_EQ(table[i].green, i ^ 0x55);
    ASSERT_EQ(table[i].blue, 7);
    ASSERT_EQ(table[i].flag, 0xAB);  // the fourth bytes are left alone
  }
  PalEntry copy[256];
  memcpy(copy, table, sizeof copy);
  // A short file and a missing one are refused alike, with the same box, and the table must keep
  // the colours of the good load.
  for (const std::string& bad : {shortFile, std::string("C:\\pal\\missing.pal")}) {
    w32::TestClearShownBoxes();
    EXPECT_EQ(LoadPalFile(bad.c_str(), table), 0);
    EXPECT_EQ(memcmp(copy, table, sizeof copy), 0);
    auto boxes = w32::TestShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open palette file!");
    EXPECT_EQ(boxes[0].style & MB_ICONERROR, (UINT)MB_ICONERROR);
  }
}

TEST_F(DisplayTest, BlackOutRangeFadesAndFlashes) {
  FillTestGamePalette();
  BlackOutPalette();
  ASSERT_EQ(AppliedPalettes().size(), 1u);
  EXPECT_EQ(AppliedPalettes()[0][200].red, 0);
  // Entry 0 keeps its colour while entry 200 goes black. The two flags then read as they do after
  // a full fade out.
  EXPECT_EQ(AppliedPalettes()[0][0].green, GamePalette[0].green);
  EXPECT_EQ(PaletteFadedOut, 1);
  EXPECT_EQ(PaletteFadedIn, 0);

  AppliedPalettes().clear();
  FadeInRange(0, 10, 20);
  // This refers to the log itself, not to a copy, so the checks on it must come before the next
  // clear.
  auto& in = AppliedPalettes();
  ASSERT_EQ(in.size(), 17u);
  // The steps go by sixteenths: step 0 has 1/16, which turns 15 into 0, and step 7 has 8/16, which
  // turns 240 into 120. The last of the 17 changes holds the full colours.
  EXPECT_EQ(in[0][15].red, 15 * 1 / 16);
  EXPECT_EQ(in[7][15].green, (255 - 15) * 8 / 16);
  EXPECT_EQ(in[0][30].red, 30);  // outside the range: the game palette's own colour
  EXPECT_EQ(in[16][20].blue, GamePalette[20].blue);
  AppliedPalettes().clear();
  FadeOutRange(0, 10, 20);
  // One change more than the fade in of the same range. Entry 12 ends black, while entry 9, just
  // below the range, keeps its red.
  ASSERT_EQ(AppliedPalettes().size(), 18u);
  EXPECT_EQ(AppliedPalettes()[17][12].red, 0);
  EXPECT_EQ(AppliedPalettes()[17][9].red, 9);

  // Mode 3 raises only blue, by 6 a step while it stays below 256.
  AppliedPalettes().clear();
  FlashToColor(0, 2, 3);
  ASSERT_EQ(AppliedPalettes().size(), 2u);
  const auto& last = AppliedPalettes()[1];
  EXPECT_EQ(last[1].blue, GamePalette[1].blue + 12);
  EXPECT_EQ(last[1].red, GamePalette[1].red);
  EXPECT_EQ(last[36].blue, 252);  // 252 + 6 would not stay below 256
  AppliedPalettes().clear();
  FlashFromColor(0, 1, 1);
  ASSERT_EQ(AppliedPalettes().size(), 3u);
  // Mode 1 works on red: the first step comes down from 255 by 6, but not below an entry's own
  // colour. Entry 0 is far lower and follows; the third and last change gives the game palette
  // back.
  EXPECT_EQ(AppliedPalettes()[0][0].red, 249);
  EXPECT_EQ(AppliedPalettes()[0][250].red, 255);  // 249 is not above 250: stays
  EXPECT_EQ(AppliedPalettes()[2][0].red, GamePalette[0].red);
}

TEST_F(DisplayTest, MostFrequentColorCountsWholeRowsAndSkipsZero254And255) {
  PortClear(&WorkPort, 0);
  // No colour from 1 to 253 occurs at all, and the lowest of them wins the tie at zero.
  EXPECT_EQ(MostFrequentColor(&WorkPort), 1);
  Rect16 a{0, 0, 10, 10}, b{20, 0, 30, 10};
  // Each block covers 100 pixels, so colours 7 and 5 are level.
  PortFillRect(&WorkPort, &a, 7);
  PortFillRect(&WorkPort, &b, 5);
  EXPECT_EQ(MostFrequentColor(&WorkPort), 5);  // a tie goes to the lower colour
  // Far more pixels than either block, yet 5 still wins because 254 is not counted.
  Rect16 c{0, 20, 640, 479};
  PortFillRect(&WorkPort, &c, 254);
  EXPECT_EQ(MostFrequentColor(&WorkPort), 5);
  // Bytes between the width and the pitch count too.
  uint8_t* base = GetBaseAddr(&WorkPort);
  // The width is 640 and the pitch 1024, so bytes 700 to 999 lie beyond the visible part of the
  // first row in memory. Their 300 outnumber the 100 of colour 5.
  memset(base + 700, 9, 300);
  ReleaseBaseAddr(&WorkPort);
  EXPECT_EQ(MostFrequentColor(&WorkPort), 9);
}

}  // namespace
