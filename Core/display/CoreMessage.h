// The engine's message box with its modes, the file name that the fatal reports name, and the
// copy of the data drive's letter into the drive prefixes.
#pragma once

#include <cstdint>

// Modes of CoreMessage.
enum {
  CORE_MSG_WARN = 0,      // the message in a LogErr box
  CORE_MSG_FATAL = 1,     // the LogErr box, then CoreExit
  CORE_MSG_SHOW = 2,      // the LogErr box
  CORE_MSG_PLAIN = 3,     // the LogErr box, no fade
  CORE_MSG_SILENT = 4,    // nothing is shown
  CORE_MSG_QUESTION = 5,  // a Yes/No box owned by the main window; gives IDYES or IDNO
};

// text + second text (joined with no separator, cut to 127 characters), shown by mode. Returns 1,
// or for mode 5 the answer; mode 1 does not return.
int CoreMessage(const char* text, const char* secondText, int32_t mode);

// The last file name the engine tried to open (cut to 127 characters).
extern char ErrorFileName[128];
int SetErrorFileName(const char* name);

// Copies the DataDrive letter into the DriveStrings prefixes selected by the mask (1 prefix 1,
// 2 prefix 0, 4 prefix 2, 8 prefix 3, 16 prefix 4); nothing when the data drive has no letter.
void SetDataDriveLetters(int32_t mask);
