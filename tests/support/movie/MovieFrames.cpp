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
  // Counts the bytes asked for, not the bytes delivered, so used > avail afterwards means the
  // block was cut short.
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
  // Only code 3 moves the cursor, so the literals lie in pixel order. Index 0x1B is 00 01 10 11
  // and gives a, b, c and one literal.
  Four four{};
  for (int k = 0; k < 4; ++k) {
    switch ((index >> (6 - 2 * k)) & 3) {
      case 0: four.px[k] = a; break;
      case 1: four.px[k] = b; break;
      case 2: four.px[k] = c; break;
      default: four.px[k] = in.Next(); break;
    }
  }
  return four;
}

// Two-bit codes: 0 A, 1 B, 2 the last literal, 3 a new literal that becomes the last.
Four Code2(Cursor& in, uint8_t code, uint8_t a, uint8_t b, uint8_t& last) {
  Four four{};
  for (int k = 0; k < 4; ++k) {
    const int c = (code >> (6 - 2 * k)) & 3;
    // `last` belongs to the caller and carries over from one group of four to the next. Code 0xE4
    // is 11 10 01 00: it reads a literal, repeats it, then gives b and a.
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
// Half row 5 is row 2 from x 4, and its mask bit is 10.
int HalfX(int h) { return (h % 2) * 4; }

// Row rules of the other row tables: bit 7 - k of the index is pixel k.
void MaskRow(Cursor& in, uint8_t index, uint8_t a, uint8_t* row) {
  // Takes one literal for each set bit, so the row's length in the stream depends on its index.
  for (int k = 0; k < 8; ++k) row[k] = (index >> (7 - k) & 1) ? in.Next() : a;
}
void MonoRow(uint8_t index, uint8_t a, uint8_t b, uint8_t* row) {
  for (int k = 0; k < 8; ++k) row[k] = (index >> (7 - k) & 1) ? b : a;
}
void RunRow(Cursor& in, uint8_t index, uint8_t& current, uint8_t* row) {
  for (int k = 0; k < 8; ++k) {
    // A clear bit repeats the colour before it, even across a row boundary, because `current` is
    // the caller's.
    if (index >> (7 - k) & 1) current = in.Next();
    row[k] = current;
  }
}

// Applies one operation to blk and takes its operands from the cursor in stream order. It has no
// exit for a short stream: missing bytes read as 0, every loop is bounded by the 8x8 block, and
// the caller checks the cursor afterwards.
void Decode(Cursor& in, Op op, Block& blk) {
  switch (op) {
    case Op::Fill: {
      const uint8_t c = in.Next();
      memset(blk.px, c, sizeof blk.px);
      break;
    }
    case Op::Pattern:
    case Op::RowPattern: {
      // Declarators in one declaration are initialised left to right, so a, b and c come off the
      // stream in that order. Reads placed in one call's argument list would have no fixed order.
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      // Only RowPattern has a mask byte in the stream. Pattern takes none, and 0xFF makes all its
      // rows coded.
      const int mask = op == Op::RowPattern ? in.Next() : 0xFF;
      for (int r = 0; r < 8; ++r) {
        if (mask >> (7 - r) & 1) {
          // Both index bytes come before the literals of either half. RowMono differs: there each
          // index is followed at once by the literals of its own half.
          const uint8_t left = in.Next(), right = in.Next();
          Put(blk, r, 0, Pattern(in, left, a, b, c));
          Put(blk, r, 4, Pattern(in, right, a, b, c));
        } else {
          memset(blk.px[r], a, 8);
        }
      }
      break;
    }
    case Op::HalfPatternFill:
    case Op::HalfPatternRaw:
    case Op::HalfPatternSkip: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      int mask = in.Next();
      // The low byte comes first. Bytes 0x01, 0x80 make 0x8001, which codes half rows 0 and 15,
      // the top left and the bottom right.
      mask |= in.Next() << 8;
      for (int h = 0; h < 16; ++h) {
        // With a clear bit HalfPatternSkip takes neither branch below, so those four pixels keep
        // what the block held before and cost no bytes.
        if (mask >> (15 - h) & 1) {
          const uint8_t index = in.Next();
          Put(blk, HalfRow(h), HalfX(h), Pattern(in, index, a, b, c));
        } else if (op == Op::HalfPatternFill) {
          Put(blk, HalfRow(h), HalfX(h), {{a, a, a, a}});
        } else if (op == Op::HalfPatternRaw) {
          Four raw{};
          for (uint8_t& v : raw.px) v = in.Next();
          Put(blk, HalfRow(h), HalfX(h), raw);
        }
      }
      break;
    }
    case Op::ColumnRepeat:
    case Op::ColumnRepeatCodes: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      int mask = in.Next();
      mask |= in.Next() << 8;
      for (int column = 0; column < 2; ++column) {
        // The high byte of the mask serves the left column and the low byte the right, with row 0
        // at the top bit. The left column's operands all come before the right column's.
        const int bits = column == 0 ? mask >> 8 : mask & 0xFF;
        // Rows above the first coded one come out as a in both operations: ColumnRepeat puts this
        // start value, and ColumnRepeatCodes decodes index 0, which is four times code 0.
        Four current = {{a, a, a, a}};
        uint8_t index = 0;
        for (int r = 0; r < 8; ++r) {
          const bool coded = bits >> (7 - r) & 1;
          if (coded) index = in.Next();
          // On an uncoded row ColumnRepeat puts the same four pixels again, literals included.
          // ColumnRepeatCodes runs the old index again, so each code 3 in it takes a fresh
          // literal.
          if (coded || op == Op::ColumnRepeatCodes) current = Pattern(in, index, a, b, c);
          Put(blk, r, column * 4, current);
        }
      }
      break;
    }
    case Op::Code3: {
      // Entry 0 is never used as a colour, since code 0 stands for a literal; the stream holds
      // seven colours.
      uint8_t colour[8] = {};
      for (int i = 1; i < 8; ++i) colour[i] = in.Next();
      for (int r = 0; r < 8; ++r) {
        // Three bytes, low byte first, hold eight codes with pixel 0 in the lowest bits, the
        // reverse of the other operations. Bytes 0x0A, 0, 0 give pixel 0 code 2, pixel 1 code 1
        // and the other six pixels literals.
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
    case Op::RowMono: {
      const uint8_t a = in.Next(), b = in.Next(), c = in.Next();
      const int mask = in.Next();
      for (int r = 0; r < 8; ++r) {
        if (mask >> (7 - r) & 1) {
          const uint8_t left = in.Next();
          Put(blk, r, 0, Pattern(in, left, a, b, c));
          const uint8_t right = in.Next();
          Put(blk, r, 4, Pattern(in, right, a, b, c));
        } else {
          // A clear bit means a two-colour row: one index byte and no literals. The third colour
          // is read from the stream even when no row uses it.
          MonoRow(in.Next(), a, b, blk.px[r]);
        }
      }
      break;
    }
    case Op::Code2: {
      const uint8_t a = in.Next(), b = in.Next();
      // Lives for the whole block, across halves and rows; a code 2 before the first literal gives
      // 0.
      uint8_t last = 0;
      for (int r = 0; r < 8; ++r) {
        const uint8_t first = in.Next(), second = in.Next();
        Put(blk, r, 0, Code2(in, first, a, b, last));
        Put(blk, r, 4, Code2(in, second, a, b, last));
      }
      break;
    }
    case Op::HalfCode2: {
      const uint8_t a = in.Next(), b = in.Next();
      int mask = in.Next();
      mask |= in.Next() << 8;
      uint8_t last = 0;
      for (int h = 0; h < 16; ++h) {
        if (mask >> (15 - h) & 1) {
          const uint8_t code = in.Next();
          Put(blk, HalfRow(h), HalfX(h), Code2(in, code, a, b, last));
        } else {
          // An uncoded half leaves `last` alone, so a later code 2 can still repeat a literal from
          // before it.
          Put(blk, HalfRow(h), HalfX(h), {{a, a, a, a}});
        }
      }
      break;
    }
    case Op::MaskRows: {
      const uint8_t a = in.Next();
      for (int r = 0; r < 8; ++r) {
        const uint8_t index = in.Next();
        MaskRow(in, index, a, blk.px[r]);
      }
      break;
    }
    case Op::RowMask: {
      const uint8_t a = in.Next();
      const int mask = in.Next();
      for (int r = 0; r < 8; ++r) {
        if (mask >> (7 - r) & 1) {
          const uint8_t index = in.Next();
          MaskRow(in, index, a, blk.px[r]);
        } else {
          memset(blk.px[r], a, 8);
        }
      }
      break;
    }
    case Op::MaskMono: {
      const uint8_t a = in.Next(), b = in.Next();
      const int mask = in.Next();
      for (int r = 0; r < 8; ++r) {
        // Each row has an index byte whatever its mask bit says; the bit only chooses whether set
        // index bits mean literals or b.
        const uint8_t index = in.Next();
        if (mask >> (7 - r) & 1)
          MaskRow(in, index, a, blk.px[r]);
        else
          MonoRow(index, a, b, blk.px[r]);
      }
      break;
    }
    case Op::RunRows: {
      // Pixels before the first set bit of the block are 0.
      uint8_t current = 0;
      for (int r = 0; r < 8; ++r) {
        const uint8_t index = in.Next();
        RunRow(in, index, current, blk.px[r]);
      }
      break;
    }
    case Op::Skip:
    case Op::None: break;
  }
}

// Runs one block on a copy of it and commits the copy when the block had its bytes: `op` given,
// or, with a table, read as an opcode byte b and taken from entry b / 4 of its `entries` (none
// for the other bytes). Returns the bytes taken.
size_t RunBlock(Op op, const Op* table, int entries, const uint8_t* src, size_t avail, uint8_t* out,
                ptrdiff_t pitch, bool* cut) {
  Block blk;
  // The copy must start from the present pixels, because Skip, None and HalfPatternSkip leave some
  // or all of them as they are and the whole copy is written back.
  for (int r = 0; r < 8; ++r) memcpy(blk.px[r], out + r * pitch, 8);
  Cursor in{src, avail};
  if (table) {
    const uint8_t opcode = in.Next();
    // Byte 0x2C is entry 11. With 13 entries, 0x34 (entry 13) and 0x2D (not a multiple of 4) both
    // become None and take just the opcode byte.
    op = (opcode & 3) == 0 && opcode / 4 < entries ? table[opcode / 4] : Op::None;
  }
  Decode(in, op, blk);
  *cut = in.used > avail;
  // A block that ends exactly at avail is complete. When it is cut, the returned count is larger
  // than avail, so a caller must test *cut before it uses the count to move on.
  if (!*cut)
    for (int r = 0; r < 8; ++r) memcpy(out + r * pitch, blk.px[r], 8);
  return in.used;
}

// The movie stream reaches the first 13 entries of kOpcodeTableOps; the 320 x 200 stream has a
// table of its own.
constexpr int kMovieEntries = 13;
constexpr Op k320Ops[11] = {
    Op::Fill,       Op::MaskRows,        Op::RowMask,        Op::MaskMono, Op::Pattern,
    Op::RowPattern, Op::HalfPatternFill, Op::HalfPatternRaw, Op::RunRows,  Op::ColumnRepeatCodes,
    Op::Skip};

// A frame of `blocks` random blocks of `opcodes` behind its length word.
Bytes RandomBlocks(std::mt19937& rng, int blocks, const uint8_t* opcodes, int count, uint8_t skip,
                   int skipPercent, int only, Bytes (*block)(std::mt19937&, uint8_t)) {
  // The first four bytes are held for the length word, which can be filled in only when all blocks
  // are there.
  Bytes frame(4, 0);
  for (int i = 0; i < blocks; ++i) {
    // A fixed opcode draws no random number here. Otherwise one draw decides on a skip and further
    // draws repeat until another opcode comes up, so `opcodes` must hold one that differs from
    // `skip`.
    uint8_t op;
    if (only >= 0)
      op = (uint8_t)only;
    else if ((int)(rng() % 100) < skipPercent)
      op = skip;
    else
      do op = opcodes[rng() % count];
      while (op == skip);
    const Bytes b = block(rng, op);
    frame.insert(frame.end(), b.begin(), b.end());
  }
  const uint32_t n = (uint32_t)frame.size() - 4;
  // Low byte first, and without the word itself: 300 bytes of blocks give 0x2C, 0x01, 0, 0.
  for (int i = 0; i < 4; ++i) frame[i] = (uint8_t)(n >> (8 * i));
  return frame;
}

// A random block of the opcode, measured with the stream's table.
Bytes MeasuredBlock(std::mt19937& rng, uint8_t opcode, const Op* table, int entries) {
  // Enough for the longest block: Code3 with all codes 0 takes 1 + 7 + 8 * (3 + 8) = 96 bytes.
  Bytes block(128);
  block[0] = opcode;
  for (size_t i = 1; i < block.size(); ++i) block[i] = (uint8_t)rng();
  uint8_t scratch[64];
  bool cut = false;
  // Decoding finds how many operands the random masks and indices ask for, and the block is cut to
  // that. The pixels in scratch are thrown away.
  block.resize(RunBlock(Op::None, table, entries, block.data(), block.size(), scratch, 8, &cut));
  return block;
}

// The length word of a headerless frame, and whether it fits in frameBytes.
bool LengthFits(const uint8_t* frame, size_t frameBytes, uint32_t* length) {
  // Must come first: it covers the four reads and keeps frameBytes - 4 from wrapping round.
  if (frameBytes < 4) return false;
  *length = (uint32_t)frame[0] | (uint32_t)frame[1] << 8 | (uint32_t)frame[2] << 16 |
            (uint32_t)frame[3] << 24;
  return *length <= frameBytes - 4;
}

}  // namespace

// All are multiples of 4, so opcode / 4 is the table entry. The header's extern declaration gives
// these const arrays external linkage.
const uint8_t kOpcodes[13] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18,
                              0x1C, 0x20, 0x24, 0x28, 0x2C, 0x30};
