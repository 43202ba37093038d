// The menu update, frame by frame on a headless screen: presses and releases with their look,
// sound and activation, hotkeys, Tab, the edited field's keys and the right-button drag; what
// each frame presents.
#include <cctype>
#include <functional>

#include "Core/platform/CoreWndProc.h"
#include "MenuEnv.h"
#include "Windows.h"

using gwtools::MnuFile;
using gwtools::MnuItem;
using gwtools::MnuMenu;
using menuframe::Button;
using menuframe::Input;
using menutest::EntryOf;
using menutest::FrameTest;
using menutest::ItemOf;
using menutest::MakeMenu;

namespace {

// 0 the backdrop; 1 menu 2's background; 2-4 and 5-7 the looks (normal, pressed, disabled) of
// its two buttons; 8, 9 its two text fields; 10 menu 3's background; 11-13 its text button.
const std::vector<menutest::SpriteSpec> kSprites = {
    {0, 0, 320, 240, 1},   {10, 10, 140, 100, 2}, {20, 20, 40, 20, 3},    {20, 20, 40, 20, 4},
    {20, 20, 40, 20, 5},   {20, 50, 40, 20, 6},   {20, 50, 40, 20, 7},    {20, 50, 40, 20, 8},
    {70, 20, 70, 14, 9},   {70, 50, 70, 14, 9},   {180, 20, 100, 80, 11}, {190, 30, 40, 20, 12},
    {190, 30, 40, 20, 13}, {190, 30, 40, 20, 15},
};

MnuItem Item(int id, int type, int sprite, int sprite2, char hotkey, int sound,
             const std::string& text = "") {
  MnuItem it = menutest::MakeItem(id, type, sprite, sprite2);
  it.hotkey = hotkey;
  it.sound = sound;
  it.fontCode = 10;
  it.text = text;
  return it;
}

// A backdrop (entry 0, never hit), menu 2 with two buttons and two text fields at key 2, and
// menu 3, a panel that the right button drags, at key 5.
MnuFile Scene() {
  MnuFile f;
  f.bank = "frame.spr";
  f.fonts[0] = "f1";
  f.menus = {
      MakeMenu(1, 0, 0, 0),
      MakeMenu(2, 1, 0, 1,
               {Item(1, 3, 2, -1, 'a', 1), Item(2, 3, 5, -1, 'b', 2),
                Item(3, 100, 0, 8, '-', 0, "AB"), Item(4, 100, 0, 9, '-', 0, "CD")}),
      MakeMenu(3, 1, 3, 10, {Item(1, 50, 11, -1, 'c', 3)}),
  };
  return f;
}

constexpr Rect16 kNone = {0, 0, 0, 0};
// A union of changed areas is kept inside the screen port with inclusive edges: its last column
// and row are not presented.
constexpr Rect16 kWhole = {0, 0, 319, 239};
constexpr Rect16 kButton1 = {20, 20, 61, 41};  // a menu sprite adds one pixel right and down
constexpr Rect16 kButton2 = {20, 50, 61, 71};
constexpr Rect16 kField3 = {70, 20, 140, 34};

bool Same(const Rect16& a, const Rect16& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const Rect16& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// One frame of a script and what it must give.
struct Frame {
  Input in;
  MenuPair pair;
  int16_t result;
  Rect16 shown;
  int sounds = 0;
  std::function<void()> before = nullptr;  // what the application does before the frame
  std::function<void()> check = nullptr;   // further checks after it
};

struct Script {
  const char* name;
  std::vector<Frame> frames;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

Input At(int x, int y, Button b = Button::kNone) {
  Input in;
  in.x = (int16_t)x;
  in.y = (int16_t)y;
  in.button = b;
  return in;
}
Input Typed(uint8_t c) {
  Input in;
  in.typed = c;
  return in;
}
Input Key(uint8_t vk) {
  Input in;
  in.key = vk;
  return in;
}

int16_t Value(int16_t menu, int16_t item) { return ItemOf(menu, item).value; }

class MenuUpdateTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WriteFont("f1");
    ASSERT_EQ(LoadText(Scene(), kSprites), 1);
    // The first frame draws every menu and presents the whole screen.
    const menuframe::Result r = Step(At(300, 230));
    ASSERT_EQ(r.value, 1);
    ASSERT_TRUE(Same(r.shown, kWhole)) << Text(r.shown);
    ClearBoxes();
  }
};

std::vector<Script> Scripts() {
  const auto pressed = [](int16_t v) { return [v] { EXPECT_EQ(Value(2, 1), v); }; };
  const auto released = [] { EXPECT_EQ(MouseState.leftReleased, 1); };
  return {
      {"press and release over one button",
       {{At(30, 25), {0, 0}, 0, kNone},
        {At(30, 25, Button::kLeftDown), {2, 1}, 1, kButton1, 1, nullptr, pressed(1)},
        {{}, {2, 1}, 0, kNone, 0, nullptr, pressed(1)},
        {At(31, 26, Button::kLeftUp), {2, 1}, 1, kButton1, 0, nullptr, pressed(0)},
        // The release stays set: while the mouse rests there the item is activated again.
        {{}, {2, 1}, 1, kButton1}}},
      {"release over another item",
       {{At(30, 25, Button::kLeftDown), {2, 1}, 1, kButton1, 1},
        {At(30, 55, Button::kLeftUp), {0, 0}, 1, kButton1, 0, nullptr, pressed(0)},
        {{}, {0, 0}, 0, kNone}}},
      {"release over nothing",
       {{At(30, 25, Button::kLeftDown), {2, 1}, 1, kButton1, 1},
        {At(300, 200, Button::kLeftUp), {0, 0}, 1, kButton1}}},
      {"a second press on the item still current",
       {{At(30, 25, Button::kLeftDown), {2, 1}, 1, kButton1, 1},
        {At(30, 25, Button::kLeftUp), {2, 1}, 1, kButton1},
        {At(30, 25, Button::kLeftDown), {2, 1}, 0, kNone, 0, nullptr, pressed(0)},
        {At(30, 25, Button::kLeftUp), {2, 1}, 1, kButton1}}},
      {"a pressed item left before the release",
       {{At(30, 25, Button::kLeftDown), {2, 1}, 1, kButton1, 1},
        {At(200, 200), {2, 1}, 0, kNone},
        {At(30, 55), {2, 1}, 0, kNone},
        {At(30, 55, Button::kLeftUp), {0, 0}, 1, kButton1, 0, nullptr, pressed(0)}}},
      {"a text button's look on another menu",
       {{At(200, 35, Button::kLeftDown), {3, 1}, 1, {190, 30, 231, 51}, 1},
        {At(200, 35, Button::kLeftUp), {3, 1}, 1, {190, 30, 231, 51}}}},
      {"hotkey, then the next key activates",
       {{Typed('b'), {2, 2}, 1, kButton2, 0, nullptr, [] { EXPECT_EQ(Value(2, 2), 1); }},
        {Typed('b'),
         {2, 2},
         1,
         kButton2,
         0,
         nullptr,
         [=] {
           EXPECT_EQ(Value(2, 2), 0);
           released();
           EXPECT_EQ(gHotkeyPending, 0);
         }}}},
      {"hotkey with an unmatched second key",
       {{Typed('a'), {2, 1}, 1, kButton1},
        {Typed('z'),
         {2, 1},
         1,
         kButton1,
         0,
         nullptr,
         [=] {
           EXPECT_EQ(Value(2, 1), 0);
           released();
         }}}},
      {"Tab names the first field",
       {{Typed(9),
         {2, 3},
         1,
         kNone,
         0,
         nullptr,
         [=] {
           released();
           EXPECT_EQ(TypedChar, 0);
         }}}},
      {"Tab with no field clears the character",
       {{Typed(9),
         {0, 0},
         0,
         kNone,
         0,
         [] {
           ItemOf(2, 3).enabled = 0;
           ItemOf(2, 4).enabled = 0;
         }}}},
      {"keys go to the edited field",
       {{Typed('C'),
         {0, 0},
         1,
         kField3,
         0,
         [] { ASSERT_NE(MenuStartEdit(2, 3, -1, 20), nullptr); },
         [] {
           EXPECT_STREQ(ItemOf(2, 3).text, "ABC");
           EXPECT_EQ(TypedChar, 0);
         }},
        {Key(VK_LEFT),
         {0, 0},
         1,
         kField3,
         0,
         nullptr,
         [] {
           EXPECT_EQ(gTextField.caret, 2);
           EXPECT_EQ(KeyCode, 0);
         }},
        // No key: the field is drawn with its caret state and the frame goes on to draw the
        // item, dirty since the edit stored its length.
        {{}, {0, 0}, 1, {70, 20, 141, 35}},
        {Typed(13),
         {2, 3},
         1,
         kField3,
         0,
         nullptr,
         [=] {
           released();
           EXPECT_EQ(gEditMenu, 2);
         }},
        {Typed(9),
         {2, 4},
         1,
         kField3,
         0,
         nullptr,
         [=] {
           released();
           EXPECT_EQ(gEditMenu, -1);
           EXPECT_EQ(gEditItem, -1);
         }}}},
      {"a press elsewhere ends the edit",
       {{At(30, 25, Button::kLeftDown),
         {2, 1},
         1,
         kWhole,
         1,
         [] { ASSERT_NE(MenuStartEdit(2, 3, -1, 20), nullptr); },
         [] { EXPECT_EQ(gEditMenu, -1); }}}},
      {"right-button drag",
       {{At(250, 80, Button::kRightDown),
         {3, 0},
         1,
         kWhole,
         0,
         nullptr,
         [] {
           EXPECT_EQ(EntryOf(3).sortKey, 10);
           EXPECT_EQ(EntryOf(3).x, 250);
           EXPECT_EQ(EntryOf(3).y, 80);
         }},
        {At(200, 100),
         {3, 0},
         1,
         kWhole,
         0,
         nullptr,
         [] {
           EXPECT_EQ(EntryOf(3).x, 200);
           EXPECT_EQ(EntryOf(3).y, 100);
           EXPECT_EQ(gMenuDragging, 1);
         }},
        {At(200, 100, Button::kRightUp),
         {0, 0},
         1,
         kWhole,
         0,
         nullptr,
         [] {
           EXPECT_EQ(gMenuDragging, 0);
           EXPECT_EQ(EntryOf(3).z, 6);
           EXPECT_EQ(EntryOf(3).sortKey, 6);
           // The panel's button moved with it.
           int16_t x = 0;
           MenuGetAttr(3, 1, 12, &x);
           EXPECT_EQ(x, 210);
         }}}},
  };
}

class MenuScriptTest : public MenuUpdateTest, public ::testing::WithParamInterface<Script> {};

std::string ScriptName(const ::testing::TestParamInfo<Script>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum((unsigned char)*p) ? *p : '_';
  return name;
}

}  // namespace

