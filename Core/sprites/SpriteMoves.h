// The byte moves of the blitter grid: copy, set, translate through a colour table, and take every
// k-th byte. Internal to the sprite module.
//
// Runs are 1 to 127 pixels and most are short, so a move is a few fixed-size loads and stores
// chosen by the length, never a library call or a string instruction (which cost more than the
// bytes at these lengths). Beside the plain moves, keyed ones (CopyWhere, SetWhere) write only
// where the destination holds a key colour, and CountWhere counts those places. Two sets:
//   BaseMoves  any processor; on x86-64 16-byte SSE2 moves, which that architecture always has.
//              A move of n bytes is a few moves of 1, 4, 8 or 16 bytes that may overlap each other
//              inside [d, d + n) but never reach outside it.
//   WideMoves  x86-64 with AVX-512 (byte and word, vector length, byte permutes) and BMI2: a run
//              of up to 16 bytes is one masked move, whatever its length, a longer one two moves
//              of 16 or 32 bytes, or four of 32; the table lookup takes 64 bytes at a time.
//              Compiled only into SpriteBlitGridWide.cpp, which is built for those instructions and
//              runs only where the processor has them (SpriteBlitWide.h).
// Moves is the set the grid is compiled with in this file. A move takes 0 to 128 bytes (a run
// is at most 127); source and destination never overlap.
//
// The blitter's headers put everything in an inline namespace named for the instruction set
// (SPRITE_MOVES_ISA), so that the copies compiled for the wide moves never stand in for the
// baseline ones at link time.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VBMI__) && defined(__BMI2__)
#define SPRITE_WIDE_MOVES 1
#include <immintrin.h>
#else
#define SPRITE_WIDE_MOVES 0
#endif

#if SPRITE_WIDE_MOVES
#define SPRITE_MOVES_ISA wide
#else
#define SPRITE_MOVES_ISA base
#endif

namespace spritewalk {
inline namespace SPRITE_MOVES_ISA {

// A colour table as the moves take it: its 256 bytes, and with the wide moves the same bytes in
// four registers, loaded once per draw rather than once per run. Empty: no table (a draw that
// translates nothing).
struct ColourTable {
  const uint8_t* t = nullptr;
#if SPRITE_WIDE_MOVES
  __m512i q[4];
#endif
  ColourTable() = default;
  explicit ColourTable(const uint8_t* table) { *this = table; }
  ColourTable& operator=(const uint8_t* table) {
    t = table;
#if SPRITE_WIDE_MOVES
    if (t)
      for (int i = 0; i < 4; ++i) q[i] = _mm512_loadu_si512(t + 64 * i);
#endif
    return *this;
  }
  operator const uint8_t*() const { return t; }
};

template <int N>
inline void MoveN(uint8_t* d, const uint8_t* s) {
  uint8_t t[N];
  memcpy(t, s, N);
  memcpy(d, t, N);
}

struct BaseMoves {
  static constexpr bool kWholeCodes = false;  // see WideMoves

  // The short moves inline, the longer ones (each a few 16-byte moves) out of line.
  [[gnu::always_inline]] static void Copy(uint8_t* d, const uint8_t* s, int n) {
    if (n > 16) {
      CopyLong(d, s, n);
    } else if (n >= 8) {
      MoveN<8>(d, s);
      MoveN<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
      MoveN<4>(d, s);
      MoveN<4>(d + n - 4, s + n - 4);
    } else if (n > 0) {
      d[0] = s[0];
      d[n >> 1] = s[n >> 1];
      d[n - 1] = s[n - 1];
    }
  }

  [[gnu::always_inline]] static void Set(uint8_t* d, uint8_t c, int n) {
    const uint64_t p = 0x0101010101010101ull * c;
    if (n > 16) {
      SetLong(d, c, n);
    } else if (n >= 8) {
      memcpy(d, &p, 8);
      memcpy(d + n - 8, &p, 8);
    } else if (n >= 4) {
      memcpy(d, &p, 4);
      memcpy(d + n - 4, &p, 4);
    } else if (n > 0) {
      d[0] = c;
      d[n >> 1] = c;
      d[n - 1] = c;
    }
  }

  // 16 < n <= 128.
  [[gnu::noinline]] static void CopyLong(uint8_t* d, const uint8_t* s, int n) {
    if (n <= 32) {
      MoveN<16>(d, s);
      MoveN<16>(d + n - 16, s + n - 16);
    } else if (n <= 64) {
      MoveN<16>(d, s);
      MoveN<16>(d + 16, s + 16);
      MoveN<16>(d + n - 32, s + n - 32);
      MoveN<16>(d + n - 16, s + n - 16);
    } else {
      MoveN<16>(d, s);
      MoveN<16>(d + 16, s + 16);
      MoveN<16>(d + 32, s + 32);
      MoveN<16>(d + 48, s + 48);
      MoveN<16>(d + n - 64, s + n - 64);
      MoveN<16>(d + n - 48, s + n - 48);
      MoveN<16>(d + n - 32, s + n - 32);
      MoveN<16>(d + n - 16, s + n - 16);
    }
  }

  [[gnu::noinline]] static void SetLong(uint8_t* d, uint8_t c, int n) {
    uint8_t p[16];
    memset(p, c, 16);
    MoveN<16>(d, p);
    if (n > 32) {
      MoveN<16>(d + 16, p);
      if (n > 64) {
        MoveN<16>(d + 32, p);
        MoveN<16>(d + 48, p);
        MoveN<16>(d + n - 64, p);
        MoveN<16>(d + n - 48, p);
      }
      MoveN<16>(d + n - 32, p);
    }
    MoveN<16>(d + n - 16, p);
  }

  // d[i] = t[s[i]], eight bytes gathered into one store.
  static void Map(uint8_t* d, const uint8_t* s, int n, const uint8_t* t) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t v = 0;
      for (int j = 0; j < 8; ++j) v |= (uint64_t)t[s[i + j]] << (8 * j);
      memcpy(d + i, &v, 8);
    }
    for (; i < n; ++i) d[i] = t[s[i]];
  }

