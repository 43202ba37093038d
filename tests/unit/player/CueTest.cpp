// The movie's sound cues: the cue list file and its rules, the intro's cue name, and cues started
// and stopped as the frames go by, through the real sound engine (the effect log shows what
// played).
#include "Core/sound/Sounds.h"
#include "PlayerEnv.h"
#include "SoundFiles.h"
#include "Testing.h"

using gwtools::MovieBytes;

namespace playertest {
namespace {

// A movie of n full frames of fills.
std::string FillMovie(int n) {
  gwtools::MovieWriter w;
  // Frame i is filled with the single colour i, so frames that follow each other differ.
  for (int i = 0; i < n; ++i)
    w.AddFrame(gwtools::kFrameFull,
               std::vector<uint8_t>(kMovieImageBytes, static_cast<uint8_t>(i)));
  return w.PatFile();
}

// A cue sound of ms milliseconds.
std::string Cue(uint32_t ms, double hz = 440) {
  const gwtools::PcmFormat f = gwtools::Pcm11k8Mono();
  return gwtools::MakeCueWave(gwtools::ToneSamples(f, hz, gwtools::FramesOf(f, ms)));
}

// A line that holds the part twice still counts once, as each line adds the 0 or 1 of its
// comparison.
int Count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

// The 9 is the length of the search text, quotes and colon included, so stol starts at the first
// digit: a line with "buffer":12 gives 12. A line without the field gives -1.
long BufferOf(const std::string& line) {
  const size_t at = line.find("\"buffer\":");
  return at == std::string::npos ? -1 : std::stol(line.substr(at + 9));
}

// What the effect log says of the sounds: the buffers started in order, and for each whether
// it plays (no stop line came after its start).
struct Sounds {
  // The two vectors run in parallel: playing[i] belongs to the start in started[i].
  std::vector<long> started;
  std::vector<bool> playing;
};
// Walks the log in order, so a stop line clears the starts of its buffer that came before it,
// while a later start of the same buffer gets an entry of its own. An index here equals a cue's
// index only as long as the cues of the list start in order and none fails.
Sounds SoundsOf(const std::vector<std::string>& lines) {
  Sounds s;
  for (const std::string& l : lines) {
    const long b = BufferOf(l);
    if (l.find("\"action\":\"play\"") != std::string::npos) {
      s.started.push_back(b);
      s.playing.push_back(true);
    } else if (l.find("\"action\":\"stop\"") != std::string::npos) {
      for (size_t i = 0; i < s.started.size(); ++i) {
        if (s.started[i] == b) s.playing[i] = false;
      }
    }
  }
  return s;
}

struct Read {
  std::string wav;
  int start, stop;
};

// The cues read, up to the -1 after the last.
std::vector<Read> CuesRead() {
  std::vector<Read> out;
  // A null gCueList means the movie has no cues, so gMovieCues is not looked at then.
  if (!gCueList) return out;
  // The index is checked before start[i] is read, so a full table without a -1 ends at MOVIE_CUES.
  for (int i = 0; i < MOVIE_CUES && gMovieCues.start[i] != -1; ++i) {
    out.push_back({gMovieCues.wavPath[i], gMovieCues.start[i], gMovieCues.stop[i]});
  }
  return out;
}

// EXPECT_EQ on two vectors of Read needs this operator, and the one below lets a failure print
// readable cues.
bool operator==(const Read& a, const Read& b) {
  return a.wav == b.wav && a.start == b.start && a.stop == b.stop;
}
std::ostream& operator<<(std::ostream& o, const Read& r) {
  return o << r.wav << "," << r.start << "," << r.stop;
}

TEST_F(PlayerTest, CueListRules) {
  // The first 79 characters are a complete cue and the remaining Z,9,9 is another. A reader that
  // cut the line at 79 characters would therefore report two false cues, where the list must give
  // none.
  const std::string longLine = std::string(75, 'L') + ",1,1" + "Z,9,9";  // 84 characters
  const std::string line79 = std::string(73, 'M') + ",12,34";
  const std::string w = "D:\\KORVID\\";
  // Each case pairs the text of a cue file with the cues it must give. For the 16-bit case 70000 -
  // 65536 = 4464; for the atoi case " +12 " gives 12, "x" gives 0 and "7y" gives 7.
  struct Case {
    const char* what;
    std::string seq;
    std::vector<Read> cues;
  } cases[] = {
      {"a list", "A,1,2\r\nB,3,4\r\n*\r\n", {{w + "A.wav", 1, 2}, {w + "B.wav", 3, 4}}},
      {"the end line first", "*\r\nA,1,2\r\n", {}},
      {"no end line", "A,1,2\r\nB,3,4", {{w + "A.wav", 1, 2}, {w + "B.wav", 3, 4}}},
      {"a line too long is discarded whole",
       "A,1,2\n" + longLine + "\nB,3,4\n*\n",
       {{w + "A.wav", 1, 2}, {w + "B.wav", 3, 4}}},
      {"a line of 79 characters", line79 + "\n*\n", {{w + std::string(73, 'M') + ".wav", 12, 34}}},
      {"lines without two commas are skipped",
       "A,1\r\n\r\nB\r\nC,5,6\r\n*\r\n",
       {{w + "C.wav", 5, 6}}},
      {"the name as it stands", " B O ,7,8\r\n", {{w + " B O .wav", 7, 8}}},
      {"numbers as atoi reads them",
       "A, +12 ,-3\r\nB,x,7y\r\n",
       {{w + "A.wav", 12, -3}, {w + "B.wav", 0, 7}}},
      {"kept to 16 bits", "A,70000,0\r\n", {{w + "A.wav", 4464, 0}}},
      {"a line that starts with * ends the list",
       "A,1,1\r\n*junk\r\nB,2,2\r\n",
       {{w + "A.wav", 1, 1}}},
      {"so does a long one",
       "A,1,1\r\n" + std::string(90, '*') + "\r\nB,2,2\r\n",
       {{w + "A.wav", 1, 1}}},
      {"Ctrl-Z ends the text",
       "A,1,2\r\n\x1A"
       "B,3,4\r\n",
       {{w + "A.wav", 1, 2}}},
  };
  PutMovie(141, TestPalette(), FillMovie(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutD("KORVID/KORVID.seq", c.seq);
    ASSERT_EQ(MovieOpen(141, 0), 0);
    // A file that exists but yields no cue, such as one that begins with the end line, leaves
    // gCueList null just as a missing file does.
    EXPECT_EQ(gCueList != nullptr, !c.cues.empty());
    EXPECT_EQ(CuesRead(), c.cues);
    // The next round's MovieOpen would be refused while this movie is still open.
    MovieClose();
  }
  RemoveD("KORVID/KORVID.seq");
  ASSERT_EQ(MovieOpen(141, 1), 0);
  EXPECT_EQ(gCueList, nullptr) << "no cue list, no cues";
}

TEST_F(PlayerTest, SixtyFiveLinesGiveSixtyFourCues) {
  std::vector<gwtools::MovieCueLine> lines;
  // Cue i starts at frame i and has stop 0, which means no stop frame.
  for (int i = 0; i < 65; ++i) lines.push_back({"S" + std::to_string(i), i, 0});
  PutD("KORVID/KORVID.seq", gwtools::MakeCueList(lines));
  PutMovie(141, TestPalette(), FillMovie(1));
  ASSERT_EQ(MovieOpen(141, 1), 0);
  ASSERT_EQ(CuesRead().size(), 64u);
  EXPECT_STREQ(gMovieCues.wavPath[63], "D:\\KORVID\\S63.wav");
  // Without a sound engine every start gives handle 0; the list runs out after the 64th.
  for (int16_t f = 0; f < 64; ++f) {
    // Each call starts one cue and moves next on by one, so before the call for frame f next is f.
    EXPECT_EQ(gMovieCues.next, f);
    MoviePlayCues(f);
  }
  EXPECT_EQ(gMovieCues.next, -1);
  // With next at -1 a further call has no cue to start and must leave the mark as it is.
  MoviePlayCues(64);
  EXPECT_EQ(gMovieCues.next, -1);
}

TEST_F(PlayerTest, TheIntroTakesItsCuesFromINTRO) {
  StartSound();
  PutMovie(138, TestPalette(), FillMovie(2));
  PutD("INTRO/INTRO.seq", gwtools::MakeCueList({{"BOOM", 0, 0}}));
  PutD("INTRO/BOOM.wav", Cue(500));
  // A decoy under the movie's own name: if the cue list were looked up by the name of the frame
  // file, WRONG would be read in place of BOOM.
  PutD("UK_INTRO/UK_INTRO.seq", gwtools::MakeCueList({{"WRONG", 0, 0}}));
  w32::EffectCapture log;
  ASSERT_EQ(MovieOpen(138, 1), 0);
  EXPECT_STREQ(gMoviePath, "D:\\UK_INTRO.pat");
  EXPECT_EQ(CuesRead(), (std::vector<Read>{{"D:\\INTRO\\BOOM.wav", 0, 0}}));
  ASSERT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(Count(log.Of("sound"), "\"action\":\"play\""), 1);
  EXPECT_NE(gMovieCues.handle[0], 0);
  // Another movie keeps its own name for its cues.
  EXPECT_STREQ(MovieCueName(141), "KORVID");
  EXPECT_TRUE(BoxTexts().empty());
}

// A and B start at frame 0, C and D at 4; B stops at 2, D at 5. One cue starts per frame, and a
// stop takes effect only in a call that starts a cue.
TEST_F(PlayerTest, CuesStartOnePerFrameAndStopWhenACueStarts) {
  StartSound();
  PutMovie(142, TestPalette(), FillMovie(10));
  PutD("ZDKLOGO1/ZDKLOGO1.seq",
       gwtools::MakeCueList({{"A", 0, 0}, {"B", 0, 2}, {"C", 4, 0}, {"D", 4, 5}}));
  PutD("ZDKLOGO1/A.wav", Cue(3000, 300));
  PutD("ZDKLOGO1/B.wav", Cue(3000, 400));
  PutD("ZDKLOGO1/C.wav", Cue(3000, 500));
  PutD("ZDKLOGO1/D.wav", Cue(3000, 600));
  w32::EffectCapture log;
  ASSERT_EQ(MovieOpen(142, 1), 0);
  // B is due at frame 0 but starts at 1, because A took frame 0. B's stop falls due at 2 and waits
  // until C starts at 4. D waits for frame 5, where its own stop is due as well, so it starts and
  // stops within one call: four plays and two stops, with A and C left playing.
  struct After {
    int plays, stops;
    bool playing[4];
  } after[] = {{1, 0, {1, 0, 0, 0}}, {2, 0, {1, 1, 0, 0}}, {2, 0, {1, 1, 0, 0}},
               {2, 0, {1, 1, 0, 0}}, {3, 1, {1, 0, 1, 0}}, {4, 2, {1, 0, 1, 0}},
               {4, 2, {1, 0, 1, 0}}, {4, 2, {1, 0, 1, 0}}};
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    ASSERT_EQ(MovieNextFrame(), 0);
    const std::vector<std::string> lines = log.Of("sound");
    EXPECT_EQ(Count(lines, "\"reason\":\"stop\""), after[f].stops);
    const Sounds s = SoundsOf(lines);
    ASSERT_EQ(s.started.size(), static_cast<size_t>(after[f].plays));
    // Only the cues started so far are compared; the zeros in the table for later cues are not
    // read.
    for (int c = 0; c < after[f].plays; ++c) {
      // A handle stays non-zero after its cue was stopped; what a stop clears is the cue's stop
      // frame, as the checks after the loop show.
      EXPECT_NE(gMovieCues.handle[c], 0);
      EXPECT_EQ(s.playing[c], after[f].playing[c]) << "cue " << c;
    }
  }
  EXPECT_EQ(gMovieCues.next, -1);
  EXPECT_EQ(gMovieCues.stop[1], 0);
  EXPECT_EQ(gMovieCues.stop[3], 0);
  MovieClose();
  // Two stops came from the cue list, for B and D, and the close adds those of A and C.
  EXPECT_EQ(Count(log.Of("sound"), "\"reason\":\"stop\""), 4) << "the close stops the rest";
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlayerTest, CuesOffReadTheListAndPlayNothing) {
  StartSound();
  // Three frames are needed for two calls that return 0, since the last frame comes with
  // MOVIE_END.
  PutMovie(142, TestPalette(), FillMovie(3));
  PutD("ZDKLOGO1/ZDKLOGO1.seq", gwtools::MakeCueList({{"A", 0, 0}}));
  PutD("ZDKLOGO1/A.wav", Cue(200));
  w32::EffectCapture log;
  ASSERT_EQ(MovieOpen(142, 0), 0);
  EXPECT_EQ(CuesRead().size(), 1u);
  EXPECT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(Count(log.Of("sound"), "\"action\":\"play\""), 0);
}

TEST_F(PlayerTest, ACueThatDoesNotStartIsNeverStopped) {
  StartSound();
  PutMovie(142, TestPalette(), FillMovie(4));
  // NONE has no sound file and a stop frame of 1, the very frame at which B starts and stops are
  // looked at.
  PutD("ZDKLOGO1/ZDKLOGO1.seq", gwtools::MakeCueList({{"NONE", 0, 1}, {"B", 1, 0}}));
  PutD("ZDKLOGO1/B.wav", Cue(2000));
  w32::EffectCapture log;
  ASSERT_EQ(MovieOpen(142, 1), 0);
  ASSERT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(gMovieCues.handle[0], 0) << "the missing sound";
  ASSERT_EQ(MovieNextFrame(), 0) << "the movie goes on";
  // The stop of the failed cue is used up although its handle is 0, and it must not reach B's
  // sound.
  EXPECT_EQ(gMovieCues.stop[0], 0);
  EXPECT_NE(gMovieCues.handle[1], 0);
  // The single element also shows that the log holds one start, so NONE left no play line.
  EXPECT_EQ(SoundsOf(log.Of("sound")).playing, std::vector<bool>{true}) << "B plays on";
}

}  // namespace
}  // namespace playertest
