// The file dialogs and their filter.
#include <cstring>

#include "Core/platform/CoreFileDlg.h"
#include "PlatformFixture.h"

namespace {

// The text form of a filter: description and pattern in turn, with a separator after each one, the
// last included.
const char kDefault[] = "All Files (*.*)|*.*|";

class FileDialogs : public platformtest::Machine {
 protected:
  // The filter text is global and outlives a test, so it is set to the default before and after
  // each one.
  void SetUp() override {
    Machine::SetUp();
    FileFilter(nullptr, 0);
  }
  void TearDown() override {
    FileFilter(nullptr, 0);
    Machine::TearDown();
  }
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(w32::TestSetScript(text, &error)) << error;
  }
  // The "filedialog" lines logged while `run` ran.
  template <class Run>
  std::vector<std::string> Logged(Run run) {
    // The capture has to exist before `run` starts, since only lines logged during its lifetime
    // belong to this call.
    w32::EffectCapture cap;
    run();
    return cap.Of("filedialog");
  }
};

// The filter list as the dialogs see it: terminated strings up to the empty one.
std::vector<std::string> Strings(const char* list) {
  // Adding 1 to the length steps over a string's terminator. The list must end in an empty string,
  // or the loop would read past the buffer.
  std::vector<std::string> out;
  for (const char* p = list; *p; p += std::strlen(p) + 1) out.push_back(p);
  return out;
}

TEST_F(FileDialogs, FiltersAsTheDialogsTakeThem) {
  struct Case {
    const char* name;
    bool null;
    std::string text;  // for mode 1
    int32_t result;
    std::vector<std::string> list;  // as built
  };
  // The last two cases lie on either side of the limit: 250 letters and the 5 characters of
  // "|*.x|" make 255, which fit a buffer of 256 with the terminator; 251 letters make 256, which
  // do not. The refused text leaves the default in force.
  const Case cases[] = {
      {"two pairs",
       false,
       "Saved Games (*.sav)|*.sav|Text (*.txt)|*.txt|",
       1,
       {"Saved Games (*.sav)", "*.sav", "Text (*.txt)", "*.txt"}},
      {"another separator", false, "Maps;*.map;Any;*.*;", 1, {"Maps", "*.map", "Any", "*.*"}},
      {"null: the default", true, "", 1, {"All Files (*.*)", "*.*"}},
      {"empty: the default", false, "", 1, {"All Files (*.*)", "*.*"}},
      {"255 characters", false, std::string(250, 'd') + "|*.x|", 1, {std::string(250, 'd'), "*.x"}},
      {"256 characters: refused",
       false,
       std::string(251, 'd') + "|*.x|",
       0,
       {"All Files (*.*)", "*.*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the default first, so that a refused text cannot pass by leaving the filter of the
    // case before.
    FileFilter(nullptr, 0);
    std::string text = c.text;
    EXPECT_EQ(FileFilter(c.null ? nullptr : text.data(), 1), c.result);
    char built[256];
    // Filled with 'z', the buffer holds no zero byte of its own, so the end that Strings finds
    // must have been written by FileFilterBuild.
    std::memset(built, 'z', sizeof built);
    EXPECT_EQ(FileFilterBuild(99, built), 1);
    EXPECT_EQ(Strings(built), c.list);
  }
  char copy[256] = "x";
  FileFilter(nullptr, 0);
  // Mode 3 copies the current text out and gives 0 when there is no buffer. Modes 2 and 7 just
  // return their own number and leave the text as it is.
  EXPECT_EQ(FileFilter(copy, 3), 1);
  EXPECT_STREQ(copy, kDefault);
  EXPECT_EQ(FileFilter(copy, 2), 2);
  EXPECT_EQ(FileFilter(copy, 7), 7);
  EXPECT_STREQ(FileFilterText, kDefault);
  EXPECT_EQ(FileFilter(nullptr, 3), 0);
}

TEST_F(FileDialogs, AScriptedChoiceIsTakenAndLogged) {
  ASSERT_TRUE(Put('C', "GAMES/Save1.sav", "s"));
  FileFilter(const_cast<char*>("Saved Games (*.sav)|*.sav|Text (*.txt)|*.txt|"), 1);
  Script("file \"C:\\games\\save1.sav\"\n");
  std::vector<std::string> lines;
  // The file was put as GAMES/Save1.sav, so the lower-case answer shows that case does not matter
  // in finding it.
  lines = Logged([] { EXPECT_EQ(OpenFileDialog(nullptr), 1); });
  // The path as typed, made full.
  EXPECT_STREQ(ChosenFile, "C:\\games\\save1.sav");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "{\"effect\":\"filedialog\",\"dialog\":\"open\",\"title\":\"Open\",\"filters\":"
            "[[\"Saved Games (*.sav)\",\"*.sav\"],[\"Text (*.txt)\",\"*.txt\"]],\"flags\":6144,"
            "\"file\":\"\",\"answer\":\"C:\\\\games\\\\save1.sav\"}");
  // The next open starts with that path; a relative answer is taken from the current directory.
  SetCurrentDirectoryA("C:\\GAMES");
  Script("file save1.SAV\n");
  lines = Logged([] { EXPECT_EQ(OpenFileDialog(nullptr), 1); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"file\":\"C:\\\\games\\\\save1.sav\""), std::string::npos);
  // The answer save1.SAV is joined to C:\GAMES and keeps its typed case.
  EXPECT_STREQ(ChosenFile, "C:\\GAMES\\save1.SAV");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileDialogs, CancelStillCopiesTheDialogsPath) {
  ASSERT_TRUE(Put('C', "a.txt", "a"));
  ASSERT_TRUE(Put('C', "b.txt", "b"));
  // Each dialog keeps its own path: the save dialog, titled "SAVE AS", is answered by its title.
  Script("file C:\\a.txt\nfile cancel\nfile C:\\b.txt \"SAVE AS\"\nfile cancel \"SAVE\"\n");
  // The four answers go out in order: two to the open dialog, then two to the save dialog. The
  // last names only "SAVE", which is enough to match the title "SAVE AS".
  EXPECT_EQ(OpenFileDialog(nullptr), 1);
  EXPECT_STREQ(ChosenFile, "C:\\a.txt");
  // Overwritten so that the check after the cancel can tell a fresh copy of the dialog's path from
  // a value merely left alone.
  std::strcpy(ChosenFile, "q");
  EXPECT_EQ(OpenFileDialog(nullptr), 0);
  EXPECT_STREQ(ChosenFile, "C:\\a.txt");
  EXPECT_EQ(SaveFileDialog(nullptr), 1);
  EXPECT_STREQ(ChosenFile, "C:\\b.txt");
  const auto lines = Logged([] { EXPECT_EQ(SaveFileDialog(nullptr), 0); });
  EXPECT_STREQ(ChosenFile, "C:\\b.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"dialog\":\"save\",\"title\":\"SAVE AS\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"file\":\"C:\\\\b.txt\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"cancelled\":true"), std::string::npos);
  // Nobody left to answer: cancelled, and said so.
  const auto unanswered = Logged([] { EXPECT_EQ(OpenFileDialog(nullptr), 0); });
  ASSERT_EQ(unanswered.size(), 1u);
  EXPECT_NE(unanswered[0].find("\"unexpected\":true,\"cancelled\":true"), std::string::npos);
  // ChosenFile held the save dialog's C:\b.txt until now; the cancelled open dialog put its own
  // last path there instead.
  EXPECT_STREQ(ChosenFile, "C:\\a.txt");
}

