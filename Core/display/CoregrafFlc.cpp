// The FLC decoder and player: frames read chunk by chunk into the GENERAL port's pixels and
// decoded into the work port.
#include "Core/display/Coregraf.h"
#include "Core/display/CoregrafLoad.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"

using coregraf::Le16;
using coregraf::Le32;
using coregraf::LockPixels;
using coregraf::ReadExact;

const char* const FlcChunkNames[FLC_CHUNK_TYPES] = {
    nullptr,     nullptr,    nullptr,   nullptr, "COLOR_256", nullptr,     nullptr,
    "DELTA_FLC", nullptr,    nullptr,   nullptr, "COLOR_64",  "DELTA_FLI", "BLACK",
    nullptr,     "BYTE_RUN", "LITERAL", nullptr, "PSTAMP",
};

FlcDecoderState FlcState;
uint8_t FlcPalette[256][3];
int16_t FlcStopFlag;

namespace {

FlcDecoderState& S = FlcState;

// Where a frame's pixels may go in the work port: inside the frame and the port.
struct FrameTarget {
  uint8_t* base;
  ptrdiff_t pitch;
  int32_t columns;  // pixels of a row that may be written
  int32_t rows;
  uint8_t* Row(int32_t y) const { return base + y * pitch; }
};

bool TakeWorkPort(FrameTarget& t) {
  t.base = LockPixels(&WorkPort, "DD Error");
  if (!t.base) return false;
  t.pitch = WorkPort.pitch;
  int32_t cols = S.width;
  if (cols > WorkPort.width) cols = WorkPort.width;
  if (cols > WorkPort.pitch) cols = WorkPort.pitch;
  int32_t rows = S.height;
  if (rows > WorkPort.height) rows = WorkPort.height;
  t.columns = cols > 0 ? cols : 0;
  t.rows = rows > 0 ? rows : 0;
  return true;
}

// Bytes left in the chunk.
inline ptrdiff_t Left() { return S.chunkEnd - S.chunkCursor; }

// Writes n bytes of a row at x (from src, or n copies of value when src is null), the part that
// lies inside the target's columns; rows outside the target are not written.
void PutSpan(const FrameTarget& t, int32_t y, int32_t x, int32_t n, const uint8_t* src,
             uint8_t value) {
  if (y < 0 || y >= t.rows || x >= t.columns || n <= 0) return;
  const int32_t w = n < t.columns - x ? n : t.columns - x;
  if (src) {
    coregraf::Copy(t.Row(y) + x, src, (uint32_t)w);
  } else {
    coregraf::Fill(t.Row(y) + x, value, (uint32_t)w);
  }
}

// The changed rectangle is kept to the frame: the work port beyond it holds nothing of the
// animation, so it is never shown.
int32_t FrameRight() { return std::min<int32_t>(S.areaWidth, S.width) - 1; }
int32_t FrameBottom() { return std::min<int32_t>(S.areaHeight, S.height) - 1; }

void WholeFrameChanged() {
  if (FrameRight() < 0 || FrameBottom() < 0) return;
  S.minX = 0;
  S.minY = 0;
  S.maxX = (int16_t)FrameRight();
  S.maxY = (int16_t)FrameBottom();
}

// The changed rectangle grows to hold columns x0 to x1 of row y, within the frame.
void Grow(int32_t x0, int32_t x1, int32_t y) {
  const int32_t right = FrameRight(), bottom = FrameBottom();
  if (x0 > right || y > bottom) return;
  if (x1 > right) x1 = right;
  if (x0 < S.minX) S.minX = (int16_t)x0;
  if (x1 > S.maxX) S.maxX = (int16_t)x1;
  if (y < S.minY) S.minY = (int16_t)y;
  if (y > S.maxY) S.maxY = (int16_t)y;
}

void ResetChanged() {
  S.minX = S.areaWidth;
  S.maxX = 0;
  S.minY = S.areaHeight;
  S.maxY = 0;
}

// The changed rectangle of the frame on the screen, centred as the frame is in the area.
void ShowChanged() {
  if (S.minX >= S.areaWidth || S.minY >= S.areaHeight) return;
  BitBlit(&ScreenPort, (int16_t)(WindowOrigin.x + S.xOffset + S.minX),
          (int16_t)(WindowOrigin.y + S.yOffset + S.minY), (int16_t)(S.maxX - S.minX + 1),
          (int16_t)(S.maxY - S.minY + 1), &WorkPort, S.minX, S.minY);
}

// Reads one chunk into the chunk buffer and decodes it: 1, or 0 for a bad or short chunk.
int DecodeChunk() {
  uint8_t h[FLC_CHUNK_HEADER_BYTES];
  if (!ReadExact(S.file, h, sizeof h)) return 0;
  const uint32_t size = Le32(h);
  const uint16_t type = Le16(h + 4);
  if (size < FLC_CHUNK_HEADER_BYTES) return 0;
  // A LITERAL chunk's stated size is two bytes short of what it holds.
  const int64_t data = (int64_t)size - FLC_CHUNK_HEADER_BYTES + (type == FLC_LITERAL ? 2 : 0);
  if (data > S.chunkBufferBytes || !ReadExact(S.file, S.chunkBuffer, (int32_t)data)) return 0;
  S.chunkCursor = S.chunkBuffer;
  S.chunkEnd = S.chunkBuffer + data;
  if (type >= FLC_CHUNK_TYPES || !FlcChunkNames[type]) return 0;
  switch (type) {
    case FLC_COLOR_256:
    case FLC_COLOR_64: FlcColour((int16_t)type); break;
    case FLC_DELTA_FLC: FlcDeltaFlc(); break;
    case FLC_BLACK: ClearAndShowWork(); break;
    case FLC_BYTE_RUN: FlcByteRun(); break;
    case FLC_LITERAL: FlcLiteral(); break;
    default:
      // DELTA_FLI and PSTAMP: read and passed over.
      break;
  }
  return 1;
}

}  // namespace

