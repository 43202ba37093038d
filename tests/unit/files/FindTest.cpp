// FindFirstFileA and friends: wildcards, folders, links to folders, and a tree walk over them.
#include <unistd.h>

#include <functional>
#include <map>

#include "FilesFixture.h"

namespace {

// Searches a small tree on drive C with FindFirstFileA and FindNextFileA and checks the names,
// their order, the entry data and the errors. SetUp plants files in mixed letter case, a link to a
// folder beside them and a link that leads back up the tree. Names runs one search from first
// entry to close for the pattern tables, while the later tests drive the search themselves to look
// at attributes and to recurse. That links to folders come back without the directory attribute is
// what lets the recursion end.
class FindTest : public FilesTest {
 protected:
  // The base goes first: it makes the folder behind c_ that PutC and the links need.
  void SetUp() override {
    FilesTest::SetUp();
    PutC("F/Alpha.PAL", "12345");
    PutC("F/beta.pal");
    PutC("F/gamma.txt");
    PutC("F/noext");
    PutC("F/Sub/inner.pal");
    ASSERT_EQ(::symlink((c_ + "/F/Sub").c_str(), (c_ + "/F/Link").c_str()), 0);
    ASSERT_EQ(::symlink((c_ + "/F").c_str(), (c_ + "/F/Sub/Up").c_str()), 0);  // a loop
  }

  // Every name a pattern finds, in order; the last error when nothing is found.
  std::vector<std::string> Names(const char* pattern, DWORD* error = nullptr) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return out;
    }
    // FindFirstFileA has already filled fd with the first entry, so it is stored before asking for
    // the next.
    do out.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    // Read before FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return out;
  }
};

using NameList = std::vector<std::string>;

TEST_F(FindTest, WildcardsWithoutRegardToCase) {
  // "*.*" also finds names without a dot, while "*." finds only those without an extension,
  // folders included. The order ignores case, which puts Link between gamma.txt and noext.
  struct {
    const char* pattern;
    NameList names;
  } cases[] = {
      {"C:\\F\\*.*", {".", "..", "Alpha.PAL", "beta.pal", "gamma.txt", "Link", "noext", "Sub"}},
      {"c:\\f\\*", {".", "..", "Alpha.PAL", "beta.pal", "gamma.txt", "Link", "noext", "Sub"}},
      {"C:\\F\\*.pal", {"Alpha.PAL", "beta.pal"}},
      {"C:/f/?ETA.*", {"beta.pal"}},
      {"C:\\F\\NOEXT.*", {"noext"}},
      {"C:\\F\\*.", {".", "..", "Link", "noext", "Sub"}},
      {"C:\\F\\GAMMA.TXT", {"gamma.txt"}},
      {"C:\\F\\a*a.p?l", {"Alpha.PAL"}},
      {"C:\\*", {".keep", "F"}},  // a drive's root has no "." or ".."
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Names(c.pattern), c.names);
  }
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\F\\Sub"));
  EXPECT_EQ(Names("*.pal"), NameList({"inner.pal"}));
  EXPECT_EQ(Names("..\\B*"), NameList({"beta.pal"}));
  // With no backslash after the colon, the pattern is relative to the current folder of C, which
  // is F\Sub.
  EXPECT_EQ(Names("C:*.PAL"), NameList({"inner.pal"}));

  struct {
    const char* pattern;
    DWORD error;
  } fails[] = {
      {"C:\\F\\*.zzz", ERROR_FILE_NOT_FOUND},
      {"C:\\Nope\\*.*", ERROR_PATH_NOT_FOUND},
      {"C:\\F\\gamma.txt\\*", ERROR_PATH_NOT_FOUND},
      {"C:\\F\\", ERROR_FILE_NOT_FOUND},
      {"Q:\\*.*", ERROR_PATH_NOT_FOUND},
      {"A:\\*.*", ERROR_NOT_READY},
  };
  for (const auto& f : fails) {
    SCOPED_TRACE(f.pattern);
    DWORD error = 0;
    EXPECT_TRUE(Names(f.pattern, &error).empty());
    EXPECT_EQ(error, f.error);
  }
}

TEST_F(FindTest, EntriesDescribeFoldersFilesAndLinks) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("C:\\F\\*.*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::map<std::string, WIN32_FIND_DATAA> seen;
  do seen[fd.cFileName] = fd;
  while (FindNextFileA(h, &fd));
  FindClose(h);
  EXPECT_TRUE(seen["."].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(seen[".."].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(seen["Sub"].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(seen["Link"].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(seen["Alpha.PAL"].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(seen["Alpha.PAL"].nFileSizeLow, 5u);
  EXPECT_EQ(seen["Alpha.PAL"].nFileSizeHigh, 0u);
  EXPECT_NE(seen["Alpha.PAL"].ftLastWriteTime.dwHighDateTime, 0u);

  // The handle was closed above, so both calls must refuse it.
  EXPECT_FALSE(FindNextFileA(h, &fd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(h));
}

// The walk a drive search makes: change into each folder, list "*.*", come back with "..". The
// links to folders (one of them back up the tree) must not be followed.
TEST_F(FindTest, TreeWalkEndsDespiteLinkLoop) {
  std::vector<std::string> files;
  int levels = 0;
  std::function<void()> walk = [&]() {
    // Counts folders entered and is never lowered, so a followed loop fails here soon. The tree
    // needs 3: the root, F and Sub.
    ASSERT_LT(++levels, 50);
    char cur[MAX_PATH];
    GetCurrentDirectoryA(sizeof cur, cur);
    WIN32_FIND_DATAA fd;
    std::vector<std::string> subdirs;
    HANDLE h = FindFirstFileA("*.*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Skips "." and "..", which would send the walk round in place or back up.
        if (fd.cFileName[0] != '.') subdirs.push_back(fd.cFileName);
      } else {
        // At the root cur already ends in a backslash, hence the doubled one in "C:\\.keep".
        files.push_back(std::string(cur) + "\\" + fd.cFileName);
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    // Subfolders are visited only after the search is closed, so a folder's files come before
    // those below it.
    for (const std::string& s : subdirs) {
      ASSERT_TRUE(SetCurrentDirectoryA(s.c_str()));
      walk();
      ASSERT_TRUE(SetCurrentDirectoryA(".."));
    }
  };
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  walk();
  EXPECT_EQ(files,
            (NameList{"C:\\\\.keep", "C:\\F\\Alpha.PAL", "C:\\F\\beta.pal", "C:\\F\\gamma.txt",
                      "C:\\F\\Link", "C:\\F\\noext", "C:\\F\\Sub\\inner.pal", "C:\\F\\Sub\\Up"}));
  char cur[MAX_PATH];
  GetCurrentDirectoryA(sizeof cur, cur);
  // Back at the start, so each step down was matched by a "..".
  EXPECT_STREQ(cur, "C:\\");
}

}  // namespace
