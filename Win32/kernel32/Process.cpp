// Starting programs (posix_spawn, never a shell), the command line, and the end of the process.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "../Machine.h"
#include "../gdi32/Screen.h"
#include "../services/Effects.h"
#include "Errors.h"
#include "ProcessApi.h"
#include "SyncApi.h"
#include "SyncInternal.h"

// Starts host programs on behalf of Windows-style callers and keeps the command line and exit path
// of this process. A start resolves the program name to a host file, splits the command line into
// an argument vector, spawns, then hands the child to a detached reaper thread. The reaper and the
// process calls share one ProcessObj under the kernel lock: the reaper records the end and wakes
// waiters, while the calls read or request it. Argument splitting and quoting are written as a
// pair, so a change to one needs the matching change to the other.
extern char** environ;

#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

namespace w32 {
namespace {

// Shared by the handle table, the reaper thread and the thread object. After the start, its fields
// change under kernel::Lock(); ended goes from false to true once, and exitCode has its final
// value from that moment.
struct ProcessObj : kernel::Waitable {
  ProcessObj() : Waitable(ObjKind::Process) {}
  pid_t pid = 0;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;  // TerminateProcess: its code replaces the signal status
  DWORD terminateCode = 0;
  bool Ready(DWORD) const override { return ended; }
  bool External() const override { return !ended; }
};

// Stands for a started program's main thread: signalled with the program.
struct ChildThreadObj : kernel::Waitable {
  explicit ChildThreadObj(std::shared_ptr<ProcessObj> p)
      : Waitable(ObjKind::Thread), process(std::move(p)) {}
  // Holding the process object keeps it alive when the process handle is closed first, so a wait
  // on the thread handle still sees the end.
  std::shared_ptr<ProcessObj> process;
  bool Ready(DWORD) const override { return process->ended; }
  bool External() const override { return !process->ended; }
};

// Runs on its own detached thread, one for each started program. The pointer is taken by value so
// the object outlives both handles if the caller closes them early.
void Reap(std::shared_ptr<ProcessObj> p) {
  // Wait for the end but leave the zombie until the object says so: until then the pid cannot be
  // reused, so TerminateProcess never signals a stranger.
  siginfo_t info;
  int w;
  do {
    // Blocks for as long as the program runs, so it must stay outside the kernel lock; holding the
    // lock here would stall GetExitCodeProcess and TerminateProcess until the program ended.
    w = ::waitid(P_PID, static_cast<id_t>(p->pid), &info, WEXITED | WNOWAIT);
  } while (w < 0 && errno == EINTR);
  // Collecting the zombie and setting ended happen under one lock. TerminateProcess takes the same
  // lock, so it finds either a pid still held by the zombie or ended already true.
  std::lock_guard<std::mutex> g(kernel::Lock());
  int status = 0;
  pid_t r;
  do {
    // The program has already ended, so this returns at once with the status and frees the pid.
    r = ::waitpid(p->pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  p->ended = true;
  // Tested first because a kill would otherwise be reported as a signal: SIGKILL is 9, which would
  // give 128 + 9 = 137 instead of the code the caller asked for.
  if (p->terminated)
    p->exitCode = p->terminateCode;
  else if (r == p->pid && WIFEXITED(status))
    p->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
  else if (r == p->pid && WIFSIGNALED(status))
    p->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
  else
    p->exitCode = 0;
  // Wakes all waiters, since several threads may be waiting on the process or on its thread
  // object.
  kernel::Changed().notify_all();
}

// buffer is the writable, NUL-ended copy that GetCommandLineA hands out; lock guards the whole
// struct.
struct CommandLineState {
  std::mutex lock;
  bool set = false;
  std::string text;
  std::vector<char> buffer;
};

// Allocated on first use and never freed, so it stays usable while static objects are being
// destroyed at exit.
CommandLineState& Cmd() {
  static CommandLineState* c = new CommandLineState;
  return *c;
}

std::function<void(UINT)>& ExitHandler() {
  static auto* h = new std::function<void(UINT)>;
  return *h;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The dot must come after the last separator: "C:\v1.2\tool" has no extension, "tool.exe" has one.
// A trailing dot, as in "tool.", counts too and keeps ".exe" from being added.
bool HasExtension(const std::string& name) {
  size_t slash = name.find_last_of("\\/:");
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

bool HasFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// "/usr/bin/x" gives "/usr/bin", "/x" gives "/", and a name without a slash gives ".".
std::string HostDirOf(const std::string& path) {
  size_t s = path.find_last_of('/');
  return s == std::string::npos ? std::string(".")
                                : (s == 0 ? std::string("/") : path.substr(0, s));
}

// Where a candidate program name lands on the host: true with the host path when that file exists.
bool Locate(const std::string& name, std::string& host) {
  std::vector<std::string> tries;
  if (HasFolder(name)) {
    std::string h;
    if (MapPath(name.c_str(), h)) tries.push_back(h);
  } else {
    // The running program's folder first, then the current directory; never PATH.
    char self[4096];
    // readlink writes no ending NUL, so one byte of the buffer is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = '\0';
      std::string dir = HostDirOf(self), win, h;
      // Goes through the Windows form and back so the name is resolved by MapPath like any other;
      // the plain host join serves when either mapping fails.
      if (HostToWindowsPath(dir, win) && MapPath((win + "\\" + name).c_str(), h))
        tries.push_back(h);
      else
        tries.push_back(dir + "/" + name);
    }
    std::string h;
    if (MapPath(name.c_str(), h)) tries.push_back(h);
  }
  for (const std::string& t : tries) {
    struct stat st;
    // Existence is enough here, even for a folder. CreateProcessA then checks for a regular
    // executable file and answers ERROR_ACCESS_DENIED when it is not one.
    if (::stat(t.c_str(), &st) == 0) {
      host = t;
      return true;
    }
  }
  return false;
}

// The program of a start: its Windows name and host path. False with the last error set.
bool FindProgram(const char* app, const std::string& cmd, std::string& winName, std::string& host) {
  std::vector<std::string> names;
  bool appendExe = true;
  if (app) {
    names.push_back(app);
    appendExe = false;  // the application name is taken as it stands
  } else {
    size_t i = 0;
    while (i < cmd.size() && IsBlank(cmd[i])) ++i;
    // A quoted name yields a single candidate; without a closing quote it runs to the end of the
    // line.
    if (i < cmd.size() && cmd[i] == '"') {
      size_t end = cmd.find('"', i + 1);
      names.push_back(
          cmd.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
    } else {
      // Unquoted: each blank may end the name, shortest first, as Windows tries them.
      size_t j = i;
      // i stays at the start while j moves on, so "C:\My App\x.exe a" gives "C:\My", "C:\My
      // App\x.exe" and "C:\My App\x.exe a". A blank command line gives one empty name, which the
      // search below passes over.
      for (;;) {
        while (j < cmd.size() && !IsBlank(cmd[j])) ++j;
        names.push_back(cmd.substr(i, j - i));
        while (j < cmd.size() && IsBlank(cmd[j])) ++j;
        if (j >= cmd.size()) break;
      }
    }
  }
  for (std::string n : names) {
    if (n.empty()) continue;
    // Applied to each candidate in turn, so "C:\My" above is looked for as "C:\My.exe".
    if (appendExe && !HasExtension(n)) n += ".exe";
    std::string h;
    if (Locate(n, h)) {
      winName = n;
      host = h;
      return true;
    }
  }
  // A missing path is reported just for a single name with a folder; with several candidates there
  // is no one folder to blame.
  SetLastError(names.size() == 1 && HasFolder(names[0]) ? ERROR_PATH_NOT_FOUND
                                                        : ERROR_FILE_NOT_FOUND);
  if (names.size() == 1 && HasFolder(names[0])) {
    // A folder that exists but holds no such file is "file not found".
    std::string n = names[0], dirWin = n.substr(0, n.find_last_of("\\/:") + 1), dirHost;
    struct stat st;
    if (MapPath(dirWin.empty() ? "." : dirWin.c_str(), dirHost) &&
        ::stat(dirHost.c_str(), &st) == 0)
      SetLastError(ERROR_FILE_NOT_FOUND);
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  if (i >= n) return out;
  // The program name: quotes group, backslashes are literal.
  std::string prog;
  if (s[i] == '"') {
    ++i;
    while (i < n && s[i] != '"') prog += s[i++];
    // The closing quote ends the name even when no blank follows: "a"b splits into a and b.
    if (i < n) ++i;
  } else {
    while (i < n && !IsBlank(s[i])) prog += s[i++];
  }
  out.push_back(prog);
  for (;;) {
    while (i < n && IsBlank(s[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    // An argument ends at a blank outside quotes. A pair of quotes with nothing between them still
    // yields an empty argument, because the push comes after this loop whatever was collected.
    while (i < n && (quoted || !IsBlank(s[i]))) {
      // The whole run of backslashes is measured first, as its meaning depends on what follows.
      // Three and a quote give one backslash and a literal quote; two and a quote give one
      // backslash and a quote that toggles grouping; in C:\dir\file they are copied unchanged.
      if (s[i] == '\\') {
        size_t k = i;
        while (k < n && s[k] == '\\') ++k;
        size_t count = k - i;
        if (k < n && s[k] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2) {
            arg += '"';
            i = k + 1;
          } else {
            i = k;  // the quote is handled below
          }
        } else {
          arg.append(count, '\\');
          i = k;
        }
        continue;
      }
      if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg += '"';  // "" inside quotes is one literal quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      arg += s[i++];
    }
    out.push_back(arg);
  }
  return out;
}

std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  // Backslashes are counted rather than written, since how many are needed is known only at the
  // next character or the end.
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Doubles the run and adds one to escape the quote: one backslash before a quote becomes
      // three, which SplitCommandLine reads back as one and a literal quote.
      out.append(backslashes * 2 + 1, '\\');
      out += '"';
    } else {
      out.append(backslashes, '\\');
      out += c;
    }
    backslashes = 0;
  }
  out.append(backslashes * 2, '\\');  // they precede the closing quote
  out += '"';
  return out;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    if (i == 0 && args[0].find('"') == std::string::npos) {
      // The program name takes no escapes: quote it whole when it has blanks.
      bool blank = args[0].empty() || args[0].find_first_of(" \t") != std::string::npos;
      out += blank ? "\"" + args[0] + "\"" : args[0];
    } else {
      out += QuoteArgument(args[i]);
    }
  }
  return out;
}

// Refills the buffer, so a pointer obtained earlier from GetCommandLineA must not be used after
// this call.
void SetCommandLine(const std::string& commandLine) {
  CommandLineState& c = Cmd();
  std::lock_guard<std::mutex> g(c.lock);
  c.text = commandLine;
  c.buffer.assign(commandLine.begin(), commandLine.end());
  c.buffer.push_back('\0');
  c.set = true;
}

// Takes no lock: set the handler while no other thread can be in ExitProcess.
void SetExitHandler(std::function<void(UINT)> handler) { ExitHandler() = std::move(handler); }

}  // namespace w32

using namespace w32;

// All checks on names, file and folder come before the spawn, so a failure leaves neither process
// nor handles behind. The unnamed parameters have no effect.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment,
                    LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  if ((!lpApplicationName || !*lpApplicationName) && (!lpCommandLine || !*lpCommandLine)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpEnvironment) {
    // The engine passes none; a Windows environment block is not carried over.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string cmd = lpCommandLine ? lpCommandLine : "";
  const char* app = lpApplicationName && *lpApplicationName ? lpApplicationName : nullptr;
  std::string winName, host;
  if (!FindProgram(app, cmd, winName, host)) return FALSE;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(host.c_str(), X_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  std::string dirHost, dirWin;
  if (lpCurrentDirectory && *lpCurrentDirectory) {
    dirWin = lpCurrentDirectory;
    if (!MapPath(lpCurrentDirectory, dirHost) || ::stat(dirHost.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  } else {
    // The Windows form is wanted for the log. If the current folder has none, the host path is
    // used and the folder is logged as empty.
    if (!FullWindowsPath(".", dirWin) || !MapPath(".", dirHost)) {
      char buf[4096];
      dirHost = ::getcwd(buf, sizeof buf) ? buf : ".";
      dirWin.clear();
    }
  }

  // The first argument comes from the command line, not from the file found: an unquoted C:\My
  // App\x.exe arrives as C:\My and App\x.exe.
  std::vector<std::string> args = SplitCommandLine(cmd);
  if (args.empty()) args.push_back(app ? app : winName);
  std::vector<char*> argv;
  // These pointers reach into args, which must stay unchanged until posix_spawn has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The change of folder takes place in the child, so this process keeps its own current
  // directory.
  posix_spawn_file_actions_addchdir_np(&fa, dirHost.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Blocked and ignored signals survive an exec; clearing the mask and restoring defaults keeps
  // this process's signal setup from leaking into the program.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (dwCreationFlags & CREATE_NEW_PROCESS_GROUP) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigemptyset(&defaults);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  // The program started finds the screen as this one drew it, as on Windows, where drawing shows
  // at once: frames otherwise reach the screen only at the next message poll.
  ScreenPresentIfDirty();
  pid_t pid = 0;
  // The error comes back as the return value, not through errno, hence rc is what gets translated
  // below.
  int rc = posix_spawn(&pid, host.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetLastErrorFromErrno(rc);
    return FALSE;
  }

  auto proc = std::make_shared<ProcessObj>();
  // Must be set before the reaper starts, which waits on this pid.
  proc->pid = pid;
  std::thread(Reap, proc).detach();
  uintptr_t hp = HandleAdd(proc);
  uintptr_t ht = HandleAdd(std::make_shared<ChildThreadObj>(proc));
  if (lpProcessInformation) {
    lpProcessInformation->hProcess = ToHandle(hp);
    lpProcessInformation->hThread = ToHandle(ht);
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  } else {
    // The caller has no way to close handles it never received, so they are dropped here; the
    // reaper's own reference still sees the child through to its end.
    HandleRemove(hp);
    HandleRemove(ht);
  }
  Effect("process").Str("program", winName).Str("command", cmd).Str("folder", dirWin).Emit();
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto p = std::dynamic_pointer_cast<ProcessObj>(HandleGet(FromHandle(hProcess), ObjKind::Process));
  if (!p || !lpExitCode) {
    SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Keeps ended and exitCode consistent with each other while the reaper may be writing them.
  std::lock_guard<std::mutex> g(kernel::Lock());
  *lpExitCode = p->ended ? p->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  // The current-process value is a marker compared directly, so it is handled before the table
  // lookup. ExitProcess does not return.
  if (hProcess == GetCurrentProcess()) ExitProcess(uExitCode);
  auto p = std::dynamic_pointer_cast<ProcessObj>(HandleGet(FromHandle(hProcess), ObjKind::Process));
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(kernel::Lock());
  if (p->ended) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Records the code for Reap to pick up. The call returns before the end is recorded, so
  // GetExitCodeProcess may still say STILL_ACTIVE; wait on the handle to be sure.
  p->terminated = true;
  p->terminateCode = uExitCode;
  ::kill(p->pid, SIGKILL);  // the reaper has not collected it yet, so the pid is still its own
  return TRUE;
}

HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }

// The order matters: the log entry and stdio are flushed first because _exit flushes nothing and
// the handler may leave by throwing. The handler gets the full code, while the host status keeps
// the low byte, so 259 ends as 3.
void ExitProcess(UINT uExitCode) {
  Effect("exit").Int("status", uExitCode).Emit();
  std::fflush(nullptr);
  if (auto& h = ExitHandler()) h(uExitCode);
  ::_exit(static_cast<int>(uExitCode & 0xFF));
}

LPSTR GetCommandLineA() {
  CommandLineState& c = Cmd();
  {
    // Released at the end of this block, because SetCommandLine below takes the same non-recursive
    // mutex.
    std::lock_guard<std::mutex> g(c.lock);
    if (c.set) return c.buffer.data();
  }
  // Not set by the program's main: made from the host's record of our arguments.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string raw = ss.str();
  std::vector<std::string> args;
  size_t pos = 0;
  // Arguments are NUL-ended, so two NULs in a row keep an empty argument; a last one without its
  // NUL runs to the end of the data.
  while (pos < raw.size()) {
    size_t end = raw.find('\0', pos);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(pos, end - pos));
    pos = end + 1;
  }
  SetCommandLine(JoinCommandLine(args));
  std::lock_guard<std::mutex> g(c.lock);
  return c.buffer.data();
}
