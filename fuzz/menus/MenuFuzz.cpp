/*
 * Builds one headless machine per process and runs menu code over whatever tables a load has left
 * in it. Prepare comes first, since it sets the folder that the file helpers write to and clears
 * what the previous input changed. After a load, Sweep calls the menu functions directly, while
 * Frames drives them through simulated screen updates; both walk DrawStack to reach MenuTable and
 * take their choices from the input, starting again at its first byte when it runs out. Finish
 * then frees the menus and checks the sprite banks.
 */
#include "MenuFuzz.h"

#include <filesystem>
#include <vector>

#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Machine.h"
#include "MenuFiles.h"
#include "SpriteBanks.h"
#include "Src/menusys.h"
#include "Testing.h"
#include "support/Support.h"
#include "support/menus/MenuFrame.h"

namespace menufuzz {

namespace {

// The hit tests sweep a 640 by 480 screen; the frames run on a small one, so that menus reach
// past its edges.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrameWidth = 160, kFrameHeight = 120;

// Empty until MakeWorld fills it, so a menu file written before the first Prepare would go to a
// path relative to the current directory.
std::string& DataFolder() {
  static std::string folder;
  return folder;
}

// The frame driver's window and ports, made once with the machine and kept for the process.
menuframe::Driver* gDriver = nullptr;

// Every third pixel is set to 0: an 8x6 picture has 16 such pixels out of 48. Callers pass a
// nonzero colour, so the other pixels stay distinct from the transparent ones.
std::vector<uint8_t> Solid(int w, int h, uint8_t colour, int16_t x, int16_t y) {
  gwtools::SpritePicture p;
  p.width = w;
  p.height = h;
  p.pixels.assign((size_t)w * h, colour);
  for (int i = 0; i < w * h; i += 3) p.pixels[(size_t)i] = 0;  // some transparency
  return gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), w, h, x, y);
}

void MakeWorld() {
  // Static, so that both folders outlast this call: menu files are written under the drive folder
  // for every later input.
  static testsupport::TempDir machine, drive;
  testsupport::WriteHostFile(machine.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive.path() + "\n");
  // Comes after machine.ini is written, so that the configuration is there when the machine is
  // taken into use.
  w32::MachineUse(machine.path());
  w32::TestUseHeadless();
  // One folder is named in two ways: here by its host path, for writing files, and below by the
  // drive and data root that the menu code uses.
  DataFolder() = drive.path() + "/Data/";
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\Data\\");
  for (auto& d : DriveStrings) snprintf(d, sizeof d, "C:");
  InitSprites();
  gDriver = new menuframe::Driver(kFrameWidth, kFrameHeight);
  gDriver->trackShown = false;

  // Twelve menu sprites of different sizes and places.
  std::vector<std::vector<uint8_t>> sprites;
  // The remainder is taken before the addition, so widths stay within 8 to 97 and heights within 6
  // to 75. Sprite 6 is 20x72 in colour 7, placed at (222, 174).
  for (int i = 0; i < 12; ++i)
    sprites.push_back(Solid(8 + 17 * i % 90, 6 + 11 * i % 70, (uint8_t)(1 + i),
                            (int16_t)(37 * i % 600), (int16_t)(29 * i % 440)));
  testsupport::WriteHostFile(DataFolder() + "Menu/fz.spr", gwtools::BuildSpriteBank(sprites));
  std::vector<std::vector<uint8_t>> glyphs;
  std::vector<std::pair<int, int>> map;
  // The map pairs a character code with its glyph's index in the bank: 'A' (65) is index 1 and 4
  // pixels wide, as 65 % 4 is 1. Some letters drawn later, such as 'T', have no glyph, so text
  // drawing meets unmapped characters too.
  for (int c : {' ', 'A', 'B', 'C', 'E', 'N', 'U', 'L', 'a', 'e', 'n', 't', 'y', '0', '1'}) {
    map.push_back({c, (int)glyphs.size()});
    glyphs.push_back(Solid(3 + c % 4, 7, (uint8_t)c, 0, 0));
  }
  testsupport::WriteHostFile(DataFolder() + "Fonts/fzf.SPR", gwtools::BuildSpriteBank(glyphs));
  testsupport::WriteHostFile(DataFolder() + "Fonts/fzf.FNT", gwtools::WriteFnt("fzf.SPR", map));
}

}  // namespace

