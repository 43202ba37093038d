// The cursor module. The sprite cursor is drawn into the composition port with the remapped
// save-under draw, the changed rectangles go to the shown port, and the composition port gets
// its own pixels back at once (update modes 0 and 1) or when the caller asks (mode 2).
#include "Core/sprites/corecur.h"

#include <cstdio>

#include "Core/display/CoreMessage.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"

int16_t gCursorSpriteOn = 0;
int16_t gCursorIndex = 0;
int16_t gCursorPrevIndex = 0;
Point16 gCursorLastMouse = {0, 0};
int16_t gCursorRedraw = 0;
Rect16 gCursorLastRect = {0, 0, 0, 0};
int16_t CursorUpdateMode = 0;
int16_t gCursorDrawn = 0;
Port* gCursorDrawPort = nullptr;
Port* gCursorShowPort = nullptr;
uint8_t* gCursorSprites = nullptr;
uint8_t* gCursorSaveArea = nullptr;
const uint8_t* gCursorRemap = nullptr;
int16_t gCursorHotSpotMode = 0;
int16_t gCursorCount = 0;
int16_t gCursorWidth = 32;
int16_t gCursorHeight = 32;

namespace {

int32_t gSpriteBytes = 0;
// Set by CursorFreeBuffers: from then on a refresh does nothing.
bool gCursorFreed = false;
int32_t gSaveBytes = 0;
// The record drawn last and the clip it was drawn with: the erase walks exactly those.
SpriteHeader* gDrawnSprite = nullptr;
Rect16 gDrawnClip = {0, 0, 0, 0};

void CursorMessage(const char* text) { CoreMessage(text, "Function: PresetCursors", 0); }

SpriteHeader* CursorSprite(int index) {
  SpriteHeader* s;
  memcpy(&s, gCursorSprites + (size_t)index * sizeof(SpriteHeader*), sizeof s);
  return s;
}

const int16_t* gMouseX = nullptr;
const int16_t* gMouseY = nullptr;

// The mouse position in client coordinates: the input state the window procedure keeps, once it
// has been named with CursorSetMouseSource; before that the system cursor position.
void MousePosition(int16_t& x, int16_t& y) {
  if (gMouseX && gMouseY) {
    x = *gMouseX;
    y = *gMouseY;
    return;
  }
  POINT pt = {0, 0};
  GetCursorPos(&pt);
  if (ScreenPort.window) ScreenToClient(ScreenPort.window, &pt);
  x = (int16_t)(pt.x - WindowOrigin.x);
  y = (int16_t)(pt.y - WindowOrigin.y);
}

void SetSystemCursor(LPCSTR id) { SetCursor(LoadCursorA(nullptr, id)); }

}  // namespace

int16_t CursorAllocBuffers(int32_t spriteBytes, int32_t saveBytes) {
  CursorFreeBuffers();
  gCursorFreed = false;
  gCursorSprites = static_cast<uint8_t*>(CORE_ALLOC_PTR(0, spriteBytes));
  if (!gCursorSprites) return 0;
  gSpriteBytes = spriteBytes;
  gCursorSaveArea = static_cast<uint8_t*>(CORE_ALLOC_PTR(0, saveBytes));
  if (!gCursorSaveArea) return 0;
  gSaveBytes = saveBytes;
  return 1;
}

int16_t CursorFreeBuffers() {
  if (!gCursorSprites) return 0;
  // Nothing may refer to the records once they are gone.
  gCursorFreed = true;
  gCursorCount = 0;
  gCursorDrawn = 0;
  gDrawnSprite = nullptr;
  CORE_FREE_PTR(gCursorSprites);
  gCursorSprites = nullptr;
  gSpriteBytes = 0;
  const int both = gCursorSaveArea != nullptr;
  if (gCursorSaveArea) CORE_FREE_PTR(gCursorSaveArea);
  gCursorSaveArea = nullptr;
  gSaveBytes = 0;
  return both ? 1 : 0;
}

