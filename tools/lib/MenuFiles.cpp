// Writers for ".mnu" menu texts, ".MEN" menu caches and ".FNT" sprite font definitions.
#include "MenuFiles.h"

#include "DemoLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace gwtools {

namespace {

// ---------------------------------------------------------------- text

class MnuWriter {
 public:
  // Only a reference to the style is kept, so the style must outlive the writer.
  explicit MnuWriter(const MnuStyle& style) : style_(style) {}

  std::string Write(const MnuFile& f) {
    // Assigning rather than appending drops whatever an earlier call left in the buffer.
    out_ = f.bank + (style_.comments ? "   # the menu sprites\n" : "\n");
    Comment("; the header");
    Number("hint box colour", f.hintBoxColour);
    Number("text colour", f.textColour);
    Comment("");
    Number("hint font", f.hintFont);
    for (const std::string& font : f.fonts) out_ += font + (style_.comments ? " ; a font\n" : "\n");
    for (size_t m = 0; m < f.menus.size(); ++m) {
      // The star stands between menus, so there is none before the first or after the last.
      if (m > 0) out_ += "*\n";
      if (style_.comments) out_ += "# menu " + std::to_string(m) + "\n";
      Menu(f.menus[m]);
    }
    if (style_.endMarker) out_ += "~\n";
    return out_;
  }

 private:
  // A comment line (an empty one for ""), where clean lines are read.
  void Comment(const std::string& text) {
    // Without comments even the empty lines disappear, leaving nothing but the values.
    if (style_.comments) out_ += text + "\n";
  }
  void Number(const char* label, int v) {
    out_ += std::string(label) + (style_.blankAfterColon ? ": " : ":") + std::to_string(v) + "\n";
  }
  void Char(const char* label, char c) {
    out_ += std::string(label) + ":";
    if (c) out_ += c;
    out_ += "\n";
  }
  void Text(const char* label, const std::string& t) {
    out_ += std::string(label) + ":" + t + "\n";
  }

  // The items follow the menu's own fields directly, and no item count is written.
  void Menu(const MnuMenu& m) {
    Number("menu id", m.id);
    Comment("  # placing");
    Number("layer code", m.layerCode);
    Number("layer", m.layer);
    Number("visible", m.visible);
    Number("background", m.background);
    Char("char", m.fileChar);
    Comment("");
    Number("spare", m.spare);
    Number("parent", m.parent);
    Number("x", m.x);
    Number("y", m.y);
    Comment("; its name");
    Text("name", m.name);
    for (const MnuItem& it : m.items) {
      if (style_.comments) out_ += "# item\n";
      Number("item id", it.id);
      Number("type", it.type);
      Number("font", it.fontCode);
      Number("enabled", it.enabled);
      Number("sprite", it.sprite);
      Char("hotkey", it.hotkey);
      Number("value", it.value);
      Number("sprite2", it.sprite2);
      Number("sound", it.sound);
      Comment("  ; the text");
      Text("text", it.text);
    }
  }

