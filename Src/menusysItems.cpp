// Item drawing: one handler per item type, the text rule the labels and list rows share, the two
// column drawers of list rows, and the slider drag.
#include <algorithm>
#include <cstdlib>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreWndProc.h"
#include "Src/menusys.h"

uint8_t ListRemapTables[2][256];
MenuSliderGrab gSliderGrab = {0, 0, 0};

namespace {

struct Place {
  int16_t x, y;
};

// The item a handler was called for, with the places its drawing is computed from.
class ItemDraw {
 public:
  ItemDraw(Port* port, int16_t drawIndex, int16_t menuIndex, int16_t itemIndex, int16_t* redraw)
      : port_(port), redraw_(redraw) {
    if (drawIndex < 0 || drawIndex > DrawStackLast || menuIndex < 0 || menuIndex >= MENU_MAX)
      return;
    MenuDef& m = MenuTable[menuIndex];
    if (itemIndex < 0 || itemIndex >= m.itemCount || itemIndex >= MENU_ITEM_MAX) return;
    e_ = &DrawStack[drawIndex];
    m_ = &m;
    it_ = &m.items[itemIndex];
  }

  bool Valid() const { return it_ != nullptr; }
  DrawEntry& Entry() const { return *e_; }
  MenuDef& Menu() const { return *m_; }
  MenuItem& It() const { return *it_; }
  bool Enabled() const { return it_->enabled != 0; }
  bool EntryPlaced() const { return e_->x != -1 && e_->y != -1; }

  // P: the item's reference sprite moved with its menu (the sprite for types 3, 20, 50 and
  // 200, the second sprite for every other type).
  Place P() const {
    const bool first = it_->type == MIT_PICTURE || it_->type == MIT_PRESS_OVERLAY ||
                       it_->type == MIT_TEXT_BUTTON || it_->type == MIT_DROP_BUTTON;
    const int16_t s = first ? it_->sprite : it_->sprite2;
    const int16_t a = first ? it_->spriteArea : it_->sprite2Area;
    return {MenuPlacedX(*e_, s, a), MenuPlacedY(*e_, s, a)};
  }

  // R(s): where sprite s of the menu lies, and its size. Only an entry with neither x nor y
  // leaves the sprite at its own place; one with either moves it on both axes.
  Rect16 R(int16_t s, int16_t area) const {
    int x = MenuSpriteX(s, area), y = MenuSpriteY(s, area);
    if (e_->x != -1 || e_->y != -1) {
      x = e_->x + x - MenuSpriteX(e_->background, 0);
      y = e_->y + y - MenuSpriteY(e_->background, 0);
    }
    return {(int16_t)x, (int16_t)y, (int16_t)(x + MenuSpriteW(s, area)),
            (int16_t)(y + MenuSpriteH(s, area))};
  }

  // C: an icon centred on a frame from `from` (each half truncated), on each axis where the
  // icon is the smaller.
  static Place Centre(Place from, int16_t icon, int16_t iconArea, int16_t frame,
                      int16_t frameArea) {
    const int iw = MenuSpriteW(icon, iconArea), ih = MenuSpriteH(icon, iconArea);
    const int fw = MenuSpriteW(frame, frameArea), fh = MenuSpriteH(frame, frameArea);
    int x = from.x, y = from.y;
    if (iw < fw) x += fw / 2 - iw / 2;
    if (ih < fh) y += fh / 2 - ih / 2;
    return {(int16_t)x, (int16_t)y};
  }
  Place C(int16_t icon, int16_t iconArea, int16_t frame, int16_t frameArea) const {
    return Centre(P(), icon, iconArea, frame, frameArea);
  }

  void Sprite(int16_t s, Place at, int16_t area) const {
    MenuDrawSprite(port_, s, at.x, at.y, area);
  }
  // Through list remap table 1 or 2 by a row entry's selector (any other: as the remap stands).
  void Remapped(int16_t selector, int16_t s, Place at, int16_t area) const {
    if (selector == 1 || selector == 2) SetSpriteRemap(ListRemapTables[selector - 1]);
    Sprite(s, at, area);
    ClearSpriteRemap();
  }
  // Where a sprite of the menu lies, by its own position (attributes 21 and 22 for the sprite).
  Place Own(int16_t s, int16_t area) const {
    return {MenuPlacedX(*e_, s, area), MenuPlacedY(*e_, s, area)};
  }
  // Types 3 and 200 draw at P when their menu has a place, else (x, y stay -1) where the sprite
  // was cut from.
  void OwnPlace(int16_t* x, int16_t* y) const {
    if (!EntryPlaced()) return;
    const Place p = P();
    *x = p.x;
    *y = p.y;
  }
  // The item is drawn: clean, and the frame has something to present.
  int16_t Drawn(int16_t result = 1) const {
    it_->clean = 1;
    *redraw_ = 1;
    return result;
  }

