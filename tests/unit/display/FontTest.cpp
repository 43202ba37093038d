// Bitmap fonts: loading and its refusals, glyph drawing against a per-pixel reference, the
// escapes, wrapping and the wrapped-text drawer, line records and text replacement.
#include <cstring>

#include "DisplayEnv.h"
#include "DisplayFiles.h"

namespace {

using displaytest::DisplayTest;
using gwtools::ChrGlyph;

// Fonts 0 to 4 of the generated set, each two rows taller than the one before.
std::vector<ChrGlyph> FontGlyphs(int j) { return gwtools::GeneratedGlyphs(6 + 2 * j); }

// Every glyph 4 pixels wide (advance 5) and 8 high (line height 9).
std::vector<ChrGlyph> FixedGlyphs() {
  auto g = gwtools::GeneratedGlyphs(8);
  for (auto& c : g) {
    c.width = 4;
    c.pixels.assign(32, 0);
    for (int i = 0; i < 32; i += 3) c.pixels[i] = 1;
  }
  return g;
}

class FontTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    memcpy(savedNames_, ChrFontFileNames, sizeof savedNames_);
    static const char* names[6] = {"f0.chr", "f1.chr", "f2.chr", "f3.chr", "f4.chr", nullptr};
    memcpy(ChrFontFileNames, names, sizeof names);
    PortClear(&WorkPort, 0);
  }
  void TearDown() override {
    memcpy(ChrFontFileNames, savedNames_, sizeof savedNames_);
    ChrFontLoadAll();  // the module back to no fonts
    DisplayTest::TearDown();
  }
  void WriteFont(int j, const std::string& bytes) {
    WriteC("TestData/f" + std::to_string(j) + ".chr", bytes);
  }
  void LoadGenerated(int fonts = 5) {
    for (int j = 0; j < fonts; ++j) WriteFont(j, gwtools::EncodeChrFont(FontGlyphs(j), j == 1));
    ChrFontLoadAll();
  }
  // The reference: set pixels of a glyph in one colour.
  static void RefGlyph(std::vector<uint8_t>& img, const ChrGlyph& g, int x, int y, uint8_t colour) {
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.At(gx, gy)) img[(size_t)(y + gy) * 640 + x + gx] = colour;
  }
  static std::vector<uint8_t> WorkImage() {
    std::vector<uint8_t> img(640 * 480);
    uint8_t* base = GetBaseAddr(&WorkPort);
    for (int y = 0; y < 480; ++y)
      memcpy(&img[(size_t)y * 640], base + (size_t)y * WorkPort.pitch, 640);
    ReleaseBaseAddr(&WorkPort);
    return img;
  }
  const char* savedNames_[6];
};

TEST_F(FontTest, AGeneratedFontDrawsTheExpectedPixels) {
  LoadGenerated();
  ASSERT_EQ(ChrFontCount, 5);
  const auto glyphs = FontGlyphs(0);
  EXPECT_EQ(ChrFontHeight[0], 6);
  EXPECT_EQ(ChrFontHeight[4], 14);
  EXPECT_EQ(ChrFontAdvance[0][(uint8_t)'A'], glyphs['A'].width + 1);
  const char* text = "Ab9 z";
  EXPECT_EQ(ChrFontDrawText(&WorkPort, text, 17, 33, 200, 0), 5);
  EXPECT_EQ(WorkPort.font, 0);
  std::vector<uint8_t> want(640 * 480, 0);
  int x = 17;
  for (const char* p = text; *p; ++p) {
    RefGlyph(want, glyphs[(uint8_t)*p], x, 33, 200);
    x += glyphs[(uint8_t)*p].width + 1;
  }
  EXPECT_TRUE(WorkImage() == want);
  EXPECT_EQ(ChrFontTextWidth(text, 0), x - 17);
  // Font 1 was written with literal runs: the same picture.
  PortClear(&WorkPort, 0);
  const auto g1 = FontGlyphs(1);
  ChrFontDrawText(&WorkPort, "Q", 0, 0, 3, 1);
  std::vector<uint8_t> w1(640 * 480, 0);
  RefGlyph(w1, g1['Q'], 0, 0, 3);
  EXPECT_TRUE(WorkImage() == w1);
}

