// The list stack and the rows that show its lists. A list is named by the id of the menu that
// shows it; its entries are the live entries of that owner, in the order they were appended.
// The live entries are kept ordered by owner; a menu's items 1 to n are its rows, each row's
// value the number (from 1) of the entry it shows.
#include "Core/platform/Log.h"
#include "Src/menusys.h"

// Keeps the entries of all lists in one array and copies a stretch of a list into the rows of its
// menu. Appending an entry, clearing some or changing an owner ends in ListStackSort, because
// ListFindEntry stops at the first higher owner and so depends on the order. The row functions
// reach entries by list and number, and no scroll position is stored: a row's value, attribute 8,
// is the record of what it shows, and scrolling starts from it.
ListEntry ListStack[LIST_STACK_MAX];
int16_t ListStackLast = -1;

namespace {

void Free(ListEntry& e) {
  ListEntryInit(&e);
  e.owner = LIST_FREE;
}

// Removes the live entries that `drop` picks, the others closing up in their order; the freed
// entries go behind the live range. Gives the number removed.
template <class Drop>
int RemoveLive(Drop drop) {
  int kept = 0;
  const int last = ListStackLast;
  for (int i = 0; i <= last; ++i) {
    // kept never passes i, so slot i still holds its own entry when `drop` looks at it. With five
    // live entries and position 1 dropped, 2 to 4 move to 1 to 3, slot 4 is freed, ListStackLast
    // becomes 3 and the result is 1.
    if (drop(i)) continue;
    if (kept != i) ListStack[kept] = ListStack[i];
    ++kept;
  }
  for (int i = kept; i <= last; ++i) Free(ListStack[i]);
  ListStackLast = (int16_t)(kept - 1);
  return last + 1 - kept;
}

// Attribute 3 is asked of entry 1, so a list without entries gives false and leaves the count
// unwritten.
int16_t Count(int16_t list, int16_t* count) { return ListGetAttr(list, 1, 3, count); }

// Row r of menu `list` shows entry e: its value, its text, and for an icon row its icon.
void FillRow(int16_t list, int16_t row, int16_t entry) {
  MenuSetAttr(list, row, 8, entry);
  char text[MENU_TEXT_SIZE];
  // ListEntryText writes nothing when the list lacks the entry, so the text is blanked here.
  if (!ListEntryText(list, entry, text)) text[0] = 0;
  MenuSetItemText(list, row, text);
  int16_t type = 0;
  MenuGetAttr(list, row, 10, &type);
  if (type == MIT_ICON_LIST_ROW) {
    int16_t icon = -1;
    if (!ListGetAttr(list, entry, 13, &icon)) icon = -1;
    MenuSetAttr(list, row, 1, icon);
  }
}

void EmptyRows(int16_t list, int16_t rows, bool sprites) {
  for (int16_t r = 1; r <= rows; ++r) {
    // Entry numbers start at 1, so the value 0 marks a row that shows none.
    MenuSetAttr(list, r, 8, 0);
    if (sprites) MenuSetAttr(list, r, 1, -1);
  }
}

int16_t RowValue(int16_t list, int16_t row) {
  int16_t v = 0;
  MenuGetAttr(list, row, 8, &v);
  return v;
}

// The list's entry count and the entries its first and last rows show; false when there is no
// list or it fits in the rows.
bool Window(int16_t list, int16_t rows, int16_t* count, int16_t* first, int16_t* last) {
  // On false, first and last are not written; callers have to return before reading them.
  if (!Count(list, count) || *count <= rows) return false;
  *first = RowValue(list, 1);
  *last = RowValue(list, rows);
  return true;
}

}  // namespace

void ListEntryInit(ListEntry* entry) {
  memset(entry, 0, sizeof *entry);
  entry->owner = LIST_FREE;
  entry->user = -1;
  entry->icon = -1;
  for (int16_t& c : entry->columnIcon) c = -1;
  entry->key1 = -1;
  entry->remap = -1;
  entry->key2 = -1;
  entry->textColour = -1;
}

int16_t ListStackAppend(const ListEntry* entry) {
  if (ListStackLast + 1 >= LIST_STACK_MAX) {
    LogErr("WARNING: List stack is FULL.", __FILE__, __LINE__);
    return 0;
  }
  ListEntry& e = ListStack[++ListStackLast];
  e = *entry;
  // The entry was copied whole, so its texts are ended here in case the caller left them
  // unterminated.
  e.text[MENU_TEXT_SIZE - 1] = 0;
  for (auto& c : e.columnText) c[MENU_COLUMN_TEXT - 1] = 0;
  // Read before the sort: e refers to the slot, which may hold another entry afterwards.
  const int16_t owner = e.owner;
  ListStackSort();
  MenuRefreshRows(owner);
  return 1;
}

