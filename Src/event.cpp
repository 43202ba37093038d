// The launcher's flow: start-up, "res.txt", the menu screens, the main loop with its keys and
// its four states, and the press feedback of the launcher's items.
#include "Src/event.h"

#include "Core/platform/CoreFileDlg.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/sprites/corecur.h"
#include "Crt.h"
#include "Src/AppDisplay.h"
#include "Src/Movie.h"

int32_t LauncherState;
int32_t SavedDesktopMode[3];
int32_t RelaunchFlag;
char ResFilePath[LAUNCHER_TEXT_BYTES];
int32_t IntroProgress;
PalEntry LauncherPalette[256];
Rect16 LauncherScreenRect;
int32_t MenusActive;
MenuPair LauncherPair;
int32_t MainMenuSelection;
int32_t QuitChoice;
int32_t KeyboardActivation;

const int32_t MainMenuFrames[27] = {
    2, 1, 2, 2, 2, 3, 2, 3, 5,  // selection 0
    2, 1, 1, 2, 2, 4, 2, 3, 5,  // selection 1
    2, 1, 1, 2, 2, 3, 2, 3, 6,  // selection 2
};

namespace {

// The name of a file copied into a buffer of the flow, for the calls that rewrite it in place.
void CopyName(char (&buffer)[LAUNCHER_TEXT_BYTES], const char* name) {
  snprintf(buffer, sizeof buffer, "%s", name);
}

void SetMainMenuSprites(int16_t first, int16_t second, int16_t quit) {
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, LAUNCHER_ITEM_FIRST_GAME, 1, first);
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, LAUNCHER_ITEM_SECOND_GAME, 1, second);
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, LAUNCHER_ITEM_QUIT, 1, quit);
}

// The desktop modes a quit may restore: the three the engine runs in, at 8 bits.
bool IsLauncherMode(int32_t width, int32_t height, int32_t bits) {
  if (bits != 8) return false;
  return (width == 640 && height == 480) || (width == 800 && height == 600) ||
         (width == 1024 && height == 768);
}

// "res.txt" of a relaunch. Values that are not a mode the engine runs in count as no file: a quit
// must never hand them to the mode change, whose refusal would end the program first.
void ReadResFile() {
  crt::FILE* file = crt::fopen(ResFilePath, "r");
  int32_t mode[3] = {0, 0, 0};
  int read = 0;
  if (file) {
    read = crt::fscanf(file, "%d %d %d", &mode[0], &mode[1], &mode[2]);
    crt::fclose(file);
  }
  if (read != 3 || !IsLauncherMode(mode[0], mode[1], mode[2])) {
    LogErr("Failed to open res.txt", __FILE__, __LINE__);
    return;
  }
  memcpy(SavedDesktopMode, mode, sizeof SavedDesktopMode);
}

// "res.txt" of a normal start; a write or close that fails is a file not made.
void WriteResFile() {
  crt::FILE* file = crt::fopen(ResFilePath, "w");
  bool written = false;
  if (file) {
    written = crt::fprintf(file, "%d %d %d", SavedDesktopMode[0], SavedDesktopMode[1],
                           SavedDesktopMode[2]) > 0;
    written = crt::fclose(file) == 0 && written;
  }
  if (!written) LogErr("Failed to create res.txt", __FILE__, __LINE__);
}

// Return's activation: the same press feedback, sound and action as a click.
void ActivateItem(int16_t menu, int16_t item) {
  KeyboardActivation = 1;
  LauncherPressFeedback(menu, item);
  MenuPlayItemSound(menu, item);
  int16_t m = menu, i = item;
  LauncherAction(&m, &i);
  KeyboardActivation = 0;
}

void SetQuitChoice(int32_t choice) {
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_YES, 1, choice == 0 ? 9 : 8);
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_NO, 1, choice == 0 ? 10 : 11);
  QuitChoice = choice;
}

void HandleKey() {
  const bool mainMenu = LauncherState == LAUNCHER_MAIN_MENU;
  const bool dialog = LauncherState == LAUNCHER_QUIT_DIALOG;
  switch (KeyCode) {
    case 1:  // Up
      if (mainMenu) MoveMainMenuSelection(-1);
      break;
    case 2:  // Down
      if (mainMenu) MoveMainMenuSelection(+1);
      break;
    case 3:  // Left
      if (mainMenu) AppSetDisplayMode(3);
      if (dialog) SetQuitChoice(0);
      break;
    case 4:  // Right
      if (mainMenu) AppSetDisplayMode(1);
      if (dialog) SetQuitChoice(1);
      break;
    case 11:  // Return
      if (mainMenu) {
        ActivateItem(LAUNCHER_MAIN_MENU_ID, static_cast<int16_t>(MainMenuSelection + 1));
      } else if (dialog) {
        ActivateItem(LAUNCHER_QUIT_MENU_ID, QuitChoice == 0 ? LAUNCHER_ITEM_YES : LAUNCHER_ITEM_NO);
      } else {
        ActivateItem(0, 0);
      }
      break;
    default: break;
  }
}

