// PCX pictures and run-length images: round trips through our writers, bad files, and the
// picture loaders by name, index and kind.
#include <cstring>

#include "ImagesEnv.h"

namespace imagestest {
namespace {

// The pixel memory of GeneralPort serves as the file buffer that PcxLoad and PcxOverlay take as
// their third argument, so a test that calls them must not keep pixels of its own there.
uint8_t* General() { return GetBaseAddr(&GeneralPort); }

// Needs 256 colours in pal. The ASSERT macros return from this helper alone, so a mismatch reports
// its first bad entry and the calling test carries on with its next statement.
void ExpectPalette(const std::vector<Rgb>& pal, uint8_t flag) {
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(GamePalette[i].red, pal[i][0]) << i;
    ASSERT_EQ(GamePalette[i].green, pal[i][1]) << i;
    ASSERT_EQ(GamePalette[i].blue, pal[i][2]) << i;
    ASSERT_EQ(GamePalette[i].flag, flag) << i;
  }
}

// Fills the palette with a pattern that PaletteMarked looks for later. Call it before the load
// under test, since the pair only shows what happened in between.
void MarkPalette() {
  for (PalEntry& e : GamePalette) e = PalEntry{1, 2, 3, 4};
}

// One changed entry is enough for false, so this tells a palette that was left alone from one that
// was replaced in part.
bool PaletteMarked() {
  for (const PalEntry& e : GamePalette)
    if (e.red != 1 || e.green != 2 || e.blue != 3 || e.flag != 4) return false;
  return true;
}

// A PCX file of our own bytes: the window, the bytes per line, the codes and a palette.
std::string RawPcx(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax, uint16_t bytesPerLine,
                   const std::vector<uint8_t>& codes) {
  // The header is 128 bytes of zeros before the fields are set, so a field not written below, such
  // as the plane count at byte 65, stays 0.
  std::string s(128, '\0');
  // Header numbers are 16 bits, low byte first: 32000 is 0x7D00 and is stored as 00 7D.
  auto set16 = [&](size_t at, int v) {
    s[at] = (char)(v & 0xFF);
    s[at + 1] = (char)((v >> 8) & 0xFF);
  };
  s[0] = 10, s[1] = 5, s[2] = 1, s[3] = 8;
  // The window's maxima are inclusive: xmin 0 and xmax 3 describe rows of 4 pixels. The caller
  // passes bytesPerLine separately, so it may contradict the window.
  set16(4, xmin), set16(6, ymin), set16(8, xmax), set16(10, ymax), set16(66, bytesPerLine);
  s.append(codes.begin(), codes.end());
  // The marker byte 12 and the 768 palette bytes close the file, so the palette can be found by
  // counting 769 bytes back from the end.
  s.push_back(12);
  // Palette entry 0 becomes 0, 1, 2, which differs from the colours MarkPalette writes; a load of
  // this palette therefore makes PaletteMarked false.
  for (int i = 0; i < 768; ++i) s.push_back((char)(i % 251));
  return s;
}

// A run-length image of our own bytes: count, colours, width, height and codes.
std::string RawRun(int colours, int tableEntries, int w, int h, const std::vector<uint8_t>& codes) {
  // colours is the count written in the file, and tableEntries is how many entries really follow.
  // RawRun(200, 10, ...) announces 600 bytes of table and supplies 30.
  std::string s;
  s.push_back((char)(colours & 0xFF));
  s.push_back((char)(colours >> 8));
  for (int i = 0; i < 3 * tableEntries; ++i) s.push_back((char)i);
  s.push_back((char)(w & 0xFF));
  s.push_back((char)(w >> 8));
  s.push_back((char)(h & 0xFF));
  s.push_back((char)(h >> 8));
  s.append(codes.begin(), codes.end());
  return s;
}

// Writes, loads and compares one picture per width. The widths 63, 64 and 65 lie around 63, the
// largest count that the six bits of a PCX run code can hold.
TEST_F(ImagesTest, PcxRoundTripsEvenAndOddWidths) {
  uint32_t seed = 5;
  const auto pal = RandomPalette(9);
  for (int w : {1, 2, 7, 63, 64, 65, 333, 640}) {
    // The height varies with the width: 1 gives 8 rows, 64 gives 61 and 640 gives 19.
    const int h = 1 + (w * 7) % 97;
    const Picture8 pic = gwtools::RandomPicture8(seed, w, h);
    const std::string path = WriteC("pics/p.pcx", gwtools::MakePcxFile(pic, pal));
    // The port is refilled for every width, because the check for stray writes below compares the
    // pixels outside the picture with 0xEE.
    FillPort(&PicPort, 0xEE);
    ASSERT_EQ(PcxLoad(path.c_str(), &PicPort, General()), 1);
    EXPECT_EQ(PortRect(&PicPort, 0, 0, w, h), pic.pixels) << w;
    // An odd width is stored padded to even; the pad byte is decoded with its row, nothing else
    // past the picture is touched.
    const int bytesPerLine = (w + 1) & ~1;
    EXPECT_EQ(GuardDamage(&PicPort, bytesPerLine, h, 0xEE), 0) << w;
    if (bytesPerLine > w) {
      // The pad column reads 0 and no longer 0xEE, which shows that the pad byte was really
      // decoded into the port. For width 7 that is column 7.
      EXPECT_EQ(PortRect(&PicPort, w, 0, 1, h), std::vector<uint8_t>(h, 0));
    }
    // A load sets the flag of every palette entry to 1 along with its colour.
    ExpectPalette(pal, 1);
  }
}

TEST_F(ImagesTest, PcxRunSurplusStaysInsideThePort) {
  // Rows of 4 pixels; row 0 is one run of 6, row 1 four single pixels.
  const std::string file = RawPcx(0, 0, 3, 1, 4, {0xC6, 0x11, 0x22, 0x23, 0x24, 0x25});
  const std::string path = WriteC("pics/run.pcx", file);
  std::vector<uint8_t> buffer(file.size());
  // A port 16 wide has room for all six pixels of the run; one 5 wide takes five, and the sixth
  // must be dropped.
  for (int width : {16, 5}) {
    MemPort port(width, 4, 16, 0x99);
    // The buffer is exactly as large as the file, which must be enough.
    ASSERT_EQ(PcxLoadSized(path.c_str(), port.get(), buffer.data(), (int32_t)buffer.size()), 1);
    for (int x = 0; x < 8; ++x) {
      // The surplus lies after the row's end, inside the port; the next row starts at its start.
      const uint8_t want0 = x < std::min(6, width) ? 0x11 : 0x99;
      EXPECT_EQ(port.At(x, 0), want0) << width << " " << x;
      // Row 1 starts with 0x22. If the surplus of row 0 were carried over, it would start with
      // 0x11 and the four single pixels would shift.
      EXPECT_EQ(port.At(x, 1), x < 4 ? 0x22 + x : 0x99) << width << " " << x;
    }
    EXPECT_TRUE(port.GuardsIntact());
  }
}

TEST_F(ImagesTest, PcxOverlayKeepsColourZeroAndThePalette) {
  uint32_t seed = 11;
  Picture8 pic = gwtools::RandomPicture8(seed, 101, 37);
  // Every third pixel becomes 0. As 101 is not a multiple of 3, the zeros move to other columns
  // from row to row.
  for (size_t i = 0; i < pic.pixels.size(); i += 3) pic.pixels[i] = 0;
  for (int x = 0; x < 101; ++x) pic.pixels[(size_t)5 * 101 + x] = 0;  // a row of one run of 0
  const std::string path = WriteC("pics/o.pcx", gwtools::MakePcxFile(pic, RandomPalette(2)));
  // The background is written straight into the port's memory, so a row begins at y times the
  // pitch, not at y times the picture's width.
  uint8_t* base = GetBaseAddr(&WorkPort);
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 102; ++x) base[(size_t)y * WorkPort.pitch + x] = (uint8_t)(x + 3 * y) | 1;
  // The palette is marked just before the overlay, which must draw pixels without loading the
  // file's colours.
  MarkPalette();
  PcxOverlay(path.c_str(), &WorkPort, General());
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 101; ++x) {
      // A picture value of 0 must leave the background. That background is always odd because of
      // the | 1, so it is never 0 and a written 0 would show.
      const uint8_t v = pic.At(x, y);
      ASSERT_EQ(PortGetPixel(&WorkPort, x, y), v ? v : (uint8_t)((x + 3 * y) | 1)) << x << "," << y;
    }
  // The pad byte of the odd width is 0 too.
  EXPECT_EQ(PortGetPixel(&WorkPort, 101, 0), (uint8_t)(101 | 1));
  EXPECT_TRUE(PaletteMarked());
}

