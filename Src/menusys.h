// The menu system: every menu and its items in one fixed table, the draw stack that orders the
// menus on screen, the list stack behind list-bound rows, the menu sprites and sprite areas, the
// four font areas and the text box they draw with, and the menu files (".mnu" text, ".MEN" cache).
//
// Menus are found by id through the draw stack (first match), items by id within their menu;
// item id 0 addresses the menu itself. Operations return 1 done and 0 not done. Nothing here
// draws a menu: the setters change records and clear redraw flags (a drawn or clean flag at 0
// means "draw it"), and the menu update draws exactly those.
//
// The three tables are stored byte for byte in the menu cache, so their layouts are fixed: every
// field is named (alignment bytes too, kept at 0) and no record holds a pointer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteFont.h"
#include "Crt.h"

enum {
  MENU_MAX = 40,          // menus in the table
  MENU_ITEM_MAX = 60,     // item slots of a menu
  DRAW_STACK_MAX = 40,    // draw entries
  LIST_STACK_MAX = 2000,  // list entries
  MENU_TEXT_SIZE = 256,   // texts, names and hints, terminator included
  MENU_COLUMNS = 10,      // column cells of an item, columns of a list entry
  MENU_COLUMN_TEXT = 35,  // a column text, terminator included
  MENU_FONT_NAME = 15,    // a font name of the header, terminator included
  MENU_BANK_NAME = 64,    // the menu sprite file name, terminator included
  MENU_FONT_AREAS = 4,
  MENU_SPRITE_SPARE = 51200,  // spare bytes behind the menu sprites
  FONT_AREA_SPARE = 10240,    // bytes a font area holds beyond its sprite file's length
  LIST_FREE = 9999,           // owner of a free list entry
  MENU_HINT_DELAY = 54,       // the hint delay at start
  MENU_UNCHANGED = -2,        // a MenuSetVisual argument that leaves its field
};

// ---------------------------------------------------------------- item types

// An item's type decides how it is drawn, how it behaves and which of its two sprites gives its
// place and size (its reference sprite).
enum MenuItemType : int16_t {
  MIT_PICTURE = 3,         // picture button: sprite + value, sprite + 2 disabled
  MIT_PRESS_OVERLAY = 20,  // second sprite one pixel right and down
  MIT_FRAMED_ICON = 30,    // framed icon variants
  MIT_FRAMED_ICON_ALWAYS = 31,
  MIT_FRAMED_ICON_AT = 32,
  MIT_FRAMED_ICON_STATE = 33,
  MIT_ICON_LIST_ROW = 40,  // list row with icon and ten columns
  MIT_LIST_ROW = 41,       // list row with text
  MIT_SCROLL_BAR = 45,     // scroll bar bound to a list
  MIT_TEXT_BUTTON = 50,
  MIT_LABEL = 60,  // sprites with a text label
  MIT_LABEL_61 = 61,
  MIT_HIT_AREA = 70,     // never drawn, hit-testable
  MIT_POPUP_LABEL = 80,  // on release opens the menu whose id is its value
  MIT_LABEL_90 = 90,
  MIT_TOGGLE_LABEL = 91,
  MIT_TEXT_FIELD = 100,
  MIT_RADIO_LABEL = 110,
  MIT_RADIO = 120,
  MIT_DROP_BUTTON = 200,  // its second sprite field holds the pop-up menu's id
  MIT_DROP_LIST = 205,
  MIT_ANIM_ICON = 220,  // framed icons animated by their frame offset
  MIT_ANIM_ICON_ONCE = 221,
  MIT_SLIDER = 230,
  MIT_SLIDER_FIXED = 231,
  MIT_SLIDER_SHOWN = 232,
};

// ---------------------------------------------------------------- records

struct MenuItem {
  int16_t id;
  int16_t type;  // MenuItemType
  uint8_t fontCode;
  uint8_t enabled;
  int16_t sprite;
  int16_t spriteArea;  // 0 the menu sprites, 1 to 4 the sprite areas
  uint8_t hotkey;
  uint8_t align11;
  int16_t value;  // state, pressed look, frames, pop-up id or list entry, by type
  int16_t sprite2;
  int16_t sprite2Area;
  int16_t clean;  // 0: the item is to be drawn
  int16_t sound;
  int16_t textColour;   // -1 unset
  int16_t justify;      // 0 left, 1 centred, 2 right, -1 unset
  int16_t hoverColour;  // -1 none
  int16_t hoverSprite;  // -1 none
  int16_t frameOffset;
  int16_t animDelay;
  int16_t animCountdown;
  int16_t scrollPos;  // percentage (scroll bars)
  int16_t dropChoice;
  int16_t cellSprite[MENU_COLUMNS];  // -1 no column
  int16_t cellArea[MENU_COLUMNS];
  char columnText[MENU_COLUMNS][MENU_COLUMN_TEXT];
  int16_t editLength;  // longest text of a text field
  char text[MENU_TEXT_SIZE];
  char hint[MENU_TEXT_SIZE];
};

