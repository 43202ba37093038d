// Palettes: the realisation into the system palette under each use of the static colours,
// palette animation, and the way back to the static colours.
#include <cstring>

#include "GdiFixture.h"

namespace gditest {
namespace {

// Has the layout of a LOGPALETTE, whose own array is declared with one entry, but with room for
// 256. MakePalette casts it, so the order and the types of the members must stay as they are.
struct Logical {
  WORD version = 0x300, count = 256;
  PALETTEENTRY e[256];
};

// Red alone makes the 256 colours distinct, and the salt sets one test's palette apart from
// another's. PC_RESERVED lets AnimatePalette change an entry, and PC_NOCOLLAPSE gives it a slot of
// its own instead of a matching colour's. Entry 40 with salt 8 is 40, 215, 32, since 288 wraps to
// 32.
PALETTEENTRY Colour(int i, int salt) {
  return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                      static_cast<BYTE>((i * 7 + salt) & 0xFF), PC_RESERVED | PC_NOCOLLAPSE};
}

// With the default of -1 every entry can be animated; an index from 0 to 255 takes PC_RESERVED
// from that one.
HPALETTE MakePalette(int salt, int plainEntry = -1) {
  Logical lp;
  for (int i = 0; i < 256; ++i) lp.e[i] = Colour(i, salt);
  if (plainEntry >= 0) lp.e[plainEntry].peFlags = PC_NOCOLLAPSE;  // not animatable
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

std::vector<PALETTEENTRY> System(HDC dc) {
  std::vector<PALETTEENTRY> v(256);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, v.data()), 256u);
  return v;
}

