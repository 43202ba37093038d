// The display ports under DirectDraw: every port is a surface of the engine's CoreDD context,
// named by its surface index. The port layer hands its fills and copies over to these after its
// own range checks.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/display/coredd.h"

// The DirDraw tile object's context; null until DDCreateTileObject succeeds. Nothing releases it.
extern CoreDDContext* gCoreDDTile;

// Fills the rectangle cut to the port (nothing left: nothing to do); the fill's result.
int DDPortFillRect(Port* port, const Rect16* rect, uint8_t colour);
// The whole port in colour & 0xFF (the port, not all of a larger surface it is part of).
int DDPortClear(Port* port, int32_t colour);
int DDPortBlit(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
               int16_t height);
// Copies all but the pixels of the key colour (and shows the colour key's box).
int DDPortBlitKeyed(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy,
                    int16_t width, int16_t height, int32_t key);
int DDPortBlitArea(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy,
                   int16_t dx, int16_t dy);
// BitBlit's DirectDraw road: the source port's surface to x, y of the destination port's.
int DDPortBitBlit(Port* dst, int16_t x, int16_t y, int16_t width, int16_t height, Port* src,
                  int16_t sx, int16_t sy);
// Makes and attaches the port's off-screen surface (released again when it is refused).
int DDPortCreateSurface(Port* port);
// The DirectDraw ports of gCoreDD: the screen (primary), the work port (the back buffer, rows as
// far apart as the back buffer is wide) and the five off-screen ports. 0 at the first port that
// cannot be made, after its box and "DD Error".
int16_t DDCreatePorts();
int DDCreateTileObject(Port* port, int32_t depth);
// Destroys gCoreDD once: every port that names it forgets it and its pixels, and gCoreDD is
// cleared. Nothing when there is none.
void DDReleasePorts();
