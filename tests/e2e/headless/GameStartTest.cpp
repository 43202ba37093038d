// Starting a game: the loading page, the program, its command line and folder from GWDIR, the
// stand-in really running in a process group of its own; every GWDIR that cannot name the
// program refused with the box; a press held on a game item and Return start one game only.
#include <chrono>
#include <filesystem>
#include <thread>

#include "E2e.h"

namespace e2e {
namespace {

// The stand-in's lines, once it has written n of them (it may still run after the launcher).
std::vector<std::string> StandInLines(const Machine& m, size_t n) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000 && (lines = m.StandInLines()).size() < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return lines;
}

// A text as a JSON string.
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) out += ch == '\\' || ch == '"' ? std::string("\\") + ch : std::string(1, ch);
  return out + "\"";
}

std::string FirstGameByMouse() {
  return SkipIntro() + "at 1500 click " + ClickAt(demo::kMainButtons[0]) + "\n";
}

TEST_F(E2e, EachGameStartsByMouseAndByKeys) {
  const struct {
    const char* name;
    std::string script;
    const char* program;
    const char* command;
    int status;  // the code of the last message taken: 13 after Return
  } cases[] = {
      {"mouse-first", FirstGameByMouse(), "C:\\GullWing\\GWing.exe",
       "C:\\GullWing\\GWing.exe launch", 0},
      {"mouse-second", SkipIntro() + "at 1500 click " + ClickAt(demo::kMainButtons[1]) + "\n",
       "C:\\GullWing\\GW.exe", "C:\\GullWing\\GW.exe", 0},
      {"keys-first", SkipIntro() + "at 1500 key VK_RETURN\n", "C:\\GullWing\\GWing.exe",
       "C:\\GullWing\\GWing.exe launch", 13},
      {"keys-second", SkipIntro() + "at 1500 key VK_DOWN\nafter 300 key VK_RETURN\n",
       "C:\\GullWing\\GW.exe", "C:\\GullWing\\GW.exe", 13},
  };
  size_t started = 0;
  for (const auto& c : cases) {
    std::filesystem::remove(machine_.C("GullWing/res.txt"));
    const Outcome run = machine_.RunToEnd({}, c.script, true, c.name);
    ASSERT_EQ(run.status, c.status) << c.name << "\n" << run.Text();
    EXPECT_TRUE(run.Boxes().empty()) << c.name << "\n" << run.Text();
    const std::vector<Effect> processes = run.Of("process");
    ASSERT_EQ(processes.size(), 1u) << c.name << "\n" << run.Text();
    EXPECT_EQ(processes[0].Str("program"), c.program) << c.name;
    EXPECT_EQ(processes[0].Str("command"), c.command) << c.name;
    EXPECT_EQ(processes[0].Str("folder"), "C:\\GullWing\\") << c.name;
    // The display stays, res.txt stays with the desktop in it.
    EXPECT_TRUE(Displays(run).empty()) << c.name;
    EXPECT_EQ(run.Find("file-delete"), -1) << c.name;
    EXPECT_EQ(testsupport::ReadHostFile(machine_.C("GullWing/res.txt")), "640 480 8") << c.name;
    // The last frame, shown before the game starts, is the loading page: the radar's green.
    EXPECT_EQ(run.Find("frame", run.Find("process")), -1) << c.name;
    Picture page;
    ASSERT_TRUE(Capture(run, -1, page)) << c.name;
    const Rgb radar = page.At(320, 214);
    EXPECT_GT(radar.g, radar.r + 30) << c.name;

    // The stand-in ran with the command's arguments, in the game folder, in a group of its own.
    const std::vector<std::string> lines = StandInLines(machine_, ++started);
    ASSERT_EQ(lines.size(), started) << c.name;
    const Effect line{lines.back()};
    const bool launch = std::string(c.command).find(" launch") != std::string::npos;
    EXPECT_NE(line.json.find("\"argv\":[" + Json(c.program) + (launch ? ",\"launch\"]" : "]")),
              std::string::npos)
        << line.json;
    EXPECT_EQ(std::filesystem::canonical(line.Str("cwd")),
              std::filesystem::canonical(machine_.C("GullWing")));
    EXPECT_EQ(line.Int("pgid"), line.Int("pid")) << line.json;
  }
}

