// The file layers, data paths, the text and block readers.
#include <cstring>
#include <string>
#include <vector>

#include "Core/display/CoreMessage.h"
#include "Core/platform/Corefile.h"
#include "PlatformFixture.h"
#include "services/Effects.h"

namespace {

// Exercises the file layers on simulated drives: finding a data file, the two families of open,
// read and seek calls, and the line, list and block readers built for particular formats. The path
// code works from global settings, so each test starts with drives C and D, the data root and
// drive letters pointing at D, and C:\WORK as current directory. A test then changes just the
// setting it is about. Where a count is passed by pointer, it holds the wanted amount going in and
// the actual amount coming out. The last test needs child processes, because a bad block file ends
// the program.
class Files : public platformtest::Machine {
 protected:
  void SetUp() override {
    Use({{'C', "fixed"}, {'D', "fixed"}}, "9x");
    // The root carries a backslash at both ends, since paths are built by joining drive, root and
    // folder directly.
    snprintf(DataRoot, sizeof DataRoot, "%s", "\\GullWing\\");
    snprintf(DataDrive, sizeof DataDrive, "D:");
    for (auto& p : DriveStrings) snprintf(p, sizeof p, "D:");
    // The placeholder file brings the folder into being, so that it can become the current
    // directory.
    Put('C', "WORK/.keep", "");
    SetCurrentDirectoryA("C:\\WORK");
  }
};

// ---------------------------------------------------------------- data paths

TEST_F(Files, DataPathJoinsRootFolderAndNameByCode) {
  struct Case {
    int32_t code;
    const char* folder;  // host folder under the data root; "" for none
  };
  // Codes 20 and 23 share a folder. Code 2 and the codes outside the table, 0, 27 and -4, still
  // succeed but add no folder.
  const Case cases[] = {{1, "Obj"},   {2, ""},        {3, "Data"},  {6, "Anim"},   {9, "Wav"},
                        {10, "Menu"}, {11, "Cursor"}, {14, "Misc"}, {18, "Fonts"}, {19, "Sounds"},
                        {20, "Flic"}, {21, "Idx"},    {22, "Midi"}, {23, "Flic"},  {26, "Smk"},
                        {0, ""},      {27, ""},       {-4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string folder = c.folder;
    ASSERT_TRUE(Put('D', "GullWing/" + (folder.empty() ? "" : folder + "/") + "icfont10.chr", "x"));
    char name[256] = "icfont10.chr";
    EXPECT_EQ(DataPath(name, c.code), 1);
    // The folder, then one backslash: a code without a folder gives two in a row.
    EXPECT_EQ(std::string(name), "D:\\GullWing\\" + folder + "\\icfont10.chr");
  }
}

TEST_F(Files, DataPathTriesTheCurrentDirectoryThenTheDataDrive) {
  Put('C', "WORK/GullWing/Menu/Launch.mnu", "here");
  Put('D', "GullWing/Menu/Launch.mnu", "there");
  Put('D', "GullWing/Menu/Only.mnu", "there");
  char name[256] = "Launch.mnu";
  // The name exists in both places, so the result shows the order: current directory first, data
  // drive second.
  ASSERT_EQ(DataPath(name, 10), 1);
  EXPECT_STREQ(name, "C:\\WORK\\GullWing\\Menu\\Launch.mnu");
  char other[256] = "Only.mnu";
  ASSERT_EQ(DataPath(other, 10), 1);
  EXPECT_STREQ(other, "D:\\GullWing\\Menu\\Only.mnu");
  // The last candidate tried is the one the fatal reports name.
  EXPECT_STREQ(ErrorFileName, "D:\\GullWing\\Menu\\Only.mnu");
  char missing[256] = "Nowhere.mnu";
  EXPECT_EQ(DataPath(missing, 10), 0);
  // A failed search leaves the bare name as it was, though full candidates were tried on the way.
  EXPECT_STREQ(missing, "Nowhere.mnu");
  // At a drive's root the current directory gives two backslashes in a row.
  SetCurrentDirectoryA("C:\\");
  Put('C', "GullWing/Menu/Root.mnu", "root");
  char root[256] = "Root.mnu";
  ASSERT_EQ(DataPath(root, 10), 1);
  EXPECT_STREQ(root, "C:\\\\GullWing\\Menu\\Root.mnu");
}

TEST_F(Files, DataPathsThatDoNotFitFailAndLongRootsWork) {
  // An install folder far longer than 55 characters.
  const std::string longFolder(120, 'L');
  snprintf(DataRoot, sizeof DataRoot, "\\%s\\", longFolder.c_str());
  Put('D', longFolder + "/Fonts/f.chr", "x");
  char name[256] = "f.chr";
  ASSERT_EQ(DataPath(name, 18), 1);
  EXPECT_EQ(std::string(name), "D:\\" + longFolder + "\\Fonts\\f.chr");
  // A path of more than 255 characters fails and leaves the name alone.
  std::string tooLong(140, 'n');
  char big[256];
  snprintf(big, sizeof big, "%s", tooLong.c_str());
  // Even on the data drive the path would need 2 + 122 + 6 + 140 = 270 characters: drive, root,
  // "Fonts\" and the name.
  EXPECT_EQ(DataPath(big, 18), 0);
  EXPECT_EQ(std::string(big), tooLong);
}

TEST_F(Files, LocateFileOnDrivesSearchesTheLettersAndKeepsTheOneFound) {
  Use({{'C', "fixed"}, {'D', "fixed"}, {'F', "fixed"}}, "9x");
  snprintf(DriveStrings[1], 4, "D:");
  Put('F', "GullWing/x.dat", "x");
  char path[256] = "\\GullWing\\x.dat";
  // The path goes in without a drive. On success it gets the letter put in front, and DataDrive
  // takes over the same letter for later lookups.
  ASSERT_EQ(LocateFileOnDrives(path), 1);
  EXPECT_STREQ(path, "F:\\GullWing\\x.dat");
  EXPECT_STREQ(DataDrive, "F:");
  char none[256] = "\\GullWing\\none.dat";
  EXPECT_EQ(LocateFileOnDrives(none), 0);
  EXPECT_STREQ(none, "\\GullWing\\none.dat");
  // A search without success empties DataDrive, so the F: found before does not survive it.
  EXPECT_STREQ(DataDrive, "");
}

TEST_F(Files, ChangeExtensionAndSplitPathParts) {
  struct Ext {
    const char* path;
    const char* ext;
    const char* want;
  };
  // The old extension is replaced, and one is appended where there was none. ".PAL" is not taken
  // as equal to ".pal" and is therefore rewritten.
  const Ext exts[] = {
      {"C:\\A\\B.pal", ".CCP", "C:\\A\\B.CCP"}, {"C:\\A\\B.pal", ".pal", "C:\\A\\B.pal"},
      {"C:\\A\\B.PAL", ".pal", "C:\\A\\B.pal"},  // the comparison is case-sensitive
      {"C:\\A\\B", ".MEN", "C:\\A\\B.MEN"},     {"menu.mnu", ".MEN", "menu.MEN"},
  };
  for (const Ext& e : exts) {
    char path[256];
    snprintf(path, sizeof path, "%s", e.path);
    EXPECT_EQ(ChangeExtension(path, e.ext), 1) << e.path;
    EXPECT_STREQ(path, e.want) << e.path;
  }
  // A result that would not fit is refused and the path is kept.
  std::string full = "C:\\" + std::string(248, 'p') + ".a";
  char path[256];
  snprintf(path, sizeof path, "%s", full.c_str());
  // The path has 253 characters. Dropping ".a" and adding ".LONGER" would make 258, more than the
  // 255 that fit beside the terminator.
  EXPECT_EQ(ChangeExtension(path, ".LONGER"), 0);
  EXPECT_EQ(std::string(path), full);

  struct Split {
    const char* path;
    const char *drive, *folder, *name, *ext;
  };
  // The extension runs from the first dot of the file name, so "a.b.c" splits into "a" and ".b.c".
  // Drive and folder keep their colon and backslashes, so the four parts put together give the
  // path again.
  const Split splits[] = {
      {"C:\\GAMES\\GW\\GWING.pal", "C:", "\\GAMES\\GW\\", "GWING", ".pal"},
      {"C:\\a.b.c", "C:", "\\", "a", ".b.c"},
      {"C:\\dir\\noext", "C:", "\\dir\\", "noext", ""},
      {"plain.txt", "", "", "plain", ".txt"},
  };
  for (const Split& s : splits) {
    char d[256], f[256], n[256], x[256];
    EXPECT_EQ(SplitPathParts(s.path, d, f, n, x), 1);
    EXPECT_STREQ(d, s.drive) << s.path;
    EXPECT_STREQ(f, s.folder) << s.path;
    EXPECT_STREQ(n, s.name) << s.path;
    EXPECT_STREQ(x, s.ext) << s.path;
  }
}

// ---------------------------------------------------------------- the OpenFile family

TEST_F(Files, CoreFileSeekOriginsTellAndSize) {
  Put('C', "digits.bin", "0123456789");
  HFILE h;
  ASSERT_EQ(CoreFileOpen("C:\\digits.bin", &h, 1), 1);
  ASSERT_GT(h, 0);
  EXPECT_STREQ(ErrorFileName, "C:\\digits.bin");
  // Origin 1 counts from the beginning, 2 from the end and 3 from the current position. The steps
  // build on each other: -2 from the end of ten bytes reads '8' and leaves position 9, and -5 from
  // there reads '4'.
  struct Step {
    int32_t offset, origin;
    char next;  // the byte read after the seek
    int32_t tell;
  };
  // Each read moves one byte on.
  const Step steps[] = {
      {3, 1, '3', 4}, {-2, 2, '8', 9}, {-5, 3, '4', 5}, {0, 3, '5', 6}, {0, 1, '0', 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.offset * 10 + s.origin);
    EXPECT_EQ(CoreFileSeek(h, s.offset, s.origin), 1);
    char c = 0;
    int32_t n = 1;
    EXPECT_EQ(CoreFileRead(h, &c, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(c, s.next);
    int32_t at = -1;
    EXPECT_EQ(CoreFileTell(h, &at), 1);
    EXPECT_EQ(at, s.tell);
  }
  // The size comes with a seek to the beginning, wherever the position was.
  CoreFileSeek(h, 7, 1);
  int32_t size = 0;
  EXPECT_EQ(CoreFileSize(h, &size), 1);
  EXPECT_EQ(size, 10);
  int32_t at = -1;
  EXPECT_EQ(CoreFileTell(h, &at), 0);  // position 0 reads as a failure
  EXPECT_EQ(at, 0);
  // A read at the end of the file succeeds with nothing read.
  CoreFileSeek(h, 0, 2);
  char buf[4];
  int32_t n = 4;
  EXPECT_EQ(CoreFileRead(h, buf, &n), 1);
  // The end of the file therefore shows only in the count, not in the result.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(CoreFileClose(h), 1);

  Put('C', "empty.bin", "");
  ASSERT_EQ(CoreFileOpen("C:\\empty.bin", &h, 1), 1);
  size = 99;
  // An empty file has its size of 0 stored over the 99, but the result is 0 as well, just as for a
  // failure.
  EXPECT_EQ(CoreFileSize(h, &size), 0);
  EXPECT_EQ(size, 0);
  CoreFileClose(h);

  EXPECT_EQ(CoreFileOpen("C:\\missing.bin", &h, 1), 0);
  EXPECT_EQ(h, HFILE_ERROR);
  EXPECT_EQ(CoreFileOpen("C:\\digits.bin", &h, 0), 0);  // not a mode
  EXPECT_EQ(CoreFileOpen("C:\\digits.bin", &h, 8), 1);  // exists
  EXPECT_EQ(CoreFileLength("C:\\digits.bin"), 10);
  EXPECT_EQ(CoreFileLength("C:\\missing.bin"), 0);
}

TEST_F(Files, CoreFileModesCreateTruncateAndWriteOnly) {
  HFILE h;
  ASSERT_EQ(CoreFileOpen("C:\\new.bin", &h, 6), 1);
  int32_t n = 5;
  EXPECT_EQ(CoreFileWrite(h, "hello", &n), 1);
  EXPECT_EQ(n, 5);
  CoreFileClose(h);
  EXPECT_EQ(Get('C', "new.bin"), "hello");
  // Mode 3 opens for writing only.
  ASSERT_EQ(CoreFileOpen("C:\\new.bin", &h, 3), 1);
  char c;
  n = 1;
  EXPECT_EQ(CoreFileRead(h, &c, &n), 0);
  // The count is set afresh because the failed read may have changed it.
  n = 1;
  EXPECT_EQ(CoreFileWrite(h, "J", &n), 1);
  CoreFileClose(h);
  // Opening with mode 3 does not truncate: the one byte replaces the 'h' and the rest stays.
  EXPECT_EQ(Get('C', "new.bin"), "Jello");
  // Mode 6 truncates.
  ASSERT_EQ(CoreFileOpen("C:\\new.bin", &h, 6), 1);
  CoreFileClose(h);
  EXPECT_EQ(Get('C', "new.bin"), "");

  EXPECT_EQ(WriteWholeFile("C:\\whole.bin", "0123456789", 10), 1);
  // One byte more than is read, and zeroed, so that the three bytes form a terminated string.
  char part[4] = {};
  EXPECT_EQ(ReadFileAt("C:\\whole.bin", part, 6, 3), 1);
  EXPECT_STREQ(part, "678");
  // The file has 10 bytes, so offset 11 lies behind its end.
  EXPECT_EQ(ReadFileAt("C:\\whole.bin", part, 11, 1), 0);
  EXPECT_EQ(ReadFileAt("C:\\nothere.bin", part, 0, 1), 0);
  EXPECT_EQ(CoreDeleteFile("C:\\whole.bin"), TRUE);
  EXPECT_EQ(CoreFileLength("C:\\whole.bin"), 0);
}

// ---------------------------------------------------------------- the CreateFileA family

TEST_F(Files, WinFileOpenForReadingCreatesAMissingFile) {
  HANDLE h = WinFileOpen("C:\\made.dat", 1);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(ErrorFileName, "C:\\made.dat");
  DWORD size = 7;
  // This family reports success for an empty file, where CoreFileSize returns 0.
  EXPECT_EQ(WinFileSize(h, &size, nullptr), 1);
  EXPECT_EQ(size, 0u);
  char buf[4];
  DWORD n = sizeof buf;
  EXPECT_EQ(WinFileRead(h, buf, &n), 1);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WinFileClose(h));
  EXPECT_EQ(Get('C', "made.dat"), "");
  EXPECT_EQ(WinFileOpen("C:\\made.dat", 0), INVALID_HANDLE_VALUE);
  // Creating a missing file needs a drive that exists, so this open still fails.
  EXPECT_EQ(WinFileOpen("Q:\\nodrive.dat", 1), INVALID_HANDLE_VALUE);

  // Mode 6 creates or truncates for writing; seek and tell with and without the high part.
  h = WinFileOpen("C:\\made.dat", 6);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  n = 6;
  EXPECT_EQ(WinFileWrite(h, "abcdef", &n), 1);
  EXPECT_EQ(n, 6u);
  // The origin codes match those of the other family: 1 is the beginning and 2 the end, so -1 from
  // the end of six bytes gives 5.
  EXPECT_EQ(WinFileSeek(h, 2, nullptr, 1), 1);
  DWORD at = 0;
  // Starts at 5 to show that the call really stores the high half, which is 0 for a small file.
  LONG high = 5;
  EXPECT_EQ(WinFileTell(h, &at, &high), 1);
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(WinFileSeek(h, -1, nullptr, 2), 1);
  EXPECT_EQ(WinFileTell(h, &at, nullptr), 1);
  EXPECT_EQ(at, 5u);
  EXPECT_EQ(WinFileSeek(h, -10, nullptr, 1), 0);  // before the beginning
  WinFileClose(h);
  EXPECT_EQ(Get('C', "made.dat"), "abcdef");
}

TEST_F(Files, WinFileReadLineSplitsAtLineEndsAndStopsAtTheEnd) {
  struct Case {
    std::string bytes;
    int32_t max;
    std::vector<std::string> lines;
  };
  // A CR ends a line and takes a following LF with it, so "\r\r\n" holds two empty lines. 0x1A
  // ends a line too, but a lone LF is ordinary text, as in "b\n". A line longer than max comes in
  // pieces, "abcdefg" with 3 as abc, def, g. The literal with \x1a is split because the b would
  // otherwise be read as another hex digit.
  const Case cases[] = {
      {"ab\rcd\r\n", 80, {"ab", "cd"}},
      {"ab\r\ncd", 80, {"ab", "cd"}},
      {"x\r", 80, {"x"}},  // a final CR gives no endless empty lines
      {"a\x1a"
       "b\n",
       80,
       {"a", "b\n"}},
      {"\r\r\n", 80, {"", ""}},
      {"abcdefg", 3, {"abc", "def", "g"}},
      {"", 80, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Put('C', "lines.txt", c.bytes);
    HANDLE h = WinFileOpen("C:\\lines.txt", 1);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::string> got;
    // Bounds the loop, so that a reader that never reports the end fails the comparison instead of
    // hanging the test.
    for (int guard = 0; guard < 20; ++guard) {
      char buf[81];
      // The filler makes a missing terminator visible: strlen would then run past the reported
      // length.
      memset(buf, '#', sizeof buf);
      int32_t len = c.max;
      if (!WinFileReadLine(h, buf, &len)) {
        EXPECT_EQ(len, 0);
        break;
      }
      EXPECT_EQ(len, static_cast<int32_t>(strlen(buf)));
      got.push_back(buf);
    }
    EXPECT_EQ(got, c.lines);
    WinFileClose(h);
  }
  char buf[4];
  int32_t len = 3;
  EXPECT_EQ(WinFileReadLine(INVALID_HANDLE_VALUE, buf, &len), 0);
}

TEST_F(Files, ConfirmDeleteFileAsksAndNoKeepsTheFile) {
  Put('C', "victim.txt", "v");
  // The answer has to be queued before the call, which asks its question and acts on the reply
  // before it returns.
  w32::TestQueueBoxAnswer(IDNO);
  EXPECT_EQ(ConfirmDeleteFile("C:\\victim.txt", 1), 0);
  EXPECT_EQ(Get('C', "victim.txt"), "v");
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Do you really want to delete\nC:\\victim.txt");
  EXPECT_EQ(boxes[0].caption, "Confirm File Delete");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
  w32::TestQueueBoxAnswer(IDYES);
  EXPECT_NE(ConfirmDeleteFile("C:\\victim.txt", 1), 0);
  EXPECT_EQ(CoreFileLength("C:\\victim.txt"), 0);
  Put('C', "quiet.txt", "q");
  EXPECT_NE(ConfirmDeleteFile("C:\\quiet.txt", 0), 0);
  // Still two boxes: with 0 as second argument the file is deleted without a question.
  EXPECT_EQ(Boxes().size(), 2u);
}

// ---------------------------------------------------------------- text files

TEST_F(Files, ReadScriptLineStripsCommentsAndBlanks) {
  struct Case {
    const char* name;
    std::string text;
    const char* mode;
    int32_t size;
    std::vector<std::string> lines;
  };
  // A run of blanks shrinks to its first character, so "\t\t " leaves a tab but "  " or " \t " a
  // space, and blanks at both ends go. Either ';' or '#' starts a comment anywhere in a line, and
  // lines left empty are skipped. With size 8 a piece holds 7 characters plus the terminator, so
  // 16 letters come as 7 + 7 + 2.
  const Case cases[] = {
      {"the worked example", "  alpha\t\t beta  ;comment\n", "r", 256, {"alpha\tbeta"}},
      {"comments and empty lines",
       "# all comment\n\n \t \n; semi\nx # tail\ny;z\n",
       "r",
       256,
       {"x", "y"}},
      {"runs of blanks", "a  b \t c\t\n", "r", 256, {"a b c"}},
      {"last line without newline", "one\nlast line", "r", 256, {"one", "last line"}},
      {"CR LF in text mode", "one\r\ntwo \r\n\r\n", "r", 256, {"one", "two"}},
      {"CR is ordinary in binary mode", "one\r\n", "rb", 256, {"one\r"}},
      {"an over-long line comes in pieces",
       "abcdefghijklmnop\nq\n",
       "r",
       8,
       {"abcdefg", "hijklmn", "op", "q"}},
      {"empty file", "", "r", 256, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put('C', "script.txt", c.text);
    crt::FILE* f = crt::fopen("C:\\script.txt", c.mode);
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    char line[256];
    for (int guard = 0; guard < 20; ++guard) {
      char* r = ReadScriptLine(line, c.size, f);
      if (!r) break;
      // The result is the caller's own buffer, or null at the end of the file.
      EXPECT_EQ(r, line);
      got.push_back(line);
    }
    EXPECT_EQ(got, c.lines);
    crt::fclose(f);
  }
}

TEST_F(Files, ListFilesKeepEntriesWithTheirLineEnds) {
  // Lines starting with '*' are left out and '~' ends the list, so three entries remain. CR LF has
  // become a single newline by the time an entry is stored.
  Put('C', "list.txt", "* comment\nfirst\r\nsecond\n*another\nthird\n~\nafter the end\n");
  ASSERT_EQ(LoadListFile("C:\\list.txt"), 1);
  EXPECT_EQ(ListFileCount, 3);
  char out[256];
  const char* want[] = {"first\n", "second\n", "third\n"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetListFileEntry(i, out), 1);
    EXPECT_STREQ(out, want[i]);
  }
  // Checked before the two bad indexes, since each of those adds a box.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(GetListFileEntry(3, out), 0);
  EXPECT_EQ(GetListFileEntry(-1, out), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Index out of range index = 3",
                                                  "Index out of range index = -1"}));

  // No more than the table holds; the end of the file ends the list too.
  std::string many;
  // 600 lines are more than the table takes. The load still succeeds, and the surplus is dropped.
  for (int i = 0; i < 600; ++i) many += "entry " + std::to_string(i) + "\n";
  Put('C', "many.txt", many);
  ASSERT_EQ(LoadListFile("C:\\many.txt"), 1);
  EXPECT_EQ(ListFileCount, LIST_FILE_ENTRIES);
  EXPECT_EQ(GetListFileEntry(499, out), 1);
  EXPECT_STREQ(out, "entry 499\n");

  w32::TestClearShownBoxes();
  EXPECT_EQ(LoadListFile("C:\\absent.txt"), 0);
  // A path of 97 characters with no file behind it has to end in the same box as the short one.
  const std::string longPath = "C:\\" + std::string(90, 'x') + ".txt";
  EXPECT_EQ(LoadListFile(longPath.c_str()), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Could not open file", "Could not open file"}));
}

// ---------------------------------------------------------------- block files

std::string BlockFile(int32_t length, const std::string& data) {
  // Four bytes of header text, the length low byte first, then the data. The length is independent
  // of the data so that it can be false, and the cast to unsigned keeps the shifts defined for -1,
  // which becomes four FF bytes.
  std::string s = "HEAD";
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xff);
  return s + data;
}

TEST_F(Files, BlockFilesLoadTheirData) {
  Put('C', "GullWing/wav/beep.vla", BlockFile(5, "hello"));
  // LoadVlaFile gets just "beep" and supplies the rest: the first drive string, the data root, the
  // wav folder and the extension.
  snprintf(DriveStrings[0], 4, "C:");
  ASSERT_EQ(LoadVlaFile("beep"), 1);
  EXPECT_EQ(gBlockLength, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(gBlockData), 5), "hello");
  // Exactly the largest length allowed; one byte more is among the fatal cases further down. A
  // length of 0 is accepted as well.
  const std::string full(BLOCK_DATA_MAX, 'z');
  Put('C', "full.vla", BlockFile(BLOCK_DATA_MAX, full));
  ASSERT_EQ(LoadBlockFile("C:\\full.vla"), 1);
  EXPECT_EQ(gBlockLength, BLOCK_DATA_MAX);
  Put('C', "none.vla", BlockFile(0, ""));
  ASSERT_EQ(LoadBlockFile("C:\\none.vla"), 1);
  EXPECT_EQ(gBlockLength, 0);
}

// Runs a loader in a child; its boxes go to the standard error stream for the match.
void LoadInChild(const char* path) {
  // A death test can match only what the child prints to standard error, so the sink has to be in
  // place before the loader runs.
  w32::SetEffectSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
  LoadBlockFile(path);
}

TEST_F(Files, BadBlockFilesEndTheProgram) {
  // In this style the child starts the test program anew and runs this test up to its own
  // EXPECT_EXIT, so the files it needs are written again on the way.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    const char* text;
  };
  // The bad lengths are one byte above the maximum, -1, and 10 with only three bytes stored. The
  // last file breaks off inside the header. These four share one message, and only the missing
  // file has its own.
  const Case cases[] = {
      {"missing.vla", "", "Could Not Load File C:"},
      {"long.vla", BlockFile(BLOCK_DATA_MAX + 1, std::string(BLOCK_DATA_MAX + 1, 'a')),
       "Could not Read File C:"},
      {"negative.vla", BlockFile(-1, "abc"), "Could not Read File C:"},
      {"short.vla", BlockFile(10, "abc"), "Could not Read File C:"},
      {"header.vla", "HEA", "Could not Read File C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) Put('C', c.name, c.bytes);
    const std::string path = std::string("C:\\") + c.name;
    // The program leaves with exit code 0 even after these errors, so the message text is what
    // tells the cases apart.
    EXPECT_EXIT(LoadInChild(path.c_str()), testing::ExitedWithCode(0), c.text);
  }
}

}  // namespace
