// Menu grids, centring on a larger screen, copies over the menu screen rectangle and points on
// a menu.
#include "MenuEnv.h"

using gwtools::MnuFile;
using gwtools::MnuMenu;
using menutest::EntryOf;
using menutest::MenuTest;

namespace {

const std::vector<menutest::SpriteSpec> kSprites = {{100, 50, 200, 100, 1}, {10, 20, 30, 40, 2}};

class GridTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MnuFile f;
    f.bank = "grid.spr";
    MnuMenu b = menutest::MakeMenu(2, 0, 0, 1);
    b.x = 300;
    b.y = 200;
    f.menus = {menutest::MakeMenu(1, 25, 0, 0), b};  // menu 1: 3 columns, 1 row
    ASSERT_EQ(LoadText(f, kSprites), 1);
  }
};

// A port of the test's own, filled with one colour.
struct FilledPort : menutest::OwnPort {
  explicit FilledPort(uint8_t colour) : OwnPort(640, 480, colour) {}
};

}  // namespace

TEST(MenuGrid, LayoutOfTheGridCodes) {
  struct Case {
    int16_t code, result, columns, rows;
  };
  for (const Case& c : {Case{4, 0, -1, -1}, Case{5, 1, 1, 1}, Case{14, 1, 1, 10}, Case{15, 1, 2, 1},
                        Case{44, 1, 4, 10}, Case{45, 0, -1, -1}}) {
    int16_t columns = -1, rows = -1;
    EXPECT_EQ(MenuGridLayout(c.code, &columns, &rows), c.result) << c.code;
    EXPECT_EQ(columns, c.columns) << c.code;
    EXPECT_EQ(rows, c.rows) << c.code;
  }
}

TEST_F(GridTest, CellsAndTheirNumbers) {
  int16_t column = -1, row = -1, cell = -1;
  EXPECT_EQ(MenuGridCell(1, 7, &column, &row), 1);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(MenuGridCellNumber(1, 2, 1, &cell), 1);
  EXPECT_EQ(cell, 6);
  // Cells count from 1; a menu must be a grid.
  for (int16_t bad : {0, -4}) EXPECT_EQ(MenuGridCell(1, bad, &column, &row), 0) << bad;
  EXPECT_EQ(MenuGridCell(2, 1, &column, &row), 0);
  EXPECT_EQ(MenuGridCellNumber(9, 0, 0, &cell), 0);
  EXPECT_EQ(cell, 6);
}

TEST_F(GridTest, CentringMovesEveryMenuOnALargerScreen) {
  MenuCentreAll();  // 640 by 480: where they were
  EXPECT_EQ(EntryOf(1).x, 100);
  EXPECT_EQ(EntryOf(2).x, 300);
  ScreenPort.width = 1024;
  ScreenPort.height = 768;
  MenuCentreAll();
  EXPECT_EQ(EntryOf(1).x, 292);
  EXPECT_EQ(EntryOf(1).y, 194);
  EXPECT_EQ(EntryOf(2).x, 492);
  EXPECT_EQ(EntryOf(2).y, 344);
  // One menu centred whole; an item is left alone.
  EXPECT_EQ(MenuCentreItem(1, 0), 1);
  EXPECT_EQ(EntryOf(1).x, 412);
  EXPECT_EQ(EntryOf(1).y, 334);
  EXPECT_EQ(MenuCentreItem(7, 0), 0);
}

TEST_F(GridTest, TheScreenRectangleOfOneMenuAndItsPoints) {
  EXPECT_EQ(MenuSetScreenRectToMenu(1, 0), 200);
  EXPECT_EQ(MenuScreenRect.left, 100);
  EXPECT_EQ(MenuScreenRect.bottom, 150);
  // Menus have no second rectangle: another flag gives the same.
  EXPECT_EQ(MenuSetScreenRectToMenu(2, 3), 30);
  EXPECT_EQ(MenuScreenRect.left, 300);
  EXPECT_EQ(MenuScreenRect.right, 330);
  EXPECT_EQ(MenuScreenRect.bottom, 240);
  EXPECT_EQ(MenuSetScreenRectToMenu(9, 0), 0);
  EXPECT_EQ(MenuHasPoint(1, 100, 50), 1);
  EXPECT_EQ(MenuHasPoint(1, 299, 149), 1);
  EXPECT_EQ(MenuHasPoint(1, 300, 100), 0);
  EXPECT_EQ(MenuHasPoint(9, 100, 50), 0);
}

TEST_F(GridTest, CopiesStayInsideTheMenuScreenRectangle) {
  MenuScreenRect = {100, 100, 200, 200};
  FilledPort a(1), b(2), c(3);
  // B to C first, then A to B, over the rectangle cut to the screen rectangle.
  const Rect16 wide = {50, 150, 400, 300};
  EXPECT_EQ(MenuCopyPortsRect(&a.port, &b.port, &c.port, &wide), 1);
  EXPECT_EQ(c.At(150, 160), 2);
  EXPECT_EQ(b.At(150, 160), 1);
  EXPECT_EQ(b.At(150, 140), 2);
  EXPECT_EQ(b.At(210, 160), 2);
  EXPECT_EQ(b.At(90, 160), 2);
  EXPECT_EQ(MenuCopyPortsRect(nullptr, nullptr, &c.port, &wide), 0);
  FilledPort d(4), e(5);
  EXPECT_EQ(MenuCopyPort(&d.port, &e.port), 1);
  EXPECT_EQ(d.At(150, 150), 5);
  EXPECT_EQ(d.At(250, 150), 4);
  EXPECT_EQ(MenuCopyPort(&d.port, nullptr), 0);
  FilledPort f(6), g(7), h(8);
  MenuCopyScreen(&f.port, &g.port, &h.port);
  EXPECT_EQ(g.At(10, 10), 6);
  EXPECT_EQ(g.At(150, 150), 8);
  MenuCopyPorts(&f.port, &d.port, &e.port);
  EXPECT_EQ(e.At(150, 150), 5);
  EXPECT_EQ(d.At(150, 150), 6);
}
