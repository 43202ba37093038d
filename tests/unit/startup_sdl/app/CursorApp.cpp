// A whole program on the engine with the sprite cursor the way the launcher sets it up: it loads
// the data palette, composes a screen in the work port and shows it, puts the sprite cursor on
// (copy of the old and new rectangles, drawn into the work port, shown in the screen port) and
// then pumps, redrawing the cursor on every pass, until Escape, until $CURSOR_APP_RELEASE exists
// or for the number of seconds on its command line (30 when none is given). It writes
// $CURSOR_APP_READY once the cursor is on.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core/display/Coregraf.h"
#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/sprites/corecur.h"
#include "Scene.h"
#include "Windows.h"

// X and the libraries SDL's video driver loads keep some allocations for the life of the process.
// SDL's own stay reachable: an SDL object of ours that is never freed is reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libdbus\nleak:libGLX\nleak:libGL\n"
         "leak:libEGL\nleak:dri\nleak:libLLVM\nleak:libXi\nleak:libXext\nleak:libXrandr\n"
         "leak:libXcursor\n";
}

namespace {

void Compose() {
  for (const cursorscene::Fill& f : cursorscene::kFills) {
    Rect16 r{f.left, f.top, f.right, f.bottom};
    PortFillRect(&WorkPort, &r, f.colour);
  }
  BitBlit(&ScreenPort, 0, 0, ScreenWidth, ScreenHeight, &WorkPort, 0, 0);
}

// Ends the program through the pump with the given quit code.
[[noreturn]] void Quit(int code) {
  PostQuitMessage(code);
  for (;;) CorePumpMessage();
}

int32_t CursorMain() {
  char path[3 * CORE_PATH_BUFFER];
  std::snprintf(path, sizeof path, "%s%s%s", DataDrive, DataRoot, DataPaletteName);
  if (!LoadPalFile(path, GamePalette)) Quit(5);
  ApplyPalette(GamePalette);
  Compose();
  if (gCursorCount < 1) Quit(4);

  CursorUpdateMode = 0;
  CursorSetPorts(&WorkPort, &ScreenPort);
  CursorSpriteOn(0);
  CursorForceRedraw();

  const char* ready = std::getenv("CURSOR_APP_READY");
  const char* release = std::getenv("CURSOR_APP_RELEASE");
  if (ready) std::filesystem::create_directories(ready);
  const long seconds = CommandLine[0] ? std::strtol(CommandLine, nullptr, 10) : 30;
  const DWORD start = timeGetTime();
  while (KeyCode != 8 && !(release && std::filesystem::exists(release)) &&
         timeGetTime() - start < static_cast<DWORD>(seconds) * 1000u) {
    CorePumpMessage();
    CursorForceRedraw();
    CursorEraseDeferred();
    // About a hundred passes a second, each presenting (and capturing) a frame.
    Sleep(10);
  }
  Quit(KeyCode == 8 ? 3 : 0);
}

}  // namespace

char AppTitle[24] = "Cursor Application";
char DataRoot[256] = "\\CursorData\\";
const char* AppClassName = "CursorAppClass";
int32_t AppMain() { return CursorMain(); }
