// Menus laid out as grids of cells, centring on a screen larger than 640 by 480, copies between
// ports over the menu screen rectangle, and points on a menu.
#include <algorithm>

#include "Src/menusys.h"

namespace {

// The menu's grid, from its layer code; false when it has none or the menu cannot be read.
bool GridOf(int16_t menuId, int16_t* columns, int16_t* rows) {
  int16_t code = 0;
  return MenuGetAttr(menuId, 0, 10, &code) && MenuGridLayout(code, columns, rows);
}

}  // namespace

int16_t MenuGridLayout(int16_t code, int16_t* columns, int16_t* rows) {
  if (code < 5 || code > 44) return 0;
  *columns = (int16_t)((code - 5) / 10 + 1);
  *rows = (int16_t)((code - 5) % 10 + 1);
  return 1;
}

int16_t MenuGridCell(int16_t menuId, int16_t cell, int16_t* column, int16_t* row) {
  int16_t columns = 0, rows = 0;
  if (cell < 1 || !GridOf(menuId, &columns, &rows)) return 0;
  *column = (int16_t)((cell - 1) % columns);
  *row = (int16_t)((cell - 1) / columns);
  return 1;
}

int16_t MenuGridCellNumber(int16_t menuId, int16_t column, int16_t row, int16_t* cell) {
  int16_t columns = 0, rows = 0;
  if (!GridOf(menuId, &columns, &rows)) return 0;
  *cell = (int16_t)(row * columns + column + 1);
  return 1;
}

void MenuCentreAll() {
  const int dx = (ScreenPort.width - 640) / 2, dy = (ScreenPort.height - 480) / 2;
  for (int i = 0; i <= DrawStackLast; ++i) {
    DrawEntry& e = DrawStack[i];
    int16_t x = 0, y = 0;
    MenuGetAttr(e.menuId, 0, 12, &x);
    MenuGetAttr(e.menuId, 0, 13, &y);
    e.x = (int16_t)(x + dx);
    e.y = (int16_t)(y + dy);
  }
}

int16_t MenuCentreItem(int16_t menuId, int16_t itemId) {
  int16_t w = 0, h = 0;
  if (!MenuGetAttr(menuId, itemId, 14, &w) || !MenuGetAttr(menuId, itemId, 15, &h)) return 0;
  MenuSetAttr(menuId, itemId, 12, (int16_t)((ScreenPort.width - w) / 2));
  MenuSetAttr(menuId, itemId, 13, (int16_t)((ScreenPort.height - h) / 2));
  return 1;
}

void MenuCopyScreen(Port* first, Port* second, Port* third) {
  if (!first || !second) return;
  const Rect16 whole = {0, 0, ScreenPort.width, ScreenPort.height};
  PortCopyRect(first, second, &whole, &whole);
  if (third) PortCopyRect(third, second, &MenuScreenRect, &MenuScreenRect);
}

void MenuCopyPorts(Port* a, Port* b, Port* c) { MenuCopyPortsRect(a, b, c, &MenuScreenRect); }

int16_t MenuCopyPortsRect(Port* a, Port* b, Port* c, const Rect16* rect) {
  const Rect16& s = MenuScreenRect;
  const Rect16 r = {std::clamp(rect->left, s.left, s.right), std::clamp(rect->top, s.top, s.bottom),
                    std::clamp(rect->right, s.left, s.right),
                    std::clamp(rect->bottom, s.top, s.bottom)};
  int16_t copied = 0;
  if (b && c) {
    PortCopyRect(b, c, &r, &r);
    copied = 1;
  }
  if (a && b) {
    PortCopyRect(a, b, &r, &r);
    copied = 1;
  }
  return copied;
}

int16_t MenuCopyPort(Port* a, Port* b) {
  if (!a || !b) return 0;
  PortCopyRect(b, a, &MenuScreenRect, &MenuScreenRect);
  return 1;
}

int16_t MenuSetScreenRectToMenu(int16_t menuId, int16_t flag) {
  // Menus have no second rectangle: every flag takes the menu's own (the attributes another
  // flag named read as 0 and would leave nothing to present).
  (void)flag;
  if (MenuFindEntry(menuId) < 0) return 0;
  MenuScreenRect = MenuAttrRect(menuId, 0);
  return (int16_t)(MenuScreenRect.right - MenuScreenRect.left);
}

int16_t MenuHasPoint(int16_t menuId, int16_t x, int16_t y) {
  if (MenuFindEntry(menuId) < 0) return 0;
  const Rect16 r = MenuAttrRect(menuId, 0);
  return (int16_t)RectHasPoint(Point16{x, y}, &r);
}
