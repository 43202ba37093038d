#include "support/sprites/SpriteFixtures.h"

#include <cstring>

namespace testsupport {

std::vector<uint8_t> CompressPicture(const gwtools::SpritePicture& pic, uint8_t key) {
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

RefResult ReferenceDraw(std::vector<uint8_t>& pixels, int portWidth, int portHeight, int pitch,
                        const Rect16& clip, const std::vector<int>& decoded, int width,
                        int height, int x, int y, int k, RefOp op, const uint8_t* remap,
                        uint8_t colour, const std::vector<uint8_t>& save) {
  RefResult res;
  const int L = std::max<int>(clip.left, 0), R = std::min<int>(clip.right, portWidth);
  const int T = std::max<int>(clip.top, 0), B = std::min<int>(clip.bottom, portHeight);
  size_t restored = 0;
  for (int sy = 0; sy < height; sy += k) {
    for (int sx = 0; sx < width; sx += k) {
      const int v = decoded[(size_t)sy * width + sx];
      if (v < 0) continue;
      const long long px = (long long)x + sx / k, py = (long long)y + sy / k;
      if (px < L || px >= R || py < T || py >= B) continue;
      uint8_t& d = pixels[(size_t)py * pitch + (size_t)px];
      res.count++;
      switch (op) {
        case RefOp::Draw:
          d = remap ? remap[v] : (uint8_t)v;
          break;
        case RefOp::DrawSave:
          res.save.push_back(d);
          d = remap ? remap[v] : (uint8_t)v;
          break;
        case RefOp::Restore:
          d = save[restored++];
          break;
        case RefOp::Fill:
        case RefOp::FillCount:
          d = remap ? remap[colour] : colour;
          break;
      }
    }
  }
  return res;
}

}  // namespace testsupport
