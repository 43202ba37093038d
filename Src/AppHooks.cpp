// The launcher's application hooks, its configuration block and its string resources.
#include "Core/platform/AppHooks.h"

#include "Core/anim/CAnimEng.h"
#include "Core/platform/CCoreMem.h"
#include "Src/event.h"

// ---------------------------------------------------------------- configuration block

char AppTitle[24] = "Gullwing Launcher";
char DataRoot[256] = "\\GullWing\\";
// Items of the block that nothing reads.
char IndexFilePath[56] = "\\Gullwing\\IDX\\GWing.idx";

// Three small regions of the program's own memory for the memory manager's blocks 1 to 3.
static uint8_t gMMRegion1[10], gMMRegion2[10], gMMRegion3[10];
void* MMRegionAddresses[4] = {nullptr, gMMRegion1, gMMRegion2, gMMRegion3};
int32_t MMRegionSizes[4] = {0, 10, 10, 10};
int32_t MMChunkSizes[4] = {0, 4, 4, 4};

Rect16 PortSizeTable[PORT_SIZE_COUNT] = {
    {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
    {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1472, 736},
};

const char* PictureNames[26] = {"Pallete", "Pallete", "", "", "", "", "", "",     "",
                                "",        "",        "", "", "", "", "", "",     "",
                                "",        "",        "", "", "", "", "", nullptr};
const char* TalkNames[10] = {"demotalk", "", "", "", "", "", "", "", "", nullptr};

const char* ChrFontFileNames[6] = {"icfont10.chr", "icfont12.chr", "icfont18.chr",
                                   "icfont24.chr", "icfont30.chr", nullptr};

const char* ObjectFileNames[4] = {"grass.obj", "hill.obj", " ", nullptr};

int32_t SpriteSlotSizes[40] = {
    0,     102400, 25600,  25600, 102400, 25600, 25600, 25600, 25600, 25600,
    25600, 25600,  25600,  25600, 25600,  25600, 25600, 25600, 25600, 25600,
    25600, 25600,  25600,  25600, 25600,  25600, 25600, 25600, 25600, 25600,
    25600, 102400, 102400, 25600, 25600,  25600, 25600, 25600, 25600, 25600,
};

char DataPaletteName[16] = "GWing.pal";

int32_t CursorCount = 3;
int16_t CursorTable[3] = {0, 1, 128};

Rect16 ScreenSizeRect = {0, 0, 1024, 768};
const char* SpriteFileNames[10] = {"cursors.spr", nullptr, "", "", "", "", "", "", "", ""};

const char* AppClassName = "GullWingClass";

// ---------------------------------------------------------------- string resources

// The program's string table, in place before WinMain runs, as a resource section would be.
namespace {
const struct LauncherStrings {
  LauncherStrings() {
    w32::RegisterStringTable({
        {LAUNCHER_STRING_QUIT, "Do you really want to quit?"},
        {LAUNCHER_STRING_NEED_CD, "The CD must be in the drive for this application to operate."},
    });
  }
} gLauncherStrings;
}  // namespace

// ---------------------------------------------------------------- hooks

int32_t AppEarlyInit() { return 1; }

int32_t AppRegisterClass(WNDCLASSA* windowClass, WNDPROC windowProc, HINSTANCE instance) {
  windowClass->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
  windowClass->lpfnWndProc = windowProc;
  windowClass->cbClsExtra = 0;
  windowClass->cbWndExtra = 0;
  windowClass->hInstance = instance;
  windowClass->hIcon = nullptr;
  windowClass->hCursor = nullptr;
  windowClass->hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass->lpszMenuName = nullptr;
  windowClass->lpszClassName = AppClassName;
  return 1;
}

HWND AppCreateWindow(HINSTANCE instance, int width, int height) {
  // A full-screen popup; the low style bit 8 is part of the launcher's style as it always was.
  const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x8;
  return CreateWindowExA(0, AppClassName, AppTitle, style, 0, 0, width, height, nullptr, nullptr,
                         instance, nullptr);
}

int32_t AppAfterCreateWindow() { return 1; }

HACCEL AppGetAccelerators(HINSTANCE) { return nullptr; }

int32_t AppWindowMessageFilter(HWND, UINT, WPARAM, LPARAM, int32_t*, LRESULT*) { return 0; }

int32_t AppPausedMessageFilter() { return 0; }

int32_t AppMain() { LauncherStart(); }

int32_t AppExit() {
  // The animation engine first, then the memory manager.
  AnimEngineDestroy();
  return MMDestroyManager();
}

int32_t AppSpareHook0() { return 0; }
int32_t AppSpareHook1() { return 1; }
