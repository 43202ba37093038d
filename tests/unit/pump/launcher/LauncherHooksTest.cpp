// The launcher's application hooks and its configuration block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/platform/AppHooks.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"

namespace {

// The texts of a null-terminated table of names.
std::vector<std::string> Names(const char* const* table, size_t capacity) {
  // Capacity is the expected number of entries plus one for the null. If no null turns up within
  // it, i reaches capacity and the check fails instead of the loop running on.
  std::vector<std::string> out;
  size_t i = 0;
  for (; i < capacity && table[i] != nullptr; ++i) out.push_back(table[i]);
  EXPECT_LT(i, capacity) << "the table has no terminating null";
  return out;
}

TEST(LauncherBlock, Values) {
  const struct {
    const char* item;
    std::string value, expected;
  } texts[] = {
      {"AppTitle", AppTitle, "Gullwing Launcher"},
      {"DataRoot", DataRoot, "\\GullWing\\"},
      {"data palette", DataPaletteName, "GWing.pal"},
      {"AppClassName", AppClassName, "GullWingClass"},
  };
  for (const auto& t : texts) EXPECT_EQ(t.value, t.expected) << t.item;
  // The comparisons above end at the first null character, so the array sizes are checked apart:
  // the title's 17 characters and null sit in 24 bytes.
  EXPECT_EQ(sizeof(AppTitle), 24u);
  EXPECT_EQ(sizeof(DataRoot), 256u);
  EXPECT_EQ(sizeof(DataPaletteName), 16u);

  // Resizing adds 23 empty strings, so those table entries must point to empty texts; a null there
  // would end the list early.
  std::vector<std::string> pictures = {"Pallete", "Pallete"};
  pictures.resize(25);
  EXPECT_EQ(Names(PictureNames, 26), pictures);
  EXPECT_EQ(Names(ChrFontFileNames, 6),
            (std::vector<std::string>{"icfont10.chr", "icfont12.chr", "icfont18.chr",
                                      "icfont24.chr", "icfont30.chr"}));
  // The last name is a single blank, which counts as an entry and does not end the table.
  EXPECT_EQ(Names(ObjectFileNames, 4), (std::vector<std::string>{"grass.obj", "hill.obj", " "}));

  const Rect16 big{0, 0, 1024, 768}, general{0, 0, 1472, 736};
  for (int i = 0; i < PORT_SIZE_COUNT; ++i) {
    const Rect16& want = i == PORT_SIZE_GENERAL ? general : big;
    const Rect16& r = PortSizeTable[i];
    EXPECT_TRUE(r.left == want.left && r.top == want.top && r.right == want.right &&
                r.bottom == want.bottom)
        << "port size " << i;
  }

  // Entry 0 is 0; entries 1, 4, 31 and 32 are 102400; every other is 25600.
  for (int i = 0; i < 40; ++i) {
    int32_t want = i == 0 ? 0 : (i == 1 || i == 4 || i == 31 || i == 32) ? 102400 : 25600;
    EXPECT_EQ(SpriteSlotSizes[i], want) << "sprite slot size " << i;
  }

  EXPECT_EQ(CursorCount, 3);
  EXPECT_EQ((std::vector<int16_t>(CursorTable, CursorTable + 3)),
            (std::vector<int16_t>{0, 1, 128}));

  EXPECT_EQ(MMRegionAddresses[0], nullptr);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(MMRegionSizes[i], 10) << i;
    EXPECT_EQ(MMChunkSizes[i], 4) << i;
    ASSERT_NE(MMRegionAddresses[i], nullptr) << i;
    // Comparing with lower numbers only covers each pair once: 2 with 1, then 3 with 1 and 2.
    for (int j = 1; j < i; ++j) {  // regions do not overlap
      auto a = static_cast<const uint8_t*>(MMRegionAddresses[i]);
      auto b = static_cast<const uint8_t*>(MMRegionAddresses[j]);
      // Two 10-byte spans are apart when one ends at or before the start of the other: offsets 0
      // and 10 pass, 0 and 9 fail.
      EXPECT_TRUE(a + 10 <= b || b + 10 <= a) << i << " and " << j;
    }
  }
}

TEST(LauncherHooks, PlainResults) {
  EXPECT_EQ(AppEarlyInit(), 1);
  EXPECT_EQ(AppAfterCreateWindow(), 1);
  // Zero tells the pause loop not to dispatch the message it removed; WM_QUIT still ends the
  // program there.
  EXPECT_EQ(AppPausedMessageFilter(), 0);
  EXPECT_EQ(AppGetAccelerators(nullptr), nullptr);
  EXPECT_EQ(AppSpareHook0(), 0);
  EXPECT_EQ(AppSpareHook1(), 1);
  // The window filter takes no message and writes neither out-parameter.
  int32_t useDefault = 0x55;
  // This marker and the one before it differ from 0, so even a zero written by the filter would
  // show.
  LRESULT result = 0x66;
  const UINT messages[] = {WM_DESTROY, WM_PAINT, WM_KEYDOWN, WM_LBUTTONDOWN, WM_USER};
  for (UINT m : messages) {
    EXPECT_EQ(AppWindowMessageFilter(nullptr, m, 1, 2, &useDefault, &result), 0) << m;
  }
  EXPECT_EQ(useDefault, 0x55);
  EXPECT_EQ(result, 0x66);
}