struct MenuDef {
  // The file's header, read from record 0 only.
  char spriteFile[MENU_BANK_NAME];
  int16_t hintBoxColour;                           // -1 no box
  int16_t textColour;                              // default colour of hints and texts
  int16_t hintFont;                                // font code of the hints
  char fontName[MENU_FONT_AREAS][MENU_FONT_NAME];  // "NULL": no font
  int16_t x;                                       // from the file, copied to the draw entry
  int16_t y;
  int16_t id;
  int16_t layerCode;  // 999 and 0 no layer (999: background from the background port)
  uint8_t layer;
  uint8_t visible;
  int16_t itemCount;
  int16_t background;  // background sprite, -1 none
  int16_t spare144;
  uint8_t fileChar;  // a character of the file that nothing reads
  uint8_t align147;
  int16_t spare148;
  int16_t parent;  // parent menu id, 0 none
  char name[MENU_TEXT_SIZE];
  MenuItem items[MENU_ITEM_MAX];
};

struct DrawEntry {
  int16_t menuId;
  uint8_t visible;
  uint8_t align3;
  int16_t background;  // background sprite (menu sprites), -1 none
  int16_t x;           // -1: the sprites' own positions
  int16_t y;
  int16_t sortKey;    // the stack is ordered by it; a higher key is in front
  int16_t z;          // the base the sort key returns to
  int16_t menuIndex;  // -1 none
  uint8_t layer;
  uint8_t drawn;  // 0: draw the background again
};

struct ListEntry {
  int16_t owner;  // the list's id (a menu id); LIST_FREE for a free entry
  int16_t user;
  int16_t icon;
  int16_t columnIcon[MENU_COLUMNS];
  int16_t columnIconArea;
  int16_t number;
  int16_t key1;
  int16_t remap;  // 1 or 2 picks a list remap table
  int16_t key2;
  int16_t textColour;  // -1 unset, 0 the header's default
  int16_t justify;
  char text[MENU_TEXT_SIZE];
  char columnText[MENU_COLUMNS][MENU_COLUMN_TEXT];
  uint8_t itemColour;  // set: the row uses its item's text colour (attribute 26)
  uint8_t hovered;     // the same, set while the row is hovered (attribute 25)
};

static_assert(sizeof(MenuItem) == 944, "MenuItem is stored as 944 bytes");
static_assert(offsetof(MenuItem, value) == 12 && offsetof(MenuItem, clean) == 18 &&
                  offsetof(MenuItem, cellSprite) == 40 && offsetof(MenuItem, columnText) == 80 &&
                  offsetof(MenuItem, editLength) == 430 && offsetof(MenuItem, text) == 432 &&
                  offsetof(MenuItem, hint) == 688,
              "MenuItem layout");
static_assert(sizeof(MenuDef) == 57048, "MenuDef is stored as 57048 bytes");
static_assert(offsetof(MenuDef, hintBoxColour) == 64 && offsetof(MenuDef, fontName) == 70 &&
                  offsetof(MenuDef, x) == 130 && offsetof(MenuDef, itemCount) == 140 &&
                  offsetof(MenuDef, fileChar) == 146 && offsetof(MenuDef, parent) == 150 &&
                  offsetof(MenuDef, name) == 152 && offsetof(MenuDef, items) == 408,
              "MenuDef layout");
static_assert(sizeof(DrawEntry) == 18, "DrawEntry is stored as 18 bytes");
static_assert(offsetof(DrawEntry, background) == 4 && offsetof(DrawEntry, sortKey) == 10 &&
                  offsetof(DrawEntry, menuIndex) == 14 && offsetof(DrawEntry, drawn) == 17,
              "DrawEntry layout");
static_assert(sizeof(ListEntry) == 648, "ListEntry is stored as 648 bytes");
static_assert(offsetof(ListEntry, columnIconArea) == 26 && offsetof(ListEntry, text) == 40 &&
                  offsetof(ListEntry, columnText) == 296 && offsetof(ListEntry, itemColour) == 646,
              "ListEntry layout");
// The cache holds the tables as they lie in memory, which is its little-endian layout.
static_assert(std::endian::native == std::endian::little, "the menu cache is little-endian");

// ---------------------------------------------------------------- the tables

extern MenuDef MenuTable[MENU_MAX];
extern int16_t MenuCount;  // index of the last menu in use, -1 none
extern DrawEntry DrawStack[DRAW_STACK_MAX];
extern int16_t DrawStackLast;  // -1 empty
extern ListEntry ListStack[LIST_STACK_MAX];
extern int16_t ListStackLast;  // -1 empty

