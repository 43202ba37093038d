// The headless script ($GWINGL_SCRIPT): what the "user" does during a headless run. A text file,
// one directive a line; blank lines are skipped and '#' outside quotes starts a comment.
//
//   [trigger] verb [arguments...]
//
// Triggers (the script is a sequence: each line is armed when the line before it has fired):
//   (none)              fires as soon as it is armed (at the time the previous line fired)
//   at <ms>             at <ms> of virtual time since the start of the run (or when armed, if
//   later) after <ms>          <ms> after the previous line fired when box "<text>"   once a box
//   whose text contains <text> has been shown since the previous
//                       line fired (it fires at the time that box was shown)
//   when file "<path>"  once the host file <path> exists (a test process outside the run says
//                       "now" this way; it fires at the time it is found)
//
// Arguments are bare words or double-quoted strings ("a \"b\" c", backslash escapes \" and \\).
// Verbs are matched without regard to case; arguments are kept as written.
//
// Message-box answers are not part of the sequence and take no trigger:
//   box <answer> ["<text part>"]
//     <answer>: IDOK IDCANCEL IDABORT IDRETRY IDIGNORE IDYES IDNO (or OK, CANCEL, ..., or a
//     number). With a text part it answers the first box whose text contains that part; without, it
//     answers the next box that no text-part line claims. Each line answers one box.
//   A box that no line answers is answered with the first button of its style and logged with
//   "unexpected":true.
//
// File-dialog answers (open and save dialogs) are kept the same way, apart from the box answers:
//   file <path>|cancel ["<title part>"]
//     <path>: the Windows path typed into the dialog (relative to the current directory unless it
//     names a drive); the bare word cancel cancels the dialog ("cancel" in quotes is a path).
//     With a title part it answers the first dialog whose title contains that part; without, the
//     next dialog that no title-part line claims. Each line answers one dialog: a path the dialog
//     refuses (a missing file under OFN_FILEMUSTEXIST, ...) uses up its line and the dialog asks
//     again. A dialog that no line answers is cancelled and logged with "unexpected":true.
//
// Every other verb (mouse, lbuttondown, key, char, ... defined by the input side of the headless
// back end) is kept as a ScriptEntry and handed out in order by Script::TakeDue.
// The input verbs and their arguments are listed in HeadlessInput.h.
//
//   # answer the quit question, then press Escape two seconds into the run
//   box IDYES "really want to quit"
//   at 2000 key VK_ESCAPE
//   after 100 mouse 320 240
//   when box "CD" key VK_RETURN
//   file "C:\GAMES\SAVE1.SAV" "SAVE AS"
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "../../WinTypes.h"

namespace w32 {

enum class ScriptTrigger { None, At, After, WhenBox, WhenFile };

struct ScriptEntry {
  int line = 0;  // line number in the script text (1-based), for messages
  ScriptTrigger trigger = ScriptTrigger::None;
  uint32_t ms = 0;                // At: time since the start of the run; After: delay
  std::string boxText;            // WhenBox: the text part looked for; WhenFile: the host path
  std::string verb;               // lower case
  std::vector<std::string> args;  // as written, quotes removed
  uint32_t due = 0;               // set when handed out: the virtual time at which it fired
};

struct ScriptBoxAnswer {
  int line = 0;
  int answer = 0;        // IDOK, IDYES, ...
  std::string textPart;  // empty: the next box in order
};

struct ScriptFileAnswer {
  int line = 0;
  bool cancel = false;
  std::string path;      // when not cancel
  std::string textPart;  // a part of the dialog's title; empty: the next dialog in order
};

struct ScriptProgram {
  std::vector<ScriptBoxAnswer> boxes;
  std::vector<ScriptFileAnswer> files;
  std::vector<ScriptEntry> input;
};

// Parses script text. Returns false and describes the first bad line ("line 3: ...") in *error.
bool ScriptParse(const std::string& text, ScriptProgram& out, std::string* error = nullptr);
// The numeric button ID for an answer word ("IDYES", "yes", "6"); 0 when it is not one.
int ScriptAnswerId(const std::string& word);

// ---- A script in force: one per headless back end, loaded from $GWINGL_SCRIPT when the back end
// is made. Thread-safe.
class Script {
 public:
  // Replaces the whole script (boxes and input); the run's start time becomes `start`.
  void Load(const ScriptProgram& program, uint32_t start);
  // Replaces the input sequence only, armed from `now`; box answers are kept.
  void ReplaceInput(const std::vector<ScriptEntry>& input, uint32_t now);
  // Removes and returns, in order, the input entries due at virtual time `now`.
  std::vector<ScriptEntry> TakeDue(uint32_t now);
  // The input entries not yet handed out.
  size_t PendingInput();
  // The time at which the next input entry fires, when that is known now (false when there is
  // none, or it waits for a box).
  bool NextDue(uint32_t& when);

  // Adds one box answer at the end of the answers.
  void QueueBoxAnswer(int answer, const std::string& textPart);
  // A box is being shown at `now`: records it (for `when box` triggers) and picks its answer.
  // Returns true with *answer set when a script line answers it; false when none does.
  bool AnswerBox(const char* text, uint32_t now, int* answer);
  // A file dialog with this title is shown: true with *cancel or *path set when a script line
  // answers it; false when none does.
  bool AnswerFileDialog(const std::string& title, bool* cancel, std::string* path);

 private:
  struct BoxSeen {
    std::string text;
    uint32_t time;
  };
  bool HeadDue(uint32_t& when) const;  // lock held

  std::mutex lock_;
  std::vector<ScriptBoxAnswer> boxes_;
  std::vector<bool> boxUsed_;
  std::vector<ScriptFileAnswer> files_;
  std::vector<bool> fileUsed_;
  std::deque<ScriptEntry> input_;
  uint32_t start_ = 0;
  uint32_t lastFired_ = 0;  // when the line before the head of input_ fired
  std::vector<BoxSeen> seen_;
};

}  // namespace w32
