// The text entry field: a caret and a window of visible characters over a caller's buffer, keys
// from the shared input state, a blinking caret; and the menu glue that sets the one field of
// the menu system up over a type-100 item.
#include <algorithm>

#include "Core/platform/CoreWndProc.h"
#include "Src/menusys.h"

// The menu system's one field. MenuStartEdit fills it and makes it active through
// gActiveTextField. TextFieldKey, TextFieldBlink and TextFieldDrawCaret work on that pointer and
// do nothing while it is null.
TextField gTextField;
TextField* gActiveTextField = nullptr;
int32_t gCaretShown = 0;
// Counts down calls of TextFieldBlink, not time, so the blink rate follows how often the caller
// runs it.
int32_t gCaretCountdown = 0;

namespace {

constexpr uint8_t kCaretColour = 255;

// A field without a font measures 0 everywhere, so layout and caret steps still work on it.
int Width(const TextField* f, const char* text, int count) {
  return f->font && count > 0 ? SpriteFontTextWidthN(f->font, text, count) : 0;
}

// The caret's x from the first visible character.
void PlaceCaret(TextField* f) {
  const int before = f->caret - f->firstVisible;
  f->caretX = f->left + f->justifyOffset + Width(f, f->buffer + f->firstVisible, before);
}

void Measure(TextField* f) { f->textWidth = Width(f, f->buffer, f->length); }

}  // namespace

// ---------------------------------------------------------------- set-up and layout

TextField* TextFieldInit(TextField* field, char* buffer, const Rect16* rect, int32_t maxLength,
                         int32_t justify, TextFieldFilter filter, SpriteFont* font,
                         const SpriteHeader* background, int32_t backgroundX, int32_t backgroundY,
                         uint8_t backgroundColour) {
  // The terminator goes at the maximum length, which must lie inside the buffer.
  field->maxLength = std::clamp<int32_t>(maxLength, 0, TEXT_FIELD_MAX);
  field->justify = justify;
  field->filter = filter;
  field->font = font;
  field->background = background;
  field->backgroundX = backgroundX;
  field->backgroundY = backgroundY;
  field->backgroundColour = backgroundColour;
  field->left = rect->left;
  field->top = rect->top;
  field->width = rect->right - rect->left;
  field->height = rect->bottom - rect->top;
  // Comes last because the layout reads the length limit, justification, font and size set above.
  TextFieldLayout(field, buffer, 1);
  return field;
}

void TextFieldLayout(TextField* field, char* buffer, int32_t) {
  TextField* f = field;
  f->buffer = buffer;
  // Terminating first bounds the strlen below and cuts a longer text to maxLength. The buffer
  // therefore needs maxLength + 1 bytes.
  buffer[f->maxLength] = 0;
  f->length = (int32_t)strlen(buffer);
  Measure(f);
  f->fontHeight = f->font ? SpriteFontHeight(f->font) : 0;
  f->caret = f->length;
  if (f->textWidth <= f->width) {
    f->visibleCount = f->length;
    f->visibleWidth = f->textWidth;
    f->firstVisible = 0;
    const int spare = f->width - f->visibleWidth;
    // With a width of 100 and a text of 40, spare is 60: the text starts 30 in when centred, 60 in
    // when right-justified. Insertions and deletions do not recompute this offset.
    f->justifyOffset = f->justify == 1 ? spare / 2 : f->justify == 2 ? spare : 0;
  } else {
    // The window ends at the caret: as many characters before it as stay below the width.
    int sum = 0, i = f->caret - 1;
    // With a width of 50, ten characters of 12 each and the caret at 10, the sum reaches 48 after
    // four. A fifth would make 60, so i stops at 5 and the window starts at character 6.
    for (; i >= 0; --i) {
      const int w = Width(f, f->buffer + i, 1);
      if (sum + w >= f->width) break;
      sum += w;
    }
    f->firstVisible = i + 1;
    f->visibleCount = f->caret - f->firstVisible;
    f->visibleWidth = sum;
    // An overflowing text starts at the left edge unless it is centred, which here shares out only
    // the few pixels left over.
    f->justifyOffset = f->justify == 1 ? (f->width - sum) / 2 : 0;
  }
  f->caretTop = f->top;
  f->verticalOffset = (f->height - f->fontHeight) / 2;
  PlaceCaret(f);
}

// Laying out again also puts the caret back at the end of the text.
void TextFieldSetRect(TextField* field, const Rect16* rect) {
  field->left = rect->left;
  field->top = rect->top;
  field->width = rect->right - rect->left;
  field->height = rect->bottom - rect->top;
  TextFieldLayout(field, field->buffer, 1);
}

