// A whole program on the engine: WinMain (Core), main (Win32Main) and an application of its own
// (the configuration block and the hooks below). It reports what start-up left (the command line,
// the data location) as a "startapp" effect, composes a screen in the work port, shows it, and
// then, by the words of its command line:
//   quit       returns from AppMain at once (WinMain then calls CoreExit)
//   hold       writes $START_APP_READY and pumps until $START_APP_RELEASE exists, then posts
//              WM_QUIT with 0
//   (default)  pumps until Escape, then posts WM_QUIT with 3
#include <filesystem>
#include <string>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Windows.h"
#include "services/Effects.h"

namespace {

bool HasWord(const char* word) {
  std::string line = std::string(" ") + CommandLine + " ";
  return line.find(std::string(" ") + word + " ") != std::string::npos;
}

void Compose() {
  // Bands of colour in the work port, then the whole port on screen.
  for (int16_t band = 0; band < 8; ++band) {
    Rect16 r{static_cast<int16_t>(band * 80), 0, static_cast<int16_t>(band * 80 + 80), 480};
    PortFillRect(&WorkPort, &r, static_cast<uint8_t>(16 + band));
  }
  BitBlit(&ScreenPort, 0, 0, ScreenWidth, ScreenHeight, &WorkPort, 0, 0);
}

int32_t StartMain() {
  w32::Effect("startapp")
      .Str("commandLine", CommandLine)
      .Str("dataRoot", DataRoot)
      .Str("dataDrive", DataDrive)
      .Str("prefixes", std::string(DriveStrings[0]) + DriveStrings[1] + DriveStrings[2] +
                           DriveStrings[3] + DriveStrings[4])
      .Emit();
  Compose();
  if (HasWord("quit")) return 0;
  if (HasWord("hold")) {
    const char* ready = getenv("START_APP_READY");
    const char* release = getenv("START_APP_RELEASE");
    if (ready) std::filesystem::create_directories(ready);
    while (!release || !std::filesystem::exists(release)) CorePumpMessage();
    PostQuitMessage(0);
  } else {
    while (KeyCode != 8) CorePumpMessage();
    PostQuitMessage(3);
  }
  for (;;) CorePumpMessage();
}

}  // namespace

char AppTitle[24] = "Start Application";
char DataRoot[256] = "\\StartData\\";
const char* AppClassName = "StartAppClass";
int32_t AppMain() { return StartMain(); }
