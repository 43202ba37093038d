// Engine start-up and the one exit routine.
#include "Core/platform/CoreInit.h"

#include "Core/anim/CAnimEng.h"
#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/display/DDPal.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "Core/sound/Corecd.h"
#include "Core/sound/Sounds.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/corecur.h"
#include "Crt.h"
#include "MMSystem.h"
#include "WinG.h"

HWND MainWindow;
HACCEL AccelTable;
HINSTANCE AppInstance;
int16_t ScreenWidth;
int16_t ScreenHeight;
int16_t DisplayPlanes;
int32_t SystemMenuHeight;
int32_t SystemCursorHeight;
LONG DialogBaseUnits;
WNDCLASSA CoreWindowClass;
HCURSOR CursorHandles[CORE_CURSOR_SLOTS];
uint8_t* WorkBuffers[WORK_BUFFER_COUNT];
int16_t CoreExiting;

const WorkBufferSpec kWorkBufferTable[WORK_BUFFER_COUNT] = {
    {100000, 0}, {120000, 0}, {100000, 0}, {100000, 4}, {100000, 4}, {1024, 4},
    {1024, 4},   {1024, 4},   {1024, 4},   {1024, 4},   {1024, 4},   {1024, 4},
    {100000, 0}, {500000, 0}, {100000, 0}, {1024, 0},
};

namespace {

// The exit status fixed at the first entry of CoreExit.
UINT gExitStatus;

// The screen palette realised in the screen port's device context with the given system
// palette use.
void RealiseScreenPalette(UINT use) {
  SetSystemPaletteUse(ScreenPort.dc, use);
  UnrealizeObject(ScreenPaletteHandle);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);
}

// The six WinG ports in their release order.
Port* const kReleaseOrder[] = {&ScreenBufferPort, &WorkPort,   &PicPort,
                               &PristinePort,     &ButtonPort, &GeneralPort};

void ReleasePorts() {
  for (Port* p : kReleaseOrder) {
    if (!p->dc) continue;
    SelectObject(p->dc, p->prevBitmap);
    if (p->bitmap) {
      DeleteObject(p->bitmap);
      p->bitmap = nullptr;
    }
    DeleteDC(p->dc);
    p->dc = nullptr;
    p->prevBitmap = nullptr;
    p->pixels = nullptr;
  }
}

void FreeWorkBuffer(int index) {
  if (!WorkBuffers[index]) return;
  CORE_FREE_PTR(WorkBuffers[index]);
  WorkBuffers[index] = nullptr;
  if (index == 1) ChrFontMemory = nullptr;
}

void DeleteScreenPalette() {
  if (!ScreenPaletteHandle) return;
  DeleteObject(ScreenPaletteHandle);
  ScreenPaletteHandle = nullptr;
}

// Reads the depth of a device context.
void ReadDepth(HDC dc) {
  DisplayBitsPerPixel = static_cast<int16_t>(GetDeviceCaps(dc, BITSPIXEL));
  DisplayPlanes = static_cast<int16_t>(GetDeviceCaps(dc, PLANES));
}

void LoadCursors() {
  int16_t count = static_cast<int16_t>(CursorCount);
  if (count > CORE_CURSOR_SLOTS) count = CORE_CURSOR_SLOTS;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t id = CursorTable[i];
    if (id == 0) {
      CursorHandles[0] = LoadCursorA(nullptr, IDC_ARROW);
    } else if (id == 1) {
      CursorHandles[1] = LoadCursorA(nullptr, IDC_WAIT);
    } else {
      CursorHandles[i] = LoadCursorA(AppInstance, MAKEINTRESOURCEA(id));
    }
  }
  // The software cursor follows the window procedure's mouse position.
  CursorSetMouseSource(&MouseState.x, &MouseState.y);
}

}  // namespace

void CoreFitPortsToClient() {
  RECT client{};
  GetClientRect(MainWindow, &client);
  const int16_t w = static_cast<int16_t>(client.right), h = static_cast<int16_t>(client.bottom);
  const Rect16 r{0, 0, w, h};
  ScreenRect = r;
  PictureRect = r;
  ScreenPort.rect = r;
  ScreenPort.width = w;
  ScreenPort.height = h;
  // The work port keeps its bitmap and pitch: it never grows past the size it was made with.
  const Rect16 made = PortSizeTable[PORT_SIZE_WORK];
  WorkPort.width = w < made.right ? w : made.right;
  WorkPort.height = h < made.bottom ? h : made.bottom;
  WorkPort.rect = Rect16{0, 0, WorkPort.width, WorkPort.height};
}