  // d[i] = s[i * step] (step >= 2); every other byte sixteen at a time. A 16-byte step reads
  // s[0] to s[31] for outputs that need s[0] to s[30]: the byte past the run is still inside the
  // body, which ends every row with a code.
  static void Take(uint8_t* d, const uint8_t* s, int n, int step) {
    int i = 0;
#if defined(__SSE2__)
    if (step == 2) {
      const __m128i even = _mm_set1_epi16(0x00FF);
      for (; i + 16 <= n; i += 16, s += 32) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128((const __m128i*)s), even);
        const __m128i b = _mm_and_si128(_mm_loadu_si128((const __m128i*)(s + 16)), even);
        _mm_storeu_si128((__m128i*)(d + i), _mm_packus_epi16(a, b));
      }
    }
#endif
    for (; i < n; ++i, s += step) d[i] = *s;
  }

  static void TakeMap(uint8_t* d, const uint8_t* s, int n, int step, const uint8_t* t) {
    for (int i = 0; i < n; ++i, s += step) d[i] = t[*s];
  }

  // d[i] = s[i] (c) only where d[i] holds the key. Doing it twice gives what doing it once gives,
  // so the moves of one run may overlap. Sixteen bytes at a time, then one overlapping move.
  static void CopyWhere(uint8_t* d, const uint8_t* s, int n, uint8_t key) {
#if defined(__SSE2__)
    if (n >= 16) {
      const __m128i k = _mm_set1_epi8((char)key);
      auto at = [&](int i) {
        const __m128i dv = _mm_loadu_si128((const __m128i*)(d + i));
        const __m128i m = _mm_cmpeq_epi8(dv, k);
        const __m128i sv = _mm_loadu_si128((const __m128i*)(s + i));
        _mm_storeu_si128((__m128i*)(d + i),
                         _mm_or_si128(_mm_and_si128(m, sv), _mm_andnot_si128(m, dv)));
      };
      for (int i = 0; i + 16 < n; i += 16) at(i);
      at(n - 16);
      return;
    }
#endif
    for (int i = 0; i < n; ++i) d[i] = d[i] == key ? s[i] : d[i];
  }

  // The bytes of d[0..n) that hold the key.
  static int CountWhere(const uint8_t* d, int n, uint8_t key) {
#if defined(__SSE2__)
    if (n >= 16) {
      const __m128i k = _mm_set1_epi8((char)key);
      auto bits = [&](int i) {
        return (unsigned)_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(d + i)), k));
      };
      int count = 0, i = 0;
      for (; i + 16 <= n; i += 16) count += __builtin_popcount(bits(i));
      // The last bytes once more in one move, those counted already shifted out.
      if (i < n) count += __builtin_popcount(bits(n - 16) >> (16 - (n - i)));
      return count;
    }
