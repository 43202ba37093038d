// The open and save dialogs: the record, the checks on the machine's drives, the back end's
// answer and the log.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"

namespace {

// Builds a small machine in a temporary directory, whose drive C is the host folder c, and a
// zeroed record whose path and title buffers are members, so tests can read the answer straight
// from path_ and title_.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteHostFile(dir_.path() + "/machine/machine.ini",
                               "[drives]\nC = fixed " + dir_.path() + "/c\n");
    testsupport::WriteHostFile(dir_.path() + "/c/Data/Maps/north.map", "n");
    testsupport::WriteHostFile(dir_.path() + "/c/Data/readme", "r");
    w32::MachineUse(dir_.path() + "/machine");
    w32::TestUseHeadless();
    // Relative names typed without an initial directory resolve from here.
    SetCurrentDirectoryA("C:\\");
    std::memset(path_, 0, sizeof path_);
    std::memset(title_, 0, sizeof title_);
    ofn_ = OPENFILENAMEA{};
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFile = path_;
    ofn_.nMaxFile = sizeof path_;
    ofn_.lpstrFileTitle = title_;
    ofn_.nMaxFileTitle = sizeof title_;
  }
  // Sets the answers the dialogs will get, one line per question. A script that does not parse
  // fails the test with the parser's message.
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(w32::TestSetScript(text, &error)) << error;
  }

  testsupport::TempDir dir_;
  char path_[260];
  char title_[64];
  OPENFILENAMEA ofn_;
};

TEST_F(Dialogs, AChosenPathFillsTheRecord) {
  struct Case {
    const char* typed;
    const char* initialDir;
    const char* path;
    WORD offset, extension;
    const char* title;
  };
  const Case cases[] = {
      {"C:\\Data\\Maps\\north.map", nullptr, "C:\\Data\\Maps\\north.map", 13, 19, "north.map"},
      {"data/maps/../Maps/NORTH.MAP", nullptr, "C:\\data\\Maps\\NORTH.MAP", 13, 19, "NORTH.MAP"},
      {"north.map", "C:\\Data\\Maps", "C:\\Data\\Maps\\north.map", 13, 19, "north.map"},
      {"\\Data\\readme", "C:\\Data\\Maps", "C:\\Data\\readme", 8, 14, "readme"},  // no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Script(std::string("file \"") + c.typed + "\"\n");
    // path_ is not cleared between cases, so from the second on the dialog opens with the previous
    // answer in it.
    ofn_.lpstrInitialDir = c.initialDir;
    ofn_.Flags = OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&ofn_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(path_, c.path);
    EXPECT_EQ(ofn_.nFileOffset, c.offset);
    EXPECT_EQ(ofn_.nFileExtension, c.extension);
    EXPECT_STREQ(title_, c.title);
  }
}

TEST_F(Dialogs, TheFlagsCheckTheMachinesDrives) {
  struct Case {
    DWORD flags;
    const char* typed;
    const char* refused;  // null: taken
  };
  // The file flag needs an existing file, the path flag only its folder, and no flag lets even a
  // missing folder through. A name ending in a backslash is refused whatever the flags.
  // C:\Data\readme is a file, so nothing can lie below it, and the machine has no drive Q.
  const Case cases[] = {
      {OFN_FILEMUSTEXIST, "C:\\Data\\new.map", "file not found"},
      {OFN_FILEMUSTEXIST, "C:\\Data\\Maps", "not a file name"},
      {OFN_FILEMUSTEXIST, "C:\\Data\\readme\\x", "path not found"},
      {OFN_PATHMUSTEXIST, "C:\\Data\\new.map", nullptr},
      {OFN_PATHMUSTEXIST, "C:\\Nowhere\\new.map", "path not found"},
      {OFN_PATHMUSTEXIST, "Q:\\new.map", "path not found"},
      {0, "C:\\Nowhere\\new.map", nullptr},
      {0, "C:\\Data\\", "not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A final backslash inside quotes is written doubled, or it would escape the quote.
    std::string typed = c.typed;
    if (typed.back() == '\\') typed += '\\';
    Script("file \"" + typed + "\"\n");
    ofn_.Flags = c.flags;
    // Set again for each case, because an accepted answer overwrites it and the refused cases
    // check that it survives.
    std::strcpy(path_, "C:\\before.txt");
    w32::EffectCapture cap;
    EXPECT_EQ(GetSaveFileNameA(&ofn_), c.refused ? FALSE : TRUE);
    const auto lines = cap.Of("filedialog");
    if (c.refused) {
      // Refused, asked again, nobody answers: cancelled, the record as it was.
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_NE(lines[0].find(std::string("\"refused\":\"") + c.refused + "\""), std::string::npos)
          << lines[0];
      // The script held one answer and the refusal used it up, so the second question finds none
      // and is logged as unexpected.
      EXPECT_NE(lines[1].find("\"unexpected\":true,\"cancelled\":true"), std::string::npos);
      EXPECT_STREQ(path_, "C:\\before.txt");
      EXPECT_EQ(CommDlgExtendedError(), 0u);
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].find("refused"), std::string::npos);
    }
  }
}