  // The text rule: font areas (codes 10 and above) draw through the text box, codes 0 to 4 are
  // the bitmap fonts wrapped into the rectangle; codes 5 to 9 name no font and draw nothing.
  void Text(const char* text, Rect16 rect, int16_t colour, int16_t justify) const {
    const int16_t f = it_->fontCode;
    FontAreaSetColour(f, (uint8_t)colour, colour != -1 ? 1 : 0);
    if (f >= 10) {
      FontAreaDrawText(port_, f, &rect, text, 0, justify);
    } else if (f <= 4) {
      WrapText(text, &rect, f);
      DrawWrappedText(port_, &rect, (uint8_t)colour, justify);
    }
  }
  // A label: the item's text, colour and justification (unset or unknown: centred).
  void Label(Rect16 rect) const {
    int16_t colour = it_->textColour;
    if (it_->fontCode < 10 && colour == -1) colour = MenuTable[0].textColour;
    const int16_t j = it_->justify == -1 || it_->justify > 2 ? 1 : it_->justify;
    Text(it_->text, rect, colour, j);
  }

  // The list entry a row shows (its value), or null.
  const ListEntry* RowEntry() const {
    int16_t index = -1;
    if (!ListFindEntry(m_->id, &index, it_->value)) return nullptr;
    return &ListStack[index];
  }
  // The entry's colour: the item's when a flag byte is set, the header's default for 0.
  int16_t EntryColour(const ListEntry& le) const {
    const int16_t c = le.itemColour || le.hovered ? it_->textColour : le.textColour;
    return c == 0 ? MenuTable[0].textColour : c;
  }
  static int16_t EntryJustify(const ListEntry& le) {
    return le.justify >= 0 && le.justify <= 2 ? le.justify : 0;
  }
  void EntryText(const ListEntry& le, Rect16 rect) const {
    Text(le.text, rect, EntryColour(le), EntryJustify(le));
  }
  // A column cell's text (none: nothing); unset colours are the header's for bitmap fonts.
  void CellText(const char* text, Rect16 rect, int16_t colour, int16_t justify) const {
    if (!text) return;
    if (it_->fontCode < 10 && colour == -1) colour = MenuTable[0].textColour;
    Text(text, rect, colour, justify);
  }

  Port* port() const { return port_; }

