// The menu table and the module state: lookups, reset and free, the direct setters, the redraw
// requests and the changed rectangle.
#include "Src/menusys.h"

#include "Core/platform/Log.h"

// Resolves menu and item ids to records, then reads or changes them. An id is looked up in
// DrawStack, and the entry's menuIndex selects the MenuTable record, so a menu that is not on the
// stack cannot be reached by id. Position and sort order live in the entry, items and texts in the
// record. Setters request a redraw by zeroing an entry's drawn or an item's clean flag, which the
// drawing pass tests later. ChangedRect separately gathers the screen area to present.
MenuDef MenuTable[MENU_MAX];
// Index of the last menu, not a number of menus: -1 means none, and MenuGetCopy accepts n equal to
// it.
int16_t MenuCount = -1;

MenuPair HoverMenu = {-1, -1};
int16_t HoverSavedColour = -1;
int16_t HoverSavedSprite = -1;
int16_t HoverRowMenu = 0;
int16_t HoverRowSlot = 0;
int16_t PopupMenuId = 0;
int16_t gOpenPopup = -1;
int16_t gOpenPopupItem = -1;
int16_t gEditMenu = -1;
int16_t gEditItem = -1;
int16_t gWrapIndent = 0;
int16_t gItemAnimation = 0;

namespace {

void ResetItem(MenuItem& it) {
  // The edit length is carried over the memset, so a reset item keeps the one it had.
  const int16_t editLength = it.editLength;
  memset(&it, 0, sizeof it);
  it.editLength = editLength;
  // These fields use -1 as their unset value because 0 could be a real colour or sprite number;
  // the memset alone would leave them at 0.
  it.textColour = -1;
  it.justify = -1;
  it.hoverColour = -1;
  it.hoverSprite = -1;
  it.frameOffset = -1;
  it.animDelay = 2;
  for (int16_t& c : it.cellSprite) c = -1;
}

// The whole items array is reset, including slots beyond the old itemCount, so a slot taken into
// use later starts from the defaults.
void ResetMenu(MenuDef& m) {
  m.spriteFile[0] = 0;
  for (auto& f : m.fontName) f[0] = 0;
  m.id = 0;
  m.layerCode = 0;
  m.layer = 0;
  m.visible = 0;
  m.itemCount = 0;
  m.background = 0;
  m.spare144 = 0;
  m.fileChar = 0;
  m.align147 = 0;
  m.spare148 = 0;
  m.parent = 0;
  m.name[0] = 0;
  for (MenuItem& it : m.items) ResetItem(it);
}

// Count of a menu's items of type k (k = 40, 41 or 205).
int16_t CountOfType(const MenuDef& m, int16_t k) {
  int16_t n = 0;
  for (int i = 0; i < m.itemCount; ++i)
    if (m.items[i].type == k) ++n;
  return n;
}

// Types that attribute 30 may count directly; MenuGetAttr gives 0 for other types unless an item
// is asked about MIT_SCROLL_BAR.
bool IsListRowType(int16_t k) {
  return k == MIT_ICON_LIST_ROW || k == MIT_LIST_ROW || k == MIT_DROP_LIST;
}

// Every draw entry and every item of every menu on the stack redraws.
void DirtyEverything() {
  // DrawStackLast is an inclusive index, and -1 for an empty stack, so the loop then does nothing.
  for (int i = 0; i <= DrawStackLast; ++i) {
    DrawEntry& e = DrawStack[i];
    e.drawn = 0;
    // The entry is already marked, but its items can be reached only through a valid table index.
    if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) continue;
    MenuDef& m = MenuTable[e.menuIndex];
    for (int s = 0; s < m.itemCount; ++s) m.items[s].clean = 0;
  }
}

// A menu attribute's redraw: the menu's item of id 0 (if any) dirty, and its background.
void Redraw(const MenuItemRef& r, int16_t menuId) {
  MenuSetClean(menuId, 0, 0);
  r.entry->drawn = 0;
}

}  // namespace

// ---------------------------------------------------------------- lookups

