#include "MenuFuzz.h"

#include <filesystem>
#include <vector>

#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corefile.h"
#include "MenuFiles.h"
#include "Machine.h"
#include "Src/menusys.h"
#include "Testing.h"
#include "support/Support.h"
#include "SpriteBanks.h"

namespace menufuzz {

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::string& DataFolder() {
  static std::string folder;
  return folder;
}

std::vector<uint8_t>& Pixels() {
  static std::vector<uint8_t> pixels((size_t)kWidth * kHeight);
  return pixels;
}

std::vector<uint8_t> Solid(int w, int h, uint8_t colour, int16_t x, int16_t y) {
  gwtools::SpritePicture p;
  p.width = w;
  p.height = h;
  p.pixels.assign((size_t)w * h, colour);
  for (int i = 0; i < w * h; i += 3) p.pixels[(size_t)i] = 0;  // some transparency
  return gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), w, h, x, y);
}

void MakeWorld() {
  static testsupport::TempDir machine, drive;
  testsupport::WriteHostFile(machine.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive.path() + "\n");
  w32::MachineUse(machine.path());
  w32::TestUseHeadless();
  DataFolder() = drive.path() + "/Data/";
  snprintf(DataRoot, sizeof DataRoot, "%s", "\\Data\\");
  for (auto& d : DriveStrings) snprintf(d, sizeof d, "C:");
  InitSprites();
  gClipRect = {0, 0, kWidth, kHeight};
  UseDirDraw = 0;
  WorkPort = Port{};
  WorkPort.width = kWidth;
  WorkPort.height = kHeight;
  WorkPort.pitch = kWidth;
  WorkPort.rect = {0, 0, kWidth, kHeight};
  WorkPort.pixels = Pixels().data();
  ScreenPort = WorkPort;
  ScreenPort.pixels = nullptr;

  // Twelve menu sprites of different sizes and places.
  std::vector<std::vector<uint8_t>> sprites;
  for (int i = 0; i < 12; ++i)
    sprites.push_back(Solid(8 + 17 * i % 90, 6 + 11 * i % 70, (uint8_t)(1 + i),
                            (int16_t)(37 * i % 600), (int16_t)(29 * i % 440)));
  testsupport::WriteHostFile(DataFolder() + "Menu/fz.spr", gwtools::BuildSpriteBank(sprites));
  std::vector<std::vector<uint8_t>> glyphs;
  std::vector<std::pair<int, int>> map;
  for (int c : {' ', 'A', 'B', 'C', 'E', 'N', 'U', 'L', 'a', 'e', 'n', 't', 'y', '0', '1'}) {
    map.push_back({c, (int)glyphs.size()});
    glyphs.push_back(Solid(3 + c % 4, 7, (uint8_t)c, 0, 0));
  }
  testsupport::WriteHostFile(DataFolder() + "Fonts/fzf.SPR", gwtools::BuildSpriteBank(glyphs));
  testsupport::WriteHostFile(DataFolder() + "Fonts/fzf.FNT", gwtools::WriteFnt("fzf.SPR", map));
}

}  // namespace

void Prepare() {
  static bool made = (MakeWorld(), true);
  (void)made;
  w32::TestClearShownBoxes();
  MouseState = MouseRecord{};
  ChangedRect = {0, 0, 0, 0};
}

void PutMenuFile(const std::string& name, const std::string& bytes) {
  testsupport::WriteHostFile(DataFolder() + "Menu/" + name, bytes);
}

void RemoveMenuFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(DataFolder() + "Menu/" + name, ignored);
}

void Sweep(const uint8_t* data, size_t size) {
  size_t at = 0;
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
    const DrawEntry& e = DrawStack[(uint16_t)next() % (DrawStackLast + 1)];
    int16_t item = 0;
    if (e.menuIndex >= 0 && MenuTable[e.menuIndex].itemCount > 0) {
      const MenuDef& m = MenuTable[e.menuIndex];
      const int16_t pick = next();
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
      MenuDrawSprite(&WorkPort, it.sprite, it.value, it.sound, it.spriteArea);
      MenuDrawSprite(&WorkPort, it.sprite2, -1, -1, it.sprite2Area);
      Rect16 r = {it.sprite, it.sprite2, (int16_t)(it.sprite + 300), (int16_t)(it.sprite2 + 40)};
      FontAreaSetColour(it.fontCode, (uint8_t)it.textColour, it.justify);
      FontAreaDrawText(&WorkPort, it.fontCode, &r, it.text, it.value & 1, it.justify);
      FontAreaDrawAt(&WorkPort, it.fontCode, it.hint, it.sprite, it.value);
    }
  }
}

void Finish() {
  MenuFree();
  for (int i = 0; i < kSpriteBankSlots; ++i)
    if (gSpriteBanks[i].inUse) __builtin_trap();  // a load must never leave a bank open
}

}  // namespace menufuzz
