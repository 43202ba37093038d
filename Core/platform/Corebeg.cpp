// The program's entry.
#include "Core/platform/Corebeg.h"

#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefind.h"
#include "Core/platform/Log.h"
#include "Core/sprites/corecur.h"

// Runs start-up in a fixed order: the instance check comes first because it can end the process,
// and the data is located before CoreInit and AppMain run.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int) {
  CoreSingleInstance();
  CoreKeepCommandLine(commandLine);
  LogResetAllocTotal();
  FindEnumDrives();
  CoreLocateData();
  CoreInit(instance, previousInstance);
  PresetCursors(nullptr);
  AppMain();
  CoreExit();
}