TEST_F(FontTest, EscapesSwitchFontAndColourForOneCall) {
  LoadGenerated();
  const auto f0 = FontGlyphs(0), f2 = FontGlyphs(2);
  {
    EXPECT_EQ(ChrFontDrawText(&WorkPort, "~2H~Ci~A!", 10, 10, 9, 0), 3);
    std::vector<uint8_t> want(640 * 480, 0);
    int x = 10;
    RefGlyph(want, f2['H'], x, 10, 9);
    x += f2['H'].width + 1;
    RefGlyph(want, f2['i'], x, 10, 2);
    x += f2['i'].width + 1;
    RefGlyph(want, f2['!'], x, 10, 9);
    EXPECT_TRUE(WorkImage() == want);
  }
  PortClear(&WorkPort, 0);
  {
    EXPECT_EQ(ChrFontDrawText(&WorkPort, "~B~3x", 10, 10, 9, 0), 3);
    std::vector<uint8_t> want(640 * 480, 0);
    int x = 10;
    for (char c : std::string("~3x")) {
      RefGlyph(want, f0[(uint8_t)c], x, 10, 1);
      x += f0[(uint8_t)c].width + 1;
    }
    EXPECT_TRUE(WorkImage() == want);
  }
  // A '~' as the last byte ends the text; fonts 5 to 9 draw nothing and measure 0.
  EXPECT_EQ(ChrFontDrawText(&WorkPort, "ab~", 10, 40, 9, 0), 2);
  PortClear(&WorkPort, 0);
  EXPECT_EQ(ChrFontTextWidth("abc", 7), 0);
  ChrFontDrawText(&WorkPort, "abc~5de", 10, 10, 9, 7);
  EXPECT_TRUE(WorkImage() == std::vector<uint8_t>(640 * 480, 0));
  // The centred form moves by half the width of every byte, escapes included.
  PortClear(&WorkPort, 0);
  ChrFontDrawTextCentred(&WorkPort, "~Bab", 100, 10, 9, 0);
  std::vector<uint8_t> want(640 * 480, 0);
  const int left = 100 - ChrFontTextWidth("~Bab", 0) / 2;
  RefGlyph(want, f0['a'], left, 10, 1);
  RefGlyph(want, f0['b'], left + f0['a'].width + 1, 10, 1);
  EXPECT_TRUE(WorkImage() == want);
}

TEST_F(FontTest, GlyphsStayInsideTheClipAndThePort) {
  LoadGenerated(1);
  // Near the right and bottom edges of a small port over guarded memory.
  std::vector<uint8_t> mem(16 * 12 + 64, 0xEE);
  Port p{};
  p.width = 10;
  p.height = 10;
  p.pitch = 16;
  p.rect = {0, 0, 10, 10};
  p.pixels = mem.data();
  ChrFontDrawText(&p, "MMMM", 6, 5, 1, 0);
  ChrFontDrawText(&p, "MM", -3, -2, 1, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      if (x >= 10 || y >= 10) {
        ASSERT_EQ(mem[(size_t)y * 16 + x], 0xEE) << x << "," << y;
      }
    }
  for (size_t i = 16 * 12; i < mem.size(); ++i) ASSERT_EQ(mem[i], 0xEE);
}

