// Profile strings: where the files are, how values are read (trimming, quotes, defaults, the
// lists and truncation) and how writes change a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Machine.h"
#include "kernel32/Errors.h"
#include "kernel32/ProfileApi.h"
#include "services/Effects.h"
#include "support/Support.h"

namespace {

// Gives each test a new temporary folder as its machine folder, so profile files written by one
// test are not seen by another, and collects the effect lines that calls report.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    // The sink holds a pointer to this fixture, so TearDown has to remove it before effects_ is
    // destroyed.
    w32::SetEffectSink([this](const std::string& line) { effects_.push_back(line); });
  }
  void TearDown() override { w32::SetEffectSink(nullptr); }
  std::string WinFile(const std::string& name) const {
    return w32::MachineWindowsDir() + "/" + name;
  }

  testsupport::TempDir dir_;
  std::vector<std::string> effects_;
};

// Mixes CRLF and LF line ends, blanks around keys, values and a section name, a quote without its
// partner, a commented key and a repeated key. The tests below depend on the exact order and
// spelling.
const char kSample[] =
    "[Initialize]\r\n"
    "UseDirDraw=TRUE\r\n"
    "  Padded   =   some value\t \r\n"
    "Quoted=\"  kept inside  \"\r\n"
    "Single='single'\r\n"
    "Unbalanced=\"open\r\n"
    "Empty=\r\n"
    "; Commented=yes\r\n"
    "Long=abcdefghij\r\n"
    "Long=second of the same name\r\n"
    "\r\n"
    "[ mciseq.drv ]\r\n"
    "disablewarning=true\n"
    "Number=0x1F\n";

// Writes the file as GWingL.INI and asks for gwingl.ini, so the file name has to match without
// regard to case, as section and key names do.
TEST_F(Profile, ValuesAreTrimmedAndMissingKeysGiveTheDefault) {
  ASSERT_TRUE(testsupport::WriteHostFile(WinFile("GWingL.INI"), kSample));
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    // The size told to the call, not the real size of the buffer. It must stay below 300 so that
    // buf[size] exists for the guard check.
    DWORD size;
    const char* want;
  };
  const Case cases[] = {
      {"Initialize", "UseDirDraw", "", 260, "TRUE"},
      {"INITIALIZE", "usedirdraw", "", 260, "TRUE"},
      {"Initialize", "Padded", "", 260, "some value"},
      {"Initialize", "Quoted", "", 260, "  kept inside  "},
      {"Initialize", "Single", "", 260, "single"},
      {"Initialize", "Unbalanced", "", 260, "\"open"},
      {"Initialize", "Empty", "default", 260, ""},  // present but empty: not the default
      {"Initialize", "Commented", "no", 260, "no"},
      {"Initialize", "Missing", "fallback  ", 260, "fallback"},
      {"Initialize", "Missing", nullptr, 260, ""},
      {"Nowhere", "UseDirDraw", "d", 260, "d"},
      {"Initialize", "Long", "", 260, "abcdefghij"},  // the first of two wins
      {"Initialize", "Long", "", 4, "abc"},           // cut at size - 1
      {"Initialize", "Missing", "fallback", 5, "fall"},
      {"Initialize", "Long", "", 1, ""},
      {"mciseq.drv", "disablewarning", "", 80, "true"},  // LF-only lines, blanks in the header
  };
  for (const Case& c : cases) {
    char buf[300];
    // The filler makes a stray write visible: buf[c.size] is the first byte the call may not
    // touch.
    std::memset(buf, '#', sizeof buf);
    DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, c.size, "gwingl.ini");
    EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key << " size " << c.size;
    // The return value counts the characters copied without the terminator: "abcdefghij" into size
    // 4 gives "abc" and 3, into size 1 an empty string and 0.
    EXPECT_EQ(n, std::strlen(c.want)) << c.section << "/" << c.key << " size " << c.size;
    EXPECT_EQ(buf[c.size], '#') << "written past the buffer: " << c.key;
  }
  char buf[8] = "#######";
  // With size 0 there is no room even for a terminator, so nothing may be written.
  EXPECT_EQ(GetPrivateProfileStringA("Initialize", "UseDirDraw", "", buf, 0, "GWingL.INI"), 0u);
  EXPECT_EQ(buf[0], '#');
}

