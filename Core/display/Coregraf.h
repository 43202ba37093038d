// The display module's graphics: the game palette and its fades, palette cycling, the bitmap fonts
// and wrapped text, the display-mode change and the button table. The ports and rectangles are in
// Port.h, the message boxes and small services in CoreMessage.h; pictures, FLC animations, the
// sprite areas, the requester and the colour math in the Coregraf*.h headers included at the end.
#pragma once

#include <cstdint>

#include "Core/display/CoreMessage.h"
#include "Core/display/Port.h"
#include "Windows.h"

// ---------------------------------------------------------------- game palette

// One palette entry: red, green, blue and a fourth byte that no palette operation reads.
struct PalEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flag;
};
static_assert(sizeof(PalEntry) == 4, "palette entries are 4 bytes");

// The palette the game data define. Fades and flashes read it; cycling rotates ranges of it.
extern PalEntry GamePalette[256];

// The GDI logical palette behind the screen (version 0x300, 256 entries) and its handle. The
// main window selects and realises it.
struct ScreenPaletteRecord {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[256];
};
extern ScreenPaletteRecord ScreenPalette;
extern HPALETTE ScreenPaletteHandle;

// 1 while the screen shows the game palette after a fade in.
extern uint8_t PaletteFadedIn;
// 1 after a fade out or a black-out.
extern int16_t PaletteFadedOut;

// Called with every palette ApplyPalette shows (null: none). Lets tools and tests watch fades.
extern void (*ApplyPaletteObserver)(const PalEntry* palette);

// Deletes the previous palette and makes the screen palette anew: entries 1 to 254 black and
// animatable, 0 black, 255 white.
HPALETTE CreateGamePalette();
// Shows 256 colours: animates GDI entries 1 to 254 and sets the colour tables of the work,
// PRISTINE, PIC, BUTTON and GENERAL ports. Returns the last colour-table call's result.
int ApplyPalette(const PalEntry* palette);
// ApplyPalette that marks entries first to first + count - 1 as animatable first.
int ApplyPaletteRange(const PalEntry* palette, int first, int count);
// Reads a ".pal" file (8 header bytes, 256 red, green, blue triples) into red, green and blue of
// the table. 0, after a box, when the file does not open or is too short; the table is then
// unchanged.
int LoadPalFile(const char* path, PalEntry* table);
// Fades the game palette in from black in 61 steps (nothing when already faded in). The argument
// is not read.
void FadeIn(int32_t unused = 0);
// Fades to black in 61 steps; 0 and nothing when not faded in. The argument is not read.
int FadeOut(int32_t unused = 0);
void BlackOutPalette();
void FadeInRange(int16_t delay, uint8_t first, uint8_t last);
void FadeOutRange(int16_t delay, uint8_t first, uint8_t last);
// mode 1 red, 2 green, 3 blue, 4 all three; other modes change no channel.
void FlashFromColor(int16_t delay, uint8_t steps, int16_t mode);
void FlashToColor(int16_t delay, uint8_t steps, int16_t mode);
// The colour 1 to 253 seen most often in the port's rows (pitch bytes each); 1 when none is.
int16_t MostFrequentColor(Port* port);
// Puts back the static system colours and realises the screen palette again.
void RestoreSystemPalette();

// ---------------------------------------------------------------- palette cycling

enum { CYCLE_RANGES = 10, CYCLE_SNAPSHOT_BYTES = 1220, CYCLE_TABLE_BYTES = 122 };

// Ten ranges as six parallel arrays, then the switch: the layout of a snapshot's first 122 bytes.
struct CycleTable {
  int16_t first[CYCLE_RANGES];
  int16_t last[CYCLE_RANGES];
  int16_t enabled[CYCLE_RANGES];    // 0 off; above 0 counts down; non-zero rotates
  int16_t speed[CYCLE_RANGES];      // counted steps between two rotations
  int16_t countdown[CYCLE_RANGES];  // steps left before the next rotation
  int16_t chance[CYCLE_RANGES];     // percentage with which a step counts
  int16_t cyclingSwitch;            // 0 stops all rotation (countdowns still run)
};
static_assert(sizeof(CycleTable) == CYCLE_TABLE_BYTES, "six arrays of ten and the switch");
extern CycleTable CycleRanges;