int16_t ListStackClear(int16_t list, int16_t index) {
  // A list of -1 frees every slot, whatever the index. Otherwise index is a position in ListStack,
  // as attribute 12 gives it, and not an entry number; -1 there takes all entries of the list.
  if (list == -1) {
    for (ListEntry& e : ListStack) Free(e);
    ListStackLast = -1;
    return 1;
  }
  if (index == -1) {
    RemoveLive([&](int i) { return ListStack[i].owner == list; });
  } else {
    if (index < 0 || index > ListStackLast || ListStack[index].owner != list) return 0;
    RemoveLive([&](int i) { return i == index; });
  }
  ListStackSort();
  return 1;
}

int16_t ListStackSort() {
  if (ListStackLast < 0) return 0;
  // Insertion sort: stable by owner, as the neighbour swaps of a bubble sort are, and an
  // appended entry moves straight to its place.
  for (int i = 1; i <= ListStackLast; ++i) {
    if (ListStack[i - 1].owner <= ListStack[i].owner) continue;
    const ListEntry e = ListStack[i];
    int j = i;
    // Only higher owners are passed, so equal ones keep their order: with owners 3, 5, 5, 3 the
    // last entry moves to position 1, behind the first 3.
    for (; j > 0 && ListStack[j - 1].owner > e.owner; --j) ListStack[j] = ListStack[j - 1];
    ListStack[j] = e;
  }
  return 1;
}

