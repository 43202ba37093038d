// The main window's procedure and the input state it keeps: the mouse record, the key code, the
// typed character and the button hot spots.
#pragma once

#include <cstdint>

#include "Windows.h"

// The mouse as the window procedure last saw it. The flags it sets are cleared by the readers.
struct MouseRecord {
  int16_t x;              // client x minus WindowOrigin x
  int16_t y;              // client y minus WindowOrigin y
  HWND window;            // window of the last mouse message
  int16_t any;            // 1 while a button is down
  int16_t left;           // 1 while the left button is down
  int16_t middle;         // 1 while the middle button is down (moves only)
  int16_t right;          // 1 while the right button is down
  int16_t doubleClick;    // event: a left double click arrived
  int16_t moved;          // event: the mouse moved
  int16_t leftReleased;   // event: the left button went up
  int16_t leftPressed;    // event: the left button went down
  int16_t rightReleased;  // event: the right button went up
  int16_t rightPressed;   // event: the right button went down
  int16_t queuedEvents;   // saved mouse events (the mouse-event queue owns it)
  int16_t hidden;         // 1 while the system cursor is hidden
};
extern MouseRecord MouseState;

// The engine's code of the last key pressed (0 none): 1 Up, 2 Down, 3 Left, 4 Right, 5 Delete,
// 6 Shift, 7 Ctrl, 8 Escape, 9 Space, 10 F2, 11 Return, 12-20 keypad 1-9, 21 keypad 0.
extern uint8_t KeyCode;
// The character of the last WM_CHAR.
extern uint8_t TypedChar;

// Switches an application may set (all 0 at start).
extern int32_t ButtonLock;          // buttons move the position only; moves report no right/middle
extern int16_t DoubleClickAsClick;  // a left double click is delivered as a press and a release
extern int16_t PaintHold;           // WM_PAINT copies nothing; activation realises no palette

// Hot spots of the ButtonTable: the 1-based entry pressed (0 none), and the last one clicked.
extern int16_t PressedButton;
extern int16_t RightPressedButton;
extern int16_t ClickedButton;
extern int16_t RightClickedButton;

// The engine code of a virtual key, 0 for a key without one.
uint8_t CoreKeyCodeOf(WPARAM virtualKey);

LRESULT CALLBACK CoreWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void HotSpotPress();
void HotSpotRelease();
void HotSpotPressRight();
void HotSpotReleaseRight();