void Prepare() {
  // The static initialiser runs MakeWorld on the first call alone. The resets below run on every
  // call, so that an input does not start from the mouse, key or edit state of the one before.
  static bool made = (MakeWorld(), true);
  (void)made;
  w32::TestClearShownBoxes();
  MouseState = MouseRecord{};
  TypedChar = 0;
  KeyCode = 0;
  for (int32_t& c : CountdownCounters) c = 0;
  gMenuDragging = 0;
  gHotkeyPending = 0;
  gSliderGrab = {0, 0, 0};
  MenuSetItemAnimation(0);
  MenuSetHintPulse(0);
  gActiveTextField = nullptr;
  ChangedRect = {0, 0, 0, 0};
  MenuScreenRect = {0, 0, kFrameWidth + 2, kFrameHeight + 2};
}

void PutMenuFile(const std::string& name, const std::string& bytes) {
  testsupport::WriteHostFile(DataFolder() + "Menu/" + name, bytes);
}

// Uses the error-code form, so removing a file that does not exist does not throw.
void RemoveMenuFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(DataFolder() + "Menu/" + name, ignored);
}

void Sweep(const uint8_t* data, size_t size) {
  size_t at = 0;
  // Reads little-endian pairs and wraps round: the bytes a, b, c give the words ab, ca, bc. The
  // check for size 0 prevents a remainder by zero.
  auto next = [&]() -> int16_t {
    if (size == 0) return 0;
    const int16_t v = (int16_t)(data[at % size] | data[(at + 1) % size] << 8);
    at += 2;
    return v;
  };
  // Every attribute of every item and menu on the stack.
  for (int e = 0; e <= DrawStackLast; ++e) {
    const int16_t id = DrawStack[e].menuId;
    const int16_t mi = DrawStack[e].menuIndex;
    if (mi < 0) continue;
    // Step -1 stands for the menu itself, addressed with item id 0; the steps from 0 on are its
    // items.
    for (int s = -1; s < MenuTable[mi].itemCount; ++s) {
      const int16_t item = s < 0 ? 0 : MenuTable[mi].items[s].id;
      for (int16_t a = -1; a <= 42; ++a) {
        int16_t v = (int16_t)(a * 7 - 20);
        MenuGetAttr(id, item, a, &v);
      }
      char text[MENU_TEXT_SIZE];
      MenuGetItemText(id, item, text);
    }
  }
  // Writes chosen by the input.
  for (int k = 0; k < 48 && DrawStackLast >= 0; ++k) {
    // The unsigned cast keeps the index from going negative: -1 becomes 65535 before the remainder
    // is taken.
    const DrawEntry& e = DrawStack[(uint16_t)next() % (DrawStackLast + 1)];
    int16_t item = 0;
    if (e.menuIndex >= 0 && MenuTable[e.menuIndex].itemCount > 0) {
      const MenuDef& m = MenuTable[e.menuIndex];
      const int16_t pick = next();
      // A negative pick leaves the item at 0, so about half of the possible words aim the write at
      // the menu itself.
      if (pick >= 0) item = m.items[pick % m.itemCount].id;
    }
    const int16_t attribute = (int16_t)((uint16_t)next() % 43);
    MenuSetAttr(e.menuId, item, attribute, next());
  }
  if (DrawStackLast >= 0) {
    const int16_t id = DrawStack[(uint16_t)next() % (DrawStackLast + 1)].menuId;
    MenuSetVisual(id, 0, 1, -2, -2, -4, -2, next(), next());
    MenuSetVisual(id, 0, -2, -2, -2, -3, -2, -2, -2);
    MenuInvalidate(id, next());
    MenuSetColumnValue(id, 1, '#', next(), next());
    MenuSetItemText(id, 1, "fuzz");
    MenuSetHint(id, 1, "hint");
  }
  MenuInvalidate(-99, -99);
  // Hit tests over the screen, pressed and released.
  for (int pass = 0; pass < 2; ++pass) {
    MouseState.leftReleased = (int16_t)pass;
    // Starts and may end outside the screen, so that points beyond the edges are tested as well.
    // Steps of 23 and 29 give a coarse grid instead of every pixel.
    for (int16_t y = -5; y < kHeight + 5; y += 23) {
      for (int16_t x = -5; x < kWidth + 5; x += 29) {
        int16_t m = 0, i = 0;
        MenuHitTest(x, y, &m, &i);
        MenuHoverTest(x, y);
        MenuHintHitTest(x, y, &m, &i);
        MenuHitTestMenu(x, y, &m);
      }
    }
  }
  MenuHoverTest(-100, -100);
  for (int c = 0; c < 256; c += 7) {
    int16_t m = 0, i = 0;
    MenuHotkey((uint8_t)c, &m, &i);
  }
  // Lists shown in the menus' rows.
  for (int e = 0; e <= DrawStackLast && e < 8; ++e) {
    const int16_t id = DrawStack[e].menuId;
    for (int n = 0; n < 6; ++n) {
      ListEntry entry;
      ListEntryInit(&entry);
      entry.owner = id;
      entry.key1 = (int16_t)(n % 2);
      entry.key2 = next();
      entry.icon = next();
      snprintf(entry.text, sizeof entry.text, "entry %d", n);
      ListStackAppend(&entry);
    }
    const int16_t rows = (int16_t)((uint16_t)next() % 8);
    ListFillRows(id, rows);
    ListScrollRows(0, id, rows);
    ListScrollRows(1, id, rows);
    ListCanScroll(0, id, rows);
    ListCanScroll(1, id, rows);
    ListPageRows(id, rows, next());
    ListFillRowsFrom(id, rows, next());
    ListShowLast(id, rows);
    MenuRefreshRows(id);
    int16_t out = 0;
    for (int16_t a = 0; a <= 52; ++a) ListGetAttr(id, 2, a, &out);
    ListSetAttr(id, 1, (int16_t)((uint16_t)next() % 27), next(), "set");
    ListSetColumn(id, 2, 28, 0, next(), "column text");
    ListRemoveEntry(id, 1);
    ListStackClear(id, -1);
  }
  ListStackClear(-1, -1);
  // Every item's sprites and text drawn.
  for (int e = 0; e <= DrawStackLast; ++e) {
    const DrawEntry& de = DrawStack[e];
    if (de.menuIndex < 0) continue;
    MenuDrawSprite(&WorkPort, de.background, de.x, de.y, 0);
    const MenuDef& m = MenuTable[de.menuIndex];
    for (int s = 0; s < m.itemCount; ++s) {
      const MenuItem& it = m.items[s];
      // The item's value and sound fields serve as coordinates here, so loaded or rewritten values
      // place the sprite anywhere a 16-bit number allows.
      MenuDrawSprite(&WorkPort, it.sprite, it.value, it.sound, it.spriteArea);
      MenuDrawSprite(&WorkPort, it.sprite2, -1, -1, it.sprite2Area);
      // Meant as a box 300 by 40, but the casts wrap near the top of the range: a sprite number of
      // 32700 gives a right edge of -32536, left of its left edge.
      Rect16 r = {it.sprite, it.sprite2, (int16_t)(it.sprite + 300), (int16_t)(it.sprite2 + 40)};
      FontAreaSetColour(it.fontCode, (uint8_t)it.textColour, it.justify);
      FontAreaDrawText(&WorkPort, it.fontCode, &r, it.text, it.value & 1, it.justify);
      FontAreaDrawAt(&WorkPort, it.fontCode, it.hint, it.sprite, it.value);
    }
  }
}

