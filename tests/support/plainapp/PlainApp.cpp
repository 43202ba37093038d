// The plain hooks of the whole-program test applications: each program defines only its title,
// data root, class name and AppMain (and, when it does not take the plain one, its configuration
// block: PlainConfig.cpp).
#include "Core/anim/CAnimEng.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CCoreMem.h"
#include "Windows.h"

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
  return CreateWindowExA(0, AppClassName, AppTitle, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                         0, width, height, nullptr, nullptr, instance, nullptr);
}
int32_t AppAfterCreateWindow() { return 1; }
HACCEL AppGetAccelerators(HINSTANCE) { return nullptr; }
int32_t AppWindowMessageFilter(HWND, UINT, WPARAM, LPARAM, int32_t*, LRESULT*) { return 0; }
int32_t AppPausedMessageFilter() { return 0; }
int32_t AppExit() {
  AnimEngineDestroy();
  return MMDestroyManager();
}
int32_t AppSpareHook0() { return 0; }
int32_t AppSpareHook1() { return 1; }