void MenuCopyText(char* to, size_t size, const char* from) {
  // Copies at most size - 1 characters and always terminates, so size must be at least 1. With
  // size 4, "menu" becomes "men"; a null source gives an empty string.
  size_t n = 0;
  if (from)
    while (n + 1 < size && from[n]) {
      to[n] = from[n];
      ++n;
    }
  to[n] = 0;
}

// Turns position and size into edges: x 40 with width 100 gives right 140. MenuGetAttr writes 0
// when it fails, so an unknown menu or item gives an all-zero rectangle.
Rect16 MenuAttrRect(int16_t menuId, int16_t itemId) {
  int16_t x = 0, y = 0, w = 0, h = 0;
  MenuGetAttr(menuId, itemId, 12, &x);
  MenuGetAttr(menuId, itemId, 13, &y);
  MenuGetAttr(menuId, itemId, 14, &w);
  MenuGetAttr(menuId, itemId, 15, &h);
  return {x, y, (int16_t)(x + w), (int16_t)(y + h)};
}

// An entry x of -1 means the menu was never moved and sprites keep their own positions. Otherwise
// the sprite keeps its distance from the menu's background: background at 100, sprite at 130 and
// entry x 20 give 50.
int16_t MenuPlacedX(const DrawEntry& e, int16_t sprite, int16_t area) {
  if (e.x == -1) return MenuSpriteX(sprite, area);
  return (int16_t)(e.x + MenuSpriteX(sprite, area) - MenuSpriteX(e.background, 0));
}

// Tested apart from x, so a menu can be placed on one axis and keep its sprite position on the
// other.
int16_t MenuPlacedY(const DrawEntry& e, int16_t sprite, int16_t area) {
  if (e.y == -1) return MenuSpriteY(sprite, area);
  return (int16_t)(e.y + MenuSpriteY(sprite, area) - MenuSpriteY(e.background, 0));
}

// Callers take a negative result as "not on the draw stack".
int16_t MenuFindEntry(int16_t menuId) { return DrawStackLocate(6, menuId, 1); }

// Item id 0 selects the menu itself: the call succeeds with slot -1 and a null item, and callers
// branch on that null. Both ids 0 is refused. *ref is written only on success, so it must not be
// read after a 0 result.
int16_t MenuFindItem(int16_t menuId, int16_t itemId, MenuItemRef* ref) {
  if (menuId == 0 && itemId == 0) return 0;
  const int16_t e = MenuFindEntry(menuId);
  if (e < 0) return 0;
  DrawEntry& entry = DrawStack[e];
  if (entry.menuIndex < 0 || entry.menuIndex >= MENU_MAX) return 0;
  MenuDef& m = MenuTable[entry.menuIndex];
  MenuItemRef r = {e, entry.menuIndex, -1, &entry, &m, nullptr};
  if (itemId != 0) {
    for (int16_t s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
      if (m.items[s].id == itemId) {
        r.slot = s;
        r.item = &m.items[s];
        // The first slot with the id wins; later duplicates are not reachable through this lookup.
        break;
      }
    }
    if (!r.item) return 0;
  }
  *ref = r;
  return 1;
}

// ---------------------------------------------------------------- reset and free

void MenuResetState() {
  HoverMenu = {-1, -1};
  HoverSavedColour = -1;
  HoverSavedSprite = -1;
  // The reset marker stands in all three port arguments, which tells the hint code to reset
  // instead of running a normal tick.
  MenuHintTick(kMenuHintReset, kMenuHintReset, kMenuHintReset);
  gOpenPopup = -1;
  gOpenPopupItem = -1;
  gEditMenu = -1;
  gEditItem = -1;
  PopupMenuId = 0;
  gWrapIndent = 0;
  gItemAnimation = 0;
}

int16_t MenuReset() {
  MenuFree();
  MenuResetState();
  for (MenuDef& m : MenuTable) ResetMenu(m);
  // ResetMenu does not touch these three fields, so the hint defaults are set here, in entry 0.
  MenuTable[0].hintBoxColour = -1;
  MenuTable[0].textColour = 253;
  MenuTable[0].hintFont = 0;
  return 1;
}

