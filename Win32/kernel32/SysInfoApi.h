// kernel32 (and winmm's timeGetTime): the OS version and the clock.
//
// All time comes from the one clock of the back end in force (TheBackend().Now(), milliseconds):
// the monotonic clock under SDL, the virtual clock when headless. The calendar functions add the
// host's wall-clock date to it only under SDL; headless they start from a fixed date so that runs
// are repeatable.
#pragma once

#include "../WinTypes.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA is 148 bytes");
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

// Fails (FALSE, ERROR_INVALID_PARAMETER) unless dwOSVersionInfoSize is 148. The version follows the
// machine's platform: 9x 4.10 (Windows 98), NT 4.0 build 1381, Win32s 3.10 (the Windows 3.1 host).
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
// The same version in one number: major in the low byte, minor in the next; bit 31 set for a
// system that is not Windows NT (9x, Win32s); NT's build number in the high word.
DWORD GetVersion();
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
DWORD GetTickCount();
DWORD timeGetTime();
// Microseconds (frequency 1000000), on the same clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
