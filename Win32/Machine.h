// The emulated machine: everything a Windows machine would hold lives in one folder, like a prefix.
//
//   $GWINGL_MACHINE (default $XDG_DATA_HOME/gwingl, else ~/.local/share/gwingl)
//     machine.ini    [drives] C = fixed /path, D = cdrom /path ...
//                    [display] desktop = 640x480x8, modes = 640x480x8 800x600x8 1024x768x8, scale =
//                    2,
//                              videomemory = 2048 (KiB of display memory, for DirectDraw)
//                    [system] platform = 9x | nt | win32s
//                    [cdaudio] absent (no drive) or tracks = ...
//     registry.reg   the registry (advapi32)
//     windows/       the Windows directory: bare INI names land here
//     locks/         named mutexes
//
// A machine folder that does not exist is created with defaults on first use.
#pragma once

#include <string>
#include <vector>

namespace w32 {

enum class DriveKind { None, Removable, Fixed, Remote, CdRom, RamDisk };
enum class PlatformFamily { Win9x, NT, Win32s };

struct DriveInfo {
  char letter = 0;  // 'A' .. 'Z'
  DriveKind kind = DriveKind::None;
  std::string root;  // host folder that is the drive's root; empty for a drive with no disc
};

struct DisplayModeInfo {
  int width = 0, height = 0, bits = 0;
};

struct MachineConfig {
  std::string folder;  // host path of the machine folder
  std::vector<DriveInfo> drives;
  DisplayModeInfo desktop{640, 480, 8};
  std::vector<DisplayModeInfo> modes{{640, 480, 8}, {800, 600, 8}, {1024, 768, 8}};
  int scale = 2;
  int videoMemoryKiB = 2048;  // display memory of the card: the frame and video-memory surfaces
  PlatformFamily platform = PlatformFamily::Win9x;
  bool hasCdAudio = false;
  std::vector<int> cdTracks;  // track lengths in milliseconds, when [cdaudio] is present
};

// Reads the text of a machine.ini into a configuration (defaults for whatever it leaves out).
// Relative host paths of drives are taken from `folder`. Unknown sections, keys and malformed lines
// are passed over; the result is false only when a line was malformed, and `problems` (when given)
// receives one "line N: ..." for each such line. Loading a machine says each on stderr.
bool MachineParse(const std::string& text, const std::string& folder, MachineConfig& out,
                  std::vector<std::string>* problems = nullptr);
// The drive of a letter (either case) in the machine in force, or null when there is none.
const DriveInfo* MachineDrive(char letter);

// The machine in force, loaded on first use from $GWINGL_MACHINE (created with defaults).
const MachineConfig& Machine();
// Tests: use this folder as the machine folder (created with defaults when missing) and reload.
void MachineUse(const std::string& folder);
// Re-reads machine.ini of the current folder (after a test rewrote it).
void MachineReload();
// Host paths of the machine's own files.
std::string MachineFile(const std::string& name);  // folder + "/" + name
std::string MachineWindowsDir();                   // host path of the Windows directory
std::string MachineLocksDir();

// Windows path -> host path through the drive map and the current directory. `..` never climbs
// above a drive's root; components match without regard to case (exact match first); components
// that do not exist keep the case given. Returns false (and sets the Windows error) for an unknown
// drive or a malformed path.
bool MapPath(const char* windowsPath, std::string& hostPath);
// The full Windows form of a path ("C:\DIR\FILE"), resolved against the current directory.
bool FullWindowsPath(const char* windowsPath, std::string& full);
// The Windows form of a host path under one of the drives, e.g. "C:\GWINGL\GWingL.exe".
bool HostToWindowsPath(const std::string& hostPath, std::string& windowsPath);
// Drops cached lookups at or below a host path (after a create, delete or rename).
void PathCacheInvalidate(const std::string& hostPath);
// Forgets the current directory, so the next use starts again from the default (after MachineUse).
void CurrentDirectoryReset();

}  // namespace w32