void CoreEmptyHook() {}

void CheckVideoMode() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  ReleaseDC(desktop, dc);
  if ((w == 640 && h == 480) || (w == 800 && h == 600) || (w == 1024 && h == 768)) return;
  LogErr("GullWing can't run in the current video mode", __FILE__, __LINE__);
  ExitProcess(1);
}

void CoreRegisterClass(HINSTANCE instance, HINSTANCE previousInstance) {
  if (!previousInstance) {
    if (AppRegisterClass(&CoreWindowClass, CoreWndProc, instance) == 0) return;
    RegisterClassA(&CoreWindowClass);
    InitCommonControls();
  }
  SystemMenuHeight = GetSystemMetrics(SM_CYMENU);
  SystemCursorHeight = GetSystemMetrics(SM_CYCURSOR);
  DialogBaseUnits = GetDialogBaseUnits();
}

int CoreCentreWindow() {
  RECT desktop{}, window{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(MainWindow, &window);
  const int16_t w = static_cast<int16_t>(window.right - window.left);
  const int16_t h = static_cast<int16_t>(window.bottom - window.top);
  // An arithmetic shift rounds toward minus infinity.
  const int left = (desktop.left + desktop.right - w) >> 1;
  const int top = (desktop.top + desktop.bottom - h) >> 1;
  return MoveWindow(MainWindow, left, top, w, h, TRUE);
}

int16_t CoreAllocWorkBuffers() {
  for (int i = 0; i < WORK_BUFFER_COUNT; ++i) {
    WorkBuffers[i] = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, kWorkBufferTable[i].bytes));
    if (!WorkBuffers[i]) FatalError(1, 0, kWorkBufferTable[i].fatalNumber);
  }
  // Buffer 2 holds the bitmap fonts.
  ChrFontMemory = WorkBuffers[1];
  // The screen port's surface index and lock count, the port bitmap header and colours, and the
  // six WinG ports.
  return CreateWinGPorts();
}

void CoreCreateSurfaces() {
  MainWindow = AppCreateWindow(AppInstance, ScreenWidth, ScreenHeight);
  if (!MainWindow) {
    // Nothing can be drawn or released through a window that does not exist.
    LogErr("Unable to create the main window!", __FILE__, __LINE__);
    ExitProcess(1);
  }
  ScreenPort.window = MainWindow;
  ScreenPort.dc = GetDC(MainWindow);
  AppAfterCreateWindow();
  ReadDepth(ScreenPort.dc);

  WindowOrigin = Point16{0, 0};
  ScreenPort.rect = Rect16{0, 0, ScreenWidth, ScreenHeight};
  ScreenPort.width = ScreenWidth;
  ScreenPort.height = ScreenHeight;
  ScreenPort.font = -1;
  RealiseScreenPalette(SYSPAL_NOSTATIC);
  if (UseDirDraw == 1) {
    // One windowed context with one back buffer; its palette object is attached to nothing.
    gCoreDD =
        CoreDDCreate(MainWindow, ScreenPort.width, ScreenPort.height, DisplayBitsPerPixel, 0, 1);
    if (!gCoreDD) {
      LogErr("Unable to create DirDraw object!!!", __FILE__, __LINE__);
      CoreExit();
    }
    SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
    gCoreDD->palette = DDPalCreate(gCoreDD->directDraw, ScreenPalette.palPalEntry, 256, 0, 0);
    if (!gCoreDD->palette) {
      LogErr("Failed to create palette!", __FILE__, __LINE__);
      CoreExit();
    }
  }

  if (!WinGRecommendDIBFormat(PortBitmapInfoPtr()) || PortBitmapInfo.bmiHeader.biBitCount != 8) {
    FatalError(1, 0, 0);
  }
  DibOrientation = PortBitmapInfo.bmiHeader.biHeight < 0 ? -1 : 1;
  if (CoreAllocWorkBuffers() == 0) FatalError(1, 0, 0);
}

