// The drive table, tree walks and pattern searches, and the data-file search built on them.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/platform/Corefile.h"
#include "Core/platform/Corefind.h"
#include "PlatformFixture.h"

namespace {

// A removable, two fixed drives and a CD-ROM, each a temporary folder; C:\WORK is current.
class Finder : public platformtest::Machine {
 protected:
  // Also called by hand between table cases. DataRoot, DataDrive and DriveStrings are globals that
  // a found file overwrites, so they are put back here; otherwise a search that finds nothing
  // would show the values of the hit before it.
  void SetUp() override {
    Use({{'A', "removable"}, {'C', "fixed"}, {'D', "fixed"}, {'E', "cdrom"}}, "9x");
    snprintf(DataRoot, sizeof DataRoot, "\\GullWing\\");
    DataDrive[0] = 0;
    for (auto& p : DriveStrings) p[0] = 0;
    // Putting a file brings the WORK folder into being, which the change of directory below needs.
    Put('C', "WORK/.keep", "");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\WORK"));
  }
  // Hits are numbered from 1, and FindGetHit returns 0 for the number after the last, which ends
  // the loop.
  static std::vector<std::string> Hits() {
    std::vector<std::string> out;
    char path[256];
    for (int n = 1; FindGetHit(path, n); ++n) out.push_back(path);
    return out;
  }
};

TEST_F(Finder, DrivesAreListedInLetterOrderWithTheirTypes) {
  FindEnumDrives();
  ASSERT_EQ(FindDriveCount, 4);
  const char* roots[] = {"A:\\", "C:\\", "D:\\", "E:\\"};
  const int32_t types[] = {DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_FIXED, DRIVE_CDROM};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(FindDriveTable[i].root, roots[i]);
    EXPECT_EQ(FindDriveTable[i].type, types[i]);
  }
  // Slots past the count must read as unused: type -1 and an empty root.
  for (int i = 4; i < FIND_DRIVES; ++i) {
    EXPECT_EQ(FindDriveTable[i].type, -1) << i;
    EXPECT_STREQ(FindDriveTable[i].root, "") << i;
  }
}

TEST_F(Finder, FindDataFileTakesTheFirstFixedDriveHoldingTheFile) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, std::string>> files;
    int result;
    const char* path;
    const char* root;
    const char* drive;
  };
  // A hit is split into DataDrive and DataRoot: D:\Games\GullWing\gwing.PAL gives "D:" and
  // "\Games\GullWing\", with a backslash at both ends. A file in a drive's root has a doubled
  // backslash in its path, yet its folder is a single one. A miss leaves both as SetUp wrote them.
  const Case cases[] = {
      {"in a folder of D",
       {{'D', "Games/GullWing/gwing.PAL"}, {'E', "GWING.pal"}},
       1,
       "D:\\Games\\GullWing\\gwing.PAL",
       "\\Games\\GullWing\\",
       "D:"},
      {"C before D",
       {{'D', "GWING.pal"}, {'C', "Deep/er/GWING.pal"}},
       1,
       "C:\\Deep\\er\\GWING.pal",
       "\\Deep\\er\\",
       "C:"},
      {"the root of D", {{'D', "GWING.pal"}}, 1, "D:\\\\GWING.pal", "\\", "D:"},
      {"removable after fixed",
       {{'A', "Disk/GWING.pal"}, {'E', "GWING.pal"}},
       1,
       "A:\\Disk\\GWING.pal",
       "\\Disk\\",
       "A:"},
      {"never the CD-ROM", {{'E', "GWING.pal"}}, 0, "", "\\GullWing\\", ""},
      {"name and extension must both match",
       {{'C', "GWING.cyc"}, {'C', "GWINGX.pal"}},
       0,
       "",
       "\\GullWing\\",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture runs once for the whole test, so each case rebuilds the drives itself; a file
    // left by an earlier case could otherwise be found.
    TearDown();
    SetUp();
    for (const auto& [drive, rel] : c.files) ASSERT_TRUE(Put(drive, rel, "pal"));
    // The buffer starts with a known text, so that a miss can be seen to leave it alone.
    char out[256] = "GWING";
    EXPECT_EQ(FindDataFile(out, nullptr, ".pal", "GWING"), c.result);
    EXPECT_EQ(Cwd(), "C:\\WORK");
    EXPECT_STREQ(DataRoot, c.root);
    EXPECT_STREQ(DataDrive, c.drive);
    if (c.result) {
      EXPECT_STREQ(out, c.path);
      EXPECT_STREQ(DriveStrings[1], c.drive);
      EXPECT_EQ(Hits().front(), c.path);
    } else {
      EXPECT_STREQ(out, "GWING");
    }
  }
}

TEST_F(Finder, SearchesOfOneTypeAndTheAllFlag) {
  Put('C', "Games/GWING.pal", "p");
  Put('D', "GWING.PAL", "p");
  FindEnumDrives();
  // The filters are spelled in the other case than the files: matching ignores case, while each
  // hit keeps the file's own spelling.
  FindSearchDrives("gwing", ".PAL", nullptr, DRIVE_FIXED, 1);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C:\\Games\\GWING.pal", "D:\\\\GWING.PAL"}));
  char path[256];
  EXPECT_EQ(FindGetHit(path, 0), 0);
  EXPECT_EQ(FindGetHit(path, 3), 0);
  // With all 0 the search ends after the first drive of the type, hit or not.
  ASSERT_TRUE(DeleteFileA("C:\\Games\\GWING.pal"));
  // D still holds GWING.PAL, so the empty list shows both that D was not reached and that the two
  // earlier hits were dropped.
  FindSearchDrives("GWING", ".pal", nullptr, DRIVE_FIXED, 0);
  EXPECT_TRUE(Hits().empty());
  // Every drive, the extension alone.
  Put('E', "x/a.pal", "p");
  // Type -1 takes drives of every type, so the CD-ROM that FindDataFile passes over does count
  // here.
  FindSearchDrives(nullptr, ".pal", nullptr, -1, 1);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"D:\\\\GWING.PAL", "E:\\x\\a.pal"}));
  EXPECT_EQ(Cwd(), "C:\\WORK");
}