TEST_F(ImagesTest, BadPcxFilesAreRefusedOrClipped) {
  uint32_t seed = 3;
  const Picture8 pic = gwtools::RandomPicture8(seed, 12, 6);
  // An intact 12 x 6 file from which the first cases are made, by giving too small a buffer or
  // cutting the file off early.
  const std::string good = gwtools::MakePcxFile(pic, RandomPalette(4));
  std::vector<uint8_t> twoRows;  // literal pixels below 0xC0
  for (int i = 0; i < 24; ++i) twoRows.push_back((uint8_t)(i + 1));
  // The data runs up to the palette, so the marker byte before it is the next pixel.
  std::vector<uint8_t> drawn = twoRows;
  // With 24 codes in rows of 12, rows 0 and 1 are full, and the marker value 12 lands at column 0
  // of row 2. That makes 25 drawn pixels.
  drawn.push_back(12);
  // Result 0 means refused and 1 means loaded, even if the pixel data ran out or was clipped. A
  // file of 128 + 767 bytes is one short of a header and a palette, so it is refused.
  const struct {
    const char* name;
    std::string file;
    int capacity;  // 0: the file's size
    int result;
    int drawnPixels;  // the leading pixels of `drawn` that the rows get; -1 not checked
  } cases[] = {
      {"larger than the buffer", good, (int)good.size() - 1, 0, 0},
      {"empty", "", 0, 0, 0},
      {"header only", good.substr(0, 128), 0, 0, 0},
      {"short of its palette", good.substr(0, 128 + 767), 0, 0, 0},
      {"codes for two of six rows", RawPcx(0, 0, 11, 5, 12, twoRows), 0, 1, 25},
      {"a run without its value", RawPcx(0, 0, 11, 0, 12, {0x05, 0xC7}), 0, 1, -1},
      {"a window far larger than the port",
       RawPcx(0, 0, 32000, 32000, 0, std::vector<uint8_t>(4000, 0xFF)), 0, 1, -1},
      {"an empty window", RawPcx(5, 5, 4, 4, 12, twoRows), 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteC("pics/bad.pcx", c.file);
    // At least one byte is allocated, so that data() gives a real address for the empty file too;
    // the capacity passed is still 0.
    std::vector<uint8_t> buffer(std::max<size_t>(c.file.size(), 1));
    const int capacity = c.capacity ? c.capacity : (int)c.file.size();
    MemPort port(16, 8, 16, 0x99);
    MarkPalette();
    EXPECT_EQ(PcxLoadSized(path.c_str(), port.get(), buffer.data(), capacity), c.result);
    // A refused file must leave the palette as it was, and an accepted one must replace it, even
    // when its window is empty and no pixel is drawn.
    EXPECT_EQ(PaletteMarked(), c.result == 0);
    EXPECT_TRUE(port.GuardsIntact());
    if (c.drawnPixels >= 0) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
          // The index counts in picture rows of 12, not port rows of 16. Position (0, 2) gives 24,
          // the last of the 25 pixels. Columns 12 to 15 belong to no picture row and must stay
          // 0x99.
          const int i = y * 12 + x;
          ASSERT_EQ(port.At(x, y), x < 12 && i < c.drawnPixels ? drawn[i] : 0x99) << x << "," << y;
        }
    }
    // The overlay path gets the same files and capacities on a fresh port. Only its bounds are
    // checked, not its pixels.
    MemPort overlay(16, 8, 16, 0x99);
    PcxOverlaySized(path.c_str(), overlay.get(), buffer.data(), capacity);
    EXPECT_TRUE(overlay.GuardsIntact());
  }
}

