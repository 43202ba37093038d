// The game palette, the GDI screen palette behind it, palette files, fades and flashes.
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Crt.h"
#include "WinG.h"

// Keeps the game's 256 colours in GamePalette and shows them, or altered copies of them, through
// one path. ApplyPalette or ApplyPaletteRange copies a table into ScreenPalette, then ShowPalette
// animates the Windows palette, refreshes the off-screen ports' colour tables and calls the
// observer. Fades and flashes work on local copies, so GamePalette stays intact as the target to
// return to. CreateGamePalette has to run first, since ShowPalette animates the handle it makes.
PalEntry GamePalette[256];
ScreenPaletteRecord ScreenPalette;
HPALETTE ScreenPaletteHandle;
// Gates all four fades: a fade in runs only while this is 0, a fade out only while it is not. It
// starts at 0, so a fade out before the first fade in does nothing.
uint8_t PaletteFadedIn;
// Set by FadeOut and BlackOutPalette and cleared by FadeIn; the range fades leave it alone.
int16_t PaletteFadedOut;
void (*ApplyPaletteObserver)(const PalEntry* palette);

namespace {

// Flags of the screen palette's entries: 1 to 254 reserved for animation and never collapsed,
// 0 and 255 fixed.
constexpr BYTE kAnimatedFlags = 5;
constexpr BYTE kFixedFlags = 2;

// The ports whose colour tables follow the palette; the SCREEN BUFFER port is not among them.
Port* const kColourTablePorts[] = {&WorkPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort};

// The game palette scaled by num / den (rounding down) into out, every entry.
void Scaled(PalEntry* out, int num, int den) {
  // Multiplying before dividing keeps the precision: red 200 at 30 / 60 gives 6000 / 60 = 100.
  for (int i = 0; i < 256; ++i) {
    out[i].red = (uint8_t)(GamePalette[i].red * num / den);
    out[i].green = (uint8_t)(GamePalette[i].green * num / den);
    out[i].blue = (uint8_t)(GamePalette[i].blue * num / den);
    out[i].flag = GamePalette[i].flag;
  }
}

// Entries first to last scaled by num / den, every other entry the game palette's own colour.
void ScaledRange(PalEntry* out, int first, int last, int num, int den) {
  memcpy(out, GamePalette, sizeof GamePalette);
  for (int i = first; i <= last && i < 256; ++i) {
    out[i].red = (uint8_t)(GamePalette[i].red * num / den);
    out[i].green = (uint8_t)(GamePalette[i].green * num / den);
    out[i].blue = (uint8_t)(GamePalette[i].blue * num / den);
  }
}

// Pointers to the channels a flash mode changes, for one entry.
int FlashChannels(int16_t mode, PalEntry& e, uint8_t* ch[3]) {
  // An unknown mode returns 0 and leaves ch unset, so callers may read only as many pointers as
  // the returned count.
  switch (mode) {
    case 1: ch[0] = &e.red; return 1;
    case 2: ch[0] = &e.green; return 1;
    case 3: ch[0] = &e.blue; return 1;
    case 4: ch[0] = &e.red, ch[1] = &e.green, ch[2] = &e.blue; return 3;
    default: return 0;
  }
}

}  // namespace

HPALETTE CreateGamePalette() {
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  // 0x300 is the version number Windows expects in a LOGPALETTE.
  ScreenPalette.palVersion = 0x300;
  ScreenPalette.palNumEntries = 256;
  for (int i = 0; i < 256; ++i)
    ScreenPalette.palPalEntry[i] = PALETTEENTRY{0, 0, 0, kAnimatedFlags};
  ScreenPalette.palPalEntry[0] = PALETTEENTRY{0, 0, 0, kFixedFlags};
  ScreenPalette.palPalEntry[255] = PALETTEENTRY{255, 255, 255, kFixedFlags};
  ScreenPaletteHandle = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&ScreenPalette));
  return ScreenPaletteHandle;
}