 private:
  Port* port_;
  int16_t* redraw_;
  DrawEntry* e_ = nullptr;
  MenuDef* m_ = nullptr;
  MenuItem* it_ = nullptr;
};

// Whether a disabled item of a type is drawn (its look chosen by the handler) or skipped.
enum class Disabled { kDrawn, kSkipped };

// The common start of a handler: no item, nothing (0); a disabled item of a type that skips
// disabled items stays dirty (1); else the body's drawing.
template <class Body>
int16_t Handle(const ItemDraw& d, Disabled disabled, Body body) {
  if (!d.Valid()) return 0;
  if (!d.Enabled() && disabled == Disabled::kSkipped) return 1;
  return body();
}

// Frame (second sprite) at P and the icon centred on it when there is one.
int16_t FramedIcon(const ItemDraw& d, int16_t frame) {
  const MenuItem& it = d.It();
  d.Sprite(frame, d.P(), it.sprite2Area);
  if (it.sprite != -1)
    d.Sprite(it.sprite, d.C(it.sprite, it.spriteArea, frame, it.sprite2Area), it.spriteArea);
  return d.Drawn();
}

// Types 90 and 91: the frame, the label in it, then the sprite at the frame's left, centred on
// its height.
int16_t CentredLabel(const ItemDraw& d, int16_t disabledStep) {
  const MenuItem& it = d.It();
  const int16_t frame = (int16_t)(it.sprite2 + (d.Enabled() ? 0 : disabledStep));
  const Place p = d.P();
  d.Sprite(frame, p, it.sprite2Area);
  d.Label(d.R(it.sprite2, it.sprite2Area));
  if (it.sprite != -1) {
    const Place c = ItemDraw::Centre(p, it.sprite, it.spriteArea, frame, it.sprite2Area);
    d.Sprite(it.sprite, {p.x, c.y}, it.spriteArea);
  }
  return d.Drawn();
}

// Types 60 and 61: the frame (+ 2 disabled), the icon on it when enabled, the label in it.
int16_t IconLabel(const ItemDraw& d) {
  const MenuItem& it = d.It();
  const int16_t frame = (int16_t)(it.sprite2 + (d.Enabled() ? 0 : 2));
  d.Sprite(frame, d.P(), it.sprite2Area);
  if (d.Enabled() && it.sprite != -1)
    d.Sprite(it.sprite, d.C(it.sprite, it.spriteArea, frame, it.sprite2Area), it.spriteArea);
  d.Label(d.R(it.sprite2, it.sprite2Area));
  return d.Drawn();
}

// A slider's place, orientation and the pixels its thumb travels.
struct SliderShape {
  Place p;
  int width, height, thumbWidth, thumbHeight;
  bool vertical;
  int travel;
};

SliderShape ShapeOf(const DrawEntry& e, const MenuItem& it) {
  SliderShape s;
  s.p = {MenuPlacedX(e, it.sprite2, it.sprite2Area), MenuPlacedY(e, it.sprite2, it.sprite2Area)};
  s.width = MenuSpriteW(it.sprite2, it.sprite2Area);
  s.height = MenuSpriteH(it.sprite2, it.sprite2Area);
  s.thumbWidth = it.sprite != -1 ? MenuSpriteW(it.sprite, it.spriteArea) : 0;
  s.thumbHeight = it.sprite != -1 ? MenuSpriteH(it.sprite, it.spriteArea) : 0;
  s.vertical = s.height > s.width;
  s.travel = s.vertical ? s.height - s.thumbHeight : s.width - s.thumbWidth;
  return s;
}

bool IsDraggedSlider(int16_t type) {
  return type == MIT_SLIDER || type == MIT_SLIDER_SHOWN || type == MIT_SCROLL_BAR;
}

struct HandlerEntry {
  int16_t type;
  MenuItemHandler handler;
};

constexpr HandlerEntry kHandlers[] = {
    {MIT_PICTURE, MenuDrawPicture},
    {MIT_PRESS_OVERLAY, MenuDrawPressOverlay},
    {MIT_FRAMED_ICON, MenuDrawFramedIcon},
    {MIT_FRAMED_ICON_ALWAYS, MenuDrawFramedIconAlways},
    {MIT_FRAMED_ICON_AT, MenuDrawFramedIconAt},
    {MIT_FRAMED_ICON_STATE, MenuDrawFramedIconState},
    {MIT_ICON_LIST_ROW, MenuDrawIconListRow},
    {MIT_LIST_ROW, MenuDrawListRow},
    {MIT_SCROLL_BAR, MenuDrawSlider},
    {MIT_TEXT_BUTTON, MenuDrawTextButton},
    {MIT_LABEL, MenuDrawLabel60},
    {MIT_LABEL_61, MenuDrawLabel61},
    {MIT_POPUP_LABEL, MenuDrawLabel80},
    {MIT_LABEL_90, MenuDrawLabel90},
    {MIT_TOGGLE_LABEL, MenuDrawLabel91},
    {MIT_TEXT_FIELD, MenuDrawTextField},
    {MIT_RADIO_LABEL, MenuDrawRadioLabel},
    {MIT_RADIO, MenuDrawRadio},
    {MIT_DROP_BUTTON, MenuDrawDropButton},
    {MIT_DROP_LIST, MenuDrawDropList},
    {MIT_ANIM_ICON, MenuDrawFramedIconOffset},
    {MIT_ANIM_ICON_ONCE, MenuDrawFramedIconOffset},
    {MIT_SLIDER, MenuDrawSlider},
    {MIT_SLIDER_FIXED, MenuDrawSlider},
    {MIT_SLIDER_SHOWN, MenuDrawSlider},
};

}  // namespace

MenuItemHandler MenuItemHandlerOf(int16_t type) {
  for (const HandlerEntry& h : kHandlers)
    if (h.type == type) return h.handler;
  return nullptr;
}

// ---------------------------------------------------------------- buttons and icons

