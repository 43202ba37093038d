// The start and the intro: the desktop kept in res.txt, the three movies paced with their sounds
// and cues, the skips, and a quit that restores the desktop and deletes res.txt.
#include <chrono>
#include <filesystem>
#include <thread>

#include "E2e.h"

namespace e2e {
namespace {

// A normal start plays the whole intro: the first logo's sound, the second's with its two cues,
// the intro's nine cues, then the menu; a quit by mouse restores the desktop and deletes res.txt,
// which held it meanwhile.
TEST_F(E2e, NormalStartPlaysTheIntroThenAQuitRestoresTheDesktop) {
  machine_.Configure(800, 600);
  const std::string go = machine_.Signal("go");
  const pid_t pid =
      machine_.Start({}, "when file \"" + go + "\" move 1 1\n" + QuitByMouse(kAfterIntro + 1000));
  // res.txt holds the desktop while the launcher runs.
  const std::string res = machine_.C("GullWing/res.txt");
  std::string text;
  for (int i = 0; i < 2000 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text = testsupport::ReadHostFile(res);
  }
  EXPECT_EQ(text, "800 600 8");
  testsupport::WriteHostFile(go, "");
  const Outcome run = machine_.Wait(pid);
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_TRUE(run.Boxes().empty()) << run.Text();

  const std::vector<int> starts = SoundStarts(run);
  const std::vector<long long> rates = SoundRates(run);
  // The logo chime, the fanfare and its 2 cues, the intro's 9 cues; then Quit and Yes.
  ASSERT_EQ(rates.size(), 15u) << run.Text();
  EXPECT_EQ(rates[0], 44100);
  for (size_t i = 1; i < rates.size(); ++i) EXPECT_EQ(rates[i], 11025) << i;
  // Cues start at their frames (2 and 48 of the studio's logo; 20, 60 and 66 of the intro): the
  // frames shown between two cues are the frames between them.
  const struct { int from, to, frames; } cues[] = {{2, 3, 46}, {5, 6, 40}, {6, 7, 6}};
  for (const auto& c : cues)
    EXPECT_NEAR(FramesBetween(run, starts[c.from], starts[c.to]), c.frames, 1)
        << c.from << " to " << c.to;

  const int created = run.Find("file-create"), deleted = run.Find("file-delete");
  ASSERT_GE(created, 0);
  EXPECT_EQ(run.log[created].Str("path"), "C:\\GullWing\\res.txt");
  EXPECT_LT(created, starts[0]);
  ASSERT_GT(deleted, starts.back());
  EXPECT_EQ(run.log[deleted].Str("path"), "C:\\GullWing\\res.txt");
  EXPECT_EQ(Displays(run), (std::vector<std::string>{"640x480", "800x600"}));
  EXPECT_LT(run.Find("display", starts.back()), deleted)
      << "the mode is restored before the delete";
  EXPECT_FALSE(std::filesystem::exists(res));
}

// Frames come at most one per 34 ms: an Escape 340 ms later in the first logo has let ten more
// frames be shown.
TEST_F(E2e, IntroFramesArePacedAt34Milliseconds) {
  int frames[2];
  const int at[2] = {800, 1140};
  for (int k = 0; k < 2; ++k) {
    const Outcome run = machine_.RunToEnd(
        {}, "at " + std::to_string(at[k]) + " key VK_ESCAPE\n" + QuitByMouse(3000), false,
        "run" + std::to_string(k));
    ASSERT_EQ(run.status, 0) << run.Text();
    frames[k] = FramesBetween(run, 0, SoundStarts(run)[1]);
  }
  EXPECT_NEAR(frames[1] - frames[0], 10, 1);
  EXPECT_NEAR(frames[0], 800 / 34, 3);
}

// A skip in any movie ends the intro: the later movies are not opened (their sounds and cues
// never start), and the menu comes up as after the whole intro.
TEST_F(E2e, ASkipEndsTheWholeIntro) {
  const struct {
    const char* name;
    std::string script;
    size_t introSounds;  // started before the menu's
  } cases[] = {
      {"escape-publisher", "at 800 key VK_ESCAPE\n", 1},
      {"click-studio", "at 3000 click 100 100\n", 3},  // the fanfare and the first cue
      {"escape-intro", "at 6000 key VK_ESCAPE\n", 6},  // and the second cue, the intro's first two
      {"held-at-start", "lbuttondown 100 100\n", 1},   // skipped on the first logo's first frame
  };
  for (const auto& c : cases) {
    const Outcome run = machine_.RunToEnd({}, c.script + QuitByMouse(), false, c.name);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.Text();
    EXPECT_TRUE(run.Boxes().empty()) << c.name;
    // The menu's two clicks come after the intro's sounds.
    EXPECT_EQ(SoundRates(run).size(), c.introSounds + 2) << c.name << "\n" << run.Text();
    const std::vector<int> starts = SoundStarts(run);
    // Frames shown while the first logo's sound plays, until the skip stops it.
    const int shown = FramesBetween(run, starts[0], run.Find("sound", starts[0] + 1));
    if (std::string(c.name) == "escape-publisher") {
      EXPECT_NEAR(shown, 800 / 34, 3);
    }
    // A button held as the first logo starts: not one of its frames is shown, only the black
    // screen in the movie's palette, which the first frame's decoding applies.
    if (std::string(c.name) == "held-at-start") {
      EXPECT_LE(shown, 1) << run.Text();
    }
  }
}

}  // namespace
}  // namespace e2e