void MenuFree() {
  gSpriteArea1 = gSpriteArea2 = gSpriteArea3 = gSpriteArea4 = nullptr;
  FontAreaFree(0);
  MenuFreeBuffer();
}

int16_t MenuGetCount() { return MenuCount; }

// Takes a table index, not a menu id. On failure out is left untouched.
int16_t MenuGetCopy(int16_t n, MenuDef* out) {
  if (MenuCount == -1) {
    LogErr("WARNING: Menu stack is empty.", __FILE__, __LINE__);
    return 0;
  }
  // The upper bound is inclusive: with MenuCount 2, index 2 is copied and 3 is refused.
  if (n > MenuCount) {
    LogTrace("nth item greater than number of menus", __FILE__, __LINE__);
    return 0;
  }
  if (n < 0) return 0;
  memcpy(out, &MenuTable[n], sizeof *out);
  return 1;
}

// ---------------------------------------------------------------- attributes

int16_t MenuGetAttr(int16_t menuId, int16_t itemId, int16_t attribute, int16_t* value) {
  // *value is input as well as output, so it is saved before being zeroed. Attribute 30 takes an
  // item type in it, 35 and 36 a column number; callers of those must set it first. A failed
  // lookup leaves 0, and an unknown attribute gives 0 with a result of 1.
  const int16_t k = *value;
  *value = 0;
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r)) return 0;
  const DrawEntry& e = *r.entry;
  const MenuDef& m = *r.menu;
  int16_t& v = *value;
  // The same number can mean different things for a menu and an item: 0 is visible here and
  // enabled below, 19 is spare144 here and spriteArea below.
  if (!r.item) {
    switch (attribute) {
      case 0: v = e.visible; break;
      case 1: v = e.background; break;
      // The byte is read back as signed, so a layer set to -1 is stored as 255 and returned as -1.
      case 4: v = (int8_t)m.layer; break;
      case 7: v = m.parent; break;
      case 8: v = m.spare148; break;
      case 9:
      case 11: v = m.itemCount; break;
      case 10: v = m.layerCode; break;
      case 12: v = e.x == -1 ? MenuSpriteX(m.background, 0) : e.x; break;
      case 13: v = e.y == -1 ? MenuSpriteY(m.background, 0) : e.y; break;
      case 14: v = MenuSpriteW(m.background, 0); break;
      case 15: v = MenuSpriteH(m.background, 0); break;
      case 19: v = m.spare144; break;
      case 30: v = IsListRowType(k) ? CountOfType(m, k) : 0; break;
      default: break;
    }
    return 1;
  }
  const MenuItem& it = *r.item;
  // The item type decides which of its two sprites gives the rectangle for attributes 12 to 17.
  // With a zero reference those attributes stay 0.
  const MenuRefKind ref = MenuItemReference(it.type, MENU_REF_ATTRIBUTES);
  const int16_t rs = ref == MENU_REF_SPRITE ? it.sprite : it.sprite2;
  const int16_t ra = ref == MENU_REF_SPRITE ? it.spriteArea : it.sprite2Area;
  switch (attribute) {
    case 0: v = (int8_t)it.enabled; break;
    case 1: v = it.sprite; break;
    case 4:
    case 28: v = (int8_t)it.fontCode; break;
    case 7: v = it.sprite2; break;
    case 8: v = it.value; break;
    case 9:
    case 11: v = m.itemCount; break;
    case 10:
    case 38: v = it.type; break;
    case 12:
      if (ref) v = MenuPlacedX(e, rs, ra);
      break;
    case 13:
      if (ref) v = MenuPlacedY(e, rs, ra);
      break;
    case 14:
      if (ref) v = MenuSpriteW(rs, ra);
      break;
    case 15:
      if (ref) v = MenuSpriteH(rs, ra);
      break;
    // 16 and 17 give the sprite's own position, while 12 and 13 add the shift of a moved menu.
    case 16:
      if (ref) v = MenuSpriteX(rs, ra);
      break;
    case 17:
      if (ref) v = MenuSpriteY(rs, ra);
      break;
    case 18: v = it.sound; break;
    case 19: v = it.spriteArea; break;
    case 20: v = it.sprite2Area; break;
    // 21 to 24 answer as 12 to 15 do, but for the first sprite whatever the item type; a sprite of
    // -1 leaves 0.
    case 21:
      if (it.sprite != -1) v = MenuPlacedX(e, it.sprite, it.spriteArea);
      break;
    case 22:
      if (it.sprite != -1) v = MenuPlacedY(e, it.sprite, it.spriteArea);
      break;
    case 23:
      if (it.sprite != -1) v = MenuSpriteW(it.sprite, it.spriteArea);
      break;
    case 24:
      if (it.sprite != -1) v = MenuSpriteH(it.sprite, it.spriteArea);
      break;
    case 25: v = it.textColour; break;
    case 26: v = it.justify; break;
    case 27: v = it.hoverColour; break;
    case 29: v = it.hoverSprite; break;
    case 30:
      if (IsListRowType(k)) {
        v = CountOfType(m, k);
      } else if (k == MIT_SCROLL_BAR) {
        // A scroll bar takes the first row type that is present, in this order: no icon rows and 8
        // list rows give 8, even if drop lists exist too.
        v = CountOfType(m, MIT_ICON_LIST_ROW);
        if (v == 0) v = CountOfType(m, MIT_LIST_ROW);
        if (v == 0) v = CountOfType(m, MIT_DROP_LIST);
      }
      break;
    case 31: v = it.frameOffset; break;
    case 32: v = it.animDelay; break;
    case 33: v = it.animCountdown; break;
    case 34: v = it.editLength; break;
    case 35:
      // The column comes from the caller's *value; one outside the range leaves 0 rather than
      // indexing past the array.
      if (k >= 0 && k < MENU_COLUMNS) v = it.cellSprite[k];
      break;
    case 36:
      if (k >= 0 && k < MENU_COLUMNS) v = it.cellArea[k];
      break;
    case 39: v = it.scrollPos; break;
    case 40: v = it.dropChoice; break;
    default: break;
  }
  return 1;
}

