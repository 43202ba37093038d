// What the scene application draws, shared by the application and the test that runs it under
// both display back ends: the data files it reads and the number of keyed copies it makes.
#pragma once

#include <cstdint>

namespace scene {

// The data folder on drive C and its files.
constexpr const char* kDataFolder = "Games/GullWing";
constexpr const char* kFontFile = "scene.chr";
constexpr const char* kSpriteBank = "Spr/scene.spr";
constexpr int kSprites = 3;
constexpr int kFontHeight = 9;
// Keyed copies the run makes: two in each of its two compositions. Under DirectDraw each shows
// its colour-key box.
constexpr int kKeyedCopies = 4;

// The data palette: every entry its own colour.
inline void PaletteColour(int index, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(index * 37);
  rgb[1] = static_cast<uint8_t>(255 - index);
  rgb[2] = static_cast<uint8_t>(index * 11 + 5);
}

}  // namespace scene
