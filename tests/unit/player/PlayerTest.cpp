// The movie player: the folders from the registry, the buffers, the refusals of MovieOpen, frames
// routed by type through the decoder and the scalers to the encoder's model, the palette, the end
// of a movie in every way a frame file can end, and the copy into the work port.
#include <functional>

#include "Core/display/Port.h"
#include "Core/sound/Sounds.h"
#include "PlayerEnv.h"
#include "Src/MovieDecode.h"
#include "Testing.h"
#include "Windows.h"
#include "kernel32/Handles.h"

using gwtools::MovieBytes;

namespace playertest {
namespace {

// A full frame of 4800 fills of one colour.
MovieBytes FullFill(uint8_t colour) {
  // 80 by 60 blocks make 4800, each of 8 by 8 pixels and written as two bytes, a zero and the
  // colour. The count must match the grid, because a frame whose grid does not fit its type is
  // skipped whole.
  MovieBytes blocks;
  for (int i = 0; i < 4800; ++i) blocks.insert(blocks.end(), {0x00, colour});
  return gwtools::MovieFrame(80, 60, 0, blocks);
}

// Puts each frame behind its size word but adds no end mark, so callers append kEnd or leave the
// file open-ended on purpose.
std::string Records(const std::vector<MovieBytes>& frames) {
  std::string out;
  for (const MovieBytes& f : frames) {
    const MovieBytes r = gwtools::MovieRecord(f);
    out.append(r.begin(), r.end());
  }
  return out;
}

// The end mark stands where the next record's size word would be.
const std::string kEnd(4, '\xFF');

// Lowest byte first, as the frame file stores sizes: Word(3) is 03 00 00 00. The braces keep the
// zero bytes, at which a C string would end.
std::string Word(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

bool AllEqual(const std::vector<uint8_t>& image, uint8_t v) {
  return std::all_of(image.begin(), image.end(), [v](uint8_t p) { return p == v; });
}

TEST_F(PlayerTest, FoldersComeFromTheLaunchersKey) {
  EXPECT_STREQ(gMovieFolder, "D:");
  EXPECT_STREQ(gCueFolder, "D:");
  EXPECT_EQ(gMovieImageWidth, 640);
  // 99 characters are the longest folder accepted and 100 the first refused. The strings must
  // outlive the table, which holds pointers into them.
  const std::string n99(99, 'a'), n100(100, 'a'), n600(600, 'a');
  struct Case {
    const char* what;
    const char* text;
    bool dword;
    const char* folder;
  } cases[] = {{"missing", nullptr, false, ""},
               {"not a string", "x", true, ""},
               {"99 characters", n99.c_str(), false, n99.c_str()},
               {"100 characters", n100.c_str(), false, ""},
               {"longer than the read buffer", n600.c_str(), false, ""},
               {"a folder", "E:\\Movies", false, "E:\\Movies"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One value changes at a time: SFXPATH is still good here, so a bad HWebPath must not disturb
    // the cue folder.
    SetValue("HWebPath", c.text, c.dword);
    EXPECT_STREQ(gMovieFolder, c.folder);
    EXPECT_STREQ(gCueFolder, "D:");
    SetValue("SFXPATH", c.text, c.dword);
    EXPECT_STREQ(gCueFolder, c.folder);
    SetValue("SFXPATH", "D:");
  }
  // A missing or unusable value quietly gives an empty folder; the box is kept for a missing key.
  EXPECT_TRUE(BoxTexts().empty());

  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Korvid_Interactive\\GullWing");
  // Reinit is used rather than SetValue, because SetValue would create the key again.
  Reinit();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Failed To Open Registry Entry for SFX and MOVIES"});
  EXPECT_STREQ(gMovieFolder, "");
  EXPECT_STREQ(gCueFolder, "");
  EXPECT_EQ(MovieOpen(141, 0), 1);
}

TEST_F(PlayerTest, AFailedAllocationEndsTheProgramNamingTheBuffer) {
  checkHandles_ = false;
  const char* names[] = {"cdwebbuf", "pallettebuf", "cdbgbuf", "scrbuf"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    // The round before left the buffers that were allocated ahead of its failure, and this
    // releases them.
    MovieFree();
    w32::TestClearShownBoxes();
    // Lets k allocations through and fails the next one. With k = 2, cdwebbuf and pallettebuf
    // succeed and cdbgbuf fails, so the box must say cdbgbuf.
    w32::TestFailGlobalAllocNext(1, k);
    EXPECT_THROW(MovieInit(), w32::ExitCalled);
    w32::TestResetGlobalAllocFailures();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{names[k]});
  }
}

TEST_F(PlayerTest, OpenRefusals) {
  const std::string pal = TestPalette();
  const std::string pat = Records({FullFill(3)}) + kEnd;
  struct Case {
    const char* what;
    int movie;
    // Spoils one thing in an otherwise good setup; null where the movie number alone is the fault.
    std::function<void(PlayerTest&)> prepare;
  } cases[] = {
      {"movie 0", 0, nullptr},
      {"movie 143", 143, nullptr},
      {"movie -1", -1, nullptr},
      {"no movie folder", 141, [](PlayerTest& t) { t.SetValue("HWebPath", nullptr); }},
      {"no palette file", 141, [](PlayerTest& t) { t.RemoveD("KORVID.pal"); }},
      {"a palette of 767 bytes", 141,
       [&](PlayerTest& t) { t.PutD("KORVID.pal", pal.substr(0, 767)); }},
      {"no frame file", 141, [](PlayerTest& t) { t.RemoveD("KORVID.pat"); }},
      {"a frame file of 3 bytes", 141,
       [](PlayerTest& t) { t.PutD("KORVID.pat", std::string(3, '\0')); }},
      {"a first size of 3", 141,
       [&](PlayerTest& t) { t.PutD("KORVID.pat", Word(3) + pat.substr(4)); }},
      {"a first size over the read buffer", 141,
       [&](PlayerTest& t) { t.PutD("KORVID.pat", Word(307193) + pat.substr(4)); }},
      {"the buffers released", 141, [](PlayerTest&) { MovieFree(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since the one before may have changed or removed a file.
    PutMovie(141, pal, pat);
    if (c.prepare) c.prepare(*this);
    // Counted after prepare, so that only what MovieOpen itself opens and fails to close can make
    // a difference.
    const size_t handles = w32::HandleCount();
    EXPECT_EQ(MovieOpen(c.movie, 1), 1);
    EXPECT_STREQ(gMoviePath, "");
    EXPECT_EQ(w32::HandleCount(), handles) << "a file left open";
    // After a refusal the player behaves as with no movie open, and no palette is shown.
    EXPECT_EQ(MovieNextFrame(), MOVIE_END);
    EXPECT_TRUE(Applied().empty());
    SetValue("HWebPath", "D:");  // prepared afresh for the next case
  }
  // The same files open once nothing is spoiled, which shows that each refusal came from its own
  // case. The size limit is exact: 307193 is refused here, while EndHandling plays a frame of
  // 307192.
  PutMovie(141, pal, pat);
  EXPECT_EQ(MovieOpen(141, 1), 0) << "the good movie opens";
  EXPECT_STREQ(gMoviePath, "D:\\KORVID.pat");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlayerTest, ASecondOpenLeavesTheOpenMovieAsItWas) {
  PutMovie(141, TestPalette(), Records({FullFill(1), FullFill(2), FullFill(3)}) + kEnd);
  PutMovie(142, TestPalette(), Records({FullFill(9)}) + kEnd);
  // The cue is due at frame 5, later than this test plays, so it is still waiting when the second
  // open is tried.
  PutD("KORVID/KORVID.seq", gwtools::MakeCueList({{"A", 5, 0}}));
  ASSERT_EQ(MovieOpen(141, 1), 0);
  ASSERT_EQ(gCueList, &gMovieCues);
  ASSERT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(MovieOpen(142, 1), 1);
  EXPECT_STREQ(gMoviePath, "D:\\KORVID.pat");
  EXPECT_EQ(gMovieFrame, 1);
  EXPECT_EQ(gCueList, &gMovieCues);
  EXPECT_EQ(gMovieCues.start[0], 5);
  // Frame 2 follows frame 1, so the refused open did not move the read position either.
  EXPECT_EQ(MovieNextFrame(), 0);
  EXPECT_TRUE(AllEqual(Image(), 2));
}

TEST_F(PlayerTest, ThePaletteTimesFourIsShownOnceAfterTheFirstFrame) {
  std::string pal = TestPalette();
  // These bytes are the red, green and blue of entry 0, the red of entry 1 and the blue of entry
  // 255. Times four, 63 gives 252, 32 gives 128, and 64 gives 256, which leaves 0.
  pal[0] = 0, pal[1] = 1, pal[2] = 63, pal[3] = 64, pal[767] = 32;
  PutMovie(141, pal, Records({FullFill(4), FullFill(5), FullFill(6)}) + kEnd);
  ASSERT_EQ(MovieOpen(141, 0), 0);
  EXPECT_TRUE(Applied().empty()) << "not at the open";
  ASSERT_EQ(MovieNextFrame(), 0);
  ASSERT_EQ(Applied().size(), 1u);
  EXPECT_TRUE(AllEqual(ImageAtApply(), 4))
      << "the first frame is decoded before the palette changes";
  const std::vector<PalEntry>& p = Applied()[0];
  EXPECT_EQ(p[0].red, 0);
  EXPECT_EQ(p[0].green, 4);
  EXPECT_EQ(p[0].blue, 252);
  EXPECT_EQ(p[1].red, 0) << "64 kept to 8 bits";
  EXPECT_EQ(p[255].blue, 128);
  for (int i = 2; i < 255; ++i) EXPECT_EQ(p[i].red, (i % 64) * 4);
  ASSERT_EQ(MovieNextFrame(), 0);
  ASSERT_EQ(MovieNextFrame(), MOVIE_END);
  // Neither the second frame nor the one that ends the movie shows the palette again.
  EXPECT_EQ(Applied().size(), 1u);
  MovieClose();
  ASSERT_EQ(MovieOpen(141, 0), 0);
  ASSERT_EQ(MovieNextFrame(), 0);
  EXPECT_EQ(Applied().size(), 2u) << "again for the next movie";
}

// Frames of every type, switching size classes, decode to the encoder's model of scrbuf and of
// the small buffer: full frames into scrbuf, half and quarter ones into cdbgbuf and scaled.
TEST_F(PlayerTest, FramesAreRoutedByTypeAndDecodeToTheModel) {
  // The writer keeps the pictures a correct decoder would hold after each frame, the full one in
  // Shown and the small one in Small. Both are saved after each step and compared with scrbuf and
  // cdbgbuf during playback.
  gwtools::MovieWriter w;
  std::vector<std::vector<uint8_t>> shown, small;
  struct Step {
    uint8_t type;
    int width, height;
  } steps[] = {{0, 640, 480},    {1, 320, 240}, {4, 160, 120}, {2, 320, 240}, {3, 640, 480},
               {0x80, 640, 480}, {4, 160, 120}, {1, 320, 240}, {0, 640, 480}};
  auto keep = [&] {
    shown.push_back(w.Shown());
    small.push_back(w.Small());
  };
  uint32_t seed = 1;
  for (const Step& s : steps) {
    std::vector<uint8_t> image = TestImage(s.width, s.height, seed++);
    ASSERT_TRUE(w.AddFrame(s.type, image)) << w.Error();
    keep();
    // A second frame of the class changes some blocks only: the rest are skipped.
    for (size_t i = 0; i < image.size(); i += 97) image[i] ^= 0x5A;
    ASSERT_TRUE(w.AddFrame(s.type, image)) << w.Error();
    keep();
  }
  // A frame whose block counts are not its type's grid is skipped whole.
  w.AddRawFrame(gwtools::MovieFrame(80, 60, 1, MovieBytes(9600, 0)));
  keep();
  ASSERT_TRUE(w.RepeatFrame());
  keep();
  PutMovie(141, TestPalette(), w.PatFile());

  // The model starts from black targets.
  memset(scrbuf, 0, kMovieImageBytes);
  // Blocks that a frame skips keep their old pixels, so leftovers in either buffer would show up
  // as differences.
  memset(cdbgbuf, 0, MOVIE_READ_BYTES);
  ASSERT_EQ(MovieOpen(141, 0), 0);
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    // The last frame is decoded and reported as MOVIE_END in the same call, so its picture is
    // compared too.
    ASSERT_EQ(MovieNextFrame(), i + 1 == shown.size() ? MOVIE_END : 0);
    ASSERT_TRUE(Image() == shown[i]);
    ASSERT_TRUE(std::equal(small[i].begin(), small[i].end(), cdbgbuf));
  }
  // Nine steps of two frames, the skipped frame and the repeated one make 20; skipped and repeated
  // frames count as well.
  EXPECT_EQ(gMovieFrame, static_cast<int32_t>(shown.size()));
}

struct EndCase {
  const char* what;
  std::string pat;
  std::vector<int> results;  // of successive MovieNextFrame calls
  int shown;                 // the colour scrbuf holds afterwards (0x77 untouched)
  int32_t frames;            // gMovieFrame afterwards
  size_t palettes;
};

// MOVIE_END comes with the last frame when an end mark, or too few bytes for a size word, follows
// it. A bad size is found one call later: the good frame returns 0, and the next call ends without
// counting a frame. A record cut short also ends a call later but does count, so gMovieFrame is 2
// while colour 11 stays on show. The palette count stays 0 when no frame was ever decoded.
std::vector<EndCase> EndCases() {
  const std::string one = Records({FullFill(11)}), two = Records({FullFill(11), FullFill(12)});
  MovieBytes big = FullFill(11);
  // 307192 bytes is the largest record accepted, and the padding must not disturb the 4800 blocks
  // before it.
  big.resize(307192, 0xAB);  // block data past the last block is not read
  return {
      {"one frame and the end mark", one + kEnd, {MOVIE_END, MOVIE_END}, 11, 1, 1},
      {"the end mark alone", kEnd, {MOVIE_END, MOVIE_END}, 0x77, 0, 0},
      {"calls after the end", two + kEnd, {0, MOVIE_END, MOVIE_END, MOVIE_END}, 12, 2, 1},
      {"a file cut in a frame",
       one + Records({FullFill(12)}).substr(0, 5000),
       {0, MOVIE_END, MOVIE_END},
       11,
       2,
       1},
      {"a file cut in the first frame", one.substr(0, 100), {MOVIE_END, MOVIE_END}, 0x77, 1, 0},
      {"no end mark", two, {0, MOVIE_END, MOVIE_END}, 12, 2, 1},
      {"a size word cut short", one + "\xFF\xFF", {MOVIE_END}, 11, 1, 1},
      {"a size over the read buffer",
       one + Word(307193) + std::string(400, '\0'),
       {0, MOVIE_END, MOVIE_END},
       11,
       1,
       1},
      {"a size under the header", one + Word(3) + "abc", {0, MOVIE_END}, 11, 1, 1},
      {"a size of 0", one + Word(0) + kEnd, {0, MOVIE_END}, 11, 1, 1},
      {"a frame as large as the read buffer takes", Records({big}) + kEnd, {MOVIE_END}, 11, 1, 1},
  };
}

TEST_F(PlayerTest, EndHandling) {
  for (const EndCase& c : EndCases()) {
    SCOPED_TRACE(c.what);
    // The palette count below is per case, and the recorded list outlives a movie.
    Applied().clear();
    // No case uses colour 0x77, so finding it afterwards proves that nothing was decoded.
    memset(scrbuf, 0x77, kMovieImageBytes);
    PutMovie(141, TestPalette(), c.pat);
    ASSERT_EQ(MovieOpen(141, 0), 0);
    for (size_t i = 0; i < c.results.size(); ++i)
      EXPECT_EQ(MovieNextFrame(), c.results[i]) << "call " << i;
    EXPECT_TRUE(AllEqual(Image(), static_cast<uint8_t>(c.shown)));
    EXPECT_EQ(gMovieFrame, c.frames);
    EXPECT_EQ(Applied().size(), c.palettes);
    MovieClose();
  }
  EXPECT_EQ(MovieNextFrame(), MOVIE_END) << "no movie open";
}

TEST_F(PlayerTest, CloseStopsEverySoundOnlyWhenAMovieIsOpen) {
  StartSound();
  PutMovie(141, TestPalette(), Records({FullFill(1)}) + kEnd);
  // Started directly through the engine and not as a cue, so the player holds no handle of it.
  const SoundHandle h = CS_PlaySound(2, 0, -1);
  ASSERT_NE(h, 0);
  MovieClose();
  EXPECT_FALSE(CS_IsSoundDone(h)) << "no movie open: nothing stopped";
  ASSERT_EQ(MovieOpen(141, 0), 0);
  MovieClose();
  EXPECT_TRUE(CS_IsSoundDone(h)) << "the caller's own sound is stopped too";
  EXPECT_STREQ(gMoviePath, "");
  // A second close finds no open movie and does nothing.
  MovieClose();
}

TEST_F(PlayerTest, TheBlitCopiesTheImageIntoTheWorkPortClipped) {
  // 640 is no multiple of 251, so each row starts at another value than the row above (row 1 at
  // 138), and a wrong pitch or row offset shows up as a mismatch.
  for (int i = 0; i < kMovieImageBytes; ++i) scrbuf[i] = static_cast<uint8_t>(i % 251);
  uint8_t* work = WorkPort.pixels;
  ASSERT_NE(work, nullptr);
  ASSERT_EQ(WorkPort.pitch, 1024);
  // Fills the whole bitmap, including what lies beyond the 640 by 480 in use, so a write outside
  // the image is seen.
  memset(work, 0xEE, 1024 * 768);
  // Within width by height the work bitmap must hold the image, and elsewhere the 0xEE fill. It
  // returns at the first wrong pixel, as one bad copy could otherwise report hundreds of
  // thousands.
  auto expectRows = [&](int width, int height) {
    for (int y = 0; y < 768; ++y) {
      for (int x = 0; x < 1024; ++x) {
        const uint8_t want =
            x < width && y < height ? static_cast<uint8_t>((y * 640 + x) % 251) : 0xEE;
        if (work[y * 1024 + x] != want) {
          ADD_FAILURE() << "pixel " << x << ", " << y;
          return;
        }
      }
    }
  };
  MovieBlitFrame();
  expectRows(640, 480);
  // A smaller port takes what fits; a larger one keeps what lies outside the image.
  memset(work, 0xEE, 1024 * 768);
  // Only the port's stated size changes; the bitmap and its pitch of 1024 stay, so the copy has to
  // clip by these fields.
  WorkPort.width = 300;
  WorkPort.height = 200;
  MovieBlitFrame();
  expectRows(300, 200);
  memset(work, 0xEE, 1024 * 768);
  WorkPort.width = 1024;
  WorkPort.height = 768;
  MovieBlitFrame();
  expectRows(640, 480);
  memset(work, 0xEE, 1024 * 768);
  // Without the player's buffers the blit must leave the work port alone, hence the expected image
  // of 0 by 0.
  MovieFree();
  MovieBlitFrame();
  expectRows(0, 0);
}

}  // namespace
}  // namespace playertest