// Some attributes go through MenuSetVisual, which compares and marks redraws itself; others are
// stored here. An unknown attribute changes nothing and still returns 1. Because -2 means "leave"
// to MenuSetVisual, a value of -2 for an attribute routed there has no effect.
int16_t MenuSetAttr(int16_t menuId, int16_t itemId, int16_t attribute, int16_t value) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r)) return 0;
  constexpr int16_t K = -2;  // a field MenuSetVisual leaves
  if (!r.item) {
    MenuDef& m = *r.menu;
    DrawEntry& e = *r.entry;
    switch (attribute) {
      case 0: MenuSetVisual(menuId, 0, value, K, K, K, K, K, K); break;
      case 1:
        e.background = value;
        Redraw(r, menuId);
        break;
      // The value arrives as z, so -3 and -4 act as the commands MenuSetVisual defines for it.
      case 2: MenuSetVisual(menuId, 0, K, K, K, value, K, K, K); break;
      case 4: m.layer = (uint8_t)value; break;
      case 7:
        m.parent = value;
        Redraw(r, menuId);
        break;
      case 8:
        m.spare148 = value;
        Redraw(r, menuId);
        break;
      case 10:
        m.layerCode = value;
        Redraw(r, menuId);
        break;
      case 11:
        // Refused before anything is stored: itemCount bounds the walks over m.items, some of
        // which have no second limit.
        if (value < 0 || value > MENU_ITEM_MAX) return 0;
        m.itemCount = value;
        Redraw(r, menuId);
        break;
      case 12:
        // Stored directly, so this menu's entry is marked, whereas a move through MenuSetVisual
        // marks the whole stack.
        e.x = value;
        Redraw(r, menuId);
        break;
      case 13:
        e.y = value;
        Redraw(r, menuId);
        break;
      case 19:
        m.spare144 = value;
        Redraw(r, menuId);
        break;
      // Sets the redraw flag itself: 1 makes the drawing pass skip the background, 0 asks for it.
      case 37: e.drawn = (uint8_t)value; break;
      default: break;
    }
  } else {
    MenuItem& it = *r.item;
    switch (attribute) {
      case 0: MenuSetVisual(menuId, itemId, value, K, K, K, K, K, K); break;
      case 1: MenuSetVisual(menuId, itemId, K, K, value, K, K, K, K); break;
      case 4:
      case 28:
        it.fontCode = (uint8_t)value;
        it.clean = 0;
        break;
      case 7: MenuSetVisual(menuId, itemId, K, value, K, K, K, K, K); break;
      case 8: MenuSetVisual(menuId, itemId, K, K, K, K, value, K, K); break;
      case 10:
        it.type = value;
        it.clean = 0;
        break;
      case 18:
        it.sound = value;
        it.clean = 0;
        break;
      case 19:
        it.spriteArea = value;
        it.clean = 0;
        break;
      case 20:
        it.sprite2Area = value;
        it.clean = 0;
        break;
      case 25:
        it.textColour = value;
        it.clean = 0;
        break;
      case 26:
        it.justify = value;
        it.clean = 0;
        break;
      case 27:
        it.hoverColour = value;
        it.clean = 0;
        break;
      case 29:
        it.hoverSprite = value;
        it.clean = 0;
        break;
      // The animation fields, the scroll position and the drop choice are stored without a redraw
      // request; a caller that wants one must mark the item, for instance through attribute 37.
      case 31: it.frameOffset = value; break;
      case 32: it.animDelay = value; break;
      case 33: it.animCountdown = value; break;
      case 34:
        it.editLength = value;
        it.clean = 0;
        break;
      case 37: it.clean = value; break;
      case 38:
        it.type = value;
        // Same field as attribute 10, but here the background and all the menu's items are marked,
        // not just this one.
        MenuInvalidate(menuId, -98);
        break;
      case 39: it.scrollPos = value; break;
      case 40: it.dropChoice = value; break;
      default: break;
    }
  }
  // Showing, hiding or changing a sprite can uncover other menus, so the whole stack is marked.
  // The rectangle, measured after the change, is added because MenuUpdate copies no more than
  // ChangedRect to the screen.
  if (attribute == 0 || attribute == 1 || attribute == 7) {
    const Rect16 r = MenuAttrRect(menuId, itemId);
    MenuClipToScreen(&r);
    MenuMarkDirty(menuId);
  }
  return 1;
}

