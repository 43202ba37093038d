// The requester and its items on scripted input, the line editor, the text tail, the outline and
// the button bar.
#include <cstring>

#include "ImagesEnv.h"

namespace imagestest {
namespace {

// Looks of the items: source k is a 20 x 10 block of colour 10 + k in PIC, below the panel.
Rect16 Source(int k) { return Rect16{(int16_t)(20 * k), 400, (int16_t)(20 * k + 20), 410}; }

// The entry keeps the caller's text pointer, so that buffer must outlive it, and typed text ends
// up there. The area is 20 x 10, the size of a source block.
ButtonEntry Item(int16_t type, int16_t id, int x, int y, int16_t on = 0, char* text = nullptr) {
  ButtonEntry e{};
  e.type = type;
  e.id = id;
  e.area = Rect16{(int16_t)x, (int16_t)y, (int16_t)(x + 20), (int16_t)(y + 10)};
  for (int k = 0; k < 4; ++k) e.sources[k] = Source(k);
  e.text = text;
  e.on = on;
  return e;
}

// The look an entry's area shows in PIC (its centre pixel): 0 to 3, or -1 for none.
int LookIn(Port* port, const ButtonEntry& e) {
  const uint8_t v = PortGetPixel(port, (int16_t)(e.area.left + 10), (int16_t)(e.area.top + 5));
  // Colours 10 to 13 stand for looks 0 to 3. Anything else at the centre, such as the panel's 50,
  // counts as no look.
  return v >= 10 && v <= 13 ? v - 10 : -1;
}
// The same reading as LookIn, but from the captured screen, to check that a change drawn in PIC
// was also shown.
int ScreenLook(const ButtonEntry& e) {
  const uint8_t v = w32::TestCaptureScreen().At(e.area.left + 10, e.area.top + 5);
  return v >= 10 && v <= 13 ? v - 10 : -1;
}

// Gives each part its own colour: the panel in PIC is 50, the four looks are 10 to 13 and the work
// port is 60. One pixel then tells where a piece of the screen came from.
class RequesterTest : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    LoadFonts();
    // The fill must come before the source blocks, which it would otherwise erase.
    FillPort(&PicPort, 50);
    for (int k = 0; k < 4; ++k) {
      sources_[k] = Source(k);
      PortFillRect(&PicPort, &sources_[k], (uint8_t)(10 + k));
    }
    FillPort(&WorkPort, 60);
    // The panel covers x 100 to 399 and y 100 to 299; the right and bottom edges are exclusive.
    // Run fills in the item count.
    req_ = Requester{0, 100, 100, 400, 300, 0};
  }
  // Clicks the middle of an entry's area.
  std::string Click(const ButtonEntry& e) {
    // The offset of 10 and 5 is the middle of a 20 x 10 area. In an area that a test has widened
    // it still falls inside.
    return "click " + std::to_string(e.area.left + 10) + " " + std::to_string(e.area.top + 5) +
           "\n";
  }
  // The script must be in place before RunRequester starts reading input, and must contain a click
  // that ends the requester.
  int16_t Run(std::vector<ButtonEntry>& items, const std::string& script, int16_t repaint = 0) {
    Script(script);
    req_.count = (int16_t)items.size();
    return RunRequester(&req_, items.data(), repaint);
  }

  Rect16 sources_[4];
  Requester req_;
};