int16_t MenuDrawPicture(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t* x, int16_t* y,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  if (d.Valid() && !d.Enabled()) return MenuDrawPictureDisabled(port, di, mi, ii, x, y, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    d.OwnPlace(x, y);
    MenuDrawSprite(port, (int16_t)(d.It().sprite + d.It().value), *x, *y, d.It().spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawPictureDisabled(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t* x,
                                int16_t* y, int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&]() -> int16_t {
    // A disabled picture with a second sprite is not shown at all.
    if (d.It().sprite2 > 0) return 0;
    d.OwnPlace(x, y);
    MenuDrawSprite(port, (int16_t)(d.It().sprite + 2), *x, *y, d.It().spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawPressOverlay(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                             int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] {
    const MenuItem& it = d.It();
    if (it.sprite2 != -1) {
      const Place p = d.P();
      d.Sprite(it.sprite2, {(int16_t)(p.x + 1), (int16_t)(p.y + 1)}, it.sprite2Area);
    }
    return d.Drawn();
  });
}

int16_t MenuDrawFramedIcon(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                           int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] { return FramedIcon(d, d.It().sprite2); });
}

int16_t MenuDrawFramedIconAlways(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                                 int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] { return FramedIcon(d, d.It().sprite2); });
}

int16_t MenuDrawFramedIconAt(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                             int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    d.Sprite(it.sprite2, d.P(), it.sprite2Area);
    if (it.sprite != -1) d.Sprite(it.sprite, d.Own(it.sprite, it.spriteArea), it.spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawFramedIconState(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                                int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn,
                [&] { return FramedIcon(d, (int16_t)(d.It().sprite2 + (d.Enabled() ? 0 : 1))); });
}

int16_t MenuDrawFramedIconOffset(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                                 int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    d.Sprite(it.sprite2, d.P(), it.sprite2Area);
    // The frame strip's pictures are centred by the size of its first.
    if (d.Enabled())
      d.Sprite((int16_t)(it.sprite + it.frameOffset),
               d.C(it.sprite, it.spriteArea, it.sprite2, it.sprite2Area), it.spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawTextButton(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                           int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&]() -> int16_t {
    const MenuItem& it = d.It();
    if (!d.Enabled() && it.sprite2 > 0) return 0;
    d.Sprite((int16_t)(it.sprite + (d.Enabled() ? it.value : 2)), d.P(), it.spriteArea);
    d.Label(d.R(it.sprite, it.spriteArea));
    return d.Drawn();
  });
}

int16_t MenuDrawDropButton(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t* x, int16_t* y,
                           int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    d.OwnPlace(x, y);
    MenuDrawSprite(port, (int16_t)(it.sprite + (d.Enabled() ? it.value : 2)), *x, *y,
                   it.spriteArea);
    return d.Drawn();
  });
}

// ---------------------------------------------------------------- labels and radios

int16_t MenuDrawLabel60(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] { return IconLabel(d); });
}

int16_t MenuDrawLabel61(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] { return IconLabel(d); });
}

int16_t MenuDrawLabel80(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    const Place p = d.P();
    d.Sprite(it.sprite2, p, it.sprite2Area);
    if (d.Enabled()) d.Sprite(it.sprite, p, it.spriteArea);
    d.Label(d.R(it.sprite, it.spriteArea));
    return d.Drawn();
  });
}

int16_t MenuDrawLabel90(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] { return CentredLabel(d, 2); });
}

int16_t MenuDrawLabel91(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] { return CentredLabel(d, 1); });
}

