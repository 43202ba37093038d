// Help: the browser's folder from the registry, the browser's start, the help file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Core/platform/CoreHelp.h"
#include "PlatformFixture.h"

namespace {

// FindBrowserPath reads the "Path" value of this key, which SetPath writes.
const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IExplore.exe";
// HelpBrowserFolder is a global, so it gets this text before and after each test. In the table
// below it also serves as the mark of a lookup that changed nothing.
const char kInitialFolder[] = "C:\\Program Files\\Internet\\IExplore.exe";

class Help : public platformtest::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    std::strcpy(HelpBrowserFolder, kInitialFolder);
  }
  void TearDown() override {
    std::strcpy(HelpBrowserFolder, kInitialFolder);
    Machine::TearDown();
  }

  // Stores exactly the bytes given and adds no terminator, so a case can store a value that is
  // unterminated or has no bytes at all.
  void SetPath(DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Path", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // A stand-in browser on drive C at `folder` (host form, under the drive): it writes its folder
  // and arguments to started.txt there.
  void PutBrowser(const std::string& folder) {
    // The script writes to started.tmp and renames it when done, so that a waiting test cannot
    // read started.txt half written.
    const std::string path = Host('C', folder + "/Iexplore.exe");
    ASSERT_TRUE(testsupport::WriteHostFile(
        path,
        "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > started.tmp && mv started.tmp started.txt\n"));
    // Without the execute bits the script could not be started as a program.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }

  static bool WaitForFile(const std::string& path) {
    // The stand-in runs at once; the bound only keeps a broken run from hanging.
    for (int i = 0; i < 20000; ++i) {
      // With a pause of a millisecond between looks, 20000 rounds give the browser at least 20
      // seconds.
      if (::access(path.c_str(), F_OK) == 0) return true;
      ::usleep(1000);
    }
    return false;
  }
};

TEST_F(Help, FindBrowserPathTakesTheFolderOutOfTheValue) {
  // 499 characters despite the name: the ';' or letter added in the cases brings the value to 500
  // bytes.
  const std::string folder500(499, 'f');
  struct Case {
    const char* name;
    DWORD type;
    std::string value;
    int32_t result;
    std::string folder;  // afterwards
  };
  // The folder is what stands before the ';', or the whole value if there is none. Values with a
  // zero byte carry their length, since a plain literal would end at that byte: 21 characters and
  // the terminator make 22. The longest folder taken is 499 characters; one of 500 is refused, and
  // so is a value of 502 bytes. A refusal leaves the folder as it was.
  const Case cases[] = {
      {"with ';'", REG_SZ, std::string("C:\\PROGRA~1\\INTERN~1;\0", 22), 1,
       "C:\\PROGRA~1\\INTERN~1"},
      {"without ';'", REG_SZ, std::string("C:\\IE\0", 6), 1, "C:\\IE"},
      {"not terminated", REG_SZ, "D:\\Web;", 1, "D:\\Web"},
      {"empty", REG_SZ, std::string("\0", 1), 0, kInitialFolder},
      {"no bytes", REG_SZ, "", 0, kInitialFolder},
      {"only ';'", REG_SZ, ";", 0, kInitialFolder},
      {"500 bytes with ';'", REG_SZ, folder500 + ";", 1, folder500},
      {"500 bytes without ';'", REG_SZ, folder500 + "g", 0, kInitialFolder},
      {"more than 500 bytes", REG_SZ, folder500 + "gh;", 0, kInitialFolder},
      {"not REG_SZ", REG_EXPAND_SZ, std::string("C:\\IE;\0", 7), 0, kInitialFolder},
      {"binary", REG_BINARY, "C:\\IE;", 0, kInitialFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(HelpBrowserFolder, kInitialFolder);
    SetPath(c.type, c.value);
    EXPECT_EQ(FindBrowserPath(), c.result);
    EXPECT_EQ(std::string(HelpBrowserFolder), c.folder);
  }
  EXPECT_TRUE(Boxes().empty());
  // No key at all.
  Use({{'C', "fixed"}}, "9x");
  EXPECT_EQ(FindBrowserPath(), 0);
}

TEST_F(Help, TheBrowserStartsInItsFolderOnTheIndexPage) {
  PutBrowser("Program Files/Internet Explorer");
  SetPath(REG_SZ, std::string("C:\\Program Files\\Internet Explorer;\0", 36));
  // This has to come before the start: it fills HelpBrowserFolder, from which StartHelpBrowser(1)
  // builds the program's path.
  ASSERT_EQ(FindBrowserPath(), 1);
  w32::EffectCapture cap;
  ASSERT_EQ(StartHelpBrowser(1), 1);
  EXPECT_TRUE(Boxes().empty());
  const std::string started = Host('C', "Program Files/Internet Explorer/started.txt");
  // The browser runs as a process of its own, so its file may not be there yet when the start
  // returns.
  ASSERT_TRUE(WaitForFile(started));
  // The folder with its blank is one program name, not a search for "C:\Program".
  EXPECT_EQ(testsupport::ReadHostFile(started),
            DriveRoot('C') + "/Program Files/Internet Explorer\nC:\\Palisade\\Help\\QRINDEX.htm\n");
  const auto starts = cap.Of("process");
  ASSERT_EQ(starts.size(), 1u);
  // The program's path is in quotes within the command because of its blanks; the page follows as
  // a separate argument.
  EXPECT_EQ(starts[0],
            "{\"effect\":\"process\",\"program\":\"C:\\\\Program Files\\\\Internet "
            "Explorer\\\\Iexplore.exe\","
            "\"command\":\"\\\"C:\\\\Program Files\\\\Internet Explorer\\\\Iexplore.exe\\\" "
            "C:\\\\Palisade\\\\Help\\\\QRINDEX.htm\",\"folder\":\"C:\\\\Program Files\\\\Internet "
            "Explorer\\\\\"}");
  // A second start builds the same command line.
  ::unlink(started.c_str());
  // The old started.txt is gone, so the wait below can only end with the second run's file. An
  // equal command line shows that the first start added nothing lasting to the folder.
  ASSERT_EQ(StartHelpBrowser(1), 1);
  ASSERT_TRUE(WaitForFile(started));
  const auto again = cap.Of("process");
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1], again[0]);
}

