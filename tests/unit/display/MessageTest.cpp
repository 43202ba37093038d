// Message boxes, fatal errors, the tick wait and the small services.
#include <cstring>

#include "Core/platform/CoreWndProc.h"
#include "Core/sprites/corecur.h"
#include "DisplayEnv.h"
#include "services/Effects.h"

namespace {

using displaytest::AppliedPalettes;
using displaytest::DisplayTest;

// The third and fourth columns say whether a mode shows its box and whether it fades the palette
// in. Modes 0 and 2 do both, mode 3 shows the box alone, and 4 and 9 do neither. The result is 1
// in all five cases, so it does not tell whether a box was shown.
TEST_F(DisplayTest, CoreMessageModes) {
  const struct {
    int mode;
    bool box, fade;
  } cases[] = {
      {0, true, true}, {2, true, true}, {3, true, false}, {4, false, false}, {9, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // A finished fade in sets this flag and a second fade in does nothing, so without the reset
    // mode 2 would record no palettes after mode 0.
    PaletteFadedIn = 0;
    AppliedPalettes().clear();
    w32::TestClearShownBoxes();
    EXPECT_EQ(CoreMessage("WARNING: ", "joined", c.mode), 1);
    auto boxes = w32::TestShownBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].text, "WARNING: joined");
      EXPECT_EQ(boxes[0].caption, "LogErr");
    }
    // One fade in makes 62 palette changes; PaletteTest.cpp checks them step by step.
    EXPECT_EQ(AppliedPalettes().size(), c.fade ? 62u : 0u);
  }
}

TEST_F(DisplayTest, CoreMessageQuestionAndFatalModes) {
  for (int answer : {IDYES, IDNO}) {
    // The answer has to be queued before the call, because CoreMessage shows the box and returns
    // within it. In this mode the result is the button itself, not 1.
    w32::TestQueueBoxAnswer(answer);
    EXPECT_EQ(CoreMessage("Sure", "?", CORE_MSG_QUESTION), answer);
  }
  auto boxes = w32::TestShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "* QUESTION *");
  EXPECT_EQ(boxes[0].style, (UINT)(MB_ICONQUESTION | MB_YESNO));
  // The fatal mode does not return. The exit arrives here as an exception, and the text must
  // already have been shown by then.
  EXPECT_THROW(CoreMessage("ERROR ", "fatal", CORE_MSG_FATAL), w32::ExitCalled);
  EXPECT_EQ(BoxTexts().back(), "ERROR fatal");
}

TEST_F(DisplayTest, TextsBeyondTheBuffersAreCut) {
  const std::string longText(300, 'a');
  CoreMessage(longText.c_str(), "tail", CORE_MSG_PLAIN);
  // The first text alone fills the 127 characters that are kept, so nothing of "tail" is left.
  EXPECT_EQ(BoxTexts().back(), std::string(127, 'a'));
  const std::string longName = "C:\\" + std::string(252, 'n');  // 255 characters
  EXPECT_EQ(SetErrorFileName(longName.c_str()), 1);
  EXPECT_EQ(std::string(ErrorFileName), longName.substr(0, 127));
  // The lowest 16-bit number gives the longest number text. The 31 characters before the name plus
  // its 127 make 158, so this text is not held to the 127 of CoreMessage and ErrorFileName.
  EXPECT_THROW(FatalError(2, 0, -32768), w32::ExitCalled);
  EXPECT_EQ(BoxTexts().back(), "(E-32768) - Error Reading File:" + longName.substr(0, 127));
}

