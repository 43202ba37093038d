// What the launcher's items do: start one of the two game programs, or open, confirm and leave
// the quit dialog.
#include "Src/event.h"

#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "Src/Movie.h"

namespace {

bool HoldsBlank(const char* text) { return strchr(text, ' ') || strchr(text, '\t'); }

// The game folder, from GWDIR of the launcher's key. A value that cannot be read leaves the
// buffer empty, which no start accepts.
void ReadGameFolder(char* folder) {
  RegEdit key("Korvid_Interactive\\GullWing", "SOFTWARE\\");
  key.ReadValue("GWDIR", folder);
  key.Close();
}

// Shows the loading page, then starts the program in the game folder in a process group of its
// own. Whether it started or not, the launcher then ends, leaving the display mode and "res.txt"
// as they are for the game to start it again with "relaunch".
[[noreturn]] void StartGame(const char* program, const char* arguments, const char* failure) {
  MenuFree();
  OpenMenuScreen("Loading.mnu", "GWPage.pal");
  LauncherClearScreen();
  LauncherRedraw();

  char folder[LAUNCHER_TEXT_BYTES] = {};
  ReadGameFolder(folder);
  char application[LAUNCHER_TEXT_BYTES], command[LAUNCHER_TEXT_BYTES];
  BOOL started = FALSE;
  if (LauncherGameCommand(folder, program, arguments, application, command)) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    started = CreateProcessA(application, command, nullptr, nullptr, FALSE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, folder, &startup, &process);
    if (started) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  if (!started) LogErr(failure, __FILE__, __LINE__);
  MenuFree();
  MovieFree();
  CoreExit();
}

void CloseQuitDialog() {
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, 0, 0, 0);
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, 0, 0, 1);
  MenuInvalidate(LAUNCHER_QUIT_MENU_ID, 3);
  MenuInvalidate(LAUNCHER_MAIN_MENU_ID, 3);
  LauncherState = LAUNCHER_MAIN_MENU;
}

}  // namespace

int32_t LauncherGameCommand(char* folder, const char* program, const char* arguments,
                            char* application, char* command) {
  const unsigned char drive = static_cast<unsigned char>(folder[0]);
  if (!isalpha(drive) || folder[1] != ':' || folder[2] != '\\') return 0;
  if (strchr(folder, '"')) return 0;
  size_t length = strlen(folder);
  if (folder[length - 1] != '\\') {
    if (length + 1 >= LAUNCHER_TEXT_BYTES) return 0;
    folder[length++] = '\\';
    folder[length] = 0;
  }
  int n = snprintf(application, LAUNCHER_TEXT_BYTES, "%s%s", folder, program);
  if (n < 0 || n >= LAUNCHER_TEXT_BYTES) return 0;
  // The program is named in full: a folder with a blank must not make the system try each of its
  // blanks as the end of a program name ("C:\Games Dir\" would run a "C:\Games.exe").
  const char* quote = HoldsBlank(folder) ? "\"" : "";
  n = snprintf(command, LAUNCHER_TEXT_BYTES, "%s%s%s%s%s", quote, application, quote,
               arguments[0] ? " " : "", arguments);
  return n >= 0 && n < LAUNCHER_TEXT_BYTES;
}

void LauncherAction(int16_t* menu, int16_t* item) {
  if (MouseState.leftReleased == 0 && KeyboardActivation != 1) return;
  const int16_t m = *menu, i = *item;
  *menu = 0;
  *item = 0;
  if (m == LAUNCHER_MAIN_MENU_ID &&
      (i == LAUNCHER_ITEM_FIRST_GAME || i == LAUNCHER_ITEM_SECOND_GAME)) {
    // The loading page runs menu ticks: neither the current item nor a keyboard activation may
    // lead them into this action once more.
    LauncherPair = {0, 0};
    KeyboardActivation = 0;
    if (i == LAUNCHER_ITEM_FIRST_GAME)
      StartGame("GWing.exe", "launch", "Failed To Launch Harbor Gullwing!");
    StartGame("GW.exe", "", "Failed To Launch Tempest Gullwing!");
  }
  if (m == LAUNCHER_MAIN_MENU_ID && i == LAUNCHER_ITEM_QUIT) {
    LauncherState = LAUNCHER_QUIT_REQUESTED;
  } else if (m == LAUNCHER_QUIT_MENU_ID && i == LAUNCHER_ITEM_YES) {
    LauncherState = LAUNCHER_QUIT_CONFIRMED;
  } else if (m == LAUNCHER_QUIT_MENU_ID && i == LAUNCHER_ITEM_NO) {
    CloseQuitDialog();
  }
}
