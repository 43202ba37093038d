// The machine folder: where it is, what machine.ini says, and the defaults it is made with.
#include "../Machine.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "../services/HostFile.h"

namespace w32 {
namespace {

// Keeps one machine configuration for the whole process, loaded at the first call of Machine() and
// held under a mutex in State. Load makes the folders, reads machine.ini or writes this default
// text, and passes the text to MachineParse, which fills a MachineConfig line by line. Problems go
// to stderr and loading carries on with what could be read. MachineUse and MachineReload replace
// the configuration and then reset the path cache and current directory, which depend on it. The
// drive and path lookups at the end go through Machine(), so they too can trigger the first load.
const char kDefaultIni[] =
    "; The emulated Windows machine. Drive roots are host folders, absolute or relative to this\n"
    "; folder; a removable or CD-ROM drive without a folder has no disc in it.\n"
    "[drives]\n"
    "C = fixed drive_c\n"
    "\n"
    "[display]\n"
    "desktop = 640x480x8\n"
    "modes = 640x480x8 800x600x8 1024x768x8\n"
    "scale = 2\n"
    "\n"
    "[system]\n"
    "platform = 9x\n";

struct State {
  std::mutex lock;
  // The configuration means nothing until this is true; it is set only after Load has returned.
  bool loaded = false;
  std::string folder;  // chosen folder; empty until first use or MachineUse
  MachineConfig config;
};

State& TheState() {
  static State* s = new State;  // never destroyed: read from atexit paths too
  return *s;
}

// Removing '\r' as well lets a file with CRLF line ends parse like any other.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Non-negative decimal number of at most 9 digits; false for anything else.
bool ParseCount(const std::string& s, int& out) {
  // Nine digits reach at most 999999999, which fits an int, so the loop cannot overflow. On
  // failure out is left untouched.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// "640x480x8".
bool ParseMode(const std::string& s, DisplayModeInfo& mode) {
  // For "640x480x8", x1 is 3 and x2 is 7, giving "640", "480" and "8". A third 'x' would end up in
  // the last piece, where ParseCount refuses it.
  size_t x1 = s.find_first_of("xX");
  if (x1 == std::string::npos) return false;
  size_t x2 = s.find_first_of("xX", x1 + 1);
  if (x2 == std::string::npos) return false;
  DisplayModeInfo m;
  if (!ParseCount(s.substr(0, x1), m.width) ||
      !ParseCount(s.substr(x1 + 1, x2 - x1 - 1), m.height) || !ParseCount(s.substr(x2 + 1), m.bits))
    return false;
  if (m.width < 1 || m.width > 16384 || m.height < 1 || m.height > 16384 || m.bits < 1 ||
      m.bits > 32)
    return false;
  // Written only once every part has passed, so a bad line leaves the caller's earlier mode in
  // place.
  mode = m;
  return true;
}

// Splits at spaces, tabs and commas. A run of separators counts as one, so no empty word comes
// out.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A track length: milliseconds, or minutes:seconds.
bool ParseTrack(const std::string& s, int& ms) {
  size_t colon = s.find(':');
  if (colon == std::string::npos) return ParseCount(s, ms);
  int m = 0, sec = 0;
  if (!ParseCount(s.substr(0, colon), m) || !ParseCount(s.substr(colon + 1), sec) || sec > 59 ||
      m > 9999)
    return false;
  // "3:25" gives (180 + 25) * 1000 = 205000. With minutes held to 9999 the largest result is
  // 599999000, which fits an int.
  ms = (m * 60 + sec) * 1000;
  return true;
}

bool ParseDriveKind(const std::string& word, DriveKind& kind) {
  std::string w = Lower(word);
  if (w == "removable" || w == "floppy")
    kind = DriveKind::Removable;
  else if (w == "fixed")
    kind = DriveKind::Fixed;
  else if (w == "remote" || w == "network")
    kind = DriveKind::Remote;
  else if (w == "cdrom" || w == "cd-rom")
    kind = DriveKind::CdRom;
  else if (w == "ramdisk")
    kind = DriveKind::RamDisk;
  else
    return false;
  return true;
}

// Turns the folder text of a drive line into a host path. Quotes around it are dropped, a relative
// path is joined to the machine folder, and trailing slashes go, except that "/" itself stays.
// With the folder "/m", "drive_c/" becomes "/m/drive_c".
std::string HostRoot(const std::string& given, const std::string& folder) {
  std::string p = given;
  if (p.size() >= 2 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
  // An empty root must stay empty, since it marks a drive with no disc; joining it would turn it
  // into the machine folder.
  if (p.empty()) return p;
  if (p[0] != '/') p = folder + "/" + p;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool ParseDrive(const std::string& key, const std::string& value, const std::string& folder,
                MachineConfig& out) {
  if (key.size() != 1) return false;
  char letter = key[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  // "fixed drive_c" splits at index 5 into the kind and the folder. Without a blank, sp is npos,
  // the whole value is the kind and the root stays empty. Later blanks belong to the folder name.
  size_t sp = value.find_first_of(" \t");
  DriveInfo d;
  d.letter = letter;
  if (!ParseDriveKind(value.substr(0, sp), d.kind)) return false;
  if (sp != std::string::npos) d.root = HostRoot(Trim(value.substr(sp)), folder);
  for (DriveInfo& e : out.drives) {
    // A later line for the same letter replaces the whole drive, root included.
    if (e.letter == letter) {
      e = d;
      return true;
    }
  }
  // Kept in letter order, as GetLogicalDrives lists them.
  auto at = out.drives.begin();
  while (at != out.drives.end() && at->letter < letter) ++at;
  out.drives.insert(at, d);
  return true;
}

// Tries GWINGL_MACHINE as given, then XDG_DATA_HOME if it is absolute, then HOME, then the user's
// passwd entry, and last /tmp. A variable set to an empty string counts as unset.
std::string DefaultFolder() {
  const char* m = std::getenv("GWINGL_MACHINE");
  if (m && *m) return m;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/gwingl";
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    struct passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) h = "/tmp";
  return h + "/.local/share/gwingl";
}

// A machine.ini is a few lines; a larger file is read only this far.
constexpr size_t kIniLimit = 1u << 20;

// Problems of the machine folder and its machine.ini must not pass unnoticed: each is said on
// stderr when the machine is loaded, and the program goes on with what it can.
void Report(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
}

std::string ReadIni(const std::string& path, bool& found) {
  std::string text;
  if (host::ReadFile(path, text, kIniLimit)) {
    found = true;
    return text;
  }
  // Only a missing file counts as not found. One that exists but cannot be read counts as found,
  // so Load does not try to create a default in its place. errno is tested before any other call
  // can change it.
  found = errno != ENOENT;
  if (errno == EFBIG) {
    // Only whole lines are read: the one the limit cut is left out, never taken as a value.
    size_t end = text.rfind('\n');
    text.resize(end == std::string::npos ? 0 : end + 1);
    Report(path, "longer than " + std::to_string(kIniLimit) + " bytes; read only to line " +
                     std::to_string(std::count(text.begin(), text.end(), '\n')));
  } else if (found) {
    Report(path, std::strerror(errno));
  }
  return text;
}

// Writes the default machine.ini through a temporary file, so a second process starting at the same
// moment sees either no file or the whole of it; when another process made the file first, theirs
// is kept.
void WriteDefaultIni(const std::string& folder) {
  host::AtomicFile f(folder + "/machine.ini");
  // The size less one leaves the string's terminating zero out of the file.
  if (f.Open(0644) && f.Write(std::string_view(kDefaultIni, sizeof kDefaultIni - 1)))
    f.CommitIfAbsent();
}

// The folder and its own subfolders, made when missing; what cannot be made or written is said.
void MakeMachineFolders(const std::string& folder) {
  const char* env = std::getenv("GWINGL_MACHINE");
  // Names the variable in the message only when the folder is the one it gives, so the user knows
  // which setting to look at.
  const std::string name = (env && folder == env ? "GWINGL_MACHINE " : "machine folder ") + folder;
  if (!host::MakeFolders(folder)) {
    Report(name, std::strerror(errno));
    return;
  }
  // MakeFolders may succeed on a folder that was there already, so write access is tested
  // separately. Without it the subfolders are not attempted.
  if (::access(folder.c_str(), W_OK) != 0) {
    Report(name, std::string("cannot be written: ") + std::strerror(errno));
    return;
  }
  for (const char* sub : {"/windows", "/locks"})
    if (!host::MakeFolders(folder + sub)) Report(name + sub, std::strerror(errno));
}

// The order matters: the folder must exist before the default file can be written into it, and the
// text must be parsed before missing drives can be filled in.
MachineConfig Load(const std::string& folder) {
  MakeMachineFolders(folder);
  const std::string iniPath = folder + "/machine.ini";
  bool found = false;
  std::string text = ReadIni(iniPath, found);
  if (!found) {
    WriteDefaultIni(folder);
    // Reads the file back instead of using the default text directly, because another process may
    // have put its own there first. The built-in text serves only when there is still no file, as
    // in a folder that cannot be written.
    text = ReadIni(iniPath, found);
    if (!found) text = kDefaultIni;
  }
  MachineConfig cfg;
  std::vector<std::string> problems;
  MachineParse(text, folder, cfg, &problems);
  for (const std::string& p : problems) Report(iniPath, p);
  cfg.folder = folder;
  // Guarantees at least one drive, even when the file lists none or every drive line was bad.
  if (cfg.drives.empty()) {
    DriveInfo c;
    c.letter = 'C';
    c.kind = DriveKind::Fixed;
    c.root = folder + "/drive_c";
    cfg.drives.push_back(c);
  }
  // Only the default C folder is created. Other drive roots are left as they are, present or not.
  std::string defaultC = folder + "/drive_c";
  for (const DriveInfo& d : cfg.drives)
    if (d.root == defaultC) host::MakeFolders(d.root);
  return cfg;
}

}  // namespace

// Applies the text on top of what out already holds, so settings not mentioned keep their values.
// A bad line is noted and parsing goes on; the result is false if there was at least one. problems
// may be null when only the result matters.
bool MachineParse(const std::string& text, const std::string& folder, MachineConfig& out,
                  std::vector<std::string>* problems) {
  bool clean = true;
  int lineNo = 0;
  auto problem = [&](const std::string& what) {
    clean = false;
    if (problems) problems->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // Lets a last line without a newline be read like the others.
    if (nl == std::string::npos) nl = text.size();
    std::string line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) {
        problem("a section header without ']'");
        // Forgets the previous section, so the lines below a broken header are not taken as
        // settings of the wrong one.
        section.clear();
        continue;
      }
      section = Lower(Trim(line.substr(1, close - 1)));
      // The header alone is enough to set this, with or without a tracks line.
      if (section == "cdaudio") out.hasCdAudio = true;
      continue;
    }
    // Splits at the first '=', so a value may itself contain one.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      problem("not a \"key = value\" line");
      continue;
    }
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    // Stays true for sections and keys not handled below, so unknown settings are passed over
    // without a report.
    bool ok = true;
    if (section == "drives") {
      ok = ParseDrive(key, value, folder, out);
    } else if (section == "display") {
      if (key == "desktop") {
        ok = ParseMode(value, out.desktop);
      } else if (key == "modes") {
        std::vector<DisplayModeInfo> modes;
        for (const std::string& w : Words(value)) {
          DisplayModeInfo m;
          if (ParseMode(w, m))
            modes.push_back(m);
          else
            ok = false;
        }
        // Good modes are used even if others on the line were bad, and the line is still reported.
        // When none is good the earlier list stays.
        if (!modes.empty()) out.modes = modes;
      } else if (key == "scale") {
        int s = 0;
        ok = ParseCount(value, s) && s >= 1 && s <= 16;
        if (ok) out.scale = s;
      } else if (key == "videomemory") {
        int k = 0;
        ok = ParseCount(value, k) && k < 4 * 1024 * 1024;  // its bytes fit 32 bits
        if (ok) out.videoMemoryKiB = k;
      }
    } else if (section == "system") {
      if (key == "platform") {
        std::string v = Lower(value);
        if (v == "9x" || v == "win9x" || v == "95" || v == "98")
          out.platform = PlatformFamily::Win9x;
        else if (v == "nt" || v == "winnt")
          out.platform = PlatformFamily::NT;
        else if (v == "win32s")
          out.platform = PlatformFamily::Win32s;
        else
          ok = false;
      }
    } else if (section == "cdaudio") {
      if (key == "tracks") {
        // A second tracks line replaces the first instead of adding to it.
        out.cdTracks.clear();
        for (const std::string& w : Words(value)) {
          int ms = 0;
          if (ParseTrack(w, ms))
            out.cdTracks.push_back(ms);
          else
            ok = false;
        }
      }
    }
    if (!ok) problem("a bad value for \"" + key + "\" in [" + section + "]: \"" + value + "\"");
  }
  return clean;
}

const MachineConfig& Machine() {
  State& s = TheState();
  // Held through the load, so threads arriving together wait and the folder is read once. Load
  // must therefore not call Machine(), as this mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.loaded) {
    if (s.folder.empty()) s.folder = DefaultFolder();
    s.config = Load(s.folder);
    s.loaded = true;
  }
  return s.config;
}