// n counts from 1, so 0 or less finds nothing. On failure index keeps its old value.
int16_t ListFindEntry(int16_t list, int16_t* index, int16_t n) {
  int16_t seen = 0;
  for (int16_t i = 0; i <= ListStackLast; ++i) {
    const int16_t owner = ListStack[i].owner;
    // Relies on the order by owner: with owners 3, 3, 5 a search for list 4 ends at position 2.
    if (owner > list) return 0;
    if (owner == list && ++seen == n) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

int16_t ListEntryText(int16_t list, int16_t n, char* out) {
  int16_t i;
  if (!ListFindEntry(list, &i, n)) return 0;
  MenuCopyText(out, MENU_TEXT_SIZE, ListStack[i].text);
  return 1;
}

int16_t ListGetAttr(int16_t list, int16_t n, int16_t attribute, int16_t* out) {
  // Here n is a key to look for, not an entry number, and the answer is the entry's number.
  // Attribute 50 gives the last match and 51 the first: keys 7, 4, 7 searched for 7 give 3 and 1.
  // Without a match the result is still 1 and out is unwritten, so the caller should preset it.
  if (attribute == 50 || attribute == 51) {
    int16_t position = 0;
    for (int16_t i = 0; i <= ListStackLast; ++i) {
      const ListEntry& e = ListStack[i];
      if (e.owner != list) continue;
      ++position;
      if (attribute == 50 && e.key1 == n) *out = position;
      if (attribute == 51 && e.key2 == n) {
        *out = position;
        break;
      }
    }
    return 1;
  }
  if (attribute >= 50) return 0;
  int16_t i;
  if (!ListFindEntry(list, &i, n)) return 0;
  const ListEntry& e = ListStack[i];
  switch (attribute) {
    case 0: *out = e.owner; break;
    case 1: *out = e.user; break;
    case 2: *out = e.number; break;
    // Both answers concern the whole list, the entry count or the last entry's user, yet n must
    // still name an existing entry.
    case 3:
    case 6: {
      int16_t count = 0, lastUser = -1;
      for (int16_t j = 0; j <= ListStackLast; ++j) {
        if (ListStack[j].owner != list) continue;
        ++count;
        lastUser = ListStack[j].user;
      }
      *out = attribute == 3 ? count : lastUser;
      break;
    }
    case 8: *out = e.key1; break;
    case 10: *out = e.remap; break;
    case 11: *out = e.key2; break;
    // A position in ListStack, good only until entries are next sorted or removed.
    case 12: *out = i; break;
    case 13: *out = e.icon; break;
    case 25: *out = e.hovered; break;
    case 26: *out = e.itemColour; break;
    default: return 0;
  }
  return 1;
}

int16_t ListSetAttr(int16_t list, int16_t n, int16_t attribute, int16_t value, const char* text) {
  int16_t i;
  if (!ListFindEntry(list, &i, n) || attribute > 26) return 0;
  ListEntry& e = ListStack[i];
  switch (attribute) {
    case 0:
      // The sort may move the entry, so e must not be used after it. An entry given from owner 3
      // to 5 becomes the first of list 5; one given from 5 to 3 becomes the last of list 3.
      e.owner = value;
      ListStackSort();
      break;
    case 1: e.user = value; break;
    case 2: e.number = value; break;
    case 8: e.key1 = value; break;
    case 9:
      if (text) MenuCopyText(e.text, sizeof e.text, text);
      break;
    case 10: e.remap = value; break;
    case 11: e.key2 = value; break;
    case 13: e.icon = value; break;
    case 25: e.hovered = (uint8_t)value; break;
    case 26: e.itemColour = (uint8_t)value; break;
    default: return 0;
  }
  // The rows of the list's menu redraw.
  for (int16_t d = 0; d <= DrawStackLast; ++d) {
    DrawEntry& de = DrawStack[d];
    if (de.menuId != list) continue;
    de.drawn = 0;
    if (de.menuIndex < 0 || de.menuIndex >= MENU_MAX) continue;
    MenuDef& m = MenuTable[de.menuIndex];
    for (int s = 0; s < m.itemCount && s < MENU_ITEM_MAX; ++s) m.items[s].clean = 0;
  }
  return 1;
}

int16_t ListSetColumn(int16_t list, int16_t n, int16_t attribute, int16_t value, int16_t column,
                      const char* text) {
  int16_t i;
  if (!ListFindEntry(list, &i, n)) return 0;
  if (column < 0 || column >= MENU_COLUMNS) return 0;
  ListEntry& e = ListStack[i];
  // Another attribute or a null text changes nothing and still gives 1. Unlike ListSetAttr, this
  // marks nothing for redrawing.
  if (attribute == 27) e.columnIcon[column] = value;
  if (attribute == 28 && text) MenuCopyText(e.columnText[column], MENU_COLUMN_TEXT, text);
  return 1;
}

int16_t ListRemoveEntry(int16_t list, int16_t n) {
  int16_t i;
  if (!ListFindEntry(list, &i, n)) return 0;
  ListStackClear(list, i);
  MenuRefreshRows(list);
  return 1;
}

// ---------------------------------------------------------------- rows

int16_t ListFillRows(int16_t list, int16_t rows) {
  EmptyRows(list, rows, true);
  int16_t count = 0;
  if (!Count(list, &count)) return 0;
  for (int16_t r = 1; r <= rows; ++r) {
    // A list shorter than the rows gives 0 with its entries shown: three entries in five rows fill
    // rows 1 to 3.
    if (r > count) return 0;
    FillRow(list, r, r);
    MenuRefreshRows(list);
  }
  return 1;
}

int16_t ListPageRows(int16_t list, int16_t rows, int16_t first) {
  int16_t count = 0;
  if (!Count(list, &count) || first > count) return 0;
  int32_t from = first;
  // Pulls the start back so that the last page is full: with 10 entries, 4 rows and first 8, it
  // becomes 7 and the rows show 7 to 10. A list shorter than the rows would start at 0 or below,
  // hence the next line.
  if (from + rows > count) from = count - (rows - 1);
  if (from <= 0) from = 1;
  EmptyRows(list, rows, false);
  for (int16_t r = 1; r <= rows; ++r) {
    const int32_t e = from + r - 1;
    if (e > count) return 0;
    FillRow(list, r, (int16_t)e);
  }
  return 1;
}

int16_t ListFillRowsFrom(int16_t list, int16_t rows, int16_t first) {
  int16_t count = 0;
  if (!Count(list, &count) || first > count) return 0;
  // The start is not pulled back as in ListPageRows: entry 8 of 10 in 4 rows shows 8 to 10 and
  // leaves row 4 empty.
  const int32_t from = first <= 0 ? 1 : first;
  EmptyRows(list, rows, true);
  for (int16_t r = 1; r <= rows; ++r) {
    const int32_t e = from + r - 1;
    if (e > count) return 0;
    FillRow(list, r, (int16_t)e);
  }
  MenuRefreshRows(list);
  return 1;
}

int16_t ListShowLast(int16_t list, int16_t rows) {
  int16_t count = 0;
  if (!Count(list, &count)) return 0;
  // With 10 entries and 4 rows the start is 7. With 2 entries it is held at 1, and rows 3 and 4
  // are left untouched.
  const int32_t start = std::max(1, count - rows + 1);
  for (int32_t e = start, r = 1; e <= count; ++e, ++r) {
    FillRow(list, (int16_t)r, (int16_t)e);
    MenuRefreshRows(list);
  }
  return 1;
}

int16_t ListScrollRows(int16_t direction, int16_t list, int16_t rows) {
  int16_t count, first, last;
  if (!Window(list, rows, &count, &first, &last)) return -1;
  const int step = direction == 0 ? 1 : -1;
  if (direction == 0 && last + 1 > count) return -2;
  if (direction != 0 && first - 1 < 1) return -3;
  for (int16_t r = 1; r <= rows; ++r) {
    // Each row steps on from its own value, so the rows must already show consecutive entries. The
    // checks above keep both end rows within 1 to count.
    FillRow(list, r, (int16_t)(RowValue(list, r) + step));
    MenuRefreshRows(list);
  }
  return 1;
}

int16_t ListCanScroll(int16_t direction, int16_t list, int16_t rows) {
  int16_t count, first, last;
  if (!Window(list, rows, &count, &first, &last)) return -1;
  if (direction == 0) return last == 0 || last + 1 > count || first + rows >= count ? -2 : 1;
  // Row 1 must show entry 2 or later for a step back; an empty row's 0 also gives -3.
  return first - 1 < 1 ? -3 : 1;
}