const uint8_t kOpcodes320[11] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20, 0x24, 0x28};

const Op kOpcodeTableOps[kTableEntries] = {
    // 0x00 to 0x30, the movie stream's opcodes
    Op::Fill, Op::Pattern, Op::RowPattern, Op::HalfPatternFill, Op::HalfPatternRaw,
    Op::ColumnRepeat, Op::ColumnRepeatCodes, Op::Code3, Op::RowMono, Op::Code2, Op::HalfCode2,
    Op::Skip, Op::HalfPatternSkip,
    // 0x34 to 0x68
    Op::Fill, Op::Pattern, Op::Skip, Op::MaskRows, Op::RowMask, Op::MaskMono, Op::RowPattern,
    Op::HalfPatternFill, Op::HalfPatternRaw, Op::RunRows, Op::ColumnRepeat, Op::ColumnRepeatCodes,
    Op::Code3, Op::RowMono};

size_t RefDecodeBlock(const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch, bool* cut) {
  return RunBlock(Op::None, kOpcodeTableOps, kMovieEntries, src, avail, out, pitch, cut);
}

size_t RefDecodeBlock320(const uint8_t* src, size_t avail, uint8_t* out, bool* cut) {
  return RunBlock(Op::None, k320Ops, 11, src, avail, out, 320, cut);
}

