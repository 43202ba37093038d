// The data location: PALFILE taken when it opens, else the search with its boxes, and the path
// found written back.
#include <string>
#include <vector>

#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corefind.h"
#include "EngineFixture.h"
#include "Windows.h"

namespace startup {
namespace {

// Makes the application's key (an installed game has it) and, unless empty, the PALFILE value.
void WritePalFile(const char* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, CORE_REGISTRY_ROOT, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (*value) {
    ASSERT_EQ(RegSetValueExA(key, "PALFILE", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(strlen(value) + 1)),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
}

std::string ReadPalFile() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CORE_REGISTRY_ROOT, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "";
  char value[600] = {};
  DWORD size = sizeof value - 1, type = 0;
  LONG r = RegQueryValueExA(key, "PALFILE", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? value : "";
}

struct LocateCase {
  const char* name;
  std::string palfile;             // empty: the key without the value
  std::vector<std::string> files;  // host files made (c/... is drive C, d/... drive D)
  std::string root;                // DataRoot afterwards
  char drive;                      // data drive letter afterwards
  std::string palfileAfter;        // PALFILE afterwards
  int searchBoxes;
};

class Locate : public EngineTest, public ::testing::WithParamInterface<LocateCase> {};

// A palette on drive C, the first drive searched, shows whether a search ran.
TEST_P(Locate, TakesAnOpeningPalfileElseSearchesAndWritesTheHitBack) {
  const LocateCase& c = GetParam();
  for (const std::string& f : c.files) ASSERT_TRUE(testsupport::WriteHostFile(Host(f), "pal"));
  WritePalFile(c.palfile.c_str());
  FindEnumDrives();
  ASSERT_EQ(Run([] { CoreLocateData(); }), -1);
  EXPECT_EQ(std::string(DataRoot), c.root);
  EXPECT_EQ(DataDrive[0], c.drive);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DriveStrings[i][0], c.drive) << "prefix " << i;
  EXPECT_EQ(ReadPalFile(), c.palfileAfter);
  EXPECT_EQ(BoxTexts().size(), static_cast<size_t>(c.searchBoxes));
}

const std::string kLong = "D:\\" + std::string(300, 'x') + "\\GWING.pal";

INSTANTIATE_TEST_SUITE_P(
    Cases, Locate,
    ::testing::Values(
        LocateCase{"opens",
                   "D:\\Games\\GullWing\\GWING.pal",
                   {"d/Games/GullWing/GWING.pal", "c/Decoy/GWING.pal"},
                   "\\Games\\GullWing\\",
                   'D',
                   "D:\\Games\\GullWing\\GWING.pal",
                   0},
        LocateCase{"stale",
                   "E:\\Old\\GWING.pal",
                   {"c/Found/GWING.pal"},
                   "\\Found\\",
                   'C',
                   "C:\\Found\\GWING.pal",
                   0},
        LocateCase{"missing",
                   "",
                   {"d/GullWing/GWING.pal"},
                   "\\GullWing\\",
                   'D',
                   "D:\\GullWing\\GWING.pal",
                   0},
        // A value that does not fit a path buffer, or with a folder that is not rooted, is not
        // taken even where a file of that name opens.
        LocateCase{
            "too long", kLong, {"c/Found/GWING.pal"}, "\\Found\\", 'C', "C:\\Found\\GWING.pal", 0},
        LocateCase{"relative folder",
                   "D:GWING.pal",
                   {"d/GWING.pal", "c/Found/GWING.pal"},
                   "\\Found\\",
                   'C',
                   "C:\\Found\\GWING.pal",
                   0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The path written back is what the next start reads: it opens, so no search runs even though
// drive C now holds a palette that a search would find first.
TEST_F(EngineTest, PathFoundIsReadBackByTheNextStart) {
  ASSERT_TRUE(testsupport::WriteHostFile(Host("d/Games/GWING.pal"), "pal"));
  WritePalFile("E:\\Gone\\GWING.pal");
  FindEnumDrives();
  ASSERT_EQ(Run([] { CoreLocateData(); }), -1);
  ASSERT_EQ(ReadPalFile(), "D:\\Games\\GWING.pal");

  ASSERT_TRUE(testsupport::WriteHostFile(Host("c/Decoy/GWING.pal"), "pal"));
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\TestData\\");
  DataDrive[0] = 0;
  FindEnumDrives();
  ASSERT_EQ(Run([] { CoreLocateData(); }), -1);
  EXPECT_EQ(std::string(DataRoot), "\\Games\\");
  EXPECT_EQ(DataDrive[0], 'D');
}

// No palette anywhere: a box after each failed search; the fourth ends the program whatever the
// answer, a No ends it at once; the status is 0 either way.
TEST_F(EngineTest, NoPaletteAnywhereAsksAtMostFourTimesThenEndsWithZero) {
  struct Case {
    std::vector<int> answers;
    size_t boxes;
  };
  const Case cases[] = {{{IDYES, IDYES, IDYES, IDYES}, 4}, {{IDNO}, 1}, {{IDYES, IDNO}, 2}};
  WritePalFile("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes);
    w32::TestClearShownBoxes();
    for (int a : c.answers) w32::TestQueueBoxAnswer(a);
    FindEnumDrives();
    EXPECT_EQ(Run([] { CoreLocateData(); }), 0);
    auto boxes = w32::TestShownBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    for (const auto& b : boxes) {
      EXPECT_EQ(b.text, "Vexilo can't find the CD Rom.");
      EXPECT_EQ(b.caption, "CDROM Error");
      EXPECT_EQ(b.style, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(ReadPalFile(), "");
  }
}

// Without the application's key the registry class reports it, the search still runs, and the
// write-back fails with its own box; start-up goes on with the palette found.
TEST_F(EngineTest, NoApplicationKeyStillSearchesAndGoesOn) {
  ASSERT_TRUE(testsupport::WriteHostFile(Host("d/G/GWING.pal"), "pal"));
  FindEnumDrives();
  ASSERT_EQ(Run([] { CoreLocateData(); }), -1);
  EXPECT_EQ(std::string(DataRoot), "\\G\\");
  EXPECT_EQ(DataDrive[0], 'D');
  auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Failed To Open Registry Entry (Constructor)");
}

TEST_F(EngineTest, CommandLineIsKeptVerbatimUpTo255Characters) {
  CoreKeepCommandLine("relaunch");
  EXPECT_STREQ(CommandLine, "relaunch");
  const std::string longLine(400, 'a');
  CoreKeepCommandLine(longLine.c_str());
  EXPECT_EQ(std::string(CommandLine), longLine.substr(0, 255));
  CoreKeepCommandLine(nullptr);
  EXPECT_STREQ(CommandLine, "");
}

}  // namespace
}  // namespace startup
