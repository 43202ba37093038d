// The movie image scalers and a few pixel routines on 8-bit images (palette indices, rows top to
// bottom, no padding unless a pitch is named).
#pragma once

#include <cstdint>

constexpr int kMovieImageWidth = 640;
constexpr int kMovieImageHeight = 480;
constexpr int kMovieImageBytes = kMovieImageWidth * kMovieImageHeight;

// Row step of the slanted lines: the movie image width, 640 (the player sets it at start).
extern int16_t gMovieImageWidth;

// 320 by 240 (pitch 320) to 640 by 480 (pitch 640), each source pixel a 2 by 2 square. Writes
// exactly 307200 bytes; count is not used.
void ScaleFrame2x(const uint8_t* src, uint8_t* dst, int32_t count);
// 160 by 120 (pitch 160) to 640 by 480, each source pixel a 4 by 4 square.
void ScaleFrame4x(const uint8_t* src, uint8_t* dst, int32_t count);
// ScaleFrame2x on the even destination rows; every odd row is colour 0.
void ScaleFrame2xLines(const uint8_t* src, uint8_t* dst, int32_t count);
// The scalers run the widest stores the processor has; tests pick a narrower form (16 or 32
// bytes, 0 the widest). 1 when that form runs here.
int ScaleFrameUseWidth(int bytes);

// Copies bytes / 4 whole 32-bit words; the last bytes % 4 bytes are not copied.
void CopyDwords(uint8_t* dst, const uint8_t* src, int32_t bytes);
// Copies bytes bytes, but a source byte of 0 leaves its destination byte as it is.
void CopyNonZero(uint8_t* dst, const uint8_t* src, int32_t bytes);
// A 1-bit image 8 rows high of n bytes a row (bit 7 the leftmost pixel) to 8 x n bytes, one
// per pixel column: output byte 8c + k holds pixel 8c + k of row r in bit r.
void TransposeBits8(const uint8_t* src, uint8_t* dst, int32_t n);

// A line of count steps of three pixels, going 2 rows down (up) for every 3 columns to the
// right, rows gMovieImageWidth apart. No bounds are tested: the caller keeps the line inside.
void DrawSlopeDown(uint8_t* start, int16_t count, uint8_t colour);
void DrawSlopeUp(uint8_t* start, int16_t count, uint8_t colour);