// Changes several fields at once; -2 leaves a field as it is. For an item, z, x and y are ignored.
// The result is 1 even if no item has the id, so it confirms just that the menu was found.
int16_t MenuSetVisual(int16_t menuId, int16_t itemId, int16_t visible, int16_t sprite2,
                      int16_t sprite, int16_t z, int16_t value, int16_t x, int16_t y) {
  constexpr int16_t K = -2;
  if (menuId == 0 && itemId == 0) return 0;
  const int16_t ei = MenuFindEntry(menuId);
  if (ei < 0) return 0;
  DrawEntry& e = DrawStack[ei];
  if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) return 0;
  MenuDef& m = MenuTable[e.menuIndex];
  if (itemId == 0) {
    bool changed = false;
    if (visible != K) {
      // The record and the stack entry each hold visibility and are kept equal; drawing tests the
      // entry's copy.
      m.visible = e.visible = (uint8_t)visible;
      changed = true;
    }
    if (sprite != K && e.background != sprite) {
      e.background = sprite;
      changed = true;
    }
    if (x != K && e.x != x) {
      e.x = x;
      changed = true;
    }
    if (y != K && e.y != y) {
      e.y = y;
      changed = true;
    }
    if (z != K) {
      // e.z is the lasting depth and sortKey the one in force. From z 5, a plain 10 sets sortKey
      // 10 and keeps z 5; -3 then brings sortKey back to 5, while -4 makes both 6.
      if (z == -4) {
        e.z = (int16_t)(e.z + 1);
        e.sortKey = e.z;
      } else if (z == -3) {
        e.sortKey = e.z;
      } else {
        e.sortKey = z;
      }
      changed = true;
    }
    if (changed) DirtyEverything();
    // Sorting comes last because it may reorder DrawStack, after which e could refer to another
    // menu's entry.
    if (z != K) DrawStackSort();
    return 1;
  }
  for (int s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
    MenuItem& it = m.items[s];
    // The loop goes on after a match, so every item sharing the id is changed, unlike
    // MenuFindItem, which takes the first.
    if (it.id != itemId) continue;
    bool changed = false;
    // Compared as a byte, since that is how it is stored; a -1 would otherwise differ from the
    // stored 255 on each call.
    if (visible != K && it.enabled != (uint8_t)visible) {
      it.enabled = (uint8_t)visible;
      changed = true;
    }
    if (sprite != K && it.sprite != sprite) {
      it.sprite = sprite;
      changed = true;
    }
    if (sprite2 != K && it.sprite2 != sprite2) {
      it.sprite2 = sprite2;
      changed = true;
    }
    // A value counts as a change even when equal, so setting it always redraws the item.
    if (value != K) {
      it.value = value;
      changed = true;
    }
    if (changed) it.clean = 0;
  }
  return 1;
}

