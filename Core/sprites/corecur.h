// The cursor: the system cursor, or a software sprite cursor drawn with save-under into the
// composition port and copied to the port shown on screen.
#pragma once

#include <cstdint>

#include "Core/sprites/Sprite.h"

extern int16_t gCursorSpriteOn;
extern int16_t gCursorIndex;
extern int16_t gCursorPrevIndex;
extern Point16 gCursorLastMouse;
extern int16_t gCursorRedraw;
extern Rect16 gCursorLastRect;
extern int16_t CursorUpdateMode;  // 0 copy old and new rects, 1 copy the whole port, 2 deferred
extern int16_t gCursorDrawn;
extern Port* gCursorDrawPort;
extern Port* gCursorShowPort;
extern uint8_t* gCursorSprites;  // pointer table, then the records
extern uint8_t* gCursorSaveArea;
extern const uint8_t* gCursorRemap;
extern int16_t gCursorHotSpotMode;  // 0 centre, 1 bottom-right, 2 top-left
extern int16_t gCursorCount;
extern int16_t gCursorWidth;
extern int16_t gCursorHeight;

constexpr int kCursorFolder = 11;  // Cursor
constexpr int32_t kCursorSpriteExtra = 61440;
constexpr int32_t kCursorSaveBytes = 64000;

// Names the mouse position the cursor follows (the x and y of the window procedure's input
// state). Until it is named, the cursor reads the system cursor position.
void CursorSetMouseSource(const int16_t* x, const int16_t* y);

int16_t PresetCursors(const char* name);
int16_t CursorAllocBuffers(int32_t spriteBytes, int32_t saveBytes);
int16_t CursorFreeBuffers();
int16_t CursorSetPorts(Port* drawPort, Port* showPort);
void CursorSpriteOn(int16_t index);
void CursorSpriteOff();
void CursorRefresh();
void CursorForceRedraw();
void CursorSetBusy();
void CursorSetPrevious();
void CursorSetIndex(int16_t index);
const uint8_t* CursorSetRemap(const uint8_t* table);
int16_t CursorSetHotSpotMode(int16_t mode);
int16_t CursorWidth();
int16_t CursorHeight();
void CursorDrawSprite(int16_t hotSpotMode);
void CursorErase();
void CursorEraseDeferred();
