// The main window's procedure and the input state.
#include "Core/platform/CoreWndProc.h"

#include "Core/display/Core2DD.h"
#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/sound/Corecd.h"
#include "Core/sound/Sounds.h"
#include "Core/sprites/corecur.h"
#include "MMSystem.h"

// Turns window messages into shared input state and keeps palette and picture right as the window
// is activated or repainted. AppWindowMessageFilter sees each message first and may end its
// handling. Mouse messages store the position, then the button flags; a press remembers the hot
// spot under the mouse, and a release makes it a click only when the mouse is still over it.
// WM_DESTROY leads into CoreExit, and CoreExiting then keeps later messages away from the released
// palette and ports.
MouseRecord MouseState;
uint8_t KeyCode;
uint8_t TypedChar;
// While this is not 0, button down and up messages only update the position, and a move reports no
// button but the left. Double clicks do not look at it.
int32_t ButtonLock;
int16_t DoubleClickAsClick;
int16_t PaintHold;
// 1-based index of the hot spot held since the press, 0 for none. Left and right have separate
// pairs, so both buttons can be held at once.
int16_t PressedButton;
int16_t RightPressedButton;
// Set only by a release over the pressed hot spot; nothing here puts it back to 0.
int16_t ClickedButton;
int16_t RightClickedButton;

uint8_t CoreKeyCodeOf(WPARAM key) {
  switch (key) {
    case VK_UP: return 1;
    case VK_DOWN: return 2;
    case VK_LEFT: return 3;
    case VK_RIGHT: return 4;
    case VK_DELETE: return 5;
    case VK_SHIFT: return 6;
    case VK_CONTROL: return 7;
    case VK_ESCAPE: return 8;
    case VK_SPACE: return 9;
    case VK_F2: return 10;
    case VK_RETURN: return 11;
    case VK_NUMPAD0: return 21;
    default:
      // The digits 1 to 9 fill codes 12 to 20, just below the 21 of VK_NUMPAD0: VK_NUMPAD5 gives
      // 12 + 4 = 16.
      if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)
        return static_cast<uint8_t>(12 + (key - VK_NUMPAD1));
      return 0;
  }
}

namespace {

// The entry of a 1-based hot-spot index, or null when the index is outside the table as it now
// stands (the table may have been replaced since the press).
const ButtonEntry* EntryOf(int16_t index) {
  if (index < 1 || index > ButtonTable.count || index > BUTTON_SLOTS) return nullptr;
  return &ButtonTable.entries[index - 1];
}

// The last enabled entry under the mouse, 1-based; 0 for none.
int16_t HitButton() {
  const Point16 point{MouseState.x, MouseState.y};
  int16_t hit = 0;
  int16_t count = ButtonTable.count;
  if (count > BUTTON_SLOTS) count = BUTTON_SLOTS;
  // There is no early exit, so the later entry wins where areas overlap: if i = 1 and i = 4 both
  // contain the point, hit becomes 2, then 5.
  for (int16_t i = 0; i < count; ++i) {
    const ButtonEntry& e = ButtonTable.entries[i];
    if (e.disabled == 0 && RectHasPoint(point, &e.area) == 1) hit = static_cast<int16_t>(i + 1);
  }
  return hit;
}

// A hot spot still recorded from an earlier press is redrawn with state 0 first, so it does not
// stay drawn as pressed when its release never came. Entries of a type other than 0 are recorded
// but not drawn. DrawButton counts from 0, hence the - 1.
void Press(int16_t& pressed) {
  if (const ButtonEntry* e = EntryOf(pressed); e && e->type == 0) DrawButton(pressed - 1, 0);
  pressed = HitButton();
  if (const ButtonEntry* e = EntryOf(pressed); e && e->type == 0) {
    DrawButton(pressed - 1, 1);
    gCursorRedraw = 1;
    CursorRefresh();
  }
}

void Release(int16_t& pressed, int16_t& clicked) {
  if (pressed == 0) return;
  const ButtonEntry* e = EntryOf(pressed);
  if (!e) {
    // Pressed in a table that has since changed: nothing of it is left to draw or click.
    pressed = 0;
    return;
  }
  if (e->type == 0) DrawButton(pressed - 1, 0);
  // With 3 pressed, a release over 3 sets clicked to 3; over another hot spot or none, clicked
  // keeps its earlier value. HitButton skips disabled entries, so one disabled during the press
  // gives no click.
  if (HitButton() == pressed) {
    clicked = pressed;
    gCursorRedraw = 1;
    CursorRefresh();
  }
  pressed = 0;
}

void TakePosition(HWND window, LPARAM lParam) {
  // The final cast brings back the sign of a position left of or above the client area: with an
  // origin of 0, a word of 0xFFFB is 65531 and becomes -5.
  MouseState.x = static_cast<int16_t>(static_cast<uint16_t>(LOWORD(lParam)) - WindowOrigin.x);
  MouseState.y = static_cast<int16_t>(static_cast<uint16_t>(HIWORD(lParam)) - WindowOrigin.y);
  MouseState.window = window;
}

void RealiseInMainDc() {
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
  // Makes the next RealizePalette map every colour afresh, which is needed after the change of
  // system palette use above.
  UnrealizeObject(ScreenPaletteHandle);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);
}

}  // namespace

