// Drives, disk space, the temporary folder and the program's own path.
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "../Machine.h"
#include "Errors.h"
#include "FileApi.h"
#include "PathsInternal.h"

namespace {

// "C:", "C:\" or "C:/" (null: the current drive). False for anything else.
bool RootLetter(LPCSTR root, char& letter) {
  if (!root) {
    letter = w32::CurrentDirectory().drive;
    return true;
  }
  char c = root[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z' || root[1] != ':') return false;
  // After the colon only the end or one final slash is accepted, so "C:\TEMP" is refused. letter
  // is left unset on failure.
  if (root[2] != '\0' && !((root[2] == '\\' || root[2] == '/') && root[3] == '\0')) return false;
  letter = c;
  return true;
}

// Returns the length without the terminator when the text fits, otherwise the size needed with it,
// leaving buf untouched. For the 8 characters of "C:\TEMP\", n of 9 returns 8 and n of 8 returns
// 9.
DWORD CopyOut(const std::string& s, DWORD n, LPSTR buf) {
  if (!buf || n <= s.size()) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

}  // namespace

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  for (const w32::DriveInfo& d : w32::Machine().drives)
    if (d.kind != w32::DriveKind::None) mask |= 1u << (d.letter - 'A');
  return mask;
}

UINT GetDriveTypeA(LPCSTR lpRootPathName) {
  char letter;
  if (!RootLetter(lpRootPathName, letter)) return DRIVE_NO_ROOT_DIR;
  const w32::DriveInfo* d = w32::MachineDrive(letter);
  if (!d) return DRIVE_NO_ROOT_DIR;
  switch (d->kind) {
    case w32::DriveKind::Removable: return DRIVE_REMOVABLE;
    case w32::DriveKind::Fixed: return DRIVE_FIXED;
    case w32::DriveKind::Remote: return DRIVE_REMOTE;
    case w32::DriveKind::CdRom: return DRIVE_CDROM;
    case w32::DriveKind::RamDisk: return DRIVE_RAMDISK;
    default: return DRIVE_NO_ROOT_DIR;
  }
}

BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  char letter;
  if (!RootLetter(lpRootPathName, letter)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  std::string root;
  if (!w32::DriveHostRoot(letter, root)) return FALSE;
  struct statvfs vfs;
  if (::statvfs(root.c_str(), &vfs) != 0) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  // 32 KB clusters, at most 65535 of them: just under 2 GB, which callers that keep sizes in
  // signed 32-bit values can hold.
  const unsigned long long cluster = 32768;
  // Block counts are in units of f_frsize; widening before the multiplication keeps large disks
  // from overflowing. 1 GB gives 32768 clusters.
  unsigned long long total = static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize / cluster;
  unsigned long long free = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize / cluster;
  const w32::DriveInfo* d = w32::MachineDrive(letter);
  if (d && d->kind == w32::DriveKind::CdRom) free = 0;
  // The total is capped before free is compared with it, so a 100 GB disk with 10 GB free reports
  // 65535 for both.
  if (total > 65535) total = 65535;
  if (free > total) free = total;
  // 64 sectors of 512 bytes make the 32768-byte cluster used above; these values must change
  // together.
  if (lpSectorsPerCluster) *lpSectorsPerCluster = 64;
  if (lpBytesPerSector) *lpBytesPerSector = 512;
  if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = static_cast<DWORD>(free);
  if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = static_cast<DWORD>(total);
  return TRUE;
}

// Uses the first fixed drive that has a root, creating TEMP there when absent. The path is
// returned even if the creation fails. Without such a drive the current directory serves instead.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  for (const w32::DriveInfo& d : w32::Machine().drives) {
    if (d.kind != w32::DriveKind::Fixed || d.root.empty()) continue;
    std::string dir = std::string(1, d.letter) + ":\\TEMP";
    if (GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryA(dir.c_str(), nullptr);
    return CopyOut(dir + "\\", nBufferLength, lpBuffer);
  }
  std::string cur = w32::CurrentDirectory().Full();
  // The root of a drive already ends in a backslash, other directories do not; the result must end
  // in exactly one.
  if (cur.back() != '\\') cur += '\\';
  return CopyOut(cur, nBufferLength, lpBuffer);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  char self[PATH_MAX];
  // readlink adds no terminator, so one byte is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return 0;
  }
  self[n] = '\0';
  std::string host = self;
  std::string win;
  if (!w32::HostToWindowsPath(host, win)) {
    // A program with no Windows path gets an invented one on C, in a folder named after it in
    // upper case: "/opt/Game" becomes "C:\GAME\Game.exe". An existing ".exe" is removed first so
    // that it does not appear twice.
    std::string base = host.substr(host.find_last_of('/') + 1);
    if (base.size() > 4 && w32::SameNameNoCase(base.substr(base.size() - 4), ".exe"))
      base.resize(base.size() - 4);
    std::string upper = base;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    win = "C:\\" + upper + "\\" + base + ".exe";
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Strictly less, to leave room for the terminator: a 16-character path needs nSize of 17.
  if (win.size() < nSize) {
    std::memcpy(lpFilename, win.c_str(), win.size() + 1);
    return static_cast<DWORD>(win.size());
  }
  // A short buffer gets a cut but terminated path, and the return value is nSize itself. With
  // nSize of 10, nine characters are stored and 10 is returned.
  std::memcpy(lpFilename, win.c_str(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}
