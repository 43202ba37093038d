// The configuration block of the whole-program test applications that take the plain one (each
// program still defines its title, data root and class name); a program with a block of its own
// links the hooks alone.
#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Windows.h"

static uint8_t gRegion1[16], gRegion2[16], gRegion3[16];
void* MMRegionAddresses[4] = {nullptr, gRegion1, gRegion2, gRegion3};
int32_t MMRegionSizes[4] = {0, 16, 16, 16};
int32_t MMChunkSizes[4] = {0, 4, 4, 4};
Rect16 PortSizeTable[PORT_SIZE_COUNT] = {
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480},
    {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480},
};
const char* PictureNames[26] = {nullptr};
const char* ChrFontFileNames[6] = {nullptr};
const char* ObjectFileNames[4] = {nullptr};
int32_t SpriteSlotSizes[40] = {0};
char DataPaletteName[16] = "GWING.pal";
int32_t CursorCount = 2;
int16_t CursorTable[2] = {0, 1};
