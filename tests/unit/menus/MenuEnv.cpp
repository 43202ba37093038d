/*
 * Builds the world each menu test runs in and takes it down again. SetUp maps drive C to a
 * temporary host folder, points the global ports at test memory and resets the menu globals. Tests
 * then write menu, font and sound files into that folder and load them through the menu code.
 * TearDown frees the menus and checks for leaks before putting the saved ports back. Free helpers
 * at the end build menu data and look up loaded items.
 */
#include "MenuEnv.h"

#include <filesystem>

#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Machine.h"
#include "SpriteBanks.h"
#include "Testing.h"
#include "support/PortOver.h"

namespace menutest {

// A sprite's position in the list is the number that menu items and fonts refer to it by, so
// reordering a list changes what they draw.
std::string BankOf(const std::vector<SpriteSpec>& sprites) {
  std::vector<std::vector<uint8_t>> records;
  for (const SpriteSpec& s : sprites) {
    gwtools::SpritePicture p;
    p.width = s.width;
    p.height = s.height;
    p.pixels.assign((size_t)s.width * s.height, s.colour);
    records.push_back(gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), s.width, s.height,
                                                (int16_t)s.x, (int16_t)s.y));
  }
  return gwtools::BuildSpriteBank(records);
}

// Widths cycle by three: 'A' is 4, 'B' 5, 'C' 6, 'D' 4 again. Meant for ' ' and 'A' to 'Z' only.
int GlyphWidth(char c) { return c == ' ' ? 3 : 4 + (c - 'A') % 3; }

void MenuTest::SetUp() {
  testsupport::WriteHostFile(machine_.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive_.path() + "\n");
  w32::MachineUse(machine_.path());
  w32::TestUseHeadless();
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\Data\\");
  for (auto& d : DriveStrings) snprintf(d, sizeof d, "C:");
  SetCurrentDirectoryA("C:\\");
  InitSprites();
  gClipRect = {0, 0, kWidth, kHeight};
  ClearSpriteRemap();
  UseDirDraw = 0;

  savedWork_ = WorkPort;
  savedScreen_ = ScreenPort;
  // WorkPort keeps a raw pointer into this vector, so it must not be resized during a test;
  // ClearPixels refills it at the same size.
  pixels_.assign((size_t)kWidth * kHeight, 0);
  WorkPort = Port{};
  WorkPort.surfaceIndex = 0;
  WorkPort.font = -1;
  WorkPort.width = kWidth;
  WorkPort.height = kHeight;
  WorkPort.pitch = kWidth;
  WorkPort.rect = {0, 0, kWidth, kHeight};
  WorkPort.pixels = pixels_.data();
  ScreenPort = Port{};
  ScreenPort.surfaceIndex = -1;
  ScreenPort.width = kWidth;
  ScreenPort.height = kHeight;
  ScreenPort.rect = {0, 0, kWidth, kHeight};

  MenuReset();
  MenuCount = -1;
  DrawStackReset();
  ListStackClear(-1, -1);
  ChangedRect = {0, 0, 0, 0};
  MenuSetHintDelay(MENU_HINT_DELAY);
  MouseState = MouseRecord{};
  // The baseline for TearDown's leak check, taken once the menu state has been reset.
  blocksBefore_ = w32::TestGlobalBlockCount();
  w32::TestClearShownBoxes();
}

// MenuFree runs first, since the checks count what is still held after it. A bank left open is
// reported and then closed, so it cannot fail the next test too.
void MenuTest::TearDown() {
  MenuFree();
  for (int i = 0; i < kSpriteBankSlots; ++i) {
    EXPECT_FALSE(gSpriteBanks[i].inUse) << "bank slot " << i << " left open";
    if (gSpriteBanks[i].inUse) SpriteBankClose(i);
  }
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocksBefore_) << "global blocks still held";
  WorkPort = savedWork_;
  ScreenPort = savedScreen_;
  MouseState = MouseRecord{};
}

std::string MenuTest::HostData(const std::string& folder, const std::string& name) const {
  return drive_.path() + "/Data/" + folder + "/" + name;
}

void MenuTest::WriteData(const std::string& folder, const std::string& name,
                         const std::string& bytes) {
  // A fatal failure here leaves only this helper; the calling test carries on.
  ASSERT_TRUE(testsupport::WriteHostFile(HostData(folder, name), bytes));
}

void MenuTest::RemoveData(const std::string& folder, const std::string& name) {
  std::filesystem::remove(HostData(folder, name));
}

// The same file as HostData gives, as the menu code sees it: "Menu" and "fonts.MEN" give
// C:\Data\Menu\fonts.MEN.
std::string MenuTest::DataPathOf(const std::string& folder, const std::string& name) {
  return "C:\\Data\\" + folder + "\\" + name;
}

