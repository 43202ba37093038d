// The text entry field: layout and the window of visible characters, keys, clicks, the caret
// and its blink; the menu glue that sets the field up over a type-100 item.
#include <functional>

#include "Core/platform/CoreWndProc.h"
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::ItemOf;
using menutest::MenuTest;

namespace {

// Glyphs: ' ' 3, then A 4, B 5, C 6, D 4, E 5, F 6 ... (menutest::GlyphWidth), 9 high.
class FieldTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteFont("f1");
    ASSERT_EQ(FontAreaLoad("f1", 1), 1);
    FontAreaTextWidth(10, "");  // full size
    font_ = gFontArea1;
    font_->port = &WorkPort;
    gActiveTextField = nullptr;
  }

  // A field 30 wide and 20 high at (10, 10) over buf.
  TextField* Field(const char* text, int32_t max = 20, int32_t justify = 0) {
    snprintf(buf_, sizeof buf_, "%s", text);
    const Rect16 r = {10, 10, 40, 30};
    TextFieldInit(&field_, buf_, &r, max, justify, TextFieldFilterText, font_, nullptr, 0, 0, 7);
    return TextFieldSetActive(&field_);
  }

  // A key as the window procedure leaves it: a typed character, else a key code.
  static void Press(uint8_t typed, uint8_t code = 0) {
    TypedChar = typed;
    KeyCode = code;
    TextFieldKey();
    KeyCode = 0;
  }

  SpriteFont* font_ = nullptr;
  TextField field_{};
  char buf_[MENU_TEXT_SIZE] = {};
};

constexpr uint8_t kLeft = 3, kRight = 4, kDelete = 5, kEscape = 8;

}  // namespace

TEST_F(FieldTest, LayoutPlacesTheTextAndTheCaret) {
  struct Case {
    const char* text;
    int32_t justify, offset, caretX, first, count;
  };
  const Case cases[] = {
      {"AB", 0, 0, 19, 0, 2},
      {"AB", 1, 10, 29, 0, 2},
      {"AB", 2, 21, 40, 0, 2},  // a text that fits ends at the right edge
      {"", 1, 15, 25, 0, 0},
      // Wider than the field: the end shows, as many characters as stay below the width.
      {"ABCABCAB", 0, 0, 34, 3, 5},
      {"ABCABCAB", 2, 0, 34, 3, 5},
      {"ABCABCAB", 1, 3, 37, 3, 5},
  };
  for (const Case& c : cases) {
    TextField* f = Field(c.text, 20, c.justify);
    EXPECT_EQ(f->justifyOffset, c.offset) << c.text << " " << c.justify;
    EXPECT_EQ(f->caretX, c.caretX) << c.text << " " << c.justify;
    EXPECT_EQ(f->firstVisible, c.first) << c.text;
    EXPECT_EQ(f->visibleCount, c.count) << c.text;
    EXPECT_EQ(f->caret, f->length);
    EXPECT_EQ(f->verticalOffset, 5);
  }
  // Moving to the start scrolls back one character a move once the caret reaches the window.
  TextField* f = Field("ABCABCAB");
  std::vector<int32_t> firsts;
  while (f->caret > 0) {
    TextFieldCursorLeft(f);
    firsts.push_back(f->firstVisible);
  }
  EXPECT_EQ(firsts, (std::vector<int32_t>{3, 3, 3, 3, 2, 1, 0, 0}));
  EXPECT_EQ(f->caretX, 10);
}

