// The font areas (codes, sizes, loading and drawing) and the text box they draw with.
#include "MenuEnv.h"

using menutest::GlyphWidth;
using menutest::MenuTest;

namespace {

class FontTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteFont("f1");
  }
  // Area 1 loaded with "f1", at full size, into the work port.
  SpriteFont* FullSizeArea1() {
    if (!FontAreaLoad("f1", 1)) return nullptr;
    gFontArea1->reduction = 0;
    gFontArea1->port = &WorkPort;
    return gFontArea1;
  }
  // Pixels of row y from x0 to x1 (exclusive): '.' for 0, the glyph's letter for its colour.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x < x1; ++x) {
      const uint8_t p = Pixel(x, y);
      s += p == 0 ? '.' : p >= 10 && p < 15 ? (char)('A' + p - 10) : '#';
    }
    return s;
  }
  // Letters of a text as its glyphs draw them (colour 10 + k % 5 for 'A' + k).
  static std::string Drawn(const std::string& text) {
    std::string s;
    for (char c : text)
      s += std::string(GlyphWidth(c), c == ' ' ? '.' : (char)('A' + (c - 'A') % 5));
    return s;
  }
};

}  // namespace

TEST_F(FontTest, CodesPickAnAreaAndASize) {
  ASSERT_EQ(FontAreaLoad("f1", 1), 1);
  struct Case {
    int16_t code, area, width, height;
  };
  // "AB": glyphs 4 and 5 wide, 9 high, drawn at 1/(n + 1) rounded up.
  const Case cases[] = {{10, 1, 9, 9}, {11, 1, 5, 5}, {12, 1, 3, 3}, {13, 1, 2, 1},  {1, 1, 0, 0},
                        {14, 0, 0, 0}, {9, 0, 0, 0},  {20, 2, 0, 0}, {2, 2, 0, 0},   {24, 0, 0, 0},
                        {43, 4, 0, 0}, {4, 4, 0, 0},  {0, 0, 0, 0},  {-10, 0, 0, 0}, {44, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontAreaOfCode(c.code), c.area) << c.code;
    EXPECT_EQ(FontAreaTextWidth(c.code, "AB"), c.width) << c.code;
    EXPECT_EQ(FontAreaLineHeight(c.code), c.height) << c.code;
  }
  // Measuring sets the area's size; codes 1 to 4 then draw at it.
  FontAreaTextWidth(13, "A");
  EXPECT_EQ(gFontArea1->reduction, 9);
  EXPECT_EQ(FontAreaSetStyle(1), 1);
  EXPECT_EQ(gFontArea1->reduction, 9);
  EXPECT_EQ(FontAreaSetStyle(12), 1);
  EXPECT_EQ(gFontArea1->reduction, 3);
  EXPECT_EQ(FontAreaSetStyle(22), 0);  // area 2 is not allocated
  EXPECT_EQ(FontAreaSetColour(21, 5, 1), 0);
  EXPECT_EQ(FontAreaSetColour(3, 5, 1), 0);
  EXPECT_EQ(FontAreaSetColour(7, 5, 1), 1);
  EXPECT_EQ(FontAreaSetColour(12, 5, 1), 1);
  EXPECT_EQ(gFontArea1->colour & 0xFF, 5);
  EXPECT_EQ(gFontArea1->fillMode, 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTest, AllocatingAndFreeingAreas) {
  struct Case {
    int32_t bytes;
    int16_t area, result;
    bool allocates;
  };
  for (const Case& c : {Case{0, 1, 0, false}, Case{-5, 1, 0, false}, Case{100, 0, 0, false},
                        Case{100, -1, 0, false}, Case{100, 6, 1, false}, Case{100, 2, 1, true}}) {
    EXPECT_EQ(FontAreaAlloc(c.bytes, c.area), c.result) << c.bytes << " " << c.area;
    EXPECT_EQ(gFontArea2 != nullptr, c.allocates);
  }
  EXPECT_EQ(FontAreaAlloc(100, 2), 0);  // an allocated area is refused
  EXPECT_EQ(FontAreaFree(7), 1);
  EXPECT_EQ(FontAreaFree(-1), 0);
  EXPECT_EQ(FontAreaFree(3), 0);
  EXPECT_EQ(FontAreaFree(23), 1);  // a code of area 2
  EXPECT_EQ(gFontArea2, nullptr);
  EXPECT_EQ(FontAreaFree(2), 0);
  EXPECT_EQ(FontAreaFree(0), 1);
  FontAreaAlloc(10, 1);
  FontAreaAlloc(10, 4);
  EXPECT_EQ(FontAreaFree(0), 1);
  EXPECT_EQ(gFontArea1, nullptr);
  EXPECT_EQ(gFontArea4, nullptr);
}

TEST_F(FontTest, LoadingAnArea) {
  EXPECT_EQ(FontAreaLoad("NULL", 1), 0);
  EXPECT_EQ(FontAreaLoad("missing", 1), 0);
  EXPECT_EQ(FontAreaLoad("f1", 9), 1);
  EXPECT_EQ(gFontArea1, nullptr);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(FontAreaLoad("f1", 3), 1);
  SpriteFont* first = gFontArea3;
  // A loaded area is never loaded again in place.
  EXPECT_EQ(FontAreaLoad("f1", 3), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could not allocate memory for the Fonts."});
  EXPECT_EQ(gFontArea3, first);
  EXPECT_EQ(FontAreaTextWidth(30, "A"), 4);
  ClearBoxes();
  // A definition whose glyphs do not fit the block: the block stays, without glyphs.
  std::vector<std::pair<int, int>> all;
  for (int c = 0; c < 256; ++c) all.push_back({c, 0});
  WriteData("Fonts", "big.SPR", menutest::BankOf({{0, 0, 60, 9, 11}}));
  WriteData("Fonts", "big.FNT", gwtools::WriteFnt("big.SPR", all));
  EXPECT_EQ(FontAreaLoad("big", 2), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could not load Fonts."});
  ASSERT_NE(gFontArea2, nullptr);
  EXPECT_EQ(FontAreaTextWidth(20, "A"), 0);
  EXPECT_EQ(FontAreaLineHeight(20), 0);
  ClearPixels();
  Rect16 r = {0, 0, 100, 20};
  EXPECT_EQ(FontAreaDrawText(&WorkPort, 20, &r, "AAA", 0, 0), 1);
  EXPECT_EQ(Row(5, 0, 20), std::string(20, '.'));
  // A definition that names a bank that is not there.
  ClearBoxes();
  WriteData("Fonts", "lost.SPR", menutest::BankOf({{0, 0, 4, 9, 11}}));
  WriteData("Fonts", "lost.FNT", gwtools::WriteFnt("nothere.SPR", {{'A', 0}}));
  EXPECT_EQ(FontAreaLoad("lost", 4), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: Could not load Fonts."});
}

TEST_F(FontTest, AMenuFileLoadsItsFourAreas) {
  gwtools::MnuFile f;
  f.bank = "m.spr";
  f.fonts[0] = "f1";
  f.fonts[2] = "f1";
  f.menus = {gwtools::MnuMenu{}};
  ASSERT_EQ(LoadText(f, {{0, 0, 1, 1, 1}}, "fonts.mnu"), 1);
  EXPECT_NE(gFontArea1, nullptr);
  EXPECT_EQ(gFontArea2, nullptr);
  EXPECT_NE(gFontArea3, nullptr);
  EXPECT_EQ(gFontArea4, nullptr);
  EXPECT_TRUE(Boxes().empty());
  // The cache path does not free what was loaded: each area still held is reported.
  ASSERT_EQ(MenuWriteCache(DataPathOf("Menu", "fonts.MEN").c_str()), 1);
  MenuFreeBuffer();
  EXPECT_EQ(MenuLoadFile("fonts.mnu"), 5);
  const std::string full = "WARNING: Could not allocate memory for the Fonts.";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{full, full}));
  // A text load frees first.
  ClearBoxes();
  RemoveData("Menu", "fonts.MEN");
  EXPECT_EQ(MenuLoadFile("fonts.mnu"), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTest, DrawingTextCentresOneLineInTheRectangle) {
  ASSERT_EQ(FontAreaLoad("f1", 1), 1);
  struct Case {
    int32_t justify;
    int left;  // of the drawn text
  };
  // "AB" is 9 wide in a rectangle 40 wide from x 20.
  for (const Case& c : {Case{0, 20}, Case{1, 35}, Case{2, 51}, Case{5, 51}}) {
    SCOPED_TRACE(c.justify);
    ClearPixels();
    Rect16 r = {20, 30, 60, 50};  // 20 high: the top moves down by 10 - 4
    EXPECT_EQ(FontAreaDrawText(&WorkPort, 10, &r, "AB", 0, c.justify), 1);
    EXPECT_EQ(r.top, 36);
    EXPECT_EQ(Row(36, 20, 60),
              std::string(c.left - 20, '.') + Drawn("AB") + std::string(60 - c.left - 9, '.'));
    EXPECT_EQ(Row(35, 20, 60), std::string(40, '.'));
    EXPECT_EQ(Row(44, 20, 60), Row(36, 20, 60));
    EXPECT_EQ(Row(45, 20, 60), std::string(40, '.'));
  }
  // A line wider than its cell starts at the cell's left edge.
  ClearPixels();
  Rect16 narrow = {20, 30, 25, 50};
  EXPECT_EQ(FontAreaDrawText(&WorkPort, 10, &narrow, "AB", 0, 1), 1);
  EXPECT_EQ(Row(36, 20, 29), Drawn("AB"));
  // Ten pixels high: nine remain after centring, less than a text box line.
  ClearPixels();
  Rect16 low = {20, 30, 60, 40};
  EXPECT_EQ(FontAreaDrawText(&WorkPort, 10, &low, "AB", 0, 0), 1);
  EXPECT_EQ(low.top, 31);
  EXPECT_EQ(Row(31, 20, 60), std::string(40, '.'));
  // Codes without an area draw nothing; an area not allocated fails, silently.
  Rect16 r = {20, 30, 60, 50};
  EXPECT_EQ(FontAreaDrawText(&WorkPort, 5, &r, "AB", 0, 0), 1);
  EXPECT_EQ(FontAreaDrawText(&WorkPort, 20, &r, "AB", 0, 0), 0);
  EXPECT_EQ(FontAreaDrawAt(&WorkPort, 20, "AB", 0, 0), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Row(36, 20, 60), std::string(40, '.'));
  // At a point, in the font's colour when filling.
  FontAreaSetColour(10, 200, 1);
  EXPECT_EQ(FontAreaDrawAt(&WorkPort, 10, "A B", 100, 200), 1);
  EXPECT_EQ(Row(200, 100, 113), "####...#####.");
  EXPECT_EQ(Pixel(100, 200), 200);
}

TEST_F(FontTest, TextBoxLayout) {
  SpriteFont* font = FullSizeArea1();
  ASSERT_NE(font, nullptr);
  TextBox box;
  const Rect16 r = {0, 0, 100, 40};  // 4 rows of 10
  // Lines and rows.
  struct Count {
    const char* text;
    int32_t columns, lines, rows, lastFirst;
  };
  const Count counts[] = {{"", 1, 0, 0, 0},
                          {"A\nB\n", 1, 3, 3, 0},
                          {"A\nB\nC\nD\nE", 2, 5, 3, 0},
                          {"A\nB\nC\nD\nE\nA\nB\nC\nD\nE", 1, 10, 10, 6},
                          {"A", 0, 1, 1, 0},
                          {"A", -3, 1, 1, 0}};
  for (const Count& c : counts) {
    TextBoxInit(&box, c.text, &r, c.columns, 0, 0, font, nullptr, 0, 0);
    EXPECT_EQ(box.columns, std::max(1, c.columns));
    EXPECT_EQ(box.lineCount, c.lines) << c.text;
    EXPECT_EQ(box.rowCount, c.rows) << c.text;
    EXPECT_EQ(box.lastFirstRow, c.lastFirst) << c.text;
    EXPECT_EQ(box.rowsPerPage, 4);
    EXPECT_EQ(box.lineHeight, 10);
  }
  // Two columns fill each row from the left.
  ClearPixels();
  TextBoxInit(&box, "A\nB\nC\nD\nE", &r, 2, 0, 0, font, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  EXPECT_EQ(Row(0, 0, 100), Drawn("A") + std::string(46, '.') + Drawn("B") + std::string(45, '.'));
  EXPECT_EQ(Row(10, 0, 100), Drawn("C") + std::string(44, '.') + Drawn("D") + std::string(46, '.'));
  EXPECT_EQ(Row(20, 0, 10), Drawn("E") + ".....");
  EXPECT_EQ(Row(30, 0, 100), std::string(100, '.'));
  // A text ending in a newline draws its lines and no more.
  ClearPixels();
  TextBoxInit(&box, "A\nB\n", &r, 1, 0, 2, font, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  EXPECT_EQ(Row(0, 90, 100), "......" + Drawn("A"));
  EXPECT_EQ(Row(10, 90, 100), "....." + Drawn("B"));
  // Without a font or without room for a line nothing is drawn.
  ClearPixels();
  const Rect16 low = {0, 0, 100, 9};
  TextBoxInit(&box, "ABC", &low, 1, 0, 0, font, nullptr, 0, 0);
  EXPECT_EQ(box.rowsPerPage, 0);
  TextBoxDraw(&box, 0);
  TextBoxInit(&box, "ABC", &r, 1, 0, 0, nullptr, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  EXPECT_EQ(Row(0, 0, 100), std::string(100, '.'));
}

TEST_F(FontTest, TextBoxWordWrap) {
  SpriteFont* font = FullSizeArea1();
  ASSERT_NE(font, nullptr);
  // "AA" is 8 wide, "BB" 10, a blank 3: in 24 pixels "AA BB" fits (8 + 3 + 10 < 24), "DD" not.
  TextBox box;
  const Rect16 r = {0, 0, 24, 40};
  ClearPixels();
  TextBoxInit(&box, "AA BB DD\nC", &r, 1, 1, 0, font, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  EXPECT_EQ(Row(0, 0, 24), Drawn("AA BB") + "...");
  // The next line starts one row down, over the wrapped line's second output line.
  EXPECT_EQ(Row(10, 0, 24), Drawn("C") + "DD" + std::string(16, '.'));
  // A word wider than the column on an empty output line is drawn where it stands.
  ClearPixels();
  const Rect16 tight = {0, 0, 10, 40};
  TextBoxInit(&box, "CCC", &tight, 1, 1, 0, font, nullptr, 0, 0);
  TextBoxDraw(&box, 0);
  EXPECT_EQ(Row(0, 0, 18), Drawn("CCC"));
}

TEST_F(FontTest, TextBoxPaging) {
  ASSERT_EQ(FontAreaLoad("f1", 1), 1);
  const char* text = "A\nB\nC\nD\nE\nA\nB\nC\nD\nE";
  const Rect16 r = {0, 0, 100, 40};
  TextBox box;
  TextBoxInit(&box, text, &r, 1, 0, 0, gFontArea1, nullptr, 0, 0);
  TextBoxPageDown(&box, 4);
  EXPECT_EQ(box.firstRow, 4);
  EXPECT_EQ(box.firstShown, text + 8);
  TextBoxPageDown(&box, 4);
  EXPECT_EQ(box.firstRow, 8);  // a last page of two lines
  EXPECT_EQ(box.firstShown, text + 16);
  TextBoxPageDown(&box, 4);
  EXPECT_EQ(box.firstRow, 8);
  TextBoxPageUp(&box, 3);
  EXPECT_EQ(box.firstRow, 5);
  EXPECT_EQ(box.firstShown, text + 10);
  TextBoxPageUp(&box, 10);
  EXPECT_EQ(box.firstRow, 0);
  EXPECT_EQ(box.firstShown, text);
  TextBoxPageUp(&box, 1);
  EXPECT_EQ(box.firstShown, text);
  // Past the last row: the row before the end.
  TextBoxInit(&box, text, &r, 1, 0, 0, gFontArea1, nullptr, 0, 0);
  TextBoxPageDown(&box, 30);
  EXPECT_EQ(box.firstRow, 9);
  EXPECT_EQ(box.firstShown, text + 18);
  // Empty first lines.
  const char* gaps = "\n\nA\nB\nC\nD\nE";
  TextBoxInit(&box, gaps, &r, 1, 0, 0, gFontArea1, nullptr, 0, 0);
  TextBoxPageDown(&box, 2);
  EXPECT_EQ(box.firstShown, gaps + 2);
  TextBoxPageUp(&box, 1);
  EXPECT_EQ(box.firstShown, gaps + 1);
  TextBoxPageUp(&box, 1);
  EXPECT_EQ(box.firstShown, gaps);
}

TEST_F(FontTest, FindingCharacters) {
  const char* text = "ab\ncd";
  int32_t n = -1;
  EXPECT_EQ(TextFindChar(text, '\n', &n), text + 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(TextFindChar(text, 'x', &n), nullptr);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(TextFindCharBack(text + 4, text, '\n'), text + 2);
  EXPECT_EQ(TextFindCharBack(text + 1, text, '\n'), text);  // stops at the start
  const char* empty = "";
  EXPECT_EQ(TextFindCharBack(empty, empty, 'x'), nullptr);  // stopped on the terminator
  EXPECT_EQ(TextFindCharBackCount(text + 4, text, '\n', &n), text + 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(TextFindCharBackCount(text + 4, text, 'q', &n), text);
  EXPECT_EQ(n, 5);
  int32_t length = 0;
  TextBox box{};
  EXPECT_EQ(TextBoxWordWidth(&box, "AB CD", 3, &length), 0);
  EXPECT_EQ(length, 2);
}
