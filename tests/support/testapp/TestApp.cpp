// The test application's configuration block and hooks.
#include "testapp/TestApp.h"

#include "Core/platform/AppHooks.h"

// Plain writable globals, which testapp::Reset leaves alone: a test that changes one must put it
// back itself.
char AppTitle[24] = "Test Application";
char DataRoot[256] = "\\TestData\\";

static uint8_t gRegion1[64], gRegion2[64], gRegion3[64];
// The three MM tables run in parallel: index i means the same region in each. Entry 0 is null with
// zero sizes. The sizes of entries 1 to 3 must match the arrays above, 64 bytes each, which at a
// chunk size of 8 makes 8 chunks.
void* MMRegionAddresses[4] = {nullptr, gRegion1, gRegion2, gRegion3};
int32_t MMRegionSizes[4] = {0, 64, 64, 64};
int32_t MMChunkSizes[4] = {0, 8, 8, 8};

Rect16 PortSizeTable[PORT_SIZE_COUNT] = {
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480},
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 800, 600},
};
// Elements not listed are zero-initialised, so the remaining 23 pointers are null as well. The
// same holds for the two lists below.
const char* PictureNames[26] = {"pic0", "pic1", nullptr};
const char* ChrFontFileNames[6] = {"font10.chr", nullptr};
const char* ObjectFileNames[4] = {"obj0.obj", nullptr};
// Slots 1 to 3 have 1024, slot 0 and slots 4 to 39 have 0.
int32_t SpriteSlotSizes[40] = {0, 1024, 1024, 1024};
char DataPaletteName[16] = "TEST.pal";
// Must stay equal to the number of entries in CursorTable.
int32_t CursorCount = 2;
int16_t CursorTable[2] = {0, 1};
const char* AppClassName = "TestAppClass";

namespace testapp {

Calls calls;
Results results;
Bodies bodies;
std::function<void(HWND, UINT, WPARAM, LPARAM)> onWindowMessage;

// Assigning fresh structs also drops the installed functions, so a lambda that captured a finished
// test's locals cannot be called by the next test.
void Reset() {
  calls = Calls{};
  results = Results{};
  bodies = Bodies{};
  onWindowMessage = nullptr;
}

}  // namespace testapp

using testapp::bodies;
using testapp::calls;
using testapp::results;

int32_t AppEarlyInit() {
  // Counted before the body runs, so a body sees its own call in the count. The result is read
  // after the body, which may therefore still change it for this very call.
  ++calls.earlyInit;
  if (bodies.onEarlyInit) bodies.onEarlyInit();
  return results.earlyInit;
}

int32_t AppRegisterClass(WNDCLASSA* windowClass, WNDPROC windowProc, HINSTANCE instance) {
  ++calls.registerClass;
  // Runs before the structure is cleared and filled. The structure is filled even when the result
  // is set to 0.
  if (bodies.onRegisterClass) bodies.onRegisterClass();
  *windowClass = WNDCLASSA{};
  windowClass->style = CS_DBLCLKS | CS_OWNDC;
  windowClass->lpfnWndProc = windowProc;
  windowClass->hInstance = instance;
  windowClass->lpszClassName = AppClassName;
  return results.registerClass;
}

HWND AppCreateWindow(HINSTANCE instance, int width, int height) {
  ++calls.createWindow;
  if (bodies.onCreateWindow) bodies.onCreateWindow();
  // A null from the replacement is passed on as the hook's result. Without a replacement a real
  // popup is made, which needs AppClassName to be registered first.
  if (bodies.createWindow) return bodies.createWindow(instance, width, height);
  return CreateWindowExA(0, AppClassName, AppTitle, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                         instance, nullptr);
}

int32_t AppAfterCreateWindow() {
  ++calls.afterCreateWindow;
  if (bodies.onAfterCreateWindow) bodies.onAfterCreateWindow();
  return results.afterCreateWindow;
}

HACCEL AppGetAccelerators(HINSTANCE) {
  ++calls.getAccelerators;
  if (bodies.onGetAccelerators) bodies.onGetAccelerators();
  return results.accelerators;
}

int32_t AppMain() {
  ++calls.main;
  // With a body installed, results.main is not looked at.
  return bodies.main ? bodies.main() : results.main;
}

int32_t AppWindowMessageFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               int32_t* useDefault, LRESULT* result) {
  ++calls.windowMessageFilter;
  // The observer runs before the results are read, so it can choose the answer for the message it
  // is looking at.
  if (testapp::onWindowMessage) testapp::onWindowMessage(window, message, wParam, lParam);
  // With a result of 0 the two output variables keep what the caller put there.
  if (results.windowMessageFilter != 0) {
    *useDefault = results.filterUseDefault;
    *result = results.filterResult;
  }
  return results.windowMessageFilter;
}

int32_t AppPausedMessageFilter() {
  ++calls.pausedMessageFilter;
  return bodies.pausedMessageFilter ? bodies.pausedMessageFilter() : results.pausedMessageFilter;
}

int32_t AppExit() {
  ++calls.exit;
  return bodies.exit ? bodies.exit() : results.exit;
}

int32_t AppSpareHook0() { return 0; }
int32_t AppSpareHook1() { return 1; }
