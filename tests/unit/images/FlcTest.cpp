// FLC animations: every chunk type through our writer, hand-made chunks for the decoders' rules,
// bad files, the frame range, the player and the two file queries.
#include <cstring>

#include "ImagesEnv.h"

namespace imagestest {
namespace {

using gwtools::FlcChunk;
using gwtools::FlcFrame;

// Marks pixels that no decoder wrote. None of the hand-made pixel data in ChunkRules contains it,
// so finding it there means the pixel was left alone.
constexpr uint8_t kGuard = 0xEE;

// A picture with about a tenth of its pixels changed: a few blocks and, unless sparse (which
// leaves whole lines unchanged), some lone pixels and the last column now and then (the odd-width
// pixel of the delta).
Picture8 Changed(Picture8 p, uint32_t& seed, bool sparse = false) {
  // Steps the caller's seed, so later calls go on with the sequence, and returns it without its
  // low 8 bits, which repeat after short periods in a generator of this kind.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  const int w = p.width, h = p.height;
  // Three filled blocks, cut at the right and bottom edges. In a 64 x 40 picture one is at most 11
  // x 7 pixels.
  for (int b = 0; b < 3; ++b) {
    const int x0 = (int)(next() % w), y0 = (int)(next() % h);
    const uint8_t v = (uint8_t)next();
    for (int y = y0; y < std::min(h, y0 + h / 6 + 1); ++y)
      for (int x = x0; x < std::min(w, x0 + w / 6 + 1); ++x) p.pixels[(size_t)y * w + x] = v;
  }
  if (sparse) return p;
  for (size_t i = 0; i < p.pixels.size() / 40; ++i)
    p.pixels[next() % p.pixels.size()] = (uint8_t)next();
  // The exclusive or with a nonzero value always changes the pixel it meets, where a random value
  // could happen to equal it.
  for (int y = 0; y < h; y += 3) p.pixels[(size_t)y * w + w - 1] ^= 0x5A;
  return p;
}

// Six frames that together use every chunk type of the writer. The order matters, because a delta
// frame is built from the picture that the port holds when the delta is decoded.
std::vector<FlcFrame> Animation(int w, int h, uint32_t seed) {
  std::vector<FlcFrame> f(6);
  f[0] = {{FlcChunk::Color256, FlcChunk::ByteRun},
          gwtools::RandomPicture8(seed, w, h),
          RandomPalette(seed)};
  f[1] = {{FlcChunk::DeltaFlc}, Changed(f[0].picture, seed), {}};
  std::vector<Rgb> pal = f[0].palette;
  // Values that show the loss of the low two bits in a COLOR_64 chunk: 63 comes back as 60, while
  // 252 survives. The red of entry 30 goes from 150 to 148.
  for (int i = 30; i < 40; ++i) pal[i] = Rgb{(uint8_t)(i * 5), 63, 252};
  f[2] = {{FlcChunk::Color64, FlcChunk::Literal, FlcChunk::PStamp},
          gwtools::RandomPicture8(seed, w, h),
          pal};
  // The player passes over DELTA_FLI, so the DELTA_FLC after it has to carry the whole change.
  f[3] = {{FlcChunk::DeltaFli, FlcChunk::DeltaFlc}, Changed(f[2].picture, seed, true), {}};
  Picture8 ones{w, h, std::vector<uint8_t>((size_t)w * h, 1)};
  // BLACK sets the port to 1 before the delta is decoded, so the delta starts from a picture of
  // ones and not from frame 3.
  f[4] = {{FlcChunk::Black, FlcChunk::DeltaFlc}, Changed(ones, seed), {}};
  f[5] = {{FlcChunk::Black}, ones, {}};
  return f;
}

// The palette a reader stores for the colour chunks of a frame.
std::vector<Rgb> Stored(const std::vector<Rgb>& pal, bool six) {
  // COLOR_64 keeps six bits of a component and the reader multiplies them by 4, so 255 is written
  // as 63 and stored as 252. COLOR_256 values are stored unchanged.
  std::vector<Rgb> out = pal;
  if (six)
    for (Rgb& c : out)
      for (uint8_t& v : c) v &= ~3;
  return out;
}

// Work-port pixels outside the frame but inside the port's width and height that are not value.
int OutsideFrame(int w, int h, uint8_t value) {
  int bad = 0;
  // Stops at the port's width, where GuardDamage goes on to the pitch. BLACK clears only the
  // visible width, so bytes beyond it still hold the old fill and must not count.
  const std::vector<uint8_t> all = PortRect(&WorkPort, 0, 0, WorkPort.width, WorkPort.height);
  for (int y = 0; y < WorkPort.height; ++y)
    for (int x = 0; x < WorkPort.width; ++x)
      if ((x >= w || y >= h) && all[(size_t)y * WorkPort.width + x] != value) ++bad;
  return bad;
}

// ---- hand-made files ----

std::string Le(uint32_t v, int bytes) {
  // Low byte first, the order of the numbers in the file: 0xFFFD in two bytes becomes FD FF.
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back((char)((v >> (8 * i)) & 0xFF));
  return s;
}

// Builds data that may contain zero bytes, at which a string made from a plain literal would end.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back((char)v);
  return s;
}

// A chunk whose header states the given size (default: what it holds).
std::string RawChunk(int type, const std::string& data, int64_t stated = -1) {
  // The stated size includes the 6 header bytes: 4 of size, then 2 of type. The type's low byte is
  // therefore at index 4, where ChunkRules looks for BLACK. A stated size that differs from the
  // data makes a faulty or odd chunk without changing what is written.
  return Le((uint32_t)(stated >= 0 ? stated : 6 + (int64_t)data.size()), 4) + Le(type, 2) + data;
}

std::string RawFrame(const std::vector<std::string>& chunks, int magic = 0xF1FA) {
  std::string body;
  for (const auto& c : chunks) body += c;
  // A 16-byte header: the size including itself, the magic, the number of chunks and 8 zero bytes.
  return Le(16 + (uint32_t)body.size(), 4) + Le(magic, 2) + Le((uint32_t)chunks.size(), 2) +
         std::string(8, '\0') + body;
}

std::string RawFlc(int w, int h, const std::vector<std::string>& frames, uint32_t speed = 0,
                   uint32_t first = 128) {
  // The header is 128 bytes, and each replacement has the length of what it replaces, so the
  // fields stay at their offsets: frame count at 6, width at 8, height at 10, speed at 16 and the
  // position of the first frame at 80.
  std::string s(128, '\0');
  s.replace(6, 2, Le((uint32_t)frames.size(), 2));
  s.replace(8, 2, Le(w, 2));
  s.replace(10, 2, Le(h, 2));
  s.replace(16, 4, Le(speed, 4));
  s.replace(80, 4, Le(first, 4));
  for (const auto& f : frames) s += f;
  return s;
}

class FlcTest : public ImagesTest {
 protected:
  // Opens the file written at rel; the handle.
  HFILE Open(const std::string& rel, const std::string& bytes) {
    const std::string path = WriteC(rel, bytes);
    // Only an EXPECT can be used in a function that returns a value, so after a failed open the
    // test goes on with whatever handle this holds.
    HFILE h = HFILE_ERROR;
    EXPECT_EQ(FlcOpen(path.c_str(), &h), 1);
    return h;
  }
};

TEST_F(FlcTest, EveryChunkTypeRoundTrips) {
  // An even size, one odd both ways so that lines end in an unpaired pixel, and one that fills the
  // visible work port.
  for (const auto& [w, h] : {std::pair{64, 40}, std::pair{37, 23}, std::pair{640, 480}}) {
    SCOPED_TRACE(w);
    const auto frames = Animation(w, h, (uint32_t)w);
    const HFILE file = Open("anim/a.flc", gwtools::MakeFlcFile(w, h, 120, frames));
    ASSERT_TRUE(FlcState.open);
    EXPECT_EQ(FlcState.frameCount, frames.size());
    // The frame is centred in a 1024 x 768 area: 64 x 40 gives offsets 480 and 364 and a row skip
    // of 960. An odd remainder is rounded down, so a width of 37 gives 493.
    EXPECT_EQ(FlcState.xOffset, (1024 - w) / 2);
    EXPECT_EQ(FlcState.yOffset, (768 - h) / 2);
    EXPECT_EQ(FlcState.rowSkip, 1024 - w);
    FillPort(&WorkPort, kGuard);
    for (size_t f = 0; f < frames.size(); ++f) {
      SCOPED_TRACE(f);
      // Frame numbers start at 1. Asking for one more each time decodes a single frame, so each
      // picture can be compared before the next covers it.
      ASSERT_EQ(FlcPlayFrames(file, (int16_t)(f + 1)), 1);
      EXPECT_EQ(FlcState.currentFrame, (int)f + 1);
      EXPECT_TRUE(PortRect(&WorkPort, 0, 0, w, h) == frames[f].picture.pixels);
      // Before the first BLACK nothing outside the frame is written; BLACK clears the port to 1.
      if (f < 4) {
        EXPECT_EQ(GuardDamage(&WorkPort, w, h, kGuard), 0);
      } else {
        EXPECT_EQ(OutsideFrame(w, h, 1), 0);
      }
      if (!frames[f].palette.empty()) {
        const auto want = Stored(frames[f].palette, frames[f].chunks[0] == FlcChunk::Color64);
        // Red and blue are read from GamePalette and green from FlcPalette, so the loop shows that
        // the chunk reached both tables.
        for (int i = 0; i < 256; ++i) {
          ASSERT_EQ(GamePalette[i].red, want[i][0]) << i;
          ASSERT_EQ(GamePalette[i].blue, want[i][2]) << i;
          ASSERT_EQ(FlcPalette[i][1], want[i][1]) << i;
        }
        EXPECT_EQ(PaletteFadedIn, 1);
      }
    }
    FlcClose(file);
    EXPECT_FALSE(FlcState.open);
  }
}

TEST_F(FlcTest, ChunkRules) {
  // One packet with a skip of 0 and a count of 0, which stands for all 256 entries, so 768 colour
  // bytes follow.
  std::string colours256 = Bytes({1, 0, 0, 0});
  colours256.resize(4);
  for (int i = 0; i < 768; ++i) colours256.push_back((char)(i * 7));
  // The first packet skips to entry 250 and sets 250 to 252. The second goes on from 253 with ten
  // colours, of which three fit and the seven for 256 to 262 are dropped.
  std::string past255 = Le(2, 2) + Bytes({250, 3}) + std::string(9, '\x21') + Bytes({0, 10}) +
                        std::string(30, '\x42');
  const std::string literal(48, '\x5C');
  // Each case is one chunk in an 8 x 6 frame. In DELTA_FLC a line word of 0xFFFD is -3 and moves
  // down three lines, and 0x8077 gives a last pixel of 0x77. A packet is a skip, a count and words
  // of two pixels; a count of -2 repeats one word twice. The BYTE_RUN case draws two runs on its
  // second line although the leading packet count says 1: a line ends by its width, not by that
  // count.
  const struct {
    const char* name;
    std::string chunk;
    int result;
    std::vector<std::pair<Point16, uint8_t>> pixels;  // work-port pixels after the frame
    // After whole words the right edge is the column after the last pixel: words at 2 and 3 give
    // 4. It is held to the last column, 7, when the packets reach the frame's edge.
    Rect16 changed;                                   // min x, min y, max x, max y; left 8 for none
  } cases[] = {
      {"a line skip of 3 before the packets",
       RawChunk(7, Le(1, 2) + Le(0xFFFD, 2) + Le(1, 2) + Bytes({2, 1, 0xAB, 0xCD})),
       1,
       {{{2, 3}, 0xAB}, {{3, 3}, 0xCD}, {{2, 2}, kGuard}, {{4, 3}, kGuard}},
       {2, 3, 4, 3}},
      {"a last pixel where the packets end",
       RawChunk(7, Le(1, 2) + Le(0x8077, 2) + Le(1, 2) + Bytes({0, 1, 0x11, 0x22})),
       1,
       {{{0, 0}, 0x11}, {{1, 0}, 0x22}, {{2, 0}, 0x77}, {{3, 0}, kGuard}},
       {0, 0, 2, 0}},
      {"a repeated word",
       RawChunk(7, Le(1, 2) + Le(1, 2) + Bytes({1, -2 & 0xFF, 0x44, 0x33})),
       1,
       {{{0, 0}, kGuard},
        {{1, 0}, 0x44},
        {{2, 0}, 0x33},
        {{3, 0}, 0x44},
        {{4, 0}, 0x33},
        {{5, 0}, kGuard}},
       {1, 0, 5, 0}},
      {"LITERAL read as its stated size + 2",
       RawChunk(16, literal, 6 + 48 - 2),
       1,
       {{{0, 0}, 0x5C}, {{7, 5}, 0x5C}, {{8, 0}, kGuard}},
       {0, 0, 7, 5}},
      {"DELTA_FLI passed over", RawChunk(12, "\x01\x02\x03"), 1, {{{0, 0}, kGuard}}, {8, 0, 0, 0}},
      {"PSTAMP passed over", RawChunk(18, "\x01\x02\x03"), 1, {{{0, 0}, kGuard}}, {8, 0, 0, 0}},
      {"a type without a name", RawChunk(5, "\x01\x02"), 0, {{{0, 0}, kGuard}}, {8, 0, 0, 0}},
      {"BLACK", RawChunk(13, ""), 1, {{{0, 0}, 1}, {{639, 479}, 1}}, {8, 0, 0, 0}},
      {"BYTE_RUN runs passing the width",
       RawChunk(15, Bytes({1, 20, 9, 1, -3 & 0xFF, 1, 2, 3, 2, 5, 6})),
       1,
       {{{7, 0}, 9},
        {{8, 0}, kGuard},
        {{0, 1}, 1},
        {{2, 1}, 3},
        {{4, 1}, 5},
        {{5, 1}, kGuard},
        {{0, 2}, kGuard}},
       {0, 0, 7, 5}},
      {"a delta passing the frame",
       RawChunk(7, Le(3, 2) + Le(1, 2) + Bytes({6, 3, 1, 2, 3, 4, 5, 6}) + Le(0xFFFF - 7, 2) +
                       Le(1, 2) + Bytes({0, 1, 7, 7}) + Le(1000, 2)),
       1,
       {{{6, 0}, 1}, {{7, 0}, 2}, {{8, 0}, kGuard}, {{0, 6}, kGuard}, {{0, 9}, kGuard}},
       {6, 0, 7, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is opened anew for each case, so the current frame and the changed area do not
    // carry over from the last one.
    const HFILE file = Open("anim/c.flc", RawFlc(8, 6, {RawFrame({c.chunk})}));
    FillPort(&WorkPort, kGuard);
    EXPECT_EQ(FlcPlayFrames(file, 1), c.result);
    for (const auto& [at, v] : c.pixels)
      EXPECT_EQ(PortGetPixel(&WorkPort, at.x, at.y), v) << at.x << "," << at.y;
    // BLACK clears the work port's 640 x 480; nothing else writes outside the frame.
    if (c.chunk[4] != FLC_BLACK) {
      EXPECT_EQ(GuardDamage(&WorkPort, 8, 6, kGuard), 0);
    }
    if (c.changed.left == 8) {
      // With no change recorded the minimum is still at its starting value, at or beyond the
      // area's width, so the changed rectangle is empty. The 8 in the table is only a marker for
      // this.
      EXPECT_GE(FlcState.minX, FlcState.areaWidth);
    } else if (c.changed.left >= 0) {
      EXPECT_EQ(FlcState.minX, c.changed.left);
      EXPECT_EQ(FlcState.minY, c.changed.top);
      EXPECT_EQ(FlcState.maxX, c.changed.right);
      EXPECT_EQ(FlcState.maxY, c.changed.bottom);
    }
    FlcClose(file);
  }

  // Colour packets: COLOR_64 scales 63 to 252, a count of 0 sets 256 entries, entries past 255
  // are dropped, the flag byte is kept.
  for (PalEntry& e : GamePalette) e = PalEntry{9, 9, 9, 7};
  // The first frame has one packet that skips to entry 5 and sets it to 63, 0, 32, stored as 252,
  // 0, 128. The flag of 7 from the fill above must still be there.
  HFILE file =
      Open("anim/p.flc",
           RawFlc(8, 6,
                  {RawFrame({RawChunk(11, Le(1, 2) + Bytes({5, 1, 63, 0, 32}))}),
                   RawFrame({RawChunk(4, colours256)}), RawFrame({RawChunk(4, past255)})}));
  ASSERT_EQ(FlcPlayFrames(file, 1), 1);
  EXPECT_EQ(GamePalette[5].red, 252);
  EXPECT_EQ(GamePalette[5].blue, 128);
  EXPECT_EQ(GamePalette[5].flag, 7);
  ASSERT_EQ(FlcPlayFrames(file, 2), 1);
  // The red of entry i is byte 3 * i of the data, reduced to 8 bits: entry 100 has 2100, which is
  // stored as 52.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(GamePalette[i].red, (uint8_t)(3 * i * 7)) << i;
  ASSERT_EQ(FlcPlayFrames(file, 3), 1);
  // Entry 249 lies just before the first packet of frame 3, so it keeps the 109 from frame 2.
  EXPECT_EQ(GamePalette[249].red, (uint8_t)(249 * 21));
  EXPECT_EQ(GamePalette[250].red, 0x21);
  EXPECT_EQ(GamePalette[255].green, 0x42);
  FlcClose(file);
}

TEST_F(FlcTest, BadFilesAreRefused) {
  // A sound frame, which the cases cut short or put in a faulty file. The chunk states 52 bytes,
  // so the reader takes 46 + 2 = 48 bytes of data, the whole 8 x 6 picture.
  const std::string frame = RawFrame({RawChunk(16, std::string(48, '\x10'), 52)});
  const struct {
    const char* name;
    std::string file;
    // The expected results of FlcOpen and FlcPlayFrames. Opening refuses a short header or a frame
    // larger than 1024 x 768; the other faults come to light only when frames are read.
    int open, decode;
  } cases[] = {
      {"a short header", std::string(100, '\0'), 0, 0},
      {"a frame wider than the area", RawFlc(1025, 6, {frame}), 0, 0},
      {"a frame taller than the area", RawFlc(8, 769, {frame}), 0, 0},
      {"the first frame past the end", RawFlc(8, 6, {frame}, 0, 100000), 1, 0},
      {"a short frame header", RawFlc(8, 6, {frame.substr(0, 10)}), 1, 0},
      {"a bad frame magic", RawFlc(8, 6, {RawFrame({}, 0xF100)}), 1, 0},
      {"a chunk size below 6", RawFlc(8, 6, {RawFrame({RawChunk(16, "", 3)})}), 1, 0},
      {"chunk data larger than the chunk buffer",
       RawFlc(8, 6, {RawFrame({RawChunk(16, "", 0x7FFFFFF0)})}), 1, 0},
      {"a chunk cut short", RawFlc(8, 6, {frame.substr(0, frame.size() - 5)}), 1, 0},
      {"the frame count beyond the frames", RawFlc(8, 6, {frame}).replace(6, 2, Le(3, 2)), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteC("anim/bad.flc", c.file);
    HFILE file = HFILE_ERROR;
    ASSERT_EQ(FlcOpen(path.c_str(), &file), c.open);
    if (!c.open) {
      EXPECT_FALSE(FlcState.open);
      continue;
    }
    FillPort(&WorkPort, kGuard);
    EXPECT_EQ(FlcPlayFrames(file, 10), c.decode);
    // Only the surroundings are checked, because good frames before the fault may already be
    // drawn: with a stated count of 3 the single real frame decodes first.
    EXPECT_EQ(GuardDamage(&WorkPort, 8, 6, kGuard), 0);
    FlcClose(file);
    EXPECT_EQ(PlayFlc(path.c_str()), 0);
  }
  // Bad files are reported by the result alone, with no message box.
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FlcTest, FrameRanges) {
  const auto frames = Animation(16, 8, 3);
  const HFILE file = Open("anim/r.flc", gwtools::MakeFlcFile(16, 8, 600, frames));
  // One call decodes frames 1 and 2, and the port is left with the second.
  ASSERT_EQ(FlcPlayFrames(file, 2), 1);
  EXPECT_EQ(CountdownCounters[COUNTER_WAIT], 10);  // speed / 60
  EXPECT_EQ(FlcState.currentFrame, 2);
  EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 16, 8) == frames[1].picture.pixels);
  // At or below the current frame nothing is decoded.
  FillPort(&WorkPort, kGuard);
  EXPECT_EQ(FlcPlayFrames(file, 2), 1);
  EXPECT_EQ(FlcPlayFramesAlt(file, 1), 1);
  EXPECT_EQ(FlcState.currentFrame, 2);
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, kGuard), 0);
  // Beyond the frame count only the frames there are; last still becomes the current frame.
  EXPECT_EQ(FlcPlayFrames(file, 100), 1);
  EXPECT_EQ(FlcState.currentFrame, 100);
  EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 16, 8) == frames.back().picture.pixels);
  // 50 is below the current frame of 100, so this succeeds without decoding anything.
  EXPECT_EQ(FlcPlayFrames(file, 50), 1);
  EXPECT_EQ(FlcState.currentFrame, 100);
  // A handle other than the open file's is refused, although 100 would otherwise need no decoding.
  EXPECT_EQ(FlcPlayFrames(file + 1, 100), 0);
  FlcClose(file);
  // The same request that succeeds on an open file fails once it is closed.
  EXPECT_EQ(FlcPlayFrames(file, 100), 0);
}

