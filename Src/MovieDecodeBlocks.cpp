// The block operations: the thirteen opcodes of the movie stream and the four over the other row
// tables. Each writes the 8 rows of one 8x8 block a pitch apart (gDestPitch, or a constant for the
// decoders whose pitch is fixed), four pixels to a 32-bit store wherever the rule allows, and
// leaves the stream right behind its operands.
#include <bit>
#include <cstring>

#include "Src/MovieDecode.h"

namespace {

inline void Store4(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big)
    v = (v >> 24) | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | (v << 24);
  memcpy(p, &v, sizeof v);
}

inline void Store8(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) {
    Store4(p, (uint32_t)v);
    Store4(p + 4, (uint32_t)(v >> 32));
  } else {
    memcpy(p, &v, sizeof v);
  }
}

// The pitch of the output: a constant of the code, or gDestPitch for Pitch 0.
template <int Pitch>
inline ptrdiff_t PitchOf() {
  if constexpr (Pitch != 0)
    return Pitch;
  else
    return gDestPitch;
}

constexpr uint32_t Repeat4(uint8_t c) { return c * 0x01010101u; }
constexpr uint64_t Repeat8(uint8_t c) { return c * 0x0101010101010101ull; }

// Byte k of entry m is 0xFF when bit 7 - k of m is set: the pixel mask of a mono row.
constexpr std::array<uint64_t, 256> MakeMonoMasks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned m = 0; m < 256; ++m)
    for (unsigned k = 0; k < 8; ++k)
      if (m & (0x80u >> k)) masks[m] |= 0xFFull << (8 * k);
  return masks;
}
constexpr std::array<uint64_t, 256> kMonoMasks = MakeMonoMasks();

// The four pixels of pattern `index`, reading its literals from src.
inline uint32_t Quad(const uint8_t*& src, uint8_t index, uint32_t colours) {
  const RowResult r = QuadPatterns[index](src, nullptr, colours);
  src = r.src;
  return r.value;
}

// A row of BlockPattern: both index bytes first, then the literals of each pattern in turn.
inline const uint8_t* PatternRow(const uint8_t* src, uint8_t* row, uint32_t colours) {
  const uint8_t left = src[0], right = src[1];
  src += 2;
  Store4(row, Quad(src, left, colours));
  Store4(row + 4, Quad(src, right, colours));
  return src;
}

// A, B and C, packed as the row routines take them.
inline uint32_t ReadColours(const uint8_t* src) { return PackColours(src[0], src[1], src[2]); }

// The 16-bit little-endian mask that follows the colours.
inline unsigned ReadMask16(const uint8_t* src) { return (unsigned)src[0] | (unsigned)src[1] << 8; }

// A, B, C and the 16-bit mask behind them, with which the half-row and column opcodes begin.
struct MaskedColours {
  uint32_t colours;
  unsigned mask;
};
inline MaskedColours ReadMaskedColours(const uint8_t*& src) {
  const MaskedColours head = {ReadColours(src), ReadMask16(src + 3)};
  src += 5;
  return head;
}

// What a half row whose mask bit is 0 becomes.
enum class HalfZero { Fill, Raw, Keep };

// The index byte of a half row or row under a mask bit, without a jump on the bit: a coded one
// takes the next stream byte, an uncoded one reads the byte before (always read already) and
// takes `otherwise` instead. Pattern 0x00 is A A A A and 0xFF four literals, so that the uncoded
// rows of the fill and raw opcodes run the same pattern code as the coded ones.
inline uint8_t IndexUnderMask(const uint8_t*& src, unsigned coded, uint8_t otherwise) {
  const unsigned keep = 0u - coded;
  const uint8_t index = (uint8_t)((src[(ptrdiff_t)coded - 1] & keep) | (otherwise & ~keep));
  src += coded;
  return index;
}

// The three half-row pattern opcodes: A, B, C, the half-row mask, then per half row (row 0 left,
// row 0 right, ... row 7 right; half row h belongs to bit 15 - h) a pattern or its zero case.
template <int Pitch, HalfZero Zero>
inline const uint8_t* HalfPatternBlock(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const auto [colours, mask] = ReadMaskedColours(src);
  for (int h = 0; h < 16; ++h) {
    uint8_t* half = out + (h >> 1) * pitch + (h & 1) * 4;
    const unsigned coded = (mask >> (15 - h)) & 1;
    if constexpr (Zero == HalfZero::Keep) {
      if (coded) {
        const uint8_t index = *src++;
        Store4(half, Quad(src, index, colours));
      }
    } else {
      const uint8_t index = IndexUnderMask(src, coded, Zero == HalfZero::Fill ? 0x00 : 0xFF);
      Store4(half, Quad(src, index, colours));
    }
  }
  return src;
}

