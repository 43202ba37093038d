// Sprite records and bank files.
#include "SpriteBanks.h"

#include <cstring>

namespace gwtools {

namespace {

// Makes test sprites in steps: random pixels become a run-length body, the body gets a 24-byte
// header, and the records are joined behind an index into a bank. The picture and the encoder must
// be given the same key, and the record the picture's own width and height, as nothing checks that
// they agree. The only state is the caller's seed, which moves on with each number drawn, so the
// order of the draws decides the picture.
uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  // The low 8 bits are dropped because they repeat after at most 256 steps.
  return s >> 8;
}

// Keeps the low 16 bits, so -2 is stored as FE FF. Both bytes must already exist in v.
void Put16At(std::vector<uint8_t>& v, size_t at, int32_t value) {
  v[at] = static_cast<uint8_t>(value);
  v[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Pixels from `from` on that equal the first, at most `limit`.
int RunOf(const uint8_t* row, int from, int width, int limit) {
  int n = 1;
  while (from + n < width && n < limit && row[from + n] == row[from]) ++n;
  return n;
}

}  // namespace

SpritePicture RandomSpritePicture(uint32_t& seed, int width, int height, uint8_t key,
                                  int transparentPercent) {
  SpritePicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height);
  uint8_t run = 0;
  int left = 0;
  // The pixels are filled as one sequence, so a run may continue into the next row.
  for (auto& px : p.pixels) {
    if (left == 0) {
      left = 1 + static_cast<int>(Next(seed) % 12);
      run = static_cast<int>(Next(seed) % 100) < transparentPercent
                ? key
                : static_cast<uint8_t>(Next(seed) % 256);
      if (run == key && static_cast<int>(Next(seed) % 100) >= transparentPercent) run ^= 1;
    }
    --left;
    // About a quarter of the pixels outside key runs get a colour of their own; key runs stay
    // unbroken.
    px = (Next(seed) % 4 == 0 && run != key) ? static_cast<uint8_t>(Next(seed) % 256) : run;
  }
  return p;
}

std::vector<uint8_t> EncodeSpriteBody(const SpritePicture& pic, uint8_t key) {
  std::vector<uint8_t> body;
  for (int r = 0; r < pic.height; ++r) {
    const uint8_t* row = pic.pixels.data() + static_cast<size_t>(r) * pic.width;
    int x = 0;
    while (x < pic.width) {
      // The key is tested before equal runs, or transparent pixels would be written as a fill. 300
      // of them become 80 FF 80 2D, skips of 255 and 45.
      if (row[x] == key) {
        const int n = RunOf(row, x, pic.width, 255);
        body.push_back(0x80);
        body.push_back(static_cast<uint8_t>(n));
        x += n;
        continue;
      }
      // The limit of 127 keeps fill codes below 0x80, the skip code.
      const int same = RunOf(row, x, pic.width, 127);
      if (same >= 2) {
        body.push_back(static_cast<uint8_t>(same));
        body.push_back(row[x]);
        x += same;
        continue;
      }
      // A literal up to the next key pixel or the next pair of equal pixels.
      int n = 1;
      // With key 0 the row 5 7 7 stops the literal after the 5 and gives 81 05, 02 07, 00.
      while (x + n < pic.width && n < 127 && row[x + n] != key &&
             !(x + n + 1 < pic.width && row[x + n + 1] == row[x + n]))
        ++n;
      // n is at least 1, so the code lies in 0x81..0xFF and cannot be taken for a skip.
      body.push_back(static_cast<uint8_t>(0x80 + n));
      body.insert(body.end(), row + x, row + x + n);
      x += n;
    }
    body.push_back(0);
  }
  return body;
}

std::vector<uint8_t> MakeSpriteRecord(const std::vector<uint8_t>& body, int width, int height,
                                      int16_t x, int16_t y, int16_t user1, int16_t user2,
                                      bool junk) {
  std::vector<uint8_t> r(24 + body.size());
  Put16At(r, 0, x);
  Put16At(r, 2, y);
  Put16At(r, 4, width);
  Put16At(r, 6, height);
  Put16At(r, 8, user1);
  Put16At(r, 10, user2);
  const int32_t size = static_cast<int32_t>(body.size());
  // The size covers the body alone, without the 24 header bytes.
  for (int i = 0; i < 4; ++i) r[12 + i] = static_cast<uint8_t>(size >> (8 * i));
  memset(r.data() + 16, junk ? 0xA5 : 0, 8);
  // An empty vector may return a null pointer, which memcpy must not get even for 0 bytes.
  if (!body.empty()) memcpy(r.data() + 24, body.data(), body.size());
  return r;
}

// Overwrites four bytes in place; the string must already reach at + 4.
void PutLe32(std::string& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

int32_t GetLe32(const std::string& bytes, size_t at) {
  // Unsigned, and each char passes through uint8_t, so that bytes from 0x80 up do not spread their
  // sign over the higher ones.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

std::string BuildSpriteBank(const std::vector<std::vector<uint8_t>>& records,
                            const SpriteBankOptions& o) {
  const int32_t count = static_cast<int32_t>(records.size());
  const int32_t indexOffset = 32 + o.gapBeforeIndex;
  // With two records and no gaps the index starts at 32 and the data at 48.
  const int32_t dataOffset = indexOffset + count * 8 + o.gapBeforeData;
  std::string data, index(static_cast<size_t>(count) * 8, '\0');
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) data.append(o.gapBetween, '\x77');
    // Offsets count from the start of the data, not of the file, and include the gaps. Records of
    // 30 and 40 bytes with a gap of 3 get offsets 0 and 33, and the data size is 73.
    PutLe32(index, static_cast<size_t>(i) * 8, static_cast<int32_t>(data.size()));
    PutLe32(index, static_cast<size_t>(i) * 8 + 4, static_cast<int32_t>(records[i].size()));
    data.append(reinterpret_cast<const char*>(records[i].data()), records[i].size());
  }
  // Bytes 20 to 31 of the header stay zero.
  std::string bank(32, '\0');
  PutLe32(bank, 0, count);
  PutLe32(bank, 4, indexOffset);
  PutLe32(bank, 8, count * 8);
  PutLe32(bank, 12, dataOffset);
  PutLe32(bank, 16, static_cast<int32_t>(data.size()));
  // Gaps must not be negative, as they turn into unsigned lengths here. Each kind has its own
  // filler byte, which tells them apart in a dump.
  bank.append(o.gapBeforeIndex, '\x55');
  bank += index;
  bank.append(o.gapBeforeData, '\x66');
  bank += data;
  return bank;
}

}  // namespace gwtools
