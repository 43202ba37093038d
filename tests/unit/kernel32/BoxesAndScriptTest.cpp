/*
 * Tests the message boxes, string tables and file dialogs that a script can answer, first through
 * MessageBoxA and LoadStringA and then on the parser and the Script object directly. ScriptParse
 * turns text into a ScriptProgram with separate lists for input, boxes and files; Script::Load
 * binds it to a start time, after which TakeDue hands out the input that has come due and
 * AnswerBox and AnswerFileDialog use up answers. Times are plain numbers passed in by the tests,
 * so no real waiting happens. The last test covers the path from the GWINGL_SCRIPT variable to a
 * running backend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Testing.h"
#include "backend/Backend.h"
#include "backend/headless/Script.h"
#include "services/Effects.h"
#include "support/Support.h"
#include "user32/Dialogs.h"

namespace {

// Installs the headless backend before each test, so that MessageBoxA returns at once with a
// scripted, queued or default answer.
class Boxes : public ::testing::Test {
 protected:
  void SetUp() override { w32::TestUseHeadless(); }
};

TEST_F(Boxes, ScriptAnswersByTextFirstThenInOrderAndLogsEachBox) {
  std::string err;
  // One answer has no text, one is tied to a text and one is given by number. The first box does
  // not contain the quoted text and takes IDNO, the second contains it and takes yes, and the
  // third takes the remaining 2, which is IDCANCEL.
  ASSERT_TRUE(
      w32::TestSetScript("# answers\n"
                         "box IDNO\n"
                         "box yes \"really want to quit\"\n"
                         "box 2\n",
                         &err))
      << err;
  // Opened before the first box, since the log lines of all four boxes are counted below.
  w32::EffectCapture cap;
  EXPECT_EQ(MessageBoxA(nullptr, "Vexilo can't find the CD Rom.", "CDROM Error", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Do you really want to quit?", "Gullwing", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Another", "C", MB_OKCANCEL), IDCANCEL);
  // Nothing left: the first button of the style, marked unexpected.
  EXPECT_EQ(MessageBoxA(nullptr, "Failed To Launch Harbor Gullwing!", "LogErr", MB_OK), IDOK);

  auto boxes = cap.Of("box");
  ASSERT_EQ(boxes.size(), 4u);
  // Style 4 is MB_YESNO and answer 6 is IDYES. A box answered by the script carries no
  // "unexpected" key, whereas the fourth one below does.
  EXPECT_EQ(boxes[1],
            "{\"effect\":\"box\",\"caption\":\"Gullwing\",\"text\":\"Do you really want to quit?\","
            "\"style\":4,\"answer\":6}");
  EXPECT_EQ(boxes[3],
            "{\"effect\":\"box\",\"caption\":\"LogErr\",\"text\":\"Failed To Launch Harbor "
            "Gullwing!\",\"style\":0,\"answer\":1,\"unexpected\":true}");
  // The same four boxes are also kept as records in the order shown, apart from the effect log.
  auto shown = w32::TestShownBoxes();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_FALSE(shown[0].unexpected);
  EXPECT_TRUE(shown[3].unexpected);
  EXPECT_EQ(shown[0].caption, "CDROM Error");
}

TEST_F(Boxes, UnansweredBoxesTakeTheFirstButtonOfTheirStyle) {
  // The extra style bits must not disturb the choice: the icon flag is ignored, and MB_DEFBUTTON2
  // does not move the answer from the first button, so MB_YESNOCANCEL still gives IDYES.
  const struct {
    UINT style;
    int answer;
  } cases[] = {{MB_OK | MB_ICONERROR, IDOK},
               {MB_OKCANCEL, IDOK},
               {MB_ABORTRETRYIGNORE, IDABORT},
               {MB_YESNOCANCEL | MB_DEFBUTTON2, IDYES},
               {MB_YESNO, IDYES},
               {MB_RETRYCANCEL, IDRETRY}};
  for (const auto& c : cases)
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.style), c.answer) << c.style;
  // An answer tied to a text stays queued until a box contains that text. The box "t" passes it by
  // and gets the default IDYES, then "quit now?" takes the IDNO.
  w32::TestQueueBoxAnswer(IDNO, "quit");
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO),
            IDYES);  // the queued answer is for another box
  // A null caption is shown as "Error", as Win32 does.
  EXPECT_EQ(MessageBoxA(nullptr, "quit now?", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(w32::TestShownBoxes().back().caption, "Error");
}

TEST_F(Boxes, LoadStringCopiesBoundedText) {
  w32::RegisterStringTable(
      {{1, "Do you really want to quit?"}, {2, "The CD must be in the drive."}});
  char buf[8];
  // The size counts the terminator, so eight bytes hold seven characters, and the return value is
  // the number copied, not the full length of the string.
  EXPECT_EQ(LoadStringA(nullptr, 1, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Do you ");
  char big[64];
  EXPECT_EQ(LoadStringA(nullptr, 2, big, sizeof big), 28);
  EXPECT_STREQ(big, "The CD must be in the drive.");
  // An unknown id returns 0 and still writes an empty string, so the text of the call before does
  // not linger in the buffer.
  EXPECT_EQ(LoadStringA(nullptr, 3, big, sizeof big), 0);
  EXPECT_STREQ(big, "");
  EXPECT_EQ(LoadStringA(nullptr, 1, big, 0), 0);
}

TEST(Script, ParseErrorsNameTheLine) {
  // Each row is a text that must be refused and the whole message expected for it. The second row
  // shows that blank lines count towards the line number.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"box", "line 1: 'box' needs: box <answer> [\"text\"]"},
      {"\n\nbox IDMAYBE", "line 3: unknown box answer 'IDMAYBE'"},
      {"at soon key A", "line 1: 'at' needs a time in milliseconds"},
      {"after 10", "line 1: a trigger needs a verb after it"},
      {"when box key A", "line 1: 'when' needs: when box \"<text>\" or when file \"<path>\""},
      {"when file x key A", "line 1: 'when' needs: when box \"<text>\" or when file \"<path>\""},
      {"key \"A", "line 1: unterminated quoted string"},
      {"at 5 box IDOK", "line 1: 'box' takes no trigger"},
      {"at 99999999999 key A", "line 1: 'at' needs a time in milliseconds"},
      {"after 3000000000 key A", "line 1: 'after' needs a time in milliseconds"},  // would wrap
      {"file", "line 1: 'file' needs: file <path>|cancel [\"title\"]"},
      {"file a b c", "line 1: 'file' needs: file <path>|cancel [\"title\"]"},
      {"file \"\"", "line 1: the path of 'file' is empty"},
      {"file cancel \"\"", "line 1: the title part of 'file' is empty"},
      {"after 5 file x", "line 1: 'file' takes no trigger"},
  };
  // The program and the error string are new for each row, so nothing carries over from the row
  // before.
  for (const auto& b : bad) {
    w32::ScriptProgram p;
    std::string err;
    EXPECT_FALSE(w32::ScriptParse(b.text, p, &err)) << b.text;
    EXPECT_EQ(err, b.error);
  }
  w32::ScriptProgram p;
  // Covers the lexer in one go: the verb is folded to lower case but the argument keeps its case,
  // the carriage return is dropped, \" inside quotes stands for a quote, and # starts a comment
  // outside quotes but is plain text within them.
  ASSERT_TRUE(w32::ScriptParse("  KEY VK_ESCAPE # comment\r\ntext \"a \\\"b\\\" # c\"\n", p));
  ASSERT_EQ(p.input.size(), 2u);
  EXPECT_EQ(p.input[0].verb, "key");
  EXPECT_EQ(p.input[0].args, std::vector<std::string>{"VK_ESCAPE"});
  EXPECT_EQ(p.input[1].args, std::vector<std::string>{"a \"b\" # c"});
  EXPECT_EQ(p.input[1].line, 2);
}

TEST(Script, EntriesFireInOrderByTheirTriggers) {
  w32::ScriptProgram p;
  ASSERT_TRUE(
      w32::ScriptParse("at 100 move 1 1\n"
                       "after 50 click 2 2\n"
                       "char a\n"
                       "when box \"quit\" key VK_RETURN\n"
                       "at 10 key A\n"  // already past when armed: fires at once
                       "after 5 close\n",
                       p));
  // A start other than zero shows that the due times are absolute: "at 100" comes due at 5100.
  const uint32_t s = 5000;
  w32::Script script;
  script.Load(p, s);
  EXPECT_TRUE(script.TakeDue(s + 99).empty());
  auto a = script.TakeDue(s + 120);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].due, s + 100);
  uint32_t next = 0;
  ASSERT_TRUE(script.NextDue(next));
  EXPECT_EQ(next, s + 150);  // relative to when the line before was due, not when it was taken
  // The click is due at s + 150. The char line has no trigger and so takes the due time of the
  // line before it, also s + 150. The "when box" line then holds back the rest.
  auto b = script.TakeDue(s + 1000);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].verb, "char");
  EXPECT_EQ(b[1].due, s + 150);
  EXPECT_FALSE(script.NextDue(next));  // waits for a box
  int answer = 0;
  // The program has no box lines, so AnswerBox returns false throughout. The call still tells the
  // script that a box with this text was shown, which is what a "when box" line waits for; this
  // text lacks "quit".
  EXPECT_FALSE(script.AnswerBox("something else", s + 1100, &answer));
  EXPECT_TRUE(script.TakeDue(s + 1200).empty());
  EXPECT_FALSE(script.AnswerBox("Do you want to quit?", s + 1300, &answer));
  // The box at s + 1300 releases the key line. "at 10" means s + 10, long past, so it is due at s
  // + 1300 too. The close line follows 5 ms later at s + 1305 and is still pending at s + 1302.
  auto c = script.TakeDue(s + 1302);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].due, s + 1300);
  EXPECT_EQ(c[1].due, s + 1300);
  EXPECT_EQ(script.PendingInput(), 1u);
  EXPECT_EQ(script.TakeDue(s + 1305).size(), 1u);
}

// A test outside the run says "now" by making a file: the line fires at the first look after.
TEST(Script, WhenFileFiresOnceTheFileExists) {
  testsupport::TempDir dir;
  // Just a path at this point; the file is made further down, after the script has been seen
  // waiting.
  const std::string go = dir.Sub("go");
  w32::ScriptProgram p;
  ASSERT_TRUE(w32::ScriptParse("when file \"" + go + "\" key A\nafter 20 key B\n", p));
  const uint32_t s = 5000;
  w32::Script script;
  script.Load(p, s);
  uint32_t next = 0;
  // A line that waits for a file has no known time, so there is no next due time to report.
  EXPECT_FALSE(script.NextDue(next));
  EXPECT_TRUE(script.TakeDue(s + 500).empty());
  ASSERT_TRUE(testsupport::WriteHostFile(go, ""));
  auto a = script.TakeDue(s + 700);
  ASSERT_EQ(a.size(), 1u);
  // The line is due at the time of the look that found the file, and "after 20" counts from there,
  // giving s + 720.
  EXPECT_EQ(a[0].due, s + 700);
  ASSERT_TRUE(script.NextDue(next));
  EXPECT_EQ(next, s + 720);
}

TEST(Script, FileDialogsAreAnsweredByTitleFirstThenInOrder) {
  w32::ScriptProgram p;
  // Quoting decides what the word means: a bare Cancel in any case cancels the dialog, while
  // "cancel" in quotes is a file name.
  ASSERT_TRUE(
      w32::ScriptParse("file C:\\first.txt\n"
                       "FILE Cancel \"SAVE\"\n"
                       "file \"cancel\"\n"  // a path, being quoted
                       "file \"C:\\My Games\\a.sav\" \"Load\"\n",
                       p));
  // File lines go to a list of their own and take no place in the timed input or among the box
  // answers.
  ASSERT_EQ(p.files.size(), 4u);
  EXPECT_TRUE(p.input.empty());
  EXPECT_TRUE(p.boxes.empty());
  w32::Script script;
  script.Load(p, 0);
  struct Ask {
    const char* title;
    bool answered, cancel;
    const char* path;
  };
  // The dialogs are asked in this order and each answer is used up. "Load a game" takes the fourth
  // line because its title part matches, ahead of the untitled lines before it; the untitled ones
  // then go out in script order, and the last dialog finds nothing left.
  const Ask asks[] = {
      {"Load a game", true, false, "C:\\My Games\\a.sav"},
      {"SAVE AS", true, true, ""},
      {"Open", true, false, "C:\\first.txt"},
      {"Save As", true, false, "cancel"},  // title parts match case and all
      {"Open", false, false, ""},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(a.title);
    bool cancel = false;
    std::string path;
    EXPECT_EQ(script.AnswerFileDialog(a.title, &cancel, &path), a.answered);
    // Without an answer the two outputs carry no meaning, so they are not compared.
    if (!a.answered) continue;
    EXPECT_EQ(cancel, a.cancel);
    EXPECT_EQ(path, a.path);
  }
}

TEST(Script, AnswerWords) {
  // A word may have any case, come with or without the ID prefix, or be a button number: "7" is
  // IDNO, while "8" is out of range. Zero stands for unknown, which works because no button has
  // that id.
  const struct {
    const char* word;
    int id;
  } cases[] = {{"IDOK", IDOK},
               {"ok", IDOK},
               {"IdCancel", IDCANCEL},
               {"abort", IDABORT},
               {"retry", IDRETRY},
               {"ignore", IDIGNORE},
               {"YES", IDYES},
               {"no", IDNO},
               {"7", IDNO},
               {"8", 0},
               {"", 0},
               {"IDMAYBE", 0}};
  for (const auto& c : cases) EXPECT_EQ(w32::ScriptAnswerId(c.word), c.id) << c.word;
}

// A script that cannot be taken ($GWINGL_SCRIPT a folder, an endless file, a file past the limit,
// no file) is said on stderr and in the effect log; the run goes on unscripted.
TEST(Script, AScriptThatCannotBeReadIsSaidAndTheRunGoesOn) {
  testsupport::TempDir dir;
  const std::string big = dir.Sub("big.script");
  // One byte more than the limit of 1048576.
  ASSERT_TRUE(testsupport::WriteHostFile(big, std::string((1u << 20) + 1, '#')));
  const std::string fits = dir.Sub("fits.script");
  // The padding is a single comment line. With the ten bytes after it the file has 1048566 bytes,
  // ten below the limit, and its answer sits at the very end, so it counts only if the whole file
  // was read.
  ASSERT_TRUE(testsupport::WriteHostFile(fits, std::string((1u << 20) - 20, '#') + "\nbox IDNO\n"));
  // A null message marks the script that must be accepted. /dev/zero never ends, so reading has to
  // stop at the limit and cannot rely on reaching the end of the file.
  const struct {
    std::string path;
    const char* said;
  } cases[] = {
      {dir.path(), "cannot read the script: Is a directory"},
      {"/dev/zero", "the script is longer than 1 MiB (1048576 bytes)"},
      {big, "the script is longer than 1 MiB"},
      {dir.path() + "/absent", "cannot read the script: No such file or directory"},
      {fits, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    setenv("GWINGL_SCRIPT", c.path.c_str(), 1);
    w32::EffectCapture effects;
    testing::internal::CaptureStderr();
    // The variable is set just before this statement and removed just after, so the script has to
    // be read while the backend is made and installed. The capture of stderr spans the same
    // stretch.
    w32::SetBackend(w32::MakeBackend("headless"));
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("GWINGL_SCRIPT");
    if (c.said) {
      // rfind with position 0 tests for a prefix, which lets a message go on after the expected
      // part. The newline count below then holds it to one line.
      EXPECT_EQ(err.rfind("GWINGL_SCRIPT " + c.path + ": " + c.said, 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      ASSERT_EQ(effects.Of("script").size(), 1u);
      EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Q", MB_YESNO), IDYES);  // unscripted
    } else {
      EXPECT_EQ(err, "");
      EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Q", MB_YESNO), IDNO);  // the script's answer
    }
  }
  // Replaces the backend that was started with the last script, so later tests do not inherit it.
  w32::TestUseHeadless();
}

}  // namespace