int16_t CoreCreateMainWindow(HINSTANCE instance, HINSTANCE previousInstance, int16_t show) {
  CreateGamePalette();
  CoreCreateSurfaces();
  if (previousInstance) {
    LogErr("Sorry! Only one game at a time!", __FILE__, __LINE__);
    return 0;
  }
  FlcStopFlag = 0;
  CoreCentreWindow();
  if (show == 1) {
    ShowWindow(MainWindow, SW_SHOWNORMAL);
    UpdateWindow(MainWindow);
  }
  AccelTable = AppGetAccelerators(instance);
  crt::srand(CoreGetTime());
  ChrFontLoadAll();
  return 1;
}

void CoreInit(HINSTANCE instance, HINSTANCE previousInstance) {
  PlatformKind = GetPlatformKind();
  CoreSettingsNames();
  char value[512] = {};
  if (CoreReadSetting("UseDirDraw", value)) {
    value[sizeof value - 1] = 0;
    UseDirDraw = strcmp(value, "TRUE") == 0 ? 1 : 0;
  }
  AppEarlyInit();
  CheckVideoMode();

  TickTime = static_cast<int32_t>(timeGetTime());
  LastTickTime = 0;

  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  ReadDepth(dc);
  ScreenWidth = static_cast<int16_t>(GetDeviceCaps(dc, HORZRES));
  ScreenHeight = static_cast<int16_t>(GetDeviceCaps(dc, VERTRES));
  ReleaseDC(desktop, dc);
  if (DisplayBitsPerPixel != 8 || DisplayPlanes != 1) {
    MessageBoxA(MainWindow, "This application must be run in 256 color mode!", "Error!",
                MB_ICONERROR);
    ExitProcess(1);
  }
  CoreEmptyHook();

  CoreRegisterClass(instance, previousInstance);
  AppInstance = instance;
  CoreCreateMainWindow(instance, previousInstance, 1);

  const UINT period = PlatformKind == PLATFORM_NT ? CORE_TIMER_PERIOD_NT : CORE_TIMER_PERIOD;
  if (SetTimer(MainWindow, CORE_TIMER_ID, period, CoreTimerProc) == 0) {
    LogErr("Too many clocks or timers!", __FILE__, __LINE__);
    ExitProcess(1);
  }
  CoreCentreWindow();
  ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
  UpdateWindow(MainWindow);
  CoreFitPortsToClient();

  gCDDevice = CDAudioOpen();
  LoadCursors();
  if (InitSprites() == 0) {
    LogErr("Failed to Init Sprites", __FILE__, __LINE__);
    CoreExit();
  }
}

void CoreExit() {
  if (CoreExiting) {
    // Reached again from inside the release (a box's message loop, a WM_DESTROY): the first call
    // has already begun to take the engine down.
    ExitProcess(gExitStatus);
  }
  CoreExiting = 1;
  // The wParam of the last message the pump removed: the quit code after WM_QUIT, 0 when no
  // message was removed yet.
  gExitStatus = static_cast<UINT>(CoreMsg.wParam);

  ClipCursor(nullptr);
  CursorFreeBuffers();
  if (MouseState.hidden) ShowMouse();
  if (UseDirDraw == 1) DDReleasePorts();
  ReleasePorts();
  for (int i = 0; i < WORK_BUFFER_COUNT; ++i) FreeWorkBuffer(i);
  FreeSpriteSlotBlock();
  if (ScreenPort.dc) RealiseScreenPalette(SYSPAL_STATIC);
  sndPlaySoundA(nullptr, 0);
  DeleteScreenPalette();
  CDAudioCommand(8, 0, 0, 0);
  ReleaseCapture();
  AppExit();
  CS_CloseSoundEngine();
  LogClose();
  ReleaseMutex(InstanceMutex);
  // Everything is released; nothing runs after the process ends.
  CoreExiting = 0;
  ExitProcess(gExitStatus);
}

BOOL CoreFreeSurfaces() {
  ReleasePorts();
  for (int i = 0; i < WORK_BUFFER_COUNT; ++i) {
    // The misc area (13) and the sprite save pool (14) stay.
    if (i == 12 || i == 13) continue;
    FreeWorkBuffer(i);
  }
  sndPlaySoundA(nullptr, 0);
  DeleteScreenPalette();
  return ReleaseCapture();
}
