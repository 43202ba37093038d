// The DirectDraw result texts.
#include <cstring>

#include "CoreDDEnv.h"

namespace coreddtest {
namespace {

// The returned string is a copy, so the text outlives the local buffer.
std::string Text(HRESULT hr) {
  char buffer[DDERR_TEXT_BYTES];
  return DDErrText(hr, buffer, sizeof buffer);
}

TEST(DDErr, RowsWithTheirOwnTexts) {
  // Plain numbers and MAKE_DDHRESULT name the same kind of result: 0x887601C2 ends in 0x1C2 = 450,
  // so it equals MAKE_DDHRESULT(450), the lost surface.
  const struct {
    HRESULT result;
    const char* text;
  } rows[] = {
      {DD_OK, "Direct Draw OK!"},
      {static_cast<HRESULT>(0x80004001), "Action not supported."},
      {static_cast<HRESULT>(0x80004005), "Generic Failure!!!!!"},
      {static_cast<HRESULT>(0x80070057), "Invalid parameters!"},
      {static_cast<HRESULT>(0x8007000E),
       "DirectDraw does not have enough memory to perform the operation."},
      {MAKE_DDHRESULT(380), "DirectDraw does not have enough memory to perform the operation."},
      {MAKE_DDHRESULT(90), "Height of rectangle is note properly aligned!"},
      {MAKE_DDHRESULT(230), "Flipping is not supported!\nBUY A GOOD GRAPHICS BOARD!"},
      {static_cast<HRESULT>(0x887601C2),
       "Access to this surface is being refused because the surface memory is gone. The "
       "DirectDrawSurface "
       "object representing this surface should have Restore called on it."},
      {MAKE_DDHRESULT(480),
       "Size requested by DirectDraw is too large --\tthe individual height and width are OK."},
      {MAKE_DDHRESULT(563), "FATAL ERROR!\nNo Direct Draw Hardware Present!"},
      {MAKE_DDHRESULT(578),
       "Returned when GetOverlayPosition is\ncalled on an overlay that UpdateOverlay\nhas never "
       "been called on "
       "to\nestablish a destination."},
      {DDERR_CANNOTATTACHSURFACE, "Unable to attach surface!"},
      {DDERR_INVALIDRECT, "Invalid rectangle!"},
      {MAKE_DDHRESULT(575), "Unknown Error!"},  // DDERR_NOBLTHW, between rows
      {MAKE_DDHRESULT(576), "Unknown Error!"},  // DDERR_NODDROPSHW
      {MAKE_DDHRESULT(0), "Unknown Error!"},
      {static_cast<HRESULT>(0x12345678), "Unknown Error!"},
  };
  for (const auto& r : rows) EXPECT_EQ(Text(r.result), r.text) << std::hex << r.result;
}

// 84 DirectDraw codes have rows; each named-only row is one sentence with its end mark, and
// the longest text fits the 165-byte buffer.
TEST(DDErr, EveryDirectDrawCodeOfTheTableHasASentence) {
  // Counts only codes under DirectDraw's own facility; DD_OK and the general results such as
  // 0x80004005 have texts too but lie outside this loop.
  int known = 0;
  size_t longest = 0;
  for (int code = 0; code < 1000; ++code) {
    const std::string t = Text(MAKE_DDHRESULT(code));
    // The fallback text means the code has no row. It ends in a mark itself, so it has to be
    // skipped before the count and the sentence check.
    if (t == "Unknown Error!") continue;
    ++known;
    longest = std::max(longest, t.size());
    const bool marked = t.back() == '!' || t.back() == '.';
    EXPECT_TRUE(marked || code == 569)
        << code << ": " << t;  // all but NOHWND's, given as it stands
  }
  EXPECT_EQ(known, 84);
  EXPECT_LT(longest, static_cast<size_t>(DDERR_TEXT_BYTES));
  // The lost surface's text is the one of 164 characters; with its closing null it fills the 165
  // bytes exactly, so a longer text needs a larger DDERR_TEXT_BYTES.
  EXPECT_EQ(longest, 164u);
}

TEST(DDErr, TheTextIsCutToTheBuffer) {
  char small[6];
  // Filled with x so that a missing terminator would show: six bytes hold five characters of
  // "Direct Draw OK!" and the null.
  memset(small, 'x', sizeof small);
  EXPECT_STREQ(DDErrText(DD_OK, small, sizeof small), "Direc");
  // A single byte has room for the null alone, so the text comes back empty.
  char one[1] = {'x'};
  EXPECT_STREQ(DDErrText(E_FAIL, one, 1), "");
}

TEST_F(CoreDDTest, TheReportShowsTheResultsTextAlone) {
  // The context's %s and %n have no arguments behind them; treating it as a format string would
  // read or write through garbage.
  DDErrReport("a context with %s and %n", E_FAIL);
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Generic Failure!!!!!"});
  EXPECT_EQ(w32::TestShownBoxes()[0].caption, "LogErr");
}

}  // namespace
}  // namespace coreddtest