TEST_F(FileDialogs, AMissingFileIsRefusedAndTheDialogAsksAgain) {
  ASSERT_TRUE(Put('C', "here.dat", "h"));
  Script("file C:\\gone.dat\nfile C:\\nowhere\\x.dat\nfile C:\\\nfile C:\\here.dat\n");
  // A single call uses up all four answers: three are refused, each with its own reason, and the
  // fourth is taken.
  const auto lines = Logged([] { EXPECT_EQ(SaveFileDialog(nullptr), 1); });
  EXPECT_STREQ(ChosenFile, "C:\\here.dat");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\"answer\":\"C:\\\\gone.dat\",\"refused\":\"file not found\""),
            std::string::npos);
  EXPECT_NE(lines[1].find("\"refused\":\"path not found\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"refused\":\"not a file name\""), std::string::npos);
  EXPECT_EQ(lines[3].find("refused"), std::string::npos);
  // Refused to the end: cancelled, the dialog's path as it was.
  Script("file C:\\here.dat\nfile C:\\gone.dat\n");
  EXPECT_EQ(OpenFileDialog(nullptr), 1);
  // The only answer left names a missing file, and with nothing after it the dialog ends as
  // cancelled.
  EXPECT_EQ(OpenFileDialog(nullptr), 0);
  EXPECT_STREQ(ChosenFile, "C:\\here.dat");
}

TEST_F(FileDialogs, APathTooLongForChosenFileIsNoChoice) {
  // 203 characters fit; 204 would be cut into the name of another file.
  const std::string folder = "C:\\" + std::string(180, 'd');
  // The folder has 183 characters, so one backslash and a 19-letter name make 203; `over` has a
  // 20-letter name and makes 204.
  const std::string fits = folder + "\\" + std::string(203 - folder.size() - 1, 'f');
  const std::string over = folder + "\\" + std::string(204 - folder.size() - 1, 'g');
  ASSERT_EQ(fits.size(), 203u);
  // Put wants the path without "C:\" and with forward slashes; after the cut, character 180 is the
  // backslash between folder and name.
  ASSERT_TRUE(Put('C', fits.substr(3).replace(180, 1, "/"), "1"));
  ASSERT_TRUE(Put('C', over.substr(3).replace(180, 1, "/"), "2"));
  Script("file \"" + fits + "\"\nfile \"" + over + "\"\n");
  EXPECT_EQ(OpenFileDialog(nullptr), 1);
  EXPECT_EQ(std::string(ChosenFile), fits);
  EXPECT_EQ(OpenFileDialog(nullptr), 0);
  // ChosenFile is emptied, so the path of the choice before cannot be taken for this one.
  EXPECT_STREQ(ChosenFile, "");
  // Longer than the dialog's own buffer: the dialog gives no path at all.
  const std::string huge = "C:\\" + std::string(150, 'h') + "\\" + std::string(150, 'i');
  ASSERT_TRUE(Put('C', std::string(150, 'h') + "/" + std::string(150, 'i'), "3"));
  Script("file \"" + huge + "\"\n");
  EXPECT_EQ(OpenFileDialog(nullptr), 0);
  EXPECT_STREQ(ChosenFile, "");
}

}  // namespace
