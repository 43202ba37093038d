/*
 * Builds sprite data for tests and draws it with a plain pixel loop whose result can stand beside
 * a blitter's. CompressPicture makes a run-length body, DecodeBody opens such a body into one int
 * per pixel, and ReferenceDraw walks those ints, reading the body again only for edge marks. In a
 * body, 0 ends a row, 1 to 0x7F repeats the next byte, 0x80 skips as many pixels as the next byte
 * says, and higher codes precede code - 0x80 literals. The readers get no body length, so every
 * row must have its end code.
 */
#include "support/sprites/SpriteFixtures.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

std::vector<uint8_t> CompressPicture(const gwtools::SpritePicture& pic, uint8_t key) {
  // Room for two bytes a pixel and an end code per row: 4 by 3 pixels get 27 bytes. Rows are
  // packed back to back and the rest is trimmed.
  std::vector<uint8_t> body((size_t)(2 * pic.width + 1) * pic.height);
  size_t n = 0;
  for (int r = 0; r < pic.height; ++r)
    n += SpriteCompressRow(pic.pixels.data() + (size_t)r * pic.width, body.data() + n, pic.width,
                           key);
  body.resize(n);
  return body;
}

SpriteBuffer::SpriteBuffer(const std::vector<uint8_t>& record, bool odd) : shift_(odd ? 1 : 0) {
  bytes_.assign(record.size() + shift_, 0);
  memcpy(bytes_.data() + shift_, record.data(), record.size());
  SpriteSetSaveArea(get(), nullptr);
}

std::vector<int> DecodeBody(const uint8_t* b, int width, int height) {
  // Skips only move c and leave the -1 standing. With width 6, the bytes 03 05 80 02 81 07 00 give
  // 5, 5, 5, -1, -1, 7.
  std::vector<int> out((size_t)width * height, -1);
  for (int r = 0; r < height; ++r) {
    int c = 0;
    for (;;) {
      const uint8_t code = *b++;
      if (code == 0) break;
      if (code < 0x80) {
        const uint8_t colour = *b++;
        for (int i = 0; i < code; ++i, ++c) out[(size_t)r * width + c] = colour;
      } else if (code == 0x80) {
        c += *b++;
      } else {
        for (int i = 0; i < code - 0x80; ++i, ++c) out[(size_t)r * width + c] = *b++;
      }
    }
  }
  return out;
}

namespace {

// The columns of one row that DrawEdged marks: one pixel in from each end of every gap, none at
// the left end of the row's first skip code, none at the right end of a gap that ends the row.
std::vector<int> EdgeMarks(const uint8_t*& b, int width) {
  // b is the caller's pointer and ends on the next row's first code. A later gap of 5 at column 3
  // covers 3 to 7 and marks 4 and 6.
  std::vector<int> marks;
  int col = 0;
  bool first = true;
  for (;;) {
    const uint8_t code = *b++;
    if (code == 0) break;
    if (code < 0x80) {
      col += code;
      b++;
    } else if (code == 0x80) {
      const int c = *b++;
      if (!first) marks.push_back(c == 1 ? col : col + 1);
      first = false;
      if (col + c < width) marks.push_back(c == 1 ? col : col + c - 2);
      col += c;
    } else {
      col += code - 0x80;
      b += code - 0x80;
    }
  }
  return marks;
}

}  // namespace

RefResult ReferenceDraw(std::vector<uint8_t>& pixels, int portWidth, int portHeight, int pitch,
                        const Rect16& clip, const std::vector<int>& decoded, int width, int height,
                        int x, int y, int k, RefOp op, const uint8_t* remap, uint8_t colour,
                        const std::vector<uint8_t>& save, const RefExtra& extra) {
  RefResult res;
  int right = portWidth, bottom = portHeight;
  if (op == RefOp::CopyThrough) {
    right = std::min(right, extra.sourceWidth);
    bottom = std::min(bottom, extra.sourceHeight);
  }
  const int L = std::max<int>(clip.left, 0), R = std::min<int>(clip.right, right);
  const int T = std::max<int>(clip.top, 0), B = std::min<int>(clip.bottom, bottom);
  auto inside = [&](long long px, long long py) { return px >= L && px < R && py >= T && py < B; };
  // With step 3 the period is 4, so the fourth pixel is the first one painted. The cast comes
  // before the addition so that the largest int does not overflow.
  const int64_t period = extra.step < 1 ? 1 : (int64_t)extra.step + 1;
  int64_t counter = period;
  int budget = extra.budget;
  res.budget = budget;
  if (op == RefOp::DrawOnKeyLimited && budget <= 0) return res;
  const uint8_t* body = extra.body;
  size_t restored = 0;
  for (int sy = 0; sy < height; sy += k) {
    const long long py = (long long)y + sy / k;
    if (op == RefOp::DrawEdged) {
      // Runs even for rows outside the clip, because it is what moves `body` on to the next row.
      const std::vector<int> marks = EdgeMarks(body, width);
      for (int m : marks)
        if (inside((long long)x + m, py)) pixels[(size_t)py * pitch + (size_t)(x + m)] = extra.mark;
    }
    // Without restart the count runs on from row to row; transparent and clipped pixels do not
    // advance it.
    if (extra.restart) counter = period;
    for (int sx = 0; sx < width; sx += k) {
      const int v = decoded[(size_t)sy * width + sx];
      if (v < 0) continue;
      const long long px = (long long)x + sx / k;
      if (!inside(px, py)) continue;
      uint8_t& d = pixels[(size_t)py * pitch + (size_t)px];
      const uint8_t painted = remap ? remap[v] : (uint8_t)v;
      res.count++;
      switch (op) {
        case RefOp::Draw:
        case RefOp::DrawEdged: d = painted; break;
        case RefOp::DrawSave:
          res.save.push_back(d);
          d = painted;
          break;
        case RefOp::GrabUnder: res.save.push_back(d); break;
        // Saved bytes are used in walk order, so the save must come from a walk with the same
        // position, clip and sampling.
        case RefOp::Restore: d = save[restored++]; break;
        case RefOp::Fill:
        case RefOp::FillCount: d = remap ? remap[colour] : colour; break;
        case RefOp::DrawOnKey:
          if (d == extra.key) d = painted;
          break;
        case RefOp::DrawOnKeyLimited:
          if (d == extra.key) {
            d = painted;
            // Only pixels that match the key cost budget; the last one ends the whole draw,
            // mid-row if need be.
            if (--budget == 0) {
              res.budget = 0;
              return res;
            }
          }
          break;
        case RefOp::CopyThrough: {
          const uint8_t s = (*extra.source)[(size_t)py * extra.sourcePitch + (size_t)px];
          d = remap ? remap[s] : s;
          break;
        }
        case RefOp::DrawStipple:
          if (counter == 1) {
            d = painted;
            counter = period;
          } else {
            --counter;
          }
          break;
      }
    }
  }
  res.budget = budget;
  return res;
}

}  // namespace testsupport