TEST_F(Dialogs, TheLogShowsTitleFiltersFlagsAndAnswer) {
  // Names and patterns alternate, each ended by a null, and a double null ends the list. Here that
  // comes right after Lone, which therefore gets an empty pattern, and the two strings behind it
  // must not show up in the log.
  const char filters[] = "Maps (*.map)\0*.map\0Quoted \"q\"\0*.*\0Lone\0\0ignored\0x\0";
  ofn_.lpstrFilter = filters;
  ofn_.lpstrTitle = "Pick a map";
  ofn_.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  std::strcpy(path_, "C:\\start.map");
  Script("file cancel \"map\"\nfile C:\\Data\\Maps\\north.map\n");
  w32::EffectCapture cap;
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_STREQ(path_, "C:\\start.map");
  EXPECT_TRUE(GetOpenFileNameA(&ofn_));
  const auto lines = cap.Of("filedialog");
  ASSERT_EQ(lines.size(), 2u);
  // The flags are logged in decimal: 0x1000 for OFN_FILEMUSTEXIST plus 0x4 for OFN_HIDEREADONLY is
  // 4100.
  EXPECT_EQ(lines[0],
            "{\"effect\":\"filedialog\",\"dialog\":\"open\",\"title\":\"Pick a map\",\"filters\":"
            "[[\"Maps (*.map)\",\"*.map\"],[\"Quoted \\\"q\\\"\",\"*.*\"],[\"Lone\",\"\"]],"
            "\"flags\":4100,\"file\":\"C:\\\\start.map\",\"cancelled\":true}");
  // "file" is the path the buffer held when the dialog opened, still start.map because the
  // cancelled call left it alone; the new choice appears only under "answer".
  EXPECT_EQ(lines[1],
            "{\"effect\":\"filedialog\",\"dialog\":\"open\",\"title\":\"Pick a map\",\"filters\":"
            "[[\"Maps (*.map)\",\"*.map\"],[\"Quoted \\\"q\\\"\",\"*.*\"],[\"Lone\",\"\"]],"
            "\"flags\":4100,\"file\":\"C:\\\\start.map\",\"answer\":\"C:\\\\Data\\\\Maps\\\\north."
            "map\"}");
  // No filter, no title: the dialog's own.
  ofn_.lpstrFilter = nullptr;
  ofn_.lpstrTitle = nullptr;
  cap.Clear();
  // Both script lines are spent, so this call is cancelled; only its log line matters.
  EXPECT_FALSE(GetSaveFileNameA(&ofn_));
  ASSERT_EQ(cap.Of("filedialog").size(), 1u);
  EXPECT_NE(cap.Of("filedialog")[0].find("\"title\":\"Save As\",\"filters\":[]"),
            std::string::npos);
}

TEST_F(Dialogs, BadRecordsAndSmallBuffers) {
  ofn_.lStructSize = 76;  // the 32-bit record's size
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  // Made valid again, so that the null buffer is the one thing wrong with the next call.
  ofn_.lStructSize = sizeof ofn_;
  ofn_.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  // The chosen path does not fit: its size needed in the first two bytes.
  ofn_.lpstrFile = path_;
  ofn_.nMaxFile = 10;
  ofn_.nMaxFileTitle = 4;
  // The call that fails for lack of room still uses up the first answer, which leaves readme for
  // the second call.
  Script("file C:\\Data\\Maps\\north.map\nfile C:\\Data\\readme\n");
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need = 0;
  std::memcpy(&need, path_, sizeof need);
  // The path has 22 characters, and the closing null makes 23.
  EXPECT_EQ(need, 23);
  // A title buffer too small takes what fits.
  ofn_.nMaxFile = sizeof path_;
  EXPECT_TRUE(GetOpenFileNameA(&ofn_));
  // Four bytes hold three letters and the null. Cutting the title short is no error: the call
  // succeeds and the error code is back to 0.
  EXPECT_STREQ(title_, "rea");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A back end without dialogs of its own (SDL) cancels every one.
TEST_F(Dialogs, ABackEndThatCannotAskCancels) {
  // Implements no file dialog, so the question falls to what the base class does by default.
  struct Mute : w32::Backend {
    const char* Name() const override { return "mute"; }
    uint32_t Now() override { return 0; }
    void Wait(uint32_t) override {}
    void Idle() override {}
    w32::BoxAnswer MessageBox(const char*, const char*, UINT) override { return {}; }
    bool PollEvent(w32::InputEvent&) override { return false; }
    void DisplayModeChanged(int, int, int) override {}
    void Present(const w32::FrameView&) override {}
  };
  // Comes after SetUp, whose headless back end it replaces.
  w32::SetBackend(std::make_unique<Mute>());
  std::strcpy(path_, "C:\\Data\\readme");
  w32::EffectCapture cap;
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(path_, "C:\\Data\\readme");
  ASSERT_EQ(cap.Of("filedialog").size(), 1u);
  // The log reads the same as when a script has run out of answers.
  EXPECT_NE(cap.Of("filedialog")[0].find("\"unexpected\":true,\"cancelled\":true"),
            std::string::npos);
  // Takes Mute out again, so that it does not stay in place for later tests.
  w32::SetBackend(nullptr);
}

}  // namespace
