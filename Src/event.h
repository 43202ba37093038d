// The launcher's own program: it keeps the desktop mode, checks the movie folder, switches to
// 640x480, keeps "res.txt", plays the intro movies, then runs the main menu and the quit dialog
// until a game program starts or the player quits. Every way out ends in CoreExit.
//
// The menus of "Launch.mnu": menu 2 the main menu (items 1 and 2 start the two games, 3 quits),
// menu 3 the quit dialog (item 1 gives the question's rows their width and font, 5 Yes, 6 No);
// "Loading.mnu" holds menu 4, the page shown while a game starts.
#pragma once

#include <cstdint>

#include "Core/display/Coregraf.h"
#include "Src/menusys.h"

enum LauncherStateCode : int32_t {
  LAUNCHER_MAIN_MENU = 0,
  LAUNCHER_QUIT_CONFIRMED = 1,
  LAUNCHER_QUIT_DIALOG = 2,
  LAUNCHER_QUIT_REQUESTED = 3,
};

// The launcher's menus and items.
enum : int16_t {
  LAUNCHER_MAIN_MENU_ID = 2,
  LAUNCHER_QUIT_MENU_ID = 3,
  LAUNCHER_LOADING_MENU_ID = 4,
  LAUNCHER_ITEM_FIRST_GAME = 1,
  LAUNCHER_ITEM_SECOND_GAME = 2,
  LAUNCHER_ITEM_QUIT = 3,
  LAUNCHER_ITEM_QUESTION = 1,
  LAUNCHER_ITEM_YES = 5,
  LAUNCHER_ITEM_NO = 6,
};

// Frame pacing, and what the flow takes from its resources and files.
enum : int32_t {
  LAUNCHER_FRAME_MS = 34,
  LAUNCHER_HINT_DELAY = 80,
  LAUNCHER_CURSOR_SPRITE = 18,
  LAUNCHER_STRING_QUIT = 1,     // "Do you really want to quit?"
  LAUNCHER_STRING_NEED_CD = 2,  // "The CD must be in the drive for this application to operate."
  LAUNCHER_STRING_BYTES = 128,
  LAUNCHER_TEXT_BYTES = 256,  // every path and name buffer of the flow
};

// Sound engine parameters of every creation; the first takes the 0x800 format flag, the rest 1.
enum : int32_t {
  LAUNCHER_SOUND_BUFFER = 150000,
  LAUNCHER_SOUND_CACHE = 8,
  LAUNCHER_SOUND_CHANNELS = 7,
  LAUNCHER_SOUND_QUEUE = 10,
  LAUNCHER_SOUND_FIRST_FORMAT = 0x800,
  LAUNCHER_SOUND_FORMAT = 1,
};

extern int32_t LauncherState;
// Width, height and bits per pixel that a confirmed quit restores.
extern int32_t SavedDesktopMode[3];
// 1 when the command line is exactly "relaunch".
extern int32_t RelaunchFlag;
// The data drive prefix, DataRoot and "res.txt".
extern char ResFilePath[LAUNCHER_TEXT_BYTES];
// 2 while an intro movie plays; 0 once the player skipped the intro.
extern int32_t IntroProgress;
// "play_2.pal", applied when the intro ends.
extern PalEntry LauncherPalette[256];
// 0, 0, 640, 480: every work-to-screen copy of the launcher.
extern Rect16 LauncherScreenRect;
// 1 once a menu file is loaded: the menu tick does nothing before.
extern int32_t MenusActive;
// The current item handed in and out to MenuUpdate on every tick.
extern MenuPair LauncherPair;
// The main menu's keyboard selection 0..2 (item = selection + 1).
extern int32_t MainMenuSelection;
// The quit dialog's keyboard choice: 0 Yes, 1 No.
extern int32_t QuitChoice;
// 1 only while Return drives the press and action steps.
extern int32_t KeyboardActivation;

// Three selections by three items of (menu id, item id, sprite): item k shows sprite 2k - 1, or
// 2k when it is the selected one.
extern const int32_t MainMenuFrames[27];

// ---------------------------------------------------------------- the flow (event.cpp)

// The whole launcher; never returns.
[[noreturn]] void LauncherStart();
// Builds ResFilePath, then writes "res.txt" from SavedDesktopMode or, on "relaunch", reads it.
void LauncherResFile();
// Fades out, takes the palette (".pal" in the Misc folder) as the game palette and loads the
// menu file. The new palette is faded in by the next LauncherRedraw.
void OpenMenuScreen(const char* menuFile, const char* paletteName);
// Loads the menus and builds the draw stack; a file that does not load ends the program.
void LauncherLoadMenu(const char* menuFile);
// One menu tick, then FadeIn.
void LauncherRedraw();
// When menus are loaded: MenuUpdate, the press feedback and the action, all on LauncherPair.
void LauncherMenuTick();
// The pressed or selected look of a launcher item, once per press or keyboard activation.
void LauncherPressFeedback(int16_t menu, int16_t item);
// Moves the main menu's selection within 0..2 (no wrap) and shows it.
void MoveMainMenuSelection(int32_t delta);
// Clears the mouse part of the input state (the middle button's flag stays).
void LauncherClearInput();
// LauncherScreenRect of the work port onto the screen; the same after clearing the work port.
void LauncherShowWork();
void LauncherClearScreen();
// The launcher's spare operation: does nothing, and nothing calls it.
void LauncherSpare();

// ---------------------------------------------------------------- the intro (eventIntro.cpp)

// The movie folder holds the first movie's palette. 1 when it opens, else 0.
int32_t LauncherMovieFolderReady();
// The three intro movies with their sounds; a left click or Escape skips the rest.
void LauncherIntro();
// Creates the sound engine on a bank with the launcher's parameters.
void LauncherSoundEngine(const char* bank, int32_t formatFlag);

// ---------------------------------------------------------------- actions (eventLaunch.cpp)

// Performs an activated item, then sets the pair to (0, 0) (only after a press release or a
// keyboard activation; otherwise nothing happens). A game item does not return.
void LauncherAction(int16_t* menu, int16_t* item);
// The game start's folder and command: folder (256 bytes) is the GWDIR text as read, made to end
// in a backslash; application (256 bytes) folder + program; command (256 bytes) the program path,
// quoted when the folder holds a blank or tab, and the arguments after a blank when there are
// any. 0 when the folder is not a rooted "X:\" path, holds a quote, or the texts do not fit.
int32_t LauncherGameCommand(char* folder, const char* program, const char* arguments,
                            char* application, char* command);
