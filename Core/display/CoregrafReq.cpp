// The requester, the text tail and the line editor, the outline, and the button bar.
#include "Core/display/Coregraf.h"
#include "Core/display/CoregrafLoad.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"

// ---------------------------------------------------------------- requester

namespace {

// A count of table entries, 0 to 40.
int16_t Slots(int16_t count) { return (int16_t)std::clamp<int>(count, 0, BUTTON_SLOTS); }
int16_t ItemCount(const Requester* req) { return Slots(req->count); }

// Look k of an entry copied within PIC to its area; with show, to the screen as well.
void DrawLook(const ButtonEntry& e, int k, bool show) {
  // Source and destination are both PIC, so PIC holds the item's current look even when show is
  // false. OpenRequester relies on this, because it sends the finished panel from PIC to the
  // screen in one copy.
  PortCopyRect(&PicPort, &PicPort, &e.sources[k], &e.area);
  if (show) PortCopyRect(&PicPort, &ScreenPort, &e.sources[k], &e.area);
}

// An item as the requester shows it when it opens; push buttons, inert items and text entries
// are part of the picture.
void DrawItem(const ButtonEntry& e) {
  // For labels and wrapped text sources[3] is not a rectangle: left carries the colour and top the
  // font. Radios and toggles use the same slot as the real source area of their on look.
  const uint8_t colour = (uint8_t)e.sources[3].left;
  const int16_t font = e.sources[3].top;
  switch (e.type) {
    case REQ_NUMBER:
      if (e.text)
        DrawTextTail(&PicPort, e.text, (int16_t)(e.area.left + 4), (int16_t)(e.area.top + 6), 0, 2,
                     &e.area);
      break;
    case REQ_RADIO:
      // An unselected radio draws nothing here, so the picture itself must already show it off; a
      // toggle copies one of its two looks either way.
      if (e.on == 1) DrawLook(e, 3, false);
      break;
    case REQ_TOGGLE: DrawLook(e, e.on ? 3 : 2, false); break;
    case REQ_LABEL:
      if (e.text) DrawTextTail(&PicPort, e.text, e.area.left, e.area.top, colour, font, &e.area);
      break;
    case REQ_WRAPPED:
      if (e.text) {
        // WrapText has to run first, since DrawWrappedText is not passed the text itself.
        WrapText(e.text, &e.area, font);
        DrawWrappedText(&PicPort, &e.area, colour, 0);
      }
      break;
    default: break;
  }
}

// The radio group of an entry: every entry whose id lies from the hundreds of its id to 98
// above them goes off, then the entry goes on.
void SelectRadio(int16_t clicked) {
  // Integer division finds the group: id 203 gives base 200, so ids 200 to 298 are switched off
  // and 299 is left out. Only ids are compared, not types, so any entry numbered in that range is
  // affected.
  const int base = ButtonTable.entries[clicked].id / 100 * 100;
  for (int16_t i = 0; i < ButtonTable.count; ++i) {
    ButtonEntry& e = ButtonTable.entries[i];
    if (e.id < base || e.id > base + 98) continue;
    DrawLook(e, 2, true);
    e.on = 0;
  }
  // This must follow the loop, which normally draws the clicked entry off along with the rest of
  // its group.
  DrawLook(ButtonTable.entries[clicked], 3, true);
  ButtonTable.entries[clicked].on = 1;
}

// Acts on a click of entry i; the id that ends the requester, or 0.
int16_t ActOn(int16_t i) {
  ButtonEntry& e = ButtonTable.entries[i];
  switch (e.type) {
    // The id doubles as the end signal, so a push button with id 0 would not close the requester.
    case REQ_PUSH: return e.id;
    case REQ_TEXT:
    case REQ_NUMBER:
      if (e.text)
        EditText(&PicPort, &PicPort, &e.sources[2], &e.area, e.text, e.type == REQ_NUMBER, 2);
      return 0;
    case REQ_RADIO: SelectRadio(i); return 0;
    case REQ_TOGGLE:
      e.on = e.on == 0 ? 1 : 0;
      DrawLook(e, e.on ? 3 : 2, true);
      return 0;
    default: return 0;
  }
}

}  // namespace

