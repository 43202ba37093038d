// The scene application run headless twice, with UseDirDraw unset (WinG) and "TRUE" (DirectDraw):
// the frames and palettes it presents must be the same, line for line, and the captured images
// byte for byte. Under DirectDraw every port's locks are given back and the only boxes are the
// colour keys' of the keyed copies.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DisplayFiles.h"
#include "SpriteBanks.h"
#include "app/Scene.h"
#include "support/Support.h"
#include "support/sprites/SpriteFixtures.h"

// Builds two machines on disk, runs the scene program on each as a child process and compares what
// the two runs leave behind. MakeMachine must come before Start for the same name, because the
// child's data, log and captures all sit under that name in the fixture's temporary directory.
// Start waits for the child to end, then gathers its exit status, log lines and sorted image paths
// into an Outcome. The test compares the log lines one kind of effect at a time, through Of, and
// the images by position.
extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  std::vector<std::string> log;
  // Matches the text of the log line, closing quote included, so a kind does not also match longer
  // names that begin with it. The lines keep their log order, which lets two runs be compared with
  // one ==.
  std::vector<std::string> Of(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.find("\"effect\":\"" + kind + "\"") != std::string::npos) out.push_back(l);
    return out;
  }
  std::vector<std::string> frames;  // PNG files, in order
};

class Scene : public ::testing::Test {
 protected:
  // A machine of its own for each run, with the data folder on drive C.
  void MakeMachine(const std::string& name, bool directDraw) {
    using testsupport::WriteHostFile;
    const std::string m = dir_.Sub(name + "/machine");
    const std::string data = m + "/c/" + scene::kDataFolder + "/";
    ASSERT_TRUE(WriteHostFile(m + "/machine.ini",
                              "[drives]\nC = fixed c\n[display]\ndesktop = 640x480x8\n"
                              "modes = 640x480x8 800x600x8 1024x768x8\n[system]\nplatform = 9x\n"));
    std::string reg = "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n";
    if (directDraw)
      reg +=
          "[HKEY_LOCAL_MACHINE\\Software\\Moorhen "
          "Games\\scene_app\\1.0]\n\"UseDirDraw\"=sz:\"TRUE\"\n";
    ASSERT_TRUE(WriteHostFile(m + "/registry.reg", reg));
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) scene::PaletteColour(i, rgb[i]);
    ASSERT_TRUE(WriteHostFile(data + "GWING.pal", gwtools::MakePalFile(rgb)));
    ASSERT_TRUE(
        WriteHostFile(data + scene::kFontFile,
                      gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(scene::kFontHeight))));
    // A fixed seed: pictures that differed between the machines would make the frames differ for a
    // reason other than the back end.
    uint32_t seed = 7;
    std::vector<std::vector<uint8_t>> sprites;
    for (int i = 0; i < scene::kSprites; ++i) {
      const gwtools::SpritePicture pic =
          gwtools::RandomSpritePicture(seed, 20 + 7 * i, 15 + 5 * i, 0, 30);
      sprites.push_back(
          gwtools::MakeSpriteRecord(testsupport::CompressPicture(pic, 0), pic.width, pic.height));
    }
    // The application leaves its sprite step without drawing unless the bank holds exactly
    // kSprites records, so the count written here must follow that constant.
    ASSERT_TRUE(WriteHostFile(data + scene::kSpriteBank, gwtools::BuildSpriteBank(sprites)));
    const gwtools::SpritePicture cursor = gwtools::RandomSpritePicture(seed, 16, 16, 0, 20);
    ASSERT_TRUE(
        WriteHostFile(data + "Cursor/cursors.cur",
                      gwtools::BuildSpriteBank({gwtools::MakeSpriteRecord(
                          testsupport::CompressPicture(cursor, 0), cursor.width, cursor.height)})));
    // Made even if nothing is captured: Start's directory_iterator throws on a folder that does
    // not exist.
    std::filesystem::create_directories(dir_.Sub(name + "/frames"));
  }

  Outcome Start(const std::string& name) {
    Outcome run;
    std::vector<std::string> env = {"GWINGL_MACHINE=" + dir_.Sub(name + "/machine"),
                                    "GWINGL_BACKEND=headless",
                                    "GWINGL_LOG=" + dir_.Sub(name + "/run.log"),
                                    "GWINGL_CAPTURE=" + dir_.Sub(name + "/frames")};
    // The parent's own GWINGL_ variables are left out, so a setting from the shell cannot compete
    // with the four above.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("GWINGL_", 0) != 0) env.push_back(*e);
    std::vector<std::string> argv = {GWINGL_SCENE_APP};
    // posix_spawn takes arrays ended by a null pointer. The pointers lead into the strings of argv
    // and env, so neither vector may change from here until the call.
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, GWINGL_SCENE_APP, nullptr, nullptr, a.data(), e.data()) != 0) return run;
    int st = 0;
    waitpid(pid, &st, 0);
    // -1000 stands for a child that did not exit by itself, such as one killed by a signal; exit
    // codes lie in 0 to 255, and -1 is left when the spawn failed.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1000;
    const std::string text = testsupport::ReadHostFile(dir_.Sub(name + "/run.log"));
    for (size_t at = 0; at < text.size();) {
      const size_t nl = text.find('\n', at);
      run.log.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    for (const auto& f : std::filesystem::directory_iterator(dir_.Sub(name + "/frames")))
      run.frames.push_back(f.path().string());
    // directory_iterator promises no order, and the test pairs the two runs' images by index.
    std::sort(run.frames.begin(), run.frames.end());
    return run;
  }

  testsupport::TempDir dir_;
};