TEST_F(RequesterTest, PushButtonsEndItWithTheirIds) {
  // A table that was active before the requester opened; it must be back once the requester has
  // ended.
  ButtonEntry old = Item(REQ_PUSH, 77, 500, 400);
  SetButtonTable(1, &old);
  // Id 0 does not end the requester, however often it is clicked. Id 2 ends it with 0 and id 1
  // ends it with 1, so "ab" gives 0 and "ac" gives 1.
  const struct {
    const char* clicks;  // entries clicked in order: a (id 0), b (id 2), c (id 1)
    int16_t result;
  } cases[] = {{"ab", 0}, {"ac", 1}, {"c", 1}, {"aab", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks);
    std::vector<ButtonEntry> items = {Item(REQ_PUSH, 0, 120, 120), Item(REQ_PUSH, 2, 160, 120),
                                      Item(REQ_PUSH, 1, 200, 120)};
    std::string script;
    // The letter is an index: 'c' - 'a' is 2, the third item.
    for (const char* p = c.clicks; *p; ++p) script += Click(items[*p - 'a']);
    // A value from before the run. The clicks inside the requester must not show up in it
    // afterwards.
    ClickedButton = 33;
    EXPECT_EQ(Run(items, script), c.result);
    EXPECT_EQ(ClickedButton, 33);
    EXPECT_EQ(RequesterActive, 0);
    // ASSERT, because the next line reads entry 0.
    ASSERT_EQ(ButtonTable.count, 1);
    EXPECT_EQ(ButtonTable.entries[0].id, 77);
  }
}

TEST_F(RequesterTest, RadioGroupsAndToggles) {
  std::vector<ButtonEntry> items = {
      Item(REQ_RADIO, 250, 120, 120),    Item(REQ_RADIO, 200, 150, 120, 1),
      Item(REQ_RADIO, 298, 180, 120, 1), Item(REQ_RADIO, 299, 210, 120, 1),
      Item(REQ_TOGGLE, 5, 240, 120),     Item(REQ_TOGGLE, 6, 270, 120),
      Item(REQ_PUSH, 1, 300, 120)};
  // The first toggle is clicked once and ends on; the second is clicked twice and ends off again.
  // The push button with id 1 then ends the run with 1.
  EXPECT_EQ(Run(items, Click(items[0]) + Click(items[4]) + Click(items[5]) + Click(items[5]) +
                           Click(items[6])),
            1);
  // 250 turned off every entry from 200 to 298, not 299, and went on itself.
  const int16_t on[] = {1, 0, 0, 1, 1, 0};
  // An entry that is off shows look 2 and one that is on shows look 3, so each value here is 2
  // plus the one above.
  const int look[] = {3, 2, 2, 3, 3, 2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].on, on[i]) << i;
    EXPECT_EQ(LookIn(&PicPort, items[i]), look[i]) << i;
    EXPECT_EQ(ScreenLook(items[i]), look[i]) << i;
  }
}

TEST_F(RequesterTest, TextAndNumericEntries) {
  char text[EDIT_TEXT_BYTES] = "old text";
  char number[EDIT_TEXT_BYTES] = "12";
  std::vector<ButtonEntry> items = {Item(REQ_TEXT, 0, 120, 120, 0, text),
                                    Item(REQ_NUMBER, 0, 120, 150, 0, number),
                                    Item(REQ_PUSH, 1, 300, 120)};
  // The fields are widened to leave room for typed text.
  items[0].area.right = 300;
  items[1].area.right = 300;
  // Editing starts from an empty line: "ab", a backspace and "c" give "ac" with nothing left of
  // "old text". In the numeric field the backspace finds nothing to delete, and the letters a and
  // x are dropped. Character 13 ends each edit.
  const std::string script = Click(items[0]) + "text ab\nchar 0x08\nchar c\nchar 13\n" +
                             Click(items[1]) + "char 0x08\ntext 1a+,-.x9\nchar 13\n" +
                             Click(items[2]);
  EXPECT_EQ(Run(items, script), 1);
  EXPECT_STREQ(text, "ac");
  EXPECT_STREQ(number, "1+,-.9");
  // The fields were drawn in colour 2 in PIC and on the screen.
  int inPic = 0, onScreen = 0;
  const w32::TestFrame screen = w32::TestCaptureScreen();
  for (int y = 120; y < 130; ++y)
    for (int x = 120; x < 200; ++x) {
      inPic += PortGetPixel(&PicPort, x, y) == 2;
      onScreen += screen.At(x, y) == 2;
    }
  // Without this the equality below would also hold if no text had been drawn anywhere.
  EXPECT_GT(inPic, 0);
  EXPECT_EQ(inPic, onScreen);
}

