// Writers for ".pal" palettes and ".chr" bitmap fonts.
#include "DisplayFiles.h"

#include <map>

namespace gwtools {

// Builds palette files and bitmap fonts as byte strings in memory. EncodeChrFont asks EncodeChrRow
// for the codes of each glyph row and puts the finished records behind a table of offsets.
// GeneratedGlyphs supplies a full set of 256 glyphs that can be passed straight to it.
std::string MakePalFile(const uint8_t rgb[256][3]) {
  // The explicit length keeps the three zero bytes; without it the string would end at the first
  // of them.
  std::string out("GWPAL\0\0\0", 8);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) out.push_back(static_cast<char>(rgb[i][c]));
  return out;
}

// With width 6, the row 0 0 1 1 1 0 becomes 80 02 03 00 00, or 80 02 83 01 01 01 00 with literal
// set.
std::vector<uint8_t> EncodeChrRow(const ChrGlyph& g, int row, bool literal) {
  std::vector<uint8_t> out;
  int x = 0;
  while (x < g.width) {
    const bool set = g.At(x, row);
    int n = 0;
    while (x + n < g.width && g.At(x + n, row) == set && n < 127) ++n;
    if (!set) {
      // A skip that reaches the end of the row is left to the 0x00 code.
      if (x + n == g.width) break;
      out.push_back(0x80);
      out.push_back(static_cast<uint8_t>(n));
    } else if (literal) {
      out.push_back(static_cast<uint8_t>(0x80 + n));
      for (int i = 0; i < n; ++i) out.push_back(1);
    } else {
      out.push_back(static_cast<uint8_t>(n));
      out.push_back(0);
    }
    x += n;
  }
  // A final 0 is needed only when the loop stopped at a blank tail, or when there were no pixels
  // at all.
  if (x < g.width || g.width == 0) out.push_back(0);
  return out;
}

std::string EncodeChrFont(const std::vector<ChrGlyph>& glyphs, bool literal) {
  std::string table(512, '\0');
  std::string body;
  // The key is the whole record, size included, so equal rows of different widths stay apart.
  std::map<std::string, uint16_t> stored;
  ChrGlyph empty;
  for (int code = 0; code < 256; ++code) {
    const ChrGlyph& g = code < static_cast<int>(glyphs.size()) ? glyphs[code] : empty;
    std::string bytes;
    bytes.push_back(static_cast<char>(g.width & 0xFF));
    bytes.push_back(static_cast<char>(g.width >> 8));
    bytes.push_back(static_cast<char>(g.height & 0xFF));
    bytes.push_back(static_cast<char>(g.height >> 8));
    for (int r = 0; r < g.height; ++r) {
      auto row = EncodeChrRow(g, r, literal);
      bytes.append(row.begin(), row.end());
    }
    auto it = stored.find(bytes);
    uint16_t off;
    if (it != stored.end()) {
      off = it->second;
    } else {
      // Offsets count from the start of the file, so the first record is at 512, stored as 00 02.
      off = static_cast<uint16_t>(512 + body.size());
      stored.emplace(bytes, off);
      body += bytes;
    }
    table[2 * code] = static_cast<char>(off & 0xFF);
    table[2 * code + 1] = static_cast<char>(off >> 8);
  }
  return table + body;
}

std::vector<ChrGlyph> GeneratedGlyphs(int height) {
  std::vector<ChrGlyph> glyphs(256);
  for (int k = 0; k < 256; ++k) {
    ChrGlyph& g = glyphs[k];
    g.width = 3 + k % 4;
    g.height = height;
    g.pixels.assign(static_cast<size_t>(g.width) * height, 0);
    if (k == 32) continue;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < g.width; ++x) {
        // A frame on the left column and the top row, and the code's bits along the rows.
        const bool frame = x == 0 || y == 0;
        // Code 65 has bits 0 and 6, so pixel (1, 5) is set because 1 + 5 = 6.
        const bool bit = ((k >> ((x + y) % 8)) & 1) != 0;
        g.pixels[static_cast<size_t>(y) * g.width + x] = frame || bit ? 1 : 0;
      }
  }
  return glyphs;
}

}  // namespace gwtools
