// The engine's message box, the error file name and the drive prefixes.
#include "Core/display/CoreMessage.h"

#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Windows.h"

char ErrorFileName[128];

int CoreMessage(const char* text, const char* secondText, int32_t mode) {
  char message[128];
  snprintf(message, sizeof message, "%s%s", text ? text : "", secondText ? secondText : "");
  switch (mode) {
    case CORE_MSG_WARN:
    case CORE_MSG_SHOW:
    case CORE_MSG_PLAIN:
      // The palette fade-in before the box belongs to the game palette's module.
      LogErr(message, __FILE__, __LINE__);
      return 1;
    case CORE_MSG_FATAL:
      LogErr(message, __FILE__, __LINE__);
      CoreExit();
    case CORE_MSG_QUESTION:
      return MessageBoxA(MainWindow, message, "* QUESTION *", MB_ICONQUESTION | MB_YESNO);
    default:
      return 1;
  }
}

int SetErrorFileName(const char* name) {
  snprintf(ErrorFileName, sizeof ErrorFileName, "%s", name ? name : "");
  return 1;
}

void SetDataDriveLetters(int32_t mask) {
  const char letter = DataDrive[0];
  if (!letter) return;
  // Mask bit -> prefix number.
  static const int kPrefix[5] = {1, 0, 2, 3, 4};
  for (int bit = 0; bit < 5; ++bit) {
    if (!(mask & (1 << bit))) continue;
    char* p = DriveStrings[kPrefix[bit]];
    p[0] = letter;
    p[1] = ':';
    p[2] = 0;
  }
}