// The menu cache: the three tables with their counters, in this order.
enum : int32_t {
  MENU_CACHE_TABLE = 0,
  MENU_CACHE_COUNT = MENU_MAX * (int32_t)sizeof(MenuDef),
  MENU_CACHE_STACK = MENU_CACHE_COUNT + 2,
  MENU_CACHE_STACK_LAST = MENU_CACHE_STACK + DRAW_STACK_MAX * (int32_t)sizeof(DrawEntry),
  MENU_CACHE_LISTS = MENU_CACHE_STACK_LAST + 2,
  MENU_CACHE_LISTS_LAST = MENU_CACHE_LISTS + LIST_STACK_MAX * (int32_t)sizeof(ListEntry),
  MENU_CACHE_BYTES = MENU_CACHE_LISTS_LAST + 2,
};
static_assert(MENU_CACHE_BYTES == 3578646, "the menu cache is 3578646 bytes");

// A menu id and an item id: the current item, the hovered one.
struct MenuPair {
  int16_t menu;
  int16_t item;
};

// Where an item lies: its draw entry, its menu's index and its slot (-1 slot: the menu itself).
struct MenuItemRef {
  int16_t drawIndex;
  int16_t menuIndex;
  int16_t slot;
  DrawEntry* entry;
  MenuDef* menu;
  MenuItem* item;  // null for item id 0
};

// The draw entry of a menu id (the first on the stack), or -1.
int16_t MenuFindEntry(int16_t menuId);
// The menu and item of a pair, by the lookup every operation uses: menu id and item id both 0
// fail; the menu must be on the draw stack; an item id other than 0 must name one of its items
// (the first match). 1 found, else 0 (ref untouched).
int16_t MenuFindItem(int16_t menuId, int16_t itemId, MenuItemRef* ref);
// Where a sprite of a menu lies on screen: its own x (or y) when the draw entry's x (or y) is
// -1, else the entry's x (or y) moved by the sprite's offset from the entry's background sprite.
int16_t MenuPlacedX(const DrawEntry& e, int16_t sprite, int16_t area);
int16_t MenuPlacedY(const DrawEntry& e, int16_t sprite, int16_t area);
// The rectangle of attributes 12 to 15 (x, y, width, height) of an item or menu.
Rect16 MenuAttrRect(int16_t menuId, int16_t itemId);
// Copies at most size - 1 characters (none from null) and always terminates.
void MenuCopyText(char* to, size_t size, const char* from);

// ---------------------------------------------------------------- module state

// Hover: the hovered item, its saved text colour and sprite (-1 none), and the row it lies in
// (menu index, item slot).
extern MenuPair HoverMenu;
extern int16_t HoverSavedColour;
extern int16_t HoverSavedSprite;
extern int16_t HoverRowMenu;
extern int16_t HoverRowSlot;
// The menu a type-80 item opened, 0 none.
extern int16_t PopupMenuId;
// The open drop-down list and its item (-1 none), the edited text field (-1 none), the indent of
// wrapped continuation lines and the frame animation switch.
extern int16_t gOpenPopup;
extern int16_t gOpenPopupItem;
extern int16_t gEditMenu;
extern int16_t gEditItem;
extern int16_t gWrapIndent;
extern int16_t gItemAnimation;

// The hint manager: the hinted item, where it lies, the screen area of the shown box and the
// text; then the box's own state and the flag that forces the box to be drawn again.
struct MenuHintState {
  int16_t menu;  // 0 none; a hint is showing while menu or item is not 0
  int16_t item;
  int16_t drawIndex;
  int16_t slot;
  Rect16 rect;  // (0, 0, 0, 0) none
  char text[MENU_TEXT_SIZE];
  Rect16 previousBox;
  int16_t pulseOffset;  // 0 or 1
  int16_t pulseCountdown;
  int16_t pulseDirection;  // 1 up
  int16_t pulseChanged;
  int16_t refresh;
};
extern MenuHintState gHint;
// Countdown ticks the mouse must rest over an item before its hint shows.
extern int16_t gHintDelay;

// The hint manager's two sentinel calls: all three ports kMenuHintReset resets the manager and
// the box; all three kMenuHintForget forgets the hinted item.
extern Port MenuHintResetPort;
inline constexpr Port* kMenuHintReset = &MenuHintResetPort;
inline constexpr Port* kMenuHintForget = nullptr;
int16_t MenuHintTick(Port* workPort, Port* screenPort, Port* hintPort);

// ---------------------------------------------------------------- tables and attributes