// The live ButtonTable is saved in SavedButtonTable and replaced by copies of the items, so clicks
// act on the copies until CloseRequester hands them back. There is only one saved table, so each
// open needs its close before the next open.
void OpenRequester(Requester* req, ButtonEntry* items) {
  RequesterActive = 1;
  // The loader leaves CurrentPicture alone while a requester is open.
  if (req->picture != 0) LoadPictureByIndex(req->picture, 5);
  const int16_t kept = Slots(ButtonTable.count);
  SavedButtonTable.count = kept;
  for (int16_t i = 0; i < kept; ++i)
    CopyButtonEntry(&SavedButtonTable.entries[i], &ButtonTable.entries[i]);
  const int16_t n = ItemCount(req);
  ButtonTable.count = n;
  for (int16_t i = 0; i < n; ++i) CopyButtonEntry(&ButtonTable.entries[i], &items[i]);
  for (int16_t i = 0; i < n; ++i) DrawItem(ButtonTable.entries[i]);
  const Rect16 panel{req->left, req->top, req->right, req->bottom};
  // Kept for CloseRequester, which repaints exactly this area.
  RequesterRect = panel;
  PortCopyRect(&PicPort, &ScreenPort, &panel, &panel);
}

void CloseRequester(Requester* req, ButtonEntry* items, int16_t repaint) {
  // The smaller of the two counts bounds the copy, so neither items nor the live table is overrun.
  // The copy must come before the saved table is restored, or the caller would lose the radio and
  // toggle states.
  const int16_t n = std::min(ItemCount(req), ButtonTable.count);
  for (int16_t i = 0; i < n; ++i) CopyButtonEntry(&items[i], &ButtonTable.entries[i]);
  ButtonTable.count = SavedButtonTable.count;
  for (int16_t i = 0; i < SavedButtonTable.count; ++i)
    CopyButtonEntry(&ButtonTable.entries[i], &SavedButtonTable.entries[i]);
  if (req->picture != 0) LoadPictureByIndex(CurrentPicture, 5);
  // The work port still holds the scene under the panel.
  if (repaint == 1) PortCopyRect(&WorkPort, &ScreenPort, &RequesterRect, &RequesterRect);
  RequesterActive = 0;
}

// Runs the requester to its end in its own message loop. The result is 1 only when the push button
// with id 1 ended it; id 2, for example, closes it too but gives 0. The caller's ClickedButton is
// put back afterwards.
int16_t RunRequester(Requester* req, ButtonEntry* items, int16_t repaint) {
  const int16_t kept = ClickedButton;
  OpenRequester(req, items);
  int16_t end = 0;
  while (end == 0) {
    ClickedButton = 0;
    CorePumpMessage();
    // ClickedButton counts from 1 and 0 means no click, so a value of 3 acts on entries[2].
    if (ClickedButton >= 1 && ClickedButton <= ButtonTable.count)
      end = ActOn((int16_t)(ClickedButton - 1));
  }
  CloseRequester(req, items, repaint);
  ClickedButton = kept;
  return end == 1 ? 1 : 0;
}

// Returns at once without waiting for a click; HideRequester with the same items restores the
// table and takes back their states.
int16_t ShowRequester(Requester* req, ButtonEntry* items) {
  OpenRequester(req, items);
  return 1;
}

int16_t HideRequester(Requester* req, ButtonEntry* items, int16_t repaint) {
  const int16_t kept = ClickedButton;
  CloseRequester(req, items, repaint);
  ClickedButton = kept;
  return 1;
}

// ---------------------------------------------------------------- text

int16_t FitTextToWidth(const char* text, const Rect16* rect, int16_t font) {
  if (!text) return 0;
  const int width = rect->right - rect->left;
  int sum = 0;
  int16_t n = 0;
  for (const char* p = text; *p && n < INT16_MAX; ++p, ++n) {
    sum += ChrFontCharAdvance(font, (uint8_t)*p);
    // Leaving before n is incremented excludes the character that overflowed: with advances of 8
    // and a width of 20 the sums are 8, 16 and 24, and the result is 2. A text exactly as wide as
    // the rectangle fits.
    if (sum > width) break;
  }
  return n;
}