TEST_F(FieldTest, KeysEditTheBufferAtTheCaret) {
  struct Case {
    const char* text;
    int32_t max;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // typed character, key code
    const char* result;
    int32_t caret;
  };
  const Case cases[] = {
      {"ABCDE", 5, {{'F', 0}}, "ABCDE", 5},  // full
      {"ABCDE", 5, {{8, 0}}, "ABCD", 4},     // typed backspace
      {"ABCD", 20, {{0, kLeft}, {0, kLeft}, {'E', 0}}, "ABECD", 3},
      {"AB", 20, {{0, kDelete}}, "AB", 2},
      {"AB", 20, {{0, kEscape}}, "A", 1},
      {"ABC", 20, {{1, 0}, {'D', 0}}, "DABC", 1},  // typed 1: to the start
      {"ABC", 20, {{1, 0}, {4, 0}, {2, 0}, {3, 0}}, "ABC", 2},
      {"ABC", 20, {{0, 1}, {0, kRight}, {0, 2}}, "ABC", 3},
      {"", 20, {{8, 0}, {0, kLeft}, {'?', 0}, {' ', 0}, {'"', 0}}, "? \"", 3},
      // Refused by the filter: control characters other than 1 to 4 and 8, < [ { | ~ `.
      {"A", 20, {{7, 0}, {'<', 0}, {'[', 0}, {'{', 0}, {'|', 0}, {'~', 0}, {'`', 0}}, "A", 1},
      {"A", 20, {{(uint8_t)0xE9, 0}}, "A", 1},
  };
  for (const Case& c : cases) {
    TextField* f = Field(c.text, c.max);
    for (const auto& [typed, code] : c.keys) Press(typed, code);
    EXPECT_STREQ(buf_, c.result) << c.text;
    EXPECT_EQ(f->caret, c.caret) << c.text;
    EXPECT_EQ(f->length, (int32_t)strlen(c.result));
  }
  // A refused character stays for the caller to clear; a handled one is taken.
  Field("A");
  Press('<');
  EXPECT_EQ(TypedChar, '<');
  Press('B');
  EXPECT_EQ(TypedChar, 0);
  EXPECT_STREQ(buf_, "AB");
}

TEST_F(FieldTest, TypingIntoACentredTextKeepsTheCaretInside) {
  // The offset of a centred text stays as the layout made it: typing carries the caret past the
  // right edge among the visible characters, and the window scrolls until it is inside.
  TextField* f = Field("AB", 40, 1);
  for (int i = 0; i < 12; ++i) Press('C');
  EXPECT_EQ(f->length, 14);
  EXPECT_LT(f->caretX, f->left + f->width);
  EXPECT_GT(f->firstVisible, 0);
  TextFieldMoveCursor(f, 0);
  EXPECT_EQ(f->caret, 0);
  TextFieldMoveCursor(f, 14);
  EXPECT_EQ(f->caret, 14);
  EXPECT_LT(f->caretX, f->left + f->width);
}

TEST_F(FieldTest, TheMaximumLengthStaysInsideTheBuffer) {
  // A negative length would put the terminator before the buffer; a large one past 128.
  std::string big(200, 'A');
  for (const auto& [max, length] :
       std::vector<std::pair<int32_t, int32_t>>{{-7, 0}, {0, 0}, {500, 128}, {3, 3}}) {
    TextField* f = Field(big.c_str(), max);
    EXPECT_EQ(f->maxLength, length);
    EXPECT_EQ(f->length, length);
    EXPECT_EQ(strlen(buf_), (size_t)length);
  }
}

TEST_F(FieldTest, ClicksPlaceTheCaret) {
  TextField* f = Field("ABC", 20, 1);  // 15 wide, from x 17
  struct Case {
    int16_t x, y;
    int32_t result, caret;
  };
  const Case cases[] = {{17, 15, 1, 0}, {21, 15, 1, 1},  {25, 20, 1, 1},
                        {26, 20, 1, 2}, {32, 15, 1, 3},  {12, 15, 1, 3},
                        {9, 15, 0, -1}, {40, 15, 0, -1}, {20, 30, 0, -1}};
  for (const Case& c : cases) {
    TextFieldMoveCursor(f, 2);
    EXPECT_EQ(TextFieldClick(f, Point16{c.x, c.y}), c.result) << c.x;
    EXPECT_EQ(f->caret, c.result ? c.caret : 2) << c.x;
  }
}