// GWDIR names the game folder; whatever cannot name the program there gives the failure box and
// starts nothing, and a folder with a blank runs the program in it, never one named by the blank.
TEST_F(E2e, GameFolderValuesAreCheckedBeforeTheStart) {
  const std::string longFolder = "C:\\\\" + std::string(240, 'a') + "\\\\";
  const struct {
    const char* name;
    std::string gwdir;
    const char* program;  // none: refused
    const char* command;
    const char* folder;
  } cases[] = {
      {"no-value", "", nullptr, nullptr, nullptr},
      {"empty", "sz:\"\\0\"", nullptr, nullptr, nullptr},
      {"dword", "dword:hex:01000000", nullptr, nullptr, nullptr},
      {"relative", "sz:\"GullWing\\\\\\0\"", nullptr, nullptr, nullptr},
      {"quote", "sz:\"C:\\\\Gull\\\"Wing\\\\\\0\"", nullptr, nullptr, nullptr},
      {"too-long", "sz:\"" + longFolder + "\\0\"", nullptr, nullptr, nullptr},
      {"no-backslash", "sz:\"C:\\\\GullWing\\0\"", "C:\\GullWing\\GWing.exe",
       "C:\\GullWing\\GWing.exe launch", "C:\\GullWing\\"},
      {"blank", "sz:\"C:\\\\Games Dir\\\\\\0\"", "C:\\Games Dir\\GWing.exe",
       "\"C:\\Games Dir\\GWing.exe\" launch", "C:\\Games Dir\\"},
  };
  // The programs a search of "C:\Games Dir\GWing.exe launch" by its blanks would try first.
  std::filesystem::create_directories(machine_.C("Games Dir"));
  std::filesystem::copy_file(GWINGL_STANDIN, machine_.C("Games.exe"));
  std::filesystem::copy_file(GWINGL_STANDIN, machine_.C("Games Dir/GWing.exe"));
  for (const auto& c : cases) {
    machine_.SetRegistry(DemoRegistry(c.gwdir));
    const Outcome run = machine_.RunToEnd({}, FirstGameByMouse(), false, c.name);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.Text();
    const std::vector<Effect> processes = run.Of("process");
    if (!c.program) {
      EXPECT_EQ(run.Boxes(), std::vector<std::string>{"Failed To Launch Harbor Gullwing!"})
          << c.name;
      EXPECT_TRUE(processes.empty()) << c.name << "\n" << run.Text();
      // A start that failed leaves as a start does: the mode as it is, res.txt in place.
      EXPECT_TRUE(Displays(run).empty()) << c.name;
      EXPECT_EQ(run.Find("file-delete"), -1) << c.name;
      continue;
    }
    EXPECT_TRUE(run.Boxes().empty()) << c.name << "\n" << run.Text();
    ASSERT_EQ(processes.size(), 1u) << c.name << "\n" << run.Text();
    EXPECT_EQ(processes[0].Str("program"), c.program) << c.name;
    EXPECT_EQ(processes[0].Str("command"), c.command) << c.name;
    EXPECT_EQ(processes[0].Str("folder"), c.folder) << c.name;
  }
}

// The key gone by the time a game is chosen: the registry class's box, then the failure box.
TEST_F(E2e, AGameStartWithoutTheKeyShowsBothBoxes) {
  const std::string go = machine_.Signal("go");
  const pid_t pid = machine_.Start(
      {}, SkipIntro() + "when file \"" + go + "\" click " + ClickAt(demo::kMainButtons[0]) + "\n");
  // The key is read at start-up (the data palette, the movie folders); it goes once res.txt is
  // made, which comes after those reads.
  bool made = false;
  for (int i = 0; i < 2000 && !made; ++i) {
    for (const Effect& e : machine_.LogSoFar()) made = made || e.Is("file-create");
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(made);
  machine_.SetRegistry("[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive]\n");
  testsupport::WriteHostFile(go, "");
  const Outcome run = machine_.Wait(pid);
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_EQ(run.Boxes(), (std::vector<std::string>{"Failed To Open Registry Entry (Constructor)",
                                                   "Failed To Launch Harbor Gullwing!"}));
  EXPECT_TRUE(run.Of("process").empty());
}

// The press held on the first game while Return activates the selected second one: one start,
// of the second game.
TEST_F(E2e, APressHeldOnAGameAndReturnStartOneGame) {
  const std::string at = ClickAt(demo::kMainButtons[0]);
  const Outcome run =
      machine_.RunToEnd({}, SkipIntro() + "at 1500 move " + at + "\nafter 100 lbuttondown " + at +
                                "\nafter 300 key VK_DOWN\nafter 300 key VK_RETURN\n");
  ASSERT_EQ(run.status, 13) << run.Text();
  const std::vector<Effect> processes = run.Of("process");
  ASSERT_EQ(processes.size(), 1u) << run.Text();
  EXPECT_EQ(processes[0].Str("program"), "C:\\GullWing\\GW.exe");
}

}  // namespace
}  // namespace e2e
