// The reference decoder works one pixel at a time into a copy of the block and commits it only
// when the block had all its bytes; every read goes through one bounded cursor.
#include "support/movie/MovieFrames.h"

#include <algorithm>
#include <cstring>

namespace testsupport::movie {

namespace {

// Reads the stream; past the end it yields 0 and remembers that it ran short.
struct Cursor {
  const uint8_t* p;
  size_t avail;
  size_t used = 0;
  uint8_t Next() {
    const uint8_t b = used < avail ? p[used] : 0;
    ++used;
    return b;
  }
};

// Plain arrays: the test code is built without optimisation, and the reference runs often.
struct Block {
  uint8_t px[8][8];
};
struct Four {
  uint8_t px[4];
};

// Pattern pixel k: bit pair (index >> (6 - 2k)) & 3 picks A, B, C or the next literal.
Four Pattern(Cursor& in, uint8_t index, uint8_t a, uint8_t b, uint8_t c) {
  Four four{};
  for (int k = 0; k < 4; ++k) {
    switch ((index >> (6 - 2 * k)) & 3) {
      case 0:
        four.px[k] = a;
        break;
      case 1:
        four.px[k] = b;
        break;
      case 2:
        four.px[k] = c;
        break;
      default:
        four.px[k] = in.Next();
        break;
    }
  }
  return four;
}

// Two-bit codes: 0 A, 1 B, 2 the last literal, 3 a new literal that becomes the last.
Four Code2(Cursor& in, uint8_t code, uint8_t a, uint8_t b, uint8_t& last) {
  Four four{};
  for (int k = 0; k < 4; ++k) {
    const int c = (code >> (6 - 2 * k)) & 3;
    if (c == 3) last = in.Next();
    four.px[k] = c == 0 ? a : c == 1 ? b : last;
  }
  return four;
}

void Put(Block& blk, int row, int x0, const Four& four) {
  for (int k = 0; k < 4; ++k) blk.px[row][x0 + k] = four.px[k];
}

// Half row h (0 to 15) is row h / 2, left half when h is even; it belongs to bit 15 - h.
int HalfRow(int h) { return h / 2; }
int HalfX(int h) { return (h % 2) * 4; }

void Decode(Cursor& in, Block& blk) {
  const uint8_t op = in.Next();
  switch (op) {
    case 0x00: {
      const uint8_t c = in.Next();
      memset(blk.px, c, sizeof blk.px);
      break;
    }
    case 0x04:
    case 0x08: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      const int mask = op == 0x08 ? in.Next() : 0xFF;
      for (int r = 0; r < 8; ++r) {
        if (mask >> (7 - r) & 1) {
          const uint8_t left = in.Next(), right = in.Next();
          Put(blk, r, 0, Pattern(in, left, a, b, c));
          Put(blk, r, 4, Pattern(in, right, a, b, c));
        } else {
          memset(blk.px[r], a, 8);
        }
      }
      break;
    }
    case 0x0C:
    case 0x10:
    case 0x30: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      int mask = in.Next();
      mask |= in.Next() << 8;
      for (int h = 0; h < 16; ++h) {
        if (mask >> (15 - h) & 1) {
          const uint8_t index = in.Next();
          Put(blk, HalfRow(h), HalfX(h), Pattern(in, index, a, b, c));
        } else if (op == 0x0C) {
          Put(blk, HalfRow(h), HalfX(h), {{a, a, a, a}});
        } else if (op == 0x10) {
          Four raw{};
          for (uint8_t& v : raw.px) v = in.Next();
          Put(blk, HalfRow(h), HalfX(h), raw);
        }
      }
      break;
    }
    case 0x14:
    case 0x18: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      int mask = in.Next();
      mask |= in.Next() << 8;
      for (int column = 0; column < 2; ++column) {
        const int bits = column == 0 ? mask >> 8 : mask & 0xFF;
        Four current = {{a, a, a, a}};
        uint8_t index = 0;
        for (int r = 0; r < 8; ++r) {
          const bool coded = bits >> (7 - r) & 1;
          if (coded) index = in.Next();
          if (coded || op == 0x18) current = Pattern(in, index, a, b, c);
          Put(blk, r, column * 4, current);
        }
      }
      break;
    }
    case 0x1C: {
      uint8_t colour[8] = {};
      for (int i = 1; i < 8; ++i) colour[i] = in.Next();
      for (int r = 0; r < 8; ++r) {
        uint32_t n = in.Next();
        n |= in.Next() << 8;
        n |= (uint32_t)in.Next() << 16;
        for (int k = 0; k < 8; ++k) {
          const int code = n >> (3 * k) & 7;
          blk.px[r][k] = code ? colour[code] : in.Next();
        }
      }
      break;
    }
    case 0x20: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      const int mask = in.Next();
      for (int r = 0; r < 8; ++r) {
        if (mask >> (7 - r) & 1) {
          const uint8_t left = in.Next();
          Put(blk, r, 0, Pattern(in, left, a, b, c));
          const uint8_t right = in.Next();
          Put(blk, r, 4, Pattern(in, right, a, b, c));
        } else {
          const uint8_t mono = in.Next();
          for (int k = 0; k < 8; ++k) blk.px[r][k] = (mono >> (7 - k) & 1) ? b : a;
        }
      }
      break;
    }
    case 0x24: {
      const uint8_t a = in.Next(), b = in.Next();
      uint8_t last = 0;
      for (int r = 0; r < 8; ++r) {
        const uint8_t first = in.Next(), second = in.Next();
        Put(blk, r, 0, Code2(in, first, a, b, last));
        Put(blk, r, 4, Code2(in, second, a, b, last));
      }
      break;
    }
    case 0x28: {
      const uint8_t a = in.Next(), b = in.Next();
      int mask = in.Next();
      mask |= in.Next() << 8;
      uint8_t last = 0;
      for (int h = 0; h < 16; ++h) {
        if (mask >> (15 - h) & 1) {
          const uint8_t code = in.Next();
          Put(blk, HalfRow(h), HalfX(h), Code2(in, code, a, b, last));
        } else {
          Put(blk, HalfRow(h), HalfX(h), {{a, a, a, a}});
        }
      }
      break;
    }
    default:  // 0x2C and every byte that is not an opcode: the block stays as it is
      break;
  }
}

}  // namespace

