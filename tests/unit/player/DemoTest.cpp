// The demo movies of the launcher's intro through the player as the launcher plays them: every
// frame decoded, blitted and presented (saved as PNGs when GWINGL_CAPTURE names a folder), the
// cue sounds started, each movie ending on a repeated frame.
#include <set>

#include "Core/display/Port.h"
#include "MovieDemo.h"
#include "PlayerEnv.h"
#include "Testing.h"
#include "Windows.h"

namespace playertest {
namespace {

int Plays(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) n += l.find("\"action\":\"play\"") != std::string::npos;
  return n;
}

int CueLines(const std::string& seq) {
  int n = 0;
  for (size_t at = 0; (at = seq.find(',', at)) != std::string::npos; at = seq.find('\n', at)) ++n;
  return n;
}

TEST_F(PlayerTest, TheDemoMoviesPlayWithTheirCues) {
  const gwtools::DemoMovie movies[] = {gwtools::DemoPublisherLogo(), gwtools::DemoStudioLogo(), gwtools::DemoIntro()};
  const int numbers[] = {141, 142, 138};
  for (const gwtools::DemoMovie& m : movies) {
    ASSERT_EQ(m.error, "") << m.name;
    PutD(m.name + ".pal", m.pal);
    PutD(m.name + ".pat", m.pat);
    if (m.cueName.empty()) continue;
    PutD(m.cueName + "/" + m.cueName + ".seq", m.seq);
    for (const auto& w : m.wavs) PutD(m.cueName + "/" + w.first + ".wav", w.second);
  }
  StartSound();
  const Rect16 screen = {0, 0, 640, 480};
  for (int k = 0; k < 3; ++k) {
    const gwtools::DemoMovie& m = movies[k];
    SCOPED_TRACE(m.name);
    w32::EffectCapture log;
    ASSERT_EQ(MovieOpen(numbers[k], 1), 0);
    std::vector<uint8_t> previous;
    size_t frames = 0;
    for (;;) {
      const std::vector<uint8_t> before = Image();
      const int r = MovieNextFrame();
      ++frames;
      if (r == MOVIE_END) {
        EXPECT_TRUE(Image() == before) << "the last frame repeats the one before";
        break;
      }
      ASSERT_LT(frames, m.frames);
      MovieBlitFrame();
      PortCopyRect(&WorkPort, &ScreenPort, &screen, &screen);
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // a pump step presents the frame
      w32::TestClockAdvance(34);                     // the launcher's frame period: sounds end
    }
    EXPECT_EQ(frames, m.frames);
    EXPECT_GE(m.frames, 70u) << "a few seconds at 34 ms a frame";
    EXPECT_EQ(Plays(log.Of("sound")), m.cueName.empty() ? 0 : CueLines(m.seq));
    std::set<std::string> hashes;
    for (const std::string& l : log.Of("frame")) hashes.insert(l.substr(l.find("\"hash\"")));
    EXPECT_GE(hashes.size(), m.frames * 3 / 4) << "frames that move";
    MovieClose();
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlayerTest, TheDemoCdHoldsEveryMovieFile) {
  std::set<std::string> paths;
  for (const gwtools::DemoFile& f : gwtools::DemoMovieFiles()) {
    paths.insert(f.path);
    if (f.path.size() > 4 && f.path.substr(f.path.size() - 4) == ".pal") {
      EXPECT_EQ(f.bytes.size(), 768u) << f.path;
    }
  }
  for (const char* p : {"Gulfire1.pal", "KORVID.pal", "KORVID.pat", "ZDKLOGO1.pal", "ZDKLOGO1.pat", "UK_INTRO.pal",
                        "UK_INTRO.pat", "ZDKLOGO1/ZDKLOGO1.seq", "ZDKLOGO1/SWEEP.wav", "ZDKLOGO1/CHIME.wav",
                        "INTRO/INTRO.seq", "INTRO/SURF.wav", "INTRO/HORN.wav", "INTRO/GUN1.wav", "INTRO/GUN2.wav",
                        "INTRO/SPLASH.wav", "INTRO/THEME.wav"}) {
    EXPECT_TRUE(paths.count(p)) << p;
  }
  EXPECT_EQ(paths.size(), 17u);
}

}  // namespace
}  // namespace playertest
