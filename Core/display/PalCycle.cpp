// Palette cycling: up to ten ranges of the game palette rotated by one entry at their own pace,
// with a random chance per step; the ranges come from a ".CYC" text or a ".CCP" gzip snapshot.
#include <cstdlib>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreArch.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"

CycleTable CycleRanges;
int32_t PaletteSequenceIndex;
int32_t PaletteSequenceReverse;

namespace {

bool ValidIndex(int16_t i) { return i >= 0 && i < CYCLE_RANGES; }

// Only a range inside the palette with first below last rotates.
bool Rotatable(int i) {
  const int first = CycleRanges.first[i], last = CycleRanges.last[i];
  return first >= 0 && last <= 255 && first < last;
}

void Rotate(int i) {
  const int16_t first = CycleRanges.first[i];
  const int16_t n = (int16_t)(CycleRanges.last[i] - first);
  for (int16_t j = 0; j < n; ++j) SwapPaletteEntries((int16_t)(first + j), (int16_t)(n - j));
}

// The number after the first colon of a line ("%hd"); 0 when there is none.
int16_t LineValue(const char* line) {
  const char* colon = strchr(line, ':');
  if (!colon) return 0;
  return (int16_t)strtol(colon + 1, nullptr, 10);
}

// The table as the snapshot's first 122 bytes: ten i16 of each field, then the switch,
// little-endian.
void PackTable(uint8_t* out) {
  const int16_t* src[7] = {CycleRanges.first,         CycleRanges.last,      CycleRanges.enabled,
                           CycleRanges.speed,         CycleRanges.countdown, CycleRanges.chance,
                           &CycleRanges.cyclingSwitch};
  size_t at = 0;
  for (int f = 0; f < 7; ++f) {
    const int n = f == 6 ? 1 : CYCLE_RANGES;
    for (int i = 0; i < n; ++i, at += 2) {
      const uint16_t v = (uint16_t)src[f][i];
      out[at] = (uint8_t)v;
      out[at + 1] = (uint8_t)(v >> 8);
    }
  }
}

void UnpackTable(const uint8_t* in) {
  int16_t* dst[7] = {CycleRanges.first,         CycleRanges.last,      CycleRanges.enabled,
                     CycleRanges.speed,         CycleRanges.countdown, CycleRanges.chance,
                     &CycleRanges.cyclingSwitch};
  size_t at = 0;
  for (int f = 0; f < 7; ++f) {
    const int n = f == 6 ? 1 : CYCLE_RANGES;
    for (int i = 0; i < n; ++i, at += 2) dst[f][i] = (int16_t)(in[at] | in[at + 1] << 8);
  }
}

}  // namespace

void PaletteCycleStep() {
  int32_t& pace = CountdownCounters[COUNTER_CYCLE];
  if (PauseFlag != 0 || pace != 0) return;
  const int16_t roll = (int16_t)(RandomInt(100) + 1);
  for (int i = 0; i < CYCLE_RANGES; ++i)
    if (CycleRanges.enabled[i] > 0 && roll <= CycleRanges.chance[i]) CycleRanges.countdown[i]--;
  bool changed = false;
  if (CycleRanges.cyclingSwitch != 0) {
    for (int i = 0; i < CYCLE_RANGES; ++i) {
      if (CycleRanges.enabled[i] == 0) continue;
      const int16_t cd = CycleRanges.countdown[i];
      if (cd > 0 && cd < CycleRanges.speed[i]) continue;
      if (Rotatable(i)) {
        Rotate(i);
        changed = true;
      }
      CycleRanges.countdown[i] = CycleRanges.speed[i];
    }
  }
  if (changed) ApplyPalette(GamePalette);
  pace = 1;
}

int ResetCycleRanges() {
  CycleRanges.cyclingSwitch = 0;
  for (int i = 0; i < CYCLE_RANGES; ++i) {
    CycleRanges.first[i] = -1;
    CycleRanges.last[i] = -1;
    CycleRanges.enabled[i] = 0;
    CycleRanges.speed[i] = 0;
    CycleRanges.countdown[i] = 0;
    CycleRanges.chance[i] = 100;
  }
  return 1;
}

