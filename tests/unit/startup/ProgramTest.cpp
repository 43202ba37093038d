// The whole program (start_app) started headless in a machine of its own: one instance, the
// command line, the data location and the way out, read from its exit status and effect log.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include "support/Support.h"

extern char** environ;

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteHostFile(dir_.Sub("machine/c/.keep"), "");
    testsupport::WriteHostFile(dir_.Sub("machine/d/Games/GullWing/GWING.pal"), "pal");
    testsupport::WriteHostFile(
        dir_.Sub("machine/machine.ini"),
        "[drives]\nC = fixed c\nD = fixed d\n[display]\ndesktop = 640x480x8\n"
        "[system]\nplatform = 9x\n");
    // The installed game's key, without PALFILE yet.
    testsupport::WriteHostFile(dir_.Sub("machine/registry.reg"),
                               "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n");
  }

  // Starts the program; returns its pid.
  pid_t Start(const std::vector<std::string>& args, const std::string& script,
              const std::string& name) {
    const std::string scriptPath = dir_.Sub(name + ".script");
    testsupport::WriteHostFile(scriptPath, script);
    std::vector<std::string> env = {
        "GWINGL_MACHINE=" + dir_.Sub("machine"), "GWINGL_BACKEND=headless",
        "GWINGL_SCRIPT=" + scriptPath,           "GWINGL_LOG=" + dir_.Sub(name + ".log"),
        "START_APP_READY=" + dir_.Sub("ready"),  "START_APP_RELEASE=" + dir_.Sub("release")};
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("GWINGL_", 0) != 0 && v.rfind("START_APP_", 0) != 0) env.push_back(v);
    }
    std::vector<std::string> argv = {GWINGL_START_APP};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, GWINGL_START_APP, nullptr, nullptr, a.data(), e.data()), 0);
    return pid;
  }
  static int Wait(pid_t pid) {
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1000;
  }
  int RunToEnd(const std::vector<std::string>& args, const std::string& script,
               const std::string& name) {
    return Wait(Start(args, script, name));
  }
  std::vector<std::string> Log(const std::string& name, const std::string& kind) {
    std::vector<std::string> out;
    std::string text = testsupport::ReadHostFile(dir_.Sub(name + ".log"));
    size_t at = 0;
    while (at < text.size()) {
      size_t nl = text.find('\n', at);
      std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
      if (line.find("\"effect\":\"" + kind + "\"") != std::string::npos) out.push_back(line);
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    return out;
  }
  static bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
  }

  testsupport::TempDir dir_;
};

// First start: the search finds the palette on drive D and writes PALFILE; the next start
// reads it back; the application sees the data location and the command line as given.
TEST_F(Program, DataLocationAndCommandLineReachTheApplication) {
  ASSERT_EQ(RunToEnd({"quit"}, "", "first"), 0);
  auto app = Log("first", "startapp");
  ASSERT_EQ(app.size(), 1u);
  EXPECT_TRUE(Has(app[0], "\"dataRoot\":\"\\\\Games\\\\GullWing\\\\\"")) << app[0];
  EXPECT_TRUE(Has(app[0], "\"prefixes\":\"D:D:D:D:D:\"")) << app[0];
  EXPECT_TRUE(Has(testsupport::ReadHostFile(dir_.Sub("machine/registry.reg")), "GWING.pal"));

  ASSERT_EQ(RunToEnd({"relaunch", "quit"}, "", "second"), 0);
  app = Log("second", "startapp");
  ASSERT_EQ(app.size(), 1u);
  EXPECT_TRUE(Has(app[0], "\"commandLine\":\"relaunch quit\"")) << app[0];
  EXPECT_TRUE(Has(app[0], "\"dataDrive\":\"D:\"")) << app[0];
}

// A second start while the first runs: the box and status 1; the first runs on and ends as it
// would have.
TEST_F(Program, SecondInstanceIsRefusedAndTheFirstIsUndisturbed) {
  pid_t first = Start({"hold"}, "", "first");
  for (int i = 0; i < 3000 && !std::filesystem::exists(dir_.Sub("ready")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(dir_.Sub("ready")));
  EXPECT_EQ(RunToEnd({"quit"}, "", "second"), 1);
  auto boxes = Log("second", "box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Has(boxes[0], "There is already an instance of this application running."))
      << boxes[0];
  EXPECT_TRUE(Has(boxes[0], "\"caption\":\"Error!\"")) << boxes[0];
  EXPECT_TRUE(Log("second", "startapp").empty());
  testsupport::WriteHostFile(dir_.Sub("release"), "");
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(Log("first", "startapp").size(), 1u);
  EXPECT_TRUE(Log("first", "box").empty());
}

// An instance lock that cannot be made (locks/ is not a folder, or cannot be written) is a start-up
// failure with its reason, never a run that a second instance could join.
TEST_F(Program, AnInstanceLockThatCannotBeMadeRefusesTheStart) {
  struct {
    const char* name;
    bool folder;  // a folder that cannot be written, else a file where the folder should be
    const char* reason;
  } cases[] = {{"file", false, "The system cannot find the path specified."},
               {"readonly", true, "Access is denied."}};
  for (const auto& c : cases) {
    const std::string locks = dir_.Sub("machine/locks");
    std::filesystem::remove_all(locks);
    if (c.folder) {
      // Without effect for a user whom permissions do not stop.
      if (geteuid() == 0) continue;
      std::filesystem::create_directory(locks);
      std::filesystem::permissions(
          locks, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    } else {
      testsupport::WriteHostFile(locks, "");
    }
    EXPECT_EQ(RunToEnd({"quit"}, "", c.name), 1) << c.name;
    auto boxes = Log(c.name, "box");
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_TRUE(Has(boxes[0], std::string("Unable to create the instance lock: ") + c.reason))
        << boxes[0];
    EXPECT_TRUE(Has(boxes[0], "\"caption\":\"Error!\"")) << boxes[0];
    EXPECT_TRUE(Log(c.name, "startapp").empty()) << c.name;
    std::filesystem::permissions(locks, std::filesystem::perms::owner_all);
  }
  std::filesystem::remove_all(dir_.Sub("machine/locks"));
}

// A scripted Escape ends the loop; WM_QUIT's code is the exit status, after the screen the
// application composed was presented.
TEST_F(Program, RunsFromWinMainToCoreExitWithTheQuitCode) {
  ASSERT_EQ(RunToEnd({}, "at 500 key VK_ESCAPE\n", "run"), 3);
  EXPECT_FALSE(Log("run", "frame").empty());
  auto exits = Log("run", "exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_TRUE(Has(exits[0], "3")) << exits[0];
}

// No palette on any drive, the player gives up at the first box.
TEST_F(Program, NoDataAndNoAtTheBoxEndsWithZero) {
  std::filesystem::remove(dir_.Sub("machine/d/Games/GullWing/GWING.pal"));
  ASSERT_EQ(RunToEnd({"quit"}, "box IDNO \"Vexilo\"\n", "run"), 0);
  EXPECT_TRUE(Log("run", "startapp").empty());
}

}  // namespace