TEST_F(ImagesTest, APictureThatDoesNotOpenEndsTheProgram) {
  // In these tests the end of the program arrives as an exception, so the test can go on and look
  // at the message box.
  EXPECT_THROW(PcxLoad("C:\\pics\\none.pcx", &PicPort, General()), w32::ExitCalled);
  // This has to be an ASSERT: back() on an empty list would be undefined.
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "(E0) - Cannot find file:C:\\pics\\none.pcx");
}

TEST_F(ImagesTest, RunImagesRoundTripWithSkips) {
  uint32_t seed = 21;
  // A run code holds its count in seven bits, up to 127, and a skip holds it in one byte, up to
  // 255. So 128 and 300 each pass a limit that 127 and 255 just meet.
  for (int w : {1, 5, 127, 128, 255, 300}) {
    const int h = 2 + w % 13;
    Picture8 pic = gwtools::RandomPicture8(seed, w, h);
    // The key is the colour the writer turns into skips. Taking it from the picture makes sure it
    // occurs.
    const uint8_t key = pic.pixels[0];
    for (int x = 0; x < w; ++x) pic.pixels[x] = key;  // the first row is one skip
    std::vector<Rgb> colours = RandomPalette(w);
    // The colour count follows the width: 255 keeps 255 entries, and 300 keeps 43.
    colours.resize((size_t)(w % 257));
    const std::string path = WriteC("pics/r.img", gwtools::MakeRunImage(pic, colours, key));
    FillPort(&ButtonPort, 0xEE);
    ASSERT_EQ(LoadRunImage(path.c_str(), &ButtonPort), 1) << w;
    // A skip writes nothing, so wherever the picture holds the key, in any row, the port must
    // still show its 0xEE fill.
    std::vector<uint8_t> want = pic.pixels;
    for (uint8_t& v : want)
      if (v == key) v = 0xEE;
    EXPECT_EQ(PortRect(&ButtonPort, 0, 0, w, h), want) << w;
    EXPECT_EQ(GuardDamage(&ButtonPort, w, h, 0xEE), 0);
    // The loader leaves the count, size and colour table of the last image in globals, which the
    // following checks read.
    EXPECT_EQ(RunImageColourCount, (int)colours.size());
    EXPECT_EQ(RunImageWidth, w);
    EXPECT_EQ(RunImageHeight, h);
    if (!colours.empty()) {
      EXPECT_EQ(memcmp(RunImageColours, colours.data(), colours.size() * 3), 0);
    }
  }
}

