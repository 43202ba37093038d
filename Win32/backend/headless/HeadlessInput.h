// Scripted input of the headless back end.
//
// The script ($GWINGL_SCRIPT, see Script.h for its triggers: at, after, when box) hands out its
// input entries when they are due; each becomes one or more input events here, delivered in order
// through PollEvent. The input verbs (x, y in display pixels; KEY is a VK_ name such as VK_ESCAPE
// or VK_F4, one letter or digit such as A or 7, or a number such as 27 or 0x1B; MODS is any of
// alt, shift, ctrl):
//
//   move X Y (or mouse X Y)         the mouse moves to X, Y
//   lbuttondown X Y, lbuttonup X Y  the left button at X, Y (likewise rbutton..., mbutton...)
//   click X Y                       left button down and up at X, Y
//   keydown KEY [MODS], keyup KEY [MODS]
//   key KEY [MODS]                  down and up
//   char C                          a typed character: one character, or a number (char 65)
//   text WORD                       the characters of WORD, one event each
//   close                           the user closes the window
//   focus, unfocus                  the window gains or loses the input focus
//
//   at 1200 move 320 240
//   at 1300 lbuttondown 320 240
//   after 50 lbuttonup 320 240
//   key VK_ESCAPE
//   key F4 alt
//   char a
//
// An entry with an unknown verb or bad arguments is reported on stderr and in the effect log
// ("script" with "error") and gives no event.
#pragma once

#include <string>
#include <vector>

#include "../Backend.h"
#include "Script.h"

namespace w32 {

// The input events of one script entry; false with a description in *error when the verb is
// unknown or its arguments are bad.
bool ScriptEntryToInput(const ScriptEntry& entry, std::vector<InputEvent>& out, std::string* error);

}  // namespace w32
