// The demo's pictures and fonts: the sea scene behind the menus, the menus'
// sprites, the loading page, the cursors, the bitmap fonts and the menus' sprite font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoCanvas.h"

namespace demo {

// The sea at sunset behind the menus. Everything is placed for 640 by 480 and scaled to the
// canvas; time moves the clouds and the gulls' wings, shipX places the ship's bow.
struct SeaScene {
  double time = 0;
  double shipX = 300;
  double shipSize = 1;
  bool gulls = true;
};
void DrawSea(Canvas& c, const SeaScene& scene);
// The game's name over a canvas of 640 by 480, shaded from dark (t 0) to its full brass (t 1).
void DrawTitle(Canvas& c, int y, double t);

// "Launch.spr": the sprites of DemoLayout.h.
std::string LaunchSpriteBank();
// "Loading.spr": the loading page, a radar screen.
std::string LoadingSpriteBank();
// "cursors.cur": kCursorSprites cursors of kCursorSize, hot spot at the centre; the last the
// launcher's arrow.
std::string CursorBank();
// A ".chr" bitmap font of our pixel font, height pixels high.
std::string ChrFontFile(int height);
// The menus' sprite font "menufont": its bank (".SPR") and definition (".FNT").
std::string MenuFontBank();
std::string MenuFontDefinition();

}  // namespace demo
