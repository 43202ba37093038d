// Item behaviours: the item sound, radio groups, drop-down buttons and their pop-up lists, the
// on/off label, the frame animation, Tab between text fields, the word wrap of a text into list
// rows, and paging of list-bound rows.
#include <algorithm>

#include "Core/platform/CoreWndProc.h"
#include "Core/sound/Sounds.h"
#include "Src/menusys.h"

int16_t gItemSounds = 1;
int16_t gHintPulse = 0;

namespace {

bool IsRadio(int16_t type) { return type == MIT_RADIO_LABEL || type == MIT_RADIO; }

// The live menu record of a draw entry, or null.
MenuDef* MenuOfEntry(const DrawEntry& e) {
  if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) return nullptr;
  return &MenuTable[e.menuIndex];
}

int ItemSlots(const MenuDef& m) { return std::clamp<int>(m.itemCount, 0, MENU_ITEM_MAX); }

// ---------------------------------------------------------------- the word wrap

// A text cut into lines of at most `limit` characters, breaking at blanks where it can. The
// caller's text is read only: the escape "\t" reads as two blanks.
class Wrapper {
 public:
  Wrapper(const char* text, int limit, int indent, bool templateTest)
      : text_(text),
        size_(strlen(text)),
        limit_(limit),
        indent_(indent),
        templateTest_(templateTest) {}

  // The next line into line (MENU_TEXT_SIZE bytes); false once the text is used up.
  bool Next(char* line) {
    if (pos_ >= size_) return false;
    const int lead = first_ ? 0 : indent_;
    first_ = false;
    int length = 0;
    for (; length < lead; ++length) line[length] = ' ';
    const size_t start = pos_;
    for (;;) {
      line[length++] = At(pos_++);
      if (pos_ >= size_ || Break(pos_)) break;
      if (length >= limit_ && line[length - 1] == ' ') break;
      // A run that fills the line is cut like a long word.
      if (length >= MENU_TEXT_SIZE - 1) break;
    }
    if ((templateTest_ ? length - 1 : length) > limit_) length = CutBack(line, length, lead, start);
    line[length] = 0;
    if (Break(pos_)) pos_ += 2;
    return true;
  }

 private:
  char At(size_t i) const {
    const bool tab = (text_[i] == '\\' && i + 1 < size_ && text_[i + 1] == 't') ||
                     (text_[i] == 't' && i > 0 && text_[i - 1] == '\\');
    return tab ? ' ' : text_[i];
  }
  // A line break: the two characters backslash and 'n' or 'r'.
  bool Break(size_t i) const {
    return i + 1 < size_ && text_[i] == '\\' && (text_[i + 1] == 'n' || text_[i + 1] == 'r');
  }

  // A line longer than the limit ends before its last blank among the characters the next line
  // could take, else keeps all but its last `limit` characters; never inside its indent, so that
  // every line takes a character of the text. Gives the line's new length and moves the reading
  // place to what follows it.
  int CutBack(const char* line, int length, int lead, size_t start) {
    for (int i = length - 2; i >= std::max(length - limit_, lead); --i) {
      if (line[i] == ' ') {
        pos_ = start + (size_t)(i - lead) + 1;
        return i;
      }
    }
    const int kept = std::max(length - limit_, lead + 1);
    pos_ = start + (size_t)(kept - lead);
    return kept;
  }

  const char* text_;
  size_t size_;
  int limit_;
  int indent_;
  bool templateTest_;
  size_t pos_ = 0;
  bool first_ = true;
};

// The line limit of an item: its width in characters of its font ("Testing" measured), less
// one, at most the text's length, within 1 to 255; 0 when the font measures nothing.
int LineLimit(int16_t menuId, int16_t itemId, const char* text) {
  int16_t code = 0, width = 0;
  MenuGetAttr(menuId, itemId, 4, &code);
  const int w = FontAreaTextWidth(code, "Testing");
  if (w == 0) return 0;
  MenuGetAttr(menuId, itemId, 14, &width);
  const int charWidth = w / 7 + 1;
  const int limit = std::min<int>(width / charWidth - 1, (int)strlen(text));
  return std::clamp(limit, 1, MENU_TEXT_SIZE - 1);
}

// The lines of a text as list entries of the menu, shown in its rows; a full list stack ends
// it with nothing shown.
template <class MakeEntry>
void WrapInto(int16_t menuId, int16_t itemId, int16_t rows, const char* text, bool templateTest,
              MakeEntry make) {
  if (!text || !*text) return;
  const int limit = LineLimit(menuId, itemId, text);
  if (limit == 0) return;
  const int indent = gWrapIndent != 0 ? std::min(gWrapIndent + 1, limit - 1) : 0;
  Wrapper wrap(text, limit, indent, templateTest);
  char line[MENU_TEXT_SIZE];
  while (wrap.Next(line)) {
    ListEntry e = make();
    e.owner = menuId;
    snprintf(e.text, sizeof e.text, "%s", line);
    if (!ListStackAppend(&e)) return;
  }
  ListFillRows(menuId, rows);
}

}  // namespace