#endif
    int count = 0;
    for (int i = 0; i < n; ++i) count += d[i] == key;
    return count;
  }

  static void SetWhere(uint8_t* d, uint8_t c, int n, uint8_t key) {
#if defined(__SSE2__)
    if (n >= 16) {
      const __m128i k = _mm_set1_epi8((char)key), v = _mm_set1_epi8((char)c);
      auto at = [&](int i) {
        const __m128i dv = _mm_loadu_si128((const __m128i*)(d + i));
        const __m128i m = _mm_cmpeq_epi8(dv, k);
        _mm_storeu_si128((__m128i*)(d + i),
                         _mm_or_si128(_mm_and_si128(m, v), _mm_andnot_si128(m, dv)));
      };
      for (int i = 0; i + 16 < n; i += 16) at(i);
      at(n - 16);
      return;
    }
#endif
    for (int i = 0; i < n; ++i) d[i] = d[i] == key ? c : d[i];
  }

  // These moves store nothing outside [d, d + n) anyway.
  [[gnu::always_inline]] static void CopyExact(uint8_t* d, const uint8_t* s, int n) {
    Copy(d, s, n);
  }
  [[gnu::always_inline]] static void SetExact(uint8_t* d, uint8_t c, int n) { Set(d, c, n); }
  static void MapExact(uint8_t* d, const uint8_t* s, int n, const uint8_t* t) { Map(d, s, n, t); }
};

#if SPRITE_WIDE_MOVES
struct WideMoves {
  // Copy and Set take 0 bytes without touching memory and need no branch for the length of a
  // short run: a walk with these moves need not branch on a code's kind either (see Run in
  // SpriteBlitOps.h).
  static constexpr bool kWholeCodes = true;

  // Up to 16 bytes one masked move, above that two moves of a register that fits the length and
  // may overlap each other inside [d, d + n), and above 64 bytes four moves of 32: where we
  // measured (AMD, which splits 64-byte moves), a 64-byte move that crosses a cache line costs more
  // than two of 32, and most of them cross one. Masked moves of 32 or 64 bytes cost about twice the
  // others on some processors, so only the shortest runs take the mask; the branch on the length is
  // well predicted, as the runs of one picture tend to one size class or another.
  static void Copy(uint8_t* d, const uint8_t* s, int n) {
    if (n <= 16) {
      const __mmask16 k = (__mmask16)_bzhi_u32(~0u, (unsigned)n);
      _mm_mask_storeu_epi8(d, k, _mm_maskz_loadu_epi8(k, s));
    } else if (n <= 32) {
      const __m128i a = _mm_loadu_si128((const __m128i*)s);
      const __m128i b = _mm_loadu_si128((const __m128i*)(s + n - 16));
      _mm_storeu_si128((__m128i*)d, a);
      _mm_storeu_si128((__m128i*)(d + n - 16), b);
    } else if (n <= 64) {
      const __m256i a = _mm256_loadu_si256((const __m256i*)s);
      const __m256i b = _mm256_loadu_si256((const __m256i*)(s + n - 32));
      _mm256_storeu_si256((__m256i*)d, a);
      _mm256_storeu_si256((__m256i*)(d + n - 32), b);
    } else {
      const __m256i a = _mm256_loadu_si256((const __m256i*)s);
      const __m256i b = _mm256_loadu_si256((const __m256i*)(s + 32));
      const __m256i c = _mm256_loadu_si256((const __m256i*)(s + n - 64));
      const __m256i e = _mm256_loadu_si256((const __m256i*)(s + n - 32));
      _mm256_storeu_si256((__m256i*)d, a);
      _mm256_storeu_si256((__m256i*)(d + 32), b);
      _mm256_storeu_si256((__m256i*)(d + n - 64), c);
      _mm256_storeu_si256((__m256i*)(d + n - 32), e);
    }
  }

  static void Set(uint8_t* d, uint8_t c, int n) {
    if (n <= 16) {
      _mm_mask_storeu_epi8(d, (__mmask16)_bzhi_u32(~0u, (unsigned)n), _mm_set1_epi8((char)c));
    } else if (n <= 32) {
      const __m128i v = _mm_set1_epi8((char)c);
      _mm_storeu_si128((__m128i*)d, v);
      _mm_storeu_si128((__m128i*)(d + n - 16), v);
    } else if (n <= 64) {
      const __m256i v = _mm256_set1_epi8((char)c);
      _mm256_storeu_si256((__m256i*)d, v);
      _mm256_storeu_si256((__m256i*)(d + n - 32), v);
    } else {
      const __m256i v = _mm256_set1_epi8((char)c);
      _mm256_storeu_si256((__m256i*)d, v);
      _mm256_storeu_si256((__m256i*)(d + 32), v);
      _mm256_storeu_si256((__m256i*)(d + n - 64), v);
      _mm256_storeu_si256((__m256i*)(d + n - 32), v);
    }
  }

