// The draw stack, the two rectangles that bound menu drawing, and the hit tests over the stack.
#include <array>

#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Log.h"
#include "Src/menusys.h"

DrawEntry DrawStack[DRAW_STACK_MAX];
int16_t DrawStackLast = -1;
Rect16 MenuScreenRect;
Rect16 ChangedRect;

namespace {

void ClearEntry(DrawEntry& e) {
  const int16_t z = e.z;
  memset(&e, 0, sizeof e);
  e.z = z;
  e.sortKey = 999;
  e.menuIndex = -1;
}

// The menu record of an entry, or null when the entry names none.
MenuDef* MenuOf(const DrawEntry& e) {
  if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) return nullptr;
  return &MenuTable[e.menuIndex];
}

// ---------------------------------------------------------------- geometry

struct Box {
  int left, top, right, bottom;
  bool Has(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The background rectangle: at the entry's place, or the background sprite's own when the entry
// has none.
Box BackBox(const DrawEntry& e) {
  int x = e.x, y = e.y;
  if (e.x == -1 || e.y == -1) {
    x = MenuSpriteX(e.background, 0);
    y = MenuSpriteY(e.background, 0);
  }
  return {x, y, x + MenuSpriteW(e.background, 0), y + MenuSpriteH(e.background, 0)};
}

// The item rectangle: the reference sprite placed by its offset from the background sprite, or
// at its own place when the entry has none.
Box ItemBox(const DrawEntry& e, const MenuItem& it, MenuRefKind ref) {
  const int16_t s = ref == MENU_REF_SPRITE ? it.sprite : it.sprite2;
  const int16_t a = ref == MENU_REF_SPRITE ? it.spriteArea : it.sprite2Area;
  int x = MenuSpriteX(s, a), y = MenuSpriteY(s, a);
  if (e.x != -1 && e.y != -1) {
    x = e.x + x - MenuSpriteX(e.background, 0);
    y = e.y + y - MenuSpriteY(e.background, 0);
  }
  return {x, y, x + MenuSpriteW(s, a), y + MenuSpriteH(s, a)};
}

// ---------------------------------------------------------------- reference sprites

using RefRow = std::array<uint8_t, 256>;

constexpr RefRow MakeRefs(std::initializer_list<int> sprite, std::initializer_list<int> second) {
  RefRow row{};
  for (int t : sprite) row[t] = MENU_REF_SPRITE;
  for (int t : second) row[t] = MENU_REF_SPRITE2;
  return row;
}

constexpr RefRow kAttributeRefs = MakeRefs(
    {3, 20, 50, 200},
    {30, 31, 32, 33, 40, 41, 45, 60, 61, 70, 90, 91, 100, 110, 120, 205, 220, 221, 230, 231, 232});
constexpr RefRow kHitRefs =
    MakeRefs({3, 20, 50, 200}, {30, 31, 32,  33,  40,  41,  45,  60,  61,  70,  80,
                                90, 91, 100, 110, 120, 205, 220, 221, 230, 231, 232});
constexpr RefRow kHintRefs =
    MakeRefs({3, 20, 200}, {30, 31, 32, 33, 40, 45, 60, 61, 70, 120, 220, 221, 230, 231, 232});
constexpr RefRow kDragRefs = MakeRefs(
    {3, 20, 200},
    {30, 31, 32, 33, 40, 41, 45, 60, 61, 70, 90, 91, 100, 110, 120, 205, 220, 221, 230, 231, 232});

// ---------------------------------------------------------------- the item walk

// The entries the tests look at, from 1 (entry 0, the backmost, is never tested): a menu id, a
// visible menu in the table, with items when needItems. fn (entry, menu) returns false to stop.
template <class Fn>
void ForEachTestedEntry(bool needItems, Fn fn) {
  for (int i = 1; i <= DrawStackLast; ++i) {
    const DrawEntry& e = DrawStack[i];
    if (e.menuId == 0 || e.visible == 0 || e.menuIndex == -1) continue;
    const MenuDef* m = MenuOf(e);
    if (!m || (needItems && m->itemCount == 0)) continue;
    if (!fn(e, *m)) return;
  }
}

// The enabled items of a menu, in slot order, of the types a test considers (every type when
// there is no table). fn (slot, item, reference) returns false to stop; so does the walk.
template <class Fn>
bool ForEachTestedItem(const MenuDef& m, const MenuRefTable* table, Fn fn) {
  for (int16_t s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
    const MenuItem& it = m.items[s];
    if (!it.enabled) continue;
    const MenuRefKind ref = table ? MenuItemReference(it.type, *table) : MENU_REF_SPRITE;
    if (ref == MENU_REF_NONE) continue;
    if (!fn(s, it, ref)) return false;
  }
  return true;
}

struct WalkHit {
  int16_t menu = 0, item = 0;
  int16_t menuIndex = -1, slot = -1;
  bool found = false;
};

// A hit in a menu with a higher sort key wins, the first of equal keys; a menu with a background
// and an item of the test covers the hits of lower menus under it. onHit runs each time a hit is
// recorded.
template <class OnHit>
WalkHit ItemWalk(int x, int y, MenuRefTable table, bool needItems, OnHit onHit) {
  WalkHit hit;
  int bestKey = -1;
  ForEachTestedEntry(needItems, [&](const DrawEntry& e, const MenuDef& m) {
    const bool hasBack = e.background != -1;
    if (hasBack && !BackBox(e).Has(x, y)) return true;
    ForEachTestedItem(m, &table, [&](int16_t s, const MenuItem& it, MenuRefKind ref) {
      if (hasBack && hit.found && bestKey < e.sortKey) hit = WalkHit{};
      if (bestKey < e.sortKey && ItemBox(e, it, ref).Has(x, y)) {
        bestKey = e.sortKey;
        hit = WalkHit{e.menuId, it.id, e.menuIndex, s, true};
        onHit(hit);
      }
      return true;
    });
    return true;
  });
  return hit;
}

bool ReleaseEvent() { return MouseState.leftReleased || MouseState.rightReleased; }

bool HoverSet() { return HoverMenu.menu != -1 || HoverMenu.item != -1; }

bool IsTextRow(int16_t type) { return type == MIT_DROP_LIST || type == MIT_LIST_ROW; }

// The hovered-row flag of the list entry a row shows.
void MarkRowEntry(int16_t list, const MenuItem& row, uint8_t on) {
  int16_t index = -1;
  if (ListFindEntry(list, &index, row.value)) ListStack[index].hovered = on;
}

// Gives the hovered item back its own colour and sprite.
void RestoreHover() {
  MenuSetAttr(HoverMenu.menu, HoverMenu.item, 25, HoverSavedColour);
  MenuSetAttr(HoverMenu.menu, HoverMenu.item, 1, HoverSavedSprite);
  if (HoverRowMenu >= 0 && HoverRowMenu < MENU_MAX && HoverRowSlot >= 0 &&
      HoverRowSlot < MENU_ITEM_MAX) {
    const MenuItem& row = MenuTable[HoverRowMenu].items[HoverRowSlot];
    if (IsTextRow(row.type)) MarkRowEntry(HoverMenu.menu, row, 0);
  }
  HoverRowMenu = 0;
  HoverRowSlot = 0;
  HoverMenu = {-1, -1};
  HoverSavedColour = -1;
  HoverSavedSprite = -1;
}

bool IsHoverType(int16_t type) {
  switch (type) {
    case 3:
    case 30:
    case 31:
    case 32:
    case 33:
    case 41:
    case 50:
    case 60:
    case 61:
    case 90:
    case 91:
    case 100:
    case 110:
    case 120:
    case 205:
    case 220:
    case 221: return true;
    default: return false;
  }
}

}  // namespace

MenuRefKind MenuItemReference(int16_t type, MenuRefTable table) {
  if (type < 0 || type > 255) return MENU_REF_NONE;
  const RefRow* rows[] = {&kAttributeRefs, &kHitRefs, &kHintRefs, &kDragRefs};
  return static_cast<MenuRefKind>((*rows[table])[type]);
}

// ---------------------------------------------------------------- the stack

int16_t DrawStackReset() {
  for (DrawEntry& e : DrawStack) ClearEntry(e);
  DrawStackLast = -1;
  return 1;
}

int16_t DrawStackPush(const DrawEntry* entry) {
  if (DrawStackLast + 1 >= DRAW_STACK_MAX) {
    LogErr("WARNING: Draw stack is FULL.", __FILE__, __LINE__);
    return 0;
  }
  DrawStack[++DrawStackLast] = *entry;
  DrawStackSort();
  return 1;
}

int16_t DrawStackSort() {
  if (DrawStackLast < 0) {
    LogErr("WARNING: Trying to sort a NULL stack.", __FILE__, __LINE__);
    return 0;
  }
  // Insertion sort: stable, and a single pushed entry moves straight to its place.
  for (int i = 1; i <= DrawStackLast; ++i) {
    const DrawEntry e = DrawStack[i];
    int j = i;
    for (; j > 0 && DrawStack[j - 1].sortKey > e.sortKey; --j) DrawStack[j] = DrawStack[j - 1];
    DrawStack[j] = e;
  }
  return 1;
}

int16_t DrawStackLocate(int16_t mode, int16_t key, int16_t n) {
  if (DrawStackLast < 0) {
    LogTrace("WARNING: No Items in stack to locate.", __FILE__, __LINE__);
    return -1;
  }
  if (n == 0) {
    LogErr("WARNING: whichloc, 3rd param, invalid.", __FILE__, __LINE__);
    return -1;
  }
  int matches = 0;
  for (int16_t i = 0; i <= DrawStackLast; ++i) {
    const DrawEntry& e = DrawStack[i];
    int field;
    switch (mode) {
      case 0: field = e.visible; break;
      case 1: field = e.background; break;
      case 3: field = e.menuIndex; break;
      case 4: field = e.layer; break;
      case 5: field = e.drawn; break;
      case 6: field = e.menuId; break;
      default: field = e.sortKey; break;
    }
    if (field == key && ++matches == n) return i;
  }
  return -1;
}

int16_t DrawStackPop(int16_t index) {
  if (DrawStackLast < 0) {
    LogErr("WARNING: Draw stack is EMPTY.", __FILE__, __LINE__);
    return 0;
  }
  if (index < 0 || index > DrawStackLast) return 0;
  // The entries behind it close up and the cleared one goes last, so that no key, however
  // high, sorts a live entry out past the end; what stays is then sorted.
  DrawEntry removed = DrawStack[index];
  for (int i = index; i < DrawStackLast; ++i) DrawStack[i] = DrawStack[i + 1];
  ClearEntry(removed);
  DrawStack[DrawStackLast--] = removed;
  if (DrawStackLast >= 0) DrawStackSort();
  return 1;
}

int16_t MenuBuildDrawStack() {
  const Rect16 screen = {0, 0, (int16_t)(ScreenPort.width + 1), (int16_t)(ScreenPort.height + 1)};
  MenuSetScreenRect(&screen);
  DrawStackReset();
  for (int16_t i = 0; i <= MenuCount && i < MENU_MAX; ++i) {
    const MenuDef& m = MenuTable[i];
    DrawEntry e{};
    e.menuId = m.id;
    e.visible = m.visible;
    e.background = m.background;
    e.x = m.x;
    e.y = m.y;
    const bool layered = m.layerCode != 999 && m.layerCode != 0;
    e.sortKey = e.z = layered ? (int16_t)((int8_t)m.layer + 2) : 0;
    e.menuIndex = i;
    e.layer = m.layer;
    e.drawn = 0;
    DrawStackPush(&e);
  }
  return 1;
}

int16_t MenuSetScreenRect(const Rect16* rect) {
  MenuScreenRect = {rect->left, rect->top, (int16_t)(rect->right + 1), (int16_t)(rect->bottom + 1)};
  ChangedRect = MenuScreenRect;
  return 1;
}

int16_t MenuPointInScreen(int16_t x, int16_t y) {
  return (int16_t)RectHasPoint(Point16{x, y}, &MenuScreenRect);
}

// ---------------------------------------------------------------- hit tests

int16_t MenuHitTest(int16_t x, int16_t y, int16_t* menu, int16_t* item) {
  *menu = 0;
  *item = 0;
  const WalkHit hit = ItemWalk(x, y, MENU_REF_HIT, false, [](const WalkHit&) {
    if (ReleaseEvent() && PopupMenuId > 0) {
      MenuSetAttr(PopupMenuId, 0, 0, 0);
      PopupMenuId = 0;
    }
  });
  if (!hit.found) return 0;
  *menu = hit.menu;
  *item = hit.item;
  const MenuItem& it = MenuTable[hit.menuIndex].items[hit.slot];
  if (it.type == MIT_POPUP_LABEL && ReleaseEvent()) {
    PopupMenuId = it.value;
    MenuSetAttr(PopupMenuId, 0, 0, 1);
  }
  return 1;
}

int16_t MenuHoverTest(int16_t x, int16_t y) {
  const WalkHit hit = ItemWalk(x, y, MENU_REF_HIT, true, [](const WalkHit& h) {
    if (HoverSet() && (HoverMenu.menu != h.menu || HoverMenu.item != h.item)) RestoreHover();
  });
  if (hit.found) {
    const MenuItem it = MenuTable[hit.menuIndex].items[hit.slot];
    if (IsHoverType(it.type) && (it.hoverColour != -1 || it.hoverSprite != -1) && !HoverSet()) {
      HoverMenu = {hit.menu, hit.item};
      HoverRowMenu = hit.menuIndex;
      HoverRowSlot = hit.slot;
      HoverSavedColour = it.textColour;
      HoverSavedSprite = it.sprite;
      MenuSetAttr(hit.menu, hit.item, 25, it.hoverColour);
      if (it.hoverSprite != -1) MenuSetAttr(hit.menu, hit.item, 1, it.hoverSprite);
      if (IsTextRow(it.type)) MarkRowEntry(hit.menu, it, 1);
    }
  } else if (HoverSet()) {
    RestoreHover();
  }
  return hit.found ? 1 : 0;
}

int16_t MenuHintHitTest(int16_t x, int16_t y, int16_t* menu, int16_t* item) {
  *menu = 0;
  *item = 0;
  const WalkHit hit = ItemWalk(x, y, MENU_REF_HINT, false, [](const WalkHit&) {});
  if (!hit.found) return 0;
  *menu = hit.menu;
  *item = hit.item;
  return 1;
}

int16_t MenuHitTestMenu(int16_t x, int16_t y, int16_t* menu) {
  const DrawEntry* target = nullptr;
  ForEachTestedEntry(false, [&](const DrawEntry& e, const MenuDef&) {
    if (e.layer && e.background != -1 && e.sortKey > 0 && BackBox(e).Has(x, y) &&
        (!target || e.sortKey > target->sortKey))
      target = &e;
    return true;
  });
  if (!target) return 0;
  const MenuRefTable drag = MENU_REF_DRAG;
  auto clear = [&](int16_t, const MenuItem& it, MenuRefKind ref) {
    return !ItemBox(*target, it, ref).Has(x, y);
  };
  if (!ForEachTestedItem(*MenuOf(*target), &drag, clear)) return 0;
  *menu = target->menuId;
  return 1;
}

int16_t MenuHotkey(uint8_t character, int16_t* menu, int16_t* item) {
  if (character == 0) return 0;
  bool found = false;
  ForEachTestedEntry(true, [&](const DrawEntry& e, const MenuDef& m) {
    ForEachTestedItem(m, nullptr, [&](int16_t, const MenuItem& it, MenuRefKind) {
      if (it.hotkey != character) return true;
      *menu = e.menuId;
      *item = it.id;
      found = true;
      return false;
    });
    return !found;
  });
  return found ? 1 : 0;
}
