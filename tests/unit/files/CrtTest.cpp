// The run-time library: path splitting, case-blind strings, text and binary streams, the _open
// family, gzip streams, the generator, and their use from engine code.
#include <zlib.h>

#include <cerrno>
#include <thread>

#include "Crt.h"
#include "FilesFixture.h"
#include "engine/EngineUse.h"

namespace {

using testsupport::ReadHostFile;

TEST(Splitpath, MicrosoftRules) {
  struct {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"C:\\GullWing\\Data\\GWING.pal", "C:", "\\GullWing\\Data\\", "GWING", ".pal"},
      {"D:\\\\GWING.PAL", "D:", "\\\\", "GWING", ".PAL"},
      {"file.tar.gz", "", "", "file.tar", ".gz"},
      {"\\dir.x\\name", "", "\\dir.x\\", "name", ""},
      {"a/b\\c.d", "", "a/b\\", "c", ".d"},
      {".profile", "", "", "", ".profile"},
      {"C:", "C:", "", "", ""},
      {"C:name.", "C:", "", "name", "."},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
  // Parts longer than their buffers are cut to them; null parts are skipped.
  std::string longPath = "C:\\" + std::string(300, 'd') + "\\" + std::string(300, 'n') + ".e";
  char dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(longPath.c_str(), nullptr, dir, fname, ext);
  // The directory is 302 characters with its two backslashes and the name 300; each is cut to
  // leave room for the closing null.
  EXPECT_EQ(std::strlen(dir), _MAX_DIR - 1u);
  EXPECT_EQ(std::strlen(fname), _MAX_FNAME - 1u);
  EXPECT_STREQ(ext, ".e");

  char path[_MAX_PATH];
  // _makepath puts in the colon, the backslash and the dot that the parts lack.
  _makepath(path, "C", "\\A\\B", "name", "pal");
  EXPECT_STREQ(path, "C:\\A\\B\\name.pal");
}

TEST(CaseBlindStrings, FoldAsMicrosoftDoes) {
  char s[] = "GWing.pal_1";
  EXPECT_STREQ(_strupr(s), "GWING.PAL_1");
  EXPECT_STREQ(_strlwr(s), "gwing.pal_1");
  EXPECT_EQ(_stricmp("Launch.MNU", "launch.mnu"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("abcd", "ABC"), 0);
  // The result depends on the fold: '_' is 0x5F, below 'a' (0x61) but above 'A' (0x41), so folding
  // to upper case would turn the sign.
  EXPECT_LT(_stricmp("_", "A"), 0);  // both folded to lower case: '_' sorts before 'a'
  EXPECT_EQ(_strnicmp("GWING.pal", "gwing.PCX", 6), 0);
  EXPECT_NE(_strnicmp("GWING.pal", "gwing.PCX", 8), 0);
}

TEST(Rand, MicrosoftSequence) {
  crt::srand(1);
  // With seed 1 the first step gives 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
  const int first[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (int v : first) EXPECT_EQ(crt::rand(), v);
  crt::srand(7);
  int a = crt::rand();
  crt::srand(7);
  EXPECT_EQ(crt::rand(), a);
  int fresh = 0;
  // Each thread has its own state: the seed 7 set here does not reach the new thread. The join
  // makes fresh ready to read.
  std::thread([&] { fresh = crt::rand(); }).join();  // a new thread starts from seed 1
  EXPECT_EQ(fresh, 41);
  EXPECT_EQ(EngineRandAfterSeed(1), 41);
}

TEST_F(FilesTest, TextModeReadsCrLfAsLfAndStopsAtCtrlZ) {
  // The literal is split because \x1a followed directly by the a and f of "after" would be read as
  // one longer hex number.
  const std::string bytes = std::string("one\r\ntwo\r\n\rlone\ncr\r\r\nend\x1a") + "after\r\n";
  PutC("Menu/Launch.mnu", bytes);

  crt::FILE* f = crt::fopen("C:\\MENU\\launch.MNU", "r");
  ASSERT_NE(f, nullptr);
  char line[64];
  // A CR is dropped when an LF follows it directly: the lone one stays, and so does the first of
  // the two before the LF in the fourth line. Ctrl-Z ends the text, so "after" is not read.
  const char* lines[] = {"one\n", "two\n", "\rlone\n", "cr\r\n", "end"};
  for (const char* want : lines) {
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, want);
  }
  EXPECT_EQ(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_TRUE(crt::feof(f));
  // Positions are offsets in the file: back to the second line, past its CR LF.
  ASSERT_EQ(crt::fseek(f, 5, SEEK_SET), 0);
  EXPECT_EQ(crt::fgetc(f), 't');
  EXPECT_EQ(crt::ftell(f), 6);
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  // The CR that the reader drops still counts in the position: "two" and its CR LF fill offsets 5
  // to 9.
  EXPECT_EQ(crt::ftell(f), 10);
  EXPECT_EQ(crt::fclose(f), 0);

  f = crt::fopen("C:\\Menu\\Launch.mnu", "rb");  // binary: every byte as it is
  ASSERT_NE(f, nullptr);
  // Four bytes more than the file holds, so the read runs into the end and sets the end-of-file
  // mark checked below.
  std::string got(bytes.size() + 4, '\0');
  EXPECT_EQ(crt::fread(got.data(), 1, got.size(), f), bytes.size());
  got.resize(bytes.size());
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(crt::feof(f));
  crt::fclose(f);

  // A short line buffer reads a long line in pieces.
  f = crt::fopen("C:\\Menu\\Launch.mnu", "rt");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(crt::fgets(line, 3, f), nullptr);
  EXPECT_STREQ(line, "on");
  ASSERT_NE(crt::fgets(line, 3, f), nullptr);
  EXPECT_STREQ(line, "e\n");
  crt::fclose(f);

  char first[16];
  ASSERT_EQ(EngineReadFirstLine("c:\\menu\\launch.mnu", first, sizeof first), 1);
  EXPECT_STREQ(first, "one\n");

  // The same through _open and _read; _filelength counts the bytes in the file.
  int fd = _open("C:\\Menu\\Launch.mnu", _O_RDONLY);
  ASSERT_GE(fd, 3);
  EXPECT_EQ(_filelength(fd), static_cast<long>(bytes.size()));
  char buf[64];
  int n = _read(fd, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "one\ntwo\n\rlone\ncr\r\nend");
  EXPECT_EQ(_read(fd, buf, sizeof buf), 0);
  EXPECT_EQ(_lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(_read(fd, buf, 4), 4);  // CR LF at the edge of a read
  EXPECT_EQ(std::string(buf, 4), "one\n");
  // Four characters took five bytes from the file, as the LF was fetched to complete the CR LF.
  EXPECT_EQ(_lseek(fd, 0, SEEK_CUR), 5);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(_close(fd), -1);
  fd = _open("C:\\Menu\\Launch.mnu", _O_RDONLY | _O_BINARY);
  EXPECT_EQ(_read(fd, buf, sizeof buf), static_cast<int>(bytes.size()));
  _close(fd);
  EXPECT_EQ(_open("C:\\Menu\\none.mnu", _O_RDONLY), -1);
}

TEST_F(FilesTest, TextModeWritesLfAsCrLf) {
  crt::FILE* f = crt::fopen("C:\\Misc\\res.txt", "w");
  EXPECT_EQ(f, nullptr);  // the folder does not exist
  ASSERT_TRUE(CreateDirectoryA("C:\\Misc", nullptr));
  f = crt::fopen("C:\\Misc\\res.txt", "w");
  ASSERT_NE(f, nullptr);
  // The log holds the path with its backslashes doubled, hence four in the literal for each one.
  EXPECT_TRUE(LogHas("\"file-create\"") && LogHas("C:\\\\Misc\\\\res.txt"));
  // The count is of the characters given: "640 480 8" and its LF are 10, though 11 bytes go into
  // the file. With x, CR and LF, ftell then says 14.
  EXPECT_EQ(crt::fprintf(f, "%d %d %d\n", 640, 480, 8), 10);
  EXPECT_EQ(crt::fputs("x\n", f), 0);
  EXPECT_EQ(crt::ftell(f), 14);
  EXPECT_EQ(crt::fclose(f), 0);
  EXPECT_EQ(ReadHostFile(c_ + "/Misc/res.txt"), "640 480 8\r\nx\r\n");

  f = crt::fopen("C:\\Misc\\res.txt", "r");
  ASSERT_NE(f, nullptr);
  int w = 0, h = 0, b = 0;
  EXPECT_EQ(crt::fscanf(f, "%d %d %d", &w, &h, &b), 3);
  // One check for three numbers: 6400000 + 4800 + 8.
  EXPECT_EQ(w * 10000 + h * 10 + b, 6404808);
  EXPECT_EQ(crt::fgetc(f), '\n');  // the character the scanner looked at is still there
  EXPECT_EQ(crt::fgetc(f), 'x');
  crt::fclose(f);

  f = crt::fopen("C:\\Misc\\bin.dat", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fwrite("a\nb", 1, 3, f), 3u);
  crt::fclose(f);
  EXPECT_EQ(ReadHostFile(c_ + "/Misc/bin.dat"), "a\nb");
  f = crt::fopen("C:\\Misc\\bin.dat", "a");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fputc('\n', f), '\n');
  EXPECT_EQ(crt::fgetc(f), EOF);  // opened for appending only
  crt::fclose(f);
  // The LF written earlier in binary stays alone; the one added in text mode gets a CR.
  EXPECT_EQ(ReadHostFile(c_ + "/Misc/bin.dat"), "a\nb\r\n");

  int fd = _open("C:\\Misc\\io.txt", _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 3);
  // As with fprintf, the added CR is not counted: 3 is returned and 4 bytes are written.
  EXPECT_EQ(_write(fd, "1\n2", 3), 3);
  _close(fd);
  EXPECT_EQ(ReadHostFile(c_ + "/Misc/io.txt"), "1\r\n2");
  EXPECT_EQ(_access("C:\\MISC\\IO.TXT", 0), 0);
  EXPECT_EQ(_access("C:\\MISC\\none.TXT", 0), -1);
  EXPECT_EQ(crt::fopen("C:\\Misc\\res.txt", "q"), nullptr);
}

TEST_F(FilesTest, GzipStreamsOpenWindowsPathsAndTheirFilesAreLogged) {
  ASSERT_TRUE(CreateDirectoryA("C:\\Cache", nullptr));
  // The log line checked below has the path with the .. resolved. The 9 in the mode is zlib's
  // compression level.
  gzFile out = crt::gzopen("C:\\Cache\\..\\Cache\\snap.ccp", "wb9");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(LogHas("\"file-create\"") && LogHas("C:\\\\Cache\\\\snap.ccp"));
  EXPECT_EQ(gzwrite(out, "palette", 7), 7);
  // gzclose writes out what is still held back, so it has to come before the file is read.
  EXPECT_EQ(gzclose(out), Z_OK);
  // The new file is found again without regard to case at once.
  gzFile in = crt::gzopen("c:\\CACHE\\SNAP.CCP", "rb");
  ASSERT_NE(in, nullptr);
  // Zeroed, so that the 7 bytes read end as a string.
  char back[16] = {};
  EXPECT_EQ(gzread(in, back, sizeof back), 7);
  EXPECT_STREQ(back, "palette");
  EXPECT_EQ(gzclose(in), Z_OK);

  gzFile more = crt::gzopen("C:\\Cache\\snap.ccp", "ab");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(gzwrite(more, "!", 1), 1);
  EXPECT_EQ(gzclose(more), Z_OK);
  in = crt::gzopen("C:\\Cache\\snap.ccp", "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(gzread(in, back, sizeof back), 8);  // both members, read as one stream
  gzclose(in);

  struct {
    const char* path;
    const char* mode;
    int err;
  } refused[] = {
      {"C:\\Cache\\absent.gz", "rb", ENOENT},
      {"C:\\Cache\\snap.ccp", "r+b", EINVAL},  // zlib reads or writes, never both
      {"C:\\Cache\\snap.ccp", "9", EINVAL},    // neither
      {"C:\\Cache\\snap.ccp", "wx", EEXIST},
  };
  for (const auto& r : refused) {
    // Cleared for each row, so that a number left by an earlier one cannot pass for this one's.
    errno = 0;
    EXPECT_EQ(crt::gzopen(r.path, r.mode), nullptr) << r.mode;
    EXPECT_EQ(errno, r.err) << r.mode;
  }
  // The refused open for reading must not have created the file.
  EXPECT_NE(_access("C:\\Cache\\absent.gz", 0), 0);
}

}  // namespace
