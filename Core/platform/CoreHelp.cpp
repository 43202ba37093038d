// Help pages and the help file.
#include "Core/platform/CoreHelp.h"

#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Windows.h"

namespace {

const char kSource[] = "CoreHelp.cpp";
const char kBrowserKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IExplore.exe";
const char kBrowserProgram[] = "\\Iexplore.exe";
const char kHelpIndexPage[] = "C:\\Palisade\\Help\\QRINDEX.htm";
const char kHelpFile[] = "C:\\aidbench\\hlp\\aidbench.hlp";

}  // namespace

char HelpBrowserFolder[500] = "C:\\Program Files\\Internet\\IExplore.exe";

int32_t FindBrowserPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kBrowserKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  // One byte more than the value may hold, so that it is always terminated.
  char value[sizeof HelpBrowserFolder + 1];
  DWORD type = 0;
  DWORD size = sizeof HelpBrowserFolder;
  const LONG rc =
      RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return 0;
  value[size] = '\0';
  size_t n = std::strlen(value);
  // The value lists the folder with a ';' after it.
  if (n > 0 && value[n - 1] == ';') --n;
  // An empty folder, or one too long to keep whole, is no folder.
  if (n == 0 || n >= sizeof HelpBrowserFolder) return 0;
  std::memcpy(HelpBrowserFolder, value, n);
  HelpBrowserFolder[n] = '\0';
  return 1;
}

int32_t StartHelpBrowser(int32_t mode) {
  if (mode != 1) return ShowWinHelp();
  // The program by its full name, quoted in the command line too: a folder with blanks
  // ("C:\Program Files\...") must not be split into a search for its first word.
  char application[sizeof HelpBrowserFolder + sizeof kBrowserProgram];
  char commandLine[sizeof application + sizeof kHelpIndexPage + 4];
  char folder[sizeof HelpBrowserFolder + 1];
  std::snprintf(application, sizeof application, "%s%s", HelpBrowserFolder, kBrowserProgram);
  std::snprintf(commandLine, sizeof commandLine, "\"%s\" %s", application, kHelpIndexPage);
  std::snprintf(folder, sizeof folder, "%s\\", HelpBrowserFolder);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(application, commandLine, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                      nullptr, folder, &startup, &process)) {
    LogWinMsg(kSource, __LINE__);
    LogErr("Failed To Start Internet Explorer!", kSource, __LINE__);
    return 0;
  }
  // The browser runs on its own; nothing here waits for it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}

int32_t ShowWinHelp() {
  WinHelpA(MainWindow, kHelpFile, HELP_CONTENTS, 0);
  HELPWININFOA place{};
  place.wStructSize = sizeof place;
  place.x = 300;
  place.y = 100;
  place.dx = 400;
  place.dy = 600;
  place.wMax = SW_SHOW;
  // An empty window name: the help file's main window.
  return WinHelpA(MainWindow, kHelpFile, HELP_SETWINPOS, reinterpret_cast<ULONG_PTR>(&place));
}