// Holds what the last WM_CREATE delivered. The names are copied into strings because the pointers
// in the structure need not outlive the message; tests should read the strings instead.
CREATESTRUCTA gCreate;
std::string gCreateName, gCreateClass;
int gCreates = 0;

LRESULT CALLBACK RecordingWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    gCreate = *reinterpret_cast<CREATESTRUCTA*>(lParam);
    // A null name is stored as empty text, since a std::string cannot be built from null.
    gCreateName = gCreate.lpszName ? gCreate.lpszName : "";
    gCreateClass = gCreate.lpszClass ? gCreate.lpszClass : "";
    ++gCreates;
  }
  // The default procedure also answers WM_NCCREATE, without whose nonzero result window creation
  // would stop.
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Windows and the back end are state of the whole process, so each test starts with no windows on
// a fresh headless back end and removes both afterwards, windows first.
class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    w32::SetBackend(w32::MakeBackend("headless"));
    w32::TestResetWindows();
  }
  void TearDown() override {
    w32::TestResetWindows();
    w32::SetBackend(nullptr);
  }
  testsupport::TempDir dir_;
};

// The class record: style 0x102B, the given procedure and instance, no extra bytes, no icon or
// cursor, the stock black brush, no menu, the launcher's class name. Every field is written.
TEST_F(LauncherWindow, RegisterClassFillsEveryField) {
  WNDCLASSA wc;
  // Fills the record with nonzero bytes, so a field that the hook leaves alone cannot pass as 0 or
  // null.
  std::memset(&wc, 0xA5, sizeof(wc));
  // A recognisable value that is only passed along and compared; it is no real module.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x1234);
  ASSERT_EQ(AppRegisterClass(&wc, RecordingWndProc, instance), 1);
  EXPECT_EQ(wc.style, 0x102Bu);
  EXPECT_EQ(wc.lpfnWndProc, RecordingWndProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hInstance, instance);
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hCursor, nullptr);
  // Without this check the next one would also pass if both brushes were null.
  EXPECT_NE(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  EXPECT_STREQ(wc.lpszClassName, "GullWingClass");
}

// The main window: no extended style, the launcher's class and title, style 0x86000008, at 0, 0
// with the given size, no parent, menu or creation data, the given instance.
TEST_F(LauncherWindow, CreateWindowPassesTheLaunchersArguments) {
  // Left uninitialised on purpose of the hook's rule: AppRegisterClass writes every field before
  // RegisterClassA reads the record.
  WNDCLASSA wc;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x1234);
  ASSERT_EQ(AppRegisterClass(&wc, RecordingWndProc, instance), 1);
  // The class has to exist before the window is made, and its procedure is what fills gCreate.
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Two sizes show that width and height are passed through and not fixed.
  const struct { int width, height; } sizes[] = {{640, 480}, {320, 200}};
  for (const auto& s : sizes) {
    gCreates = 0;
    HWND hwnd = AppCreateWindow(instance, s.width, s.height);
    ASSERT_NE(hwnd, nullptr);
    // Checked before gCreate is read, which could otherwise still hold the data of the previous
    // size.
    ASSERT_EQ(gCreates, 1);
    EXPECT_EQ(static_cast<DWORD>(gCreate.style), 0x86000008u);
    // The style is read back from the window too, so a change made after WM_CREATE would show.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), 0x86000008u);
    EXPECT_EQ(gCreate.dwExStyle, 0u);
    EXPECT_EQ(gCreateClass, "GullWingClass");
    EXPECT_EQ(gCreateName, "Gullwing Launcher");
    EXPECT_EQ(gCreate.x, 0);
    EXPECT_EQ(gCreate.y, 0);
    EXPECT_EQ(gCreate.cx, s.width);
    EXPECT_EQ(gCreate.cy, s.height);
    EXPECT_EQ(gCreate.hwndParent, nullptr);
    EXPECT_EQ(gCreate.hMenu, nullptr);
    EXPECT_EQ(gCreate.hInstance, instance);
    EXPECT_EQ(gCreate.lpCreateParams, nullptr);
    char title[64] = {};
    GetWindowTextA(hwnd, title, sizeof(title));
    EXPECT_STREQ(title, "Gullwing Launcher");
    DestroyWindow(hwnd);
  }
}

// A window that cannot be made gives null.
TEST_F(LauncherWindow, CreateWindowFailureGivesNull) {
  WNDCLASSA wc;
  ASSERT_EQ(AppRegisterClass(&wc, RecordingWndProc, nullptr), 1);
  ASSERT_NE(RegisterClassA(&wc), 0);
  // The class is registered by now, so the null below comes from the forced failure and not from
  // an unknown class.
  w32::TestFailCreateWindow(1);
  EXPECT_EQ(AppCreateWindow(nullptr, 640, 480), nullptr);
  // Turned off again so that the forced failure does not carry over into later tests.
  w32::TestFailCreateWindow(0);
}

}  // namespace