TEST_F(RequesterTest, EditorCapacityBackspaceAndClick) {
  const Rect16 src = Source(2), area{100, 100, 400, 112};
  // The text may hold two characters less than the capacity: 5 leaves room for "abc", and 2 leaves
  // room for none. Backspace on an empty line does nothing, codes 0x07 and 127 are ignored, and a
  // click ends the edit and keeps the text.
  const struct {
    const char* script;
    int32_t capacity;
    const char* text;
  } cases[] = {
      {"text abcdef\nchar 13\n", 5, "abc"}, {"char 0x08\nchar 0x08\nchar q\nchar 13\n", 129, "q"},
      {"text xy\nclick 5 5\n", 129, "xy"},  {"text ab\nchar 0x07\nchar 127\nchar 13\n", 129, "ab"},
      {"char z\nchar 13\n", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    char buffer[EDIT_TEXT_BYTES];
    // The buffer starts without a closing zero, so the editor has to write one, even when the
    // result is empty.
    memset(buffer, 'k', sizeof buffer);
    Script(c.script);
    EditText(&PicPort, &WorkPort, &src, &area, buffer, 0, 1, c.capacity);
    EXPECT_STREQ(buffer, c.text);
  }
  // The old form takes 129 bytes: 127 characters, then nothing more.
  char buffer[EDIT_TEXT_BYTES + 8];
  // The array is larger than the editor's limit, so that the byte just past 129 can be checked for
  // its old 'k'.
  memset(buffer, 'k', sizeof buffer);
  Script("text " + std::string(140, 'w') + "\nchar 13\n");
  EditText(&PicPort, &WorkPort, &src, &area, buffer, 0, 1);
  EXPECT_EQ(std::string(buffer), std::string(127, 'w'));
  EXPECT_EQ(buffer[129], 'k');
}

TEST_F(RequesterTest, OpenDrawsItemsByTypeAndCloseGivesThemBack) {
  char label[] = "LABEL";
  char wrapped[] = "one two three";
  char number[] = "42";
  std::vector<ButtonEntry> items = {Item(REQ_PUSH, 1, 120, 120),
                                    Item(REQ_INERT, 0, 150, 120),
                                    Item(REQ_TEXT, 0, 180, 120, 0, label),
                                    Item(REQ_RADIO, 300, 210, 120, 1),
                                    Item(REQ_RADIO, 301, 240, 120, 0),
                                    Item(REQ_TOGGLE, 0, 270, 120, 0),
                                    Item(REQ_TOGGLE, 0, 300, 120, 1),
                                    Item(REQ_LABEL, 0, 120, 150, 0, label),
                                    Item(REQ_WRAPPED, 0, 120, 180, 0, wrapped),
                                    Item(REQ_NUMBER, 0, 120, 220, 0, number),
                                    Item(REQ_LABEL, 0, 120, 250)};
  // The label and the wrapped text need more room than the default area. For these types
  // sources[3] holds drawing settings, not a rectangle in PIC.
  for (int i : {7, 8}) {
    items[i].area.right = 300;
    items[i].area.bottom = (int16_t)(items[i].area.top + 25);
    items[i].sources[3] = Rect16{77, 1, 0, 0};  // colour 77, font 1
  }
  items[9].area.right = 300;
  req_.count = (int16_t)items.size();
  ShowRequester(&req_, items.data());
  EXPECT_EQ(RequesterActive, 1);
  // On opening, a radio entry is drawn only when it is on, while a toggle is drawn either way,
  // with look 2 or 3. Push, inert and text entries show none of the four looks.
  const int looks[] = {-1, -1, -1, 3, -1, 2, 3};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(LookIn(&PicPort, items[i]), looks[i]) << i;
  // Counts the pixels of one colour in a rectangle whose right and bottom edges are exclusive.
  auto count = [](Port* p, const Rect16& r, uint8_t v) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += PortGetPixel(p, x, y) == v;
    return n;
  };
  EXPECT_GT(count(&PicPort, items[7].area, 77), 0);
  EXPECT_GT(count(&PicPort, items[8].area, 77), 0);
  // The numeric entry's text is drawn in colour 0, which the panel's fill of 50 does not contain.
  EXPECT_GT(count(&PicPort, items[9].area, 0), 0);
  EXPECT_EQ(count(&PicPort, items[10].area, 0), 0);  // a label without text is not drawn
  // The panel is on the screen.
  const w32::TestFrame screen = w32::TestCaptureScreen();
  EXPECT_EQ(screen.At(100, 100), 50);
  // The last pixel inside the panel; the next one diagonally, at (400, 300), must be untouched.
  EXPECT_EQ(screen.At(399, 299), 50);
  EXPECT_EQ(screen.At(400, 300), 0);

  // While the requester is open its state lives in ButtonTable. Closing must copy this change back
  // to the caller's item.
  ButtonTable.entries[4].on = 1;
  // Set while the requester is open, and hiding it must not alter the value.
  ClickedButton = 9;
  HideRequester(&req_, items.data(), 1);
  EXPECT_EQ(items[4].on, 1);
  EXPECT_EQ(ClickedButton, 9);
  EXPECT_EQ(RequesterActive, 0);
  // Repainted from the work port.
  EXPECT_EQ(w32::TestCaptureScreen().At(100, 100), 60);
}