// The two column opcodes: A, B, C, the column mask (second byte the left column, first byte the
// right one, bit 7 - r for row r), then the left column's rows, then the right column's. A row
// whose bit is 1 brings a new pattern index; a row whose bit is 0 repeats the column's pixels
// (Codes false) or expands the column's index again with fresh literals (Codes true).
template <int Pitch, bool Codes>
inline const uint8_t* ColumnBlock(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const auto [colours, mask] = ReadMaskedColours(src);
  for (int column = 0; column < 2; ++column) {
    const unsigned bits = column == 0 ? mask >> 8 : mask & 0xFF;
    uint8_t* p = out + column * 4;
    uint32_t pixels = Repeat4((uint8_t)colours);
    uint8_t index = 0;
    for (int r = 0; r < 8; ++r, p += pitch) {
      const bool coded = bits & (0x80u >> r);
      if (coded) index = *src++;
      if (Codes || coded) pixels = Quad(src, index, colours);
      Store4(p, pixels);
    }
  }
  return src;
}

// BlockCode2Quad without a jump on the codes, which vary from pixel to pixel: every pixel reads
// the byte at src - 1 + fresh (the byte before src has always been read: the code byte or an
// earlier literal) and keeps it only when its code is 3; the pixel is then picked out of A, B and
// the last literal by shifting.
inline uint32_t Code2Quad(const uint8_t*& src, unsigned code, uint32_t ab, uint8_t& last) {
  const uint8_t* s = src;
  uint32_t held = last;
  uint32_t pixels = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned c = (code >> (6 - 2 * k)) & 3;
    const unsigned fresh = c == 3;
    const uint32_t keep = 0u - fresh;
    held = (s[(ptrdiff_t)fresh - 1] & keep) | (held & ~keep);
    s += fresh;
    const uint32_t choices = ab | held << 16 | held << 24;
    pixels |= (choices >> (8 * c) & 0xFF) << (8 * k);
  }
  src = s;
  last = (uint8_t)held;
  return pixels;
}

}  // namespace

