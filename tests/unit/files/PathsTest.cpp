// Windows paths to host paths, the current directory and the lookup cache.
#include <sys/stat.h>
#include <unistd.h>

#include "FilesFixture.h"

namespace {

struct MapCase {
  const char* windows;
  const char* host;  // below drive C's folder ("@d/" for drive D), or null when the path fails
  // Compared only when host is null; the rows that succeed carry 0 as a filler.
  DWORD error;
};

// Gives the tests a small tree on drive C and makes C:\GullWing\Menu the current directory, from
// which the relative rows start.
class PathsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    PutC("GullWing/Menu/Launch.mnu", "menu");
    PutC("GullWing/Data/x.pal");
    // Two names that differ only in case need a host file system that tells them apart. They show
    // which file wins when a Windows name fits both.
    PutC("DUP.TXT");
    PutC("Dup.txt");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\GullWing\\Menu"));
  }
  // Turns a row's short form into a full host path: "@d/launch.mnu" becomes launch.mnu below d_,
  // other names go below c_, and an empty one gives c_ itself without a closing slash.
  std::string Host(const char* rel) const {
    std::string r = rel;
    if (r.rfind("@d/", 0) == 0) return d_ + "/" + r.substr(3);
    return r.empty() ? c_ : c_ + "/" + r;
  }
};