// ---------------------------------------------------------------- sounds and switches

int16_t MenuPlayItemSound(int16_t menuId, int16_t itemId) {
  if (gItemSounds == 0) return 1;
  if (itemId == 0) return 0;
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || r.item->sound == 0) return 0;
  CS_PlaySound(r.item->sound, 3, 1);
  return 1;
}

void MenuSetItemSounds(int16_t on) { gItemSounds = on; }
void MenuSetItemAnimation(int16_t on) { gItemAnimation = on; }
void MenuSetHintPulse(int16_t on) { gHintPulse = on; }

void MenuSetWrapIndent(int16_t indent) {
  if (indent >= 0) gWrapIndent = indent;
}

// ---------------------------------------------------------------- radio groups

int16_t MenuRadioSelect(int16_t menuId, int16_t itemId) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item || !IsRadio(r.item->type)) return 0;
  MenuRadioClear(menuId, itemId);
  r.item->value = 1;
  r.item->clean = 0;
  return 1;
}

int16_t MenuRadioClear(int16_t menuId, int16_t itemId) {
  if (menuId == 0) return 0;
  MenuItemRef r;
  if (!MenuFindItem(menuId, 0, &r)) return 0;
  MenuItemRef given;
  if (itemId != 0 && MenuFindItem(menuId, itemId, &given) && !IsRadio(given.item->type)) return 0;
  MenuDef& m = *r.menu;
  for (int s = 0; s < ItemSlots(m); ++s) {
    MenuItem& it = m.items[s];
    if (it.id == itemId || !IsRadio(it.type) || !it.enabled || it.value == 0) continue;
    it.value = 0;
    it.clean = 0;
  }
  return 1;
}

int16_t MenuRadioSelected(int16_t menuId) {
  MenuItemRef r;
  if (menuId == 0 || !MenuFindItem(menuId, 0, &r)) return 0;
  const MenuDef& m = *r.menu;
  for (int s = 0; s < ItemSlots(m); ++s)
    if (m.items[s].value == 1) return m.items[s].id;
  return 0;
}

// ---------------------------------------------------------------- drop-downs

int16_t MenuToggleDropDown(int16_t menuId, int16_t itemId) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item || r.item->type != MIT_DROP_BUTTON) return 0;
  const int16_t popup = r.item->sprite2;
  int16_t count = 0;
  if (!ListGetAttr(popup, 1, 3, &count)) return 0;
  if (gOpenPopup != -1 && gOpenPopupItem != -1) MenuPickDropDown(gOpenPopup, gOpenPopupItem);
  int16_t visible = 0;
  MenuGetAttr(popup, 0, 0, &visible);
  MenuSetAttr(popup, 0, 0, visible ? 0 : 1);
  MenuGetAttr(popup, 0, 0, &visible);
  if (visible) {
    MenuSetAttr(popup, 0, 2, 5);
    gOpenPopup = popup;
    gOpenPopupItem = 1;
  } else {
    MenuSetAttr(popup, 0, 2, 2);
    gOpenPopup = -1;
    gOpenPopupItem = -1;
  }
  return 1;
}

int16_t MenuPickDropDown(int16_t popupId, int16_t itemId) {
  if (popupId <= 0 && itemId <= 0) return 0;
  MenuItemRef r;
  if (!MenuFindItem(popupId, itemId, &r) || !r.item || r.item->type != MIT_DROP_LIST) return 0;
  const int16_t choice = r.item->value;
  if (choice <= 0) return 0;
  // The pop-up's last item names the menu whose row shows the choice; a pop-up naming itself
  // would lose its own list below.
  const MenuDef& popup = *r.menu;
  const int n = ItemSlots(popup);
  const int16_t target = n > 0 ? popup.items[n - 1].value : 0;
  if (target <= 0 || target == popupId) return 0;
  if (!ListStackClear(target, -1)) return 0;
  int16_t index = -1;
  if (!ListFindEntry(popupId, &index, choice)) return 0;
  ListEntry copy = ListStack[index];
  if (copy.key2 != -1) {
    int16_t first = 0;
    ListGetAttr(popupId, copy.key2, 51, &first);
    if (!ListFindEntry(popupId, &index, first)) return 0;
    copy = ListStack[index];
  }
  copy.owner = target;
  if (!ListStackAppend(&copy)) return 0;
  ListShowLast(target, 1);
  MenuSetAttr(target, 1, 40, choice);
  // Closed before the button is toggled, so that the toggle does not pick again.
  gOpenPopup = -1;
  gOpenPopupItem = -1;
  MenuToggleDropDown(target, 2);
  return 1;
}