extern int32_t PaletteSequenceIndex;
extern int32_t PaletteSequenceReverse;

// One cycling step; the pump runs it on every pass.
void PaletteCycleStep();
// Loads the ranges from the ".CCP" snapshot of the name or else from its ".CYC" text in the Data
// folder. The name's extension is changed in place. 1 loaded, 0 no file found.
int LoadCycleText(char* name);
int SaveCycleData(const char* path);
// 1 when the snapshot was read whole, else 0 (the table is then left as it was).
int LoadCycleData(const char* path);
int ResetCycleRanges();
int16_t ToggleCycling();
int16_t ToggleCycleRange(int16_t index);
int16_t GetCycleFirst(int16_t index);
int16_t GetCycleLast(int16_t index);
int16_t GetCycleEnabled(int16_t index);
int16_t GetCyclingSwitch();
// Exchanges red, green and blue of game palette entries index and index + offset.
void SwapPaletteEntries(int16_t index, int16_t offset);
// Copies red, green and blue of all 256 entries into the game palette and applies it.
void SetGamePalette(const PalEntry* palette);
// Now and then shows the next of count palette tables (1024 bytes each), back and forth.
void PaletteSequenceStep(const PalEntry* tables, int32_t count);

// ---------------------------------------------------------------- bitmap fonts

enum {
  CHR_FONT_SLOTS = 10,
  CHR_FONT_FILES = 5,
  CHR_FONT_BUFFER_BYTES = 120000,
  CHR_FONT_TABLE_BYTES = 512
};

// Where the fonts are loaded: the font work buffer (120000 bytes) when engine start-up sets it,
// else a buffer of the module's own.
extern uint8_t* ChrFontMemory;
extern uint8_t* ChrFontPointers[CHR_FONT_SLOTS];
// Byte size of each loaded font; 0 for a slot that holds no font.
extern int32_t ChrFontSizes[CHR_FONT_SLOTS];
extern int16_t ChrFontCount;
// Advance (glyph width + 1; 0 for a glyph that does not decode) of each code, per loaded font.
extern int8_t ChrFontAdvance[CHR_FONT_FILES][256];
// Height of glyph "A", the font's line height.
extern uint8_t ChrFontHeight[CHR_FONT_FILES];
// Glyph pixels are written only inside it, and only inside the port drawn into.
extern Rect16 TextClipRect;

void ChrFontLoadAll();
// The font's advance of a code; 0 for a font that is not loaded.
int ChrFontCharAdvance(int16_t font, uint8_t code);
int ChrFontLineHeight(int16_t font);
int16_t ChrFontTextWidth(const char* text, int16_t font);
// One glyph of a loaded font (fontData is one of ChrFontPointers) with its top-left at x, y.
void ChrFontDrawChar(Port* port, const uint8_t* fontData, uint8_t code, int16_t x, int16_t y,
                     uint8_t colour);
// Draws with the escapes "~0".."~9" (font), "~A" (the call's colour), "~<c>" (colour c - 65).
// Returns the number of glyphs drawn.
int16_t ChrFontDrawText(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour,
                        int16_t font);
int16_t ChrFontDrawTextCentred(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour,
                               int16_t font);
