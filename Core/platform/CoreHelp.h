// Help: the web browser's folder from the registry and the browser started on the help index
// page, or a WinHelp file opened.
#pragma once

#include <cstdint>

// The browser's folder. Its first value names the browser's program, not its folder, so a start
// before FindBrowserPath fails.
extern char HelpBrowserFolder[500];

// Reads the value "Path" of HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\App
// Paths\IExplore.exe" (a REG_SZ of up to 500 bytes); without its trailing ';' it becomes
// HelpBrowserFolder: 1. 0, the folder left as it was, when there is no such value, it is of
// another type or longer, or nothing is left of it.
int32_t FindBrowserPath();
// Mode 1: starts the browser (folder + "\Iexplore.exe") on the help index page, in the browser's
// folder; 1, or the two reports and 0. Any other mode: ShowWinHelp.
int32_t StartHelpBrowser(int32_t mode);
// WinHelpA of the help file with HELP_CONTENTS, then with HELP_SETWINPOS (300, 100, 400 by 600,
// SW_SHOW); the result of the second.
int32_t ShowWinHelp();
