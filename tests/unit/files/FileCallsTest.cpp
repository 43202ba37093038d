// OpenFile and the _lopen family, CreateFileA and the handle calls, files and folders by name,
// drives and the program's own path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "FilesFixture.h"
#include "kernel32/Handles.h"

namespace {

using testsupport::ReadHostFile;

// Runs the Win32 file calls against temporary host folders set up as drives, and checks three
// things: the value returned, the error reported, and what is left on the host. PutC places files
// straight on the host, the calls then reach them through Windows paths, often in another letter
// case, and ReadHostFile looks at the bytes without going through the calls under test. Inside a
// test the steps build on each other: open handles, file positions and files left by one step are
// the input of the next, so moving a step changes the values expected after it.
TEST_F(FilesTest, OpenFileExistCreateReadAndFailures) {
  PutC("GullWing/GWING.pal", "palette");
  OFSTRUCT of;
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\GullWing"));

  // Taken before the first open, so that the same count at the end of the test shows that no open,
  // failed or not, left a handle behind.
  size_t before = w32::HandleCount();
  HFILE h = OpenFile("gwing.PAL", &of, OF_EXIST);
  EXPECT_GT(h, 0);
  // The path is made full from the current directory but keeps the caller's spelling, "gwing.PAL",
  // not the "GWING.pal" on the disk.
  EXPECT_STREQ(of.szPathName, "C:\\GullWing\\gwing.PAL");
  EXPECT_EQ(w32::HandleCount(), before);  // closed again

  h = OpenFile("missing.pal", &of, OF_EXIST);
  EXPECT_EQ(h, HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  // The full path is filled in even when the open fails.
  EXPECT_STREQ(of.szPathName, "C:\\GullWing\\missing.pal");
  EXPECT_EQ(OpenFile("C:\\NoFolder\\x.pal", &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(OpenFile("A:\\x.pal", &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_NOT_READY);
  EXPECT_EQ(OpenFile("C:\\GullWing", &of, OF_READ), HFILE_ERROR);  // a folder is no file
  EXPECT_EQ(of.nErrCode, ERROR_ACCESS_DENIED);

  // OF_CREATE makes a writable file, and truncates one that is there.
  h = OpenFile("C:\\GullWing\\res.txt", &of, OF_CREATE);
  ASSERT_GT(h, 0);
  // The log doubles each backslash of a path, which takes four in a C++ literal.
  EXPECT_TRUE(LogHas("\"file-create\"") && LogHas("C:\\\\GullWing\\\\res.txt"));
  EXPECT_EQ(_hwrite(h, "640 480 8", 9), 9);
  // The write left the position at 9, so without this seek the read would start at the end and get
  // nothing.
  EXPECT_EQ(_llseek(h, 0, FILE_BEGIN), 0);
  char buf[16] = {};
  EXPECT_EQ(_hread(h, buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "640 480 8");
  EXPECT_EQ(_hread(h, buf, sizeof buf), 0);  // end of file: nothing, no error
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  EXPECT_EQ(ReadHostFile(c_ + "/GullWing/res.txt"), "640 480 8");
  // The other letter case must reach the res.txt made above. A second file named RES.TXT would
  // leave the old bytes in res.txt and fail the check below.
  h = OpenFile("C:\\GullWing\\RES.TXT", &of, OF_CREATE | OF_WRITE);
  ASSERT_GT(h, 0);
  _lclose(h);
  EXPECT_EQ(ReadHostFile(c_ + "/GullWing/res.txt"), "");

  // A read-only open refuses writes; a write-only open refuses reads.
  h = _lopen("C:\\GullWing\\GWING.PAL", OF_READ);
  ASSERT_GT(h, 0);
  EXPECT_EQ(_hwrite(h, "x", 1), HFILE_ERROR);
  // "palette" has 7 bytes, so its end is position 7.
  EXPECT_EQ(_llseek(h, 0, FILE_END), 7);
  // This would be position -1. The refused seek must leave the position at 7, because the next one
  // counts from there: 7 - 3 = 4, and the three bytes from 4 are "tte".
  EXPECT_EQ(_llseek(h, -8, FILE_END), HFILE_ERROR);
  EXPECT_EQ(_llseek(h, -3, FILE_CURRENT), 4);
  EXPECT_EQ(_lread(h, buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "tte");
  _lclose(h);
  h = _lopen("C:\\GullWing\\GWING.PAL", OF_WRITE);
  ASSERT_GT(h, 0);
  EXPECT_EQ(_hread(h, buf, 1), HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "P", 1), 1u);
  // The position is 1 after the "P", so the 7 bytes are cut to 1.
  EXPECT_EQ(_lwrite(h, "", 0), 0u);  // a write of nothing ends the file here
  _lclose(h);
  EXPECT_EQ(ReadHostFile(c_ + "/GullWing/GWING.pal"), "P");

  // OF_DELETE, and the handle of one family closes through the other.
  EXPECT_EQ(OpenFile("C:\\GullWing\\res.txt", &of, OF_DELETE), TRUE);
  EXPECT_TRUE(LogHas("\"file-delete\""));
  h = _lcreat("C:\\GullWing\\new.bin", 0);
  ASSERT_GT(h, 0);
  // An HFILE is the same handle as a number. Once CloseHandle has taken it, _lclose must find
  // nothing left to close.
  EXPECT_TRUE(CloseHandle(w32::ToHandle(static_cast<uintptr_t>(h))));
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  EXPECT_EQ(w32::HandleCount(), before);
}

// Each row starts from a known state, a file holding "old" or no file at all, and makes one
// CreateFileA call on it. The steps after the table use a separate file, a.ani, and end with one
// that is deleted on close.
TEST_F(FilesTest, CreateFileDispositions) {
  struct {
    DWORD disposition;
    DWORD access;
    bool existed;
    bool opens;
    // The last error expected after the call, on success too: CREATE_ALWAYS and OPEN_ALWAYS open a
    // file that was there and still report ERROR_ALREADY_EXISTS.
    DWORD error;
    const char* after;  // the file's bytes afterwards, null when it does not exist
  } cases[] = {
      {CREATE_NEW, GENERIC_WRITE, false, true, 0, ""},
      {CREATE_NEW, GENERIC_WRITE, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, GENERIC_WRITE, false, true, 0, ""},
      {CREATE_ALWAYS, GENERIC_WRITE, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, GENERIC_READ, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, GENERIC_READ, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, GENERIC_READ | GENERIC_WRITE, true, true, 0, "old"},
      {OPEN_ALWAYS, GENERIC_READ, false, true, 0, ""},
      {OPEN_ALWAYS, GENERIC_READ, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, GENERIC_WRITE, true, true, 0, ""},
      {TRUNCATE_EXISTING, GENERIC_WRITE, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, GENERIC_READ, true, false, ERROR_INVALID_PARAMETER, "old"},
      {0, GENERIC_READ, true, false, ERROR_INVALID_PARAMETER, "old"},
  };
  // The planted name is lower case while the call asks for FILE.IDX. A file that was there keeps
  // its own name and a new one takes the caller's, so both names are removed around each row.
  std::string host = c_ + "/Anim/file.idx";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " existed " << c.existed);
    ::unlink(host.c_str());
    // Without the file, .keep still makes the Anim folder, so a failed open reports a missing file
    // and not a missing path.
    if (c.existed)
      PutC("Anim/file.idx", "old");
    else
      PutC("Anim/.keep");
    // A marker no row expects, so the rows with error 0 prove that a successful call clears the
    // last error.
    SetLastError(12345);
    HANDLE h = CreateFileA("C:\\ANIM\\FILE.IDX", c.access, FILE_SHARE_READ, nullptr, c.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    struct stat st;
    if (c.after)
      EXPECT_EQ(ReadHostFile(c_ + "/Anim/" + (c.existed ? "file.idx" : "FILE.IDX")), c.after);
    else
      EXPECT_NE(::stat((c_ + "/Anim/FILE.IDX").c_str(), &st), 0);
    ::unlink((c_ + "/Anim/FILE.IDX").c_str());
  }

  // Reads at the end succeed with nothing; a handle of another kind is refused.
  PutC("Anim/a.ani", "abc");
  HANDLE h = CreateFileA("C:\\Anim\\A.ANI", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8];
  DWORD got = 99;
  // The buffer takes 8 bytes and the file has 3: a short read is a success, and only the count
  // tells how much came.
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(got, 3u);
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(WriteFile(h, "x", 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  // The value of h is stale after the close and must be refused, not reach a file opened later.
  EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // The descriptors do not reach programs this process starts.
  h = CreateFileA("C:\\Anim\\A.ANI", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  bool allCloexec = true;
  // Descriptors 0 to 2 are the standard streams. For the others, F_GETFD fails on unused numbers,
  // and the link under /proc gives the host path, so only a descriptor of a.ani is judged.
  // readlink adds no terminator, hence the string built from n.
  for (int fd = 3; fd < 1024; ++fd) {
    int fl = ::fcntl(fd, F_GETFD);
    char path[64], target[PATH_MAX];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t n = fl >= 0 ? ::readlink(path, target, sizeof target - 1) : -1;
    if (n > 0 && std::string(target, n) == c_ + "/Anim/a.ani" && !(fl & FD_CLOEXEC))
      allCloexec = false;
  }
  EXPECT_TRUE(allCloexec);
  CloseHandle(h);

  // Nothing deletes this file by name: closing its only handle must remove it, so the attributes
  // can no longer be read.
  h = CreateFileA("C:\\Anim\\temp.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesA("C:\\Anim\\temp.bin"), INVALID_FILE_ATTRIBUTES);
}

// SetFilePointer and GetFileSize clear the last error on success, so a result equal to the
// failure value is told apart by GetLastError when a high part is used.
TEST_F(FilesTest, FilePointerAndSizeLastError) {
  HANDLE h = CreateFileA("C:\\big.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD put;
  // Gives the file a size of 10, from which the FILE_END row counts: 10 - 2 = 8.
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &put, nullptr));

  // The rows share one handle, so each FILE_CURRENT row starts where the last successful row
  // stopped: 4, then 4 + 3 = 7. With a high part the two halves form one signed 64-bit distance:
  // -1 with high 0 is 0xFFFFFFFF, while -1 with high -1 is really -1 and moves 0x100000005 to
  // 0x100000004, giving low 4 and high 1.
  struct {
    LONG distance;
    bool useHigh;
    LONG high;
    DWORD method;
    DWORD result;
    LONG highAfter;
    DWORD error;
  } cases[] = {
      {4, false, 0, FILE_BEGIN, 4, 0, 0},
      {3, false, 0, FILE_CURRENT, 7, 0, 0},
      {-2, false, 0, FILE_END, 8, 0, 0},
      {-20, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK},
      {-1, true, 0, FILE_BEGIN, 0xFFFFFFFFu, 0,
       0},  // position 0xFFFFFFFF: the failure value, no error
      {5, true, 1, FILE_BEGIN, 5, 1, 0},
      {-1, true, -1, FILE_CURRENT, 4, 1, 0},
      {-1, false, 0, FILE_BEGIN, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK},
      {0, false, 0, 7, INVALID_SET_FILE_POINTER, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.high << " method " << c.method);
    SetLastError(777);
    LONG high = c.high;
    DWORD r = SetFilePointer(h, c.distance, c.useHigh ? &high : nullptr, c.method);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.useHigh && !c.error) {
      EXPECT_EQ(high, c.highAfter);
    }
  }
  // Past 4 GB without a high part the position cannot be given.
  SetLastError(0);
  // The failed rows left the position at 0x100000004. Adding 0x7FFFFFFF gives 0x180000003, which
  // does not fit in the 32-bit result.
  EXPECT_EQ(SetFilePointer(h, 0x7FFFFFFF, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  SetLastError(777);
  DWORD high = 9;
  // Seeking far past the end has not grown the file, so its size is still 10. The 9 put in high
  // shows that the call writes the high part even when it is 0.
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(GetLastError(), 0u);
  // A sparse file of 0x1FFFFFFFF bytes: a low part equal to INVALID_FILE_SIZE, still no error.
  LONG hi = 1;
  // High 1 and low -1 make position 0x1FFFFFFFF, and SetEndOfFile turns the current position into
  // the size without writing the bytes between.
  ASSERT_EQ(SetFilePointer(h, -1, &hi, FILE_BEGIN), 0xFFFFFFFFu);
  ASSERT_TRUE(SetEndOfFile(h));
  SetLastError(777);
  EXPECT_EQ(GetFileSize(h, &high), INVALID_FILE_SIZE);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(h);
  SetLastError(0);
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FilesTest, FoldersAndAttributes) {
  EXPECT_TRUE(CreateDirectoryA("C:\\Save_g", nullptr));
  EXPECT_FALSE(CreateDirectoryA("c:\\SAVE_G", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is made; a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryA("C:\\No\\Deeper", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  PutC("Save_g/game1.sav", "x");

  EXPECT_EQ(GetFileAttributesA("C:\\save_g"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("C:\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA("C:\\save_g\\GAME1.SAV") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The folder exists and the name does not, which is a missing file. Two lines down the folder
  // itself is absent, which is a missing path.
  EXPECT_EQ(GetFileAttributesA("C:\\save_g\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("C:\\none\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // The folder still holds game1.sav. Its files have to go first, as the deletes below do, before
  // the removal can succeed.
  EXPECT_FALSE(RemoveDirectoryA("C:\\Save_g"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryA("C:\\Save_g\\game1.sav"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(DeleteFileA("C:\\Save_g"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileA("C:\\Save_g\\game2.sav"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The last argument forbids overwriting, so the first copy succeeds and the same call again
  // fails.
  EXPECT_TRUE(CopyFileA("C:\\Save_g\\GAME1.SAV", "C:\\Save_g\\copy.sav", TRUE));
  EXPECT_FALSE(CopyFileA("C:\\Save_g\\GAME1.SAV", "C:\\Save_g\\copy.sav", TRUE));
  EXPECT_EQ(ReadHostFile(c_ + "/Save_g/copy.sav"), "x");
  EXPECT_TRUE(DeleteFileA("C:\\Save_g\\GAME1.SAV"));
  EXPECT_TRUE(DeleteFileA("C:\\Save_g\\copy.sav"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\SAVE_G"));
  EXPECT_EQ(GetFileAttributesA("C:\\Save_g"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, DrivesAndDiskSpace) {
  // One bit for each letter, A being bit 0: A, C and D give binary 1101.
  EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 2) | (1u << 3));
  // A root may lack its slash or use a forward one, but a folder below it is no root. Null means
  // the root of the current drive, here C.
  struct {
    const char* root;
    UINT type;
  } cases[] = {
      {"A:\\", DRIVE_REMOVABLE}, {"C:\\", DRIVE_FIXED},       {"c:", DRIVE_FIXED},
      {"D:/", DRIVE_CDROM},      {"E:\\", DRIVE_NO_ROOT_DIR}, {"C:\\GullWing", DRIVE_NO_ROOT_DIR},
      {"", DRIVE_NO_ROOT_DIR},   {nullptr, DRIVE_FIXED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root ? c.root : "(null)");
    EXPECT_EQ(GetDriveTypeA(c.root), c.type);
  }
  DWORD spc = 0, bps = 0, fre = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &fre, &total));
  EXPECT_GT(total, 0u);
  // Widened before multiplying, as the product of three DWORDs could wrap. The limit keeps the
  // drive's byte count within a signed 32-bit integer.
  EXPECT_LE(static_cast<unsigned long long>(total) * spc * bps, 0x7FFFFFFFull);
  EXPECT_LE(fre, total);
  EXPECT_FALSE(GetDiskFreeSpaceA("A:\\", &spc, &bps, &fre, &total));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));

  char temp[MAX_PATH];
  // The length leaves out the terminator: "C:\TEMP\" is 8 characters.
  ASSERT_EQ(GetTempPathA(sizeof temp, temp), 8u);
  EXPECT_STREQ(temp, "C:\\TEMP\\");
  EXPECT_EQ(GetFileAttributesA(temp), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// Returns an empty string if the link cannot be read.
std::string SelfPath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, n) : std::string();
}

TEST_F(FilesTest, ModuleFileName) {
  std::string self = SelfPath();
  std::string base = self.substr(self.find_last_of('/') + 1);
  std::string upper = base;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  char buf[MAX_PATH];
  // A program "tests" outside the drives would be given as C:\TESTS\tests.exe.
  std::string expect = "C:\\" + upper + "\\" + base + ".exe";  // not under a drive
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), expect.size());
  EXPECT_EQ(std::string(buf), expect);
  SetLastError(0);
  // Room for four characters and the terminator, yet the result is the buffer size, 5. The text
  // expected next holds only while the test program's name starts with a T in either case.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, 5), 5u);  // cut to the buffer
  EXPECT_STREQ(buf, "C:\\T");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // Under a drive: the program's place there.
  std::string folder = self.substr(0, self.find_last_of('/'));
  testsupport::WriteHostFile(dir_.path() + "/m2/machine.ini",
                             "[drives]\nE = fixed " + folder + "\n");
  // Replaces the fixture's machine by one whose drive E is the program's own folder. The path is
  // then "E:\", 3 characters, plus the real name, with no folder or ".exe" added.
  w32::MachineUse(dir_.path() + "/m2");
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), 3 + base.size());
  EXPECT_EQ(std::string(buf), "E:\\" + base);
}

}  // namespace
