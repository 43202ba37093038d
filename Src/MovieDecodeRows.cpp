// The row routine table. Every entry is a routine of its own, specialised for its index byte at
// compile time: straight-line code that assembles its pixels without a loop or a test.
#include <array>
#include <utility>

#include "Src/MovieDecode.h"

namespace {

// One pixel of a four-pixel pattern: codes 0 to 2 pick colour A, B or C out of the packed
// colours, code 3 takes the literal at offset Lit behind the index byte's stream position.
template <unsigned Code, unsigned Lit>
inline uint32_t QuadPixel(const uint8_t* src, uint32_t colours) {
  if constexpr (Code == 3)
    return src[Lit];
  else
    return (colours >> (8 * Code)) & 0xFF;
}

// The number of literals that pixels 0 to k - 1 of pattern I take.
constexpr unsigned LiteralsBefore(unsigned i, unsigned k) {
  unsigned n = 0;
  for (unsigned j = 0; j < k; ++j) n += ((i >> (6 - 2 * j)) & 3) == 3;
  return n;
}

template <unsigned I>
RowResult QuadPattern(const uint8_t* src, uint8_t*, uint32_t colours) {
  constexpr unsigned c0 = (I >> 6) & 3, c1 = (I >> 4) & 3, c2 = (I >> 2) & 3, c3 = I & 3;
  const uint32_t pixels = QuadPixel<c0, LiteralsBefore(I, 0)>(src, colours) |
                          QuadPixel<c1, LiteralsBefore(I, 1)>(src, colours) << 8 |
                          QuadPixel<c2, LiteralsBefore(I, 2)>(src, colours) << 16 |
                          QuadPixel<c3, LiteralsBefore(I, 3)>(src, colours) << 24;
  return {src + LiteralsBefore(I, 4), pixels};
}

template <size_t... I>
constexpr void PutQuadPatterns(std::array<RowRoutine, kRowRoutineCount>& table,
                               std::index_sequence<I...>) {
  ((table[kQuadPatternsFirst + I] = &QuadPattern<I>), ...);
}

// Quarters: MaskRows (0-255), MonoRows (256-511), QuadPatterns (512-767), RunRows (768-1023).
// Only the block decoder's own quarter is filled; the others serve block operations that the
// movie stream never reaches.
constexpr std::array<RowRoutine, kRowRoutineCount> MakeRowRoutines() {
  std::array<RowRoutine, kRowRoutineCount> table{};
  PutQuadPatterns(table, std::make_index_sequence<256>{});
  return table;
}

}  // namespace

constinit const std::array<RowRoutine, kRowRoutineCount> RowRoutines = MakeRowRoutines();
