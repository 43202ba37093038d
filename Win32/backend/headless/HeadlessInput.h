// Scripted input of the headless back end.
//
// The script ($GWINGL_SCRIPT) is a text file of one entry a line; '#' starts a comment. The input
// lines are read here, the lines of other verbs (message-box answers and the like) by the rest of
// the back end. An input line is an optional time and a verb:
//
//   at <ms> <verb> <args>      the event is due when the clock reaches <ms>
//   after <ms> <verb> <args>   due <ms> after the previous input line was due
//   <verb> <args>              due together with the previous input line (at 0 for the first)
//
// Entries come out in the order of the file, each when it is due and after all before it.
// Verbs (x, y in display pixels; KEY is a VK_ name such as VK_ESCAPE or VK_F4, one letter or
// digit such as A or 7, or a number such as 27 or 0x1B; MODS is any of alt, shift, ctrl):
//
//   move X Y                        the mouse moves to X, Y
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
#pragma once

#include <string>
#include <vector>

#include "../Backend.h"

namespace w32 {

struct ScriptedInput {
  uint32_t due = 0;  // clock time at which the event is due
  InputEvent ev;
  int line = 0;  // line number in the script, for reports
};

// True when the line's verb (after an optional "at N" or "after N") is an input verb.
bool IsInputLine(const std::string& line);
// Parses the input lines of a script; other lines are skipped. False with a description of the
// first bad input line in *error.
bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>& out, std::string* error);
// Replaces the headless back end's scripted input.
void HeadlessSetInput(std::vector<ScriptedInput> entries);
// Scripted input entries not yet delivered.
size_t HeadlessPendingInput();

}  // namespace w32