TEST_F(FontTest, BadFontsAreRefusedAndBadGlyphsDrawNothing) {
  // A font smaller than its offset table stops the loading, as a missing file does.
  WriteFont(0, std::string(100, '\0'));
  ChrFontLoadAll();
  EXPECT_EQ(ChrFontCount, 0);
  EXPECT_EQ(ChrFontTextWidth("abc", 0), 0);

  // Two fonts that together pass the 120000-byte buffer: the second is refused.
  std::vector<ChrGlyph> big(256);
  for (int k = 0; k < 256; ++k) {
    big[k].width = 100 + k % 9;
    big[k].height = 40;
    big[k].pixels.assign((size_t)big[k].width * 40, 0);
    for (size_t i = 0; i < big[k].pixels.size(); i += 2) big[k].pixels[i] = 1;
  }
  const std::string bigFont = gwtools::EncodeChrFont(big, true);
  ASSERT_GT(bigFont.size(), 60000u);
  ASSERT_LT(bigFont.size(), 120000u);
  WriteFont(0, bigFont);
  WriteFont(1, bigFont);
  ChrFontLoadAll();
  EXPECT_EQ(ChrFontCount, 1);
  EXPECT_EQ(ChrFontPointers[1], nullptr);

  // Glyph 'b' points past the end; glyph 'c' has rows that run out of bytes.
  std::string f = gwtools::EncodeChrFont(FontGlyphs(0));
  const uint16_t past = (uint16_t)(f.size() - 2);
  f[2 * 'b'] = (char)(past & 0xFF);
  f[2 * 'b' + 1] = (char)(past >> 8);
  const std::string tail =
      std::string("\x05\x00\x09\x00\x85", 5);  // 5 wide, 9 rows, a run of 5 cut off
  const uint16_t at = (uint16_t)f.size();
  f += tail;
  f[2 * 'c'] = (char)(at & 0xFF);
  f[2 * 'c' + 1] = (char)(at >> 8);
  WriteFont(0, f);
  WriteFont(1, "");
  ChrFontLoadAll();
  ASSERT_EQ(ChrFontCount, 1);
  EXPECT_EQ(ChrFontAdvance[0][(uint8_t)'b'], 0);
  EXPECT_EQ(ChrFontAdvance[0][(uint8_t)'c'], 0);
  EXPECT_EQ(ChrFontTextWidth("bc", 0), 0);
  PortClear(&WorkPort, 0);
  ChrFontDrawText(&WorkPort, "bcbc", 10, 10, 9, 0);
  EXPECT_TRUE(WorkImage() == std::vector<uint8_t>(640 * 480, 0));
}