int16_t MenuClosePopups() {
  if (gSliderGrab.active) return 0;
  if (gOpenPopup == -1 && gOpenPopupItem == -1) return 0;
  int16_t menu = 0, item = 0;
  if (MenuHitTest(MouseState.x, MouseState.y, &menu, &item)) {
    int16_t type = 0;
    if (MenuGetAttr(menu, 1, 10, &type) && (type == MIT_DROP_LIST || type == MIT_DROP_BUTTON))
      return 0;
  }
  MenuSetAttr(gOpenPopup, 0, 0, 0);
  gOpenPopup = -1;
  gOpenPopupItem = -1;
  return 1;
}

// ---------------------------------------------------------------- on/off label, animation

int16_t MenuToggleItem(int16_t menuId, int16_t itemId) {
  int16_t type = 0, sprite = 0, sprite2 = 0;
  if (!MenuGetAttr(menuId, itemId, 38, &type) || type != MIT_TOGGLE_LABEL) return 0;
  MenuGetAttr(menuId, itemId, 1, &sprite);
  MenuGetAttr(menuId, itemId, 7, &sprite2);
  if (sprite == -1) {
    MenuSetAttr(menuId, itemId, 1, (int16_t)(sprite2 + 2));
    MenuSetAttr(menuId, itemId, 8, 1);
  } else {
    MenuSetAttr(menuId, itemId, 1, -1);
    MenuSetAttr(menuId, itemId, 8, 0);
  }
  return 1;
}

int16_t MenuAnimateItems() {
  if (gItemAnimation == 0) return 0;
  for (int d = 0; d <= DrawStackLast; ++d) {
    const DrawEntry& e = DrawStack[d];
    MenuDef* m = MenuOfEntry(e);
    if (!m) continue;
    for (int s = 0; s < ItemSlots(*m); ++s) {
      MenuItem& it = m->items[s];
      if ((it.type != MIT_ANIM_ICON && it.type != MIT_ANIM_ICON_ONCE) || !it.enabled) continue;
      it.animCountdown = (int16_t)(it.animCountdown - 1);
      if (it.animCountdown > 0) continue;
      int16_t frame = (int16_t)(it.frameOffset + 1);
      if (frame > it.value - 1) {
        frame = 0;
        // A one-shot strip ends disabled after its last frame.
        if (it.type == MIT_ANIM_ICON_ONCE) MenuSetAttr(e.menuId, it.id, 0, 0);
      }
      it.frameOffset = frame;
      it.animCountdown = it.animDelay;
      it.clean = 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- Tab

int16_t MenuNextTextField(int16_t* menu, int16_t* item) {
  MenuPair first = {0, 0}, answer = {0, 0};
  bool any = false, passed = false, found = false;
  for (int d = 0; d <= DrawStackLast && !found; ++d) {
    const DrawEntry& e = DrawStack[d];
    const MenuDef* m = MenuOfEntry(e);
    if (!m || !e.visible || m->itemCount <= 0) continue;
    for (int s = 0; s < ItemSlots(*m) && !found; ++s) {
      const MenuItem& it = m->items[s];
      if (it.type != MIT_TEXT_FIELD || !it.enabled) continue;
      if (!any) first = {e.menuId, it.id};
      any = true;
      if (passed) {
        answer = {e.menuId, it.id};
        found = true;
      } else if (e.menuId == gEditMenu && it.id == gEditItem) {
        passed = true;
      }
    }
  }
  if (!any) return 0;
  if (!found) answer = first;
  *menu = answer.menu;
  *item = answer.item;
  return 1;
}

// ---------------------------------------------------------------- wrapped texts, paging

void MenuWrapText(int16_t menuId, int16_t itemId, int16_t rows, int16_t colour, int16_t justify,
                  const char* text) {
  WrapInto(menuId, itemId, rows, text, false, [&] {
    ListEntry e;
    ListEntryInit(&e);
    e.textColour = colour;
    e.justify = justify;
    e.icon = -1;
    e.user = 0;
    e.number = 0;
    e.key1 = 0;
    e.remap = 0;
    e.itemColour = 0;
    e.hovered = 0;
    return e;
  });
}

void MenuWrapTextAs(int16_t menuId, int16_t itemId, int16_t rows, const ListEntry* entry,
                    const char* text) {
  if (!entry) return;
  WrapInto(menuId, itemId, rows, text, true, [&] { return *entry; });
}

int16_t MenuScrollRows(int16_t direction, int16_t menuId, int16_t rows) {
  int16_t value = 0;
  if (direction == 0) {
    MenuGetAttr(menuId, rows, 8, &value);
    return ListFillRowsFrom(menuId, rows, (int16_t)(value + 1)) ? 1 : -2;
  }
  MenuGetAttr(menuId, 1, 8, &value);
  const int first = std::max(value - (rows + 1), 1);
  return ListFillRowsFrom(menuId, rows, (int16_t)first) ? 1 : -3;
}
