// The requester (a modal panel drawn into PIC over a picture, whose items take the place of the
// button table while it is open), the one-line text editor, the rectangle outline and the button
// bar (buttons found by the colour of a hit-map port under the mouse).
#pragma once

#include <cstdint>

#include "Core/display/Port.h"

struct ButtonEntry;

// ---------------------------------------------------------------- requester

// Item types of a requester.
enum {
  REQ_PUSH = 0,  // ends the requester with its id when the id is not 0
  REQ_INERT = 1,
  REQ_TEXT = 2,    // text entry of any printable character
  REQ_NUMBER = 3,  // numeric entry
  REQ_RADIO = 4,   // one of the entries whose ids share the hundreds (base to base + 98)
  REQ_TOGGLE = 5,
  REQ_LABEL = 6,    // the tail of its text; colour and font in the left and top of source 3
  REQ_WRAPPED = 7,  // its text wrapped into the area, left-aligned
};

// The caller's record: the picture to load into PIC (0 keeps the current one), the panel, and the
// number of items (at most 40 are taken).
struct Requester {
  int16_t picture;
  int16_t left, top, right, bottom;
  int16_t count;
};

// Installs the items as the button table (the table is kept until the close), draws them into PIC
// by type and shows the panel. Requesters do not nest.
void OpenRequester(Requester* req, ButtonEntry* items);
// Copies the items back to the caller (on states, edited texts), restores the table, reloads the
// current picture into PIC when the requester had its own, repaints the panel's rectangle from the
// work port when repaint is 1, and clears RequesterActive.
void CloseRequester(Requester* req, ButtonEntry* items, int16_t repaint);
// Opens, pumps until a push button with an id ends it (acting on clicks of entries it holds),
// closes. 1 when the end id is 1, else 0. ClickedButton is kept.
int16_t RunRequester(Requester* req, ButtonEntry* items, int16_t repaint);
int16_t ShowRequester(Requester* req, ButtonEntry* items);
int16_t HideRequester(Requester* req, ButtonEntry* items, int16_t repaint);

// ---------------------------------------------------------------- text

// The number of leading characters whose advances sum to no more than the rectangle's width.
int16_t FitTextToWidth(const char* text, const Rect16* rect, int16_t font);
// Draws as many characters from the end of the text as fit the rectangle's width, measuring each
// as its advance plus 2; a text of 0 or more than 128 characters draws nothing.
void DrawTextTail(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font,
                  const Rect16* rect);
// A one-line editor: the buffer starts empty with the caret "-", typed characters are appended
// (in numeric mode only "+", ",", "-", "." and digits) while text, caret and terminator fit the
// capacity, Backspace takes one away, and Return or a left click ends it without the caret. The
// field is the area of dst, its background srcRect of src.
void EditText(Port* src, Port* dst, const Rect16* srcRect, const Rect16* area, char* buffer,
              int16_t numeric, int16_t font, int32_t capacity);
// A buffer of 129 bytes.
void EditText(Port* src, Port* dst, const Rect16* srcRect, const Rect16* area, char* buffer,
              int16_t numeric, int16_t font);
enum { EDIT_TEXT_BYTES = 129 };

// An outline of thickness rings, each one pixel inside the last; stops at the first empty ring.
void PortDrawFrame(Port* port, const Rect16* rect, uint8_t colour, int16_t thickness);

// ---------------------------------------------------------------- button bar

typedef int16_t (*ButtonBarHandler)(int16_t argument);

// One button of a bar; a bar is indexed by hit-map colour (entry 0 the background).
struct ButtonBarEntry {
  ButtonBarHandler left;   // called for a left press (kind 1)
  ButtonBarHandler right;  // called for a right press (kind 2)
  ButtonBarHandler idle;   // called when neither is pressed (kind 0)
  int16_t leftArgument;
  int16_t rightArgument;
  int16_t idleArgument;
  int16_t repeat;     // non-zero: repeats while the left button is held
  int16_t rearm;      // counter value set while the left button is up
  int16_t minimum;    // the delay shrinks while above this
  int16_t start;      // the delay restored while the left button is up
  const char* label;  // empty or a single blank shows nothing
};

// Where labels appear in the work port: centred, colour 255, font 1.
extern const Rect16 ButtonBarLabelRect;

// The handler of the kind with its argument; 0 for another kind or a null handler.
int16_t ButtonBarCall(const ButtonBarEntry* entry, int16_t kind);
// The colour of the hit port under the mouse.
int16_t ColourUnderMouse(Port* hitPort);
// 1 when a held left button repeats now: the cycle counter is 0, it is set to the delay and the
// delay shrinks by 2 while above the minimum (never below 0). A left release sets the delay to
// start and the counter to rearm. The port is not used.
int16_t ButtonBarRepeat(Port* hitPort, int16_t rearm, int16_t minimum, int16_t* delay,
                        int16_t start);
void ButtonBarLabel(const ButtonBarEntry* entry);
// The entry under the mouse shows its label and, by the mouse buttons, its handler runs: its
// result, or 0. A colour at or past count is no entry and gives 0. The forms without a count take
// 256 entries.
int16_t ButtonBarStep(Port* hitPort, const ButtonBarEntry* bar, int16_t count, int16_t* delay);
int16_t ButtonBarStep(Port* hitPort, const ButtonBarEntry* bar, int16_t* delay);
// Steps until a step gives a result other than 0, calling idle (when given) between them. Neither
// pumps messages.
int16_t RunButtonBar(Port* hitPort, const ButtonBarEntry* bar, int16_t count, int16_t* delay,
                     void (*idle)());
int16_t RunButtonBar(Port* hitPort, const ButtonBarEntry* bar, int16_t* delay, void (*idle)());
int16_t ButtonBarContinue(int16_t);
int16_t ButtonBarStop(int16_t);