// Both files must exist before the load. The bank is stored under the name in file.bank, and the
// draw stack is built only when the load returns non-zero.
int16_t MenuTest::LoadText(const gwtools::MnuFile& file, const std::vector<SpriteSpec>& sprites,
                           const std::string& name, const gwtools::MnuStyle& style) {
  WriteData("Menu", name, gwtools::WriteMnu(file, style));
  WriteData("Menu", file.bank, BankOf(sprites));
  const int16_t r = MenuLoadFile(name.c_str());
  if (r) MenuBuildDrawStack();
  return r;
}

void MenuTest::WriteFont(const std::string& name) {
  // Glyph 0 is the blank, so 'A' is glyph 1 and 'Z' glyph 26. Colours repeat every five letters:
  // 'A' and 'F' are both 10.
  std::vector<SpriteSpec> glyphs = {{0, 0, GlyphWidth(' '), 9, 0}};
  std::vector<std::pair<int, int>> singles = {{' ', 0}};
  for (char c = 'A'; c <= 'Z'; ++c) {
    glyphs.push_back({0, 0, GlyphWidth(c), 9, (uint8_t)(10 + (c - 'A') % 5)});
    singles.push_back({c, (int)glyphs.size() - 1});
  }
  WriteData("Fonts", name + ".SPR", BankOf(glyphs));
  WriteData("Fonts", name + ".FNT", gwtools::WriteFnt(name + ".SPR", singles));
}

void FrameTest::SetUp() {
  // The base goes first: it sets the drive that WriteData needs and the ports as they stand before
  // the driver is made.
  MenuTest::SetUp();
  driver_ = std::make_unique<menuframe::Driver>(kScreenW, kScreenH);
  WriteData("Sounds", "menu.ds", menuframe::SmallSoundBank(4));
  ASSERT_TRUE(driver_->StartSounds("menu.ds"));
  gMenuDragging = 0;
  gHotkeyPending = 0;
  gSliderGrab = {0, 0, 0};
  for (int32_t& c : CountdownCounters) c = 0;
  CountdownCounters[COUNTER_CARET] = 1;
  // Far enough off that no hint appears unless a test sets the countdown itself.
  CountdownCounters[COUNTER_HINT] = 100000;
  TypedChar = 0;
  KeyCode = 0;
}

void FrameTest::TearDown() {
  // The driver was made after the block baseline was taken, so it has to go before the base class
  // counts blocks and restores the ports.
  driver_.reset();
  MenuTest::TearDown();
}

std::vector<std::string> MenuTest::Boxes() const {
  std::vector<std::string> v;
  for (const auto& b : w32::TestShownBoxes()) v.push_back(b.text);
  return v;
}

void MenuTest::ClearBoxes() { w32::TestClearShownBoxes(); }

gwtools::MnuMenu MakeMenu(int id, int layerCode, int layer, int background,
                          std::vector<gwtools::MnuItem> items) {
  gwtools::MnuMenu m;
  m.id = id;
  m.layerCode = layerCode;
  m.layer = layer;
  m.background = background;
  m.x = m.y = -1;
  m.items = std::move(items);
  return m;
}

gwtools::MnuItem MakeItem(int id, int type, int sprite, int sprite2, int value) {
  gwtools::MnuItem it;
  it.id = id;
  it.type = type;
  it.sprite = sprite;
  it.sprite2 = sprite2;
  it.value = value;
  return it;
}

// The port points into the vector, which is declared before it and so is built first; copying is
// deleted because a copy's port would still point at the original's pixels.
OwnPort::OwnPort(int width, int height, uint8_t colour)
    : pixels((size_t)width * height, colour),
      port(testsupport::PortOver(pixels.data(), width, height, width)) {}

// Returns the live item, so tests can change it in place. A missing one records a failure and
// yields a shared dummy, which lets the test continue without a null reference.
MenuItem& ItemOf(int16_t menuId, int16_t itemId) {
  MenuItemRef r{};
  if (!MenuFindItem(menuId, itemId, &r) || !r.item) {
    ADD_FAILURE() << "no item " << menuId << "/" << itemId;
    static MenuItem none;
    return none;
  }
  return *r.item;
}

DrawEntry& EntryOf(int16_t menuId) {
  // A negative index means the menu is not on the stack.
  const int16_t e = MenuFindEntry(menuId);
  if (e < 0) {
    ADD_FAILURE() << "no menu " << menuId;
    static DrawEntry none;
    return none;
  }
  return DrawStack[e];
}

}  // namespace menutest