TEST_P(MenuScriptTest, FramesGiveThePairTheLookTheSoundAndThePresent) {
  const Script& s = GetParam();
  for (size_t i = 0; i < s.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Frame& f = s.frames[i];
    if (f.before) f.before();
    const menuframe::Result r = Step(f.in);
    EXPECT_EQ(r.pair.menu, f.pair.menu);
    EXPECT_EQ(r.pair.item, f.pair.item);
    EXPECT_EQ(r.value, f.result);
    EXPECT_TRUE(Same(r.shown, f.shown)) << Text(r.shown);
    EXPECT_EQ(r.sounds, f.sounds);
    EXPECT_TRUE(Same(ChangedRect, kNone));
    if (f.check) f.check();
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuScriptTest, ::testing::ValuesIn(Scripts()), ScriptName);

TEST_F(MenuUpdateTest, TheScreenShowsWhatWasPresented) {
  Step(At(30, 25, Button::kLeftDown));
  // The pressed look on screen, its neighbour and the backdrop as the first frame left them.
  EXPECT_EQ(driver_->Screen(25, 25), 4);
  EXPECT_EQ(driver_->Screen(25, 55), 6);
  EXPECT_EQ(driver_->Screen(300, 200), 1);
  EXPECT_EQ(driver_->Screen(15, 15), 2);
  Step(At(30, 25, Button::kLeftUp));
  EXPECT_EQ(driver_->Screen(25, 25), 3);
}

TEST_F(MenuUpdateTest, NothingDrawnPresentsNothingButEmptiesTheRectangle) {
  const Rect16 r = {100, 100, 120, 120};
  MenuClipToScreen(&r);
  const menuframe::Result step = Step();
  EXPECT_EQ(step.value, 0);
  EXPECT_TRUE(Same(step.shown, kNone));
  EXPECT_TRUE(Same(ChangedRect, kNone));
  // Items without a handler, and type 70, stay dirty and draw nothing.
  ItemOf(3, 1).type = MIT_HIT_AREA;
  ItemOf(3, 1).clean = 0;
  ItemOf(2, 1).type = 7;
  ItemOf(2, 1).clean = 0;
  EXPECT_EQ(Step().value, 0);
  EXPECT_EQ(ItemOf(3, 1).clean, 0);
  EXPECT_EQ(ItemOf(2, 1).clean, 0);
}

TEST_F(MenuUpdateTest, ALayer999MenuWithoutABackgroundPortStaysUndrawn) {
  MenuTable[EntryOf(3).menuIndex].layerCode = 999;
  MenuInvalidate(3, 0);
  Step();
  EXPECT_EQ(EntryOf(3).drawn, 0);
  EXPECT_EQ(EntryOf(2).drawn, 1);
  // With a background port the menu screen rectangle comes from it.
  PortClear(&ScreenBufferPort, 17);
  int16_t menu = 0, item = 0;
  EXPECT_EQ(MenuUpdate(&WorkPort, nullptr, nullptr, &ScreenBufferPort, &menu, &item), 1);
  EXPECT_EQ(EntryOf(3).drawn, 1);
  EXPECT_EQ(driver_->Work(300, 200), 17);
}

TEST_F(MenuUpdateTest, AChildRidesOnTheDraggedMenusRightEdge) {
  MenuSetAttr(2, 0, 7, 3);  // menu 2's parent is the panel
  Step(At(250, 80, Button::kRightDown));
  Step(At(240, 90));
  EXPECT_EQ(EntryOf(3).x, 240);
  EXPECT_EQ(EntryOf(2).x, 340);  // the panel is 100 wide
  EXPECT_EQ(EntryOf(2).y, 90);
}

TEST_F(MenuUpdateTest, AnEmptyDrawStackWarnsOnEveryCall) {
  DrawStackReset();
  EXPECT_EQ(Step().value, 0);
  EXPECT_EQ(Step(At(30, 25, Button::kLeftDown)).value, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"WARNING: Draw stack is EMPTY.",
                                               "WARNING: Draw stack is EMPTY."}));
  EXPECT_EQ(driver_->pair.menu, 0);
}

TEST_F(MenuUpdateTest, KeyboardActivationsPlayTheItemSound) {
  menuframe::SoundPlays plays;
  EXPECT_EQ(MenuPlayItemSound(2, 2), 1);
  EXPECT_EQ(MenuPlayItemSound(2, 3), 0);  // no sound
  EXPECT_EQ(plays.Take(), 1);
  EXPECT_TRUE(Boxes().empty());
}
