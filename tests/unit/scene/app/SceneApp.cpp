// A whole program that draws one fixed scene through every road of the display ports, so that a
// test can run it under WinG and under DirectDraw and compare what reaches the screen: fills
// straddling every edge, copies between ports, keyed copies, bitmap text, sprites, copies past the
// screen's right and bottom, fades, palette cycling, the switch to 1024x768 and back, and the
// sprite cursor along the edges in update modes 0 and 2. Each step is shown and pumped, so it
// makes its own frame. At the end it reports the ports' lock counts as a "scene" effect.
#include <cstdio>

#include "Core/display/Coregraf.h"
#include "Core/display/Port.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/sprites/Sprite.h"
#include "Core/sprites/corecur.h"
#include "Scene.h"
#include "Src/AppDisplay.h"
#include "Testing.h"
#include "Windows.h"
#include "services/Effects.h"

// The launcher's port sizes; the rest of the block is plain.
static uint8_t gRegion1[16], gRegion2[16], gRegion3[16];
void* MMRegionAddresses[4] = {nullptr, gRegion1, gRegion2, gRegion3};
int32_t MMRegionSizes[4] = {0, 16, 16, 16};
int32_t MMChunkSizes[4] = {0, 4, 4, 4};
Rect16 PortSizeTable[PORT_SIZE_COUNT] = {
    {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
    {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1472, 736},
};
const char* PictureNames[26] = {nullptr};
const char* ChrFontFileNames[6] = {scene::kFontFile, nullptr};
const char* ObjectFileNames[4] = {nullptr};
int32_t SpriteSlotSizes[40] = {0};
char DataPaletteName[16] = "GWING.pal";
int32_t CursorCount = 2;
int16_t CursorTable[2] = {0, 1};

namespace {

Port* const kPorts[] = {&ScreenPort, &WorkPort,    &PristinePort,    &PicPort,
                        &ButtonPort, &GeneralPort, &ScreenBufferPort};

uint8_t gSpriteMemory[65536];
SpriteHeader* gSpriteTable[scene::kSprites];

void Pump(int passes) {
  for (int i = 0; i < passes; ++i) CorePumpMessage();
}

void Show() {
  PortShowScreenRect(&WorkPort);
  Pump(3);
}

void Fill(Port* port, int16_t l, int16_t t, int16_t r, int16_t b, uint8_t colour) {
  const Rect16 rect{l, t, r, b};
  PortFillRect(port, &rect, colour);
}

void Compose() {
  PortClear(&WorkPort, 16);
  // Fills that reach past every edge and corner.
  Fill(&WorkPort, -20, 50, 40, 90, 20);
  Fill(&WorkPort, 600, 60, 700, 100, 21);
  Fill(&WorkPort, 100, -30, 160, 20, 22);
  Fill(&WorkPort, 200, 450, 260, 520, 23);
  Fill(&WorkPort, -10, -10, 10, 10, 24);
  Fill(&WorkPort, 630, 470, 650, 490, 25);
  Fill(&WorkPort, 300, 200, 300, 260, 99);  // empty
  // A pattern in PRISTINE and PIC, copied across.
  PortClear(&PristinePort, 30);
  for (int16_t i = 0; i < 16; ++i)
    Fill(&PristinePort, (int16_t)(i * 20), (int16_t)(i * 10), (int16_t)(i * 20 + 15),
         (int16_t)(i * 10 + 30), (uint8_t)(31 + i));
  const Rect16 from{0, 0, 320, 200}, to{300, 240, 620, 440};
  PortCopyRect(&PristinePort, &WorkPort, &from, &to);
  PortClear(&PicPort, 0);
  Fill(&PicPort, 4, 4, 60, 60, 50);
  Fill(&PicPort, 20, 20, 40, 40, 0);  // a hole of the key colour
  PortCopyArea(&PicPort, &WorkPort, 64, 64, 0, 0, 20, 300);
  const Rect16 keyed{0, 0, 64, 64};
  PortCopyKeyed(&PicPort, &WorkPort, &keyed, Point16{120, 300}, 0);
  PortCopyKeyed(&PicPort, &WorkPort, &keyed, Point16{600, 440}, 0);
  // A copy within one port (apart: the row copy of WinG and the blitter differ on overlaps) and a
  // line across it.
  PortCopyArea(&WorkPort, &WorkPort, 100, 80, 300, 240, 420, 100);
  PortDrawLine(&WorkPort, 0, 479, 639, 0, 60);
  Show();
}

void Text() {
  ChrFontDrawText(&WorkPort, "Hello ~1world, again", 10, 10, 70, 0);
  ChrFontDrawText(&WorkPort, "Past the right edge of the screen", 560, 200, 71, 0);
  ChrFontDrawText(&WorkPort, "Bottom", 300, 480 - scene::kFontHeight / 2, 72, 0);
  Show();
}

void Sprites() {
  char path[3 * CORE_PATH_BUFFER];
  std::snprintf(path, sizeof path, "%s%s%s", DataDrive, DataRoot, "Spr\\scene.spr");
  int32_t slot = -1, count = 0;
  if (!SpriteBankOpen(path, &slot, &count) || count != scene::kSprites) return;
  SpriteBankReadRange(slot, 0, scene::kSprites - 1, gSpriteMemory, gSpriteTable, nullptr);
  SpriteBankClose(slot);
  gClipRect = ScreenRect;
  const int places[][2] = {{40, 40}, {-8, 200}, {620, 100}, {300, -10}, {500, 470}, {630, 470}};
  int n = 0;
  for (const auto& p : places)
    SpriteDraw(&WorkPort, gSpriteTable[n++ % scene::kSprites], p[0], p[1]);
  Show();
}

void CopiesPastTheEdges() {
  const Rect16 right{560, 400, 700, 520};
  PortCopyRect(&WorkPort, &ScreenPort, &right, &right);
  PortCopyArea(&WorkPort, &ScreenPort, 200, 200, 100, 100, 540, 380);
  Pump(3);
}

void Fades() {
  FadeOut();
  Pump(2);
  FadeIn();
  Pump(2);
}

void Cycling() {
  ResetCycleRanges();
  CycleRanges.first[0] = 31;
  CycleRanges.last[0] = 46;
  CycleRanges.enabled[0] = 1;
  CycleRanges.speed[0] = 1;
  CycleRanges.chance[0] = 100;
  CycleRanges.cyclingSwitch = 1;
  for (int i = 0; i < 20; ++i) {
    Pump(1);
    Sleep(20);
  }
  ResetCycleRanges();
  Pump(2);
}

void ModeSwitch() {
  AppSetDisplayMode(3);
  Pump(3);
  PortClear(&WorkPort, 17);
  Fill(&WorkPort, 1000, 740, 1100, 800, 26);
  PortCopyArea(&PristinePort, &WorkPort, 400, 300, 0, 0, 700, 500);
  ChrFontDrawText(&WorkPort, "At 1024 by 768", 900, 700, 73, 0);
  BitBlit(&ScreenPort, 0, 0, ScreenWidth, ScreenHeight, &WorkPort, 0, 0);
  Pump(3);
  AppSetDisplayMode(1);
  Pump(3);
  Compose();
}

void CursorAlongTheEdges(int16_t mode) {
  const int places[][2] = {{0, 0},     {320, 0},   {639, 0}, {639, 240},
                           {639, 479}, {320, 479}, {0, 479}, {0, 240}};
  CursorUpdateMode = mode;
  for (const auto& p : places) {
    SendMessageA(MainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p[0], p[1]));
    CursorForceRedraw();
    if (mode == 2) PortShowScreenRect(&WorkPort);
    CursorEraseDeferred();
    Pump(2);
  }
}

[[noreturn]] void Quit() {
  int32_t locks = 0;
  for (Port* p : kPorts) locks += p->lockCount;
  w32::Effect("scene")
      .Int("locks", locks)
      .Int("lockedSurfaces", w32::TestDDrawLockedSurfaces())
      .Emit();
  PostQuitMessage(0);
  for (;;) CorePumpMessage();
}

int32_t SceneMain() {
  char path[3 * CORE_PATH_BUFFER];
  std::snprintf(path, sizeof path, "%s%s%s", DataDrive, DataRoot, DataPaletteName);
  if (!LoadPalFile(path, GamePalette)) Quit();
  PaletteFadedIn = 0;
  FadeIn();
  Compose();
  Text();
  Sprites();
  CopiesPastTheEdges();
  Fades();
  Cycling();
  ModeSwitch();
  if (gCursorCount >= 1) {
    CursorSetPorts(&WorkPort, &ScreenPort);
    CursorSpriteOn(0);
    CursorAlongTheEdges(0);
    CursorAlongTheEdges(2);
  }
  Quit();
}

}  // namespace

char AppTitle[24] = "Scene Application";
char DataRoot[256] = "\\SceneData\\";
const char* AppClassName = "SceneAppClass";
int32_t AppMain() { return SceneMain(); }
