// The one row walker of the blitter grid, generic over the size (full, half, reduced), the clip
// case (none, left, right, both) and the operation (a policy that writes runs of output pixels).
// Internal to the sprite module.
#pragma once

#include <cstdint>
#include <cstring>

#include "Core/sprites/Sprite.h"

namespace spritewalk {

// ---- sizes ----------------------------------------------------------------------------------
// A size turns a source run of c pixels into the number of sampled (written) pixels, given the
// countdown v: the number of source pixels up to and including the next sampled one. Sampled
// pixels of one run land in consecutive output columns.
struct Full {
  static constexpr int kStep = 1;
  int Step() const { return 1; }
  int Samples(int c, int& /*v*/) const { return c; }
};

struct Half {
  int Step() const { return 2; }
  int Samples(int c, int& v) const {
    if (c < v) {
      v -= c;
      return 0;
    }
    int t = c - v;
    v = 2 - (t & 1);
    return 1 + (t >> 1);
  }
};

struct Reduced {
  int n;  // reduction: one pixel in n + 1
  int k;  // n + 1
  int Step() const { return k; }
  int Samples(int c, int& v) const {
    if (c < v) {
      v -= c;
      return 0;
    }
    int t = c - v;  // 0..254: the tables divide it
    v = k - gScaleRem[n][t];
    return 1 + gScaleQuot[n][t];
  }
};

// ---- byte moves -----------------------------------------------------------------------------
// Short runs are the common case in sprite bodies; a library call costs more than the bytes.
inline void CopyBytes(uint8_t* d, const uint8_t* s, int n) {
  if (n >= 16) {
    memcpy(d, s, (size_t)n);
    return;
  }
  while (n >= 4) {
    uint32_t w;
    memcpy(&w, s, 4);
    memcpy(d, &w, 4);
    d += 4;
    s += 4;
    n -= 4;
  }
  while (n-- > 0) *d++ = *s++;
}

inline void SetBytes(uint8_t* d, uint8_t c, int n) {
  if (n >= 16) {
    memset(d, c, (size_t)n);
    return;
  }
  while (n-- > 0) *d++ = c;
}

// ---- operations -----------------------------------------------------------------------------
// Fill(d, n, c): n output pixels of a fill run of colour c. Lit(d, s, n, step): n output pixels
// from the literal bytes s[0], s[step], s[2 * step], ...
struct DrawOp {
  void Fill(uint8_t* d, int n, uint8_t c) { SetBytes(d, c, n); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    if (step == 1) {
      CopyBytes(d, s, n);
      return;
    }
    for (int i = 0; i < n; ++i, s += step) d[i] = *s;
  }
};

struct RemapDrawOp {
  const uint8_t* table;
  void Fill(uint8_t* d, int n, uint8_t c) { SetBytes(d, table[c], n); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    for (int i = 0; i < n; ++i, s += step) d[i] = table[*s];
  }
};

// Saves the port's bytes in walk order, then draws (through the table when it has one).
struct SaveOp {
  uint8_t* save;
  const uint8_t* table;  // null: untranslated
  void Fill(uint8_t* d, int n, uint8_t c) {
    CopyBytes(save, d, n);
    save += n;
    SetBytes(d, table ? table[c] : c, n);
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    CopyBytes(save, d, n);
    save += n;
    if (!table && step == 1) {
      CopyBytes(d, s, n);
      return;
    }
    for (int i = 0; i < n; ++i, s += step) d[i] = table ? table[*s] : *s;
  }
};

// Writes the saved bytes back over the same pixels; never reads the body's colours.
struct RestoreOp {
  const uint8_t* save;
  void Fill(uint8_t* d, int n, uint8_t) {
    CopyBytes(d, save, n);
    save += n;
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    CopyBytes(d, save, n);
    save += n;
  }
};

struct FillOp {
  uint8_t colour;
  void Fill(uint8_t* d, int n, uint8_t) { SetBytes(d, colour, n); }
  void Lit(uint8_t* d, const uint8_t*, int n, int) { SetBytes(d, colour, n); }
};

struct FillCountOp {
  uint8_t colour;
  int count;
  void Fill(uint8_t* d, int n, uint8_t) {
    SetBytes(d, colour, n);
    count += n;
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    SetBytes(d, colour, n);
    count += n;
  }
};

// ---- walking --------------------------------------------------------------------------------
// Passes over one row without drawing; gives the first byte of the next row.
inline const uint8_t* SkipRow(const uint8_t* b) {
  for (;;) {
    uint8_t c = *b++;
    if (c == kRowEnd) return b;
    b += c <= kRowSkip ? 1 : c - kRowSkip;
  }
}

// Passes over the rest of a row whose code c was just read.
inline const uint8_t* SkipRestOfRow(uint8_t c, const uint8_t* b) {
  b += c <= kRowSkip ? 1 : c - kRowSkip;
  return SkipRow(b);
}

// One output row. row is the port's row at column 0; x the output's left column. Without clip
// flags the dispatcher guarantees that the whole output lies inside [L, R).
template <class Op, class Size, bool ClipLeft, bool ClipRight>
inline const uint8_t* DrawRow(Op& op, const Size& size, const uint8_t* b, uint8_t* row, int x, int L,
                              int R) {
  const int step = size.Step();
  int v = 1;
  if constexpr (!ClipLeft && !ClipRight) {
    uint8_t* d = row + x;
    for (;;) {
      uint8_t c = *b++;
      if (c == kRowEnd) return b;
      if (c < kRowSkip) {
        int m = size.Samples(c, v);
        if (m) op.Fill(d, m, *b);
        d += m;
        b += 1;
      } else if (c == kRowSkip) {
        d += size.Samples(*b, v);
        b += 1;
      } else {
        int len = c - kRowSkip;
        int v0 = v;
        int m = size.Samples(len, v);
        if (m) op.Lit(d, b + (v0 - 1), m, step);
        d += m;
        b += len;
      }
    }
  } else {
    int col = x;
    for (;;) {
      uint8_t c = *b++;
      if (c == kRowEnd) return b;
      if (ClipRight && col >= R) return SkipRestOfRow(c, b);
      if (c == kRowSkip) {
        col += size.Samples(*b, v);
        b += 1;
        continue;
      }
      const bool fill = c < kRowSkip;
      const int len = fill ? c : c - kRowSkip;
      const int v0 = v;
      const int m = size.Samples(len, v);
      int lo = col, hi = col + m;
      if (ClipLeft && lo < L) lo = L;
      if (ClipRight && hi > R) hi = R;
      if (lo < hi) {
        if (fill)
          op.Fill(row + lo, hi - lo, *b);
        else
          op.Lit(row + lo, b + (v0 - 1) + (lo - col) * step, hi - lo, step);
      }
      col += m;
      b += fill ? 1 : len;
    }
  }
}

// Output size of a sprite dimension at step k (ceil(w / k), without dividing at full size).
inline int OutSize(int w, int k) {
  if (k == 1) return w;
  if (k == 2) return (w + 1) >> 1;
  return w / k + (w % k ? 1 : 0);
}

// The vertical clip, the lock bracket and the rows: run by the dispatcher on its own path and
// by each worker. Gives false when nothing was drawn (and no lock was taken or it failed).
template <class Op, class Size, bool ClipLeft, bool ClipRight>
bool Walk(Port* port, const SpriteHeader* s, int x, int y, int L, int R, Op& op, const Size& size) {
  const Rect16 clip = gClipRect;
  if (clip.top > port->height || clip.bottom < 0) return false;
  const int T = clip.top < 0 ? 0 : clip.top;
  const int B = clip.bottom > port->height ? port->height : clip.bottom;
  if (T >= B) return false;
  const int k = size.Step();
  const int outH = OutSize(s->height, k);
  const long long yEnd = (long long)y + outH;
  if (!(yEnd > T && y < B)) return false;
  int rows = outH;
  if (yEnd - B > 0) rows -= (int)(yEnd - B);
  int above = 0;
  if (T - (long long)y > 0) {
    above = T - y;
    rows -= above;
  }
  if (rows <= 0) return false;

  uint8_t* base = GetBaseAddr(port);
  if (!base) return false;
  const uint8_t* b = SpriteBody(s);
  for (long long i = (long long)above * k; i > 0; --i) b = SkipRow(b);
  y += above;
  const ptrdiff_t pitch = port->pitch;
  uint8_t* row = base + (ptrdiff_t)y * pitch;
  for (int i = 0;;) {
    b = DrawRow<Op, Size, ClipLeft, ClipRight>(op, size, b, row, x, L, R);
    if (++i == rows) break;
    for (int j = 1; j < k; ++j) b = SkipRow(b);
    row += pitch;
  }
  ReleaseBaseAddr(port);
  return true;
}

// The horizontal half of the dispatcher: the effective edges and which worker draws.
enum class Choice { None, Self, ClipLR, ClipL, ClipR };

inline Choice Choose(const Port* port, int x, int outW, int& L, int& R) {
  const Rect16 clip = gClipRect;
  if (clip.left > port->width || clip.right < 0) return Choice::None;
  L = clip.left < 0 ? 0 : clip.left;
  R = clip.right > port->width ? port->width : clip.right;
  if (L >= R || outW <= 0) return Choice::None;
  const long long xEnd = (long long)x + outW;
  if (x < L) {
    if (xEnd > R) return Choice::ClipLR;
    if (xEnd > L) return Choice::ClipL;
    return Choice::None;
  }
  if (x >= R) return Choice::None;
  if (xEnd > R) return Choice::ClipR;
  return Choice::Self;
}

}  // namespace spritewalk