// A null section lists the section names and a null key lists the keys of a section, each name
// ended by a NUL and the list by one more. The return value leaves out that last NUL.
TEST_F(Profile, NullSectionOrKeyListsTheNames) {
  ASSERT_TRUE(testsupport::WriteHostFile(WinFile("GWingL.INI"), kSample));
  struct Case {
    const char* section;
    DWORD size;
    std::string want;
    DWORD ret;
  };
  // Long appears once although the sample has it twice, and the commented line is not a key.
  static const char kKeys[] = "UseDirDraw\0Padded\0Quoted\0Single\0Unbalanced\0Empty\0Long\0";
  const std::string keys(kKeys, sizeof kKeys);  // with the literal's own NUL: the list's last
  // Two names of 10 characters with their NULs make 22, and the list's own NUL makes 23 bytes. In
  // a buffer of 8 the list is cut to 6 characters so that two NULs still fit. An unknown section
  // gives an empty list, not the default.
  const Case cases[] = {
      {nullptr, 100, std::string("Initialize\0mciseq.drv\0\0", 23), 22},
      {"initialize", 100, keys, static_cast<DWORD>(sizeof kKeys - 1)},
      {nullptr, 8, std::string("Initia\0\0", 8), 6},  // cut short: size - 2
      {"Nowhere", 10, std::string("\0\0", 2), 0},
  };
  for (const Case& c : cases) {
    // Four bytes more than the call is told about, so buf[c.size] can be checked.
    std::vector<char> buf(c.size + 4, '#');
    DWORD n =
        GetPrivateProfileStringA(c.section, nullptr, "unused", buf.data(), c.size, "GWingL.INI");
    EXPECT_EQ(n, c.ret) << (c.section ? c.section : "(sections)");
    // Compared by length, since a C string comparison would stop after the first name.
    EXPECT_EQ(std::string(buf.data(), c.want.size()), c.want)
        << (c.section ? c.section : "(sections)");
    EXPECT_EQ(buf[c.size], '#');
  }
}

// A number is read up to the first character that does not belong to it, so 12abc gives 12 and abc
// gives 0. The default 7 is for a missing key alone: a key that is present but empty gives 0. A
// negative value comes back wrapped into the unsigned result.
TEST_F(Profile, NumbersAsWindowsReadsThem) {
  ASSERT_TRUE(testsupport::WriteHostFile(
      WinFile("n.ini"), "[n]\nplain=42\nneg=-5\nhex=0x1F\ntail=12abc\nword=abc\nempty=\n"));
  struct Case {
    const char* key;
    UINT want;
  };
  const Case cases[] = {{"plain", 42}, {"neg", static_cast<UINT>(-5)},
                        {"hex", 31},   {"tail", 12},
                        {"word", 0},   {"empty", 0},
                        {"missing", 7}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA("N", c.key, 7, "N.INI"), c.want) << c.key;
}

TEST_F(Profile, BareNamesLandInTheMachinesWindowsFolder) {
  EXPECT_TRUE(WritePrivateProfileStringA("mciseq.drv", "disablewarning", "true", "system.ini"));
  // The write makes both the file and the section, with CRLF line ends.
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("system.ini")),
            "[mciseq.drv]\r\ndisablewarning=true\r\n");
  // An existing file is found whatever the case of the name asked for, and keeps its own name.
  EXPECT_TRUE(WritePrivateProfileStringA("Initialize", "UseDirDraw", "TRUE", "SYSTEM.INI"));
  // A new section goes to the end of the file, with a blank line set before it.
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("system.ini")),
            "[mciseq.drv]\r\ndisablewarning=true\r\n\r\n[Initialize]\r\nUseDirDraw=TRUE\r\n");
  // Needs a host file system that tells names apart by case. Otherwise this would read system.ini
  // itself.
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("SYSTEM.INI")), "") << "a second file was made";
  ASSERT_FALSE(effects_.empty());
  // Entry 0 belongs to the first write above, hence the key disablewarning.
  EXPECT_NE(effects_[0].find("\"effect\":\"profile\""), std::string::npos) << effects_[0];
  EXPECT_NE(effects_[0].find("\"file\":\"system.ini\""), std::string::npos) << effects_[0];
  EXPECT_NE(effects_[0].find("\"key\":\"disablewarning\""), std::string::npos) << effects_[0];
  // WIN.INI is a file of the same folder.
  EXPECT_TRUE(WriteProfileStringA("windows", "load", ""));
  char buf[16];
  // The key is there with an empty value, so the result is an empty string and the default x is
  // not used.
  EXPECT_EQ(GetPrivateProfileStringA("Windows", "Load", "x", buf, sizeof buf, "WIN.INI"), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("win.ini")), "[windows]\r\nload=\r\n");
}