class FlcPlayer : public FlcTest {
 protected:
  void SetUp() override {
    FlcTest::SetUp();
    uint32_t seed = 9;
    // Each frame is a full BYTE_RUN picture, so a test can tell which frame was drawn last without
    // regard to those before it.
    for (int f = 0; f < 4; ++f)
      frames_.push_back({{FlcChunk::ByteRun}, gwtools::RandomPicture8(seed, 64, 40), {}});
    frames_[0].chunks.insert(frames_[0].chunks.begin(), FlcChunk::Color256);
    frames_[0].palette = RandomPalette(1);
    path_ = WriteC("anim/play.flc", gwtools::MakeFlcFile(64, 40, 0, frames_));
    // A value other than the screen's 0, so that work-port pixels copied from around the frame
    // would show.
    FillPort(&WorkPort, 33);
  }
  // The frame shown on the screen, centred in the 1024 x 768 area.
  std::vector<uint8_t> OnScreen() {
    const w32::TestFrame s = w32::TestCaptureScreen();
    std::vector<uint8_t> out;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) out.push_back(s.At(480 + x, 364 + y));
    // 480 and 364 are the centring offsets, (1024 - 64) / 2 and (768 - 40) / 2.
    return out;
  }
  std::vector<FlcFrame> frames_;
  std::string path_;
};