// Hides the main menu and shows the quit dialog with the question wrapped into its rows.
void OpenQuitDialog() {
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, 0, 0, 0);
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, 0, 0, 1);
  ListStackClear(LAUNCHER_QUIT_MENU_ID, -1);
  char question[LAUNCHER_STRING_BYTES] = {};
  LoadStringA(AppInstance, LAUNCHER_STRING_QUIT, question, sizeof question);
  MenuWrapText(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_QUESTION, 3, -1, 1, question);
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_YES, 29, 9);
  MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_NO, 29, 11);
  MenuInvalidate(LAUNCHER_QUIT_MENU_ID, 3);
  LauncherState = LAUNCHER_QUIT_DIALOG;
}

[[noreturn]] void Quit() {
  FadeOut();
  LauncherClearScreen();
  MovieFree();
  SetDisplayMode8(SavedDesktopMode[0], SavedDesktopMode[1], SavedDesktopMode[2]);
  CoreDeleteFile(ResFilePath);
  CoreExit();
}

void StateStep() {
  if (LauncherState == LAUNCHER_QUIT_REQUESTED) {
    OpenQuitDialog();
  } else if (LauncherState == LAUNCHER_QUIT_CONFIRMED) {
    Quit();
  }
}

// The loop would spin a core between messages: with the queue empty it waits for the next one
// (timer 1 brings one every tick), so each pass still comes, in the same order.
void WaitForWork() {
  MSG next;
  if (!PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
}

[[noreturn]] void MainLoop() {
  for (;;) {
    WaitForWork();
    CorePumpMessage();
    CursorForceRedraw();
    LauncherMenuTick();
    CursorEraseDeferred();
    HandleKey();
    StateStep();
    TypedChar = 0;
    KeyCode = 0;
  }
}

}  // namespace

void LauncherStart() {
  SavedDesktopMode[0] = ScreenWidth;
  SavedDesktopMode[1] = ScreenHeight;
  SavedDesktopMode[2] = DisplayBitsPerPixel;
  MovieInit();
  if (!LauncherMovieFolderReady()) {
    char palette[LAUNCHER_TEXT_BYTES];
    CopyName(palette, "win.pal");
    DataPath(palette, DATA_MISC);
    PalEntry table[256] = {};
    LoadPalFile(palette, table);
    ApplyPalette(table);
    char text[LAUNCHER_STRING_BYTES] = {};
    LoadStringA(AppInstance, LAUNCHER_STRING_NEED_CD, text, sizeof text);
    MessageBoxA(MainWindow, text, "Gullwing", MB_ICONERROR);
    CoreExit();
  }
  AppSetDisplayMode(1);
  LauncherClearInput();
  char cycle[LAUNCHER_TEXT_BYTES];
  CopyName(cycle, "cycle.cyc");
  LoadCycleText(cycle);
  ToggleCycling();
  PortClear(&ScreenBufferPort, 17);
  FileFilter(nullptr, 0);
  RectSet(&LauncherScreenRect, 0, 0, 640, 480);
  MenuSetScreenRect(&LauncherScreenRect);
  CursorSetPorts(&WorkPort, &ScreenPort);
  CursorUpdateMode = 2;
  MenusActive = 0;
  MenuSetHintDelay(LAUNCHER_HINT_DELAY);
  LauncherState = LAUNCHER_MAIN_MENU;
  IntroProgress = 2;
  RelaunchFlag = 0;
  LauncherResFile();
  ShowCursor(FALSE);
  if (RelaunchFlag == 0) LauncherIntro();
  TypedChar = 0;
  KeyCode = 0;
  LauncherClearScreen();
  LauncherSoundEngine("GWing.ds", LAUNCHER_SOUND_FORMAT);
  // A cursor bank without the launcher's sprite would fail every redraw with a box: the system
  // cursor stands in for it.
  if (gCursorCount > LAUNCHER_CURSOR_SPRITE) {
    CursorSpriteOn(LAUNCHER_CURSOR_SPRITE);
  } else {
    ShowCursor(TRUE);
  }
  CursorUpdateMode = 0;
  MenusActive = 1;
  OpenMenuScreen("Launch.mnu", "Launch");
  LauncherClearScreen();
  SetMainMenuSprites(1, 3, 5);
  for (int16_t item = LAUNCHER_ITEM_FIRST_GAME; item <= LAUNCHER_ITEM_QUIT; ++item)
    MenuSetHint(LAUNCHER_MAIN_MENU_ID, item, "");
  MenuSetAttr(LAUNCHER_MAIN_MENU_ID, LAUNCHER_ITEM_FIRST_GAME, 1, 2);
  LauncherRedraw();
  MainMenuSelection = 0;
  KeyboardActivation = 0;
  MainLoop();
}