// MenuFree, then every field with a reset value in all 40 records and their items, and the
// module state above. MenuCount is left.
int16_t MenuReset();
// The module state only (hover, hint manager, pop-ups, edit, wrap indent, animation switch).
void MenuResetState();
// Forgets the sprite areas, frees the font areas and the menu sprite buffer.
void MenuFree();
int16_t MenuGetCount();
// Copies record n (0 to MenuCount).
int16_t MenuGetCopy(int16_t n, MenuDef* out);
// *value := the attribute (0 when it has none); its previous content is the input k of
// attributes 30, 35 and 36. 1 whenever the lookup succeeded.
int16_t MenuGetAttr(int16_t menuId, int16_t itemId, int16_t attribute, int16_t* value);
int16_t MenuSetAttr(int16_t menuId, int16_t itemId, int16_t attribute, int16_t value);
// Every argument -2 leaves its field. A menu: visible, background sprite, sort key (z codes -3
// copies the base z, -4 raises it by one first), position. Items (every item with the id):
// enabled, second sprite, sprite, value.
int16_t MenuSetVisual(int16_t menuId, int16_t itemId, int16_t visible, int16_t sprite2,
                      int16_t sprite, int16_t z, int16_t value, int16_t x, int16_t y);
void MenuSetClean(int16_t menuId, int16_t itemId, int16_t value);
// Clears the menu's drawn flag, then by mode: 1 type-20 items dirty, 2 type-20 items dirty when
// they have a second sprite (else clean), -98 all items dirty; mode -99 (with menu id -99 alone,
// or with a menu) makes every menu on the stack redraw whole.
int16_t MenuInvalidate(int16_t menuId, int16_t mode);
int16_t MenuSetItemText(int16_t menuId, int16_t itemId, const char* text);
// The same, leaving the clean flag.
int16_t MenuSetItemTextNoRedraw(int16_t menuId, int16_t itemId, const char* text);
// out holds MENU_TEXT_SIZE bytes.
int16_t MenuGetItemText(int16_t menuId, int16_t itemId, char* out);
int16_t MenuSetHint(int16_t menuId, int16_t itemId, const char* text);
void MenuSetHintDelay(int16_t ticks);
// Code '#' sets column cell sprite `column`, '$' its sprite area.
int16_t MenuSetColumnValue(int16_t menuId, int16_t itemId, int16_t code, int16_t value,
                           int16_t column);
// Brings the menu's scroll bar in step with the list its rows show.
int16_t MenuRefreshRows(int16_t menuId);
// Adds a rectangle to ChangedRect (taken as it is when ChangedRect is empty, else the union
// kept inside the screen port).
void MenuClipToScreen(const Rect16* rect);
// Every menu of the draw stack redraws whole; nothing for menu id 0 or a menu not on the stack.
void MenuMarkDirty(int16_t menuId);

// ---------------------------------------------------------------- draw stack

int16_t DrawStackReset();
int16_t DrawStackPush(const DrawEntry* entry);
// Stable, ascending by sort key.
int16_t DrawStackSort();
// The n-th entry (from 1) whose field equals key: mode 0 visible, 1 background sprite, 3 menu
// index, 4 layer, 5 drawn flag, 6 menu id, any other the sort key. -1 when there is none.
int16_t DrawStackLocate(int16_t mode, int16_t key, int16_t n);
int16_t DrawStackPop(int16_t index);
// The stack from the menu table, in sort key order and file order within a key.
int16_t MenuBuildDrawStack();

// The rectangle that bounds the menus, and everything drawn since the last present ((0, 0, 0, 0)
// empty).
extern Rect16 MenuScreenRect;
extern Rect16 ChangedRect;
// Both rectangles := (left, top, right + 1, bottom + 1).
int16_t MenuSetScreenRect(const Rect16* rect);
int16_t MenuPointInScreen(int16_t x, int16_t y);

// ---------------------------------------------------------------- menu sprites

// One global-heap block: a table of MenuSpriteCount pointers, the records, MENU_SPRITE_SPARE bytes.
extern uint8_t* MenuSpriteBuffer;
extern int16_t MenuSpriteCount;
// External tables of sprite record pointers for areas 1 to 4, or none.
extern SpriteHeader** gSpriteArea1;
extern SpriteHeader** gSpriteArea2;
extern SpriteHeader** gSpriteArea3;
extern SpriteHeader** gSpriteArea4;

// size + MENU_SPRITE_SPARE bytes; a buffer still held is freed first.
int16_t MenuAllocBuffer(int32_t size);
void MenuFreeBuffer();
int16_t MenuAttachSpriteArea(int16_t area, SpriteHeader** table);
// Sprite n of an area, or null (area 0: a number past the sprites is reported once per load).
SpriteHeader* MenuSpriteLookup(int16_t sprite, int16_t area);
int16_t MenuSpriteX(int16_t sprite, int16_t area);
int16_t MenuSpriteY(int16_t sprite, int16_t area);
int16_t MenuSpriteW(int16_t sprite, int16_t area);
int16_t MenuSpriteH(int16_t sprite, int16_t area);
// At (x, y) through the colour remap table, or at the sprite's own place when x or y is below 0;
// adds what it covers to ChangedRect.
int16_t MenuDrawSprite(Port* port, int16_t sprite, int16_t x, int16_t y, int16_t area);
// The menu file's sprite bank (Menu folder) into a new sprite buffer.
int16_t MenuLoadSprites(const char* name);

