// The ways in and out: "relaunch" and res.txt, a flow file or the CD missing, a second instance,
// the window closed.
#include <chrono>
#include <filesystem>
#include <thread>

#include "E2e.h"
#include "SpriteBanks.h"

namespace e2e {
namespace {

class Exits : public E2e {
 protected:
  // A desktop the launcher leaves at start, so that a restore shows in the log.
  Exits() { machine_.Configure(800, 600); }
};

// "relaunch" reads the mode that a quit restores from res.txt and skips the intro; a res.txt that
// is missing or holds no mode the engine runs in gives the box, and the desktop found at this
// start is restored. Only the exact text "relaunch" does so.
TEST_F(Exits, RelaunchTakesTheModeFromResTxt) {
  const struct {
    const char* name;
    const char* arg;
    const char* res;  // none: no file
    bool box;
    const char* restored;
  } cases[] = {
      {"saved", "relaunch", "1024 768 8", false, "1024x768"},
      {"missing", "relaunch", nullptr, true, "800x600"},
      {"unsupported", "relaunch", "1280 1024 8", true, "800x600"},
      {"sixteen-bits", "relaunch", "640 480 16", true, "800x600"},
      {"garbage", "relaunch", "wide", true, "800x600"},
      {"capital", "Relaunch", "1024 768 8", false, "800x600"},  // a normal start rewrites it
  };
  for (const auto& c : cases) {
    const std::string res = machine_.C("GullWing/res.txt");
    std::filesystem::remove(res);
    if (c.res) testsupport::WriteHostFile(res, c.res);
    const Outcome run = machine_.RunToEnd({c.arg}, QuitByMouse(), false, c.name);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.Text();
    EXPECT_EQ(run.Boxes(), c.box ? std::vector<std::string>{"Failed to open res.txt"}
                                 : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(Displays(run), (std::vector<std::string>{"640x480", c.restored})) << c.name;
    const bool intro = std::string(c.arg) != "relaunch";
    const std::vector<long long> rates = SoundRates(run);
    ASSERT_FALSE(rates.empty()) << c.name;
    EXPECT_EQ(rates[0] == 44100, intro) << c.name << ": the first logo's sound";
    EXPECT_EQ(run.Find("file-delete") >= 0, c.res != nullptr) << c.name;
    EXPECT_FALSE(std::filesystem::exists(res)) << c.name;
  }
}

// Each file of the flow missing: its boxes, then the end of the run, or the run going on to a
// quit; the CD missing or its drive empty: the CD box before anything is changed.
TEST_F(Exits, MissingFilesShowTheirBoxes) {
  machine_.CopyCd();
  const std::string game = SkipIntro() + "at 1500 click " + ClickAt(demo::kMainButtons[0]) + "\n";
  const std::string cd = "The CD must be in the drive for this application to operate.";
  const std::vector<std::string> noMenu = {"WARNING: .mnu file size = 0.",
                                           "Unable to open MainMenu"};
  enum End { kQuits, kStartsGame, kEndsEarly };
  const struct {
    const char* name;
    std::string file;  // of drive C, or D when it starts "D:"
    std::string script;
    std::vector<std::string> boxes;  // empty: any boxes, at least one
    End end;
  } cases[] = {
      {"main-menu", "GullWing/Menu/Launch.mnu", SkipIntro(), noMenu, kEndsEarly},
      {"loading-page", "GullWing/Menu/Loading.mnu", game, noMenu, kEndsEarly},
      {"intro-palette",
       "GullWing/Misc/play_2.pal",
       SkipIntro() + QuitByMouse(),
       {"Cannot open palette file!"},
       kQuits},
      {"menu-palette",
       "GullWing/Misc/Launch.pal",
       SkipIntro() + QuitByMouse(),
       {"Cannot open palette file!"},
       kQuits},
      {"page-palette",
       "GullWing/Misc/GWPage.pal",
       game,
       {"Cannot open palette file!"},
       kStartsGame},
      {"cycle",
       "GullWing/Data/cycle.CYC",
       SkipIntro() + QuitByMouse(),
       {"WARNING: Could not load .cyc data file.Function: LoadCycleText"},
       kQuits},
      {"intro-bank", "GullWing/Sounds/intro.ds", SkipIntro() + QuitByMouse(), {}, kQuits},
      {"menu-bank", "GullWing/Sounds/GWing.ds", SkipIntro() + QuitByMouse(), {}, kQuits},
      {"first-movie", "D:KORVID.pat", QuitByMouse(), {"-"}, kQuits},  // skipped, no box
      {"cd", "D:Gulfire1.pal", "", {cd}, kEndsEarly},
  };
  for (const auto& c : cases) {
    const bool onCd = c.file.rfind("D:", 0) == 0;
    const std::string path = onCd ? machine_.D(c.file.substr(2)) : machine_.C(c.file);
    const std::string kept = testsupport::ReadHostFile(path);
    std::filesystem::remove(path);
    std::filesystem::remove(machine_.C("GullWing/res.txt"));
    const Outcome run = machine_.RunToEnd({}, c.script, false, c.name);
    testsupport::WriteHostFile(path, kept);
    ASSERT_GE(run.status, 0) << c.name << "\n" << run.Text();
    const std::vector<std::string> boxes = run.Boxes();
    if (c.boxes.empty()) {
      EXPECT_FALSE(boxes.empty()) << c.name;
    } else if (c.boxes[0] == "-") {
      EXPECT_TRUE(boxes.empty()) << c.name << "\n" << run.Text();
    } else {
      EXPECT_EQ(boxes, c.boxes) << c.name << "\n" << run.Text();
    }
    EXPECT_EQ(run.Of("process").size(), c.end == kStartsGame ? 1u : 0u) << c.name;
    EXPECT_EQ(run.Find("file-delete") >= 0, c.end == kQuits) << c.name << "\n" << run.Text();
  }
  // The CD box comes before the mode or res.txt is touched, with the launcher's caption: for a
  // drive without a disc, and for no movie folder at all (which is not the root of a drive).
  const std::string registry = machine_.Registry();
  for (const char* name : {"no-disc", "no-folder"}) {
    if (std::string(name) == "no-disc") {
      machine_.EjectCd();
    } else {
      machine_.CopyCd();
      testsupport::WriteHostFile(machine_.C("Gulfire1.pal"),
                                 testsupport::ReadHostFile(machine_.D("Gulfire1.pal")));
      std::string text = DemoRegistry(kDemoGameFolder);
      text.replace(text.find("\"HWebPath\"=sz:\"D:\\0\""), 20, "\"HWebPath\"=sz:\"\\0\"");
      machine_.SetRegistry(text);
    }
    const Outcome run = machine_.RunToEnd({}, "", false, name);
    EXPECT_EQ(run.Boxes(), std::vector<std::string>{cd}) << name << "\n" << run.Text();
    ASSERT_EQ(run.Of("box").size(), 1u) << name;
    EXPECT_EQ(run.Of("box")[0].Str("caption"), "Gullwing") << name;
    EXPECT_TRUE(Displays(run).empty()) << name;
    EXPECT_EQ(run.Find("file-create"), -1) << name;
    EXPECT_FALSE(std::filesystem::exists(machine_.C("GullWing/res.txt"))) << name;
  }
  machine_.SetRegistry(registry);
}

// A cursor bank without the launcher's arrow: the system cursor, and no box on every pass.
TEST_F(Exits, TooFewCursorsShowTheSystemCursor) {
  std::vector<std::vector<uint8_t>> five;
  for (int i = 0; i < 5; ++i) five.push_back(gwtools::MakeSpriteRecord({1, 1, 0}, 1, 1));
  testsupport::WriteHostFile(machine_.C("GullWing/Cursor/cursors.cur"),
                             gwtools::BuildSpriteBank(five));
  const Outcome run =
      machine_.RunToEnd({}, SkipIntro() + "at 1000 move 300 300\n" + QuitByMouse(2000));
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_TRUE(run.Boxes().empty()) << run.Text();
  EXPECT_GE(run.Find("file-delete"), 0);
}

// A second start while the first runs is refused with status 1; the first, its window closed,
// gives the registry's mode back and leaves res.txt.
TEST_F(Exits, SecondInstanceIsRefusedAndAClosedWindowLeavesResTxt) {
  const std::string go = machine_.Signal("go");
  const pid_t first =
      machine_.Start({}, SkipIntro() + "when file \"" + go + "\" close\n", false, "first");
  bool up = false;
  for (int i = 0; i < 2000 && !up; ++i) {
    for (const Effect& e : machine_.LogSoFar("first")) up = up || e.Is("file-create");
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(up);
  const Outcome second = machine_.RunToEnd({}, "", false, "second");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.Boxes(),
            std::vector<std::string>{"There is already an instance of this application running."});
  EXPECT_TRUE(Displays(second).empty());

  testsupport::WriteHostFile(go, "");
  const Outcome run = machine_.Wait(first, "first");
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_TRUE(run.Boxes().empty()) << run.Text();
  EXPECT_EQ(Displays(run), (std::vector<std::string>{"640x480", "800x600"}));
  EXPECT_EQ(run.Find("file-delete"), -1);
  EXPECT_EQ(testsupport::ReadHostFile(machine_.C("GullWing/res.txt")), "800 600 8");
}

}  // namespace
}  // namespace e2e