size_t RefDecodeOp(Op op, const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch,
                   bool* cut) {
  // Without a table no opcode byte is read, so src starts at the operands and the count leaves the
  // opcode out.
  return RunBlock(op, nullptr, 0, src, avail, out, pitch, cut);
}

size_t RefRow(RowKind kind, uint8_t index, uint8_t a, uint8_t b, uint8_t* current,
              const uint8_t* literals, uint8_t out[8]) {
  // Eight pixels take at most eight literals. Mono takes none and returns 0, and only Run touches
  // *current.
  Cursor in{literals, 8};
  switch (kind) {
    case RowKind::Mask: MaskRow(in, index, a, out); break;
    case RowKind::Mono: MonoRow(index, a, b, out); break;
    case RowKind::Run: RunRow(in, index, *current, out); break;
  }
  return in.used;
}

// Types 1 and 2 are 320 x 240 pixels and type 4 is 160 x 120; any other value, unknown ones
// included, gets the full 640 x 480.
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
  // Rows are packed without padding, so an 80 by 60 grid needs 640 * 480 = 307200 bytes.
  if ((size_t)pitch * rows * 8 > outBytes) return 0;
  size_t at = 4;
  for (int by = 0; by < rows; ++by)
    for (int bx = 0; bx < columns; ++bx) {
      bool cut = false;
      // `at` never passes frameBytes, since a cut block returns first, so the subtraction cannot
      // wrap. At the very end avail is 0 and even a Skip is cut for want of its opcode.
      at += RefDecodeBlock(frame + at, frameBytes - at, out + by * 8 * pitch + bx * 8, pitch, &cut);
      if (cut) return 0;
    }
  return 1;
}