TEST_F(Finder, PatternSearchesKeepTheDriveTable) {
  Put('D', "Games/GWING.pal", "p");
  Put('D', "Games/other.pal", "p");
  Put('D', "Games/readme.txt", "p");
  FindEnumDrives();
  FindSearchDrives("GWING", ".pal", "\\Games\\", DRIVE_FIXED, 1);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"D:\\Games\\GWING.pal"}));
  // Without a name the extension decides: GWING.pal and other.pal match, readme.txt does not.
  FindSearchDrives(nullptr, ".pal", "\\Games\\", DRIVE_FIXED, 1);
  EXPECT_EQ(Hits().size(), 2u);
  EXPECT_STREQ(FindDriveTable[1].root, "C:\\");
  EXPECT_STREQ(FindDriveTable[2].root, "D:\\");
  // A null folder and a pattern without a match both give 0.
  EXPECT_EQ(FindMatchPattern(nullptr, ".pal", nullptr, "D:\\"), 0);
  EXPECT_EQ(FindMatchPattern("\\Games\\", ".none", nullptr, "D:\\"), 0);

  char out[256];
  ASSERT_EQ(FindDataFile(out, "\\Games\\", ".pal", "GWING"), 1);
  EXPECT_STREQ(out, "D:\\Games\\GWING.pal");
  EXPECT_STREQ(DataRoot, "\\Games\\");
}

TEST_F(Finder, SortingLooksAtTheFirstLetterOnly) {
  // The list is filled by hand here, so it has to start empty: FindHitCount is both the number of
  // hits and the next free slot.
  FindClearHits();
  const char* paths[] = {"C:\\x\\Bravo.pal", "C:\\y\\alpha.pal", "C:\\Charlie.pal",
                         "C:\\z\\apple.pal"};
  for (const char* p : paths) {
    snprintf(FindHitList[FindHitCount].path, 256, "%s", p);
    FindHitList[FindHitCount++].used = 1;
  }
  EXPECT_EQ(FindSortHits(), 0);
  // The letter compared is that of the file name, not of the path, and case is ignored: by
  // character code the 'B' of Bravo would come before the 'a' of alpha.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"C:\\y\\alpha.pal", "C:\\z\\apple.pal",
                                              "C:\\x\\Bravo.pal", "C:\\Charlie.pal"}));
}

TEST_F(Finder, FiltersAreUpperCasedCopiesAndOverLongOnesMatchNothing) {
  Put('C', "f/ABCDEFGHIJKLMNOPQRST.pal", "p");  // a name of 20 characters
  FindEnumDrives();
  char name[] = "abcdefghijklmnopqrst";
  FindSearchDrives(name, ".pal", nullptr, DRIVE_FIXED, 0);
  EXPECT_EQ(Hits().size(), 1u);
  EXPECT_STREQ(name, "abcdefghijklmnopqrst");
  // The file for the 21-character name does exist, so the empty result comes from the length of
  // the filter; 20 characters still matched above.
  Put('C', "f/ABCDEFGHIJKLMNOPQRSTU.pal", "p");
  FindSearchDrives("abcdefghijklmnopqrstu", ".pal", nullptr, DRIVE_FIXED, 0);
  EXPECT_TRUE(Hits().empty());
  FindSearchDrives("x", ".averyveryverylongext", nullptr, DRIVE_FIXED, 0);
  EXPECT_TRUE(Hits().empty());
  EXPECT_EQ(Cwd(), "C:\\WORK");
}

TEST_F(Finder, DeepTreesLongNamesAndLinkedFoldersAreWalkedSafely) {
  // A chain of folders whose paths pass every limit of the walk, a file at each level, and a
  // link from deep inside back up to the root.
  std::string rel;
  // Each level adds 37 letters, its number and a slash, 39 characters for levels 0 to 9. With
  // "C:\" in front, six levels make 237 characters and the seventh makes 276, past the 255 that a
  // hit may have.
  const std::string segment(37, 's');
  for (int depth = 0; depth < 12; ++depth) {
    rel += segment + std::to_string(depth) + "/";
    Put('C', rel + "GWING.pal", "p");
    Put('C', rel + std::string(200, 'n') + ".pal", "p");
  }
  // Followed, either link would lead the walk from the root into itself again and put "loop" into
  // the paths found.
  ASSERT_EQ(symlink(Host('C', "").c_str(), Host('C', segment + "0/loop").c_str()), 0);
  ASSERT_EQ(symlink(Host('C', "").c_str(), Host('C', "loop").c_str()), 0);
  FindEnumDrives();
  FindSearchDrives("GWING", ".pal", nullptr, DRIVE_FIXED, 0);
  const auto hits = Hits();
  // Only the levels whose folder fits the prefix are examined; nothing through the links.
  ASSERT_FALSE(hits.empty());
  // Each of the 12 levels holds a GWING.pal, so fewer hits show that the walk stopped short of the
  // deepest folders.
  EXPECT_LT(hits.size(), 12u);
  for (const auto& h : hits) {
    EXPECT_LE(h.size(), 255u) << h;
    EXPECT_EQ(h.find("loop"), std::string::npos) << h;
  }
  // The current directory must come back even when the walk gives up on part of the tree.
  EXPECT_EQ(Cwd(), "C:\\WORK");
}

}  // namespace