int16_t MenuDrawRadioLabel(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                           int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    const Place p = d.P();
    d.Sprite(it.sprite2, p, it.sprite2Area);
    Rect16 r = d.R(it.sprite2, it.sprite2Area);
    r.left = (int16_t)(r.left + 24);
    r.right = (int16_t)(r.right + 24);
    d.Label(r);
    const int16_t mark = (int16_t)(it.sprite + (it.value != 0 ? 1 : 0));
    const Place c = ItemDraw::Centre(p, it.sprite, it.spriteArea, it.sprite2, it.sprite2Area);
    d.Sprite(mark, {p.x, c.y}, it.spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawRadio(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                      int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kDrawn, [&] {
    const MenuItem& it = d.It();
    if (!d.Enabled()) d.Sprite(it.sprite2, d.Own(it.sprite, it.spriteArea), it.sprite2Area);
    if (it.sprite != -1)
      d.Sprite((int16_t)(it.sprite + (it.value != 0 ? 1 : 0)), d.P(), it.spriteArea);
    return d.Drawn();
  });
}

// ---------------------------------------------------------------- list rows

int16_t MenuDrawColumnText(Port* port, Port*, int16_t di, int16_t mi, int16_t ii, int16_t cell,
                           int16_t cellArea, int16_t colour, int16_t justify, const char* text) {
  int16_t unused = 0;
  ItemDraw d(port, di, mi, ii, &unused);
  if (!d.Valid() || cell == -1) return 0;
  const Rect16 r = d.R(cell, cellArea);
  d.Sprite(cell, {r.left, r.top}, cellArea);
  d.CellText(text, r, colour, justify);
  return 1;
}

int16_t MenuDrawEntryColumnText(Port* port, Port*, int16_t di, int16_t mi, int16_t ii, int16_t icon,
                                int16_t iconArea, int16_t cell, int16_t cellArea, int16_t colour,
                                int16_t justify, const char* text) {
  int16_t unused = 0;
  ItemDraw d(port, di, mi, ii, &unused);
  if (!d.Valid() || icon == -1) return 0;
  const Rect16 r = d.R(cell, cellArea);
  d.Sprite(icon, ItemDraw::Centre({r.left, r.top}, icon, iconArea, cell, cellArea), iconArea);
  d.CellText(text, r, colour, justify);
  return 1;
}

int16_t MenuDrawIconListRow(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                            int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] {
    const MenuItem& it = d.It();
    d.Sprite(it.sprite2, d.P(), it.sprite2Area);
    const ListEntry* le = d.RowEntry();
    const int16_t colour = le ? d.EntryColour(*le) : -1;
    const int16_t justify = le ? ItemDraw::EntryJustify(*le) : 0;
    for (int k = 0; k < MENU_COLUMNS; ++k)
      if (it.cellSprite[k] != -1)
        MenuDrawColumnText(port, nullptr, di, mi, ii, it.cellSprite[k], it.cellArea[k], colour,
                           justify, le ? le->columnText[k] : nullptr);
    if (!le) return d.Drawn(0);
    for (int k = 0; k < MENU_COLUMNS; ++k)
      if (le->columnIcon[k] != -1 && it.cellSprite[k] != -1)
        MenuDrawEntryColumnText(port, nullptr, di, mi, ii, le->columnIcon[k], le->columnIconArea,
                                it.cellSprite[k], it.cellArea[k], colour, justify,
                                le->columnText[k]);
    if (it.sprite != -1)
      d.Remapped(le->remap, it.sprite, d.C(it.sprite, it.spriteArea, it.sprite2, it.sprite2Area),
                 it.spriteArea);
    return d.Drawn();
  });
}

int16_t MenuDrawListRow(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                        int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] {
    const MenuItem& it = d.It();
    const Place p = d.P();
    d.Sprite(it.sprite2, p, it.sprite2Area);
    if (it.value <= 0) return d.Drawn();
    const ListEntry* le = d.RowEntry();
    if (!le) return d.Drawn(0);
    if (le->icon != -1) d.Remapped(le->remap, le->icon, p, it.spriteArea);
    d.EntryText(*le, d.R(it.sprite2, it.sprite2Area));
    return d.Drawn();
  });
}

int16_t MenuDrawDropList(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                         int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  return Handle(d, Disabled::kSkipped, [&] {
    const MenuItem& it = d.It();
    const Rect16 face = d.R(it.sprite2, it.sprite2Area);
    d.Sprite(it.sprite2, {face.left, face.top}, it.sprite2Area);
    if (it.value <= 0) return d.Drawn();
    const ListEntry* le = d.RowEntry();
    if (!le) return d.Drawn(0);
    if (it.sprite != -1)
      d.Remapped(le->remap, it.sprite, d.C(it.sprite, it.spriteArea, it.sprite2, it.sprite2Area),
                 it.spriteArea);
    d.EntryText(*le, face);
    return d.Drawn();
  });
}

// ---------------------------------------------------------------- sliders

int16_t MenuDrawSlider(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                       int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  if (!d.Valid()) return 0;
  const MenuItem& it = d.It();
  const bool shown = it.type == MIT_SLIDER_SHOWN;
  if (!d.Enabled() && !shown) return 1;
  const SliderShape s = ShapeOf(d.Entry(), it);
  d.Sprite((int16_t)(it.sprite2 + (d.Enabled() ? 0 : 1)), s.p, it.sprite2Area);
  if (it.sprite != -1) {
    const int32_t percent = it.type == MIT_SCROLL_BAR ? it.scrollPos : it.value;
    const int32_t offset = percent * s.travel / 100;
    Place thumb;
    if (s.vertical) {
      const int dx = s.thumbWidth < s.width ? s.width / 2 - s.thumbWidth / 2 : 0;
      thumb = {(int16_t)(s.p.x + dx), (int16_t)(s.p.y + offset)};
    } else {
      thumb = {(int16_t)(s.p.x + offset), (int16_t)(s.p.y + s.height / 2 - s.thumbHeight / 2)};
    }
    d.Sprite(it.sprite, thumb, it.spriteArea);
  }
  return d.Drawn();
}