// Item id 0 here means an item stored with id 0, not the menu itself. The first match is set; a
// missing menu or item is ignored.
void MenuSetClean(int16_t menuId, int16_t itemId, int16_t value) {
  const int16_t ei = MenuFindEntry(menuId);
  if (ei < 0) return;
  const int16_t mi = DrawStack[ei].menuIndex;
  if (mi < 0 || mi >= MENU_MAX) return;
  MenuDef& m = MenuTable[mi];
  for (int s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
    if (m.items[s].id == itemId) {
      m.items[s].clean = value;
      return;
    }
  }
}

// The background is marked in each mode. Mode -98 adds all items, 1 the press overlays, 2 the
// overlays that have a second sprite, and -99 the whole stack. Menu id -99 names no menu and is
// valid just with mode -99; any other id must be on the stack.
int16_t MenuInvalidate(int16_t menuId, int16_t mode) {
  if (menuId == -99 && mode != -99) return 0;
  if (menuId != -99) {
    const int16_t ei = MenuFindEntry(menuId);
    if (ei < 0) return 0;
    DrawEntry& e = DrawStack[ei];
    e.drawn = 0;
    if (e.menuIndex >= 0 && e.menuIndex < MENU_MAX) {
      MenuDef& m = MenuTable[e.menuIndex];
      for (int s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) {
        MenuItem& it = m.items[s];
        if (mode == 1 && it.type == MIT_PRESS_OVERLAY) it.clean = 0;
        // An overlay without a second sprite is marked clean, which also cancels a redraw it was
        // waiting for.
        if (mode == 2 && it.type == MIT_PRESS_OVERLAY) it.clean = it.sprite2 != -1 ? 0 : 1;
        if (mode == -98) it.clean = 0;
      }
    }
  }
  if (mode == -99) DirtyEverything();
  return 1;
}

// ---------------------------------------------------------------- texts and small setters

namespace {
int16_t SetText(int16_t menuId, int16_t itemId, const char* text, bool redraw) {
  MenuItemRef r;
  // Texts belong to items, so item id 0, which finds the menu alone, is refused.
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) return 0;
  MenuCopyText(r.item->text, sizeof r.item->text, text);
  if (redraw) r.item->clean = 0;
  return 1;
}
}  // namespace

int16_t MenuSetItemText(int16_t menuId, int16_t itemId, const char* text) {
  return SetText(menuId, itemId, text, true);
}

// The new text shows once something else marks the item.
int16_t MenuSetItemTextNoRedraw(int16_t menuId, int16_t itemId, const char* text) {
  return SetText(menuId, itemId, text, false);
}

int16_t MenuGetItemText(int16_t menuId, int16_t itemId, char* out) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) return 0;
  // out must have room for MENU_TEXT_SIZE bytes, whatever the length of the text.
  MenuCopyText(out, MENU_TEXT_SIZE, r.item->text);
  return 1;
}

