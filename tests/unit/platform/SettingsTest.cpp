// Engine settings in the registry or the INI file, and the registry class.
#include <cstring>
#include <string>

#include "Core/platform/Log.h"
#include "Core/platform/corereg2.h"
#include "PlatformFixture.h"

namespace {

// Checks engine settings on Win32s, 9x and NT, then the separate RegEdit object and the
// application path probe. UsePlatform installs a machine, sets PlatformKind and derives the global
// names; CoreReadSetting then reads the INI file on Win32s and the registry otherwise, while
// writing is refused on NT. Tests plant raw bytes with SetValue and look at stored ones with
// Value, so terminators and types are checked along with the text. RegEdit works through the
// global gRegEdit, which RegEditCreate must set up before a read or write can succeed.
const char kGameKey[] = "Software\\Korvid_Interactive\\GullWing";

class Settings : public platformtest::Machine {
 protected:
  // The tests pair win32s with kind 0, 9x with 1 and nt with 2. CoreSettingsNames comes last and
  // fills SettingsKey and SettingsIniName, so tests use those names after this call.
  void UsePlatform(const char* platform, int32_t kind) {
    Use({{'C', "fixed"}}, platform);
    PlatformKind = kind;
    CoreSettingsNames();
  }
  void TearDown() override {
    RegEditDestroy();
    PlatformKind = 0;
    Machine::TearDown();
  }
  static bool KeyExists(const char* path) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // Stores exactly data.size() bytes, so a terminator is written just when the caller puts one
  // into data. The ASSERT macros need a void function, and their failure leaves this helper, not
  // the calling test.
  static void SetValue(const char* path, const char* name, DWORD type, const std::string& data) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // The stored bytes of a value and its type; empty and type 0 when it cannot be read.
  static std::string Value(const char* path, const char* name, DWORD* type = nullptr) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
    char buf[1024];
    DWORD size = sizeof buf, t = 0;
    const LONG r = RegQueryValueExA(k, name, nullptr, &t, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    if (type) *type = r == ERROR_SUCCESS ? t : 0;
    // Built from the stored size, not up to the first null, so a stored terminator stays part of
    // the result.
    return r == ERROR_SUCCESS ? std::string(buf, size) : "";
  }
};

TEST_F(Settings, NamesComeFromTheProgramFileName) {
  struct Case {
    const char* path;
    const char* base;
  };
  // The name runs from the last slash of either kind to the first dot after it: "C:\A\b.c.exe"
  // gives "b", and the dot in the folder "a.dir" does not count. A path that ends in a slash gives
  // an empty name.
  const Case cases[] = {
      {"C:\\GWINGL\\GWingL.exe", "GWingL"}, {"C:\\A\\b.c.exe", "b"}, {"C:\\a.dir\\prog", "prog"},
      {"C:/unix/style.exe", "style"},       {"bare.exe", "bare"},    {"C:\\dir\\", ""},
  };
  for (const Case& c : cases) {
    char base[16];
    SettingsBaseName(c.path, base, sizeof base);
    EXPECT_STREQ(base, c.base) << c.path;
  }
  char small[4];
  SettingsBaseName("C:\\LongerName.exe", small, sizeof small);
  // Four bytes hold three characters and the terminator.
  EXPECT_STREQ(small, "Lon");

  UsePlatform("9x", 1);
  char module[260];
  ASSERT_GT(GetModuleFileNameA(nullptr, module, sizeof module), 0u);
  char base[260];
  SettingsBaseName(module, base, sizeof base);
  EXPECT_STREQ(SettingsModulePath, module);
  EXPECT_EQ(std::string(SettingsKey), std::string("Software\\Moorhen Games\\") + base + "\\1.0");
  EXPECT_EQ(std::string(SettingsIniName), std::string(base) + ".INI");
}

TEST_F(Settings, TheFirstRegistryReadCreatesTheKeyAndFindsNothing) {
  UsePlatform("9x", 1);
  // The key must be absent beforehand, or its presence after the read would prove nothing.
  ASSERT_FALSE(KeyExists(SettingsKey));
  EXPECT_EQ(CoreReadUseDirDraw(), 0);
  EXPECT_TRUE(KeyExists(SettingsKey));
  char value[260];
  EXPECT_EQ(CoreReadSetting("UseDirDraw", value), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Settings, OnlyTheExactTextTrueSelectsDirectDraw) {
  struct Case {
    DWORD type;
    std::string data;
    int32_t want;
  };
  // A missing terminator is tolerated, but case, a trailing space and the type all count. The 300
  // bytes exceed the 260-byte buffer, so the read fails and the answer is 0.
  const Case cases[] = {
      {REG_SZ, std::string("TRUE\0", 5), 1},
      {REG_SZ, std::string("true\0", 5), 0},
      {REG_SZ, std::string("TRUE \0", 6), 0},
      {REG_SZ, std::string("FALSE\0", 6), 0},
      {REG_SZ, "TRUE", 1},  // stored without its terminator
      {REG_DWORD, std::string("\1\0\0\0", 4), 0},
      {REG_SZ, std::string(300, 'T'), 0},  // longer than the buffer
  };
  for (const char* platform : {"9x", "nt"}) {
    UsePlatform(platform, platform[0] == 'n' ? 2 : 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.data) + " on " + platform);
      SetValue(SettingsKey, "UseDirDraw", c.type, c.data);
      EXPECT_EQ(CoreReadUseDirDraw(), c.want);
    }
  }
  // A string of 260 bytes with no terminator is cut to fit the buffer.
  SetValue(SettingsKey, "Long", REG_SZ, std::string(260, 'v'));
  char value[260];
  ASSERT_EQ(CoreReadSetting("Long", value), 1);
  EXPECT_EQ(std::string(value), std::string(259, 'v'));
}