namespace {

// Places to aim the mouse at: the middle of every item and menu on the stack.
std::vector<Point16> Targets() {
  // Both the menu index and the item count are bounded by the table sizes here, so a wrong value
  // in a loaded table does not lead outside the arrays.
  std::vector<Point16> v;
  for (int e = 0; e <= DrawStackLast; ++e) {
    const int16_t id = DrawStack[e].menuId;
    const int16_t mi = DrawStack[e].menuIndex;
    if (mi < 0 || mi >= MENU_MAX) continue;
    for (int s = -1; s < MenuTable[mi].itemCount && s < MENU_ITEM_MAX; ++s) {
      const int16_t item = s < 0 ? 0 : MenuTable[mi].items[s].id;
      const Rect16 r = MenuAttrRect(id, item);
      v.push_back({(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)});
    }
  }
  return v;
}

// A menu id and one of its item ids chosen by v, or (0, 0).
MenuPair Pick(uint16_t v) {
  // The whole value picks the stack entry and its bits from 4 up pick the item. With three entries
  // and four items, 53 picks entry 2 and item 3.
  if (DrawStackLast < 0) return {0, 0};
  const DrawEntry& e = DrawStack[v % (DrawStackLast + 1)];
  if (e.menuIndex < 0 || e.menuIndex >= MENU_MAX) return {e.menuId, 0};
  const MenuDef& m = MenuTable[e.menuIndex];
  if (m.itemCount <= 0) return {e.menuId, 0};
  return {e.menuId, m.items[(v >> 4) % std::min<int>(m.itemCount, MENU_ITEM_MAX)].id};
}

}  // namespace