void LauncherResFile() {
  const int n = snprintf(ResFilePath, sizeof ResFilePath, "%s%sres.txt", DriveStrings[1], DataRoot);
  // A path that does not fit names no file: it is neither read nor written.
  if (n < 0 || n >= static_cast<int>(sizeof ResFilePath)) ResFilePath[0] = 0;
  if (strcmp(CommandLine, "relaunch") == 0) {
    RelaunchFlag = 1;
    ReadResFile();
  } else {
    WriteResFile();
  }
}

void OpenMenuScreen(const char* menuFile, const char* paletteName) {
  char path[LAUNCHER_TEXT_BYTES];
  CopyName(path, paletteName);
  ChangeExtension(path, ".pal");
  DataPath(path, DATA_MISC);
  PalEntry table[256] = {};
  LoadPalFile(path, table);
  PaletteFadedIn = 1;
  FadeOut();
  memcpy(GamePalette, table, sizeof GamePalette);
  LauncherLoadMenu(menuFile);
}

void LauncherLoadMenu(const char* menuFile) {
  if (MenuLoadFile(menuFile) == 0) {
    MessageBoxA(MainWindow, "Unable to open MainMenu", "*ERROR* File Not Found", MB_ICONERROR);
    CoreExit();
  }
  MenuBuildDrawStack();
  MenusActive = 1;
}

void LauncherRedraw() {
  LauncherMenuTick();
  FadeIn();
}

void LauncherMenuTick() {
  if (MenusActive == 0) return;
  MenuUpdate(&WorkPort, &ScreenPort, &PristinePort, nullptr, &LauncherPair.menu,
             &LauncherPair.item);
  LauncherPressFeedback(LauncherPair.menu, LauncherPair.item);
  LauncherAction(&LauncherPair.menu, &LauncherPair.item);
}

void LauncherPressFeedback(int16_t menu, int16_t item) {
  if (MouseState.leftPressed == 0 && KeyboardActivation != 1) return;
  if (menu == LAUNCHER_MAIN_MENU_ID) {
    if (item == LAUNCHER_ITEM_FIRST_GAME) {
      SetMainMenuSprites(2, 3, 5);
    } else if (item == LAUNCHER_ITEM_SECOND_GAME) {
      SetMainMenuSprites(1, 4, 5);
    } else if (item == LAUNCHER_ITEM_QUIT) {
      SetMainMenuSprites(1, 3, 6);
      MainMenuSelection = 2;
    }
  } else if (menu == LAUNCHER_QUIT_MENU_ID) {
    if (item == LAUNCHER_ITEM_YES) {
      MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_YES, 1, 9);
      QuitChoice = 0;
    } else if (item == LAUNCHER_ITEM_NO) {
      MenuSetAttr(LAUNCHER_QUIT_MENU_ID, LAUNCHER_ITEM_NO, 1, 11);
      QuitChoice = 1;
    }
  }
  // A press counts once.
  MouseState.left = 0;
  MouseState.leftPressed = 0;
}

void MoveMainMenuSelection(int32_t delta) {
  const int32_t selection = MainMenuSelection + delta;
  if (selection < 0 || selection > 2) return;
  MainMenuSelection = selection;
  const int32_t* row = &MainMenuFrames[selection * 9];
  for (int k = 0; k < 3; ++k)
    MenuSetAttr(static_cast<int16_t>(row[3 * k]), static_cast<int16_t>(row[3 * k + 1]), 1,
                static_cast<int16_t>(row[3 * k + 2]));
  MenuInvalidate(-99, -99);
}

void LauncherClearInput() {
  MouseState.x = 0;
  MouseState.y = 0;
  MouseState.window = nullptr;
  MouseState.any = 0;
  MouseState.left = 0;
  MouseState.right = 0;
  MouseState.doubleClick = 0;
  MouseState.moved = 0;
  MouseState.leftReleased = 0;
  MouseState.leftPressed = 0;
  MouseState.rightReleased = 0;
  MouseState.rightPressed = 0;
  MouseState.hidden = 0;
}

void LauncherShowWork() {
  PortCopyRect(&WorkPort, &ScreenPort, &LauncherScreenRect, &LauncherScreenRect);
}

void LauncherClearScreen() {
  PortClear(&WorkPort, 0);
  LauncherShowWork();
}

void LauncherSpare() {}