TEST_F(ImagesTest, BadRunImagesAreRefusedOrClipped) {
  const uint8_t kUntouched = 0x99;
  // The five-byte file has a count and one colour but no width or height; it would need at least 9
  // bytes. Files whose codes merely run out are accepted, and what was decoded before the end
  // stays.
  const struct {
    const char* name;
    std::string file;
    int result;
    // In a 4-wide image the run 0x0A, 0x33 asks for ten pixels: four fill row 0, the other six are
    // dropped, and the next code starts row 1. A skip of 200 likewise ends at its row.
    std::vector<std::vector<int>> rows;  // expected start of rows 0..; -1 untouched
  } cases[] = {
      {"more than 256 colours", RawRun(257, 257, 2, 1, {0x02, 0x05}), 0, {{-1, -1}}},
      {"too short for its size", std::string("\x01\x00\x01\x02\x03", 5), 0, {{-1}}},
      {"colour table cut short", RawRun(200, 10, 2, 1, {}), 0, {{-1}}},
      {"a run passing the width",
       RawRun(0, 0, 4, 2, {0x0A, 0x33, 0x83, 1, 2, 3, 0x01, 9}),
       1,
       {{0x33, 0x33, 0x33, 0x33, -1, -1}, {1, 2, 3, 9, -1}}},
      {"a skip passing the width",
       RawRun(0, 0, 4, 2, {0x80, 200, 0x04, 7}),
       1,
       {{-1, -1, -1, -1}, {7, 7, 7, 7, -1}}},
      {"wider than the port", RawRun(0, 0, 40, 1, {0x28, 5}), 1, {std::vector<int>(16, 5)}},
      {"taller than the port", RawRun(0, 0, 1, 20, std::vector<uint8_t>(40, 6)), 1,
       std::vector<std::vector<int>>(8, {6, -1})},
      {"codes for one of three rows",
       RawRun(0, 0, 2, 3, {0x02, 4}),
       1,
       {{4, 4}, {-1, -1}, {-1, -1}}},
      {"a literal cut short", RawRun(0, 0, 5, 1, {0x85, 1, 2}), 1, {{1, 2, -1, -1, -1}}},
      {"a run without its value", RawRun(0, 0, 5, 2, {0x01, 3, 0x04}), 1, {{3, -1}, {-1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteC("pics/bad.img", c.file);
    MemPort port(16, 8, 20, kUntouched);
    EXPECT_EQ(LoadRunImage(path.c_str(), port.get()), c.result);
    EXPECT_TRUE(port.GuardsIntact());
    for (size_t y = 0; y < c.rows.size(); ++y)
      for (size_t x = 0; x < c.rows[y].size(); ++x)
        EXPECT_EQ(port.At((int)x, (int)y), c.rows[y][x] < 0 ? kUntouched : c.rows[y][x])
            << x << "," << y;
  }
  // A file larger than the GENERAL port's pixel area.
  const std::string path =
      WriteC("pics/huge.img", RawRun(0, 0, 1, 1, std::vector<uint8_t>(1472 * 736, 1)));
  // Count, width and height add six bytes to the 1472 * 736 codes. The image itself is only 1 x 1,
  // so the refusal comes from the file's size, not the picture's.
  MemPort port(16, 8, 16, kUntouched);
  EXPECT_EQ(LoadRunImage(path.c_str(), port.get()), 0);
  EXPECT_EQ(port.At(0, 0), kUntouched);
}

// Puts two random 640 x 480 pictures on disk and enters them in the name table, so that the tests
// can tell by its pixels which picture reached which port.
class PictureLoaders : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    uint32_t seed = 77;
    for (int i = 0; i < 2; ++i) {
      pics_[i] = gwtools::RandomPicture8(seed, 640, 480);
      WriteC(i == 0 ? "pics/a.pcx" : "pics/b.pcx",
             gwtools::MakePcxFile(pics_[i], RandomPalette(i)));
    }
    // The table holds names without an extension; the loaders add ".pcx" themselves.
    PictureNames[0] = "C:\\pics\\a";
    PictureNames[1] = "C:\\pics\\b";
    PictureNames[2] = nullptr;
    // The table gets a pointer into longName_, which is a member so that the text lives as long as
    // the test.
    PictureNames[3] = longName_.c_str();
  }
  // Clears PIC, the work port, PRISTINE, BUTTON and the screen.
  void ClearAll() {
    for (Port* p : {&PicPort, &WorkPort, &PristinePort, &ButtonPort, &ScreenBufferPort})
      FillPort(p, 0);
    // The screen is cleared by copying ScreenBufferPort to it, so this must follow the loop that
    // fills that port with 0.
    BitBlit(&ScreenPort, 0, 0, 640, 480, &ScreenBufferPort, 0, 0);
  }
  bool Shows(Port* p, int i) { return PortRect(p, 0, 0, 640, 480) == pics_[i].pixels; }
  bool ScreenShows(int i) { return w32::TestCaptureScreen().pixels == pics_[i].pixels; }
  // Stricter than !Shows: a port that was only partly overwritten fails both checks.
  bool Blank(Port* p) { return PortRect(p, 0, 0, 640, 480) == std::vector<uint8_t>(640 * 480, 0); }

  Picture8 pics_[2];
  // 303 characters, too long for PictureName.
  std::string longName_ = "C:\\" + std::string(300, 'n');
};

TEST_F(PictureLoaders, KindsCopyPicToTheirPorts) {
  const struct {
    int16_t kind;
    bool screen, work, pristine, button;
  } cases[] = {{0, true, false, false, false}, {1, true, true, true, false},
               {2, false, true, false, false}, {3, false, false, true, false},
               {4, false, false, false, true}, {5, false, false, false, false},
               {9, false, false, false, false}};
  // LoadPicture takes no name; it reads the file to load from the global PictureName.
  snprintf(PictureName, sizeof PictureName, "C:\\pics\\a");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this, a port filled by an earlier kind would still show the picture.
    ClearAll();
    ASSERT_EQ(LoadPicture(c.kind), 1);
    EXPECT_TRUE(Shows(&PicPort, 0));
    EXPECT_EQ(ScreenShows(0), c.screen);
    EXPECT_EQ(Shows(&WorkPort, 0), c.work);
    EXPECT_EQ(Shows(&PristinePort, 0), c.pristine);
    EXPECT_EQ(Shows(&ButtonPort, 0), c.button);
    // The work port must hold the whole picture or nothing at all.
    EXPECT_EQ(Blank(&WorkPort), !c.work);
  }
}