TEST_F(Settings, Win32sReadsAndWritesTheIniFile) {
  UsePlatform("win32s", 0);
  const std::string ini = w32::MachineWindowsDir() + "/" + SettingsIniName;
  struct Case {
    const char* text;
    int32_t read;
    int32_t useDirDraw;
  };
  // read tells whether a value was found, useDirDraw whether it is TRUE. With "yes" they differ:
  // the setting is found, giving 1, but does not select DirectDraw, giving 0.
  const Case cases[] = {
      {"[Initialize]\r\nUseDirDraw=TRUE\r\n", 1, 1},
      {"[Initialize]\r\nUseDirDraw=\r\n", 0, 0},  // empty counts as missing
      {"[Initialize]\r\nUseDirDraw=yes\r\n", 1, 0},
      {"[Other]\r\nUseDirDraw=TRUE\r\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(testsupport::WriteHostFile(ini, c.text));
    char value[260];
    EXPECT_EQ(CoreReadSetting("UseDirDraw", value), c.read);
    EXPECT_EQ(CoreReadUseDirDraw(), c.useDirDraw);
  }
  EXPECT_EQ(CoreWriteSetting("UseDirDraw", "TRUE"), 1);
  char value[260];
  ASSERT_EQ(CoreReadSetting("UseDirDraw", value), 1);
  EXPECT_STREQ(value, "TRUE");
  // Neither reading nor writing on Win32s creates the registry key.
  EXPECT_FALSE(KeyExists(SettingsKey));
}

TEST_F(Settings, WritingStoresTheTextAndIsRefusedOnNt) {
  UsePlatform("9x", 1);
  EXPECT_EQ(CoreWriteSetting("UseDirDraw", "TRUE"), 1);
  DWORD type = 0;
  EXPECT_EQ(Value(SettingsKey, "UseDirDraw", &type), std::string("TRUE\0", 5));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(CoreReadUseDirDraw(), 1);

  UsePlatform("nt", 2);
  EXPECT_EQ(CoreWriteSetting("UseDirDraw", "FALSE"), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Window NT Registry Support Not Yet Implemented!");
  EXPECT_EQ(boxes[0].caption, "Moorhen Games");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
  // The refused write leaves the value stored under 9x in place.
  EXPECT_EQ(Value(SettingsKey, "UseDirDraw"), std::string("TRUE\0", 5));
  // The internal writer refuses the same way.
  SettingsRequest r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(SettingsWrite(&r), 0);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(Settings, RegEditReadsOnlyStringsThatFit) {
  SetValue(kGameKey, "PALFILE", REG_SZ, std::string("D:\\Games\\GWING.pal\0", 19));
  SetValue(kGameKey, "Count", REG_DWORD, std::string("\x2a\0\0\0", 4));
  SetValue(kGameKey, "Long", REG_SZ, std::string(300, 'x') + '\0');
  SetValue(kGameKey, "Edge", REG_SZ, std::string(255, 'e') + '\0');
  ASSERT_EQ(RegEditCreate("", kGameKey), 1);
  ASSERT_NE(gRegEdit, nullptr);
  EXPECT_EQ(gRegEdit->failed, 0);
  char text[256];
  ASSERT_EQ(RegEditRead("PALFILE", text), 1);
  EXPECT_STREQ(text, "D:\\Games\\GWING.pal");
  struct Case {
    const char* name;
    int result;
  };
  for (const Case& c : {Case{"Count", 0}, Case{"Long", 0}, Case{"Missing", 0}}) {
    // A known text in the buffer shows that a failed read leaves the caller's data alone.
    strcpy(text, "unchanged");
    EXPECT_EQ(RegEditRead(c.name, text), c.result) << c.name;
    EXPECT_STREQ(text, "unchanged") << c.name;
  }
  // 255 characters and the terminator fill the 256 bytes exactly, the longest string that can be
  // read.
  ASSERT_EQ(RegEditRead("Edge", text), 1);
  EXPECT_EQ(strlen(text), 255u);
  EXPECT_TRUE(Boxes().empty());
  RegEditDestroy();
  EXPECT_EQ(gRegEdit, nullptr);
}

TEST_F(Settings, RegEditWriteCollapsesDoubledBackslashes) {
  // RegEditCreate opens a key but does not create one, so a value is stored first to make the key
  // exist.
  SetValue(kGameKey, "x", REG_SZ, std::string("\0", 1));
  ASSERT_EQ(RegEditCreate("", kGameKey), 1);
  struct Case {
    const char* text;
    const char* stored;
  };
  // Pairs are taken from the left in one pass. Of three backslashes the first two become one and
  // the third stays, which leaves two; four are two pairs and also leave two. Single backslashes
  // pass unchanged.
  const Case cases[] = {
      {"C:\\\\GAMES\\\\GullWing", "C:\\GAMES\\GullWing"},
      {"C:\\GAMES\\GullWing", "C:\\GAMES\\GullWing"},
      {"a\\\\\\b", "a\\\\b"},    // three become two
      {"a\\\\\\\\b", "a\\\\b"},  // four become two
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegEditWrite("PALFILE", c.text), 1) << c.text;
    DWORD type = 0;
    // The text and its terminator, nothing after it.
    EXPECT_EQ(Value(kGameKey, "PALFILE", &type), std::string(c.stored) + '\0') << c.text;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  }
  // A text longer than 255 characters is refused, not cut.
  const std::string tooLong(256, 'y');
  EXPECT_EQ(RegEditWrite("PALFILE", tooLong.c_str()), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"corereg2.cpp"}));
}