TEST_F(Profile, NamesWithAFolderGoThroughTheDriveMap) {
  dir_.Sub("cdrive/Games/placeholder");  // makes cdrive/Games
  const std::string root = dir_.path() + "/cdrive";
  // SetUp chose the machine folder before this file existed, so the reload below is needed for the
  // drive to be known.
  ASSERT_TRUE(testsupport::WriteHostFile(dir_.path() + "/machine.ini",
                                         "[drives]\nC = fixed " + root + "\n"));
  w32::MachineReload();
  EXPECT_TRUE(
      WritePrivateProfileStringA("Initialize", "UseDirDraw", "TRUE", "C:\\GAMES\\GWingL.INI"));
  // The path said GAMES, yet the existing folder Games was used. The new file takes its name as it
  // was asked for.
  EXPECT_EQ(testsupport::ReadHostFile(root + "/Games/GWingL.INI"),
            "[Initialize]\r\nUseDirDraw=TRUE\r\n");
  char buf[16];
  EXPECT_EQ(GetPrivateProfileStringA("Initialize", "UseDirDraw", "", buf, sizeof buf,
                                     "c:\\games\\gwingl.ini"),
            4u);
  EXPECT_STREQ(buf, "TRUE");
  // A name with a folder must not also land in the Windows folder.
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("GWingL.INI")), "");
  // A folder that does not exist is not made.
  SetLastError(0);
  // The last error was cleared first, so the code checked next must come from this call.
  EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", "C:\\NOWHERE\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The steps build on each other: each one's text is the whole file after that write and those
// before it, so adding or reordering a step changes the texts that follow.
TEST_F(Profile, WritesReplaceInsertAndDeleteInPlace) {
  const std::string start =
      "; settings\r\n"
      "[Initialize]\r\n"
      "UseDirDraw=FALSE\r\n"
      "Other = 1\r\n"
      "\r\n"
      "[Second]\r\n"
      "a=1\r\n";
  ASSERT_TRUE(testsupport::WriteHostFile(WinFile("GWingL.INI"), start));
  // A null value deletes the key, and a null key deletes the whole section.
  struct Step {
    const char* section;
    const char* key;
    const char* value;
    std::string want;
  };
  // A replaced line takes the key's new spelling, while untouched lines such as "Other = 1" keep
  // their blanks. A new key goes after the section's last key and before the blank line. Deleting
  // Second leaves that blank line behind, and Third then uses it rather than adding another.
  const Step steps[] = {
      {"initialize", "usedirdraw", "TRUE",
       "; settings\r\n[Initialize]\r\nusedirdraw=TRUE\r\nOther = 1\r\n\r\n[Second]\r\na=1\r\n"},
      {"Initialize", "New", "v",
       "; settings\r\n[Initialize]\r\nusedirdraw=TRUE\r\nOther = "
       "1\r\nNew=v\r\n\r\n[Second]\r\na=1\r\n"},
      {"Initialize", "OTHER", nullptr,
       "; settings\r\n[Initialize]\r\nusedirdraw=TRUE\r\nNew=v\r\n\r\n[Second]\r\na=1\r\n"},
      {"SECOND", nullptr, nullptr,
       "; settings\r\n[Initialize]\r\nusedirdraw=TRUE\r\nNew=v\r\n\r\n"},
      {"Third", "k", "  spaced  ",
       "; settings\r\n[Initialize]\r\nusedirdraw=TRUE\r\nNew=v\r\n\r\n[Third]\r\nk=  spaced  \r\n"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(WritePrivateProfileStringA(s.section, s.key, s.value, "GWingL.INI"));
    EXPECT_EQ(testsupport::ReadHostFile(WinFile("GWingL.INI")), s.want);
  }
  char buf[16];
  // The file holds the blanks as written. They are trimmed on reading, which leaves the 6
  // characters of "spaced".
  EXPECT_EQ(GetPrivateProfileStringA("third", "K", "", buf, sizeof buf, "GWingL.INI"), 6u);
  EXPECT_STREQ(buf, "spaced");

  // Texts that would change the file's shape are refused and change nothing.
  const std::string before = testsupport::ReadHostFile(WinFile("GWingL.INI"));
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  // Read back, a line break would start a new line, an = in the key would move the split between
  // key and value, a ] would end the section name early, and a key starting with [ or ; would pass
  // for a header or a comment. A key without a section has no place to go.
  const Bad bad[] = {
      {"Initialize", "k", "two\r\nlines"}, {"Initialize", "a=b", "v"}, {"In]it", "k", "v"},
      {"Initialize", "[k]", "v"},          {"Initialize", ";k", "v"},  {nullptr, "k", "v"}};
  for (const Bad& b : bad) {
    // Cleared on each turn, so a code left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(b.section, b.key, b.value, "GWingL.INI"))
        << (b.key ? b.key : "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("GWingL.INI")), before);
  // All three null only flushes, and says FALSE as Windows does.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, "GWingL.INI"));
  EXPECT_EQ(testsupport::ReadHostFile(WinFile("GWingL.INI")), before);
}

}  // namespace