TEST_F(FlcPlayer, PlaysToTheEndAFrameATick) {
  const DWORD start = timeGetTime();
  EXPECT_EQ(PlayFlc(path_.c_str()), 1);
  // The file states a speed of 0, yet the four frames must not rush past. Only a lower bound is
  // tested, so a slow machine cannot fail it.
  EXPECT_GE(timeGetTime() - start, 300u);
  EXPECT_TRUE(OnScreen() == frames_.back().picture.pixels);
  // Only the frame is shown, not the work port around it.
  const w32::TestFrame s = w32::TestCaptureScreen();
  EXPECT_EQ(s.At(480 + 64, 364), 0);
  EXPECT_EQ(s.At(480, 364 + 40), 0);
  EXPECT_FALSE(FlcState.open);
}

TEST_F(FlcPlayer, AClickEndsItAfterTheCurrentFrame) {
  // The click is queued before playing starts, and still the first frame is decoded and shown
  // before the player ends with success.
  w32::TestInjectButton(0, true, 10, 10);
  w32::TestInjectButton(0, false, 10, 10);
  EXPECT_EQ(PlayFlc(path_.c_str()), 1);
  EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 64, 40) == frames_[0].picture.pixels);
  EXPECT_TRUE(OnScreen() == frames_[0].picture.pixels);
  EXPECT_FALSE(FlcState.open);
}