  const MnuStyle& style_;
  std::string out_;
};

// ---------------------------------------------------------------- cache image

void Put8(std::string& b, size_t at, int v) { b[at] = (char)(v & 0xFF); }

// Cuts the text to size - 1 bytes so that the terminating zero fits: a field of 15 holds 14
// characters. Bytes after the zero keep their old content, and size must be at least 1.
void PutText(std::string& b, size_t at, size_t size, const std::string& t) {
  const size_t n = std::min(t.size(), size - 1);
  memcpy(&b[at], t.data(), n);
  b[at + n] = 0;
}

// Offsets in a menu record, an item and the two entries.
enum : size_t {
  // The fields from here to the fonts are written only in the first menu's record, since they
  // belong to the whole file. Four font names of 15 bytes from 70 on end at 130, where x begins.
  kMenuBank = 0,
  kMenuHintBox = 64,
  kMenuTextColour = 66,
  kMenuHintFont = 68,
  kMenuFonts = 70,
  kMenuX = 130,
  kMenuY = 132,
  kMenuId = 134,
  kMenuLayerCode = 136,
  kMenuLayer = 138,
  kMenuVisible = 139,
  kMenuItemCount = 140,
  kMenuBackground = 142,
  kMenuChar = 146,
  kMenuSpare = 148,
  kMenuParent = 150,
  kMenuName = 152,
};
// Relative to the item's start. Text and hint are 256 bytes each, so the hint ends at 688 + 256 =
// 944, the size of an item.
enum : size_t {
  kItemId = 0,
  kItemType = 2,
  kItemFont = 4,
  kItemEnabled = 5,
  kItemSprite = 6,
  kItemHotkey = 10,
  kItemValue = 12,
  kItemSprite2 = 14,
  kItemSound = 20,
  kItemTextColour = 22,
  kItemJustify = 24,
  kItemHoverColour = 26,
  kItemHoverSprite = 28,
  kItemFrame = 30,
  kItemAnimDelay = 32,
  kItemCells = 40,
  kItemText = 432,
  kItemHint = 688,
};
// Relative to a draw stack entry of 18 bytes. Forty of them take 720 bytes and end exactly at
// kMenStackLast.
enum : size_t {
  kEntryMenu = 0,
  kEntryVisible = 2,
  kEntryBackground = 4,
  kEntryX = 6,
  kEntryY = 8,
  kEntrySortKey = 10,
  kEntryZ = 12,
  kEntryIndex = 14,
  kEntryLayer = 16,
};
// Relative to a list entry of 648 bytes. Two thousand of them reach from kMenLists to
// kMenListsLast.
enum : size_t {
  kListOwner = 0,
  kListUser = 2,
  kListIcon = 4,
  kListColumnIcons = 6,
  kListKey1 = 30,
  kListRemap = 32,
  kListKey2 = 34,
  kListTextColour = 36,
  kListJustify = 38,
  kListText = 40,
};

// Sets only the fields whose initial value is not zero; the others rely on the image having been
// created as zeros.
void ResetItem(std::string& b, size_t at) {
  for (size_t o : {kItemTextColour, kItemJustify, kItemHoverColour, kItemHoverSprite, kItemFrame})
    PutLe16(b, at + o, -1);
  PutLe16(b, at + kItemAnimDelay, 2);
  for (int c = 0; c < 10; ++c) PutLe16(b, at + kItemCells + 2 * c, -1);
}

// A null entry marks an unused slot: owner 9999, no icon and the text left as zeros.
void PutListEntry(std::string& b, size_t at, const MenListEntry* e) {
  PutLe16(b, at + kListOwner, e ? e->owner : 9999);
  PutLe16(b, at + kListUser, e ? e->user : -1);
  PutLe16(b, at + kListIcon, e ? e->icon : -1);
  for (int c = 0; c < 10; ++c) PutLe16(b, at + kListColumnIcons + 2 * c, -1);
  for (size_t o : {kListKey1, kListRemap, kListKey2}) PutLe16(b, at + o, -1);
  PutLe16(b, at + kListTextColour, e ? e->textColour : -1);
  PutLe16(b, at + kListJustify, e ? e->justify : 0);
  if (e) PutText(b, at + kListText, 256, e->text);
}

}  // namespace

// Stores the low 16 bits in two's complement, so -1 becomes FF FF. The string is not extended:
// both bytes must already exist.
void PutLe16(std::string& bytes, size_t at, int value) {
  bytes[at] = (char)(value & 0xFF);
  bytes[at + 1] = (char)((value >> 8) & 0xFF);
}

std::string WriteMnu(const MnuFile& file, const MnuStyle& style) {
  return MnuWriter(style).Write(file);
}