const uint8_t kOpcodes[13] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18,
                              0x1C, 0x20, 0x24, 0x28, 0x2C, 0x30};

size_t RefDecodeBlock(const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch, bool* cut) {
  Block blk;
  for (int r = 0; r < 8; ++r) memcpy(blk.px[r], out + r * pitch, 8);
  Cursor in{src, avail};
  Decode(in, blk);
  *cut = in.used > avail;
  if (!*cut)
    for (int r = 0; r < 8; ++r) memcpy(out + r * pitch, blk.px[r], 8);
  return in.used;
}

void GridOf(uint8_t type, int* columns, int* rows) {
  const bool half = type == 1 || type == 2, quarter = type == 4;
  *columns = half ? 40 : quarter ? 20 : 80;
  *rows = half ? 30 : quarter ? 15 : 60;
}

int RefDecodeFrame(const uint8_t* frame, size_t frameBytes, uint8_t* out, size_t outBytes) {
  if (frameBytes < 4) return 0;
  int columns, rows;
  GridOf(frame[2], &columns, &rows);
  if (frame[0] != columns || frame[1] != rows) return 0;
  const ptrdiff_t pitch = columns * 8;
  if ((size_t)pitch * rows * 8 > outBytes) return 0;
  size_t at = 4;
  for (int by = 0; by < rows; ++by)
    for (int bx = 0; bx < columns; ++bx) {
      bool cut = false;
      at += RefDecodeBlock(frame + at, frameBytes - at, out + by * 8 * pitch + bx * 8, pitch, &cut);
      if (cut) return 0;
    }
  return 1;
}

Bytes RandomBlock(std::mt19937& rng, uint8_t opcode) {
  Bytes block(128);
  block[0] = opcode;
  for (size_t i = 1; i < block.size(); ++i) block[i] = (uint8_t)rng();
  uint8_t scratch[64];
  bool cut = false;
  block.resize(RefDecodeBlock(block.data(), block.size(), scratch, 8, &cut));
  return block;
}

Bytes RandomFrame(std::mt19937& rng, uint8_t type, int skipPercent, int only) {
  int columns, rows;
  GridOf(type, &columns, &rows);
  Bytes frame = {(uint8_t)columns, (uint8_t)rows, type, 0};
  for (int i = 0; i < columns * rows; ++i) {
    uint8_t op;
    if (only >= 0)
      op = (uint8_t)only;
    else if ((int)(rng() % 100) < skipPercent)
      op = 0x2C;
    else
      do op = kOpcodes[rng() % 13];
      while (op == 0x2C);
    const Bytes block = RandomBlock(rng, op);
    frame.insert(frame.end(), block.begin(), block.end());
  }
  return frame;
}

Bytes Record(const Bytes& frame) {
  const uint32_t n = (uint32_t)frame.size();
  Bytes record(4 + frame.size());
  for (int i = 0; i < 4; ++i) record[i] = (uint8_t)(n >> (8 * i));
  std::copy(frame.begin(), frame.end(), record.begin() + 4);
  return record;
}

}  // namespace testsupport::movie