TEST_F(Help, TheInitialFolderNamesAFileSoTheStartFails) {
  // The value names the browser itself, not its folder.
  PutBrowser("Program Files/Internet");
  w32::EffectCapture cap;
  // The program's name is added behind a path that already ends in IExplore.exe, so the file is
  // treated as a folder and nothing can be started, although a browser does stand in Internet.
  EXPECT_EQ(StartHelpBrowser(1), 0);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"CoreHelp.cpp", "Failed To Start Internet Explorer!"}));
  EXPECT_EQ(Boxes()[0].caption, "LogWinMsg");
  EXPECT_EQ(Boxes()[1].caption, "LogErr");
  EXPECT_TRUE(cap.Of("process").empty());
  // A folder as long as the folder may be: the command line is still whole, the start refused.
  w32::TestClearShownBoxes();
  // Fills all but the last byte, which the terminator needs.
  std::memset(HelpBrowserFolder, 'x', sizeof HelpBrowserFolder - 1);
  HelpBrowserFolder[sizeof HelpBrowserFolder - 1] = '\0';
  EXPECT_EQ(StartHelpBrowser(1), 0);
  EXPECT_EQ(BoxTexts().size(), 2u);
}

TEST_F(Help, WinHelpOpensTheContentsThenPlacesTheWindow) {
  w32::EffectCapture cap;
  // Both modes lead to WinHelp; mode 1 is the one that starts the browser.
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // Emptied for each mode, so that the count of two calls is that of one start.
    cap.Clear();
    EXPECT_EQ(StartHelpBrowser(mode), TRUE);
    const auto calls = cap.Of("winhelp");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(
        calls[0],
        "{\"effect\":\"winhelp\",\"file\":\"C:\\\\aidbench\\\\hlp\\\\aidbench.hlp\",\"command\":3,"
        "\"data\":0}");
    // The second call carries the window's position and size, and must follow the one that opens
    // the help file.
    EXPECT_EQ(
        calls[1],
        "{\"effect\":\"winhelp\",\"file\":\"C:\\\\aidbench\\\\hlp\\\\aidbench.hlp\",\"command\":"
        "515,"
        "\"size\":28,\"x\":300,\"y\":100,\"width\":400,\"height\":600,\"show\":5,\"window\":\"\"}");
    EXPECT_TRUE(cap.Of("process").empty());
  }
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
