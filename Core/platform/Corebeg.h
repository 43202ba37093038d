// The program's entry: one instance, the command line, the data location, then the engine and the
// application.
#pragma once

#include <cstdint>

#include "Windows.h"

// The named mutex (AppTitle) that marks a running instance; released by CoreExit.
extern HANDLE InstanceMutex;
// The command line given to WinMain (without the program name), at most 255 characters.
extern char CommandLine[256];

// Registry key under which PALFILE is kept.
#define CORE_REGISTRY_ROOT "Software\\Korvid_Interactive\\GullWing"
// Failed searches for the data palette after which start-up gives up (at most four searches).
constexpr int32_t kDataSearchLimit = 3;

// Creates the instance mutex; a second instance shows its box and ends with status 1.
void CoreSingleInstance();
// Copies the command line into CommandLine, cut to 255 characters.
void CoreKeepCommandLine(const char* commandLine);
// Finds the data: DataRoot and DataDrive from the registry's PALFILE when that path opens, else
// from a search of the drives for the data palette (asking after each failed search; No or the
// fourth failure ends the program with status 0), the path found written back to PALFILE. Then
// the data drive's letter goes into all five drive prefixes.
void CoreLocateData();

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