int LoadCycleText(char* name) {
  ResetCycleRanges();
  // The caller's name changes only by its extension; the lookup works on a path buffer of its own.
  char path[CORE_PATH_BUFFER];
  snprintf(path, sizeof path, "%s", name);
  const size_t room = strlen(name);
  if (ChangeExtension(path, ".CCP") && strlen(path) <= room) strcpy(name, path);
  if (LoadCycleData(path)) return 1;
  ChangeExtension(path, ".CYC");
  if (strlen(path) <= room) strcpy(name, path);
  DataPath(path, DATA_DATA);
  crt::FILE* f = crt::fopen(path, "r");
  if (!f) {
    CoreMessage("WARNING: Could not load .cyc data file.", "Function: LoadCycleText",
                CORE_MSG_WARN);
    return 0;
  }
  char line[256];
  // A file without "~" ends at its end with what was read.
  auto next = [&]() -> const char* {
    const char* l = ReadScriptLine(line, sizeof line, f);
    if (!l || l[0] == '~') return nullptr;
    return l;
  };
  for (int i = 0;; ++i) {
    const char* l = next();
    if (!l) break;
    if (i == CYCLE_RANGES) {
      CoreMessage("WARNING: No more room to store cycle colors", "Function: LoadCycleText",
                  CORE_MSG_WARN);
      break;
    }
    CycleRanges.first[i] = LineValue(l);
    if (!(l = next())) break;
    CycleRanges.last[i] = LineValue(l);
    if (!(l = next())) break;
    CycleRanges.enabled[i] = LineValue(l);
    if (!(l = next())) break;
    CycleRanges.speed[i] = LineValue(l);
    CycleRanges.countdown[i] = CycleRanges.speed[i];
    if (!(l = next())) break;
    CycleRanges.chance[i] = LineValue(l);
  }
  crt::fclose(f);
  return 1;
}

int SaveCycleData(const char* path) {
  gzFile f = ArchOpen(path, "wb");
  if (!f) {
    CoreMessage("WARNING: Could create .CCP data file.", "Function: SaveCycleData", CORE_MSG_WARN);
    return 0;
  }
  // The table, then zeros for the rest of the snapshot.
  uint8_t snapshot[CYCLE_SNAPSHOT_BYTES] = {};
  PackTable(snapshot);
  const int ok = ArchWrite(snapshot, CYCLE_SNAPSHOT_BYTES, f);
  ArchClose(f);
  return ok ? 1 : 0;
}

int LoadCycleData(const char* path) {
  gzFile f = ArchOpen(path, "rb");
  if (!f) return 0;
  uint8_t snapshot[CYCLE_SNAPSHOT_BYTES];
  const int ok = ArchRead(snapshot, CYCLE_SNAPSHOT_BYTES, f);
  ArchClose(f);
  // A short snapshot counts as none, so that the text file is read instead.
  if (!ok) return 0;
  UnpackTable(snapshot);
  return 1;
}

int16_t ToggleCycling() {
  CycleRanges.cyclingSwitch = CycleRanges.cyclingSwitch ? 0 : 1;
  return CycleRanges.cyclingSwitch;
}

int16_t ToggleCycleRange(int16_t index) {
  if (!ValidIndex(index)) return 0;
  CycleRanges.enabled[index] = CycleRanges.enabled[index] ? 0 : 1;
  return CycleRanges.enabled[index];
}

int16_t GetCycleFirst(int16_t index) { return ValidIndex(index) ? CycleRanges.first[index] : -1; }
int16_t GetCycleLast(int16_t index) { return ValidIndex(index) ? CycleRanges.last[index] : -1; }
int16_t GetCycleEnabled(int16_t index) {
  return ValidIndex(index) ? CycleRanges.enabled[index] : 0;
}
int16_t GetCyclingSwitch() { return CycleRanges.cyclingSwitch; }

void SwapPaletteEntries(int16_t index, int16_t offset) {
  const int a = index, b = index + offset;
  if (a < 0 || a > 255 || b < 0 || b > 255) return;
  PalEntry& x = GamePalette[a];
  PalEntry& y = GamePalette[b];
  const PalEntry t = x;
  x.red = y.red, x.green = y.green, x.blue = y.blue;
  y.red = t.red, y.green = t.green, y.blue = t.blue;
}

void SetGamePalette(const PalEntry* palette) {
  for (int i = 0; i < 256; ++i) {
    GamePalette[i].red = palette[i].red;
    GamePalette[i].green = palette[i].green;
    GamePalette[i].blue = palette[i].blue;
  }
  ApplyPalette(GamePalette);
}

void PaletteSequenceStep(const PalEntry* tables, int32_t count) {
  // 38528 held in the 16-bit argument is -27008: rand values 1 and 27009 give 1.
  if (RandomInt((int16_t)38528) != 1) return;
  if (count < 1) return;
  if (!PaletteSequenceReverse) {
    if (++PaletteSequenceIndex >= count) {
      PaletteSequenceIndex = count - 1;
      PaletteSequenceReverse = 1;
    }
  } else {
    if (--PaletteSequenceIndex < 0) {
      PaletteSequenceIndex = 0;
      PaletteSequenceReverse = 0;
    }
  }
  if (PaletteSequenceIndex >= count) PaletteSequenceIndex = count - 1;
  const PalEntry* t = tables + (size_t)PaletteSequenceIndex * 256;
  for (int i = 0; i < 256; ++i) {
    GamePalette[i].red = t[i].red;
    GamePalette[i].green = t[i].green;
    GamePalette[i].blue = t[i].blue;
  }
  ApplyPalette(GamePalette);
}
