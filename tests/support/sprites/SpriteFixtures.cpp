#include "support/sprites/SpriteFixtures.h"

#include <cstring>

namespace testsupport::sprites {

namespace {
uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}
void Put16At(std::vector<uint8_t>& v, size_t at, int32_t value) {
  v[at] = (uint8_t)value;
  v[at + 1] = (uint8_t)(value >> 8);
}
}  // namespace

Picture RandomPicture(uint32_t& seed, int width, int height, uint8_t key, int transparentPercent) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize((size_t)width * height);
  uint8_t run = 0;
  int left = 0;
  for (auto& px : p.pixels) {
    // Runs of one colour mixed with noise, so that every row code turns up.
    if (left == 0) {
      left = 1 + (int)(Next(seed) % 12);
      run = (int)(Next(seed) % 100) < transparentPercent ? key : (uint8_t)(Next(seed) % 256);
      if (run == key && (int)(Next(seed) % 100) >= transparentPercent) run ^= 1;
    }
    --left;
    px = (Next(seed) % 4 == 0 && run != key) ? (uint8_t)(Next(seed) % 256) : run;
  }
  return p;
}

std::vector<uint8_t> CompressPicture(const Picture& pic, uint8_t key) {
  std::vector<uint8_t> body((size_t)(2 * pic.width + 1) * pic.height);
  size_t n = 0;
  for (int r = 0; r < pic.height; ++r)
    n += SpriteCompressRow(pic.pixels.data() + (size_t)r * pic.width, body.data() + n, pic.width,
                           key);
  body.resize(n);
  return body;
}

std::vector<uint8_t> MakeRecord(const std::vector<uint8_t>& body, int width, int height, int16_t x,
                                int16_t y, int16_t user1, int16_t user2, bool junk) {
  std::vector<uint8_t> r(24 + body.size());
  Put16At(r, 0, x);
  Put16At(r, 2, y);
  Put16At(r, 4, width);
  Put16At(r, 6, height);
  Put16At(r, 8, user1);
  Put16At(r, 10, user2);
  const int32_t size = (int32_t)body.size();
  memcpy(r.data() + 12, &size, 4);
  memset(r.data() + 16, junk ? 0xA5 : 0, 8);
  memcpy(r.data() + 24, body.data(), body.size());
  return r;
}

SpriteBuffer::SpriteBuffer(const std::vector<uint8_t>& record, bool odd) : shift_(odd ? 1 : 0) {
  bytes_.assign(record.size() + shift_, 0);
  memcpy(bytes_.data() + shift_, record.data(), record.size());
  SpriteSetSaveArea(get(), nullptr);
}

void Put32(std::string& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = (char)(value >> (8 * i));
}

int32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)bytes[at + i] << (8 * i);
  return (int32_t)v;
}

std::string BuildBank(const std::vector<std::vector<uint8_t>>& records, const BankOptions& o) {
  const int32_t count = (int32_t)records.size();
  const int32_t indexOffset = 32 + o.gapBeforeIndex;
  const int32_t dataOffset = indexOffset + count * 8 + o.gapBeforeData;
  std::string data, index(count * 8, '\0');
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) data.append(o.gapBetween, '\x77');
    Put32(index, i * 8, (int32_t)data.size());
    Put32(index, i * 8 + 4, (int32_t)records[i].size());
    data.append(reinterpret_cast<const char*>(records[i].data()), records[i].size());
  }
  std::string bank(32, '\0');
  Put32(bank, 0, count);
  Put32(bank, 4, indexOffset);
  Put32(bank, 8, count * 8);
  Put32(bank, 12, dataOffset);
  Put32(bank, 16, (int32_t)data.size());
  bank.append(o.gapBeforeIndex, '\x55');
  bank += index;
  bank.append(o.gapBeforeData, '\x66');
  bank += data;
  return bank;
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

}  // namespace testsupport::sprites