void MachineUse(const std::string& folder) {
  {
    State& s = TheState();
    std::lock_guard<std::mutex> g(s.lock);
    s.folder = folder;
    s.config = Load(folder);
    s.loaded = true;
  }
  // Runs after the lock is released, so what is called here can use Machine() without blocking on
  // a mutex its own thread holds.
  PathCacheInvalidate("");
  CurrentDirectoryReset();
}

void MachineReload() {
  {
    State& s = TheState();
    std::lock_guard<std::mutex> g(s.lock);
    // The folder is still empty if nothing has loaded yet; a reload then acts as the first load.
    if (s.folder.empty()) s.folder = DefaultFolder();
    s.config = Load(s.folder);
    s.loaded = true;
  }
  PathCacheInvalidate("");
  CurrentDirectoryReset();
}

// Takes either case, since stored letters are upper case. The pointer leads into the shared
// configuration, so it must not be kept across MachineUse or MachineReload. Null means the drive
// is not configured.
const DriveInfo* MachineDrive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const DriveInfo& d : Machine().drives)
    if (d.letter == letter) return &d;
  return nullptr;
}

std::string MachineFile(const std::string& name) { return Machine().folder + "/" + name; }
// This folder and the locks folder below are the two that MakeMachineFolders tries to create at
// load.
std::string MachineWindowsDir() { return Machine().folder + "/windows"; }
std::string MachineLocksDir() { return Machine().folder + "/locks"; }

}  // namespace w32