// Leaves peFlags out, because the flags of a logical entry need not match those read back from the
// system palette.
bool SameRgb(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The 20 static colours sit in slots 0 to 9 and 246 to 255, so slot 246 is table entry 10 and slot
// 255 is entry 19. A slot between the two blocks would index outside the table and must not be
// passed.
bool IsStatic(const PALETTEENTRY& e, int slot) {
  const uint8_t* c = w32::kStaticColors[slot < 10 ? slot : slot - 236];
  return e.peRed == c[0] && e.peGreen == c[1] && e.peBlue == c[2];
}

// The use of the static colours and the system slots it leaves fixed.
struct UseCase {
  UINT use;
  int fixedLow, fixedHigh;  // slots [0, fixedLow) and [fixedHigh, 256) keep their colours
};
// GoogleTest finds this by its name and uses it to show the parameter when a case fails.
void PrintTo(const UseCase& c, std::ostream* os) { *os << "use " << c.use; }

class RealizeTest : public GdiTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(RealizeTest, ForegroundRealisationTakesEveryFreeSlot) {
  const UseCase c = GetParam();
  HWND hwnd = Window(0, 0, 640, 480);
  HDC dc = GetDC(hwnd);
  HPALETTE pal = MakePalette(3);
  // The call returns the use that was in force before, which shows that each case starts from the
  // static use.
  EXPECT_EQ(SetSystemPaletteUse(dc, c.use), static_cast<UINT>(SYSPAL_STATIC));
  // Taken after the use is set and before the palette is realised, so that a difference in a fixed
  // slot is the realisation's doing.
  std::vector<PALETTEENTRY> before = System(dc);
  UnrealizeObject(pal);
  SelectPalette(dc, pal, FALSE);
  // The result counts the entries mapped: 236 with both static blocks kept, 254 with only black
  // and white kept, and 256 with none.
  EXPECT_EQ(RealizePalette(dc), static_cast<UINT>(c.fixedHigh - c.fixedLow));
  std::vector<PALETTEENTRY> sys = System(dc);
  // Entry i has to land in slot i. The entries that fall on fixed slots are left out and do not
  // push the others along.
  for (int i = 0; i < 256; ++i) {
    if (i < c.fixedLow || i >= c.fixedHigh)
      EXPECT_TRUE(SameRgb(sys[i], before[i])) << "fixed slot " << i;
    else
      EXPECT_TRUE(SameRgb(sys[i], Colour(i, 3))) << "free slot " << i;
  }
  if (c.use == SYSPAL_NOSTATIC) {
    EXPECT_TRUE(SameRgb(sys[0], PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_TRUE(SameRgb(sys[255], PALETTEENTRY{255, 255, 255, 0}));
  }
  if (c.use == SYSPAL_STATIC) {
    // The first and last slot of both static blocks are enough here, since the loop above has
    // compared all the fixed slots with their earlier colours.
    for (int i : {0, 9, 246, 255}) EXPECT_TRUE(IsStatic(sys[i], i)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Uses, RealizeTest,
                         ::testing::Values(UseCase{SYSPAL_STATIC, 10, 246},
                                           UseCase{SYSPAL_NOSTATIC, 1, 255},
                                           UseCase{SYSPAL_NOSTATIC256, 0, 256}));

class PaletteTest : public GdiTest {};

TEST_F(PaletteTest, AnimateChangesReservedEntriesOfTheSystemPaletteAtOnce) {
  HWND hwnd = Window(0, 0, 640, 480);
  HDC dc = GetDC(hwnd);
  const int plain = 77;
  HPALETTE pal = MakePalette(1, plain);
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);

  // Starts after the palette is realised, so the one palette effect expected below is the
  // animation's.
  w32::EffectCapture effects;
  PALETTEENTRY next[256];
  // The new colours differ from the old ones in each slot: red is 9 throughout, and where the old
  // red was 9 too, in slot 9, green goes from 246 to 9.
  for (int i = 0; i < 256; ++i) next[i] = PALETTEENTRY{9, static_cast<BYTE>(i), 200, 0};
  ASSERT_TRUE(AnimatePalette(pal, 0, 256, next));
  std::vector<PALETTEENTRY> sys = System(dc);  // no RealizePalette in between
  // Entries 0 and 255 are reserved ones, but SYSPAL_NOSTATIC keeps these two slots for black and
  // white, so the animation passes them by.
  EXPECT_TRUE(SameRgb(sys[0], PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(SameRgb(sys[255], PALETTEENTRY{255, 255, 255, 0}));
  EXPECT_TRUE(SameRgb(sys[plain], Colour(plain, 1))) << "an entry without PC_RESERVED stays";
  for (int i = 1; i < 255; ++i)
    if (i != plain) {
      EXPECT_TRUE(SameRgb(sys[i], next[i])) << i;
    }
  // All the slots go to the back end as one change and not one by one.
  EXPECT_EQ(effects.Of("palette").size(), 1u);

  // The logical palette keeps the new colours of its reserved entries only.
  PALETTEENTRY got[256];
  // Reads the logical palette itself, because a later realisation would bring the old colours back
  // if only the system palette had been changed.
  ASSERT_EQ(GetPaletteEntries(pal, 0, 256, got), 256u);
  EXPECT_TRUE(SameRgb(got[5], next[5]));
  EXPECT_TRUE(SameRgb(got[plain], Colour(plain, 1)));
}

TEST_F(PaletteTest, PalettesNotInTheForegroundLeaveTheSystemPaletteAlone) {
  HWND hwnd = Window(0, 0, 640, 480);
  HDC dc = GetDC(hwnd);
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  // One snapshot serves for the three palettes that follow. None of them may change a slot, so the
  // comparison waits until all three have been animated.
  std::vector<PALETTEENTRY> before = System(dc);
  PALETTEENTRY next[256];
  for (int i = 0; i < 256; ++i) next[i] = PALETTEENTRY{1, 2, 3, 0};

  HPALETTE background = MakePalette(2);  // realised in the background
  // TRUE asks for a background selection, and realising it maps no entry even though the window is
  // visible.
  SelectPalette(dc, background, TRUE);
  EXPECT_EQ(RealizePalette(dc), 0u);
  AnimatePalette(background, 0, 256, next);

  HPALETTE never = MakePalette(4);  // never realised
  AnimatePalette(never, 0, 256, next);

  // A memory DC draws into a bitmap, so a palette realised in it has no claim on the display,
  // though it is selected with FALSE like a foreground one.
  HDC mem = CreateCompatibleDC(dc);  // realised in a memory DC
  HPALETTE memory = MakePalette(5);
  SelectPalette(mem, memory, FALSE);
  EXPECT_EQ(RealizePalette(mem), 0u);
  AnimatePalette(memory, 0, 256, next);
  DeleteDC(mem);

  std::vector<PALETTEENTRY> after = System(dc);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(SameRgb(after[i], before[i])) << i;
}

TEST_F(PaletteTest, StaticUseBringsTheSystemColoursBack) {
  HWND hwnd = Window(0, 0, 640, 480);
  HDC dc = GetDC(hwnd);
  HPALETTE pal = MakePalette(6);
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  // Makes sure that the palette really took a static slot, as otherwise the return of the static
  // colours would prove nothing.
  ASSERT_FALSE(IsStatic(System(dc)[5], 5));

  // The engine's way out: static use, then the palette realised again.
  EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_STATIC), static_cast<UINT>(SYSPAL_NOSTATIC));
  // Forgets the mapping made under the other use, so that the next realisation builds a new one
  // around the 20 static slots.
  UnrealizeObject(pal);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  std::vector<PALETTEENTRY> sys = System(dc);
  for (int i = 0; i < 256; ++i) {
    // Slots 0 to 9 and 246 to 255 are static again, while the 236 between them hold the palette's
    // own colours.
    if (i < 10 || i > 245)
      EXPECT_TRUE(IsStatic(sys[i], i)) << i;
    else
      EXPECT_TRUE(SameRgb(sys[i], Colour(i, 6))) << i;
  }
  EXPECT_EQ(GetSystemPaletteUse(dc), static_cast<UINT>(SYSPAL_STATIC));
  EXPECT_TRUE(DeleteObject(pal));
}

TEST_F(PaletteTest, FillRectMapsBrushColoursThroughTheSystemPalette) {
  HWND hwnd = Window(0, 0, 64, 16);
  HDC dc = GetDC(hwnd);
  HPALETTE pal = MakePalette(8);
  SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  // This is 40, 215, 32, a colour that the palette holds in entry 40 alone, so the RGB brush below
  // has an exact match.
  const PALETTEENTRY c40 = Colour(40, 8);
  // Black and white are found in the two slots this use keeps, 0 and 255. PALETTEINDEX names its
  // entry directly, and the RGB brush is matched by colour.
  struct {
    HBRUSH brush;
    int index;
  } cases[] = {
      {static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 0},
      {static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 255},
      {CreateSolidBrush(PALETTEINDEX(123)), 123},
      {CreateSolidBrush(RGB(c40.peRed, c40.peGreen, c40.peBlue)), 40},
  };
  for (auto& c : cases) {
    // FillRect leaves out the right and bottom edges, so the last pixel filled is (9, 6). The
    // window lies at the screen's origin, which makes its coordinates those of the captured frame.
    RECT r{2, 3, 10, 7};
    ASSERT_NE(FillRect(dc, &r, c.brush), 0);
    w32::TestFrame f = w32::TestCaptureScreen();
    EXPECT_EQ(f.At(2, 3), c.index);
    EXPECT_EQ(f.At(9, 6), c.index);
    // Two of the brushes are stock objects, for which DeleteObject does nothing, so the loop need
    // not tell them apart.
    DeleteObject(c.brush);
  }
}

}  // namespace
}  // namespace gditest
