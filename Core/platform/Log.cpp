// Failure reports, tracked allocation and the platform query.
#include "Core/platform/Log.h"

// Shows failure messages in message boxes, hands out memory while keeping a running byte total,
// and asks Windows which platform it runs on. CORE_ALLOC_PTR and CORE_FREE_PTR belong together:
// both work on global memory handles and adjust LogAllocTotal. GetPlatformKind goes through
// IsPlatform to GetOsVersion, which also refreshes the version globals. The CLog stamps share one
// text buffer.
int32_t LogAllocTotal = 0;
char LogAllocFailText[256];

DWORD OsMajorVersion;
DWORD OsMinorVersion;
DWORD OsBuildNumber;
DWORD OsPlatformId;

int32_t PlatformKind = 0;

int LogErr(const char* text, const char* sourceFile, int line) {
  return MessageBoxA(nullptr, text ? text : "", "LogErr", MB_OK);
}

int LogWinMsg(const char* sourceFile, int line) {
  return MessageBoxA(nullptr, sourceFile ? sourceFile : "", "LogWinMsg", MB_OK);
}

void LogTrace(const char* text, const char* sourceFile, int line) {}

void LogClose() {}

void* CORE_ALLOC_PTR(UINT flags, int32_t bytes) {
  void* p = nullptr;
  // A negative count would become a huge size in the cast, so it goes straight to the failure
  // text.
  if (bytes >= 0) {
    HGLOBAL h = GlobalAlloc(flags, static_cast<SIZE_T>(bytes));
    if (h) p = GlobalLock(h);
  }
  if (p) {
    // The total is a 32-bit figure: it wraps as the engine's always did, never overflows.
    LogAllocTotal =
        static_cast<int32_t>(static_cast<uint32_t>(LogAllocTotal) + static_cast<uint32_t>(bytes));
    return p;
  }
  snprintf(LogAllocFailText, sizeof LogAllocFailText,
           "CORE_ALLOC_PTR: ** ERROR ** %d Bytes Allocated - %d Bytes Running Total", bytes,
           LogAllocTotal);
  LogTrace(LogAllocFailText, __FILE__, __LINE__);
  return nullptr;
}

HGLOBAL CORE_FREE_PTR(void* pointer) {
  if (!pointer) return nullptr;
  HGLOBAL h = GlobalHandle(pointer);
  // The size is read before the block is freed, as the handle is no longer valid afterwards.
  // GlobalFree returns null on success, so a non-null result leaves the total alone.
  const SIZE_T size = h ? GlobalSize(h) : 0;
  GlobalUnlock(h);
  HGLOBAL result = GlobalFree(h);
  if (!result) {
    LogAllocTotal =
        static_cast<int32_t>(static_cast<uint32_t>(LogAllocTotal) - static_cast<uint32_t>(size));
  } else {
    LogTrace("CORE_FREE_PTR: Couldn't deallocate pointer (returned non-NULL).", __FILE__, __LINE__);
  }
  return result;
}

void LogResetAllocTotal() { LogAllocTotal = 0; }

int32_t GetOsVersion() {
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  // The -1 equals none of the platform ids, 0 to 2, and the globals keep their earlier values.
  if (!GetVersionExA(&info)) return -1;
  OsMajorVersion = info.dwMajorVersion;
  OsMinorVersion = info.dwMinorVersion;
  OsBuildNumber = info.dwBuildNumber;
  OsPlatformId = info.dwPlatformId;
  return static_cast<int32_t>(info.dwPlatformId);
}

int32_t IsPlatform(int32_t platformId) { return GetOsVersion() == platformId ? 1 : 0; }

int32_t GetPlatformKind() {
  // Each test reads the version anew; a failed read matches none of them and leaves 0.
  int32_t kind = PLATFORM_WIN32S;
  if (IsPlatform(VER_PLATFORM_WIN32_WINDOWS)) kind = PLATFORM_WIN9X;
  if (IsPlatform(VER_PLATFORM_WIN32_NT)) kind = PLATFORM_NT;
  if (IsPlatform(VER_PLATFORM_WIN32s)) kind = PLATFORM_WIN32S;
  return kind;
}

char* CLog::DateTimeStamp() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // The widths are minimums padded with blanks: minute 7 prints as " 7", while the year keeps its
  // four digits. The returned text lasts only until the next stamp from the same object.
  snprintf(text_, sizeof text_, "%2d/%2d/%2d  %2d:%2d:%2d.%3d ", t.wMonth, t.wDay, t.wYear, t.wHour,
           t.wMinute, t.wSecond, t.wMilliseconds);
  return text_;
}

char* CLog::TimeStamp() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  snprintf(text_, sizeof text_, "%2d:%2d:%2d.%3d ", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return text_;
}

int CLog::ErrorBox(const char* text, const char* sourceFile, int line) {
  return MessageBoxA(nullptr, text_, "*ERROR*", MB_ICONERROR);
}