TEST_F(PictureLoaders, ByIndexKeepsCurrentPictureUnderARequester) {
  ClearAll();
  // Kind 5 loads into PIC and copies to no other port.
  ASSERT_EQ(LoadPictureByIndex(1, 5), 1);
  EXPECT_EQ(CurrentPicture, 1);
  EXPECT_TRUE(Shows(&PicPort, 1));
  RequesterActive = 1;
  ASSERT_EQ(LoadPictureByIndex(0, 5), 1);
  EXPECT_TRUE(Shows(&PicPort, 0));
  EXPECT_EQ(CurrentPicture, 1);
  // Reset before the next checks: with a requester active CurrentPicture would stay 1 anyway, and
  // the check that refused indexes leave it alone would prove nothing.
  RequesterActive = 0;

  // Outside the table or at a null entry nothing is loaded.
  ClearAll();
  // Index 2 is the null entry; the others lie outside the table.
  for (int16_t index : {-1, 2, 26, 300}) {
    EXPECT_EQ(LoadPictureByIndex(index, 1), 0) << index;
    EXPECT_EQ(ShowPicture(index), 0) << index;
    EXPECT_EQ(LoadButtonPicture(index), 0) << index;
  }
  EXPECT_EQ(CurrentPicture, 1);
  EXPECT_TRUE(Blank(&PicPort));

  // A long name is cut so that ".pcx" fits (the file then is not found).
  EXPECT_THROW(LoadPictureByIndex(3, 5), w32::ExitCalled);
  // 251 characters, four for ".pcx" and the closing zero make 256 bytes. The message box shows
  // only the first 127 characters of the path.
  EXPECT_EQ(strlen(PictureName), 251u);
  EXPECT_EQ(BoxTexts().back(),
            "(E0) - Cannot find file:" + (longName_.substr(0, 251) + ".pcx").substr(0, 127));
}

