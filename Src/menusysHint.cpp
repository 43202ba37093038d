// Hints: the manager that arms an item's hint after the mouse rests on it, and the box that shows
// it, composed in the hint port and copied straight to the screen port.
#include "Core/display/Coregraf.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/sprites/corecur.h"
#include "Src/menusys.h"

MenuHintState gHint = {0, 0, 0, 0, {0, 0, 0, 0}, "", {0, 0, 0, 0}, 0, 0, 1, 0, 0};
int16_t gHintDelay = MENU_HINT_DELAY;
Port MenuHintResetPort;

namespace {

constexpr int16_t kPulseReload = 100;

bool SameRect(const Rect16& a, const Rect16& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Showing() { return gHint.menu != 0 || gHint.item != 0; }

// The screen under the shown box back from the work port. The box is then off the screen, so the
// next one is drawn afresh even where it stood.
void Erase(Port* work, Port* screen) {
  if (screen) PortCopyRect(work, screen, &gHint.rect, &gHint.rect);
  if (SameRect(gHint.rect, gHint.previousBox)) gHint.previousBox = {0, 0, 0, 0};
}

void Disarm(Port* work, Port* screen, int16_t delay) {
  Erase(work, screen);
  gHint.menu = 0;
  gHint.item = 0;
  CountdownCounters[COUNTER_HINT] = delay;
}

// The text of the item the hint is armed on: a list row's entry text, else the item's hint.
// False when a row's entry is missing.
bool TakeText(const MenuDef& m, const MenuItem& it) {
  const bool row = (it.type == MIT_PRESS_OVERLAY || it.type == MIT_ICON_LIST_ROW) &&
                   it.sprite2 != -1 && it.value > 0;
  if (!row) {
    MenuCopyText(gHint.text, sizeof gHint.text, it.hint);
    return true;
  }
  int16_t index = -1;
  if (!ListFindEntry(m.id, &index, it.value)) return false;
  MenuCopyText(gHint.text, sizeof gHint.text, ListStack[index].text);
  return true;
}

// Width of a text in a bitmap font: the sum of its advances.
int BitmapWidth(const char* text, int16_t font) {
  int w = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    w += ChrFontCharAdvance(font, *p);
  return w;
}

}  // namespace

int16_t MenuHintTick(Port* workPort, Port* screenPort, Port* hintPort) {
  if (workPort == kMenuHintReset && screenPort == kMenuHintReset && hintPort == kMenuHintReset) {
    gHint = MenuHintState{};
    gHint.pulseDirection = 1;
    return 1;
  }
  if (workPort == kMenuHintForget && screenPort == kMenuHintForget && hintPort == kMenuHintForget) {
    gHint.menu = 0;
    gHint.item = 0;
    return 1;
  }
  const int16_t delay = gHintDelay;
  const int16_t mx = MouseState.x, my = MouseState.y;
  if (MouseState.left || MouseState.right) Disarm(workPort, screenPort, delay);

  // A shown hint follows the mouse while it stays on the item.
  if ((CountdownCounters[COUNTER_HINT] == 0 || gHint.refresh) && Showing()) {
    const MenuPair kept = {gHint.menu, gHint.item};
    MenuHintHitTest(mx, my, &gHint.menu, &gHint.item);
    MenuItemRef r;
    if (gHint.menu == kept.menu && gHint.item == kept.item &&
        MenuFindItem(kept.menu, kept.item, &r) && r.item) {
      const MenuDef& head = MenuTable[0];
      const int16_t colour = r.item->textColour == -1 ? head.textColour : r.item->textColour;
      Rect16 box;
      MenuDrawHintBox(hintPort, screenPort, workPort, &box, gHint.text, head.hintFont, colour,
                      head.hintBoxColour, -1, -1);
      gHint.rect = box;
    } else {
      Disarm(workPort, screenPort, delay);
    }
  }

  if (CountdownCounters[COUNTER_HINT] == 0 && !Showing()) {
    // Armed now, drawn by the next tick.
    int16_t menu = 0, item = 0;
    MenuHintHitTest(mx, my, &menu, &item);
    const int16_t entry = menu != 0 ? MenuFindEntry(menu) : -1;
    if (entry < 0 || DrawStack[entry].menuIndex < 0 || DrawStack[entry].menuIndex >= MENU_MAX) {
      Disarm(workPort, screenPort, delay);
      return 1;
    }
    gHint.menu = menu;
    gHint.item = item;
    gHint.drawIndex = entry;
    const MenuDef& m = MenuTable[DrawStack[entry].menuIndex];
    for (int16_t s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
      if (m.items[s].id != item) continue;
      if (!TakeText(m, m.items[s])) {
        gHint.menu = 0;
        gHint.item = 0;
        return 0;
      }
      gHint.slot = s;
      break;
    }
  } else {
    int16_t menu = 0, item = 0;
    if (!MenuHintHitTest(mx, my, &menu, &item)) {
      Erase(workPort, screenPort);
      CountdownCounters[COUNTER_HINT] = delay;
    }
  }
  return 1;
}

int16_t MenuDrawHintBox(Port* hintPort, Port* screenPort, Port* workPort, Rect16* rect,
                        const char* text, int16_t fontCode, int16_t textColour, int16_t boxColour,
                        int16_t x, int16_t y) {
  if (rect) *rect = {0, 0, 0, 0};
  if (hintPort == kMenuHintReset && screenPort == kMenuHintReset) {
    gHint.previousBox = {0, 0, 0, 0};
    gHint.pulseOffset = 0;
    gHint.pulseCountdown = 0;
    gHint.pulseDirection = 1;
    gHint.pulseChanged = 0;
    return 1;
  }
  if (!text || !*text || strcmp(text, "NULL") == 0) return 0;
  if (!hintPort || !screenPort || !workPort) return 0;

  int ax = x, ay = y;
  if (x == -1 || y == -1) {
    ax = MouseState.x;
    ay = MouseState.y + CursorHeight() / 2 + 3;
  }
  // Font areas measure from code 6 on; what they do not measure falls to the bitmap font.
  const int16_t f = fontCode;
  int w = f > 5 ? FontAreaTextWidth(f, text) + 2 : 0;
  int h = f > 5 ? FontAreaLineHeight(f) + 2 : 0;
  const bool area = f > 5 && w > 2;
  if (!area) {
    const int advances = BitmapWidth(text, f);
    // A text that its font does not show (codes 5 to 9, an area without those glyphs) gets no
    // box.
    if (advances <= 0) return 0;
    w = advances + 6;
  }
  if (f <= 5 || h <= 2) h = ChrFontLineHeight(f) + 4;

  int left = ax + 3, top = ay + 3;
  int right = left + w + 3, bottom = top + h + 3;
  const Rect16& screen = MenuScreenRect;
  if (top < screen.top) return 0;
  if (right >= screen.right) {
    left -= right - (screen.right - 1);
    left -= CursorWidth() / 2;
    right = left + w;
    left -= 2;
  }
  if (bottom >= screen.bottom) {
    top -= bottom - (screen.bottom - 1);
    top -= h + CursorHeight() / 2;
    bottom = top + h;
    top -= 2;
  }
  // Only an anchor given by the caller lies left of the screen: the box moves right whole.
  if (left < screen.left) {
    right += screen.left - left;
    left = screen.left;
  }
  const Rect16 box = {(int16_t)left, (int16_t)top, (int16_t)right, (int16_t)bottom};
  if (rect) *rect = box;

  if (CountdownCounters[COUNTER_CARET] == 1 && gHintPulse) {
    if (--gHint.pulseCountdown <= 0) {
      gHint.pulseOffset = (int16_t)(gHint.pulseOffset + (gHint.pulseDirection == 1 ? 1 : -1));
      gHint.pulseDirection = gHint.pulseOffset <= 0 ? 1 : 0;
      gHint.pulseCountdown = kPulseReload;
      gHint.refresh = 1;
      gHint.pulseChanged = 1;
    }
  }
  const bool same = SameRect(box, gHint.previousBox);
  if (same && !gHint.refresh) return 0;
  if (!same) PortCopyRect(workPort, screenPort, &gHint.previousBox, &gHint.previousBox);
  gHint.refresh = 0;
  gHint.pulseChanged = 0;

  const uint8_t colour = (uint8_t)textColour;
  if (boxColour == -1) {
    PortCopyRect(workPort, hintPort, &box, &box);
  } else {
    PortFillRect(hintPort, &box, (uint8_t)boxColour);
    DrawRectOutline(hintPort, (int16_t)(left + 1), (int16_t)(top + 1), (int16_t)(right - left - 3),
                    (int16_t)(bottom - top - 3), colour);
    PortCopyRect(hintPort, screenPort, &box, &box);
  }
  if (area) {
    const int16_t code = (int16_t)(f + gHint.pulseOffset);
    FontAreaSetColour(code, colour, 1);
    FontAreaDrawAt(hintPort, code, text, (int16_t)(left + 2), (int16_t)(top + 3));
  } else {
    const Rect16 inner = {(int16_t)(left + 3), (int16_t)(top + 3), (int16_t)(right + 3),
                          (int16_t)(bottom + 3)};
    WrapText(text, &inner, f);
    DrawWrappedText(hintPort, &inner, colour, 0);
  }
  PortCopyRect(hintPort, screenPort, &box, &box);
  gHint.previousBox = box;
  CursorForceRedraw();
  MenuEndEdit();
  return 1;
}

void DrawRectOutline(Port* port, int16_t x, int16_t y, int16_t width, int16_t height,
                     uint8_t colour) {
  const int16_t r = (int16_t)(x + width), b = (int16_t)(y + height);
  PortDrawLine(port, x, y, r, y, colour);
  PortDrawLine(port, x, b, r, b, colour);
  PortDrawLine(port, x, y, x, b, colour);
  PortDrawLine(port, r, y, r, b, colour);
}

int16_t MenuTextRect(Rect16* rect, const char* text, int16_t font) {
  if (!text || !*text) return 0;
  const int width = BitmapWidth(text, font);
  const int height = ChrFontLineHeight(font) + 2;
  const int right = rect->left + width + 4, bottom = rect->top + height;
  if (rect->left < 0 || rect->top < 0 || right > MenuScreenRect.right ||
      bottom > MenuScreenRect.bottom)
    return 0;
  rect->right = (int16_t)right;
  rect->bottom = (int16_t)bottom;
  return 1;
}
