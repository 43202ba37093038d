// Writers for the display formats the engine only reads: ".pal" palette files and ".chr" bitmap
// fonts, with a generated glyph set of our own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

// 8 header bytes (not interpreted by the reader; "GWPAL" and zeros here) and 256 red, green, blue
// triples.
std::string MakePalFile(const uint8_t rgb[256][3]);

// One glyph: width by height pixels, row-major, non-zero for a set pixel.
struct ChrGlyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  bool At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] != 0; }
};

// The run-length codes of one glyph row: skips as 0x80 n, runs of up to 127 set pixels as c and
// one unused byte (literal runs 0x81.. when literal is set), and 0x00 unless the codes already
// cover the width.
std::vector<uint8_t> EncodeChrRow(const ChrGlyph& glyph, int row, bool literal = false);
// A whole font: 512 bytes of u16 offsets, then each glyph's width, height and rows. Glyphs with
// the same content are stored once. Codes past the vector's end share an empty glyph.
std::string EncodeChrFont(const std::vector<ChrGlyph>& glyphs, bool literal = false);

// Our own generated glyph set: code k is (3 + k % 4) pixels wide and `height` rows high, with a
// pattern taken from the code's bits; code 32 (space) is blank.
std::vector<ChrGlyph> GeneratedGlyphs(int height);

}  // namespace gwtools
