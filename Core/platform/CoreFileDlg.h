// The common open and save file dialogs with a settable filter.
#pragma once

#include <cstdint>

#include "Windows.h"

// The dialogs' filter: pairs of description and pattern, each followed by the separator (the
// text's last character, normally '|').
extern char FileFilterText[256];
// The path of the last open or save dialog (at most 203 characters).
extern char ChosenFile[204];

// Mode 0: back to "All Files (*.*)|*.*|". Mode 1: the filter becomes text (the default for null);
// a text of 256 characters or more is refused (0, the filter unchanged). Mode 3: copies the
// filter into text (256 bytes). 1 for those; any other mode does nothing and returns the mode.
int32_t FileFilter(char* text, int32_t mode);
// The filter as the dialogs take it, into buffer (256 bytes): every separator becomes a
// terminator, so the list ends in two. An empty filter gives the default. The number is not used.
// Returns 1.
int32_t FileFilterBuild(int32_t unused, char* buffer);
// The open / save dialog (title "SAVE AS") owned by the window, for an existing file; each keeps
// the path it returned last time. Whatever the answer, the dialog's path goes to ChosenFile.
// 1 when a file was chosen; 0 when the dialog was cancelled or its path is longer than 203
// characters (ChosenFile then empty).
int32_t OpenFileDialog(HWND owner);
int32_t SaveFileDialog(HWND owner);