uint16_t FlcReadU16() {
  if (Left() < 2) {
    S.chunkCursor = S.chunkEnd;
    return 0;
  }
  const uint16_t v = Le16(S.chunkCursor);
  S.chunkCursor += 2;
  return v;
}

void FlcColour(int16_t type) {
  const int scale = type == FLC_COLOR_64 ? 4 : 1;
  int32_t packets = FlcReadU16();
  int32_t entry = 0;
  while (packets-- > 0 && Left() >= 2) {
    entry += S.chunkCursor[0];
    int32_t n = S.chunkCursor[1] ? S.chunkCursor[1] : 256;
    S.chunkCursor += 2;
    for (; n > 0 && Left() >= 3; --n, ++entry, S.chunkCursor += 3) {
      // Entries past 255 are dropped.
      if (entry > 255) continue;
      for (int c = 0; c < 3; ++c) FlcPalette[entry][c] = (uint8_t)(S.chunkCursor[c] * scale);
    }
  }
  for (int i = 0; i < 256; ++i) {
    GamePalette[i].red = FlcPalette[i][0];
    GamePalette[i].green = FlcPalette[i][1];
    GamePalette[i].blue = FlcPalette[i][2];
  }
  PaletteFadedIn = 1;
  ApplyPalette(GamePalette);
}

void FlcDeltaFlc() {
  FrameTarget t;
  if (!TakeWorkPort(t)) return;
  int32_t lines = FlcReadU16();
  int32_t y = 0;
  while (lines-- > 0 && Left() >= 2) {
    uint16_t word = FlcReadU16();
    // Line skips: the word is minus the number of lines.
    while (word >= 0xC000 && Left() >= 2) {
      y += -(int16_t)word;
      word = FlcReadU16();
    }
    if (word >= 0xC000) break;
    int32_t last = -1;
    if (word >= 0x8000) {
      last = word & 0xFF;
      word = FlcReadU16();
    }
    int32_t x = 0;
    for (int32_t packets = word; packets > 0 && Left() >= 2; --packets) {
      x += S.chunkCursor[0];
      const int32_t c = (int8_t)S.chunkCursor[1];
      S.chunkCursor += 2;
      if (c >= 0) {
        const int32_t n = 2 * c;
        const int32_t have = n < Left() ? n : (int32_t)Left();
        PutSpan(t, y, x, have, S.chunkCursor, 0);
        S.chunkCursor += have;
        Grow(x, x + n, y);
        x += n;
        if (have < n) break;
      } else {
        if (Left() < 2) break;
        const uint8_t pair[2] = {S.chunkCursor[0], S.chunkCursor[1]};
        S.chunkCursor += 2;
        if (y >= 0 && y < t.rows) {
          uint8_t* row = t.Row(y);
          for (int32_t k = 0, px = x; k < -c; ++k, px += 2) {
            if (px < t.columns) row[px] = pair[0];
            if (px + 1 < t.columns) row[px + 1] = pair[1];
          }
        }
        Grow(x, x - 2 * c, y);
        x -= 2 * c;
      }
    }
    if (last >= 0) {
      PutSpan(t, y, x, 1, nullptr, (uint8_t)last);
      Grow(x, x, y);
      ++x;
    }
    // On to the next line, unless nothing moved along this one.
    if (x != 0) ++y;
  }
  ReleaseBaseAddr(&WorkPort);
}

void FlcByteRun() {
  FrameTarget t;
  if (!TakeWorkPort(t)) return;
  for (int32_t y = 0; y < S.height && Left() > 0; ++y) {
    ++S.chunkCursor;  // the packet count, not used
    int32_t x = 0;
    while (x < S.width && Left() > 0) {
      const int32_t c = (int8_t)*S.chunkCursor++;
      if (c >= 0) {
        if (Left() < 1) break;
        PutSpan(t, y, x, c, nullptr, *S.chunkCursor++);
        x += c;
      } else {
        const int32_t have = -c < Left() ? -c : (int32_t)Left();
        PutSpan(t, y, x, have, S.chunkCursor, 0);
        S.chunkCursor += have;
        x += -c;
      }
    }
  }
  WholeFrameChanged();
  ReleaseBaseAddr(&WorkPort);
}

