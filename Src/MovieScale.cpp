// The movie image scalers and the small pixel routines beside them.
#include "Src/MovieScale.h"

#include <cstddef>
#include <cstring>
#include <utility>

int16_t gMovieImageWidth = kMovieImageWidth;

namespace {

constexpr int kW = kMovieImageWidth;
constexpr int kH = kMovieImageHeight;

#define GW_INLINE inline __attribute__((always_inline))

template <int N>
struct VectorOf {
  typedef uint8_t type __attribute__((vector_size(N)));
};
template <int N>
using Bytes = typename VectorOf<N>::type;

template <typename V>
GW_INLINE void Store(uint8_t* p, const V& v) {
  memcpy(p, &v, sizeof v);
}

// Source byte First + i / F for every destination byte i of the word, as one byte shuffle.
template <int F, int First, typename In, typename Out, size_t... I>
GW_INLINE void Spread(const In& in, Out& word, std::index_sequence<I...>) {
  word = __builtin_shufflevector(in, in, (int)(First + I / F)...);
}

// Spreads one loaded group of source bytes into W-byte words and stores each word to the F
// destination rows it covers (the odd ones black when asked).
template <int W, int F, int J = 0, typename In>
GW_INLINE void PutSpread(const In& in, uint8_t* dst, bool blackOdd) {
  if constexpr (J * W < (int)sizeof(In) * F) {
    Bytes<W> word;
    Spread<F, J * W / F>(in, word, std::make_index_sequence<W>{});
    const Bytes<W> black = {};
    for (int r = 0; r < F; ++r) Store(dst + r * kW + J * W, blackOdd && (r & 1) ? black : word);
    PutSpread<W, F, J + 1>(in, dst, blackOdd);
  }
}

// The scaler by factor F with stores of W bytes: each source row to its F destination rows.
template <int W, int F>
GW_INLINE void ScaleBody(const uint8_t* src, uint8_t* dst, bool blackOdd) {
  constexpr int group = W * 2 / F < 16 ? 16 : W * 2 / F;  // source bytes per load
  static_assert((kW / F) % group == 0, "a source row is whole groups");
  for (int y = 0; y < kH / F; ++y, src += kW / F, dst += F * kW)
    for (int x = 0; x < kW / F; x += group) {
      Bytes<group> in;
      memcpy(&in, src + x, sizeof in);
      PutSpread<W, F>(in, dst + F * x, blackOdd);
    }
}

using ScaleFn = void (*)(const uint8_t*, uint8_t*, bool);

// The same code for the baseline processor and for ones with 32- and 64-byte registers.
void Scale2xBase(const uint8_t* s, uint8_t* d, bool black) { ScaleBody<16, 2>(s, d, black); }
void Scale4xBase(const uint8_t* s, uint8_t* d, bool) { ScaleBody<16, 4>(s, d, false); }
#if defined(__x86_64__)
#define GW_AVX2 __attribute__((target("avx2")))
#define GW_AVX512 __attribute__((target("avx512bw,avx512vbmi")))
GW_AVX2 void Scale2xAvx2(const uint8_t* s, uint8_t* d, bool black) {
  ScaleBody<32, 2>(s, d, black);
}
GW_AVX2 void Scale4xAvx2(const uint8_t* s, uint8_t* d, bool) { ScaleBody<32, 4>(s, d, false); }
GW_AVX512 void Scale2xAvx512(const uint8_t* s, uint8_t* d, bool black) {
  ScaleBody<64, 2>(s, d, black);
}
GW_AVX512 void Scale4xAvx512(const uint8_t* s, uint8_t* d, bool) { ScaleBody<64, 4>(s, d, false); }
#endif

struct Scalers {
  int width;
  ScaleFn scale2x, scale4x;
};
constexpr Scalers kBase = {16, Scale2xBase, Scale4xBase};

// The widest form this processor runs.
Scalers Widest() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // may run before the run-time's own constructors
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
    return {64, Scale2xAvx512, Scale4xAvx512};
  if (__builtin_cpu_supports("avx2")) return {32, Scale2xAvx2, Scale4xAvx2};
#endif
  return kBase;
}

Scalers gScalers = Widest();

}  // namespace

void ScaleFrame2x(const uint8_t* src, uint8_t* dst, int32_t) { gScalers.scale2x(src, dst, false); }

void ScaleFrame4x(const uint8_t* src, uint8_t* dst, int32_t) { gScalers.scale4x(src, dst, false); }

void ScaleFrame2xLines(const uint8_t* src, uint8_t* dst, int32_t) {
  gScalers.scale2x(src, dst, true);
}

int ScaleFrameUseWidth(int bytes) {
  const Scalers widest = Widest();
  if (bytes == 0 || bytes == widest.width) {
    gScalers = widest;
    return 1;
  }
#if defined(__x86_64__)
  if (bytes == 32 && widest.width > 32) {
    gScalers = {32, Scale2xAvx2, Scale4xAvx2};
    return 1;
  }
#endif
  if (bytes == 16) {
    gScalers = kBase;
    return 1;
  }
  return 0;
}

void CopyDwords(uint8_t* dst, const uint8_t* src, int32_t bytes) {
  if (bytes >= 4) memmove(dst, src, (size_t)bytes & ~(size_t)3);
}

void CopyNonZero(uint8_t* dst, const uint8_t* src, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i)
    if (src[i]) dst[i] = src[i];
}

void TransposeBits8(const uint8_t* src, uint8_t* dst, int32_t n) {
  for (int32_t c = 0; c < n; ++c)
    for (int k = 0; k < 8; ++k) {
      uint8_t column = 0;
      for (int r = 0; r < 8; ++r) column |= (uint8_t)(((src[r * n + c] >> (7 - k)) & 1) << r);
      dst[8 * c + k] = column;
    }
}

void DrawSlopeDown(uint8_t* start, int16_t count, uint8_t colour) {
  const ptrdiff_t w = gMovieImageWidth;
  for (int i = 0; i < count; ++i, start += 2 * w + 3) {
    start[0] = colour;
    start[w + 1] = colour;
    start[w + 2] = colour;
  }
}

void DrawSlopeUp(uint8_t* start, int16_t count, uint8_t colour) {
  const ptrdiff_t w = gMovieImageWidth;
  for (int i = 0; i < count; ++i, start += 3 - 2 * w) {
    start[0] = colour;
    start[1 - w] = colour;
    start[2 - w] = colour;
  }
}