int16_t PresetCursors(const char* name) {
  char path[256];
  snprintf(path, sizeof path, "%s", name ? name : "cursors.cur");
  DataPath(path, kCursorFolder);
  const int32_t length = CoreFileLength(path);
  if (length <= 0) return 0;
  if (length > INT32_MAX - kCursorSpriteExtra) return 0;
  if (!CursorAllocBuffers(length + kCursorSpriteExtra, kCursorSaveBytes)) return 0;
  int32_t slot, count;
  if (!SpriteBankOpen(path, &slot, &count)) {
    CursorMessage("Object not loaded");
    return 0;
  }
  // The index goes into a block of the module's own for the length of the load; an index larger
  // than the file cannot be read, so no block is taken for it.
  SpriteBankHeader* h = nullptr;
  SpriteBankGetHeader(slot, &h);
  uint8_t* index =
      h->indexSize <= length
          ? static_cast<uint8_t*>(CORE_ALLOC_PTR(0, h->indexSize > 0 ? h->indexSize : 1))
          : nullptr;
  if (!index || !SpriteBankReadIndex(slot, index, nullptr)) {
    CursorMessage("Index problem");
    if (index) CORE_FREE_PTR(index);
    SpriteBankClose(slot);
    return 0;
  }
  // The pointer table takes 16 bytes a sprite at the buffer's start; the records follow it, and
  // each sprite's save-under must fit the save area.
  const int64_t tableBytes = (int64_t)16 * count;
  int ok = count <= INT16_MAX && tableBytes + h->totalBytes <= gSpriteBytes;
  if (ok && count > 0)
    ok = SpriteBankReadRange(slot, 0, count - 1, gCursorSprites + tableBytes,
                             reinterpret_cast<SpriteHeader**>(gCursorSprites), nullptr);
  for (int i = 0; ok && i < count; ++i) {
    const SpriteHeader* s = CursorSprite(i);
    if ((int64_t)s->width * s->height > gSaveBytes) ok = 0;
  }
  CORE_FREE_PTR(index);
  if (!ok) {
    CursorMessage("Can't load sprites");
    SpriteBankClose(slot);
    return 0;
  }
  if (!SpriteBankClose(slot)) {
    CursorMessage("cant close file");
    return 0;
  }
  gCursorCount = (int16_t)count;
  CursorSetPorts(&WorkPort, &ScreenPort);
  return 1;
}

void CursorSetMouseSource(const int16_t* x, const int16_t* y) {
  gMouseX = x;
  gMouseY = y;
}

int16_t CursorSetPorts(Port* drawPort, Port* showPort) {
  if (!drawPort || !showPort) return 0;
  gCursorDrawPort = drawPort;
  gCursorShowPort = showPort;
  return 1;
}

void CursorSpriteOn(int16_t index) {
  gCursorSpriteOn = 1;
  gCursorIndex = index;
}

void CursorSpriteOff() {
  gCursorSpriteOn = 0;
  if (gCursorDrawPort && gCursorShowPort && gCursorShowPort->window && CursorUpdateMode != 2)
    PortCopyArea(gCursorDrawPort, gCursorShowPort, gCursorShowPort->width, gCursorShowPort->height,
                 0, 0, 0, 0);
}

void CursorRefresh() {
  if (gCursorSpriteOn)
    CursorDrawSprite(gCursorHotSpotMode);
  else
    SetSystemCursor(IDC_ARROW);
}

void CursorForceRedraw() {
  if (!gCursorSpriteOn) return;
  gCursorLastMouse = {0, 0};
  gCursorRedraw = 1;
  CursorRefresh();
}

void CursorSetBusy() {
  if (!gCursorSpriteOn) {
    SetSystemCursor(IDC_WAIT);
    return;
  }
  gCursorPrevIndex = gCursorIndex;
  gCursorIndex = 1;
  gCursorRedraw = 1;
  CursorRefresh();
}

void CursorSetPrevious() {
  if (!gCursorSpriteOn) {
    SetSystemCursor(IDC_ARROW);
    return;
  }
  gCursorIndex = gCursorPrevIndex;
  gCursorRedraw = 1;
  CursorRefresh();
}

void CursorSetIndex(int16_t index) {
  if (!gCursorSpriteOn) {
    gCursorIndex = index;
    SetSystemCursor(MAKEINTRESOURCEA((uint16_t)index));
    return;
  }
  gCursorPrevIndex = gCursorIndex;
  gCursorIndex = index;
  gCursorRedraw = 1;
  CursorRefresh();
}

const uint8_t* CursorSetRemap(const uint8_t* table) {
  gCursorRemap = table;
  return table;
}

int16_t CursorSetHotSpotMode(int16_t mode) {
  gCursorHotSpotMode = mode;
  return mode;
}