uint32_t RefDecodeBanked(const uint8_t* frame, size_t frameBytes, uint8_t* image) {
  uint32_t length = 0;
  if (!LengthFits(frame, frameBytes, &length)) return 0;
  size_t at = 4;
  // Blocks are bounded by the length word, not by frameBytes, so bytes behind the named length are
  // not read.
  const size_t end = 4 + (size_t)length;
  for (int by = 0; by < 60; ++by)
    for (int bx = 0; bx < 80; ++bx) {
      bool cut = false;
      at += RefDecodeBlock(frame + at, end - at, image + by * 8 * 640 + bx * 8, 640, &cut);
      if (cut) return 0;
    }
  // Cannot be 0 here: 4800 blocks take at least an opcode byte each.
  return length;
}

uint32_t RefDecodeFrame320(const uint8_t* frame, size_t frameBytes, uint8_t* out, size_t outBytes,
                           int* keyWaits) {
  uint32_t length = 0;
  if (outBytes < 64000 || !LengthFits(frame, frameBytes, &length)) return 0;
  size_t at = 4;
  const size_t end = 4 + (size_t)length;
  for (int by = 0; by < 25; ++by)
    for (int bx = 0; bx < 40; ++bx) {
      bool cut = false;
      // `at` may equal `end` when the blocks run out early, and then frame[at] must not be read.
      // The 0 is a filler, as the decode below reports the cut.
      const uint8_t opcode = at < end ? frame[at] : 0;
      at += RefDecodeBlock320(frame + at, end - at, out + by * 2560 + bx * 8, &cut);
      if (cut) return 0;
      // Comes after the cut test so that only decoded blocks count. It adds to the caller's value
      // without resetting it, and the count stays when a later block fails.
      if (opcode == 0x24 && keyWaits) ++*keyWaits;
    }
  return length;
}

