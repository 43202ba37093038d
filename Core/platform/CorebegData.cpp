// One instance, the command line and the data location.
#include <cstring>

#include "Core/display/CoreMessage.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corefind.h"
#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "Crt.h"

HANDLE InstanceMutex;
char CommandLine[256];

void CoreSingleInstance() {
  InstanceMutex = CreateMutexA(nullptr, FALSE, AppTitle);
  if (!InstanceMutex) {
    // Without the lock a second instance could not be told apart: refuse to start.
    const DWORD error = GetLastError();
    char reason[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, reason, sizeof reason, nullptr);
    while (n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' '))
      reason[--n] = 0;
    if (n == 0) snprintf(reason, sizeof reason, "error %lu", static_cast<unsigned long>(error));
    char text[320];
    snprintf(text, sizeof text, "Unable to create the instance lock: %s", reason);
    MessageBoxA(nullptr, text, "Error!", MB_ICONERROR);
    ExitProcess(1);
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxA(nullptr, "There is already an instance of this application running.", "Error!",
                MB_ICONERROR);
    ExitProcess(1);
  }
}

void CoreKeepCommandLine(const char* commandLine) {
  CommandLine[0] = 0;
  if (!commandLine) return;
  size_t n = strlen(commandLine);
  if (n > sizeof CommandLine - 1) n = sizeof CommandLine - 1;
  memcpy(CommandLine, commandLine, n);
  CommandLine[n] = 0;
}

namespace {

// Takes the registry's PALFILE path: DataRoot from its folder, the data drive from its drive.
// 1 when the file opens. A value that does not fit a path buffer, or whose folder is not rooted,
// is not taken and counts as not opening.
int TakeStoredPalette(const char* value) {
  if (strlen(value) > CORE_PATH_MAX) return 0;
  char drive[_MAX_DRIVE] = {}, folder[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
  _splitpath(value, drive, folder, name, ext);
  if (folder[0] != '\\' && folder[0] != '/') return 0;
  size_t n = strlen(folder);
  if (n > sizeof DataRoot - 1) return 0;
  memcpy(DataRoot, folder, n + 1);
  DataDrive[0] = drive[0];
  if (drive[0]) {
    DataDrive[1] = ':';
    DataDrive[2] = 0;
  }
  HFILE file = 0;
  if (!CoreFileOpen(value, &file, 1)) return 0;
  CoreFileClose(file);
  return 1;
}

// Searches the drives for the data palette until it is found; gives up with status 0.
void SearchForPalette() {
  char found[CORE_PATH_BUFFER] = "GWING";
  int32_t failures = 0;
  while (!FindDataFile(found, nullptr, ".pal", "GWING")) {
    ++failures;
    int answer = MessageBoxA(nullptr, "Vexilo can't find the CD Rom.", "CDROM Error", MB_YESNO);
    if (answer == IDNO || failures > kDataSearchLimit) {
      LogTrace("Failed To Initialize CD", __FILE__, __LINE__);
      ExitProcess(0);
    }
  }
  char hit[CORE_PATH_BUFFER] = {};
  FindGetHit(hit, 1);
  RegEditWrite("PALFILE", hit);
}

}  // namespace

void CoreLocateData() {
  if (RegEditCreate("", CORE_REGISTRY_ROOT)) {
    // The registry may hold up to 500 bytes; the value is read whole, then judged.
    char value[512] = {};
    int opens = 0;
    if (RegEditRead("PALFILE", value)) {
      value[sizeof value - 1] = 0;
      opens = TakeStoredPalette(value);
    }
    if (!opens) SearchForPalette();
  }
  RegEditDestroy();
  SetDataDriveLetters(31);
}
