// The row routine table. Every entry is a routine of its own, specialised for its index byte at
// compile time: straight-line code that assembles its pixels without a loop or a test.
#include <array>
#include <bit>
#include <cstring>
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

// ---- MaskRows, MonoRows and RunRows: one routine per index byte, bit 7 - k for pixel k.

// A run of adjacent pixels of one kind in a row: `length` pixels from pixel `start`; `literal`
// when their bits are 1. `from` counts the literals of the row before the run.
struct Run {
  unsigned start, length, from;
  bool literal;
};
struct RowRuns {
  Run run[8];
  unsigned count;
  unsigned literals;
};

constexpr RowRuns RunsOf(unsigned i) {
  RowRuns runs{};
  unsigned literals = 0;
  for (unsigned k = 0; k < 8;) {
    const bool set = (i & (0x80u >> k)) != 0;
    unsigned n = 1;
    while (k + n < 8 && ((i & (0x80u >> (k + n))) != 0) == set) ++n;
    runs.run[runs.count++] = {k, n, literals, set};
    if (set) literals += n;
    k += n;
  }
  runs.literals = literals;
  return runs;
}

// Byte k (in memory order) is 0xFF where bit 7 - k of i is set.
constexpr uint64_t PixelMask(unsigned i) {
  uint64_t mask = 0;
  for (unsigned k = 0; k < 8; ++k)
    if (i & (0x80u >> k)) mask |= (uint64_t)0xFF << (8 * k);
  return mask;
}

inline uint64_t Repeat8(uint32_t colour) { return (colour & 0xFF) * 0x0101010101010101ull; }

// Stores eight pixels, pixel 0 from the lowest byte.
inline void StorePixels(uint8_t* out, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big)
    for (int k = 0; k < 8; ++k) out[k] = (uint8_t)(v >> (8 * k));
  else
    memcpy(out, &v, sizeof v);
}

// Run R of MaskRows[I]: literals copied straight from the stream, colour A from its replicated
// word; moves of a fixed length, which the compiler turns into 4-, 2- and 1-byte moves.
template <unsigned I, unsigned R>
inline void MaskRun(const uint8_t* src, uint8_t* out, const uint64_t& fill) {
  constexpr RowRuns runs = RunsOf(I);
  if constexpr (R < runs.count) {
    constexpr Run run = runs.run[R];
    if constexpr (run.literal)
      memcpy(out + run.start, src + run.from, run.length);
    else
      memcpy(out + run.start, &fill, run.length);
  }
}

// Run R of RunRows[I]: literals copied; a run of 0 bits repeats the literal before it, or the
// current colour when none came before in the row.
template <unsigned I, unsigned R>
inline void RunRun(const uint8_t* src, uint8_t* out, uint8_t current) {
  constexpr RowRuns runs = RunsOf(I);
  if constexpr (R < runs.count) {
    constexpr Run run = runs.run[R];
    if constexpr (run.literal)
      memcpy(out + run.start, src + run.from, run.length);
    else if constexpr (run.from == 0)
      memset(out + run.start, current, run.length);
    else
      memset(out + run.start, src[run.from - 1], run.length);
  }
}

template <unsigned I, size_t... R>
inline void MaskRuns(const uint8_t* src, uint8_t* out, const uint64_t& fill,
                     std::index_sequence<R...>) {
  (MaskRun<I, R>(src, out, fill), ...);
}

template <unsigned I, size_t... R>
inline void RunRuns(const uint8_t* src, uint8_t* out, uint8_t current, std::index_sequence<R...>) {
  (RunRun<I, R>(src, out, current), ...);
}

// Bit 1: the next literal; bit 0: colour A.
template <unsigned I>
RowResult MaskRow(const uint8_t* src, uint8_t* out, uint32_t colours) {
  const uint64_t fill = Repeat8(colours);
  MaskRuns<I>(src, out, fill, std::make_index_sequence<8>{});
  return {src + RunsOf(I).literals, 0};
}

// Bit 1: colour B; bit 0: colour A. Reads nothing.
template <unsigned I>
RowResult MonoRow(const uint8_t* src, uint8_t* out, uint32_t colours) {
  constexpr uint64_t mask = PixelMask(I);
  StorePixels(out, (Repeat8(colours) & ~mask) | (Repeat8(colours >> 8) & mask));
  return {src, 0};
}

// Bit 1: the next literal, which becomes the current colour P; bit 0: P. The value is P after the
// row: its last literal, or P as it came when it has none.
template <unsigned I>
RowResult RunRow(const uint8_t* src, uint8_t* out, uint32_t colours) {
  constexpr unsigned literals = RunsOf(I).literals;
  const uint8_t current = (uint8_t)(colours >> 24);
  RunRuns<I>(src, out, current, std::make_index_sequence<8>{});
  if constexpr (literals == 0)
    return {src, current};
  else
    return {src + literals, src[literals - 1]};
}

template <size_t... I>
constexpr void PutRowTables(std::array<RowRoutine, kRowRoutineCount>& table,
                            std::index_sequence<I...>) {
  ((table[kMaskRowsFirst + I] = &MaskRow<I>), ...);
  ((table[kMonoRowsFirst + I] = &MonoRow<I>), ...);
  ((table[kQuadPatternsFirst + I] = &QuadPattern<I>), ...);
  ((table[kRunRowsFirst + I] = &RunRow<I>), ...);
}

// Quarters: MaskRows (0-255), MonoRows (256-511), QuadPatterns (512-767), RunRows (768-1023).
constexpr std::array<RowRoutine, kRowRoutineCount> MakeRowRoutines() {
  std::array<RowRoutine, kRowRoutineCount> table{};
  PutRowTables(table, std::make_index_sequence<256>{});
  return table;
}

}  // namespace

constinit const std::array<RowRoutine, kRowRoutineCount> RowRoutines = MakeRowRoutines();