// ---------------------------------------------------------------- hit tests

// Which sprite of an item gives its place and size, for each test.
enum MenuRefKind { MENU_REF_NONE = 0, MENU_REF_SPRITE = 1, MENU_REF_SPRITE2 = 2 };
enum MenuRefTable {
  MENU_REF_ATTRIBUTES,  // item attributes 12 to 17
  MENU_REF_HIT,         // MenuHitTest and MenuHoverTest
  MENU_REF_HINT,        // MenuHintHitTest
  MENU_REF_DRAG,        // MenuHitTestMenu
};
MenuRefKind MenuItemReference(int16_t type, MenuRefTable table);

// The item under the point in the front-most menu that holds one (entry 0 is never tested).
// *menu, *item := (0, 0) first. Type-80 items open their pop-up on a release (PopupMenuId).
int16_t MenuHitTest(int16_t x, int16_t y, int16_t* menu, int16_t* item);
// As MenuHitTest, keeping HoverMenu: gives the hovered item its hover colour and sprite and
// restores the last one.
int16_t MenuHoverTest(int16_t x, int16_t y);
int16_t MenuHintHitTest(int16_t x, int16_t y, int16_t* menu, int16_t* item);
// The menu to drag with the right button: the front-most with a background under the point and
// no item there. *menu is left when there is none.
int16_t MenuHitTestMenu(int16_t x, int16_t y, int16_t* menu);
// The first enabled item of a visible menu (stack order from entry 1) with that hotkey.
int16_t MenuHotkey(uint8_t character, int16_t* menu, int16_t* item);

// ---------------------------------------------------------------- text box

struct TextBox {
  int32_t columns;
  int32_t rowsPerPage;
  int32_t wrap;
  int32_t justify;  // 0 left, 1 centre, any other right
  int32_t backgroundX;
  int32_t backgroundY;
  int32_t columnWidth;
  int32_t lineHeight;
  int32_t firstRow;
  int32_t lineCount;
  int32_t rowCount;
  int32_t lastFirstRow;
  Rect16 rect;
  SpriteFont* font;  // null draws nothing
  const SpriteHeader* background;
  const char* text;  // the caller's
  const char* firstShown;
};

void TextBoxInit(TextBox* box, const char* text, const Rect16* rect, int32_t columns, int32_t wrap,
                 int32_t justify, SpriteFont* font, const SpriteHeader* background,
                 int32_t backgroundX, int32_t backgroundY);
void TextBoxSetText(TextBox* box, const char* text);
// One page into the font's port; present copies the box from the WorkPort to the ScreenPort.
void TextBoxDraw(TextBox* box, int32_t present);
void TextBoxPageDown(TextBox* box, int32_t rows);
void TextBoxPageUp(TextBox* box, int32_t rows);
// Width of the word at line + offset (up to a blank, a newline or the end); *length its characters.
int32_t TextBoxWordWidth(const TextBox* box, const char* line, int32_t offset, int32_t* length);
// The first ch, or null when the end comes first; *count the characters before it (+1 found).
const char* TextFindChar(const char* text, char ch, int32_t* count);
// Back from position to ch or the text's start; null when the place holds the terminator.
const char* TextFindCharBack(const char* position, const char* start, char ch);
const char* TextFindCharBackCount(const char* position, const char* start, char ch, int32_t* count);

// ---------------------------------------------------------------- font areas

// One locked global-heap block each (a SpriteFont, its glyph table and glyphs), or null.
extern SpriteFont* gFontArea1;
extern SpriteFont* gFontArea2;
extern SpriteFont* gFontArea3;
extern SpriteFont* gFontArea4;

// The area of a font code (1-4, or the tens digit of 10-13, 20-23, 30-33, 40-43), else 0.
int16_t FontAreaOfCode(int16_t code);
int16_t FontAreaAlloc(int32_t bytes, int16_t area);
int16_t FontAreaFree(int16_t areaOrCode);
int16_t FontAreaLoad(const char* name, int16_t area);
int16_t FontAreaSetColour(int16_t code, uint8_t colour, int32_t fillMode);
int16_t FontAreaSetPort(Port* port, int16_t code);
int16_t FontAreaSetStyle(int16_t code);
// The text in one line's height centred in the rectangle (whose top moves).
int16_t FontAreaDrawText(Port* port, int16_t code, Rect16* rect, const char* text, int32_t wrap,
                         int32_t justify);
int16_t FontAreaDrawAt(Port* port, int16_t code, const char* text, int16_t x, int16_t y);
int16_t FontAreaTextWidth(int16_t code, const char* text);
int16_t FontAreaLineHeight(int16_t code);

// ---------------------------------------------------------------- lists