int16_t MenuDragSlider() {
  if (!MouseState.left && !MouseState.right) {
    gSliderGrab = {0, 0, 0};
    return 1;
  }
  // The item a press starts on stays grabbed until both buttons are up, slider or not.
  if (gSliderGrab.menu == 0 && gSliderGrab.item == 0 &&
      !MenuHitTest(MouseState.x, MouseState.y, &gSliderGrab.menu, &gSliderGrab.item))
    return 1;
  MenuItemRef r;
  if (!MenuFindItem(gSliderGrab.menu, gSliderGrab.item, &r) || !r.item) return 1;
  const MenuItem& it = *r.item;
  if (!IsDraggedSlider(it.type)) return 1;
  gSliderGrab.active = 1;
  const SliderShape s = ShapeOf(*r.entry, it);
  // A thumb as big as its track has nowhere to go.
  if (s.travel <= 0) return 1;
  const int mouse = s.vertical ? MouseState.y : MouseState.x;
  const int start = s.vertical ? s.p.y : s.p.x;
  int16_t hm = 0, hi = 0;
  MenuHitTest(MouseState.x, MouseState.y, &hm, &hi);
  int position;
  if (hm == gSliderGrab.menu && hi == gSliderGrab.item)
    position = std::abs(mouse - start);
  else if (mouse < start)
    position = 0;
  else if (mouse > start + s.travel)
    position = s.travel;
  else
    position = mouse - start;
  const int16_t percent = (int16_t)std::clamp(position * 100 / s.travel, 0, 100);
  const int16_t menuId = gSliderGrab.menu, itemId = gSliderGrab.item;
  if (it.type != MIT_SCROLL_BAR) {
    MenuSetAttr(menuId, itemId, 8, percent);
    return 1;
  }
  // A scroll bar shows its menu's list from the entry at its percentage of the span.
  int16_t count = 0;
  if (!ListGetAttr(menuId, 1, 3, &count)) return 1;
  int16_t rows = MIT_SCROLL_BAR;
  MenuGetAttr(menuId, itemId, 30, &rows);
  if (rows == 0) return 0;
  MenuSetAttr(menuId, itemId, 39, percent);
  const int32_t span = count - rows / 2;
  int32_t first = percent * span / 100;
  if (first <= 0) first = 1;
  if (first >= span) first = span;
  ListPageRows(menuId, rows, (int16_t)first);
  MenuSetClean(menuId, itemId, 0);
  return 1;
}

// ---------------------------------------------------------------- text fields

int16_t MenuDrawTextField(Port* port, int16_t di, int16_t mi, int16_t ii, int16_t*, int16_t*,
                          int16_t* redraw) {
  ItemDraw d(port, di, mi, ii, redraw);
  if (!d.Valid()) return 0;
  const MenuItem& it = d.It();
  const int16_t menuId = d.Menu().id, itemId = it.id;
  if (it.sprite2 != -1) d.Sprite(it.sprite2, d.P(), it.sprite2Area);
  FontAreaSetColour(it.fontCode, (uint8_t)it.textColour, it.textColour != -1 ? 1 : 0);
  if (MenuIsEditing(menuId, itemId)) {
    TextFieldDrawCaret(1);
    return d.Drawn();
  }
  // The one field widget is bound to the edited item: bind it here to draw, then back.
  const int16_t keptMenu = gEditMenu, keptItem = gEditItem;
  const int16_t length = it.editLength >= 1 ? it.editLength : 50;
  if (MenuStartEdit(menuId, itemId, -1, length)) TextFieldDrawCaret(1);
  bool rebound = false;
  if (keptMenu != -1 || keptItem != -1) {
    int16_t keptLength = 0;
    MenuGetAttr(keptMenu, keptItem, 34, &keptLength);
    rebound = MenuStartEdit(keptMenu, keptItem, -1, keptLength) != nullptr;
  }
  if (!rebound) {
    gEditMenu = -1;
    gEditItem = -1;
  }
  return d.Drawn();
}
