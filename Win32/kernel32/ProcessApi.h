// kernel32: starting programs and ending this one.
//
// CreateProcessA finds the program by the Windows rules and starts it without a shell:
//  - the program is lpApplicationName when given, else the first token of the command line: a
//    quoted token up to its closing quote, or an unquoted one tried at each blank in turn
//    ("C:\Program Files\x.exe a" tries "C:\Program", then "C:\Program Files\x.exe");
//  - ".exe" is added to a name without extension; a name without a folder is looked for in the
//    folder of the running program and then the current directory, never along PATH;
//  - the Windows path is mapped to a host path and must be an executable file (a stand-in program
//    is any host executable, a script with its x bit included), else FALSE, a last error and no
//    process;
//  - the argument vector is the whole command line split by the Microsoft C runtime's rules, the
//    current directory is lpCurrentDirectory (a Windows path) or this process's, and
//    CREATE_NEW_PROCESS_GROUP gives the program a process group of its own;
//  - no handle of this process reaches the program (every descriptor of the layer is
//    close-on-exec), the instance lock included.
// Each start goes to the effect log as "process" with the program, the command line and the folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../WinTypes.h"

#define DEBUG_PROCESS 0x00000001u
#define DEBUG_ONLY_THIS_PROCESS 0x00000002u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define IDLE_PRIORITY_CLASS 0x00000040u
#define HIGH_PRIORITY_CLASS 0x00000080u
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_DEFAULT_ERROR_MODE 0x04000000u
#define CREATE_NO_WINDOW 0x08000000u

#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

struct PROCESS_INFORMATION {
  HANDLE hProcess;  // signalled when the program ends; GetExitCodeProcess gives its status
  HANDLE hThread;   // stands for its main thread: signalled with the process
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                    LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the program runs; its exit status (or 128 + signal) once it ended.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
HANDLE GetCurrentProcess();

// Logs "exit" with the status, flushes the effect log and ends the process. Tests can catch it
// (w32::SetExitHandler).
[[noreturn]] void ExitProcess(UINT uExitCode);

// The command line this process was started with, in Windows form (program name included).
LPSTR GetCommandLineA();

namespace w32 {
// Splits a command line by the Microsoft C runtime's rules (quotes group, "" inside quotes is a
// literal quote, 2n backslashes before a quote give n and start or end quoting, 2n+1 give n and a
// literal quote, other backslashes stay as they are). The first token is split as the runtime
// splits the program name: up to the closing quote or the first blank, backslashes literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The reverse: joins arguments so that SplitCommandLine gives them back.
std::string QuoteArgument(const std::string& arg);
std::string JoinCommandLine(const std::vector<std::string>& args);
// Sets the command line GetCommandLineA returns (the program's main does this from argv).
void SetCommandLine(const std::string& commandLine);

// Called by ExitProcess with the status after the log is written. A test handler may throw or
// longjmp; when it returns, the process ends as usual. An empty function removes it.
void SetExitHandler(std::function<void(UINT)> handler);
}  // namespace w32
