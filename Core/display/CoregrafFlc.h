// FLC animations: a 128-byte file header, frames of magic 0xF1FA, typed chunks. One animation is
// open at a time; its frames are decoded into the work port with the frame's top-left corner at
// 0, 0 and rows a work-port pitch apart. The player shows them centred in an area the size of the
// PIC port; FlcOpen / FlcPlayFrames / FlcClose let other code decode chosen frames and read them
// from the work port (FlcState.width by FlcState.height pixels at 0, 0).
//
// Every read is checked: a short read, a chunk size below 6, chunk data larger than the chunk
// buffer, a bad frame magic or a chunk type without a name ends decoding with 0; decoders read
// only within their chunk and write only inside the frame and the work port. A frame larger than
// the FLC area is refused when the file is opened.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Windows.h"

enum {
  FLC_HEADER_BYTES = 128,
  FLC_FRAME_HEADER_BYTES = 16,
  FLC_CHUNK_HEADER_BYTES = 6,
  FLC_FRAME_MAGIC = 0xF1FA,
};

enum FlcChunkType {
  FLC_COLOR_256 = 4,   // palette packets, components 0 to 255
  FLC_DELTA_FLC = 7,   // word-oriented delta of changed lines
  FLC_COLOR_64 = 11,   // palette packets, components 0 to 63, scaled by 4
  FLC_DELTA_FLI = 12,  // read and skipped
  FLC_BLACK = 13,      // the work port cleared to colour 1 and shown
  FLC_BYTE_RUN = 15,   // run-length coded full frame
  FLC_LITERAL = 16,    // uncompressed full frame; its stated size is 2 bytes short
  FLC_PSTAMP = 18,     // read and skipped
  FLC_CHUNK_TYPES = 19,
};
// The name of each chunk type; null for a type the decoder does not know.
extern const char* const FlcChunkNames[FLC_CHUNK_TYPES];

// The one decoder state of the engine.
struct FlcDecoderState {
  int16_t open;  // 1 from FlcOpen to FlcClose
  HFILE file;
  // The FLC area (the PIC port's width, height and pitch when the file was opened) and where a
  // frame is centred in it.
  int16_t areaWidth, areaHeight, areaPitch;
  int16_t xOffset, yOffset;
  int16_t rowSkip;  // area width - frame width
  uint8_t header[FLC_HEADER_BYTES];
  uint16_t frameCount;
  uint16_t width, height;  // of a frame
  uint32_t speed;          // FlcPlayFrames sets the wait counter to speed / 60
  int32_t currentFrame;    // 0 after opening
  // The chunk buffer (the GENERAL port's pixels, taken until the file is closed) and the chunk
  // being decoded: from the cursor to its end.
  uint8_t* chunkBuffer;
  int32_t chunkBufferBytes;
  const uint8_t* chunkCursor;
  const uint8_t* chunkEnd;
  // The changed rectangle of the current frame, inclusive and inside the frame, reset to (area
  // width, 0, area height, 0) before each frame; empty while min x is not below the area width.
  int16_t minX, maxX, minY, maxY;
};
extern FlcDecoderState FlcState;
// 256 entries of red, green, blue, kept from frame to frame and from file to file.
extern uint8_t FlcPalette[256][3];
// While set, PlayFlc plays nothing (and a playback that sees it set ends after its frame). Start-up
// clears it.
extern int16_t FlcStopFlag;

// Plays the file to its end in the work port, showing each frame's changed rectangle on the
// screen and waiting at least a tick per frame; a left click ends it. 1 when it played to the end
// or was stopped, 0 when the file does not open, the chunk buffer cannot be reached or a frame is
// bad.
int PlayFlc(const char* path);
// Opens the file and takes the chunk buffer; the current frame becomes 0. 1 with the handle in
// out; 0 when it does not open, GENERAL cannot be reached, the header is short or a frame would be
// larger than the FLC area.
int16_t FlcOpen(const char* path, HFILE* out);
// Decodes the frames from the current one up to, not including, last (at most the frame count)
// and makes last the current frame when it is beyond it. Nothing is shown and nothing waits. 1,
// or 0 on a bad frame or a handle that is not the open file's.
int16_t FlcPlayFrames(HFILE handle, int16_t last);
int16_t FlcPlayFramesAlt(HFILE handle, int16_t last);
// Closes the file and gives the chunk buffer back.
void FlcClose(HFILE handle);
// The frame count of the name with its extension set to ".FLC" (written back into the caller's
// name when it fits there) in the Anim folder; 0 when it does not open.
int32_t FlcFrameCount(char* name);
// Clears the work port to 0, fades in, decodes frames 0 and 1, shows the work port and gives the
// first frame's number (1), the frame count and the work port's most frequent colour. 1, or 0 when
// the file does not open.
int FlcShowFirstFrames(const char* path, int32_t* first, int32_t* frames, int16_t* colour);

// Decodes the next frame of the open file: 1, or 0 on a bad or short frame.
int16_t FlcDecodeFrame();
// The chunk decoders, on the chunk from FlcState.chunkCursor to FlcState.chunkEnd.
void FlcColour(int16_t type);
void FlcDeltaFlc();
void FlcByteRun();
void FlcLiteral();
// The little-endian u16 at the chunk cursor, advancing it; 0 (the cursor at the end) when the
// chunk holds fewer than two bytes more.
uint16_t FlcReadU16();