TEST_F(RequesterTest, ItemCountsAreClampedAndPicturesKept) {
  // Ten items more than the 40 the table takes.
  std::vector<ButtonEntry> items(50, Item(REQ_INERT, 0, 0, 0));
  for (int i = 0; i < 50; ++i) items[i].id = (int16_t)i;
  req_.count = 50;
  OpenRequester(&req_, items.data());
  EXPECT_EQ(ButtonTable.count, 40);
  // Changes the entries in the table, not the items. After closing, item 39 has the 5 and item 40
  // keeps its 0, so no more is copied back than was taken in.
  for (int i = 0; i < 40; ++i) ButtonTable.entries[i].on = 5;
  CloseRequester(&req_, items.data(), 0);
  EXPECT_EQ(items[39].on, 5);
  EXPECT_EQ(items[40].on, 0);
  // A negative count is treated as 0, and closing must cope with the empty table too.
  req_.count = -3;
  OpenRequester(&req_, items.data());
  EXPECT_EQ(ButtonTable.count, 0);
  CloseRequester(&req_, items.data(), 0);

  // A requester's own picture leaves CurrentPicture alone; closing reloads the current one.
  uint32_t seed = 4;
  const Picture8 a = gwtools::RandomPicture8(seed, 640, 480),
                 b = gwtools::RandomPicture8(seed, 640, 480);
  WriteC("pics/a.pcx", gwtools::MakePcxFile(a, RandomPalette(0)));
  WriteC("pics/b.pcx", gwtools::MakePcxFile(b, RandomPalette(1)));
  PictureNames[0] = "C:\\pics\\a";
  PictureNames[1] = "C:\\pics\\b";
  // Makes picture 0 the current one, which the close below has to bring back.
  ASSERT_EQ(LoadPictureByIndex(0, 5), 1);
  // The first field picks picture 1 as the requester's own.
  req_ = Requester{1, 0, 0, 640, 480, 0};
  OpenRequester(&req_, items.data());
  EXPECT_TRUE(PortRect(&PicPort, 0, 0, 640, 480) == b.pixels);
  EXPECT_EQ(CurrentPicture, 0);
  CloseRequester(&req_, items.data(), 0);
  // PIC held b while the requester was open, so finding a here shows that the file was loaded
  // again.
  EXPECT_TRUE(PortRect(&PicPort, 0, 0, 640, 480) == a.pixels);
}