int16_t MenuSetHint(int16_t menuId, int16_t itemId, const char* text) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) return 0;
  MenuCopyText(r.item->hint, sizeof r.item->hint, text);
  // The forget marker replaces the ports, as in MenuResetState, so that the hint code does not go
  // on with the earlier text.
  MenuHintTick(kMenuHintForget, kMenuHintForget, kMenuHintForget);
  return 1;
}

void MenuSetHintDelay(int16_t ticks) {
  if (ticks >= 0) gHintDelay = ticks;
}

int16_t MenuSetColumnValue(int16_t menuId, int16_t itemId, int16_t code, int16_t value,
                           int16_t column) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) return 0;
  if (column >= 0 && column < MENU_COLUMNS) {
    // '#' sets the column's sprite and '$' its area. Another code or a column out of range changes
    // nothing, yet the result is still 1.
    if (code == '#') {
      r.item->cellSprite[column] = value;
      r.item->clean = 0;
    } else if (code == '$') {
      r.item->cellArea[column] = value;
      r.item->clean = 0;
    }
  }
  return 1;
}

// Places the menu's first scroll bar from the list's total, the rows on show and the value of item
// 0. The bar is marked before the later checks, so it redraws even when they end the call with 0.
int16_t MenuRefreshRows(int16_t menuId) {
  if (menuId == 0) return 0;
  MenuItemRef r;
  if (!MenuFindItem(menuId, 0, &r)) return 0;
  MenuDef& m = *r.menu;
  MenuItem* bar = nullptr;
  for (int s = 0; s < m.itemCount && s < MENU_ITEM_MAX && !bar; ++s)
    if (m.items[s].type == MIT_SCROLL_BAR) bar = &m.items[s];
  if (!bar) return 0;
  bar->clean = 0;
  int16_t total = 0;
  if (!ListGetAttr(menuId, 1, 3, &total)) return 0;
  // Item 0's type is passed in as the type to count. If it is neither a list row nor a scroll bar,
  // the count is 0 and the position stays.
  int16_t rows = m.itemCount > 0 ? m.items[0].type : 0;
  MenuGetAttr(menuId, bar->id, 30, &rows);
  if (rows == 0) return 0;
  const int32_t p = m.itemCount > 0 ? m.items[0].value : 0;
  // The number of possible first rows: total 30 with 10 rows gives 21. Value 11 then gives 1100 /
  // 21 = 52 and value 21 gives 100. Value 1 is forced to 0, as is a list that fits on the page.
  const int32_t span = (int32_t)total - rows + 1;
  int32_t pos = 0;
  if (span > 1 && p != 1) pos = std::clamp(p * 100 / span, 0, 100);
  bar->scrollPos = (int16_t)pos;
  return 1;
}

// ---------------------------------------------------------------- redraw requests

void MenuClipToScreen(const Rect16* rect) {
  // All zeros mean that nothing has changed yet. Without this case the union would always stretch
  // to the corner 0, 0. Otherwise {10, 10, 50, 40} and {30, 5, 80, 20} join as {10, 5, 80, 40}.
  if (ChangedRect.left == 0 && ChangedRect.top == 0 && ChangedRect.right == 0 &&
      ChangedRect.bottom == 0) {
    ChangedRect = *rect;
    return;
  }
  ChangedRect.left = std::min(ChangedRect.left, rect->left);
  ChangedRect.top = std::min(ChangedRect.top, rect->top);
  ChangedRect.right = std::max(ChangedRect.right, rect->right);
  ChangedRect.bottom = std::max(ChangedRect.bottom, rect->bottom);
  RectValidate(&ScreenPort, &ChangedRect);
}

// The id serves as a condition: if that menu is on the stack, the whole stack is marked, since
// menus may overlap.
void MenuMarkDirty(int16_t menuId) {
  if (menuId == 0 || MenuFindEntry(menuId) < 0) return;
  DirtyEverything();
}