  static __mmask64 Mask(int n) { return _bzhi_u64(~0ull, (unsigned)n); }

  // t[v[i]] for each byte: two lookups of 128 by the low seven bits, the top bit choosing.
  static __m512i Lookup(__m512i v, const ColourTable& t) {
    const __m512i lo = _mm512_permutex2var_epi8(t.q[0], v, t.q[1]);
    const __m512i hi = _mm512_permutex2var_epi8(t.q[2], v, t.q[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), lo, hi);
  }

  // Up to 16 bytes one masked move, above that two lookups of 16 or 64 bytes that may overlap
  // each other, as Copy moves them.
  static void Map(uint8_t* d, const uint8_t* s, int n, const ColourTable& t) {
    if (n <= 16) {
      const __mmask16 k = (__mmask16)_bzhi_u32(~0u, (unsigned)n);
      const __m512i v = _mm512_zextsi128_si512(_mm_maskz_loadu_epi8(k, s));
      _mm_mask_storeu_epi8(d, k, _mm512_maskz_extracti32x4_epi32(0xF, Lookup(v, t), 0));
    } else if (n <= 32) {
      // Both halves in one register: the first 16 bytes and the last 16.
      const __m512i a = _mm512_zextsi128_si512(_mm_loadu_si128((const __m128i*)s));
      const __m512i v =
          _mm512_mask_inserti32x4(a, 0xFFFF, a, _mm_loadu_si128((const __m128i*)(s + n - 16)), 1);
      const __m512i r = Lookup(v, t);
      _mm_storeu_si128((__m128i*)d, _mm512_maskz_extracti32x4_epi32(0xF, r, 0));
      _mm_storeu_si128((__m128i*)(d + n - 16), _mm512_maskz_extracti32x4_epi32(0xF, r, 1));
    } else if (n <= 64) {
      const __m512i a = _mm512_maskz_loadu_epi8(0xFFFFFFFFull, s);
      const __m512i v =
          _mm512_mask_inserti64x4(a, 0xFF, a, _mm256_loadu_si256((const __m256i*)(s + n - 32)), 1);
      const __m512i r = Lookup(v, t);
      _mm256_storeu_si256((__m256i*)d, _mm512_maskz_extracti64x4_epi64(0xF, r, 0));
      _mm256_storeu_si256((__m256i*)(d + n - 32), _mm512_maskz_extracti64x4_epi64(0xF, r, 1));
    } else {
      const __m512i a = Lookup(_mm512_loadu_si512(s), t);
      const __m512i b = Lookup(_mm512_loadu_si512(s + n - 64), t);
      _mm512_storeu_si512(d, a);
      _mm512_storeu_si512(d + n - 64, b);
    }
  }

  // Every other byte of a long run: 32 words narrowed to their low bytes; short runs and other
  // steps as BaseMoves takes them.
  static void Take(uint8_t* d, const uint8_t* s, int n, int step) {
    if (step != 2 || n < 32) {
      BaseMoves::Take(d, s, n, step);
      return;
    }
    for (;;) {
      const int m = n < 32 ? n : 32;
      const __m512i w = _mm512_maskz_loadu_epi8(Mask(2 * m - 1), s);
      _mm512_mask_cvtepi16_storeu_epi8(d, (__mmask32)Mask(m), w);
      if (n <= 32) return;
      d += 32;
      s += 64;
      n -= 32;
    }
  }

  static void TakeMap(uint8_t* d, const uint8_t* s, int n, int step, const uint8_t* t) {
    BaseMoves::TakeMap(d, s, n, step, t);
  }

  // d[i] = s[i] (c) only where d[i] holds the key: the compare gives the store's mask.
  static void CopyWhere(uint8_t* d, const uint8_t* s, int n, uint8_t key) {
    if (n <= 16) {
      const __mmask16 len = (__mmask16)_bzhi_u32(~0u, (unsigned)n);
      const __mmask16 m =
          _mm_mask_cmpeq_epi8_mask(len, _mm_maskz_loadu_epi8(len, d), _mm_set1_epi8((char)key));
      _mm_mask_storeu_epi8(d, m, _mm_maskz_loadu_epi8(m, s));
      return;
    }
    const __m512i k = _mm512_set1_epi8((char)key);
    for (;;) {
      const __mmask64 len = Mask(n < 64 ? n : 64);
      const __mmask64 m = _mm512_mask_cmpeq_epi8_mask(len, _mm512_maskz_loadu_epi8(len, d), k);
      _mm512_mask_storeu_epi8(d, m, _mm512_maskz_loadu_epi8(m, s));
      if (n <= 64) return;
      d += 64;
      s += 64;
      n -= 64;
    }
  }