TEST_F(PictureLoaders, ShowAndButtonPictures) {
  ClearAll();
  ASSERT_EQ(ShowPicture(0), 1);
  EXPECT_TRUE(ScreenShows(0));
  EXPECT_TRUE(Shows(&WorkPort, 0));
  EXPECT_TRUE(Shows(&PristinePort, 0));
  EXPECT_EQ(CurrentPicture, 0);
  ASSERT_EQ(ShowPictureAlt(1), 1);
  EXPECT_TRUE(Shows(&PristinePort, 1));
  ASSERT_EQ(LoadButtonPicture(0), 1);
  EXPECT_TRUE(Shows(&ButtonPort, 0));
  // LoadButtonPicture(0) leaves CurrentPicture at the 1 that ShowPictureAlt set.
  EXPECT_EQ(CurrentPicture, 1);
}

TEST_F(PictureLoaders, PcxFileByNameInThePicFolder) {
  WriteC("TestData/Pic/scene.PCX", gwtools::MakePcxFile(pics_[1], RandomPalette(1)));
  // The array has room for the new name, so the loader replaces .bmp with .PCX and also writes the
  // result back here.
  char name[16] = "scene.bmp";
  ClearAll();
  ASSERT_EQ(LoadPcxFile(name, &PristinePort), 1);
  EXPECT_STREQ(name, "scene.PCX");
  EXPECT_TRUE(Shows(&PristinePort, 1));
  // A new extension that does not fit the caller's name is used, but not written back.
  WriteC("TestData/Pic/s.PCX", gwtools::MakePcxFile(pics_[0], RandomPalette(0)));
  // "s.p" and its closing zero fill all four bytes, while "s.PCX" would need six.
  char shortName[4] = "s.p";
  ASSERT_EQ(LoadPcxFile(shortName, &ButtonPort), 1);
  EXPECT_STREQ(shortName, "s.p");
  EXPECT_TRUE(Shows(&ButtonPort, 0));
}

TEST_F(PictureLoaders, BlankScreenClearsToColourOneAndFadesIn) {
  // A grey ramp in which entry i has the value i, so a captured colour tells how far the fade has
  // come.
  for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
  BlankScreen();
  for (Port* p : {&WorkPort, &PristinePort})
    EXPECT_EQ(PortRect(p, 0, 0, 640, 480), std::vector<uint8_t>(640 * 480, 1));
  const w32::TestFrame f = w32::TestCaptureScreen();
  EXPECT_EQ(f.pixels, std::vector<uint8_t>(640 * 480, 1));
  EXPECT_EQ(PaletteFadedIn, 1);
  // Entry 100 shows its full value of 100 on the screen, so the fade ran to its end.
  EXPECT_EQ(f.palette[100][0], 100);
}

}  // namespace
}  // namespace imagestest
