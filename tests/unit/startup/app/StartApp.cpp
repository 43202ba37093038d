// A whole program on the engine: WinMain (Core), main (Win32Main) and an application of its own
// (the configuration block and the hooks below). It reports what start-up left (the command line, the data location) as a
// "startapp" effect, composes a screen in the work port, shows it, and then, by the words of its
// command line:
//   quit       returns from AppMain at once (WinMain then calls CoreExit)
//   hold       writes $START_APP_READY and pumps until $START_APP_RELEASE exists, then posts
//              WM_QUIT with 0
//   (default)  pumps until Escape, then posts WM_QUIT with 3
#include <filesystem>
#include <string>

#include "Core/anim/CAnimEng.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/CCoreMem.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Windows.h"
#include "backend/Effects.h"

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
static uint8_t gRegion1[16], gRegion2[16], gRegion3[16];
void* MMRegionAddresses[4] = {nullptr, gRegion1, gRegion2, gRegion3};
int32_t MMRegionSizes[4] = {0, 16, 16, 16};
int32_t MMChunkSizes[4] = {0, 4, 4, 4};
Rect16 PortSizeTable[PORT_SIZE_COUNT] = {
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480},
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480},
};
const char* PictureNames[26] = {nullptr};
const char* ChrFontFileNames[6] = {nullptr};
const char* ObjectFileNames[4] = {nullptr};
int32_t SpriteSlotSizes[40] = {0};
char DataPaletteName[16] = "GWING.pal";
int32_t CursorCount = 2;
int16_t CursorTable[2] = {0, 1};
const char* AppClassName = "StartAppClass";

int32_t AppEarlyInit() { return 1; }
int32_t AppRegisterClass(WNDCLASSA* windowClass, WNDPROC windowProc, HINSTANCE instance) {
  *windowClass = WNDCLASSA{};
  windowClass->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  windowClass->lpfnWndProc = windowProc;
  windowClass->hInstance = instance;
  windowClass->hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass->lpszClassName = AppClassName;
  return 1;
}
HWND AppCreateWindow(HINSTANCE instance, int width, int height) {
  return CreateWindowExA(0, AppClassName, AppTitle, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                         width, height, nullptr, nullptr, instance, nullptr);
}
int32_t AppAfterCreateWindow() { return 1; }
HACCEL AppGetAccelerators(HINSTANCE) { return nullptr; }
int32_t AppMain() { return StartMain(); }
int32_t AppWindowMessageFilter(HWND, UINT, WPARAM, LPARAM, int32_t*, LRESULT*) { return 0; }
int32_t AppPausedMessageFilter() { return 0; }
int32_t AppExit() {
  AnimEngineDestroy();
  return MMDestroyManager();
}
int32_t AppSpareHook0() { return 0; }
int32_t AppSpareHook1() { return 1; }
