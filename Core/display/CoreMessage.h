// The engine's message box with its modes, the fatal error report, the file name it names, the
// tick wait and the small services of the display module.
#pragma once

#include <cstdint>

// Modes of CoreMessage.
enum {
  CORE_MSG_WARN = 0,      // the message in a LogErr box
  CORE_MSG_FATAL = 1,     // the LogErr box, then CoreExit
  CORE_MSG_SHOW = 2,      // the LogErr box
  CORE_MSG_PLAIN = 3,     // the LogErr box, no fade
  CORE_MSG_SILENT = 4,    // nothing is shown
  CORE_MSG_QUESTION = 5,  // a Yes/No box owned by the main window; gives IDYES or IDNO
};

// text + second text (joined with no separator, cut to 127 characters), shown by mode. Returns 1,
// or for mode 5 the answer; mode 1 does not return.
int CoreMessage(const char* text, const char* secondText, int32_t mode);

// Ends the program through CoreExit after a LogErr box for kinds 0 to 4; any other kind only
// restores the system palette and returns 0.
int FatalError(int16_t kind, int16_t detail, int16_t number);

// The last file name the engine tried to open (cut to 127 characters).
extern char ErrorFileName[128];
int SetErrorFileName(const char* name);

// Copies the DataDrive letter into the DriveStrings prefixes selected by the mask (1 prefix 1,
// 2 prefix 0, 4 prefix 2, 8 prefix 3, 16 prefix 4); nothing when the data drive has no letter.
void SetDataDriveLetters(int32_t mask);

// The data drive letter (C to Z) whose data root holds the data palette, or 0 (the data drive is
// then emptied).
char ProbeDataDrive();

// Sets the wait counter to n and pumps until it reads 0; nothing for n below 1.
void WaitTicks(int16_t n);

// Mouse waits and polls. The polls clear the left press and release events, pump once and
// report whether that step recorded a release (a press).
int WaitTicksOrClick(int16_t count, int16_t ticks);
void WaitForMouseButton();
int PollMouseRelease();
int PollMousePress();
// Drops the waiting mouse messages (at most 1001).
void FlushMouseMessages();
// The mouse-event queue: 32 entries of four values; nothing in the engine fills it.
enum { MOUSE_QUEUE_ENTRIES = 32 };
extern uint16_t MouseEventQueue[MOUSE_QUEUE_ENTRIES][4];
extern uint16_t LastMouseEvent[4];
uint16_t PopMouseEvent();
struct Point16;
// The cursor in client coordinates less the window origin.
void GetMousePos(Point16* point);
// ShowCursor (FALSE / TRUE), the hidden flag and the sprite cursor switch; ShowCursor's result.
int HideMouse();
int ShowMouse();

// The runtime generator modulo n; 0 for n = 0.
int16_t RandomInt(int16_t n);
// Byte-order hooks of the sprite bank reader: the files are little-endian, as the machine.
void SwapShort(void* value);
void SwapLong(void* value);
void CoreFreeIf(void* pointer);
extern void* LastAllocation;
void* CoreAllocFixed(int32_t bytes);
int16_t ClampValue(int16_t value, int16_t low, int16_t high);
int16_t AddClamped(int16_t value, int16_t delta, int16_t low, int16_t high);
int16_t SubClamped(int16_t value, int16_t delta, int16_t low, int16_t high);
// Centres the inner rectangle in the outer one, keeping its size.
struct Rect16;
void CentreRect(const Rect16* outer, Rect16* inner);
// Clears the work port to colour 1 and shows it.
void ClearAndShowWork();
void ActivateMainWindow();
// Three spare entry points that do nothing.
void CoreMessageSpare1();
void CoreMessageSpare2();
void CoreMessageSpare3();