Bytes RandomBlock(std::mt19937& rng, uint8_t opcode) {
  return MeasuredBlock(rng, opcode, kOpcodeTableOps, kMovieEntries);
}

Bytes RandomBlock320(std::mt19937& rng, uint8_t opcode) {
  return MeasuredBlock(rng, opcode, k320Ops, 11);
}

Bytes RandomFrame(std::mt19937& rng, uint8_t type, int skipPercent, int only) {
  int columns, rows;
  GridOf(type, &columns, &rows);
  Bytes frame =
      RandomBlocks(rng, columns * rows, kOpcodes, 13, 0x2C, skipPercent, only, RandomBlock);
  // The header takes the place of the length word that RandomBlocks wrote; both are four bytes, so
  // the blocks stay where they are.
  frame[0] = (uint8_t)columns, frame[1] = (uint8_t)rows, frame[2] = type, frame[3] = 0;
  return frame;
}

Bytes RandomBankedFrame(std::mt19937& rng, int skipPercent, int only) {
  return RandomBlocks(rng, 80 * 60, kOpcodes, 13, 0x2C, skipPercent, only, RandomBlock);
}

Bytes RandomFrame320(std::mt19937& rng, int skipPercent, int only) {
  return RandomBlocks(rng, 40 * 25, kOpcodes320, 11, 0x28, skipPercent, only, RandomBlock320);
}

Bytes BankedAsRecord(const Bytes& banked) {
  Bytes frame = {80, 60, 0, 0};
  // Drops the banked length word, so `banked` must hold at least four bytes.
  frame.insert(frame.end(), banked.begin() + 4, banked.end());
  return Record(frame);
}

Bytes Record(const Bytes& frame) {
  // Counts the frame with its header but not the size word itself.
  const uint32_t n = (uint32_t)frame.size();
  Bytes record(4 + frame.size());
  for (int i = 0; i < 4; ++i) record[i] = (uint8_t)(n >> (8 * i));
  std::copy(frame.begin(), frame.end(), record.begin() + 4);
  return record;
}

}  // namespace testsupport::movie