uint32_t BlockCode2Quad(const uint8_t*& src, uint8_t code, uint8_t a, uint8_t b, uint8_t& last) {
  return Code2Quad(src, code, PackColours(a, b, 0), last);
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockFill(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint64_t fill = Repeat8(src[0]);
  for (int r = 0; r < 8; ++r) Store8(out + r * pitch, fill);
  return src + 1;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockPattern(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = ReadColours(src);
  src += 3;
  for (int r = 0; r < 8; ++r) src = PatternRow(src, out + r * pitch, colours);
  return src;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockRowPattern(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = ReadColours(src);
  const uint64_t fill = Repeat8(src[0]);
  const unsigned mask = src[3];
  src += 4;
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = out + r * pitch;
    if (mask & (0x80u >> r))
      src = PatternRow(src, row, colours);
    else
      Store8(row, fill);
  }
  return src;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockHalfPatternFill(const uint8_t* src, uint8_t* out) {
  return HalfPatternBlock<Pitch, HalfZero::Fill>(src, out);
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockHalfPatternRaw(const uint8_t* src, uint8_t* out) {
  return HalfPatternBlock<Pitch, HalfZero::Raw>(src, out);
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockColumnRepeat(const uint8_t* src, uint8_t* out) {
  return ColumnBlock<Pitch, false>(src, out);
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockColumnRepeatCodes(const uint8_t* src, uint8_t* out) {
  return ColumnBlock<Pitch, true>(src, out);
}

// Seven colours, then per row three code bytes (a 24-bit little-endian number, 3 bits a pixel
// from the lowest up) and the row's literals: code 0 is the next literal, 1 to 7 the colours.
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockCode3(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  uint8_t colour[8];
  memcpy(colour + 1, src, 7);
  src += 7;
  for (int r = 0; r < 8; ++r) {
    uint32_t codes = (uint32_t)src[0] | (uint32_t)src[1] << 8 | (uint32_t)src[2] << 16;
    src += 3;
    uint8_t* row = out + r * pitch;
    for (int k = 0; k < 8; ++k, codes >>= 3) {
      const unsigned c = codes & 7;
      row[k] = c ? colour[c] : *src++;
    }
  }
  return src;
}

// Rows whose mask bit is 1 are patterned, each index right before its own literals; the others
// are two-colour rows of one mono byte (bit 7 - k set: pixel k is B, else A).
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockRowMono(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = ReadColours(src);
  const uint64_t a = Repeat8(src[0]), b = Repeat8(src[1]);
  const unsigned mask = src[3];
  src += 4;
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = out + r * pitch;
    if (mask & (0x80u >> r)) {
      const uint8_t left = *src++;
      Store4(row, Quad(src, left, colours));
      const uint8_t right = *src++;
      Store4(row + 4, Quad(src, right, colours));
    } else {
      const uint64_t m = kMonoMasks[*src++];
      Store8(row, (a & ~m) | (b & m));
    }
  }
  return src;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockCode2(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint8_t a = src[0], b = src[1];
  gCodeColours[0] = a;
  gCodeColours[1] = b;
  src += 2;
  const uint32_t ab = PackColours(a, b, 0);
  uint8_t last = 0;
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = out + r * pitch;
    const uint8_t left = src[0], right = src[1];
    src += 2;
    Store4(row, Code2Quad(src, left, ab, last));
    Store4(row + 4, Code2Quad(src, right, ab, last));
  }
  return src;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockHalfCode2(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint8_t a = src[0], b = src[1];
  gCodeColours[0] = a;
  gCodeColours[1] = b;
  const unsigned mask = ReadMask16(src + 2);
  src += 4;
  const uint32_t ab = PackColours(a, b, 0);
  uint8_t last = 0;
  for (int h = 0; h < 16; ++h) {
    // Code byte 0x00 is A A A A and reads nothing: the uncoded half rows.
    const uint8_t code = IndexUnderMask(src, (mask >> (15 - h)) & 1, 0x00);
    Store4(out + (h >> 1) * pitch + (h & 1) * 4, Code2Quad(src, code, ab, last));
  }
  return src;
}

template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockHalfPatternSkip(const uint8_t* src, uint8_t* out) {
  return HalfPatternBlock<Pitch, HalfZero::Keep>(src, out);
}

// ---- the operations over MaskRows, MonoRows and RunRows; a row mask bit 7 - r is row r.

// A; then per row an index byte and the literals of MaskRows[index].
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockMaskRows(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = src[0];
  ++src;
  for (int r = 0; r < 8; ++r) {
    const uint8_t index = *src++;
    src = MaskRows[index](src, out + r * pitch, colours).src;
  }
  return src;
}

// A, row mask; rows of bit 1 as in BlockMaskRows, rows of bit 0 eight pixels A and no byte.
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockRowMask(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = src[0];
  const uint64_t fill = Repeat8(src[0]);
  const unsigned mask = src[1];
  src += 2;
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = out + r * pitch;
    if (mask & (0x80u >> r)) {
      const uint8_t index = *src++;
      src = MaskRows[index](src, row, colours).src;
    } else {
      Store8(row, fill);
    }
  }
  return src;
}

// A, B, row mask; every row an index byte: MaskRows (and its literals) for bit 1, MonoRows for 0.
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockMaskMono(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  const uint32_t colours = PackColours(src[0], src[1], 0);
  const unsigned mask = src[2];
  src += 3;
  for (int r = 0; r < 8; ++r) {
    const uint8_t index = *src++;
    const RowTable table = mask & (0x80u >> r) ? MaskRows : MonoRows;
    src = table[index](src, out + r * pitch, colours).src;
  }
  return src;
}

// No operand: per row an index byte and the literals of RunRows[index]; the current colour
// starts at 0 in every block and carries from row to row.
template <int Pitch>
const uint8_t* BlockOps<Pitch>::BlockRunRows(const uint8_t* src, uint8_t* out) {
  const ptrdiff_t pitch = PitchOf<Pitch>();
  uint32_t current = 0;
  for (int r = 0; r < 8; ++r) {
    const uint8_t index = *src++;
    const RowResult row = RunRows[index](src, out + r * pitch, current << 24);
    src = row.src;
    current = row.value;
  }
  return src;
}

template struct BlockOps<0>;
template struct BlockOps<320>;

// The movie decoder's operations, at gDestPitch.
const uint8_t* BlockFill(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockFill(src, out);
}
const uint8_t* BlockPattern(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockPattern(src, out);
}
const uint8_t* BlockRowPattern(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockRowPattern(src, out);
}
const uint8_t* BlockHalfPatternFill(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockHalfPatternFill(src, out);
}
const uint8_t* BlockHalfPatternRaw(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockHalfPatternRaw(src, out);
}
const uint8_t* BlockColumnRepeat(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockColumnRepeat(src, out);
}
const uint8_t* BlockColumnRepeatCodes(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockColumnRepeatCodes(src, out);
}
const uint8_t* BlockCode3(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockCode3(src, out);
}
const uint8_t* BlockRowMono(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockRowMono(src, out);
}
const uint8_t* BlockCode2(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockCode2(src, out);
}
const uint8_t* BlockHalfCode2(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockHalfCode2(src, out);
}
const uint8_t* BlockSkip(const uint8_t* src, uint8_t*) { return src; }
const uint8_t* BlockHalfPatternSkip(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockHalfPatternSkip(src, out);
}
const uint8_t* BlockMaskRows(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockMaskRows(src, out);
}
const uint8_t* BlockRowMask(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockRowMask(src, out);
}
const uint8_t* BlockMaskMono(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockMaskMono(src, out);
}
const uint8_t* BlockRunRows(const uint8_t* src, uint8_t* out) {
  return BlockOps<0>::BlockRunRows(src, out);
}