void ListEntryInit(ListEntry* entry);
int16_t ListStackAppend(const ListEntry* entry);
// list -1: every list; index -1: every entry of the list; else the entry at that stack index,
// which must be one of the list's.
int16_t ListStackClear(int16_t list, int16_t index);
int16_t ListStackSort();
// Entry n (from 1) of the list: *index its stack index.
int16_t ListFindEntry(int16_t list, int16_t* index, int16_t n);
// out holds MENU_TEXT_SIZE bytes.
int16_t ListEntryText(int16_t list, int16_t n, char* out);
int16_t ListGetAttr(int16_t list, int16_t n, int16_t attribute, int16_t* out);
int16_t ListSetAttr(int16_t list, int16_t n, int16_t attribute, int16_t value, const char* text);
int16_t ListSetColumn(int16_t list, int16_t n, int16_t attribute, int16_t value, int16_t column,
                      const char* text);
int16_t ListRemoveEntry(int16_t list, int16_t n);
// The rows (items 1 to rows of the menu whose id is the list's) show the list from entry 1,
// from first keeping the last page full, from first, its last entries; or move by one entry
// (direction 0 toward later entries): 1, -1 no list or it fits, -2 at the end, -3 at the start.
int16_t ListFillRows(int16_t list, int16_t rows);
int16_t ListPageRows(int16_t list, int16_t rows, int16_t first);
int16_t ListFillRowsFrom(int16_t list, int16_t rows, int16_t first);
int16_t ListShowLast(int16_t list, int16_t rows);
int16_t ListScrollRows(int16_t direction, int16_t list, int16_t rows);
int16_t ListCanScroll(int16_t direction, int16_t list, int16_t rows);

// ---------------------------------------------------------------- menu files

// The ".MEN" cache beside the name when there is one, else the ".mnu" text; then the sprites and
// the fonts. 5 from the cache, 1 from the text, 0 failed.
int16_t MenuLoadFile(const char* name);
// The next line of a menu text: clean (comments, blanks and empty lines removed) or raw (the
// physical line, at most 255 characters, its line end kept). line holds MENU_TEXT_SIZE bytes;
// null at the end of the file.
char* MenuReadCleanLine(char* line, crt::FILE* file);
char* MenuReadRawLine(char* line, crt::FILE* file);
// 1 when the cache was read whole and its values hold, else 0 with the tables untouched.
int16_t MenuReadCache(const char* path);
// The same, reporting a file that does not open.
int16_t MenuReadCacheLoud(const char* path);
int16_t MenuWriteCache(const char* path);

// ---------------------------------------------------------------- the menu update

// One frame of the menu system: the right-button drag of a menu, presses and releases with their
// look, sound and activation, hover, hotkeys, Tab and the edited field's keys, the item
// animation, the draw pass over every dirty background and item, the hint, and the present of
// the changed rectangle from the work port to the screen port (none: nothing is presented). The
// hint port is where the hint box is composed (none: no hints); the background port gives the
// background of layer-code-999 menus. *menu, *item is the caller's current item: after the call
// a pair other than (0, 0) with the left release event set means that item was activated.
// 0 for an empty draw stack, 1 when a key ended the call early, else 1 when anything was drawn.
int16_t MenuUpdate(Port* workPort, Port* screenPort, Port* hintPort, Port* backgroundPort,
                   int16_t* menu, int16_t* item);
// 1 while a menu follows the mouse with the right button held.
extern int16_t gMenuDragging;
// 1 from a hotkey's pressed look until the next typed character activates it.
extern int16_t gHotkeyPending;

// ---------------------------------------------------------------- item drawing

// A draw handler: the item in slot itemIndex of MenuTable[menuIndex], whose draw entry is
// DrawStack[drawIndex], drawn into the work port. x and y come in as -1. A handler that draws
// sets the item's clean flag and *redraw to 1; one that does not leaves the item dirty.
using MenuItemHandler = int16_t (*)(Port* workPort, int16_t drawIndex, int16_t menuIndex,
                                    int16_t itemIndex, int16_t* x, int16_t* y, int16_t* redraw);
// The handler of an item type, or null for a type that is never drawn.
MenuItemHandler MenuItemHandlerOf(int16_t type);

