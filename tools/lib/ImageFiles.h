// Writers for the picture formats the engine only reads: PCX pictures (8 bits, one plane), the
// engine's run-length image files and FLC animations with every chunk type it decodes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

// An 8-bit picture, row after row.
struct Picture8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

using Rgb = std::array<uint8_t, 3>;

// A picture of runs of colours mixed with noise (the mix gives every code of the formats), in
// colours 0 to 255.
Picture8 RandomPicture8(uint32_t& seed, int width, int height);

// A PCX file: the 128-byte header (manufacturer 10, version 5, encoding 1, 8 bits, window 0, 0 to
// width - 1, height - 1, one plane, bytes per line the width rounded up to even), each row coded
// over the bytes per line (runs of up to 63; a pixel from 0xC0 up always as a run; the pad byte
// 0), the marker 12 and 256 palette entries.
std::string MakePcxFile(const Picture8& picture, const std::vector<Rgb>& palette);

// A run-length image file: u16 colour count, the colours, u16 width and height, then the rows:
// runs (0x01 to 0x7F, value), literals (0x81 to 0xFF, bytes) and, for pixels of the key colour
// when key is 0 to 255, skips (0x80, n).
std::string MakeRunImage(const Picture8& picture, const std::vector<Rgb>& colours, int key = -1);

enum class FlcChunk : uint16_t {
  Color256 = 4,
  DeltaFlc = 7,
  Color64 = 11,
  DeltaFli = 12,
  Black = 13,
  ByteRun = 15,
  Literal = 16,
  PStamp = 18,
};

// One frame: its chunks in order. The picture is what the pixel chunks encode (BYTE_RUN and
// LITERAL the whole picture, DELTA_FLC its difference from the frame before, as BLACK leaves it
// when that comes first: all colour 1); the palette is what the colour chunks encode (their
// difference from the palette before; COLOR_64 stores each component divided by 4). DELTA_FLI and
// PSTAMP chunks carry a few bytes that a reader passes over.
struct FlcFrame {
  std::vector<FlcChunk> chunks;
  Picture8 picture;
  std::vector<Rgb> palette;
};

// An FLC file of frames of width x height: the 128-byte header (frame count, size, 8 bits,
// speed, the first frame at 128) and the frames. A LITERAL chunk's size is stated 2 bytes short,
// as the engine's reader takes it.
std::string MakeFlcFile(int width, int height, uint32_t speed, const std::vector<FlcFrame>& frames);

}  // namespace gwtools