int16_t CursorWidth() { return gCursorSpriteOn ? gCursorWidth : 32; }

int16_t CursorHeight() {
  if (!gCursorSpriteOn) return 32;
  switch (gCursorHotSpotMode) {
    case 1: return 16;
    case 2: return (int16_t)(2 * gCursorHeight);
    default: return gCursorHeight;
  }
}

void CursorDrawSprite(int16_t hotSpotMode) {
  if (gCursorFreed) return;
  if (gCursorIndex < 0 || gCursorIndex >= gCursorCount) {
    LogErr("Cursor Sprite out of range..", __FILE__, __LINE__);
    return;
  }
  if (!gCursorSprites || !gCursorSaveArea || !gCursorDrawPort || !gCursorShowPort) return;
  SpriteHeader* s = CursorSprite(gCursorIndex);
  SpriteSetSaveArea(s, gCursorSaveArea);
  gCursorWidth = s->width;
  gCursorHeight = s->height;

  int hx, hy;
  switch (hotSpotMode) {
    case 1:
      hx = s->width;
      hy = s->height;
      break;
    case 2: hx = hy = 0; break;
    default:
      hx = s->width / 2;
      hy = s->height / 2;
      break;
  }
  int16_t mx, my;
  MousePosition(mx, my);
  const int16_t x = (int16_t)(mx - hx), y = (int16_t)(my - hy);
  if (mx == gCursorLastMouse.x && my == gCursorLastMouse.y && !gCursorRedraw) return;
  if (!gCursorSpriteOn) return;
  const int showW = gCursorShowPort->width, showH = gCursorShowPort->height;
  if (!(x < showW && mx > -hx && my > -hy && y < showH)) {
    gCursorRedraw = 0;
    return;
  }
  // A cursor still drawn (update mode 2) comes off first, through the record it was drawn with.
  if (gCursorDrawn) CursorErase();

  gClipRect = {0, 0, (int16_t)showW, (int16_t)showH};
  s->x = x;
  s->y = y;
  SpriteSetSaveArea(s, gCursorSaveArea);
  gCursorDrawn = 1;
  gDrawnSprite = s;
  gDrawnClip = gClipRect;
  SetSpriteRemap(gCursorRemap);
  SpriteRemapDrawSave(gCursorDrawPort, s, x, y);
  ClearSpriteRemap();

  gCursorWidth = s->width;
  gCursorHeight = s->height;
  if (x + s->width <= 0 || y + s->height <= 0) return;

  Rect16 r;
  r.left = x;
  r.top = y;
  r.right = (int16_t)std::min(x + s->width, showW);
  r.bottom = (int16_t)std::min(y + s->height, showH);
  if (x < 0) {
    r.left = 0;
    r.right = (int16_t)(x + s->width);
  }
  if (y < 0) {
    r.top = 0;
    r.bottom = (int16_t)(y + s->height);
  }
  const Rect16 last = gCursorLastRect;
  if (last.left >= 0 && last.top >= 0 && last.right != 0 && last.bottom != 0) {
    if (CursorUpdateMode == 0) {
      PortCopyRect(gCursorDrawPort, gCursorShowPort, &last, &last);
      PortCopyRect(gCursorDrawPort, gCursorShowPort, &r, &r);
    } else if (CursorUpdateMode == 1) {
      PortCopyArea(gCursorDrawPort, gCursorShowPort, (int16_t)showW, (int16_t)showH, 0, 0, 0, 0);
    }
  }
  gCursorLastMouse = {mx, my};
  gCursorLastRect = r;
  if (CursorUpdateMode != 2) CursorErase();
  gCursorRedraw = 0;
}

void CursorErase() {
  if (!gCursorDrawn) return;
  gCursorDrawn = 0;
  if (!gDrawnSprite || !gCursorSaveArea || !gCursorDrawPort) return;
  SpriteSetSaveArea(gDrawnSprite, gCursorSaveArea);
  // The restore walks the pixels of the draw only under the clip of the draw.
  const Rect16 clip = gClipRect;
  gClipRect = gDrawnClip;
  SpriteRestore(gCursorDrawPort, gDrawnSprite, gDrawnSprite->x, gDrawnSprite->y);
  gClipRect = clip;
  gDrawnSprite = nullptr;
}

void CursorEraseDeferred() {
  if (CursorUpdateMode == 2) CursorErase();
}