TEST_F(FieldTest, TheCaretIsALineFourPixelsInsideTheField) {
  TextField* f = Field("AB");
  TextFieldDraw(f, 1, 0);
  const int x = f->caretX;
  EXPECT_EQ(Pixel(x, 13), 7);  // the background colour
  for (int y = 14; y <= 26; ++y) EXPECT_EQ(Pixel(x, y), 255) << y;
  EXPECT_EQ(Pixel(x, 27), 7);
  // The glyphs lie in the field, filled in the font's colour, clipped to it.
  FontAreaSetColour(10, 40, 1);
  TextFieldDraw(Field("ABCABCAB"), 0, 0);
  EXPECT_EQ(Pixel(10, 15), 40);
  EXPECT_EQ(Pixel(9, 15), 0);
  EXPECT_EQ(Pixel(40, 15), 0);
  // The field's own rectangle is the clip while it draws, whatever the clip was before; that
  // comes back afterwards.
  ClearPixels();
  gClipRect = {0, 0, 20, 480};
  TextFieldDraw(Field("ABCABCAB"), 0, 0);
  EXPECT_EQ(Pixel(30, 15), 40);
  EXPECT_EQ(gClipRect.right, 20);
  gClipRect = {0, 0, kWidth, kHeight};
}

TEST_F(FieldTest, TheCaretChangesOnEveryTenthBlink) {
  Field("AB");
  std::vector<int> shown;
  for (int i = 1; i <= 30; ++i) {
    TextFieldBlink();
    if (i % 10 == 9 || i % 10 == 0) shown.push_back(gCaretShown);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(Pixel(field_.caretX, 20), 255);
  // Without an active field nothing blinks.
  gActiveTextField = nullptr;
  TextFieldBlink();
  TextFieldDrawCaret(1);
}

TEST_F(FieldTest, CharacterClasses) {
  for (int c = -128; c < 128; ++c) {
    const char ch = (char)c;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    EXPECT_EQ(IsLetter(ch) != 0, letter) << c;
    EXPECT_EQ(IsDigit(ch) != 0, digit) << c;
    EXPECT_EQ(IsLetterOrDigit(ch) != 0, letter || digit) << c;
    const bool mark = c > 0 && strchr("?.,!#$%^&*()-=_+\\/;:@ '\"", c) != nullptr;
    EXPECT_EQ(TextFieldFilterText(ch) != 0, letter || digit || mark) << c;
  }
}

// ---------------------------------------------------------------- the menu glue

namespace {

// 0 the backdrop; 1 and 2 the fields' backgrounds.
const std::vector<menutest::SpriteSpec> kFieldSprites = {
    {0, 0, 640, 480, 1}, {50, 40, 60, 16, 9}, {50, 70, 60, 16, 9}};

class GlueTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    WriteFont("f1");
    MnuFile f;
    f.bank = "glue.spr";
    f.fonts[0] = "f1";
    MnuMenu m = menutest::MakeMenu(6, 1, 0, 0);
    for (int i = 1; i <= 2; ++i) {
      MnuItem it = menutest::MakeItem(i, MIT_TEXT_FIELD, 0, i);
      it.fontCode = 10;
      it.text = i == 1 ? "ABCDE" : "CD";
      m.items.push_back(it);
    }
    f.menus = {menutest::MakeMenu(1, 0, 0, 0), m};
    ASSERT_EQ(LoadText(f, kFieldSprites), 1);
    gActiveTextField = nullptr;
  }

  int16_t Draw(int16_t itemId) {
    int16_t x = -1, y = -1, redraw = 0;
    return MenuDrawTextField(&WorkPort, MenuFindEntry(6), EntryOf(6).menuIndex,
                             (int16_t)(itemId - 1), &x, &y, &redraw);
  }
};

}  // namespace

TEST_F(GlueTest, AnEditSetsTheFieldUpOverTheItem) {
  TextField* f = MenuStartEdit(6, 1, -1, 3);
  ASSERT_EQ(f, &gTextField);
  EXPECT_EQ(gActiveTextField, f);
  EXPECT_EQ(MenuIsEditing(6, 1), 1);
  EXPECT_EQ(f->left, 50);
  EXPECT_EQ(f->width, 60);
  EXPECT_EQ(f->height, 16);
  EXPECT_STREQ(ItemOf(6, 1).text, "ABC");  // cut to the maximum length
  EXPECT_EQ(ItemOf(6, 1).editLength, 3);
  EXPECT_EQ(f->background, MenuSpriteLookup(1, 0));
  // Keys reach the item's text through it.
  TypedChar = 8;
  TextFieldKey();
  EXPECT_STREQ(ItemOf(6, 1).text, "AB");
  EXPECT_EQ(MenuEndEdit(), 1);
  EXPECT_EQ(MenuIsEditing(6, 1), 0);
  EXPECT_EQ(gActiveTextField, f);  // the field stays active
  ClearPixels(3);
  EXPECT_EQ(MenuEndEdit(), 0);
  EXPECT_EQ(Pixel(60, 45), 3);  // and the second end draws nothing
}