void DrawTextTail(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font,
                  const Rect16* rect) {
  if (!text) return;
  const size_t len = strnlen(text, EDIT_TEXT_BYTES);
  // strnlen gives EDIT_TEXT_BYTES when no terminator was found in that many bytes; such a text is
  // not drawn.
  if (len == 0 || len > EDIT_TEXT_BYTES - 1) return;
  char work[EDIT_TEXT_BYTES];
  memcpy(work, text, len);
  work[len] = 0;
  if (font != port->font) PortSetFont(port, font);
  // The tail starts at the last character and moves back while it measures less than the width
  // (2 pixels a character more than it draws); at the first character the whole text is drawn.
  const int width = rect->right - rect->left;
  // With six characters of advance 6 and a width of 30, the tails from 5, 4 and 3 measure 8, 16
  // and 24; the one from 2 measures 32, so start steps back to 3 and the last three characters are
  // drawn.
  size_t start = len - 1;
  while (start > 0) {
    int sum = 0;
    for (size_t k = start; k < len; ++k) sum += ChrFontCharAdvance(font, (uint8_t)work[k]) + 2;
    if (sum >= width) {
      ++start;
      break;
    }
    --start;
  }
  TextClipRect = Rect16{x, y, 639, 479};
  if (font < 0 || font >= CHR_FONT_SLOTS) return;
  int cx = x;
  for (size_t k = start; k < len; ++k) {
    const uint8_t c = (uint8_t)work[k];
    ChrFontDrawChar(port, ChrFontPointers[font], c, (int16_t)cx, y, colour);
    cx += ChrFontCharAdvance(font, c);
  }
}

// Edits the buffer in place until Enter or a left press. During editing the buffer holds the text,
// a '-' as caret and a terminator. The background is copied afresh from srcRect at each draw, so
// when src and dst are the same port srcRect must lie apart from area.
void EditText(Port* src, Port* dst, const Rect16* srcRect, const Rect16* area, char* buffer,
              int16_t numeric, int16_t font, int32_t capacity) {
  if (!buffer || capacity < 1) return;
  if (capacity < 2) {
    // No room for the caret: the text stays empty.
    buffer[0] = 0;
    return;
  }
  int32_t length = 0;
  auto caretAt = [&](int32_t at) {
    buffer[at] = '-';
    buffer[at + 1] = 0;
  };
  auto draw = [&](uint8_t colour) {
    PortCopyRect(src, dst, srcRect, area);
    DrawTextTail(dst, buffer, (int16_t)(area->left + 4), area->top, colour, font, area);
    PortCopyRect(dst, &ScreenPort, area, area);
  };
  // Puts the caret at the start, which discards whatever the buffer held.
  caretAt(0);
  // Without this, a press still recorded from the click that opened the field would end the
  // editing on the first pass.
  MouseState.leftPressed = 0;
  draw(3);
  for (;;) {
    TypedChar = 0;
    CorePumpMessage();
    const uint8_t c = TypedChar;
    bool changed = false;
    bool done = c == 13;
    if (c == 8) {
      if (length > 0) {
        caretAt(--length);
        changed = true;
      }
    } else if (!done) {
      const bool takes =
          numeric ? (c >= 43 && c <= 46) || (c >= '0' && c <= '9') : c >= 32 && c <= 126;
      // The character, the caret and the terminator must all fit.
      if (takes && length + 3 <= capacity) {
        // With a capacity of 4 the second character is still taken (1 + 3 = 4) and a third is
        // refused, so the text is at most capacity - 2 characters long.
        buffer[length++] = (char)c;
        caretAt(length);
        changed = true;
      }
    }
    if (done || MouseState.leftPressed) {
      // The terminator replaces the caret, so the caller never receives the '-'.
      buffer[length] = 0;
      draw(2);
      return;
    }
    if (changed) draw(2);
  }
}

void EditText(Port* src, Port* dst, const Rect16* srcRect, const Rect16* area, char* buffer,
              int16_t numeric, int16_t font) {
  EditText(src, dst, srcRect, area, buffer, numeric, font, EDIT_TEXT_BYTES);
}

void PortDrawFrame(Port* port, const Rect16* rect, uint8_t colour, int16_t thickness) {
  if (!coregraf::LockPixels(port, "DD Error")) return;
  int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  // Each ring lies one pixel further in, with right and bottom exclusive. A rectangle 3 pixels
  // high takes two rings at most: the heights go 3, 1, -1, and the loop stops.
  for (int ring = 0; ring < thickness && r - l > 0 && b - t > 0; ++ring, ++l, ++t, --r, --b) {
    for (int x = l; x < r; ++x) PortPutPixel(port, (int16_t)x, (int16_t)t, colour);
    for (int y = t; y < b; ++y) PortPutPixel(port, (int16_t)(r - 1), (int16_t)y, colour);
    for (int x = r - 1; x >= l; --x) PortPutPixel(port, (int16_t)x, (int16_t)(b - 1), colour);
    for (int y = b - 1; y >= t; --y) PortPutPixel(port, (int16_t)l, (int16_t)y, colour);
  }
  ReleaseBaseAddr(port);
}

