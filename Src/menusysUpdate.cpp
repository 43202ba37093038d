// The menu update: one frame of input, drawing, hints and the present.
#include "Core/display/CoreMessage.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Core/sprites/corecur.h"
#include "Src/menusys.h"

// Runs one frame: drag, buttons, hover and keys first, then animation, drawing, hints and the copy
// to the screen. The caller's menu and item carry the pressed pair from call to call, with 0 for
// none. Keys activate items by setting MouseState.leftReleased, which ButtonStep takes as a mouse
// release on the next call. ChangedRect grows through the setters and is emptied at the end; a
// call that ends in KeyStep skips this, so its area carries over.
int16_t gMenuDragging = 0;
int16_t gHotkeyPending = 0;

namespace {

constexpr int16_t K = MENU_UNCHANGED;
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;

bool IsPressedLook(int16_t type) {
  return type == MIT_PICTURE || type == MIT_TEXT_BUTTON || type == MIT_DROP_BUTTON;
}

// The menu's rectangle into the changed rectangle.
void ClipMenuRect(int16_t menuId) {
  const Rect16 r = MenuAttrRect(menuId, 0);
  MenuClipToScreen(&r);
}

// The right button moves a menu's top-left corner to the mouse, its children riding on its
// right edge; the release raises it one step in front.
void DragStep(int16_t* menu) {
  const int16_t mx = MouseState.x, my = MouseState.y;
  int16_t hit = 0;
  const bool found = MenuHitTestMenu(mx, my, &hit) != 0;
  // Once a drag has begun it goes on even if the mouse is no longer over a menu.
  if (!found && !gMenuDragging) return;
  if (MouseState.right) {
    if (!gMenuDragging && found) {
      *menu = hit;
      gMenuDragging = 1;
      // 10 is a sort key for the length of the drag; the menu's own z is kept for the -4 at the
      // release.
      MenuSetVisual(hit, 0, K, K, K, 10, K, K, K);
    }
    if (gMenuDragging) {
      // Added before the move, because afterwards MenuAttrRect would give the new place and the
      // old one would not be presented.
      ClipMenuRect(*menu);
      MenuSetVisual(*menu, 0, K, K, K, K, K, mx, my);
    }
    int16_t width = 0;
    MenuGetAttr(*menu, 0, 14, &width);
    for (int i = 0; i <= DrawStackLast; ++i) {
      const DrawEntry& e = DrawStack[i];
      if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) continue;
      const MenuDef& m = MenuTable[e.menuIndex];
      if (m.parent == 0 || m.parent == m.id || m.parent != *menu) continue;
      ClipMenuRect(m.id);
      // With the mouse at 200 and a width of 120, children go to x 320. z is left alone, so
      // DrawStack is not sorted while this loop walks it.
      MenuSetVisual(m.id, 0, K, K, K, K, K, (int16_t)(mx + width), my);
    }
  }
  if (MouseState.rightReleased && gMenuDragging && !MouseState.rightPressed) {
    MenuSetVisual(*menu, 0, K, K, K, -4, K, mx, my);
    gMenuDragging = 0;
    *menu = 0;
  }
}

// A press hits the item once, shows its pressed look and plays its sound; a release over the
// item pressed activates it.
void ButtonStep(int16_t* menu, int16_t* item) {
  const int16_t mx = MouseState.x, my = MouseState.y;
  int16_t type = 0;
  if (MouseState.left || MouseState.right) {
    MenuDragSlider();
    // The pair stays set while the button is held, so the hit test and the sound happen once per
    // press.
    if (*menu == 0 && MenuHitTest(mx, my, menu, item)) {
      if (MenuGetAttr(*menu, *item, 10, &type) && IsPressedLook(type))
        MenuSetAttr(*menu, *item, 8, 1);
      MenuPlayItemSound(*menu, *item);
    }
    // Pressing anything but the field being edited ends the edit.
    if ((gEditMenu != -1 || gEditItem != -1) && (gEditMenu != *menu || gEditItem != *item))
      MenuEndEdit();
    MenuClosePopups();
    return;
  }
  if (!MouseState.leftReleased && !MouseState.rightReleased) return;
  MenuDragSlider();
  // The pressed look is taken off the old pair before the hit test below overwrites it.
  if (MenuGetAttr(*menu, *item, 10, &type) && IsPressedLook(type)) MenuSetAttr(*menu, *item, 8, 0);
  const MenuPair pressed = {*menu, *item};
  MenuHitTest(mx, my, menu, item);
  // Releasing elsewhere cancels the press, and the caller sees 0, 0.
  if (*menu != pressed.menu || *item != pressed.item) {
    *menu = 0;
    *item = 0;
    return;
  }
  MenuRadioSelect(*menu, *item);
  MenuToggleDropDown(*menu, *item);
  MenuPickDropDown(*menu, *item);
  MenuToggleItem(*menu, *item);
}