  static int CountWhere(const uint8_t* d, int n, uint8_t key) {
    const __m512i k = _mm512_set1_epi8((char)key);
    int count = 0;
    for (;;) {
      const __mmask64 len = Mask(n < 64 ? n : 64);
      count +=
          (int)_mm_popcnt_u64(_mm512_mask_cmpeq_epi8_mask(len, _mm512_maskz_loadu_epi8(len, d), k));
      if (n <= 64) return count;
      d += 64;
      n -= 64;
    }
  }

  static void SetWhere(uint8_t* d, uint8_t c, int n, uint8_t key) {
    if (n <= 16) {
      const __mmask16 len = (__mmask16)_bzhi_u32(~0u, (unsigned)n);
      const __mmask16 m =
          _mm_mask_cmpeq_epi8_mask(len, _mm_maskz_loadu_epi8(len, d), _mm_set1_epi8((char)key));
      _mm_mask_storeu_epi8(d, m, _mm_set1_epi8((char)c));
      return;
    }
    const __m512i k = _mm512_set1_epi8((char)key), v = _mm512_set1_epi8((char)c);
    for (;;) {
      const __mmask64 len = Mask(n < 64 ? n : 64);
      _mm512_mask_storeu_epi8(
          d, _mm512_mask_cmpeq_epi8_mask(len, _mm512_maskz_loadu_epi8(len, d), k), v);
      if (n <= 64) return;
      d += 64;
      n -= 64;
    }
  }

  // For a policy that reads the port just ahead of where it writes (the save-under): a read that
  // overlaps the reach of a masked store just before it waits until that store is done on some
  // processors, so these short moves store with a mask that ends at d + n rather than starting at
  // d, and never reach the bytes a later read of the port takes. (Their reach before d is masked
  // off: the addresses are made as integers, as they may lie before the buffer.)
  static uint8_t* EndingAt(uint8_t* d, int n) { return (uint8_t*)((uintptr_t)d + n - 16); }
  static const uint8_t* EndingAt(const uint8_t* s, int n) {
    return (const uint8_t*)((uintptr_t)s + n - 16);
  }
  static __mmask16 TopMask(int n) { return (__mmask16)(0xFFFF0000u >> n); }

  static void CopyExact(uint8_t* d, const uint8_t* s, int n) {
    if (n > 16) return Copy(d, s, n);
    const __mmask16 k = TopMask(n);
    _mm_mask_storeu_epi8(EndingAt(d, n), k, _mm_maskz_loadu_epi8(k, EndingAt(s, n)));
  }
  static void SetExact(uint8_t* d, uint8_t c, int n) {
    if (n > 16) return Set(d, c, n);
    _mm_mask_storeu_epi8(EndingAt(d, n), TopMask(n), _mm_set1_epi8((char)c));
  }
  static void MapExact(uint8_t* d, const uint8_t* s, int n, const ColourTable& t) {
    if (n > 16) return Map(d, s, n, t);
    const __mmask16 k = TopMask(n);
    const __m512i v = _mm512_zextsi128_si512(_mm_maskz_loadu_epi8(k, EndingAt(s, n)));
    _mm_mask_storeu_epi8(EndingAt(d, n), k, _mm512_maskz_extracti32x4_epi32(0xF, Lookup(v, t), 0));
  }
};
using Moves = WideMoves;
#else
using Moves = BaseMoves;
#endif

// The n pixels of one code: the literal bytes s[0..n) when lit is set, else the colour s[0];
// through the table t when there is one. Exact: with the moves that store only [d, d + n).
template <bool Exact = false>
inline void MoveCode(uint8_t* d, const uint8_t* s, int n, bool lit, const ColourTable& t) {
  if (lit) {
    if (t)
      Exact ? Moves::MapExact(d, s, n, t) : Moves::Map(d, s, n, t);
    else
      Exact ? Moves::CopyExact(d, s, n) : Moves::Copy(d, s, n);
  } else {
    const uint8_t c = t ? t[s[0]] : s[0];
    Exact ? Moves::SetExact(d, c, n) : Moves::Set(d, c, n);
  }
}

}  // namespace SPRITE_MOVES_ISA
}  // namespace spritewalk
