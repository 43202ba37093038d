// Failure reports, the trace channel, tracked allocation from the global heap and the platform
// query.
//
// A failure is reported where it happens, in a modal box with no owner: LogErr shows a text,
// LogWinMsg the reporting source file's name. LogTrace is the trace channel and shows nothing.
// CORE_ALLOC_PTR / CORE_FREE_PTR keep a running total of the bytes held.
#pragma once

#include <cstdint>

#include "Windows.h"

// ---------------------------------------------------------------- reports

// MessageBoxA (no owner, text, "LogErr", MB_OK); returns the box's result. The source file and
// line are for the caller's record only.
int LogErr(const char* text, const char* sourceFile, int line);
// MessageBoxA (no owner, the source file text, "LogWinMsg", MB_OK); the line is not shown.
int LogWinMsg(const char* sourceFile, int line);
// The trace channel: does nothing.
void LogTrace(const char* text, const char* sourceFile, int line);
// Does nothing; called by CoreExit.
void LogClose();

// ---------------------------------------------------------------- tracked allocation

// Bytes currently held through CORE_ALLOC_PTR.
extern int32_t LogAllocTotal;
// Where CORE_ALLOC_PTR builds the trace text of a failed allocation.
extern char LogAllocFailText[256];

// A locked global-heap block of at least `bytes` (GlobalAlloc flags: GMEM_FIXED, GMEM_ZEROINIT,
// GMEM_MOVEABLE | GMEM_ZEROINIT), or null; a block adds its size to the total.
void* CORE_ALLOC_PTR(UINT flags, int32_t bytes);
// Frees a block of CORE_ALLOC_PTR; null on success (the total falls by the block's size), the
// non-null result of GlobalFree on failure (the total is left). A null pointer is accepted.
HGLOBAL CORE_FREE_PTR(void* pointer);
// The total := 0 (the very start of WinMain).
void LogResetAllocTotal();

// ---------------------------------------------------------------- platform

// Filled by GetOsVersion from OSVERSIONINFOA.
extern DWORD OsMajorVersion;
extern DWORD OsMinorVersion;
extern DWORD OsBuildNumber;
extern DWORD OsPlatformId;

// The family of Windows the engine runs on, kept by CoreInit from GetPlatformKind.
enum { PLATFORM_WIN32S = 0, PLATFORM_WIN9X = 1, PLATFORM_NT = 2 };
extern int32_t PlatformKind;

// The platform id of GetVersionExA, or -1 when it fails.
int32_t GetOsVersion();
// 1 when GetOsVersion () equals the id, else 0.
int32_t IsPlatform(int32_t platformId);
// 0 Win32s (also when the version cannot be read), 1 Windows 9x, 2 Windows NT.
int32_t GetPlatformKind();

// ---------------------------------------------------------------- the logger class

// A logger that nothing in the engine creates: stamps and a box over one text buffer.
class CLog {
 public:
  CLog() {}
  ~CLog() {}
  // "%2d/%2d/%2d  %2d:%2d:%2d.%3d " of month, day, year, hour, minute, second, milliseconds.
  char* DateTimeStamp();
  // "%2d:%2d:%2d.%3d " of hour, minute, second, milliseconds.
  char* TimeStamp();
  // The text buffer in a box captioned "*ERROR*" (MB_ICONERROR); the arguments are not used.
  int ErrorBox(const char* text, const char* sourceFile, int line);
  // Entry points that do nothing.
  void Open(const char* name, const char* mode, int flags, int reserved) {}
  void Write(const char* text, const char* sourceFile, int line) {}
  void WriteValue(const char* text, int value, const char* sourceFile, int line) {}
  void Close(int flags, int reserved) {}
  const char* Text() const { return text_; }

 private:
  char text_[64] = {};
};