void HotSpotPress() { Press(PressedButton); }
void HotSpotRelease() { Release(PressedButton, ClickedButton); }
void HotSpotPressRight() { Press(RightPressedButton); }
void HotSpotReleaseRight() { Release(RightPressedButton, RightClickedButton); }

LRESULT CALLBACK CoreWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  int32_t useDefault = 0;
  LRESULT result = 0;
  if (AppWindowMessageFilter(window, message, wParam, lParam, &useDefault, &result) != 0) {
    return useDefault ? DefWindowProcA(window, message, wParam, lParam) : result;
  }

  switch (message) {
    case WM_DESTROY:
      KillTimer(window, CORE_TIMER_ID);
      CDAudioCommand(1, 0, 0, 0);
      // CoreExit then finds no context to destroy.
      if (UseDirDraw == 1) DDReleasePorts();
      ChangeDisplaySettingsA(nullptr, 0);
      // Does not return, so control cannot fall into the next case. If CoreExit is already
      // releasing the engine, this second entry ends the process at once.
      CoreExit();

    case WM_ACTIVATE:
      // The whole wParam is compared, so an activation whose high word marks the window as
      // minimised is ignored too.
      if (wParam != WA_ACTIVE && wParam != WA_CLICKACTIVE) return 0;
      // Lets CorePauseLoop end. WM_ACTIVATE is sent, not posted, so it arrives during that loop's
      // PeekMessageA without passing AppPausedMessageFilter.
      PauseFlag = 0;
      // While the engine goes down there is no palette or cursor left to restore.
      if (CoreExiting) return 0;
      RealiseInMainDc();
      if (wParam == WA_ACTIVE) CursorRefresh();
      if (RequesterActive) {
        WaitTicks(5);
        PortCopyRect(&PicPort, &ScreenPort, &RequesterRect, &RequesterRect);
      }
      return 0;

    case WM_PAINT: {
      // The paint request is validated in every case, so that it is not made again and again.
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      if (window == MainWindow) {
        if (!PaintHold && !CoreExiting)
          BitBlit(&ScreenPort, 0, 0, ScreenWidth, ScreenHeight, &WorkPort, 0, 0);
        EndPaint(window, &ps);
      } else {
        EndPaint(window, &ps);
        LogErr("Wrong Window", __FILE__, __LINE__);
      }
      return 0;
    }

    case WM_SYSCOLORCHANGE:
    case WM_PALETTEISCHANGING:
      if (CoreExiting) return 0;
      SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
      RealizePalette(ScreenPort.dc);
      return 0;

    case WM_QUERYNEWPALETTE: return 0;

    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) == MainWindow)
        return DefWindowProcA(window, message, wParam, lParam);
      return 0;

    case WM_ACTIVATEAPP:
      if (wParam != 0 && !PaintHold && !CoreExiting) {
        HDC dc = GetDC(MainWindow);
        SelectPalette(dc, ScreenPaletteHandle, FALSE);
        RealizePalette(dc);
        RealizePalette(ScreenPort.dc);
        ReleaseDC(MainWindow, dc);
      }
      return 0;

    case WM_DISPLAYCHANGE: {
      const int16_t bits = static_cast<int16_t>(wParam);
      const int16_t width = static_cast<int16_t>(LOWORD(lParam));
      if (bits != 8 || (width != 640 && width != 800 && width != 1024)) {
        LogErr("* Display Change *", __FILE__, __LINE__);
        return 0;
      }
      RECT client{};
      GetClientRect(MainWindow, &client);
      // Enters this procedure again before returning. The switch has no WM_SIZE case, so the
      // message is for AppWindowMessageFilter, else DefWindowProcA gets it.
      SendMessageA(MainWindow, WM_SIZE, SIZE_RESTORED,
                   MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
      return 0;
    }

    case WM_KEYDOWN:
      if (uint8_t code = CoreKeyCodeOf(wParam)) KeyCode = code;
      return 0;

    case WM_KEYUP:
      // Only these keys clear KeyCode when released. Other codes, such as 8 for Escape, stay until
      // another coded key replaces them or one of these goes up.
      switch (wParam) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_DELETE: KeyCode = 0; break;
        default: break;
      }
      return 0;

    case WM_CHAR: TypedChar = static_cast<uint8_t>(wParam & 0xFF); return 0;

    case WM_MOUSEMOVE:
      if (!PauseFlag) {
        TakePosition(window, lParam);
        // The flags are rebuilt from wParam on each move, so a button released where this window
        // got no message does not stay set.
        MouseState.any = MouseState.left = MouseState.middle = MouseState.right = 0;
        if (wParam & MK_LBUTTON) MouseState.any = MouseState.left = 1;
        if (!ButtonLock) {
          if (wParam & MK_RBUTTON) MouseState.any = MouseState.right = 1;
          if (wParam & MK_MBUTTON) MouseState.any = MouseState.middle = 1;
        }
      }
      MouseState.moved = 1;
      return 0;

    case WM_LBUTTONDOWN:
      // The position is stored before HotSpotPress, because HitButton tests MouseState and not the
      // message.
      TakePosition(window, lParam);
      if (!ButtonLock) {
        MouseState.any = 1;
        MouseState.left = 1;
        MouseState.leftReleased = 0;
        HotSpotPress();
        MouseState.leftPressed = 1;
      }
      return 0;

    case WM_LBUTTONUP:
      TakePosition(window, lParam);
      if (!ButtonLock) {
        MouseState.any = 0;
        MouseState.left = 0;
        MouseState.leftReleased = 1;
        HotSpotRelease();
        MouseState.leftPressed = 0;
      }
      return 0;

    case WM_LBUTTONDBLCLK:
      TakePosition(window, lParam);
      MouseState.any = 0;
      MouseState.left = 0;
      if (DoubleClickAsClick) {
        MouseState.leftPressed = 1;
        MouseState.leftReleased = 1;
        // The double click stands in for the second button-down message. Pressing and releasing
        // here leaves PressedButton at 0, so the button-up that follows finds nothing to release
        // and gives no second click.
        HotSpotPress();
        HotSpotRelease();
      } else {
        MouseState.doubleClick = 1;
      }
      return 0;

    case WM_RBUTTONDOWN:
      TakePosition(window, lParam);
      if (!ButtonLock) {
        MouseState.any = 1;
        MouseState.right = 1;
        MouseState.rightPressed = 1;
        MouseState.leftPressed = 0;
        HotSpotPressRight();
      }
      return 0;

    case WM_RBUTTONUP:
      TakePosition(window, lParam);
      if (!ButtonLock) {
        MouseState.any = 0;
        MouseState.right = 0;
        MouseState.rightPressed = 0;
        MouseState.rightReleased = 1;
        MouseState.leftPressed = 0;
        HotSpotReleaseRight();
      }
      return 0;

    case MM_MCINOTIFY:
      // Only a command that ran to its end reaches the sound engine; superseded, aborted and
      // failed ones go to the default handling.
      if (wParam != MCI_NOTIFY_SUCCESSFUL) return DefWindowProcA(window, message, wParam, lParam);
      if (CS_IsSoundEngineReady()) CS_MIDINotify();
      return 0;

    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