// Tab, hotkeys and the edited field's keys. True when the call ends here.
bool KeyStep(int16_t* menu, int16_t* item) {
  if (gEditMenu == -1 || gEditItem == -1) {
    if (TypedChar == 0) return false;
    if (!gHotkeyPending && *menu == 0) {
      if (TypedChar == kTab) {
        if (MenuNextTextField(menu, item)) {
          MouseState.leftReleased = 1;
          TypedChar = 0;
          return true;
        }
        TypedChar = 0;
      }
      if (MenuHotkey(TypedChar, menu, item)) {
        // A hotkey takes two calls: this one shows the pressed look and keeps TypedChar, which the
        // next call needs to find the item again and release it.
        MenuSetVisual(*menu, *item, K, K, K, K, 1, K, K);
        gHotkeyPending = 1;
      }
    } else if (gHotkeyPending) {
      // The pressed look stays up a moment before the item is activated.
      WaitTicks(2);
      gHotkeyPending = 0;
      MenuHotkey(TypedChar, menu, item);
      MenuSetVisual(*menu, *item, K, K, K, K, 0, K, K);
      TypedChar = 0;
      MouseState.leftReleased = 1;
    }
    return false;
  }
  TextFieldDrawCaret(1);
  if (TypedChar == kTab) {
    // The next field is entered as if clicked: the pair is set and the release activates it on the
    // next call.
    if (MenuNextTextField(menu, item)) {
      MenuEndEdit();
      MouseState.leftReleased = 1;
      TypedChar = 0;
      return true;
    }
    TypedChar = 0;
  }
  if (TypedChar != 0 || KeyCode != 0) {
    if (TypedChar == kReturn) {
      *menu = gEditMenu;
      *item = gEditItem;
      MouseState.leftReleased = 1;
      return true;
    }
    // Keys are consumed here and end the call, so drawing waits for a later one.
    TextFieldKey();
    TypedChar = 0;
    KeyCode = 0;
    return true;
  }
  if (CountdownCounters[COUNTER_CARET] <= 1) TextFieldBlink();
  return false;
}

// Every dirty background and item of the visible menus, back to front.
int16_t DrawPass(Port* work, Port* background) {
  int16_t redraw = 0;
  for (int16_t i = 0; i <= DrawStackLast; ++i) {
    DrawEntry& e = DrawStack[i];
    if (e.menuId == 0 || e.visible == 0 || e.menuIndex < 0 || e.menuIndex >= MENU_MAX) continue;
    const int16_t mi = e.menuIndex;
    MenuDef& m = MenuTable[mi];
    if (e.drawn != 1) {
      // Layer code 999 takes its background from the port given by the caller instead of a sprite;
      // without that port the entry stays undrawn.
      if (m.layerCode == 999 && background) {
        PortCopyRect(background, work, &MenuScreenRect, &MenuScreenRect);
        e.drawn = 1;
        redraw = 1;
      } else if (m.layerCode != 999 && e.background != -1) {
        MenuDrawSprite(work, e.background, e.x, e.y, 0);
        e.drawn = 1;
        redraw = 1;
      }
    }
    for (int16_t s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
      const MenuItem& it = m.items[s];
      // Hit areas have no picture and are skipped whatever their flag.
      if (it.clean != 0 || it.type == MIT_HIT_AREA) continue;
      const MenuItemHandler handler = MenuItemHandlerOf(it.type);
      if (!handler) continue;
      int16_t x = -1, y = -1;
      // The handler gets redraw too, so it can report that something was drawn.
      handler(work, i, mi, s, &x, &y, &redraw);
    }
  }
  return redraw;
}

}  // namespace

int16_t MenuUpdate(Port* workPort, Port* screenPort, Port* hintPort, Port* backgroundPort,
                   int16_t* menu, int16_t* item) {
  if (DrawStackLast == -1) {
    LogErr("WARNING: Draw stack is EMPTY.", __FILE__, __LINE__);
    return 0;
  }
  if (MouseState.right || MouseState.rightReleased) DragStep(menu);
  ButtonStep(menu, item);
  // Hover is left alone while a button is held.
  if (!MouseState.left && !MouseState.right) MenuHoverTest(MouseState.x, MouseState.y);
  if (KeyStep(menu, item)) return 1;

  if (CountdownCounters[COUNTER_CARET] <= 0) {
    MenuAnimateItems();
    // Rearmed after KeyStep, which tests the same counter for the caret blink.
    CountdownCounters[COUNTER_CARET] = 1;
  }
  const int16_t redraw = DrawPass(workPort, backgroundPort);
  // Animation or a pulsing hint may have changed pixels under the mouse, so the hint is asked to
  // refresh before its tick.
  if ((gItemAnimation || gHintPulse) &&
      RectHasPoint(Point16{MouseState.x, MouseState.y}, &ChangedRect))
    gHint.refresh = 1;
  if (hintPort) MenuHintTick(workPort, screenPort, hintPort);
  if (redraw == 1 && screenPort) {
    // The cursor is handled around the copy, which could otherwise overwrite it on the screen.
    if (CursorUpdateMode == 2) CursorForceRedraw();
    PortCopyRect(workPort, screenPort, &ChangedRect, &ChangedRect);
    if (CursorUpdateMode == 2)
      CursorEraseDeferred();
    else
      CursorForceRedraw();
  }
  RectSet(&ChangedRect, 0, 0, 0, 0);
  return redraw;
}