void Frames(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto byte = [&]() -> uint8_t { return size ? data[at++ % size] : 0; };
  auto word = [&]() -> int16_t { return (int16_t)(byte() | byte() << 8); };
  // Lists for the rows, drop-downs and wraps to show.
  for (int e = 0; e <= DrawStackLast && e < 8; ++e) {
    for (int n = 0; n < 4; ++n) {
      ListEntry entry;
      ListEntryInit(&entry);
      entry.owner = DrawStack[e].menuId;
      // The remainders reach just outside the plain values: -1 to 1 here, -2 to 13 for the icon
      // and -1 to 6 for the justification.
      entry.key2 = (int16_t)(byte() % 3 - 1);
      entry.remap = (int16_t)(byte() % 4);
      entry.icon = (int16_t)(byte() % 16 - 2);
      entry.textColour = (int16_t)(byte() % 4 - 1);
      entry.justify = (int16_t)(byte() % 8 - 1);
      entry.itemColour = byte() & 1;
      snprintf(entry.text, sizeof entry.text, "%s", n % 2 ? "ABC eat nut" : "TeNe");
      ListStackAppend(&entry);
    }
  }
  // Taken once, before the first frame, so the mouse keeps aiming at the starting places even if a
  // later step moves a menu.
  const std::vector<Point16> targets = Targets();
  menuframe::Driver& d = *gDriver;
  // The driver is kept between inputs, so the pair left by the last one must be cleared.
  d.pair = {0, 0};
  static const uint8_t kKeys[] = {0,         VK_UP,     VK_DOWN,   VK_LEFT,  VK_RIGHT,
                                  VK_DELETE, VK_ESCAPE, VK_RETURN, VK_SPACE, VK_SHIFT};
  static const uint8_t kTyped[] = {0, 9, 13, 8, 1, 2, 3, 4, 'A', 'e', '-', '<', 'x', 0xE9};
  for (int frame = 0; frame < 24; ++frame) {
    menuframe::Input in;
    // One byte steers several choices: 0x53 has bit 0 set, so the mouse goes to a free position up
    // to 20 pixels off the screen; 41 % 5 gives button 1; 0x10 adds a typed character and 0x40 a
    // key. Without bit 0 the mouse goes to a target, if there is one.
    const uint8_t how = byte();
    if (how & 1) {
      in.x = (int16_t)(byte() % (kFrameWidth + 40) - 20);
      in.y = (int16_t)(byte() % (kFrameHeight + 40) - 20);
    } else if (!targets.empty()) {
      const Point16 p = targets[byte() % targets.size()];
      in.x = p.x;
      in.y = p.y;
    }
    in.button = static_cast<menuframe::Button>((how >> 1) % 5);
    if (how & 0x10) in.typed = kTyped[byte() % std::size(kTyped)];
    // When 0x10 is set too, this value replaces the one from the table, though both bytes are
    // consumed.
    if (how & 0x20) in.typed = byte();  // a hotkey or any other character
    if (how & 0x40) in.key = kKeys[byte() % std::size(kKeys)];
    in.menuTick = byte() % 3;
    in.hintCountdown = byte() % 4 == 0 ? 0 : menuframe::kKeep;
    // Now and then the application steps in between frames.
    const uint8_t act = byte();
    // Picked on every frame, even when the action ignores it. Actions 14 and 15 do nothing,
    // leaving some frames to the driver alone.
    const MenuPair p = Pick((uint16_t)word());
    switch (act % 16) {
      case 0: MenuStartEdit(p.menu, p.item, (int16_t)(byte() % 3 - 1), word()); break;
      case 1: MenuSetAttr(p.menu, p.item, (int16_t)(byte() % 43), word()); break;
      case 2: MenuToggleDropDown(p.menu, p.item); break;
      case 3: MenuPickDropDown(p.menu, p.item); break;
      case 4: MenuRadioSelect(p.menu, p.item); break;
      case 5:
        MenuSetWrapIndent((int16_t)(byte() % 12));
        // The doubled backslashes put a backslash and a letter into the text, not a real line
        // break or tab.
        MenuWrapText(p.menu, p.item, (int16_t)(byte() % 6), word(), word(),
                     "Do you really want to quit?\\nTeNe\\tABCDEFGHIJKLMNOPQRSTUVWXYZ");
        break;
      case 6: MenuScrollRows((int16_t)(byte() & 1), p.menu, (int16_t)(byte() % 6)); break;
      case 7: MenuSetItemAnimation(byte() & 1); break;
      case 8: MenuSetHintPulse(byte() & 1); break;
      case 9: MenuEndEdit(); break;
      case 10: {
        Rect16 box;
        MenuDrawHintBox(&PristinePort, &ScreenPort, &WorkPort, &box, "TeNe ABC", byte(), word(),
                        word(), word(), word());
        break;
      }
      case 11: {
        const Rect16 r = {word(), word(), word(), word()};
        MenuCopyPortsRect(&PicPort, &WorkPort, &PristinePort, &r);
        break;
      }
      case 12: {
        int16_t column = 0, row = 0, cell = 0;
        MenuGridCell(p.menu, word(), &column, &row);
        MenuGridCellNumber(p.menu, word(), word(), &cell);
        MenuHasPoint(p.menu, word(), word());
        break;
      }
      case 13: MenuEditClick(p.menu, p.item); break;
      default: break;
    }
    // Runs after the action, so the update sees the state that the action has just left.
    d.Step(in);
  }
  // An edit begun during the frames may still be open, so it is ended before Finish frees the
  // menus.
  MenuEndEdit();
}

// The banks are checked after MenuFree, so one still in use was not released with the menus; the
// trap stops the process, which makes the fuzzer report the input.
void Finish() {
  MenuFree();
  for (int i = 0; i < kSpriteBankSlots; ++i)
    if (gSpriteBanks[i].inUse) __builtin_trap();  // a load must never leave a bank open
}

}  // namespace menufuzz
