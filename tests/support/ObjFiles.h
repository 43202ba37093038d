// Builder of raw object files (".obj"): a table of u32 offsets, then each sprite's i16 x, y,
// width, height, two unused bytes and its rows in sprite row codes, every row ending in 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ObjSprite {
  int16_t x = 0, y = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height; pixels equal to key are skipped
  uint8_t key = 0;
};

// The row codes of one sprite: skips (0x80 n), runs of three or more (n, value), literals
// (0x80 + n, bytes), and 0x00 after every row.
std::vector<uint8_t> EncodeObjRows(const ObjSprite& sprite);
// The file: the offsets of the sprites in order (the table of count entries first), then the
// sprites.
std::string BuildObjFile(const std::vector<ObjSprite>& sprites);

}  // namespace testsupport