// Changes the pointer only. The font height, the vertical offset and the justification keep the
// old font's values until TextFieldLayout runs again.
void TextFieldSetFont(TextField* field, SpriteFont* font) { field->font = font; }

int32_t TextFieldGetCursor(const TextField* field) { return field ? field->caret : 0; }

// The caret starts hidden and first appears after TEXT_FIELD_BLINK calls of TextFieldBlink.
// Nothing is drawn here, and null is accepted as no active field.
TextField* TextFieldSetActive(TextField* field) {
  gActiveTextField = field;
  gCaretShown = 0;
  gCaretCountdown = TEXT_FIELD_BLINK;
  return field;
}

TextField* TextFieldGetActive() { return gActiveTextField; }

void TextFieldClearActive() { gActiveTextField = nullptr; }

// ---------------------------------------------------------------- the caret

void TextFieldCountVisible(TextField* field) {
  TextField* f = field;
  f->visibleWidth = 0;
  f->visibleCount = 0;
  for (int i = f->firstVisible; i < f->length; ++i) {
    const int w = Width(f, f->buffer + i, 1);
    // A character that would exactly reach the width is left out too, which keeps a column free
    // for the caret after the last visible one.
    if (f->visibleWidth + w >= f->width) break;
    f->visibleWidth += w;
    ++f->visibleCount;
  }
}

void TextFieldCursorLeft(TextField* field) {
  TextField* f = field;
  if (f->caret <= 0) return;
  // Reached when TextFieldBackspace has just removed the only character: the length is already 0
  // while the caret is still 1.
  if (f->length == 0) {
    f->caret = 0;
    f->caretX = f->left + f->justifyOffset;
    return;
  }
  --f->caret;
  // Equality counts as well, so the character before the caret stays in view. With the window at
  // 6, a caret stepping from 7 to 6 moves the window to 5.
  if (f->caret <= f->firstVisible) {
    if (f->firstVisible > 0) --f->firstVisible;
    TextFieldCountVisible(f);
  }
  PlaceCaret(f);
}

void TextFieldCursorRight(TextField* field) {
  TextField* f = field;
  if (f->caret >= f->length) return;
  ++f->caret;
  const int edge = f->left + f->width;
  // Each pass either returns or advances firstVisible, which stops at the caret, so the loop ends.
  // With a width of 50, characters of 12 and no offset, a caret going from 4 to 5 moves the window
  // from 0 to 1 and lands at x 48.
  for (;;) {
    bool moved = false;
    // The window follows a caret that moved past its last character.
    if (f->caret > f->firstVisible + f->visibleCount && f->firstVisible < f->length) {
      ++f->firstVisible;
      TextFieldCountVisible(f);
      moved = true;
    }
    PlaceCaret(f);
    if (f->caretX < edge) return;
    // Typing into a centred or right-justified text can leave the caret past the right edge
    // among the visible characters: the window moves on toward the caret until it is inside.
    if (!moved) {
      if (f->firstVisible >= f->caret) return;
      ++f->firstVisible;
      TextFieldCountVisible(f);
      PlaceCaret(f);
      if (f->caretX < edge) return;
    }
  }
}

// Goes one step at a time so that the window follows the caret. A position outside 0 to length is
// ignored, which also guarantees that both loops reach it.
void TextFieldMoveCursor(TextField* field, int32_t position) {
  if (!field || position < 0 || position > field->length) return;
  while (field->caret < position) TextFieldCursorRight(field);
  while (field->caret > position) TextFieldCursorLeft(field);
}

// ---------------------------------------------------------------- editing

void TextFieldInsert(TextField* field, char c) {
  TextField* f = field;
  // A full field drops the character silently, which keeps the terminator at or before maxLength.
  if (f->length >= f->maxLength) return;
  // The extra byte carries the terminator along. Inserting at 1 in "abc" moves three bytes, "bc"
  // and the zero, from 1 to 2.
  memmove(f->buffer + f->caret + 1, f->buffer + f->caret, (size_t)(f->length - f->caret + 1));
  f->buffer[f->caret] = c;
  ++f->length;
  Measure(f);
  TextFieldCountVisible(f);
  // Must follow the new length and count: the step refuses to pass the length, and it decides from
  // visibleCount whether the window moves.
  TextFieldCursorRight(f);
}

void TextFieldBackspace(TextField* field) {
  TextField* f = field;
  if (f->length == 0 || f->caret == 0) return;
  memmove(f->buffer + f->caret - 1, f->buffer + f->caret, (size_t)(f->length - f->caret + 1));
  --f->length;
  Measure(f);
  // Needed before the step left, which recounts only when it moves the window.
  TextFieldCountVisible(f);
  TextFieldCursorLeft(f);
}