TEST_F(PathsTest, MapsWindowsPathsToHostPaths) {
  // Names that exist take the host's spelling, and parts that do not exist keep the spelling
  // given, as NewDir\New.TXT does below GullWing. Climbing stops at the drive's root: four steps
  // up from two folders deep still leave etc/passwd inside drive C's folder.
  const MapCase cases[] = {
      {"C:\\GULLWING\\menu\\LAUNCH.MNU", "GullWing/Menu/Launch.mnu", 0},
      {"c:/gullwing/menu/launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"C:\\\\GullWing\\\\\\Menu//Launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"C:\\..\\..\\GullWing\\Menu\\Launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"C:\\GullWing\\Menu\\..\\..\\..\\..\\etc\\passwd", "etc/passwd", 0},
      {"C:\\GullWing\\.\\Menu\\.\\Launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"Launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"..\\DATA\\X.PAL", "GullWing/Data/x.pal", 0},
      {"..\\..\\..\\GullWing", "GullWing", 0},
      {"\\gullwing\\menu\\launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"C:launch.mnu", "GullWing/Menu/Launch.mnu", 0},
      {"D:launch.mnu", "@d/launch.mnu", 0},
      {"C:\\GULLWING\\NewDir\\New.TXT", "GullWing/NewDir/New.TXT", 0},
      {"C:\\DUP.TXT", "DUP.TXT", 0},  // the exact name first
      {"C:\\Dup.txt", "Dup.txt", 0},
      {"C:\\dup.TXT", "DUP.TXT", 0},  // else the first of the names that match
      {"C:\\", "", 0},
      {"Q:\\GullWing", nullptr, ERROR_PATH_NOT_FOUND},
      {"A:\\setup.exe", nullptr, ERROR_NOT_READY},
      {"C:\\a<b", nullptr, ERROR_INVALID_NAME},
      {"C:\\a*b", nullptr, ERROR_INVALID_NAME},
      {"1:\\x", nullptr, ERROR_INVALID_NAME},
      {"", nullptr, ERROR_PATH_NOT_FOUND},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.windows);
    std::string host;
    // Cleared for each row, so that the code left by one failure cannot pass for the next one's.
    SetLastError(0);
    bool ok = w32::MapPath(c.windows, host);
    if (c.host) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(host, Host(c.host));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // 300 letters are more than one name may hold and more than MAX_PATH, which is 260.
  std::string longName(300, 'a');
  std::string host;
  EXPECT_FALSE(w32::MapPath(("C:\\" + longName).c_str(), host));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(PathsTest, FullPathsAndTheCurrentDirectory) {
  char buf[MAX_PATH];
  // On success the result leaves out the closing null, 16 here. When the buffer is too small it
  // counts the null too, so a buffer of 16 gets the answer 17.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 16u);
  EXPECT_STREQ(buf, "C:\\GullWing\\Menu");
  EXPECT_EQ(GetCurrentDirectoryA(16, buf), 17u);  // too small: the size needed

  struct {
    const char* in;
    const char* full;
    const char* filePart;
  } cases[] = {
      {"x.pal", "C:\\GullWing\\Menu\\x.pal", "x.pal"},
      {"..\\..", "C:\\", nullptr},
      {"c:\\a\\\\b\\", "C:\\a\\b\\", nullptr},
      {"D:", "D:\\", nullptr},
      {"/A/./B/../C", "C:\\A\\C", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Set to something other than null, so that the null expected for paths without a file part
    // must come from the call.
    char* part = buf;
    DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &part);
    EXPECT_EQ(n, std::strlen(c.full));
    EXPECT_STREQ(buf, c.full);
    if (c.filePart)
      EXPECT_STREQ(part, c.filePart);
    else
      EXPECT_EQ(part, nullptr);
  }

  // Each drive keeps its own current directory; "C:" names C's.
  ASSERT_TRUE(CreateDirectoryA("D:\\Movies", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("d:\\movies"));
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 9u);
  // The drive letter is raised to a capital, but the folder keeps the case it was given in and not
  // the "Movies" on disk.
  EXPECT_STREQ(buf, "D:\\movies");
  std::string host;
  ASSERT_TRUE(w32::MapPath("C:Launch.mnu", host));
  EXPECT_EQ(host, c_ + "/GullWing/Menu/Launch.mnu");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 3u);
  EXPECT_STREQ(buf, "C:\\");

  // Three failures have three codes: a file in place of a folder, a missing last part, and a
  // missing part on the way to it.
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\GullWing\\Menu\\Launch.mnu"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\Nowhere"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\Nowhere\\Deeper"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The comma makes the call fill buf before buf is compared. After the three refusals the current
  // directory is still the root set earlier.
  EXPECT_STREQ((GetCurrentDirectoryA(sizeof buf, buf), buf), "C:\\");
}

TEST_F(PathsTest, HostPathsBackToWindowsForm) {
  std::string win;
  ASSERT_TRUE(w32::HostToWindowsPath(c_ + "/GullWing/Menu/Launch.mnu", win));
  EXPECT_EQ(win, "C:\\GullWing\\Menu\\Launch.mnu");
  ASSERT_TRUE(w32::HostToWindowsPath(d_, win));
  EXPECT_EQ(win, "D:\\");
  // A host path that lies in neither drive's folder has no Windows form.
  EXPECT_FALSE(w32::HostToWindowsPath(dir_.path() + "/elsewhere", win));
}

// Lookups are cached; whatever creates, deletes or renames a file must not leave a stale answer.
TEST_F(PathsTest, CacheFollowsCreateDeleteAndRename) {
  PutC("Data/File.txt", "1");
  std::string host;
  // This lookup comes before the rename on purpose: it puts the old name in the cache, and without
  // it nothing could go stale.
  ASSERT_TRUE(w32::MapPath("C:\\DATA\\FILE.TXT", host));
  EXPECT_EQ(host, c_ + "/Data/File.txt");

  ASSERT_TRUE(MoveFileA("C:\\data\\file.txt", "C:\\data\\Other.txt"));
  ASSERT_TRUE(w32::MapPath("C:\\DATA\\FILE.TXT", host));
  EXPECT_EQ(host, c_ + "/Data/FILE.TXT");  // gone: the name as given
  ASSERT_TRUE(w32::MapPath("C:\\data\\other.TXT", host));
  EXPECT_EQ(host, c_ + "/Data/Other.txt");

  // The lookup before the rename's check found no FILE.TXT any more, so a remembered miss has to
  // be dropped here as well as a remembered hit.
  HANDLE h = CreateFileA("C:\\data\\FILE.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_TRUE(w32::MapPath("C:\\DATA\\file.txt", host));
  EXPECT_EQ(host, c_ + "/Data/FILE.txt");  // the new file took the case given

  ASSERT_TRUE(DeleteFileA("c:\\data\\file.TXT"));
  ASSERT_TRUE(w32::MapPath("C:\\DATA\\file.txt", host));
  EXPECT_EQ(host, c_ + "/Data/file.txt");

  // A renamed folder moves everything below it.
  PutC("Dir/Sub/f.bin");
  ASSERT_TRUE(w32::MapPath("C:\\DIR\\SUB\\F.BIN", host));
  EXPECT_EQ(host, c_ + "/Dir/Sub/f.bin");
  ASSERT_TRUE(MoveFileA("C:\\dir", "C:\\Moved"));
  // With Dir gone, no part of the path matches, so all three keep the case given. An entry left
  // for Sub or f.bin would show as mixed case.
  ASSERT_TRUE(w32::MapPath("C:\\DIR\\SUB\\F.BIN", host));
  EXPECT_EQ(host, c_ + "/DIR/SUB/F.BIN");
  ASSERT_TRUE(w32::MapPath("C:\\MOVED\\SUB\\F.BIN", host));
  EXPECT_EQ(host, c_ + "/Moved/Sub/f.bin");

  // A change of case only is a rename too.
  ASSERT_TRUE(MoveFileA("C:\\Moved", "C:\\MOVED"));
  struct stat st;
  // Asks the host directly, since MapPath ignores case and could not prove that the name on disk
  // changed.
  EXPECT_EQ(::stat((c_ + "/MOVED/Sub/f.bin").c_str(), &st), 0);
  EXPECT_FALSE(MoveFileA("C:\\MOVED", "C:\\GullWing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

}  // namespace