namespace {

// The Windows palette is fed from ScreenPalette, not from the argument, so callers must update
// ScreenPalette first. The result is that of the last port in the list.
int ShowPalette(const PalEntry* palette) {
  AnimatePalette(ScreenPaletteHandle, 1, 254, &ScreenPalette.palPalEntry[1]);
  for (int i = 0; i < 256; ++i) {
    RGBQUAD& q = PortBitmapInfo.bmiColors[i];
    q.rgbBlue = palette[i].blue;
    q.rgbGreen = palette[i].green;
    q.rgbRed = palette[i].red;
  }
  int result = 0;
  for (Port* p : kColourTablePorts)
    result = (int)WinGSetDIBColorTable(p->dc, 0, 256, PortBitmapInfo.bmiColors);
  if (ApplyPaletteObserver) ApplyPaletteObserver(palette);
  return result;
}

}  // namespace

// The flags in ScreenPalette stay as they were, because AnimatePalette changes only entries marked
// as reserved.
int ApplyPalette(const PalEntry* palette) {
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY& e = ScreenPalette.palPalEntry[i];
    e.peRed = palette[i].red;
    e.peGreen = palette[i].green;
    e.peBlue = palette[i].blue;
  }
  return ShowPalette(palette);
}

// The range limits only what enters ScreenPalette; ShowPalette still sends all 256 entries to the
// ports and the observer. A range partly outside the table is cut: first -2 with count 5 covers
// entries 0 to 2.
int ApplyPaletteRange(const PalEntry* palette, int first, int count) {
  for (int i = first < 0 ? 0 : first; i < first + count && i < 256; ++i) {
    PALETTEENTRY& e = ScreenPalette.palPalEntry[i];
    e = PALETTEENTRY{palette[i].red, palette[i].green, palette[i].blue, PC_RESERVED};
  }
  return ShowPalette(palette);
}

int LoadPalFile(const char* path, PalEntry* table) {
  crt::FILE* f = crt::fopen(path, "rb");
  uint8_t bytes[8 + 768];
  size_t got = 0;
  if (f) {
    got = crt::fread(bytes, 1, sizeof bytes, f);
    crt::fclose(f);
  }
  // A short file is refused like a missing one, so that no entry is left half read.
  if (!f || got != sizeof bytes) {
    MessageBoxA(MainWindow, "Cannot open palette file!", nullptr, MB_ICONERROR);
    return 0;
  }
  // Colours start at byte 8, three bytes each, so entry 10 comes from bytes 38 to 40. The flag of
  // each entry keeps its old value.
  for (int i = 0; i < 256; ++i) {
    table[i].red = bytes[8 + 3 * i];
    table[i].green = bytes[8 + 3 * i + 1];
    table[i].blue = bytes[8 + 3 * i + 2];
  }
  return 1;
}

void FadeIn(int32_t) {
  if (PaletteFadedIn) return;
  PaletteFadedIn = 1;
  PalEntry step[256];
  // There is no wait between the 61 steps, so the fade's length depends on how fast ApplyPalette
  // runs.
  for (int i = 0; i <= 60; ++i) {
    Scaled(step, i, 60);
    ApplyPalette(step);
  }
  ApplyPalette(GamePalette);
  PaletteFadedOut = 0;
}

int FadeOut(int32_t) {
  if (!PaletteFadedIn) return 0;
  PaletteFadedIn = 0;
  PalEntry step[256];
  for (int i = 60; i >= 0; --i) {
    Scaled(step, i, 60);
    ApplyPalette(step);
  }
  memset(step, 0, sizeof step);
  int result = ApplyPalette(step);
  PaletteFadedOut = 1;
  return result;
}

void BlackOutPalette() {
  // Entries 0 and 255 keep the game palette's colours (black and white in the game's palettes).
  PalEntry black[256];
  memcpy(black, GamePalette, sizeof black);
  for (int i = 1; i < 255; ++i) black[i].red = black[i].green = black[i].blue = 0;
  ApplyPalette(black);
  PaletteFadedOut = 1;
}

