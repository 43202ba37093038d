// The engine's message box, the fatal error report, the error file name, the tick wait and the
// small services of the display module.
#include "Core/display/CoreMessage.h"

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Windows.h"

// Message texts are joined in a local buffer and shown through LogErr, except for the question,
// which goes to MessageBoxA. FatalError takes the file name from ErrorFileName, so
// SetErrorFileName has to run before a file error is reported. ProbeDataDrive leaves the drive it
// found in DataDrive, from which SetDataDriveLetters fills the prefixes. WaitTicks pumps messages
// while a shared counter runs, and the rest are small helpers for memory, clamping, rectangles and
// window focus.
char ErrorFileName[128];
void* LastAllocation;

int CoreMessage(const char* text, const char* secondText, int32_t mode) {
  // The joined text is cut to the 127 characters the box text holds.
  char message[128];
  snprintf(message, sizeof message, "%s%s", text ? text : "", secondText ? secondText : "");
  switch (mode) {
    case CORE_MSG_WARN:
    case CORE_MSG_SHOW:
      // Brings the game palette back first, so the box does not appear on a screen faded to black.
      FadeIn();
      LogErr(message, __FILE__, __LINE__);
      return 1;
    case CORE_MSG_PLAIN: LogErr(message, __FILE__, __LINE__); return 1;
    case CORE_MSG_FATAL:
      FadeIn();
      LogErr(message, __FILE__, __LINE__);
      // CoreExit is relied on not to return, since control would otherwise run on into the
      // question box.
      CoreExit();
    case CORE_MSG_QUESTION:
      return MessageBoxA(MainWindow, message, "* QUESTION *", MB_ICONQUESTION | MB_YESNO);
    default: return 1;
  }
}

int FatalError(int16_t kind, int16_t detail, int16_t number) {
  RestoreSystemPalette();
  if (kind < 0 || kind > 4) return 0;
  // "(E-32768) - " and the longest text with a 127-character file name fit easily.
  char message[256];
  int n = snprintf(message, sizeof message, "(E%d) - ", number);
  // The tail starts on the prefix's terminator and overwrites it. Number 7 gives "(E7) - ", 7
  // characters, which leaves 249 bytes.
  const size_t room = sizeof message - (size_t)n;
  char* tail = message + n;
  switch (kind) {
    case 0: {
      const char* what = detail == 0   ? " Text."
                         : detail == 1 ? "--"
                         : detail == 2 ? "other things"
                                       : "";
      snprintf(tail, room, "Not Enough Memory For%s", what);
      break;
    }
    case 1: snprintf(tail, room, "Cannot find file:%s", ErrorFileName); break;
    case 2: snprintf(tail, room, "Error Reading File:%s", ErrorFileName); break;
    case 3: snprintf(tail, room, "Error Loading Resource %d", detail); break;
    default: snprintf(tail, room, "Brannoc is Bored!"); break;
  }
  LogErr(message, __FILE__, __LINE__);
  CoreExit();
}

int SetErrorFileName(const char* name) {
  // A null name empties the stored one. The name must not point into ErrorFileName, as snprintf
  // does not allow overlapping buffers.
  snprintf(ErrorFileName, sizeof ErrorFileName, "%s", name ? name : "");
  return 1;
}

void SetDataDriveLetters(int32_t mask) {
  const char letter = DataDrive[0];
  if (!letter) return;
  // Mask bit -> prefix number.
  static const int kPrefix[5] = {1, 0, 2, 3, 4};
  for (int bit = 0; bit < 5; ++bit) {
    // Mask 5 has bits 0 and 2 set, so prefixes 1 and 2 get the letter and the others keep their
    // text.
    if (!(mask & (1 << bit))) continue;
    char* p = DriveStrings[kPrefix[bit]];
    p[0] = letter;
    p[1] = ':';
    p[2] = 0;
  }
}

char ProbeDataDrive() {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    // DataDrive is written on every try because the path is built from it; on success the letter
    // simply stays there.
    DataDrive[0] = letter;
    DataDrive[1] = ':';
    DataDrive[2] = 0;
    char path[CORE_PATH_BUFFER];
    // A path that does not fit cannot name the palette.
    const int n = snprintf(path, sizeof path, "%s%s%s", DataDrive, DataRoot, DataPaletteName);
    if (n < 0 || n >= (int)sizeof path) continue;
    HFILE f = _lopen(path, OF_READ);
    if (f != HFILE_ERROR) {
      _lclose(f);
      return letter;
    }
  }
  // Without this the last letter tried would remain, and SetDataDriveLetters would copy it.
  DataDrive[0] = 0;
  return 0;
}

void WaitTicks(int16_t n) {
  if (n < 1) return;
  CountdownCounters[COUNTER_WAIT] = n;
  // Handlers can run during the wait. The loop never lowers the counter itself, and a nested
  // WaitTicks would overwrite it.
  do {
    CorePumpMessage();
  } while (CountdownCounters[COUNTER_WAIT] != 0);
}

int16_t RandomInt(int16_t n) {
  // A remainder by zero is undefined, so this case is answered before the division.
  if (n == 0) return 0;
  return (int16_t)(crt::rand() % n);
}

void SwapShort(void*) {}
void SwapLong(void*) {}

void CoreFreeIf(void* pointer) {
  if (pointer) CORE_FREE_PTR(pointer);
}

void* CoreAllocFixed(int32_t bytes) {
  LastAllocation = CORE_ALLOC_PTR(GMEM_FIXED, bytes);
  return LastAllocation;
}

int16_t ClampValue(int16_t value, int16_t low, int16_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int16_t AddClamped(int16_t value, int16_t delta, int16_t low, int16_t high) {
  return ClampValue((int16_t)(value + delta), low, high);
}

int16_t SubClamped(int16_t value, int16_t delta, int16_t low, int16_t high) {
  return ClampValue((int16_t)(value - delta), low, high);
}

void CentreRect(const Rect16* outer, Rect16* inner) {
  const int w = inner->right - inner->left, h = inner->bottom - inner->top;
  // Halved rounding down, also for negative sums.
  auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  // The sum less the size is twice the wanted edge. An outer span of 0 to 640 and a width of 101
  // give 539, halved to 269, so the right edge becomes 370. A sum of -3 gives -2, where plain
  // division would give -1.
  inner->left = (int16_t)half(outer->right + outer->left - w);
  inner->top = (int16_t)half(outer->bottom + outer->top - h);
  inner->right = (int16_t)(inner->left + w);
  inner->bottom = (int16_t)(inner->top + h);
}

void ClearAndShowWork() {
  PortClear(&WorkPort, 1);
  // The clear covers the whole work port, but only ScreenRect is copied to the screen.
  PortCopyRect(&WorkPort, &ScreenPort, &ScreenRect, &ScreenRect);
}

void ActivateMainWindow() {
  if (GetActiveWindow() != MainWindow) SetActiveWindow(MainWindow);
  if (GetFocus() != MainWindow) SetFocus(MainWindow);
}

void CoreMessageSpare1() {}
void CoreMessageSpare2() { CoreEmptyHook(); }
void CoreMessageSpare3() {}