TEST_F(FlcPlayer, TheStopFlagPlaysNothingAndAMissingFileIsQuiet) {
  FlcStopFlag = 1;
  EXPECT_EQ(PlayFlc(path_.c_str()), 1);
  // With a width and height of 0 no pixel counts as inside, so this checks the whole port.
  EXPECT_EQ(GuardDamage(&WorkPort, 0, 0, 33), 0);
  // Cleared so that the 0 below comes from the missing file; with the flag set PlayFlc answers 1.
  FlcStopFlag = 0;
  EXPECT_EQ(PlayFlc("C:\\anim\\none.flc"), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FlcPlayer, FrameCountAndFirstFrames) {
  WriteC("TestData/Anim/intro.FLC", gwtools::MakeFlcFile(64, 40, 0, frames_));
  // An array and not a literal, because FlcFrameCount writes the .FLC extension into the caller's
  // buffer.
  char name[16] = "intro.xyz";
  EXPECT_EQ(FlcFrameCount(name), 4);
  EXPECT_STREQ(name, "intro.FLC");
  char missing[16] = "gone";
  EXPECT_EQ(FlcFrameCount(missing), 0);
  EXPECT_FALSE(FlcState.open);

  int32_t first = 0, count = 0;
  int16_t colour = -1;
  FillPort(&WorkPort, 77);
  ASSERT_EQ(FlcShowFirstFrames(path_.c_str(), &first, &count, &colour), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 4);
  // The port holds the second frame, so two frames were decoded, and the colour returned is the
  // most frequent one of the port in that state.
  EXPECT_TRUE(PortRect(&WorkPort, 0, 0, 64, 40) == frames_[1].picture.pixels);
  EXPECT_EQ(colour, MostFrequentColor(&WorkPort));
  // Here the whole 640 x 480 of the work port is shown from the corner, unlike PlayFlc, which
  // shows the centred frame alone.
  EXPECT_EQ(w32::TestCaptureScreen().pixels, PortRect(&WorkPort, 0, 0, 640, 480));
  EXPECT_FALSE(FlcState.open);
  EXPECT_EQ(FlcShowFirstFrames("C:\\anim\\none.flc", &first, &count, &colour), 0);
}

}  // namespace
}  // namespace imagestest
