// A whole program on the engine that shows a screen and then idles in the pump, as the launcher
// does while nobody touches it: a pump step per pass and nothing else, for the number of seconds
// on its command line (10 when none is given). Run by bench/pump/idle (CPU and wake-ups a second).
#include <cstdio>
#include <cstdlib>

#include "Core/display/Coregraf.h"
#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Windows.h"

namespace {

[[noreturn]] void Quit(int code) {
  PostQuitMessage(code);
  for (;;) CorePumpMessage();
}

int32_t IdleMain() {
  char path[3 * CORE_PATH_BUFFER];
  std::snprintf(path, sizeof path, "%s%s%s", DataDrive, DataRoot, DataPaletteName);
  if (!LoadPalFile(path, GamePalette)) Quit(5);
  ApplyPalette(GamePalette);
  for (int i = 0; i < 8; ++i) {
    Rect16 r{(int16_t)(i * 80), 0, (int16_t)(i * 80 + 80), 480};
    PortFillRect(&WorkPort, &r, (uint8_t)(16 + i));
  }
  BitBlit(&ScreenPort, 0, 0, ScreenWidth, ScreenHeight, &WorkPort, 0, 0);
  const long seconds = CommandLine[0] ? std::strtol(CommandLine, nullptr, 10) : 10;
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < static_cast<DWORD>(seconds) * 1000u) CorePumpMessage();
  Quit(0);
}

}  // namespace

char AppTitle[24] = "Idle Application";
char DataRoot[256] = "\\IdleData\\";
const char* AppClassName = "IdleAppClass";
int32_t AppMain() { return IdleMain(); }