void TextFieldKey() {
  TextField* f = gActiveTextField;
  // A typed character wins over the key code, and either one can carry the editing codes 1 to 4
  // and 8.
  const uint8_t key = TypedChar != 0 ? TypedChar : KeyCode;
  if (!f || key == 0) return;
  switch (key) {
    case 1: TextFieldMoveCursor(f, 0); break;
    case 2: TextFieldMoveCursor(f, f->length); break;
    case 3: TextFieldCursorLeft(f); break;
    case 4: TextFieldCursorRight(f); break;
    case 8: TextFieldBackspace(f); break;
    default:
      // Key codes without a character (Delete, Shift, Return, the keypad...) do nothing; a
      // character the filter refuses stays pending for the caller.
      if (TypedChar == 0) return;
      if (f->filter && !f->filter((char)TypedChar)) return;
      TextFieldInsert(f, (char)TypedChar);
      break;
  }
  // The character counts as used even when a full field did not take it.
  TypedChar = 0;
}

int32_t TextFieldClick(TextField* field, Point16 point) {
  TextField* f = field;
  if (point.x < f->left || point.x >= f->left + f->width || point.y < f->top ||
      point.y >= f->top + f->height)
    return 0;
  int x = f->left + f->justifyOffset;
  // A hit puts the caret before the character. With the text starting at 10 and characters of 12,
  // a click at x 35 falls in the third, 34 to 45, and gives position 2. A click that hits no
  // character, the blank before a justified text included, goes to the end.
  for (int i = f->firstVisible; i < f->length; ++i) {
    const int w = Width(f, f->buffer + i, 1);
    if (point.x >= x && point.x < x + w) {
      TextFieldMoveCursor(f, i);
      return 1;
    }
    x += w;
  }
  TextFieldMoveCursor(f, f->length);
  return 1;
}

// ---------------------------------------------------------------- drawing

void PortVLine(Port* port, int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
  const Rect16& r = port->rect;
  if (x < r.left || x >= r.right) return;
  // The ends may come in either order and both are drawn, whereas the port's bottom is exclusive,
  // hence the clip to bottom - 1.
  if (y1 > y2) std::swap(y1, y2);
  if (y2 < r.top || y1 >= r.bottom) return;
  y1 = std::max(y1, r.top);
  y2 = std::min<int16_t>(y2, (int16_t)(r.bottom - 1));
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  for (int y = y1; y <= y2; ++y) base[(ptrdiff_t)y * port->pitch + x] = colour;
  ReleaseBaseAddr(port);
}

void TextFieldDraw(TextField* field, int32_t caret, int32_t present) {
  TextField* f = field;
  const Rect16 r = {(int16_t)f->left, (int16_t)f->top, (int16_t)(f->left + f->width),
                    (int16_t)(f->top + f->height)};
  // Repainting the background is what erases the old text and caret, so the whole field is redrawn
  // for each change, even a blink.
  if (f->background)
    SpriteDraw(&WorkPort, f->background, f->backgroundX, f->backgroundY);
  else
    PortFillRect(&WorkPort, &r, f->backgroundColour);
  // The glyphs clip to the field (the blitters keep them inside the port as well).
  const Rect16 saved = gClipRect;
  gClipRect = r;
  if (f->length > 0 && f->font)
    SpriteFontDrawTextN(f->font, f->buffer + f->firstVisible, f->visibleCount,
                        f->left + f->justifyOffset, f->top + f->verticalOffset);
  // Leaves a margin of 4 at the top: a field at 100 with a height of 24 gets a caret from 104 to
  // 120 inclusive.
  if (caret)
    PortVLine(&WorkPort, (int16_t)f->caretX, (int16_t)(f->caretTop + 4),
              (int16_t)(f->caretTop + f->height - 4), kCaretColour);
  if (present) PortCopyRect(&WorkPort, &ScreenPort, &r, &r);
  // The clip rectangle is global, so later drawing would stay confined to the field without this.
  gClipRect = saved;
}

void TextFieldDrawCaret(int32_t present) {
  if (gActiveTextField) TextFieldDraw(gActiveTextField, gCaretShown, present);
}

void TextFieldBlink() {
  if (!gActiveTextField) return;
  if (--gCaretCountdown > 0) return;
  gCaretCountdown = TEXT_FIELD_BLINK;
  gCaretShown = !gCaretShown;
  TextFieldDraw(gActiveTextField, gCaretShown, 1);
}

