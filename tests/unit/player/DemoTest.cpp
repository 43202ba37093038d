// The demo movies of the launcher's intro through the player as the launcher plays them: every
// frame decoded, blitted and presented (saved as PNGs when GWINGL_CAPTURE names a folder), the
// cue sounds started, each movie ending on a repeated frame.
#include <cstring>
#include <map>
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

// The records of a frame file up to its end mark.
size_t Records(const std::string& pat) {
  size_t n = 0, at = 0;
  while (at + 4 <= pat.size()) {
    uint32_t size;
    memcpy(&size, pat.data() + at, 4);
    if (size == 0xFFFFFFFFu) break;
    at += 4 + size;
    ++n;
  }
  return n;
}

TEST_F(PlayerTest, TheDemoCdPlaysItsMoviesWithTheirCues) {
  std::map<std::string, std::string> files;
  std::string error;
  for (const gwtools::DemoFile& f : gwtools::DemoMovieFiles(&error)) {
    files[f.path] = f.bytes;
    PutD(f.path, f.bytes);
  }
  for (const char* p :
       {"Gulfire1.pal", "KORVID.pal", "KORVID.pat", "ZDKLOGO1.pal", "ZDKLOGO1.pat", "UK_INTRO.pal",
        "UK_INTRO.pat", "ZDKLOGO1/ZDKLOGO1.seq", "ZDKLOGO1/SWEEP.wav", "ZDKLOGO1/CHIME.wav",
        "INTRO/INTRO.seq", "INTRO/SURF.wav", "INTRO/HORN.wav", "INTRO/GUN1.wav", "INTRO/GUN2.wav",
        "INTRO/SPLASH.wav", "INTRO/THEME.wav"}) {
    EXPECT_TRUE(files.count(p)) << p;
  }
  EXPECT_EQ(files.size(), 17u);
  EXPECT_EQ(error, "") << "every frame within the budget";
  for (const auto& f : files) {
    if (f.first.size() > 4 && f.first.substr(f.first.size() - 4) == ".pal") {
      EXPECT_EQ(f.second.size(), 768u) << f.first;
    }
  }

  StartSound();
  const Rect16 screen = {0, 0, 640, 480};
  const struct {
    int number;
    const char* name;
    const char* seq;
  } movies[] = {{141, "KORVID", nullptr},
                {142, "ZDKLOGO1", "ZDKLOGO1/ZDKLOGO1.seq"},
                {138, "UK_INTRO", "INTRO/INTRO.seq"}};
  for (const auto& m : movies) {
    SCOPED_TRACE(m.name);
    const size_t records = Records(files[std::string(m.name) + ".pat"]);
    EXPECT_GE(records, 70u) << "a few seconds at 34 ms a frame";
    w32::EffectCapture log;
    ASSERT_EQ(MovieOpen(m.number, 1), 0);
    size_t frames = 0;
    for (;;) {
      const std::vector<uint8_t> before = Image();
      const int r = MovieNextFrame();
      ++frames;
      if (r == MOVIE_END) {
        EXPECT_TRUE(Image() == before) << "the last frame repeats the one before";
        break;
      }
      ASSERT_LT(frames, records);
      MovieBlitFrame();
      PortCopyRect(&WorkPort, &ScreenPort, &screen, &screen);
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // a pump step presents the frame
      w32::TestClockAdvance(34);                     // the launcher's frame period: sounds end
    }
    EXPECT_EQ(frames, records);
    EXPECT_EQ(Plays(log.Of("sound")), m.seq ? CueLines(files[m.seq]) : 0);
    std::set<std::string> hashes;
    for (const std::string& l : log.Of("frame")) hashes.insert(l.substr(l.find("\"hash\"")));
    EXPECT_GE(hashes.size(), records * 3 / 4) << "frames that move";
    MovieClose();
  }
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace playertest