TEST_F(FontTest, WrapTextTable) {
  WriteFont(0, gwtools::EncodeChrFont(FixedGlyphs()));
  WriteFont(1, "");
  ChrFontLoadAll();
  ASSERT_EQ(ChrFontHeight[0], 8);
  std::string words;
  for (int i = 0; i < 30; ++i) words += i ? " abcd" : "abcd";
  std::string manyLines;
  for (int i = 0; i < 60; ++i) manyLines += "a\r";
  const struct {
    const char* name;
    std::string text;
    int width, height;
    std::vector<std::string> lines;
  } cases[] = {
      {"two words, one a line", "abc def", 24, 100, {"abc", "def"}},
      {"carriage return", "ab\rcd", 300, 100, {"ab", "cd"}},
      {"a word wider than the width", "abcdefgh", 24, 200, {"", "", "", "", "efgh"}},
      {"height used up", "a b c d e f g h", 13, 34, {"a", "b", "c"}},
      {"empty text", "", 100, 100, {""}},
      {"lines break at 127 characters",
       words,
       2000,
       100,
       {words.substr(0, 124), words.substr(125)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect16 r{10, 10, (int16_t)(10 + c.width), (int16_t)(10 + c.height)};
    ASSERT_EQ(WrapText(c.text.c_str(), &r, 0), (int16_t)c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(std::string(WrapLines[i]), c.lines[i]) << i;
    EXPECT_EQ(WrapFont, 0);
  }
  const Rect16 tall{0, 0, 100, 30000};
  EXPECT_EQ(WrapText(manyLines.c_str(), &tall, 0), 40);
}

TEST_F(FontTest, CentredWrappedTextStartsOneFontHeightLower) {
  WriteFont(0, gwtools::EncodeChrFont(FixedGlyphs()));
  WriteFont(1, "");
  ChrFontLoadAll();
  const Rect16 r{0, 20, 200, 200};
  auto topRow = [&](int mode) {
    PortClear(&WorkPort, 0);
    WrapText("ab cd", &r, 0);
    EXPECT_EQ(DrawWrappedText(&WorkPort, &r, 5, (int16_t)mode), mode <= 2 ? 1 : 0);
    const auto img = WorkImage();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (img[(size_t)y * 640 + x] == 5) return y;
    return -1;
  };
  EXPECT_EQ(topRow(0), 20);
  EXPECT_EQ(topRow(2), 20);
  EXPECT_EQ(topRow(1), 28);
  EXPECT_EQ(topRow(3), -1);
}

TEST_F(FontTest, LineRecordsFollowFontEscapes) {
  LoadGenerated();
  char text[] = "ab ~2cd ef";
  LineRecord records[8];
  const Rect16 r{0, 0, 400, 100};
  EXPECT_EQ(BuildLineRecords(text, records, &r, 0, 0), 1);
  EXPECT_EQ(records[0].text, text);
  EXPECT_EQ(records[0].length, 10);
  EXPECT_EQ(records[0].height, ChrFontHeight[2]);
  EXPECT_EQ(records[1].text, nullptr);
  EXPECT_EQ(GetLineRecordCount(), 1);
  PortClear(&WorkPort, 0);
  EXPECT_EQ(DrawLineRecords(&WorkPort, records, &r, 4, 0, 0, 7), 1);
  EXPECT_EQ(PortGetPixel(&WorkPort, 399, 99), 7);  // filled first
  EXPECT_EQ(std::string(text), "ab ~2cd ef");      // the line's end byte is put back
}

// The record of a line holds the width measured up to the character that ended it, that
// character included, whatever ended the line; the terminating 0 has no width.
TEST_F(FontTest, LineRecordWidthsIncludeTheCharacterThatEndedTheLine) {
  LoadGenerated();
  auto adv = [](int font, const char* s) {
    int w = 0;
    for (; *s; ++s) w += ChrFontCharAdvance((int16_t)font, (uint8_t)*s);
    return w;
  };
  ASSERT_GT(ChrFontCharAdvance(0, 13), 0);
  ASSERT_GT(ChrFontCharAdvance(2, 13), 0);
  const int overWide = adv(0, "ab c") - 1;  // the 'c' takes the line past the usable width
  const struct {
    const char* name;
    const char* text;
    int usable;
    int width, length;
  } cases[] = {
      {"carriage return", "ab cd\ref", 300, adv(0, "ab cd\r"), 5},
      {"carriage return after a font escape", "~2ab\rcd", 300, adv(2, "ab\r"), 4},
      {"over-wide character", "ab cd", overWide, adv(0, "ab c"), 2},
      {"terminating 0", "ab", 300, adv(0, "ab"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char text[32];
    snprintf(text, sizeof text, "%s", c.text);
    LineRecord records[8];
    const Rect16 r{0, 0, (int16_t)(c.usable + 4), 100};
    ASSERT_GE(BuildLineRecords(text, records, &r, 0, 0), 1);
    EXPECT_EQ(records[0].width, c.width);
    EXPECT_EQ(records[0].length, c.length);
  }
}

TEST(TextReplace, StaysInsideTheBuffer) {
  char b[16] = "one %s three";
  EXPECT_EQ(TextReplace(b, 16, 0, "%s", 2, nullptr, 0), 4);
  EXPECT_EQ(TextReplace(b, 16, 0, "xy", 2, "z", 1), -1);
  EXPECT_EQ(TextReplace(b, 16, 0, "%s", 2, "two", 3), 7);
  EXPECT_STREQ(b, "one two three");
  // A replacement that outgrows the buffer is cut at its end.
  char small[8] = "a%sb";
  TextReplace(small, 8, 0, "%s", 2, "0123456789", 10);
  EXPECT_EQ(memcmp(small, "a0123456", 8), 0);
  strcpy(PlaceholderSlots[0], "X");
  strcpy(PlaceholderSlots[1], "YY");
  EXPECT_STREQ(TextFormat("%s and %s"), "X and YY");
  PlaceholderSlots[0][0] = PlaceholderSlots[1][0] = 0;
}

}  // namespace
