/*
 * Starts real child processes through CreateProcessA and checks what each side can observe: named
 * mutexes, command lines, folders, process groups, exit codes and refused starts; two plain tests
 * check how command lines are split and joined. The first fixture prepares a temporary machine and
 * a way to run the helper program, and the second adds a shell script that plays the game.
 * Processes are coordinated through files: a child writes a ready file, the test polls for it, and
 * the child ends once the test writes the release file. That release must come before an unlimited
 * wait on such a child, or the wait would not return.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Machine.h"
#include "Testing.h"
#include "kernel32/Handles.h"
#include "kernel32/Kernel32.h"
#include "support/Support.h"

namespace {

// Keeps the text before the last slash, so "/b/helper" gives "/b". A path without a slash comes
// back whole, since substr stops at the end of the string.
std::string DirOf(const std::string& p) { return p.substr(0, p.find_last_of('/')); }

bool WaitForFile(const std::string& path) {
  // The helper writes its report at once; this bound only keeps a broken run from hanging.
  for (int i = 0; i < 20000; ++i) {
    // Existence alone is enough: the helper writes under a temporary name and renames, so a file
    // found here is complete. With at least 1 ms per round the bound is 20 seconds or more.
    if (::access(path.c_str(), F_OK) == 0) return true;
    ::usleep(1000);
  }
  return false;
}

// Splits at newlines and keeps empty lines inside the text, but a final newline adds no extra
// entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // An unfinished last line runs to the end of the text; pos then lands one past the size and
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// A machine whose drive C root has a blank and quotes in its host path, and whose drive H is the
// folder of the helper program.
class Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() + "/root \"q\" dir";
    machine_ = dir_.path() + "/machine";
    ASSERT_EQ(::mkdir(root_.c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::WriteHostFile(
        machine_ + "/machine.ini",
        "[drives]\nC = fixed " + root_ + "\nH = fixed " + DirOf(KERNEL_HELPER) + "\n"));
    // The helper's hold and probe modes make this call with the same path, which puts both
    // processes on one machine.
    w32::MachineUse(machine_);
    w32::TestUseHeadless();
  }

  // Starts the helper with these arguments; returns its exit status (-1 when it did not start).
  int RunHelper(const std::string& args, PROCESS_INFORMATION* keep = nullptr) {
    // Cuts the folder and its slash off the host path: for "/b/helper" the folder has length 2, so
    // the name starts at 3 and the result is "H:\helper".
    std::string app = "H:\\" + std::string(KERNEL_HELPER).substr(DirOf(KERNEL_HELPER).size() + 1);
    // The word "helper" fills the program-name place, so the mode arrives as argument 1. The
    // string is a local copy because CreateProcessA takes a writable command line.
    std::string cmd = "helper " + args;
    STARTUPINFOA si{};
    si.cb = 68;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(app.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return -1;
    // With keep, 0 means only that the helper started. The caller then owns both handles and has
    // to close them.
    if (keep) {
      *keep = pi;
      return 0;
    }
    // The exit code is read only after this wait; a process that still runs would report
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
  }

  // Makes a path or name arrive as one argument. Unquoted, "Gullwing Launcher" would become two,
  // and the helper, which checks the exact count, would return 100.
  std::string Q(const std::string& s) { return w32::QuoteArgument(s); }

  testsupport::TempDir dir_;
  std::string root_, machine_;
};

TEST_F(Processes, NamedMutexExistsWhileAnotherProcessHoldsIt) {
  const std::string name = "Gullwing Launcher";
  std::string ready = dir_.path() + "/ready", release = dir_.path() + "/release";
  PROCESS_INFORMATION holder{};
  ASSERT_EQ(
      RunHelper("hold " + Q(machine_) + " " + Q(name) + " " + Q(ready) + " " + Q(release), &holder),
      0);
  // Without this wait the test could create the mutex before the holder does, and the roles would
  // be swapped.
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_EQ(testsupport::ReadHostFile(ready), "0");  // the first creator

  HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  // Creating an existing name still succeeds and returns a handle; only the last error tells
  // opening from creating.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(RunHelper("probe " + Q(machine_) + " " + Q(name)), 1);
  // This handle has to go before the holder ends, or it would itself keep the mutex alive and
  // spoil the last checks.
  CloseHandle(m);

  ASSERT_TRUE(testsupport::WriteHostFile(release, "go"));
  EXPECT_EQ(WaitForSingleObject(holder.hProcess, INFINITE), WAIT_OBJECT_0);
  // A timeout of 0 does not wait: the thread handle must already be signalled once the process has
  // ended.
  EXPECT_EQ(WaitForSingleObject(holder.hThread, 0), WAIT_OBJECT_0);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  // Gone with its holder.
  m = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  // Closed before the probe, which would otherwise find this new mutex and return 1.
  CloseHandle(m);
  EXPECT_EQ(RunHelper("probe " + Q(machine_) + " " + Q(name)), 0);
}

// The test owns the mutex here and the child's wait mode never opens it, so the child could keep
// it alive only through something passed on at its start.
TEST_F(Processes, StartedProgramDoesNotInheritTheLock) {
  const std::string name = "Gullwing Launcher";
  HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(GetLastError(), 0u);
  std::string ready = dir_.path() + "/ready", release = dir_.path() + "/release";
  PROCESS_INFORMATION child{};
  ASSERT_EQ(RunHelper("wait " + Q(ready) + " " + Q(release), &child), 0);
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_EQ(RunHelper("probe " + Q(machine_) + " " + Q(name)), 1);
  CloseHandle(m);
  // The child still runs, yet the mutex is gone with our handle.
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(child.hProcess, &code));
  // The child cannot finish before the release file exists, so it is also alive during the probe
  // that follows.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(RunHelper("probe " + Q(machine_) + " " + Q(name)), 0);
  ASSERT_TRUE(testsupport::WriteHostFile(release, "go"));
  EXPECT_EQ(WaitForSingleObject(child.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
}

// The stand-in game program: a script that records its folder, its own path, its process group
// and its arguments, and ends with status 3.
class GameProgram : public Processes {
 protected:
  void SetUp() override {
    Processes::SetUp();
    out_ = dir_.path() + "/out.txt";
    std::string game = root_ + "/Games Dir";
    ASSERT_EQ(::mkdir(game.c_str(), 0755), 0);
    exe_ = game + "/GWing.exe";
    // The script drops everything up to ") " from its stat line and takes the third remaining
    // field: "12 (GWing.exe) R 1 12" leaves "R 1 12", so the group is 12. Brackets around each
    // argument keep blanks and empty arguments visible in the report.
    ASSERT_TRUE(testsupport::WriteHostFile(exe_,
                                           "#!/bin/sh\n"
                                           "stat=$(cat /proc/$$/stat)\n"
                                           "rest=${stat#*) }\n"
                                           "pgid=$(echo \"$rest\" | cut -d' ' -f3)\n"
                                           "{ pwd; printf '%s\\n' \"$0\" \"$pgid\"; for a in "
                                           "\"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
                                               out_ + "'\nexit 3\n"));
    ASSERT_EQ(::chmod(exe_.c_str(), 0755), 0);
    // Data.exe exists but has no execute permission, so its refusal differs from that of a missing
    // file.
    ASSERT_TRUE(testsupport::WriteHostFile(game + "/Data.exe", "not a program"));
    ASSERT_EQ(::chmod((game + "/Data.exe").c_str(), 0644), 0);
  }

  std::string out_, exe_;
};

// In the unquoted case the program is found although its path has a blank, yet the arguments still
// split there: "C:\Games" counts as the program name and "Dir\GWing.exe" becomes the first
// argument. The second case leaves out ".exe", and the third differs in letter case.
TEST_F(GameProgram, StartsExactlyTheProgramWithWindowsArgumentsAndFolder) {
  const struct {
    const char* app;
    const char* cmd;
    DWORD flags;
    std::vector<std::string> args;
  } cases[] = {
      // The launcher's own form: the folder and "GWing.exe launch", unquoted, blank and all.
      {nullptr,
       "C:\\Games Dir\\GWing.exe launch",
       CREATE_NEW_PROCESS_GROUP,
       {"[Dir\\GWing.exe]", "[launch]"}},
      {nullptr,
       "\"C:\\Games Dir\\GWing\" launch \"two words\" \"q\\\"uote\" back\\slash a\\\\\"b c\"",
       0,
       {"[launch]", "[two words]", "[q\"uote]", "[back\\slash]", "[a\\b c]"}},
      {"c:\\GAMES DIR\\gwing.EXE", "GWing.exe relaunch", CREATE_NEW_PROCESS_GROUP, {"[relaunch]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    ::unlink(out_.c_str());
    // Made anew for each case, so the count below covers this start alone.
    w32::EffectCapture cap;
    std::string cmd = c.cmd;
    STARTUPINFOA si{};
    si.cb = 68;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(c.app, cmd.data(), nullptr, nullptr, FALSE, c.flags, nullptr,
                               "C:\\Games Dir", &si, &pi))
        << GetLastError();
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    auto lines = Lines(testsupport::ReadHostFile(out_));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], root_ + "/Games Dir");
    // The script sees the host file's real spelling, even when the case asks for "gwing.EXE".
    EXPECT_EQ(lines[1], exe_);
    // A new group has its leader's process id as its number; without the flag the child stays in
    // the test's own group.
    if (c.flags & CREATE_NEW_PROCESS_GROUP)
      EXPECT_EQ(lines[2], std::to_string(pi.dwProcessId));  // a group of its own
    else
      EXPECT_EQ(lines[2], std::to_string(::getpgrp()));
    // Folder, path and group take the first three lines; the size check above keeps begin() + 3
    // within the vector.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.args);
    auto started = cap.Of("process");
    ASSERT_EQ(started.size(), 1u);
    // The record is JSON text, so the single backslash of the folder appears doubled.
    EXPECT_NE(started[0].find("\"folder\":\"C:\\\\Games Dir\""), std::string::npos) << started[0];
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
}

// A refused start must leave no trace: the right error, no process handle, no extra open handle
// and no recorded effect.
TEST_F(GameProgram, RefusesWhatIsNotAnExecutableProgram) {
  const struct {
    const char* app;
    const char* cmd;
    const char* folder;
    DWORD error;
  } cases[] = {
      {nullptr, "C:\\Games Dir\\Missing.exe launch", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "\"C:\\Games Dir\\Missing\"", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "C:\\Games Dir\\Data.exe", nullptr, ERROR_ACCESS_DENIED},
      {"C:\\Games Dir", "x", nullptr, ERROR_ACCESS_DENIED},
      {nullptr, "GWing.exe", nullptr, ERROR_FILE_NOT_FOUND},  // no search along PATH or elsewhere
      {nullptr, "C:\\Games Dir\\GWing.exe", "C:\\Nowhere", ERROR_DIRECTORY},
      {nullptr, "", nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    w32::EffectCapture cap;
    std::string cmd = c.cmd;
    STARTUPINFOA si{};
    si.cb = 68;
    // Zeroed so that the null check below shows that the failed call stored no process handle.
    PROCESS_INFORMATION pi{};
    size_t handles = w32::HandleCount();
    EXPECT_FALSE(CreateProcessA(c.app, cmd.data(), nullptr, nullptr, FALSE,
                                CREATE_NEW_PROCESS_GROUP, nullptr, c.folder, &si, &pi));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(pi.hProcess, nullptr);
    EXPECT_EQ(w32::HandleCount(), handles);
    EXPECT_TRUE(cap.Of("process").empty());
  }
  EXPECT_NE(::access(out_.c_str(), F_OK), 0);  // the program never ran
}

// The text need not come back as typed: c\"d is passed bare and expected in quotes, with the same
// value. Status 5 shows that the helper's args mode ran.
TEST_F(Processes, WinMainGetsTheTextAfterTheProgramName) {
  const struct {
    const char* args;
    const char* cmdLine;
  } cases[] = {
      {"relaunch", "relaunch"},
      {"\"a b\" c\\\"d", "\"a b\" \"c\\\"d\""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out = dir_.path() + "/args.txt";
    ::unlink(out.c_str());
    // The blank is added only when arguments follow, so the empty case expects no trailing blank.
    EXPECT_EQ(RunHelper("args " + Q(out) + (*c.args ? " " : "") + c.args), 5);
    auto lines = Lines(testsupport::ReadHostFile(out));
    ASSERT_EQ(lines.size(), 2u);
    std::string expect = "args " + Q(out) + (*c.args ? " " : "") + c.cmdLine;
    EXPECT_EQ(lines[0], expect);
    // The program name in the full line is not compared, only the number of arguments; "helper"
    // counts for that name.
    EXPECT_EQ(w32::SplitCommandLine(lines[1]).size(),
              w32::SplitCommandLine("helper " + expect).size());
  }
}

// Backslashes are literal unless a quote follows; then each pair gives one, and an odd one makes
// the quote literal, so a\\\"b gives a\"b. A doubled quote inside quotes gives one quote and stays
// quoted, hence the single argument ab" c d. In the program name a backslash does not escape a
// quote.
TEST(CommandLine, SplitByTheRuntimeRules) {
  const struct {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"p \"a b c\" d e", {"p", "a b c", "d", "e"}},
      {"p \"ab\\\"c\" \"\\\\\" d", {"p", "ab\"c", "\\", "d"}},
      {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      {"\"C:\\Program Files\\x.exe\" y", {"C:\\Program Files\\x.exe", "y"}},
      {"C:\\dir\\x.exe\\\" y", {"C:\\dir\\x.exe\\\"", "y"}},
      {"  p\t \"\"  ", {"p", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(w32::SplitCommandLine(c.line), c.args) << c.line;
}

// Checks the round trip, not the exact joined text. A trailing backslash in a quoted argument is
// the delicate case: "trail space\" needs it doubled, or it would escape the closing quote.
TEST(CommandLine, JoinGivesTheArgumentsBack) {
  const std::vector<std::string> args = {"C:\\Program Files\\GWing.exe",
                                         "",
                                         "plain",
                                         "two words",
                                         "q\"uote",
                                         "trail\\",
                                         "trail space\\",
                                         "\\\\\"",
                                         "\t"};
  EXPECT_EQ(w32::SplitCommandLine(w32::JoinCommandLine(args)), args);
}

}  // namespace