// The kind picks the sentence, and the number always goes into the (E...) part. The detail matters
// for kind 0, where it picks what the memory was for, and for kind 3, where 42 is printed as the
// resource. Kinds 1 and 2 add the name set by SetErrorFileName. Detail 3 of kind 0 adds nothing
// after "For".
TEST_F(DisplayTest, FatalErrorTexts) {
  SetErrorFileName("C:\\GW\\FILE.SPR");
  const struct {
    int kind, detail, number;
    const char* text;
  } cases[] = {
      {0, 0, 5, "(E5) - Not Enough Memory For Text."},
      {0, 1, 0, "(E0) - Not Enough Memory For--"},
      {0, 2, 0, "(E0) - Not Enough Memory Forother things"},
      {0, 3, 0, "(E0) - Not Enough Memory For"},
      {1, 0, -3, "(E-3) - Cannot find file:C:\\GW\\FILE.SPR"},
      {2, 0, 12, "(E12) - Error Reading File:C:\\GW\\FILE.SPR"},
      {3, 42, 1, "(E1) - Error Loading Resource 42"},
      {4, 0, 0, "(E0) - Brannoc is Bored!"},
  };
  for (const auto& c : cases) {
    w32::TestClearShownBoxes();
    EXPECT_THROW(FatalError((int16_t)c.kind, (int16_t)c.detail, (int16_t)c.number),
                 w32::ExitCalled);
    auto boxes = w32::TestShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "LogErr");
  }
  // Any other kind only restores the static system colours.
  w32::TestClearShownBoxes();
  // The palette use is moved away from SYSPAL_STATIC first, otherwise the last check would pass
  // even if FatalError did nothing.
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_NOSTATIC);
  EXPECT_EQ(FatalError(7, 0, 0), 0);
  EXPECT_TRUE(w32::TestShownBoxes().empty());
  EXPECT_EQ(GetSystemPaletteUse(ScreenPort.dc), (UINT)SYSPAL_STATIC);
}

using DisplayDeathTest = DisplayTest;

TEST_F(DisplayDeathTest, FatalErrorEndsTheProcessThroughCoreExit) {
  // In this style the child process runs the test binary again from its start up to the death
  // test, instead of going on from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto end = [](int16_t kind) {
    // The exit must really end the child here; an exception in place of it would give no exit code
    // to check.
    w32::TestThrowOnExit(false);
    // EXPECT_EXIT matches its pattern against the child's stderr, so the effect lines, which carry
    // the box text, are sent there.
    w32::SetEffectSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
    FatalError(kind, 0, 3);
  };
  // Even a fatal error ends the process with code 0.
  EXPECT_EXIT(end(4), ::testing::ExitedWithCode(0), "Brannoc is Bored!");
  EXPECT_EXIT(end(0), ::testing::ExitedWithCode(0), "Not Enough Memory For Text\\.");
}

TEST_F(DisplayTest, WaitTicksPumpsUntilTheWaitCounterIsZero) {
  // More messages than the wait needs, so the number seen afterwards shows how often the queue was
  // pumped.
  for (int i = 0; i < 50; ++i) PostMessageA(MainWindow, WM_USER, 0, 0);
  // Zero and negative waits return without a single pump step, which is why no message has been
  // seen yet.
  WaitTicks(0);
  WaitTicks(-3);
  EXPECT_EQ(displaytest::UserMessagesSeen(), 0);
  // Both times start at the same present value, so the wait begins with no elapsed time between
  // them.
  TickTime = LastTickTime = (int32_t)timeGetTime();
  WaitTicks(3);
  EXPECT_EQ(CountdownCounters[COUNTER_WAIT], 0);
  // One message a pump step, and at least one step per decrement.
  EXPECT_GE(displaytest::UserMessagesSeen(), 3);
}

// The two lowest bits are crossed: mask 2 sets prefix 0 and mask 1 sets prefix 1. Mask 4 sets
// prefix 2, and 24 sets prefixes 3 and 4 together. A prefix whose bit is clear keeps its letter.
TEST(SmallServices, SetDataDriveLettersMaskTable) {
  const struct {
    int mask;
    const char* after;  // letters of prefixes 0 to 4
  } cases[] = {{2, "DXXXX"},  {1, "XDXXX"},  {4, "XXDXX"},
               {24, "XXXDD"}, {31, "DDDDD"}, {0, "XXXXX"}};
  // The drive texts are globals and this test has no fixture, so it saves them and puts them back
  // itself. It uses only EXPECT checks, since a failed ASSERT would return before the restore.
  char savedDrive[4], savedStrings[5][4];
  memcpy(savedDrive, DataDrive, sizeof savedDrive);
  memcpy(savedStrings, DriveStrings, sizeof savedStrings);
  for (const auto& c : cases) {
    // Every row starts from X again, or letters set by an earlier mask would look like results of
    // this one.
    for (auto& s : DriveStrings) strcpy(s, "X:");
    strcpy(DataDrive, "D:");
    SetDataDriveLetters(c.mask);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(DriveStrings[i][0], c.after[i]) << c.mask << " prefix " << i;
      EXPECT_STREQ(DriveStrings[i] + 1, ":");
    }
  }
  // With an empty data drive even the full mask leaves the prefixes alone.
  DataDrive[0] = 0;
  strcpy(DriveStrings[0], "X:");
  SetDataDriveLetters(31);
  EXPECT_STREQ(DriveStrings[0], "X:");
  memcpy(DataDrive, savedDrive, sizeof savedDrive);
  memcpy(DriveStrings, savedStrings, sizeof savedStrings);
}

