// Where the demo menus lie on the 640 by 480 screen and which sprites of "Launch.spr" they use:
// the demo builder draws from these, and the end-to-end tests click on them.
#pragma once

namespace demo {

struct Box {
  int x, y, w, h;
  constexpr int CentreX() const { return x + w / 2; }
  constexpr int CentreY() const { return y + h / 2; }
};

// Menu 2, the main menu: a panel with three buttons (first game, second game, quit).
constexpr Box kMainPanel{170, 200, 300, 212};
constexpr Box kMainButtons[3] = {{190, 220, 260, 44}, {190, 284, 260, 44}, {190, 348, 260, 44}};
// Menu 3, the quit dialog: three rows for the question, Yes and No.
constexpr Box kDialog{120, 150, 400, 180};
// The rows' width sets the wrapping of the question: two lines of the menu font.
constexpr Box kQuestionRows[3] = {{200, 166, 240, 28}, {200, 194, 240, 28}, {200, 222, 240, 28}};
// The dark screen behind the rows, in the dialog.
constexpr Box kQuestionScreen{136, 162, 368, 92};
constexpr Box kYes{170, 266, 120, 40};
constexpr Box kNo{350, 266, 120, 40};

// Sprites of "Launch.spr". A pressed type-3 button shows its sprite + 1, so each button's
// highlighted sprite is followed by a sprite of the same place: the next button's normal look,
// or, after the last button of a menu, its pressed look.
enum LaunchSprite {
  kSpriteMainPanel = 0,
  kSpriteFirstGame = 1,   // 1 normal, 2 highlighted
  kSpriteSecondGame = 3,  // 3, 4
  kSpriteQuit = 5,        // 5, 6
  kSpriteQuitPressed = 7,
  kSpriteYes = 8,  // 8, 9
  kSpriteNo = 10,  // 10, 11
  kSpriteNoPressed = 12,
  kSpriteDialog = 13,
  kSpriteRows = 14,  // 14, 15, 16
  kSpriteBackdrop = 17,
  kLaunchSprites = 18,
};

// Sprites of "cursors.cur": the launcher's arrow is the last of them.
constexpr int kCursorSprites = 19;
constexpr int kCursorSize = 32;

}  // namespace demo