TEST_F(RequesterTest, TextTailAndFit) {
  // "A" is 4 pixels wide in font 0 (advance 5), measured as 7 by the tail.
  const Rect16 r20{0, 0, 20, 10}, r22{0, 0, 22, 10};
  // In 20 pixels two letters measure 14 and fit, while three would measure 21, so "AA" is drawn.
  // With 22 pixels the text is drawn whole. A single letter is drawn even in a width of 2.
  const struct {
    const char* text;
    Rect16 rect;
    const char* drawn;
  } cases[] = {
      {"AAAA", r20, "AA"}, {"AAAA", r22, "AAAA"}, {"A", Rect16{0, 0, 2, 10}, "A"}, {"", r22, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FillPort(&WorkPort, 0);
    FillPort(&ButtonPort, 0);
    DrawTextTail(&WorkPort, c.text, 30, 40, 9, 0, &c.rect);
    // The expected text goes to a second port at the same position through the plain font routine,
    // so the comparison needs no table of glyph pixels.
    ChrFontDrawText(&ButtonPort, c.drawn, 30, 40, 9, 0);
    EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 200, 60) == PortRect(&ButtonPort, 0, 0, 200, 60));
    // The port's font must be 0 after the call.
    EXPECT_EQ(WorkPort.font, 0);
  }
  FillPort(&WorkPort, 0);
  // With 129 characters nothing is drawn at all. The empty 0 x 0 area in the check below means
  // that the whole port must still be 0.
  const std::string tooLong(129, 'A');
  DrawTextTail(&WorkPort, tooLong.c_str(), 0, 0, 9, 0, &r22);
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, 0), 0);

  // Here a letter counts with its advance of 5: 14 pixels hold two and 15 hold three. A width of 4
  // holds none, although the glyph itself is 4 pixels wide.
  const struct {
    const char* text;
    int16_t width, fits;
  } fits[] = {{"AAAA", 14, 2}, {"AAAA", 15, 3}, {"AAAA", 100, 4}, {"", 100, 0}, {"AAAA", 4, 0}};
  for (const auto& f : fits) {
    // The rectangle starts at 10, so a result computed from its right edge alone would be too
    // large.
    const Rect16 r{10, 0, (int16_t)(10 + f.width), 5};
    EXPECT_EQ(FitTextToWidth(f.text, &r, 0), f.fits) << f.text << " " << f.width;
  }
}

// Compares each pixel in and around a 10 x 6 rectangle with its ring number, for no frame, thin
// frames and one thicker than the rectangle allows.
TEST_F(RequesterTest, FramesRingByRing) {
  const Rect16 r{10, 20, 20, 26};
  for (int16_t thickness : {0, 1, 2, 9}) {
    FillPort(&WorkPort, 0);
    PortDrawFrame(&WorkPort, &r, 5, thickness);
    // The scan reaches beyond the rectangle on all sides, so pixels drawn outside it are found
    // too.
    for (int y = 15; y < 30; ++y)
      for (int x = 5; x < 25; ++x) {
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // The distance to the nearest edge, 0 on the outline. For (12, 23) the distances are 2, 7,
        // 3 and 2, so it lies in ring 2 and is drawn from thickness 3 on.
        const int ring = std::min({x - r.left, r.right - 1 - x, y - r.top, r.bottom - 1 - y});
        // A ring of thickness 9 is cut short where the rectangle runs out (3 rings of 6 rows).
        const bool drawn = inside && ring < std::min<int>(thickness, 3);
        ASSERT_EQ(PortGetPixel(&WorkPort, x, y), drawn ? 5 : 0)
            << thickness << ": " << x << "," << y;
      }
  }
}