TEST_F(GlueTest, DrawingAnotherFieldLeavesTheEditWhereItWas) {
  ASSERT_NE(MenuStartEdit(6, 1, -1, 20), nullptr);
  EXPECT_EQ(Draw(2), 1);
  EXPECT_EQ(ItemOf(6, 2).clean, 1);
  EXPECT_EQ(MenuIsEditing(6, 1), 1);
  EXPECT_EQ(gTextField.buffer, ItemOf(6, 1).text);
  // With no edit, drawing a field leaves none started.
  MenuEndEdit();
  Draw(2);
  EXPECT_EQ(gEditMenu, -1);
  EXPECT_EQ(gEditItem, -1);
}

TEST_F(GlueTest, AnEditThatCannotBeSetUpLeavesTheLastOne) {
  ASSERT_NE(MenuStartEdit(6, 1, -1, 20), nullptr);
  struct Case {
    std::function<void()> spoil;
    size_t boxes;
  };
  // A negative second sprite is refused as every lookup of one is; one past the sprites is
  // reported; a font area that is not loaded, and a list row without its entry, give null.
  const Case cases[] = {
      {[] { ItemOf(6, 2).sprite2 = -3; }, 0},
      {[] { ItemOf(6, 2).sprite2 = 40; }, 1},
      {[] { ItemOf(6, 2).fontCode = 20; }, 0},
      {[] { ItemOf(6, 2).fontCode = 7; }, 0},
      {[] {
         ItemOf(6, 2).type = MIT_LIST_ROW;
         ItemOf(6, 2).value = 1;
       },
       0},
  };
  for (const Case& c : cases) {
    const MenuItem saved = ItemOf(6, 2);
    c.spoil();
    ClearBoxes();
    EXPECT_EQ(MenuStartEdit(6, 2, -1, 20), nullptr);
    EXPECT_EQ(Boxes().size(), c.boxes);
    EXPECT_EQ(MenuIsEditing(6, 1), 1);
    ItemOf(6, 2) = saved;
  }
  // The handler then draws nothing of the field that was active before.
  ItemOf(6, 2).sprite2 = -3;
  MenuEndEdit();
  ClearPixels(3);
  Draw(2);
  EXPECT_EQ(Pixel(60, 45), 3);
}

TEST_F(GlueTest, FreeingTheFontsOrSpritesEndsTheEdit) {
  ASSERT_NE(MenuStartEdit(6, 1, -1, 20), nullptr);
  FontAreaFree(1);
  EXPECT_EQ(gActiveTextField, nullptr);
  EXPECT_EQ(gEditMenu, -1);
  TextFieldBlink();
  TextFieldKey();
  ASSERT_EQ(FontAreaLoad("f1", 1), 1);
  ASSERT_NE(MenuStartEdit(6, 1, -1, 20), nullptr);
  MenuFreeBuffer();
  EXPECT_EQ(gActiveTextField, nullptr);
  EXPECT_EQ(MenuEndEdit(), 0);
}

TEST_F(GlueTest, AClickOnTheEditedFieldPlacesItsCaret) {
  ASSERT_NE(MenuStartEdit(6, 2, -1, 20), nullptr);  // "CD", 10 wide from x 50
  MouseState.x = 55;
  MouseState.y = 75;
  EXPECT_EQ(MenuEditClick(6, 2), 1);
  EXPECT_EQ(gTextField.caret, 0);
  EXPECT_EQ(MenuEditClick(6, 1), 0);
}
