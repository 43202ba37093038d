// The path layer's pieces shared by the file calls (kernel32 and the C runtime).
#pragma once

#include <string>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// A Windows path resolved against the current directory: a drive and the components below its
// root, with "." and ".." already applied (".." stops at the root).
struct WinPath {
  char drive = 'C';
  std::vector<std::string> parts;
  std::string Full() const;  // "C:\" or "C:\DIR\FILE"
};

// Parses a Windows path (either separator, doubled separators, "C:foo" relative to drive C's
// current directory). False with the last error set for a malformed or too long path.
bool ParseWindowsPath(const char* path, WinPath& out);
// The host path of a parsed path: existing components matched without regard to case (exact
// match first), missing ones kept as given. False with the last error for an unknown drive
// (ERROR_PATH_NOT_FOUND) or a drive with no disc in it (ERROR_NOT_READY).
bool HostOfWinPath(const WinPath& p, std::string& host);
// Host folder of a drive's root, or false with the last error as HostOfWinPath sets it.
bool DriveHostRoot(char drive, std::string& root);
// After a host call failed with ENOENT: ERROR_FILE_NOT_FOUND when the parent folder exists,
// else ERROR_PATH_NOT_FOUND. Other errno values go through SetLastErrorFromErrno.
void SetErrorForHostPath(int err, const std::string& host);
// The current directory of the process in Windows form.
WinPath CurrentDirectory();

// Case-blind comparison of two names (ASCII letters fold, other bytes compare exactly).
bool SameNameNoCase(const std::string& a, const std::string& b);

}  // namespace w32

namespace w32 {
// A name against a FindFirstFileA pattern, by the Windows rules (see FileApi.h).
bool WildcardMatch(const std::string& pattern, const std::string& name);
}  // namespace w32
