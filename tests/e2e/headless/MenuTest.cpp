// The main menu and the quit dialog by keys: the selection and its limits, the display modes on
// Left and Right, the dialog's Yes and No and the choice it keeps; an idle menu presents nothing
// twice; a menu cache shows the same frames as the menu text.
#include "E2e.h"
#include "MenuFiles.h"

namespace e2e {
namespace {

class Menu : public E2e {
 protected:
  Menu() { testsupport::WriteHostFile(machine_.C("GullWing/res.txt"), "640 480 8"); }

  // A relaunch (no intro) that gives the keys a third of a second apart from 1 s on, then
  // closes the window; frames kept.
  Outcome Keys(const std::vector<std::string>& keys, const std::string& name,
               const std::string& extra = "") {
    std::string script = "at 900 move 600 450\n";
    for (size_t i = 0; i < keys.size(); ++i)
      script += (i ? "after 300 key " : "at 1000 key ") + keys[i] + "\n";
    script += extra + "at 6000 close\n";
    return machine_.RunToEnd({"relaunch"}, script, true, name);
  }
};

// The face of a button, left of its label and of the highlight's arrow.
Rgb Face(const Picture& p, const demo::Box& b) { return p.At(b.x + 6, b.CentreY()); }
// Below the question's rows: the dialog's dark screen, or the first button of the main menu.
bool DialogShown(const Picture& p) { return p.At(196, 250).r < 40; }

TEST_F(Menu, QuitDialogByKeysHighlightsYesAndNoAndKeepsTheChoice) {
  using demo::kNo;
  using demo::kYes;
  const std::vector<std::string> open = {"VK_DOWN", "VK_DOWN", "VK_RETURN"};
  const struct {
    std::vector<std::string> more;
    bool dialog;
    bool yesLit, noLit;  // in the dialog; else: the Quit button lit, the first game's not
  } steps[] = {
      {{}, true, false, false},
      {{"VK_RIGHT"}, true, false, true},
      {{"VK_RIGHT", "VK_LEFT"}, true, true, false},
      {{"VK_RIGHT", "VK_RETURN"}, false, false, false},             // No closes the dialog
      {{"VK_RIGHT", "VK_RETURN", "VK_RETURN"}, true, false, true},  // Quit again: No still lit
      {{"VK_RIGHT", "VK_RETURN", "VK_RETURN", "VK_RETURN"}, false, false, false},  // No again
  };
  int n = 0;
  for (const auto& s : steps) {
    std::vector<std::string> keys = open;
    keys.insert(keys.end(), s.more.begin(), s.more.end());
    const std::string name = "step" + std::to_string(n++);
    const Outcome run = Keys(keys, name);
    ASSERT_EQ(run.status, 0) << name << "\n" << run.Text();
    EXPECT_TRUE(run.Boxes().empty()) << name;
    EXPECT_EQ(run.Find("file-delete"), -1) << name << ": no quit";
    Picture p;
    ASSERT_TRUE(Capture(run, -1, p)) << name;
    ASSERT_EQ(DialogShown(p), s.dialog) << name;
    if (s.dialog) {
      EXPECT_EQ(Warm(Face(p, kYes)), s.yesLit) << name;
      EXPECT_EQ(Warm(Face(p, kNo)), s.noLit) << name;
    } else {
      EXPECT_TRUE(Warm(Face(p, demo::kMainButtons[2]))) << name;
      EXPECT_FALSE(Warm(Face(p, demo::kMainButtons[0]))) << name;
    }
  }
}

// Return on Yes quits: the mode that was saved comes back, res.txt goes.
TEST_F(Menu, YesByKeysQuits) {
  const Outcome run = Keys({"VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_LEFT", "VK_RETURN"}, "yes");
  EXPECT_EQ(run.status, 13) << "the last message removed was Return's\n" << run.Text();
  const int deleted = run.Find("file-delete");
  ASSERT_GE(deleted, 0) << run.Text();
  EXPECT_EQ(run.log[deleted].Str("path"), "C:\\GullWing\\res.txt");
}

// Left shows the menus at 1024x768, where they were, with black beside them; Right goes back.
TEST_F(Menu, LeftAndRightSwitchTheDisplayMode) {
  Outcome run = Keys({"VK_LEFT"}, "left");
  ASSERT_EQ(run.status, 0) << run.Text();
  // Closing the window puts the registry's mode back.
  EXPECT_EQ(Displays(run), (std::vector<std::string>{"1024x768", "640x480"}));
  Picture p;
  ASSERT_TRUE(Capture(run, -1, p));
  ASSERT_EQ(p.width, 1024);
  ASSERT_EQ(p.height, 768);
  EXPECT_TRUE(Warm(Face(p, demo::kMainButtons[0]))) << "the selected first game, where it was";
  const Rgb beside = p.At(800, 600);
  EXPECT_EQ(beside.r + beside.g + beside.b, 0);

  run = Keys({"VK_LEFT", "VK_RIGHT"}, "right");
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_EQ(Displays(run), (std::vector<std::string>{"1024x768", "640x480"}));
  ASSERT_TRUE(Capture(run, -1, p));
  EXPECT_EQ(p.width, 640);
  EXPECT_TRUE(Warm(Face(p, demo::kMainButtons[0])));
}

// Down moves the selection, which does not wrap: Up at the first item and Down at the last
// change nothing, not a frame.
TEST_F(Menu, TheSelectionStopsAtBothEnds) {
  EXPECT_EQ(Keys({}, "none").FrameHashes(), Keys({"VK_UP"}, "up").FrameHashes());
  const Outcome last = Keys({"VK_DOWN", "VK_DOWN"}, "last");
  EXPECT_EQ(last.FrameHashes(), Keys({"VK_DOWN", "VK_DOWN", "VK_DOWN"}, "past").FrameHashes());
  Picture p;
  ASSERT_TRUE(Capture(last, -1, p));
  EXPECT_TRUE(Warm(Face(p, demo::kMainButtons[2])));
  EXPECT_FALSE(Warm(Face(p, demo::kMainButtons[1])));
}

// The mouse over the items and then at rest: every frame differs from the one before.
TEST_F(Menu, AnIdleMenuPresentsNoFrameTwice) {
  std::string moves;
  for (int i = 0; i < 3; ++i) moves += "after 200 move " + ClickAt(demo::kMainButtons[i]) + "\n";
  const Outcome run = Keys({"VK_DOWN"}, "idle", moves);
  ASSERT_EQ(run.status, 0) << run.Text();
  const std::vector<std::string> hashes = run.FrameHashes();
  ASSERT_GT(hashes.size(), 4u);
  for (size_t i = 1; i < hashes.size(); ++i) EXPECT_NE(hashes[i], hashes[i - 1]) << "frame " << i;
}

// A "Launch.MEN" cache beside the text is used instead of it, with the same screens.
TEST_F(Menu, AMenuCacheShowsTheSameFrames) {
  const std::vector<std::string> keys = {"VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_RIGHT"};
  const Outcome text = Keys(keys, "text");
  testsupport::WriteHostFile(machine_.C("GullWing/Menu/Launch.MEN"),
                             gwtools::MakeMenFile(gwtools::DemoLaunchMenus()));
  testsupport::WriteHostFile(machine_.C("GullWing/Menu/Launch.mnu"), "broken");
  const Outcome cache = Keys(keys, "cache");
  ASSERT_EQ(cache.status, 0) << cache.Text();
  EXPECT_TRUE(cache.Boxes().empty()) << cache.Text();
  EXPECT_EQ(cache.FrameHashes(), text.FrameHashes());
}

// Under the DirectDraw display back end ("UseDirDraw" is exactly "TRUE") the launcher shows the
// frames it shows under WinG.
TEST_F(Menu, DirectDrawShowsTheFramesOfWinG) {
  const std::vector<std::string> keys = {"VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_RIGHT", "VK_LEFT"};
  const Outcome wing = Keys(keys, "wing");
  machine_.SetRegistry(machine_.Registry() +
                       "[HKEY_LOCAL_MACHINE\\Software\\Moorhen Games\\GWingL\\1.0]\n"
                       "\"UseDirDraw\"=sz:\"TRUE\\0\"\n");
  const Outcome ddraw = Keys(keys, "ddraw");
  ASSERT_EQ(ddraw.status, 0) << ddraw.Text();
  EXPECT_TRUE(ddraw.Boxes().empty()) << ddraw.Text();
  EXPECT_EQ(ddraw.FrameHashes(), wing.FrameHashes());
}

}  // namespace
}  // namespace e2e