TEST_F(Settings, AKeyThatDoesNotOpenFailsEveryReadAndWrite) {
  // Creation returns 1 although the key does not open; the failure is kept in gRegEdit->failed. Of
  // the calls that follow, the write adds a box and the read does not, which makes two with the
  // one from creation.
  ASSERT_EQ(RegEditCreate("Sub", "Software\\Nobody\\"), 1);
  ASSERT_NE(gRegEdit, nullptr);
  EXPECT_EQ(gRegEdit->failed, 1);
  char text[256] = "kept";
  EXPECT_EQ(RegEditRead("PALFILE", text), 0);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(RegEditWrite("PALFILE", "C:\\x"), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Failed To Open Registry Entry (Constructor)");
  EXPECT_EQ(boxes[0].caption, "LogErr");
  EXPECT_EQ(boxes[1].text, "corereg2.cpp");
  EXPECT_EQ(boxes[1].caption, "LogWinMsg");
  EXPECT_FALSE(KeyExists("Software\\Nobody\\Sub"));
  EXPECT_EQ(RegEditRead("x", text), 0);
  RegEditDestroy();
  // With the object destroyed a read still returns 0, so callers need not check gRegEdit first.
  EXPECT_EQ(RegEditRead("x", text), 0);
}

TEST_F(Settings, TheApplicationPathProbe) {
  EXPECT_EQ(CoreFindAppPath(), 0);
  EXPECT_GT(strlen(AppModulePath), 0u);
  SetValue("SOFTWARE\\Moorhen Games\\Pld\\1.0", "AppPath", REG_SZ, std::string("C:\\PLD\0", 7));
  // Both values are needed: AppPath alone is not enough. Once INIValue is there too, its text "42"
  // is delivered as the number 42.
  EXPECT_EQ(CoreFindAppPath(), 0);  // INIValue is missing
  SetValue("SOFTWARE\\Moorhen Games\\Pld\\1.0", "INIValue", REG_SZ, std::string("42\0", 3));
  EXPECT_EQ(CoreFindAppPath(), 1);
  EXPECT_STREQ(AppPathValue, "C:\\PLD");
  EXPECT_EQ(AppIniValue, 42);
}

}  // namespace