// Lays out the cache in a fixed-size string of zeros: first the initial values of all item slots,
// then the menus, the draw stack and the list entries. Each table has a fixed number of slots, and
// the index of its last used slot is stored behind it, so an empty table stores -1.
std::string MakeMenImage(const MnuFile& f, const std::vector<MenListEntry>& lists) {
  std::string b(kMenCacheBytes, '\0');
  // Menus beyond the 40 records are left out, from the draw stack too.
  const size_t menus = std::min<size_t>(f.menus.size(), 40);
  for (size_t m = 0; m < 40; ++m) {
    const size_t at = m * kMenMenuBytes;
    // Covers unused slots as well, and must run before the items are filled in, because an item
    // replaces the animation delay set here.
    for (size_t s = 0; s < 60; ++s) ResetItem(b, at + kMenItemOffset + s * kMenItemBytes);
  }
  PutText(b, kMenuBank, 64, f.bank);
  PutLe16(b, kMenuHintBox, f.hintBoxColour);
  PutLe16(b, kMenuTextColour, f.textColour);
  PutLe16(b, kMenuHintFont, f.hintFont);
  for (int a = 0; a < 4; ++a) PutText(b, kMenuFonts + 15 * a, 15, f.fonts[a]);
  for (size_t m = 0; m < menus; ++m) {
    const MnuMenu& mm = f.menus[m];
    const size_t at = m * kMenMenuBytes;
    PutLe16(b, at + kMenuX, mm.x);
    PutLe16(b, at + kMenuY, mm.y);
    PutLe16(b, at + kMenuId, mm.id);
    PutLe16(b, at + kMenuLayerCode, mm.layerCode);
    Put8(b, at + kMenuLayer, mm.layer);
    Put8(b, at + kMenuVisible, mm.visible);
    // At most 59 of the 60 slots are filled, so the last one keeps its initial values.
    const size_t items = std::min<size_t>(mm.items.size(), 59);
    PutLe16(b, at + kMenuItemCount, (int)items);
    PutLe16(b, at + kMenuBackground, mm.background);
    Put8(b, at + kMenuChar, mm.fileChar);
    PutLe16(b, at + kMenuSpare, mm.spare);
    PutLe16(b, at + kMenuParent, mm.parent);
    PutText(b, at + kMenuName, 256, mm.name);
    for (size_t s = 0; s < items; ++s) {
      const MnuItem& it = mm.items[s];
      const size_t ia = at + kMenItemOffset + s * kMenItemBytes;
      PutLe16(b, ia + kItemId, it.id);
      PutLe16(b, ia + kItemType, it.type);
      Put8(b, ia + kItemFont, it.fontCode);
      // The low byte of the font code also becomes the delay, with its sign extended: 10 stays 10,
      // while 200 becomes -56.
      PutLe16(b, ia + kItemAnimDelay, (int8_t)(it.fontCode & 0xFF));
      Put8(b, ia + kItemEnabled, it.enabled);
      PutLe16(b, ia + kItemSprite, it.sprite);
      // A hotkey of 0 is written as an empty value in the text, where the reader picks up the line
      // end; the cache has to hold the same character.
      Put8(b, ia + kItemHotkey, it.hotkey ? it.hotkey : '\n');
      PutLe16(b, ia + kItemValue, it.value);
      PutLe16(b, ia + kItemSprite2, it.sprite2);
      PutLe16(b, ia + kItemSound, it.sound);
      PutText(b, ia + kItemText, 256, it.text);
      PutText(b, ia + kItemHint, 256, it.text);
    }
  }
  PutLe16(b, kMenMenuCount, (int)menus - 1);

  // The draw stack: one entry a menu, stable by sort key.
  std::vector<size_t> order(menus);
  // Layer codes 0 and 999 give key 0, other menus their signed layer plus 2. In the demo menus the
  // backdrop gets 0, the main menu 3 and the quit dialog 5.
  auto key = [&](size_t m) {
    const MnuMenu& mm = f.menus[m];
    return mm.layerCode == 999 || mm.layerCode == 0 ? 0 : (int8_t)(mm.layer & 0xFF) + 2;
  };
  for (size_t m = 0; m < menus; ++m) order[m] = m;
  // Sorts indices, not menus, because the records above stay in file order. Stability keeps menus
  // with equal keys in that order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) { return key(a) < key(c); });
  for (size_t i = 0; i < 40; ++i) {
    const size_t at = kMenStack + i * kMenEntryBytes;
    if (i >= menus) {
      // Unused entries get a high sort key and no menu index.
      PutLe16(b, at + kEntrySortKey, 999);
      PutLe16(b, at + kEntryIndex, -1);
      continue;
    }
    const MnuMenu& mm = f.menus[order[i]];
    PutLe16(b, at + kEntryMenu, mm.id);
    Put8(b, at + kEntryVisible, mm.visible);
    PutLe16(b, at + kEntryBackground, mm.background);
    PutLe16(b, at + kEntryX, mm.x);
    PutLe16(b, at + kEntryY, mm.y);
    PutLe16(b, at + kEntrySortKey, key(order[i]));
    PutLe16(b, at + kEntryZ, key(order[i]));
    // This is the position of the menu's record, whereas kEntryMenu holds the menu's id.
    PutLe16(b, at + kEntryIndex, (int)order[i]);
    Put8(b, at + kEntryLayer, mm.layer);
  }
  PutLe16(b, kMenStackLast, (int)menus - 1);

  std::vector<MenListEntry> sorted(lists.begin(), lists.end());
  // The cut comes before the sort, so the first 2000 entries as given survive, whatever their
  // owners.
  if (sorted.size() > 2000) sorted.resize(2000);
  // Entries of the same owner keep the order in which they were given.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const MenListEntry& a, const MenListEntry& c) { return a.owner < c.owner; });
  for (size_t i = 0; i < 2000; ++i)
    PutListEntry(b, kMenLists + i * kMenListEntryBytes, i < sorted.size() ? &sorted[i] : nullptr);
  PutLe16(b, kMenListsLast, (int)sorted.size() - 1);
  return b;
}