TEST(SmallServices, CentreClampAndRandom) {
  Rect16 inner{0, 0, 10, 10};
  const Rect16 outer{0, 0, 101, 51};
  // The inner rectangle keeps its size. Half of the spare space is cut to a whole number: (101 -
  // 10) / 2 gives 45 and (51 - 10) / 2 gives 20.
  CentreRect(&outer, &inner);
  EXPECT_EQ(inner.left, 45);
  EXPECT_EQ(inner.top, 20);
  EXPECT_EQ(inner.right, 55);
  EXPECT_EQ(inner.bottom, 30);
  EXPECT_EQ(ClampValue(5, 10, 20), 10);
  EXPECT_EQ(ClampValue(25, 10, 20), 20);
  EXPECT_EQ(ClampValue(15, 10, 20), 15);
  // 18 + 5 is 23, cut to 20; below, 12 - 5 is 7, raised to 10.
  EXPECT_EQ(AddClamped(18, 5, 10, 20), 20);
  EXPECT_EQ(SubClamped(12, 5, 10, 20), 10);
  // An empty range gives 0. For other limits the limit itself is never returned, as the loop
  // checks with 100.
  EXPECT_EQ(RandomInt(0), 0);
  for (int i = 0; i < 500; ++i) {
    const int16_t r = RandomInt(100);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 100);
  }
}

}  // namespace

namespace {

using displaytest::DisplayTest;

TEST_F(DisplayTest, MousePollsQueueAndHiding) {
  // Events recorded before a poll do not count: only the one pump step's do.
  MouseState.leftReleased = 1;
  MouseState.leftPressed = 1;
  EXPECT_EQ(PollMouseRelease(), 0);
  EXPECT_EQ(PollMousePress(), 0);
  EXPECT_EQ(MouseState.leftReleased, 0);

  MouseState.queuedEvents = 0;
  EXPECT_EQ(PopMouseEvent(), 0);
  // Each value tells its row and column: row 0 holds 1 to 4 and row 1 starts with 11.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) MouseEventQueue[i][k] = (uint16_t)(10 * i + k + 1);
  MouseState.queuedEvents = 3;
  // The oldest event is taken from row 0 into LastMouseEvent, and the rows behind it move up one,
  // so row 0 then starts with 11.
  EXPECT_EQ(PopMouseEvent(), 1);
  EXPECT_EQ(LastMouseEvent[3], 4);
  EXPECT_EQ(MouseState.queuedEvents, 2);
  EXPECT_EQ(MouseEventQueue[0][0], 11);
  EXPECT_EQ(MouseEventQueue[31][0], 0);
  MouseState.queuedEvents = 0;
  memset(MouseEventQueue, 0, sizeof MouseEventQueue);

  HideMouse();
  EXPECT_EQ(MouseState.hidden, 1);
  EXPECT_EQ(gCursorSpriteOn, 0);
  ShowMouse();
  EXPECT_EQ(MouseState.hidden, 0);
  EXPECT_EQ(gCursorSpriteOn, 1);
  // ShowMouse turned the cursor sprite on; it is a global, so it is switched off again for the
  // tests that follow.
  gCursorSpriteOn = 0;

  // The moves are queued ahead of the WM_USER message. If the flush left one behind, the peek
  // below would find it first; if it took too much, the peek would find nothing.
  for (int i = 0; i < 5; ++i) PostMessageA(MainWindow, WM_MOUSEMOVE, 0, 0);
  PostMessageA(MainWindow, WM_USER, 0, 0);
  FlushMouseMessages();
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER);
}

}  // namespace
