// Writers for the menu system's files: ".mnu" menu texts, ".MEN" menu caches (built from the
// same data by our own layout, with cuts and overrides for broken ones) and ".FNT" sprite font
// definitions; and the launcher's demo menus.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gwtools {

// ---------------------------------------------------------------- menu texts

struct MnuItem {
  int id = 1;
  int type = 3;
  int fontCode = 0;
  int enabled = 1;
  int sprite = 0;
  char hotkey = '-';  // 0 is written as nothing after the colon: the reader takes the line end
  int value = 0;
  int sprite2 = -1;
  int sound = 0;
  std::string text;  // also the hint
};

struct MnuMenu {
  int id = 1;
  int layerCode = 0;
  int layer = 0;
  int visible = 1;
  int background = -1;
  char fileChar = 'm';
  int spare = 0;  // the spare value at offset 148
  int parent = 0;
  int x = 0;
  int y = 0;
  std::string name = "menu";
  std::vector<MnuItem> items;
};

struct MnuFile {
  std::string bank = "menus.spr";
  int hintBoxColour = -1;
  int textColour = 253;
  int hintFont = 0;
  std::string fonts[4] = {"NULL", "NULL", "NULL", "NULL"};
  std::vector<MnuMenu> menus;
};

struct MnuStyle {
  bool comments = false;         // comment and empty lines wherever the format allows them
  bool blankAfterColon = false;  // "label: 5" for numbers (characters and texts never)
  bool endMarker = true;         // a '~' line after the last menu
};

std::string WriteMnu(const MnuFile& file, const MnuStyle& style = {});

// ---------------------------------------------------------------- menu caches

// A list entry as the cache stores it; the other fields take the values a new entry has.
struct MenListEntry {
  int owner = 0;
  std::string text;
  int user = -1;
  int icon = -1;
  int textColour = -1;
  int justify = 0;
};

// Bytes of the uncompressed cache and the offsets of its pieces.
constexpr size_t kMenCacheBytes = 3578646;
constexpr size_t kMenMenuCount = 2281920;
constexpr size_t kMenStack = 2281922;
constexpr size_t kMenStackLast = 2282642;
constexpr size_t kMenLists = 2282644;
constexpr size_t kMenListsLast = 3578644;
constexpr size_t kMenMenuBytes = 57048;
constexpr size_t kMenItemOffset = 408;
constexpr size_t kMenItemBytes = 944;
constexpr size_t kMenEntryBytes = 18;
constexpr size_t kMenListEntryBytes = 648;

struct MenOptions {
  std::vector<std::pair<size_t, std::string>> overrides;  // bytes written over the image
  size_t cut = kMenCacheBytes;                            // the image ends here
};

// The cache a launcher writes after loading the text of `file` and building its draw stack, with
// these list entries (in the order given; they are sorted by owner as the list stack keeps them).
std::string MakeMenImage(const MnuFile& file, const std::vector<MenListEntry>& lists = {});
// The image with the options applied, gzip-compressed.
std::string MakeMenFile(const MnuFile& file, const std::vector<MenListEntry>& lists = {},
                        const MenOptions& options = {});
std::string Gzip(const std::string& bytes);
void PutLe16(std::string& bytes, size_t at, int value);

// ---------------------------------------------------------------- sprite font definitions

// The bank's name, then one "v code sprite" line for each single and one "r first last sprite 0"
// line for each range, then "d".
struct FntRange {
  int first, last, sprite;
};
std::string WriteFnt(const std::string& bank, const std::vector<std::pair<int, int>>& singles,
                     const std::vector<FntRange>& ranges = {});

// ---------------------------------------------------------------- the launcher's menus

// "Launch.mnu": menu 1, the backdrop (sprite 17); menu 2, the main menu (items 1 to 3 on sprites
// 1 to 6, background 0); menu 3, the quit dialog (rows 1 to 3 for the question, Yes 5 and No 6 on
// sprites 8 to 11, background 13), hidden. Bank "Launch.spr", font area 1 "menufont"; the places
// and sprites are those of DemoLayout.h.
MnuFile DemoLaunchMenus();
// "Loading.mnu": menu 4, the loading page (background 0 of bank "Loading.spr").
MnuFile DemoLoadingMenus();

}  // namespace gwtools