void FlcLiteral() {
  FrameTarget t;
  if (!TakeWorkPort(t)) return;
  for (int32_t y = 0; y < S.height && Left() > 0; ++y) {
    const int32_t have = S.width < Left() ? S.width : (int32_t)Left();
    PutSpan(t, y, 0, have, S.chunkCursor, 0);
    S.chunkCursor += have;
  }
  WholeFrameChanged();
  ReleaseBaseAddr(&WorkPort);
}

int16_t FlcDecodeFrame() {
  if (!S.open) return 0;
  ResetChanged();
  uint8_t h[FLC_FRAME_HEADER_BYTES];
  if (!ReadExact(S.file, h, sizeof h) || Le16(h + 4) != FLC_FRAME_MAGIC) return 0;
  for (int32_t chunks = Le16(h + 6); chunks > 0; --chunks)
    if (!DecodeChunk()) return 0;
  return 1;
}

int16_t FlcOpen(const char* path, HFILE* out) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) return 0;
  S.areaWidth = PicPort.width;
  S.areaHeight = PicPort.height;
  S.areaPitch = PicPort.pitch;
  uint8_t* buffer = LockPixels(&GeneralPort, "DD Error");
  if (!buffer) {
    CoreFileClose(h);
    return 0;
  }
  uint8_t* hd = S.header;
  const bool ok = ReadExact(h, hd, FLC_HEADER_BYTES) && Le16(hd + 8) <= S.areaWidth &&
                  Le16(hd + 10) <= S.areaHeight && Le32(hd + 80) <= INT32_MAX &&
                  CoreFileSeek(h, (int32_t)Le32(hd + 80), CORE_SEEK_BEGIN);
  if (!ok) {
    ReleaseBaseAddr(&GeneralPort);
    CoreFileClose(h);
    return 0;
  }
  S.frameCount = Le16(hd + 6);
  S.width = Le16(hd + 8);
  S.height = Le16(hd + 10);
  S.speed = Le32(hd + 16);
  S.rowSkip = (int16_t)(S.areaWidth - S.width);
  S.xOffset = (int16_t)((S.areaWidth - S.width) / 2);
  S.yOffset = (int16_t)((S.areaHeight - S.height) / 2);
  S.currentFrame = 0;
  S.chunkBuffer = buffer;
  S.chunkBufferBytes = GeneralBufferBytes();
  S.chunkCursor = S.chunkEnd = buffer;
  S.file = h;
  S.open = 1;
  *out = h;
  return 1;
}

int16_t FlcPlayFrames(HFILE handle, int16_t last) {
  if (!S.open || handle != S.file) return 0;
  const int32_t end = last < S.frameCount ? last : S.frameCount;
  for (; S.currentFrame < end; ++S.currentFrame) {
    CountdownCounters[COUNTER_WAIT] = (int32_t)(S.speed / 60);
    if (!FlcDecodeFrame()) return 0;
  }
  // The current frame becomes last itself, also past the frame count.
  if (last > S.currentFrame) S.currentFrame = last;
  return 1;
}

int16_t FlcPlayFramesAlt(HFILE handle, int16_t last) { return FlcPlayFrames(handle, last); }

void FlcClose(HFILE handle) {
  if (S.open && handle == S.file) {
    ReleaseBaseAddr(&GeneralPort);
    S.open = 0;
    S.chunkBuffer = nullptr;
    S.chunkBufferBytes = 0;
    S.chunkCursor = S.chunkEnd = nullptr;
  }
  CoreFileClose(handle);
}

int PlayFlc(const char* path) {
  if (FlcStopFlag) return 1;
  HFILE h;
  if (!FlcOpen(path, &h)) return 0;
  int result = 1;
  for (; S.currentFrame < S.frameCount; ++S.currentFrame) {
    CountdownCounters[COUNTER_WAIT] = 1;
    if (!FlcDecodeFrame()) {
      result = 0;
      break;
    }
    ShowChanged();
    bool clicked = false;
    do {
      MouseState.leftPressed = 0;
      CorePumpMessage();
      clicked = MouseState.leftPressed != 0;
    } while (!clicked && CountdownCounters[COUNTER_WAIT] != 0);
    if (clicked || FlcStopFlag) break;
  }
  FlcClose(h);
  return result;
}

int32_t FlcFrameCount(char* name) {
  char path[CORE_PATH_BUFFER];
  coregraf::PathWithExtension(name, path, ".FLC");
  DataPath(path, DATA_ANIM);
  HFILE h;
  if (!FlcOpen(path, &h)) return 0;
  const int32_t n = S.frameCount;
  FlcClose(h);
  return n;
}

int FlcShowFirstFrames(const char* path, int32_t* first, int32_t* frames, int16_t* colour) {
  HFILE h;
  if (!FlcOpen(path, &h)) return 0;
  PortClear(&WorkPort, 0);
  FadeIn();
  *first = 1;
  *frames = S.frameCount;
  FlcPlayFrames(h, 1);
  FlcPlayFrames(h, 2);
  PortCopyRect(&WorkPort, &ScreenPort, &ScreenRect, &ScreenRect);
  *colour = MostFrequentColor(&WorkPort);
  FlcClose(h);
  return 1;
}