// ---------------------------------------------------------------- button bar

const Rect16 ButtonBarLabelRect = {0, 0, 100, 25};

int16_t ButtonBarCall(const ButtonBarEntry* entry, int16_t kind) {
  ButtonBarHandler h = nullptr;
  int16_t argument = 0;
  switch (kind) {
    case 0:
      h = entry->idle;
      argument = entry->idleArgument;
      break;
    case 1:
      h = entry->left;
      argument = entry->leftArgument;
      break;
    case 2:
      h = entry->right;
      argument = entry->rightArgument;
      break;
    default: break;
  }
  // A null handler or an unknown kind gives 0, which RunButtonBar takes as "go on".
  return h ? h(argument) : 0;
}

int16_t ColourUnderMouse(Port* hitPort) {
  return PortGetPixel(hitPort, MouseState.x, MouseState.y);
}

// Paces a held button, with the delay shrinking by 2 each time. From a delay of 10 and a minimum
// of 4 the counter is loaded with 10, 8, 6, 4 and then stays at 4. A repeat fires only when the
// counter has returned to 0.
int16_t ButtonBarRepeat(Port*, int16_t rearm, int16_t minimum, int16_t* delay, int16_t start) {
  if (!delay) return 0;
  int16_t repeats = 0;
  if (MouseState.leftPressed && CountdownCounters[COUNTER_CYCLE] == 0) {
    CountdownCounters[COUNTER_CYCLE] = *delay;
    if (*delay > minimum) *delay = (int16_t)(*delay - 2);
    if (*delay < 0) *delay = 0;
    repeats = 1;
  }
  // While the button is up the counter is held at the re-arm count.
  if (MouseState.leftReleased) {
    *delay = start;
    CountdownCounters[COUNTER_CYCLE] = rearm;
  }
  return repeats;
}

void ButtonBarLabel(const ButtonBarEntry* entry) {
  const char* label = entry->label;
  // A null, empty or single-space label leaves the previous label on the screen.
  if (!label || !label[0] || (label[0] == ' ' && !label[1])) return;
  const Rect16 r = ButtonBarLabelRect;
  // The clean background from PRISTINE erases the old label before the new one is drawn.
  PortCopyRect(&PristinePort, &WorkPort, &r, &r);
  WrapText(label, &r, 1);
  DrawWrappedText(&WorkPort, &r, 255, 1);
  PortCopyRect(&WorkPort, &ScreenPort, &r, &r);
}

int16_t ButtonBarStep(Port* hitPort, const ButtonBarEntry* bar, int16_t count, int16_t* delay) {
  // The hit port's pixel colour is itself the index into bar, so colour 7 selects bar[7].
  const int16_t index = ColourUnderMouse(hitPort);
  if (!bar || index >= count) return 0;
  const ButtonBarEntry& e = bar[index];
  ButtonBarLabel(&e);
  // Stays -1 when a repeating entry is not due, and then no handler runs. Repeating entries call
  // only their left handler.
  int16_t kind = -1;
  if (e.repeat) {
    if (ButtonBarRepeat(hitPort, e.rearm, e.minimum, delay, e.start)) kind = 1;
  } else {
    kind = MouseState.leftPressed ? 1 : MouseState.rightPressed ? 2 : 0;
  }
  return kind < 0 ? 0 : ButtonBarCall(&e, kind);
}

int16_t ButtonBarStep(Port* hitPort, const ButtonBarEntry* bar, int16_t* delay) {
  // Every colour up to 255 passes the check here, so bar must hold an entry for each colour the
  // hit port contains.
  return ButtonBarStep(hitPort, bar, 256, delay);
}

int16_t RunButtonBar(Port* hitPort, const ButtonBarEntry* bar, int16_t count, int16_t* delay,
                     void (*idle)()) {
  for (;;) {
    // Any nonzero handler result ends the loop and is returned; idle runs only after a pass that
    // gave 0.
    if (const int16_t r = ButtonBarStep(hitPort, bar, count, delay)) return r;
    if (idle) idle();
  }
}

int16_t RunButtonBar(Port* hitPort, const ButtonBarEntry* bar, int16_t* delay, void (*idle)()) {
  return RunButtonBar(hitPort, bar, 256, delay, idle);
}

int16_t ButtonBarContinue(int16_t) { return 0; }
// As a handler, this ends RunButtonBar with -1, while ButtonBarContinue keeps it running.
int16_t ButtonBarStop(int16_t) { return -1; }