std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after deflateInit2 so that it takes the gzip wrapper into account. With
  // that much room a single Z_FINISH call can compress everything.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = (uInt)bytes.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  // Cuts the buffer from the upper bound to the bytes really written.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string MakeMenFile(const MnuFile& file, const std::vector<MenListEntry>& lists,
                        const MenOptions& options) {
  std::string image = MakeMenImage(file, lists);
  // Overrides are applied in order, so a later one wins where two overlap. One that would run past
  // the end is skipped whole, which keeps the image size unchanged.
  for (const auto& [at, bytes] : options.overrides)
    if (at + bytes.size() <= image.size()) image.replace(at, bytes.size(), bytes);
  // Cutting last means that overrides are checked against the full image, and any bytes they wrote
  // beyond the cut are lost.
  if (options.cut < image.size()) image.resize(options.cut);
  return Gzip(image);
}

// Singles come before ranges, each in the order given, with no sorting and no check for overlaps.
std::string WriteFnt(const std::string& bank, const std::vector<std::pair<int, int>>& singles,
                     const std::vector<FntRange>& ranges) {
  std::string out = bank + "\n";
  for (const auto& [code, sprite] : singles)
    out += "v " + std::to_string(code) + " " + std::to_string(sprite) + "\n";
  for (const FntRange& r : ranges)
    out += "r " + std::to_string(r.first) + " " + std::to_string(r.last) + " " +
           std::to_string(r.sprite) + " 0\n";
  return out + "d\n";
}

MnuFile DemoLaunchMenus() {
  MnuFile f;
  f.bank = "Launch.spr";
  f.hintBoxColour = 17;
  f.textColour = 253;
  f.hintFont = 1;
  f.fonts[0] = "menufont";
  // The backdrop: the first entry of the draw stack, which the hit tests pass over, so that it
  // covers nothing of the menus in front of it.
  MnuMenu backdrop;
  backdrop.id = 1;
  backdrop.layerCode = 0;
  backdrop.background = demo::kSpriteBackdrop;
  backdrop.x = -1;
  backdrop.y = -1;
  backdrop.name = "Backdrop";
  MnuMenu main;
  main.id = 2;
  main.layerCode = 1;
  main.layer = 1;
  main.background = demo::kSpriteMainPanel;
  main.x = -1;
  main.y = -1;
  main.name = "Main menu";
  // Titles, sounds and the hotkey string below run in parallel, so a new item needs an entry in
  // each and a higher loop limit.
  const char* titles[] = {"Harbor Gullwing", "Tempest Gullwing", "Quit"};
  const int sounds[] = {4, 4, 2};  // launch, launch, select
  for (int i = 0; i < 3; ++i) {
    MnuItem it;
    it.id = i + 1;
    // Each item takes two sprites, so the three start at offsets 0, 2 and 4.
    it.sprite = demo::kSpriteFirstGame + 2 * i;
    it.hotkey = "htq"[i];
    it.sound = sounds[i];
    it.text = titles[i];
    main.items.push_back(it);
  }
  MnuMenu quit;
  quit.id = 3;
  quit.layerCode = 1;
  // A higher layer than the main menu's puts the dialog after it in the draw stack.
  quit.layer = 3;
  // Hidden at first, but it still gets its record and its stack entry.
  quit.visible = 0;
  quit.background = demo::kSpriteDialog;
  quit.x = -1;
  quit.y = -1;
  quit.name = "Quit dialog";
  for (int r = 1; r <= 3; ++r) {
    MnuItem row;
    row.id = r;
    row.type = 41;
    // In the cache this value also becomes the row's animation delay.
    row.fontCode = 10;
    row.sprite = -1;
    row.sprite2 = demo::kSpriteRows + r - 1;
    row.text = "NULL";
    quit.items.push_back(row);
  }
  const char* hints[] = {"Leave Gullwing", "Back to the main menu"};
  for (int k = 0; k < 2; ++k) {
    MnuItem it;
    // The rows above use ids 1 to 3, so the buttons with 5 and 6 do not clash with them.
    it.id = 5 + k;
    it.sprite = k == 0 ? demo::kSpriteYes : demo::kSpriteNo;
    it.hotkey = "yn"[k];
    it.sound = k == 0 ? 2 : 3;  // select, back
    it.text = hints[k];
    quit.items.push_back(it);
  }
  f.menus = {backdrop, main, quit};
  return f;
}

// A single menu without items. Its id of 4 follows on from the launch menus' 1 to 3, and the
// default layer code of 0 gives it sort key 0.
MnuFile DemoLoadingMenus() {
  MnuFile f;
  f.bank = "Loading.spr";
  MnuMenu page;
  page.id = 4;
  page.background = 0;
  page.x = 0;
  page.y = 0;
  page.name = "Loading";
  f.menus = {page};
  return f;
}

}  // namespace gwtools