TEST_F(Scene, WinGAndDirectDrawShowTheSameFramesAndPalettes) {
  MakeMachine("wing", false);
  MakeMachine("dd", true);
  const Outcome wing = Start("wing"), dd = Start("dd");
  ASSERT_EQ(wing.status, 0);
  ASSERT_EQ(dd.status, 0);

  // The scene shows something worth comparing: many different frames at both sizes.
  const std::vector<std::string> frames = wing.Of("frame");
  std::set<std::string> hashes;
  for (const std::string& f : frames) hashes.insert(f.substr(f.find("\"hash\"")));
  EXPECT_GT(hashes.size(), 20u);
  EXPECT_EQ(wing.Of("display").size(), 2u) << "to 1024x768 and back";
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& f) {
    return f.find("\"width\":1024") != std::string::npos;
  }));

  EXPECT_EQ(dd.Of("frame"), frames);
  EXPECT_EQ(dd.Of("palette"), wing.Of("palette"));
  EXPECT_EQ(dd.Of("display"), wing.Of("display"));
  ASSERT_EQ(dd.frames.size(), wing.frames.size());
  ASSERT_EQ(wing.frames.size(), frames.size());
  // ASSERT_TRUE on the comparison reports the frame's index and path; ASSERT_EQ would print the
  // bytes of both images.
  for (size_t i = 0; i < wing.frames.size(); ++i)
    ASSERT_TRUE(testsupport::ReadHostFile(dd.frames[i]) ==
                testsupport::ReadHostFile(wing.frames[i]))
        << "frame " << i << " differs: " << dd.frames[i];

  EXPECT_TRUE(wing.Of("box").empty());
  const std::vector<std::string> boxes = dd.Of("box");
  EXPECT_EQ(boxes.size(), static_cast<size_t>(scene::kKeyedCopies));
  for (const std::string& b : boxes)
    EXPECT_NE(b.find("\"text\":\"SetColorKey - SUCCESS\""), std::string::npos) << b;
  for (const Outcome* r : {&wing, &dd}) {
    // The application also reports this line when its palette fails to load, so it shows that the
    // run reached its end, not that the scene was drawn; the count of hashes above covers that.
    const std::vector<std::string> end = r->Of("scene");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NE(end[0].find("\"locks\":0,\"lockedSurfaces\":0"), std::string::npos) << end[0];
  }
}

}  // namespace