// The handlers, by the types they draw (MenuDrawPicture hands a disabled item to
// MenuDrawPictureDisabled). Arguments as MenuItemHandler.
int16_t MenuDrawPicture(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawPictureDisabled(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawPressOverlay(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawFramedIcon(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawFramedIconAlways(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawFramedIconAt(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawFramedIconState(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawIconListRow(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawListRow(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawSlider(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawTextButton(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawLabel60(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawLabel61(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawLabel80(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawLabel90(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawLabel91(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawTextField(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawRadioLabel(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawRadio(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawDropButton(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawDropList(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);
int16_t MenuDrawFramedIconOffset(Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, int16_t*);

// A column cell of a list row at its place, with the text (none: the cell alone) in the item's
// font. The icon form centres an icon on the cell first. The copy port is not used. 0 for a
// cell (icon) of -1.
int16_t MenuDrawColumnText(Port* workPort, Port* copyPort, int16_t drawIndex, int16_t menuIndex,
                           int16_t itemIndex, int16_t cell, int16_t cellArea, int16_t colour,
                           int16_t justify, const char* text);
int16_t MenuDrawEntryColumnText(Port* workPort, Port* copyPort, int16_t drawIndex,
                                int16_t menuIndex, int16_t itemIndex, int16_t icon,
                                int16_t iconArea, int16_t cell, int16_t cellArea, int16_t colour,
                                int16_t justify, const char* text);

// The colour tables a list entry's remap selector 1 or 2 draws its icon through (all 0: nothing
// here fills them).
extern uint8_t ListRemapTables[2][256];

// The slider a press grabbed (0, 0 none) and whether it is being dragged.
struct MenuSliderGrab {
  int16_t menu;
  int16_t item;
  int16_t active;
};
extern MenuSliderGrab gSliderGrab;
// Follows the mouse with the grabbed slider (types 230, 232, and 45 with the list it scrolls)
// while a button is held; forgets it when none is.
int16_t MenuDragSlider();

// ---------------------------------------------------------------- item behaviours

extern int16_t gItemSounds;  // item sounds on (1 at start)
extern int16_t gHintPulse;   // the hint text alternates between two font sizes

// The item's bank sound, once, through the sound engine.
int16_t MenuPlayItemSound(int16_t menuId, int16_t itemId);
void MenuSetItemSounds(int16_t on);
// Radio groups: the enabled items of types 110 and 120 of one menu.
int16_t MenuRadioSelect(int16_t menuId, int16_t itemId);
int16_t MenuRadioClear(int16_t menuId, int16_t itemId);
int16_t MenuRadioSelected(int16_t menuId);
// A drop-down button (type 200 in item 2 of menu T, its second sprite the pop-up menu P) shows
// or hides P; picking a row of P (type 205) shows the entry in T's row and hides P again.
int16_t MenuToggleDropDown(int16_t menuId, int16_t itemId);
int16_t MenuPickDropDown(int16_t popupId, int16_t itemId);
// Hides the open pop-up on a press that is not over a drop-down's menu.
int16_t MenuClosePopups();
// The on/off label of type 91.
int16_t MenuToggleItem(int16_t menuId, int16_t itemId);
void MenuSetItemAnimation(int16_t on);
void MenuSetHintPulse(int16_t on);
// One frame step of the items of types 220 (for ever) and 221 (once).
int16_t MenuAnimateItems();
// The enabled text field (type 100) of a visible menu that Tab moves to.
int16_t MenuNextTextField(int16_t* menu, int16_t* item);
// Word-wraps a text to the width and font of the item into new list entries of the menu and
// shows them in its rows 1 to rows. "\n" and "\r" (backslash and letter) break lines, "\t"
// shows as blanks. The As form makes each line from a copy of the template entry.
void MenuWrapText(int16_t menuId, int16_t itemId, int16_t rows, int16_t colour, int16_t justify,
                  const char* text);
void MenuWrapTextAs(int16_t menuId, int16_t itemId, int16_t rows, const ListEntry* entry,
                    const char* text);
void MenuSetWrapIndent(int16_t indent);
// Pages the rows of a list-bound menu forward (direction 0) or back: 1, -2 the forward fill
// failed, -3 the backward one did.
int16_t MenuScrollRows(int16_t direction, int16_t menuId, int16_t rows);

// ---------------------------------------------------------------- hints

// The box with a text, composed in the hint port and copied to the screen port, anchored at
// (x, y) or (-1, -1) below the mouse; the previous box is erased from the work port. 1 drawn,
// 0 nothing drawn; *rect (optional) the box. Hint and screen ports kMenuHintReset reset the box.
int16_t MenuDrawHintBox(Port* hintPort, Port* screenPort, Port* workPort, Rect16* rect,
                        const char* text, int16_t fontCode, int16_t textColour, int16_t boxColour,
                        int16_t x, int16_t y);
void DrawRectOutline(Port* port, int16_t x, int16_t y, int16_t width, int16_t height,
                     uint8_t colour);
// Fits a text in a bitmap font at the rectangle's top-left corner; 0 when it does not fit.
int16_t MenuTextRect(Rect16* rect, const char* text, int16_t font);

// ---------------------------------------------------------------- text entry field

using TextFieldFilter = int (*)(char c);

// A single-line field over a caller's buffer (maximum length + 1 bytes), drawn with a sprite
// font into the work port, with a caret and a window of visible characters.
struct TextField {
  int32_t left, top, width, height;
  int32_t fontHeight;
  int32_t textWidth;
  int32_t visibleWidth;
  int32_t justifyOffset;  // x of the visible text inside the field
  int32_t verticalOffset;
  int32_t maxLength;  // 0 to 128
  int32_t length;
  int32_t visibleCount;
  int32_t firstVisible;
  int32_t caret;  // 0 to length, before that character
  int32_t caretX;
  int32_t caretTop;
  int32_t justify;  // 0 left, 1 centre, 2 right
  int32_t backgroundX, backgroundY;
  SpriteFont* font;
  const SpriteHeader* background;  // null: the field is filled with the background colour
  char* buffer;
  uint8_t backgroundColour;
  TextFieldFilter filter;  // null accepts every character
};
enum { TEXT_FIELD_MAX = 128, TEXT_FIELD_BLINK = 10 };

extern TextField gTextField;         // the menu system's one field
extern TextField* gActiveTextField;  // the field that takes keys and blinks
extern int32_t gCaretShown;
extern int32_t gCaretCountdown;

TextField* TextFieldInit(TextField* field, char* buffer, const Rect16* rect, int32_t maxLength,
                         int32_t justify, TextFieldFilter filter, SpriteFont* font,
                         const SpriteHeader* background, int32_t backgroundX, int32_t backgroundY,
                         uint8_t backgroundColour);
// Measures the text and puts the caret at its end.
void TextFieldLayout(TextField* field, char* buffer, int32_t reset);
void TextFieldSetRect(TextField* field, const Rect16* rect);
void TextFieldSetFont(TextField* field, SpriteFont* font);
int32_t TextFieldGetCursor(const TextField* field);
TextField* TextFieldSetActive(TextField* field);
TextField* TextFieldGetActive();
void TextFieldClearActive();
// The typed character (else the key code) applied to the active field.
void TextFieldKey();
void TextFieldInsert(TextField* field, char c);
void TextFieldBackspace(TextField* field);
void TextFieldMoveCursor(TextField* field, int32_t position);
void TextFieldCursorLeft(TextField* field);
void TextFieldCursorRight(TextField* field);
void TextFieldCountVisible(TextField* field);
// Puts the caret at the character clicked; 0 when the point is outside the field.
int32_t TextFieldClick(TextField* field, Point16 point);
// Into the work port, with the caret when caret is set; present copies it to the screen port.
void TextFieldDraw(TextField* field, int32_t caret, int32_t present);
void TextFieldDrawCaret(int32_t present);
void TextFieldBlink();
// Rows y1 to y2 of column x, clipped to the port.
void PortVLine(Port* port, int16_t x, int16_t y1, int16_t y2, uint8_t colour);
// Character classes (codes 128 to 255 are in none) and the menu fields' filter.
int IsLetter(char c);
int IsDigit(char c);
int IsLetterOrDigit(char c);
int TextFieldFilterText(char c);

// The field set up over an item (its rectangle, font area and text; a list row's entry text) and
// made the edited one; backgroundColour -1 draws the item's second sprite under the text. Null
// when the item, its font area, its background sprite or its entry cannot be found.
TextField* MenuStartEdit(int16_t menuId, int16_t itemId, int16_t backgroundColour,
                         int16_t maxLength);
int16_t MenuEndEdit();
int16_t MenuIsEditing(int16_t menuId, int16_t itemId);
int16_t MenuEditClick(int16_t menuId, int16_t itemId);
// The edit ends and no field stays active: called when the sprites or fonts a field draws with
// are freed.
void MenuForgetTextField();

// ---------------------------------------------------------------- grids, centring, copies

// Layer codes 5 to 44 lay a menu out as a grid of 1 to 4 columns and 1 to 10 rows, cells
// numbered from 1 row by row.
int16_t MenuGridLayout(int16_t code, int16_t* columns, int16_t* rows);
int16_t MenuGridCell(int16_t menuId, int16_t cell, int16_t* column, int16_t* row);
int16_t MenuGridCellNumber(int16_t menuId, int16_t column, int16_t row, int16_t* cell);
// Moves every menu by half of what the screen port holds beyond 640 by 480.
void MenuCentreAll();
int16_t MenuCentreItem(int16_t menuId, int16_t itemId);
// Copies over the screen port's size and the menu screen rectangle (a port of null is not
// given); each gives 1 when a copy ran.
void MenuCopyScreen(Port* first, Port* second, Port* third);
void MenuCopyPorts(Port* a, Port* b, Port* c);
int16_t MenuCopyPortsRect(Port* a, Port* b, Port* c, const Rect16* rect);
int16_t MenuCopyPort(Port* a, Port* b);
// The menu screen rectangle becomes the menu's; its width, or 0 when it has no draw entry.
int16_t MenuSetScreenRectToMenu(int16_t menuId, int16_t flag);
int16_t MenuHasPoint(int16_t menuId, int16_t x, int16_t y);