// Draws into the work port without escapes and copies the text's rectangle to the screen.
int ChrFontShowText(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
int ChrFontShowTextCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
// The same drawing without the copy; returns the text's length.
int ChrFontDrawWork(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
int ChrFontDrawWorkCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
void PortSetFont(Port* port, int16_t font);

// Wrapped text: at most 40 lines of at most 127 characters.
enum { WRAP_LINES = 40, WRAP_LINE_BYTES = 128 };
extern char WrapLines[WRAP_LINES][WRAP_LINE_BYTES];
extern int16_t WrapLineCount;
extern int16_t WrapFont;
int16_t WrapText(const char* text, const Rect16* rect, int16_t font);
// mode 0 left, 1 centred, 2 right-aligned; other modes draw nothing. Returns the lines drawn.
int16_t DrawWrappedText(Port* port, const Rect16* rect, uint8_t colour, int16_t mode);

// A line of a text with font escapes; a null text ends a list.
struct LineRecord {
  char* text;
  int16_t height;
  int16_t width;
  int16_t length;
};
extern int16_t LineRecordCount;
int16_t BuildLineRecords(char* text, LineRecord* records, const Rect16* rect, int16_t font,
                         int16_t mode);
int16_t DrawLineRecords(Port* port, LineRecord* records, const Rect16* rect, uint8_t colour,
                        int16_t font, int16_t first, int16_t fill);
int16_t GetLineRecordCount();

enum { PLACEHOLDER_SLOTS = 6, PLACEHOLDER_BYTES = 128, FORMAT_BUFFER_BYTES = 1024 };
extern char PlaceholderSlots[PLACEHOLDER_SLOTS][PLACEHOLDER_BYTES];
extern char FormatBuffer[FORMAT_BUFFER_BYTES];
// Finds a pattern in buffer[start, length) and replaces it; everything stays inside the
// buffer's length. Returns the match's offset (no replacement), the offset after the replacement,
// or -1 when the pattern is not found.
int32_t TextReplace(char* buffer, int32_t length, int32_t start, const char* pattern,
                    int32_t patternLength, const char* replacement, int32_t replacementLength);
void TextSubstitute(char* buffer, int32_t length, const char* templateText);
char* TextFormat(const char* text);

// ---------------------------------------------------------------- display mode

// The rectangle with which pictures are copied between ports: 0, 0, 640, 480 until start-up sets
// it, like ScreenRect, to the client area; the display-mode hook sets both again.
extern Rect16 PictureRect;
// The display's depth: of the desktop, then of the main window's device context.
extern int16_t DisplayBitsPerPixel;

// The record SetDisplayMode8 hands to Windows: zeros but for its size, the three fields' flags,
// width, height and bits.
void FillDisplayMode8(DEVMODEA* mode, int32_t width, int32_t height, int32_t bitsPerPixel);
// ChangeDisplaySettingsA to width x height x bits (dynamic). The five listed failures end the
// program with their text; other results come back unchanged.
LONG SetDisplayMode8(int32_t width, int32_t height, int32_t bitsPerPixel);
// Back to the mode stored in the registry, with the same failure handling.
LONG RestoreDesktopMode();
// The number of display modes the current device lists.
int32_t CountDisplayModes();

// ---------------------------------------------------------------- buttons

enum { BUTTON_SLOTS = 40 };

struct ButtonEntry {
  int16_t disabled;  // non-zero: skipped by the hot spots, drawn with the disabled looks
  int16_t fixed;     // non-zero: always drawn with source 1
  int16_t type;      // item type; the hot spots draw pressed and released looks for type 0 only
  int16_t id;
  Rect16 area;        // where it is on screen
  Rect16 sources[4];  // looks: 0 normal, 1 pressed, 2 disabled or off, 3 disabled-pressed or on
  uint8_t user[2];
  char* text;
  int16_t on;
};

struct ButtonTableRecord {
  int16_t count;
  ButtonEntry entries[BUTTON_SLOTS];
};
extern ButtonTableRecord ButtonTable;
extern ButtonTableRecord SavedButtonTable;
// 1 while a requester is open: buttons are then drawn within PIC.
extern int16_t RequesterActive;
extern Rect16 RequesterRect;

void DrawButton(int16_t index, int16_t state);
void DrawAllButtons();
// Installs count entries (at most 40), drawing each right after it is copied.
void SetButtonTable(int16_t count, const ButtonEntry* entries);
// Copies an entry field by field.
void CopyButtonEntry(ButtonEntry* to, const ButtonEntry* from);

#include "Core/display/CoregrafAreas.h"
#include "Core/display/CoregrafColour.h"
#include "Core/display/CoregrafFlc.h"
#include "Core/display/CoregrafPic.h"
#include "Core/display/CoregrafReq.h"
