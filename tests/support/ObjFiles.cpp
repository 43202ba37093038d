/*
 * Encodes sprites as row codes and packs them behind an offset table. BuildObjFile gathers headers
 * and rows in one body, noting where each sprite starts, then puts the table in front.
 */
#include "ObjFiles.h"

namespace testsupport {

namespace {
void Put16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
}  // namespace

std::vector<uint8_t> EncodeObjRows(const ObjSprite& o) {
  std::vector<uint8_t> out;
  for (int y = 0; y < o.height; ++y) {
    const uint8_t* row = o.pixels.data() + static_cast<size_t>(y) * o.width;
    auto same = [&](int x, int limit) {
      int n = 1;
      while (x + n < o.width && n < limit && row[x + n] == row[x]) ++n;
      return n;
    };
    for (int x = 0; x < o.width;) {
      if (row[x] == o.key) {
        const int n = same(x, 255);
        out.push_back(0x80);
        out.push_back(static_cast<uint8_t>(n));
        x += n;
      } else if (const int run = same(x, 127); run >= 3) {
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(row[x]);
        x += run;
      } else {
        // Stops before a key pixel or a run of three: 5 5 7 7 7 becomes 82 05 05, then 03 07. At
        // least one pixel is taken, so the code never equals the skip's 0x80.
        int n = 0;
        while (x + n < o.width && n < 127 && row[x + n] != o.key && (n == 0 || same(x + n, 3) < 3))
          ++n;
        out.push_back(static_cast<uint8_t>(0x80 + n));
        out.insert(out.end(), row + x, row + x + n);
        x += n;
      }
    }
    out.push_back(0);
  }
  return out;
}

std::string BuildObjFile(const std::vector<ObjSprite>& sprites) {
  std::string body;
  std::vector<uint32_t> offsets;
  // Offsets count from the file's start: with two sprites the first is 8.
  const uint32_t table = static_cast<uint32_t>(4 * sprites.size());
  for (const ObjSprite& o : sprites) {
    offsets.push_back(table + static_cast<uint32_t>(body.size()));
    Put16(body, o.x);
    Put16(body, o.y);
    Put16(body, o.width);
    Put16(body, o.height);
    Put16(body, 0);
    const std::vector<uint8_t> rows = EncodeObjRows(o);
    body.append(rows.begin(), rows.end());
  }
  std::string out;
  for (uint32_t off : offsets) {
    Put16(out, static_cast<int>(off & 0xFFFF));
    Put16(out, static_cast<int>(off >> 16));
  }
  return out + body;
}

}  // namespace testsupport