// ---- button bar ----

std::vector<std::string> gCalls;
// Logs the handler and its argument as one word, such as "left4", and passes the given result
// through.
int16_t Record(const char* what, int16_t argument, int16_t result) {
  gCalls.push_back(std::string(what) + std::to_string(argument));
  return result;
}
// The three handlers return different values, so a test can see whose result the step handed back.
int16_t OnLeft(int16_t a) { return Record("left", a, 11); }
int16_t OnRight(int16_t a) { return Record("right", a, 22); }
int16_t OnIdle(int16_t a) { return Record("idle", a, 0); }

TEST_F(ImagesTest, ButtonBarRepeatTiming) {
  // rearm 3, minimum 5, start delay 10; the counter is lowered between steps as ticks pass.
  const struct {
    // On a repeat the counter is loaded with the old delay, and then the delay drops by 2 if it is
    // above the minimum. From 10 the counter gets 10 and the delay becomes 8; at 4, below the
    // minimum of 5, the delay stays.
    int16_t pressed, released;
    int32_t counterBefore;
    int16_t repeats, delayAfter;
    int32_t counterAfter;
  } steps[] = {
      {0, 1, 0, 0, 10, 3},                       // up: the counter is held at the re-arm count
      {1, 0, 3, 0, 10, 3},                       // pressed: nothing until the counter runs out
      {1, 0, 1, 0, 10, 1}, {1, 0, 0, 1, 8, 10},  // the first repeat, a re-arm count after the press
      {1, 0, 0, 1, 6, 8},  {1, 0, 0, 1, 4, 6},   // 6 was above the minimum: it ends 1 below it
      {1, 0, 0, 1, 4, 4},  {1, 0, 2, 0, 4, 2},  {0, 1, 2, 0, 10, 3},  // released: back to the start
  };
  // The delay is carried from one step to the next, so the steps only hold in this order.
  int16_t delay = 10;
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const auto& s = steps[i];
    MouseState.leftPressed = s.pressed;
    MouseState.leftReleased = s.released;
    // The test sets the counter by hand in place of passing time, so the result does not depend on
    // a clock.
    CountdownCounters[COUNTER_CYCLE] = s.counterBefore;
    EXPECT_EQ(ButtonBarRepeat(&WorkPort, 3, 5, &delay, 10), s.repeats) << i;
    EXPECT_EQ(delay, s.delayAfter) << i;
    EXPECT_EQ(CountdownCounters[COUNTER_CYCLE], s.counterAfter) << i;
  }
  // The delay never goes below 0.
  delay = 1;
  MouseState.leftPressed = 1;
  MouseState.leftReleased = 0;
  CountdownCounters[COUNTER_CYCLE] = 0;
  // With a minimum of -5 the delay of 1 would drop to -1; it has to stop at 0.
  EXPECT_EQ(ButtonBarRepeat(&WorkPort, 3, -5, &delay, 10), 1);
  EXPECT_EQ(delay, 0);
}

