#include "SysInfoApi.h"

#include <sys/time.h>
#include <time.h>

#include <cstring>

#include "../Machine.h"
#include "../backend/Backend.h"
#include "Errors.h"

namespace {
// Test control: GetVersionExA fails as if the version could not be read.
bool gFailVersionQuery = false;
}  // namespace

namespace w32 {
void TestFailVersionQuery(bool on) { gFailVersionQuery = on; }
}  // namespace w32

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) || gFailVersionQuery) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, sizeof(*info) - sizeof(DWORD));
  const char* csd = "";
  switch (w32::Machine().platform) {
    case w32::PlatformFamily::Win9x:
      info->dwMajorVersion = 4;
      info->dwMinorVersion = 10;
      info->dwBuildNumber = 0x040A08AEu;  // 9x keeps the version in the high word: 4.10.2222
      info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
      csd = " A";
      break;
    case w32::PlatformFamily::NT:
      info->dwMajorVersion = 4;
      info->dwMinorVersion = 0;
      info->dwBuildNumber = 1381;
      info->dwPlatformId = VER_PLATFORM_WIN32_NT;
      csd = "Service Pack 6";
      break;
    case w32::PlatformFamily::Win32s:
      info->dwMajorVersion = 3;
      info->dwMinorVersion = 10;
      info->dwBuildNumber = 0;
      info->dwPlatformId = VER_PLATFORM_WIN32s;
      break;
  }
  std::strncpy(info->szCSDVersion, csd, sizeof(info->szCSDVersion) - 1);
  return TRUE;
}

DWORD GetVersion() {
  // The major version in the low byte, the minor in the next; the top bit marks a system that is
  // not Windows NT, whose high word is then reserved; NT gives its build number there.
  switch (w32::Machine().platform) {
    case w32::PlatformFamily::NT: return (1381u << 16) | (0u << 8) | 4u;
    case w32::PlatformFamily::Win32s: return 0x80000000u | (10u << 8) | 3u;
    case w32::PlatformFamily::Win9x:
    default: return 0x80000000u | (10u << 8) | 4u;
  }
}

namespace {

// Headless runs start on a fixed date, 1 June 1997 at noon, and move with the virtual clock.
constexpr int64_t kHeadlessEpochSeconds = 865166400;

void ToSystemTime(const struct tm& tm, int ms, LPSYSTEMTIME st) {
  st->wYear = static_cast<WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st->wDay = static_cast<WORD>(tm.tm_mday);
  st->wHour = static_cast<WORD>(tm.tm_hour);
  st->wMinute = static_cast<WORD>(tm.tm_min);
  st->wSecond = static_cast<WORD>(tm.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ms);
}

void CalendarTime(LPSYSTEMTIME st, bool local) {
  if (!st) return;
  uint32_t now;
  time_t secs;
  int ms;
  bool headless = w32::TheBackend().PeekClock(now);
  if (headless) {
    uint32_t elapsed = now - w32::kVirtualClockStart;
    secs = static_cast<time_t>(kHeadlessEpochSeconds + elapsed / 1000);
    ms = static_cast<int>(elapsed % 1000);
  } else {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    secs = ts.tv_sec;
    ms = static_cast<int>(ts.tv_nsec / 1000000);
  }
  struct tm tm;
  if (local && !headless)
    localtime_r(&secs, &tm);
  else
    gmtime_r(&secs, &tm);  // headless runs keep no time zone
  ToSystemTime(tm, ms, st);
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME st) { CalendarTime(st, true); }
void GetSystemTime(LPSYSTEMTIME st) { CalendarTime(st, false); }

DWORD GetTickCount() { return w32::TheBackend().Now(); }
DWORD timeGetTime() { return w32::TheBackend().Now(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(w32::TheBackend().Now()) * 1000;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
  if (!freq) return FALSE;
  freq->QuadPart = 1000000;
  return TRUE;
}