// The 16 steps touch only first to last, both included, and each is preceded by a wait. A channel
// of 160 shows as 10, 20 and so on up to 160.
void FadeInRange(int16_t delay, uint8_t first, uint8_t last) {
  if (PaletteFadedIn) return;
  PaletteFadedIn = 1;
  PalEntry step[256];
  for (int i = 1; i <= 16; ++i) {
    ScaledRange(step, first, last, i, 16);
    WaitTicks(delay);
    ApplyPalette(step);
  }
  ScaledRange(step, first, last, 1, 1);
  ApplyPalette(step);
}

void FadeOutRange(int16_t delay, uint8_t first, uint8_t last) {
  if (!PaletteFadedIn) return;
  PaletteFadedIn = 0;
  PalEntry step[256];
  for (int i = 16; i >= 0; --i) {
    ScaledRange(step, first, last, i, 16);
    WaitTicks(delay);
    ApplyPalette(step);
  }
  ScaledRange(step, first, last, 0, 1);
  ApplyPalette(step);
}

void FlashFromColor(int16_t delay, uint8_t steps, int16_t mode) {
  PalEntry work[256];
  memcpy(work, GamePalette, sizeof work);
  for (int i = 0; i < 256; ++i) {
    // Raises the channels of the mode to 255, the starting point of the flash.
    uint8_t* ch[3];
    for (int k = 0, n = FlashChannels(mode, work[i], ch); k < n; ++k) *ch[k] = 255;
  }
  for (int s = 0; s < steps + 1; ++s) {
    for (int i = 0; i < 256; ++i) {
      uint8_t* ch[3];
      uint8_t* game[3];
      PalEntry g = GamePalette[i];
      const int n = FlashChannels(mode, work[i], ch);
      // Picks the same channels from a copy of the game's entry, so that ch[k] and game[k] match.
      FlashChannels(mode, g, game);
      for (int k = 0; k < n; ++k)
        if (*ch[k] - 6 > *game[k]) *ch[k] = (uint8_t)(*ch[k] - 6);
    }
    WaitTicks(delay);
    ApplyPalette(work);
  }
  // Steps of 6 stop short of the target: for 240 a channel goes 255, 249, 243 and stays there.
  // This call sets the exact colours.
  ApplyPalette(GamePalette);
}

// Raises the channels by 6 per step and leaves the last result on screen; GamePalette still holds
// the colours to go back to. A channel stops where another 6 would pass 255, so 249 becomes 255
// but 250 stays.
void FlashToColor(int16_t delay, uint8_t steps, int16_t mode) {
  PalEntry work[256];
  memcpy(work, GamePalette, sizeof work);
  for (int s = 0; s < steps; ++s) {
    for (int i = 0; i < 256; ++i) {
      uint8_t* ch[3];
      for (int k = 0, n = FlashChannels(mode, work[i], ch); k < n; ++k)
        if (*ch[k] + 6 < 256) *ch[k] = (uint8_t)(*ch[k] + 6);
    }
    WaitTicks(delay);
    ApplyPalette(work);
  }
}

int16_t MostFrequentColor(Port* port) {
  int32_t counts[256] = {};
  uint8_t* base = GetBaseAddr(port);
  if (!base) {
    if (UseDirDraw) LogErr("DD Error", __FILE__, __LINE__);
    return 0;
  }
  for (int y = 0; y < port->height; ++y) {
    const uint8_t* row = base + (ptrdiff_t)y * port->pitch;
    for (int x = 0; x < port->pitch; ++x) counts[row[x]]++;
  }
  ReleaseBaseAddr(port);
  int16_t best = 1;
  int32_t bestCount = 0;
  // Colours 0, 254 and 255 never win. The strict comparison gives a tie to the lowest index, and 1
  // remains when none of the candidates occurs.
  for (int c = 1; c <= 253; ++c) {
    if (counts[c] > bestCount) {
      bestCount = counts[c];
      best = (int16_t)c;
    }
  }
  return best;
}

void RestoreSystemPalette() {
  if (!ScreenPort.dc) return;
  SetSystemPaletteUse(ScreenPort.dc, SYSPAL_STATIC);
  // Unrealizing makes the RealizePalette below map the palette afresh, now that the system's
  // static colours are back.
  UnrealizeObject(ScreenPaletteHandle);
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);
}