TEST_F(ImagesTest, ButtonBarStepsByTheColourUnderTheMouse) {
  LoadFonts();
  // The hit map: colour 0 left of x 100, 1 to 200, 2 to 300, 5 beyond.
  FillPort(&PicPort, 5);
  // Each band is 100 pixels wide and its colour is the index of a bar entry.
  for (int k = 0; k < 3; ++k) {
    const Rect16 r{(int16_t)(100 * k), 0, (int16_t)(100 * k + 100), 480};
    PortFillRect(&PicPort, &r, (uint8_t)k);
  }
  ButtonBarEntry bar[3] = {};
  bar[0].idle = OnIdle;
  bar[0].idleArgument = 1;
  // A label that is present but blank. It is checked at the end of the test, where it must leave
  // the work port alone.
  bar[0].label = " ";
  // Each handler has its own argument, 4, 5 or 6, so the log shows that handler and argument were
  // paired correctly.
  bar[1] = {OnLeft, OnRight, OnIdle, 4, 5, 6, 0, 0, 0, 0, "Go"};
  // Without a right handler a right click calls nothing and gives 0. The idle handler here returns
  // -1, which the step must pass on.
  bar[2] = {OnLeft, nullptr, ButtonBarStop, 7, 8, 9, 0, 0, 0, 0, nullptr};
  FillPort(&PristinePort, 7);
  FillPort(&WorkPort, 9);
  int16_t delay = 0;
  // At x 350 the colour is 5, past the three entries, so nothing is called even with the button
  // down. An empty call string means that no handler of ours ran.
  const struct {
    int16_t x, left, right, result;
    const char* call;
  } cases[] = {{50, 0, 0, 0, "idle1"},  {150, 1, 0, 11, "left4"}, {150, 0, 1, 22, "right5"},
               {150, 0, 0, 0, "idle6"}, {250, 0, 1, 0, ""},       {250, 0, 0, -1, ""},
               {350, 1, 0, 0, ""}};
  for (const auto& c : cases) {
    // Makes one number out of the case: x 150 with the right button down is traced as 1502.
    SCOPED_TRACE(c.x * 10 + c.left + 2 * c.right);
    gCalls.clear();
    MouseState.x = c.x;
    MouseState.y = 10;
    MouseState.leftPressed = c.left;
    MouseState.rightPressed = c.right;
    EXPECT_EQ(ButtonBarStep(&PicPort, bar, 3, &delay), c.result);
    EXPECT_EQ(gCalls, c.call[0] ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
  // Only the entry with a label changed the label area: PRISTINE under it, the label in 255.
  const std::vector<uint8_t> label = PortRect(&WorkPort, 0, 0, 100, 25);
  // The steps at 250 and 350 ran after those that drew "Go", so its pixels also show that they
  // left the label standing.
  EXPECT_GT(std::count(label.begin(), label.end(), 255), 0);
  EXPECT_EQ(std::count(label.begin(), label.end(), 9), 0);
  FillPort(&WorkPort, 9);
  // Over entry 0 the blank label must not even bring the PRISTINE background into the label area,
  // so the whole port stays 9.
  MouseState.x = 50;
  ButtonBarStep(&PicPort, bar, 3, &delay);
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, 9), 0);
  // All three handlers of this entry are set, yet the selector 3 picks none of them and gives 0.
  EXPECT_EQ(ButtonBarCall(&bar[1], 3), 0);
  EXPECT_EQ(ButtonBarContinue(1), 0);
  EXPECT_EQ(ButtonBarStop(1), -1);
}

int gIdleCalls;
// Called between the steps. Its third call moves the mouse from the band of entry 0 to that of
// entry 2, which ends the loop.
void MoveToStop() {
  if (++gIdleCalls == 3) MouseState.x = 250;
}

TEST_F(ImagesTest, RunButtonBarStepsUntilAResult) {
  FillPort(&PicPort, 0);
  const Rect16 r{200, 0, 300, 480};
  PortFillRect(&PicPort, &r, 2);
  ButtonBarEntry bar[3] = {};
  // ButtonBarContinue returns 0, and that keeps the loop going; the -1 of ButtonBarStop ends it.
  bar[0].idle = ButtonBarContinue;
  bar[2].idle = ButtonBarStop;
  // The mouse state is global, so buttons left pressed by another test are cleared before the
  // position is set.
  MouseState = MouseRecord{};
  MouseState.x = 10;
  gIdleCalls = 0;
  int16_t delay = 0;
  EXPECT_EQ(RunButtonBar(&PicPort, bar, 3, &delay, MoveToStop), -1);
  // After the third call the next step finds entry 2 and returns at once, without a fourth call.
  EXPECT_EQ(gIdleCalls, 3);
}

}  // namespace
}  // namespace imagestest