// ---------------------------------------------------------------- character classes

int IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int IsDigit(char c) { return c >= '0' && c <= '9'; }

int IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

int TextFieldFilterText(char c) {
  static const char kMarks[] = "?.,!#$%^&*()-=_+\\/;:@ '\"";
  static_assert(sizeof kMarks - 1 == 24, "the filter takes 24 marks");
  // The zero test is needed because strchr also finds the terminator of the list.
  return IsLetterOrDigit(c) || (c != 0 && strchr(kMarks, c) != nullptr);
}

// ---------------------------------------------------------------- the menu glue

TextField* MenuStartEdit(int16_t menuId, int16_t itemId, int16_t backgroundColour,
                         int16_t maxLength) {
  MenuItemRef r;
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) return nullptr;
  int16_t x = 0, y = 0, w = 0, h = 0, justify = 0, code = 0, area = 0;
  MenuGetAttr(menuId, itemId, 12, &x);
  MenuGetAttr(menuId, itemId, 13, &y);
  MenuGetAttr(menuId, itemId, 14, &w);
  MenuGetAttr(menuId, itemId, 15, &h);
  MenuGetAttr(menuId, itemId, 26, &justify);
  if (justify == -1 || justify > 2) justify = 0;
  MenuGetAttr(menuId, itemId, 28, &code);
  if (code < 0) code = 0;
  // This stays on the item even if a later step fails and null is returned.
  MenuSetAttr(menuId, itemId, 34, maxLength);

  const SpriteHeader* background = nullptr;
  if (backgroundColour == -1) {
    MenuGetAttr(menuId, itemId, 20, &area);
    // The lookup reports a number past the menu sprites and a missing area.
    background = MenuSpriteLookup(r.item->sprite2, area);
    if (!background) return nullptr;
  }
  // Succeeds for a code that names no font area as well, so the font is still checked for null
  // below.
  if (!FontAreaSetPort(&WorkPort, code)) return nullptr;
  SpriteFont* const fonts[] = {gFontArea1, gFontArea2, gFontArea3, gFontArea4};
  const int16_t fontArea = FontAreaOfCode(code);
  // Code 21, for instance, gives area 2 and so the second font.
  SpriteFont* font = fontArea > 0 ? fonts[fontArea - 1] : nullptr;
  if (!font) return nullptr;

  char* buffer = r.item->text;
  const int16_t type = r.item->type;
  // Items of these types show a list entry's text, so the keys edit that entry in ListStack
  // directly and not the item's own text.
  if (type == MIT_DROP_LIST || type == MIT_ICON_LIST_ROW || type == MIT_LIST_ROW) {
    int16_t index = -1;
    if (!ListFindEntry(menuId, &index, r.item->value)) return nullptr;
    buffer = ListStack[index].text;
  }
  const Rect16 rect = {x, y, (int16_t)(x + w), (int16_t)(y + h)};
  TextFieldInit(&gTextField, buffer, &rect, maxLength, justify, TextFieldFilterText, font,
                background, x, y, (uint8_t)backgroundColour);
  // Recorded only once everything has succeeded, so a failed start leaves the earlier edit in
  // place.
  gEditMenu = menuId;
  gEditItem = itemId;
  return TextFieldSetActive(&gTextField);
}

int16_t MenuEndEdit() {
  if (gEditMenu == -1 || gEditItem == -1) return 0;
  // Draws once more without the caret, which could otherwise stay on the screen if the edit ends
  // while it is shown.
  if (gTextField.buffer) TextFieldDraw(&gTextField, 0, 1);
  MenuInvalidate(-99, -99);
  gEditMenu = -1;
  gEditItem = -1;
  return 1;
}

int16_t MenuIsEditing(int16_t menuId, int16_t itemId) {
  // The first test stops a menuId of -1 from matching the idle state.
  return gEditMenu != -1 && gEditMenu == menuId && gEditItem == itemId ? 1 : 0;
}

int16_t MenuEditClick(int16_t menuId, int16_t itemId) {
  if (!MenuIsEditing(menuId, itemId)) return 0;
  // The result is ignored: a click on the edited item counts as handled even when it misses the
  // field's rectangle.
  TextFieldClick(&gTextField, Point16{MouseState.x, MouseState.y});
  return 1;
}

// FreeArea calls this before it releases a font block, so the field keeps no pointer to freed
// memory. With the ids at -1, a later MenuEndEdit returns without drawing.
void MenuForgetTextField() {
  gEditMenu = -1;
  gEditItem = -1;
  gActiveTextField = nullptr;
  gTextField.font = nullptr;
  gTextField.background = nullptr;
}
