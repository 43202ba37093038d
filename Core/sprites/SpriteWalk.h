// The one row walker of the blitter grid and the frame around it: generic over the operation (a
// policy that writes runs of output pixels, SpriteBlitOps.h), the size (full, half, reduced) and
// the clip case (none, left, right, both). Internal to the sprite module.
#pragma once

#include <climits>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteBlitWide.h"
#include "Core/sprites/SpriteMoves.h"

namespace spritewalk {
inline namespace SPRITE_MOVES_ISA {

// ---- sizes ----------------------------------------------------------------------------------
// A size turns a source run of c pixels into the number of sampled (written) pixels, given the
// countdown v: the number of source pixels up to and including the next sampled one. Sampled
// pixels of one run land in consecutive output columns.
struct Full {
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

// ---- walking --------------------------------------------------------------------------------
// Passes over one row without drawing; gives the first byte of the next row. A literal is the
// only code whose length is in its byte: the others are two bytes (the end of row one), so the
// branch on it lets the walk run ahead of the code bytes while it is predicted.
inline const uint8_t* SkipRow(const uint8_t* b) {
  for (;;) {
    const uint8_t c = *b;
    if (c > kRowSkip) {
      b += c - (kRowSkip - 1);
      continue;
    }
    if (c == kRowEnd) return b + 1;
    b += 2;
  }
}

// The pixels a fill or skip code c (at most kRowSkip) passes over, given the byte after it: the
// skip's count of transparent pixels, or the fill's own length (that byte is its colour). The top
// bit of c, set only in the skip, makes the mask that keeps or drops that byte, where a comparison
// would become a branch on the code's kind.
[[gnu::always_inline]] inline int Span(unsigned c, uint8_t next) {
  return (int)(c & 0x7F) + (int)(next & (0u - (c >> 7)));
}

// A policy that handles a whole code at once (Run, see SpriteBlitOps.h), with moves that can.
template <class Op>
concept RunsCodes = Moves::kWholeCodes && requires(Op& op, uint8_t* d, const uint8_t* s) {
  op.Run(d, s, 0, false);
};

// The clip cases: which of the effective edges L and R the output crosses.
enum class Clip { None, Left, Right, Both };
constexpr bool CutsLeft(Clip c) { return c == Clip::Left || c == Clip::Both; }
constexpr bool CutsRight(Clip c) { return c == Clip::Right || c == Clip::Both; }

// Whether a policy that can stop part way (kStops) has used up what it may write; the walk then
// ends at once. Nothing for the others.
template <class Op>
[[gnu::always_inline]] inline bool Stopped(const Op& op) {
  if constexpr (Op::kStops)
    return op.Stopped();
  else
    return false;
}

// A full-size row for a policy that runs whole codes, as DrawRow draws it. The one branch per
// code is literal or not: the next code of a fill or a skip lies two bytes on whatever the code
// says, so while that branch is predicted the walk need not wait for the code's byte; a fill and
// a skip differ only in a count (0 pixels written for a skip) and a span, without a branch.
template <class Op, Clip C>
[[gnu::always_inline]] inline const uint8_t* RunRow(Op& op, const uint8_t* b, uint8_t* row, int x,
                                                    int L, int R) {
  constexpr bool ClipLeft = CutsLeft(C), ClipRight = CutsRight(C);
  int col = x;
  if constexpr (ClipLeft) {
    // Up to the code that reaches past L, which draws from L on.
    for (;;) {
      const unsigned c = b[0];
      if (c > kRowSkip) {
        const int n = (int)(c - kRowSkip);
        if (col + n > L) {
          const int hi = ClipRight && col + n > R ? R : col + n;
          op.Run(row + L, b + 1 + (L - col), hi - L, true);
          col += n;
          b += n + 1;
          break;
        }
        col += n;
        b += n + 1;
        continue;
      }
      if (c == kRowEnd) return b + 1;
      const bool skip = c == kRowSkip;
      const int n = (int)(c & 0x7F);
      const int span = Span(c, b[1]);
      if (col + span > L) {
        if (!skip) {
          const int hi = ClipRight && col + n > R ? R : col + n;
          op.Run(row + L, b + 1, hi - L, false);
        }
        col += span;
        b += 2;
        break;
      }
      col += span;
      b += 2;
    }
    if (ClipRight && col >= R) return SkipRow(b);
  }
  // From here on the walk is inside [L, R): the column is kept as a pointer, which never passes
  // the right edge of the clip, end (in the case without it, the output's own right end).
  uint8_t* d = row + col;
  uint8_t* const end = ClipRight ? row + R : nullptr;
  for (;;) {
    const unsigned c = b[0];
    if (c > kRowSkip) {
      const int n = (int)(c - kRowSkip);
      if (ClipRight && n > end - d) {
        if (d < end) op.Run(d, b + 1, (int)(end - d), true);
        return SkipRow(b + n + 1);
      }
      op.Run(d, b + 1, n, true);
      d += n;
      b += n + 1;
      continue;
    }
    if (c == kRowEnd) return b + 1;
    const bool skip = c == kRowSkip;
    const int n = (int)(c & 0x7F);
    const int span = Span(c, b[1]);
    if (ClipRight && span > end - d) {
      if (!skip && d < end) op.Run(d, b + 1, (int)(end - d), false);
      return SkipRow(b + 2);
    }
    op.Run(d, b + 1, n, false);
    d += span;
    b += 2;
  }
}

// One output row. row is the port's row at column 0; x the output's left column. In the case
// Clip::None the dispatcher guarantees that the whole output lies inside [L, R). A row that
// crosses L passes its codes up to L without drawing, draws the part of the run that crosses it,
// and goes on as an unclipped row; a row that crosses R stops drawing at the run that reaches past
// R and walks the rest of its codes. Columns are kept as numbers, so that no pointer is made
// outside the port while the walk is left of L or right of R. Gives the next row's first byte, or
// null when the policy stopped part way.
template <class Op, class Size, Clip C>
[[gnu::always_inline]] inline const uint8_t* DrawRow(Op& op, const Size& size, const uint8_t* b,
                                                     uint8_t* row, int x, int L, int R) {
  if constexpr (std::is_same_v<Size, Full> && RunsCodes<Op>)
    return RunRow<Op, C>(op, b, row, x, L, R);
  constexpr bool ClipLeft = CutsLeft(C), ClipRight = CutsRight(C);
  const int step = size.Step();
  int v = 1;
  int col = x;
  if constexpr (ClipLeft) {
    for (;;) {
      const uint8_t c = *b++;
      if (c == kRowEnd) return b;
      if (c == kRowSkip) {
        if constexpr (Op::kMarksGaps) op.Gap(row, col, *b);
        col += size.Samples(*b, v);
        b += 1;
      } else {
        const bool fill = c < kRowSkip;
        const int len = fill ? c : c - kRowSkip;
        const int v0 = v;
        const int m = size.Samples(len, v);
        if (col + m > L) {
          int hi = col + m;
          if (ClipRight && hi > R) hi = R;
          if (fill)
            op.Fill(row + L, hi - L, *b);
          else
            op.Lit(row + L, b + (v0 - 1) + (L - col) * step, hi - L, step);
          if (Stopped(op)) return nullptr;
        }
        col += m;
        b += fill ? 1 : len;
      }
      if (col >= L) break;
    }
    if (ClipRight && col >= R) return SkipRow(b);
  }
  for (;;) {
    const uint8_t c = *b++;
    if (c == kRowEnd) return b;
    if (c < kRowSkip) {
      const int m = size.Samples(c, v);
      if (ClipRight && col + m > R) {
        if (col < R) op.Fill(row + col, R - col, *b);
        return Stopped(op) ? nullptr : SkipRow(b + 1);
      }
      if (m) op.Fill(row + col, m, *b);
      if (Stopped(op)) return nullptr;
      col += m;
      b += 1;
    } else if (c == kRowSkip) {
      if constexpr (Op::kMarksGaps) op.Gap(row, col, *b);
      col += size.Samples(*b, v);
      b += 1;
      if (ClipRight && col >= R) return SkipRow(b);
    } else {
      const int len = c - kRowSkip;
      const int v0 = v;
      const int m = size.Samples(len, v);
      if (ClipRight && col + m > R) {
        if (col < R) op.Lit(row + col, b + (v0 - 1), R - col, step);
        return Stopped(op) ? nullptr : SkipRow(b + len);
      }
      if (m) op.Lit(row + col, b + (v0 - 1), m, step);
      if (Stopped(op)) return nullptr;
      col += m;
      b += len;
    }
  }
}

// Output size of a sprite dimension at step k (ceil(w / k), without dividing at full size).
inline int OutSize(int w, int k) {
  if (k == 1) return w;
  if (k == 2) return (w + 1) >> 1;
  return w / k + (w % k ? 1 : 0);
}

// The vertical clip, the lock bracket and the rows of one clip case: the dispatcher's own path
// (Clip::None) and its three clip workers. Gives false when nothing was drawn (and no lock was
// taken or it failed). The policy bounds the area with its Width and Height (a second port's size,
// say); Place tells it the output's left column and the edges of this case (the others as far off
// as an int goes).
// Everything the rows call is inlined here (the policy's hooks, the moves), so that a policy need
// not ask for it.
template <class Op, class Size, Clip C>
[[gnu::flatten]] bool Walk(Port* port, const SpriteHeader* s, int x, int y, int L, int R, Op& op,
                           const Size& size) {
  const Rect16 clip = gClipRect;
  const int height = op.Height(port);
  if (clip.top > height || clip.bottom < 0) return false;
  const int T = clip.top < 0 ? 0 : clip.top;
  const int B = clip.bottom > height ? height : clip.bottom;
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
  if (!op.Begin()) {
    ReleaseBaseAddr(port);
    return false;
  }
  op.Place(x, CutsLeft(C) ? L : INT_MIN, CutsRight(C) ? R : INT_MAX);
  const uint8_t* b = SpriteBody(s);
  for (long long i = (long long)above * k; i > 0; --i) b = SkipRow(b);
  y += above;
  const ptrdiff_t pitch = port->pitch;
  uint8_t* row = base + (ptrdiff_t)y * pitch;
  for (int i = 0;;) {
    op.Row(row, y + i);
    b = DrawRow<Op, Size, C>(op, size, b, row, x, L, R);
    if constexpr (Op::kStops) {
      if (!b) break;
    }
    if (++i == rows) break;
    for (int j = 1; j < k; ++j) b = SkipRow(b);
    row += pitch;
  }
  op.End();
  ReleaseBaseAddr(port);
  return true;
}

// The horizontal half of the dispatcher: the effective edges and the clip case, or false when
// the output misses them. width bounds the edges (the port's width, or less).
inline bool Choose(int width, int x, int outW, int& L, int& R, Clip& c) {
  const Rect16 clip = gClipRect;
  if (clip.left > width || clip.right < 0) return false;
  L = clip.left < 0 ? 0 : clip.left;
  R = clip.right > width ? width : clip.right;
  if (L >= R || outW <= 0) return false;
  const long long xEnd = (long long)x + outW;
  if (x < L) {
    if (xEnd <= L) return false;
    c = xEnd > R ? Clip::Both : Clip::Left;
    return true;
  }
  if (x >= R) return false;
  c = xEnd > R ? Clip::Right : Clip::None;
  return true;
}

// ---- dispatch -------------------------------------------------------------------------------
// The steps every public operation of the grid runs, for one operation policy Op (see
// SpriteBlitOps.h) at one size; extra are the operation's own arguments, handed to Op::Make.
// A remapped operation without a table runs its direct twin; a policy that names a Plain
// operation runs that one where its arguments ask for nothing more (a stipple without gaps); Make
// may refuse the call before anything is locked (a missing save area); then the clip case picks
// the walk. The result is the policy's (the pixels a FillCount wrote), or the empty result when
// nothing was drawn.
template <class Op>
using Result = decltype(std::declval<const Op&>().Result());

template <class Op, class... Extra>
concept HasPlain = requires(Extra... extra) {
  typename Op::Plain;
  { Op::Plainly(extra...) } -> std::same_as<bool>;
};

template <class Op, class Size, class... Extra>
Result<Op> Draw(Port* port, const SpriteHeader* s, int x, int y, const Size& size, Extra... extra) {
  if constexpr (Op::kRemapped) {
    if (!gSpriteRemap) return Draw<typename Op::Direct>(port, s, x, y, size, extra...);
  }
  if constexpr (HasPlain<Op, Extra...>) {
    if (Op::Plainly(extra...)) return Draw<typename Op::Plain>(port, s, x, y, size);
  }
  Op op;
  if (!Op::Make(op, s, extra...)) return Result<Op>();
  int L = 0, R = 0;
  Clip c = Clip::None;
  if (!Choose(op.Width(port), x, OutSize(s->width, size.Step()), L, R, c)) return Result<Op>();
  switch (c) {
    case Clip::None: Walk<Op, Size, Clip::None>(port, s, x, y, L, R, op, size); break;
    case Clip::Left: Walk<Op, Size, Clip::Left>(port, s, x, y, L, R, op, size); break;
    case Clip::Right: Walk<Op, Size, Clip::Right>(port, s, x, y, L, R, op, size); break;
    case Clip::Both: Walk<Op, Size, Clip::Both>(port, s, x, y, L, R, op, size); break;
  }
  return op.Result();
}

// The reduced size: n <= 0 is the full size, n == 1 the half size, n > 17 draws nothing.
template <class Op, class... Extra>
Result<Op> DrawReduced(Port* port, const SpriteHeader* s, int x, int y, int n, Extra... extra) {
  if constexpr (Op::kRemapped) {
    if (!gSpriteRemap) return DrawReduced<typename Op::Direct>(port, s, x, y, n, extra...);
  }
  if (n <= 0) return Draw<Op>(port, s, x, y, Full{}, extra...);
  if (n == 1) return Draw<Op>(port, s, x, y, Half{}, extra...);
  if (n > 17) return Result<Op>();
  return Draw<Op>(port, s, x, y, Reduced{n, n + 1}, extra...);
}

// An operation that exists at full size only; n is not read.
template <class Op, class... Extra>
Result<Op> DrawFull(Port* port, const SpriteHeader* s, int x, int y, int /*n*/, Extra... extra) {
  return Draw<Op>(port, s, x, y, Full{}, extra...);
}

// A clip worker: the walk of one clip case with the edges the dispatcher found (L for Clip::Left,
// R for Clip::Right, both for Clip::Both), at reduction n as DrawReduced takes it (the size says
// whether it is read: 2 to 17 for Reduced). The direct twin stands in for a remapped operation
// while no table is set, and Make may refuse the call, as in the dispatcher.
template <class Size>
inline Size SizeFor(int n) {
  if constexpr (std::is_same_v<Size, Reduced>)
    return Reduced{n, n + 1};
  else
    return Size{};
}

template <class Op, class Size, Clip C, class... Extra>
Result<Op> Work(Port* port, const SpriteHeader* s, int x, int y, int L, int R, int n,
                Extra... extra) {
  if constexpr (Op::kRemapped) {
    if (!gSpriteRemap) return Work<typename Op::Direct, Size, C>(port, s, x, y, L, R, n, extra...);
  }
  Op op;
  if (!Op::Make(op, s, extra...)) return Result<Op>();
  Walk<Op, Size, C>(port, s, x, y, L, R, op, SizeFor<Size>(n));
  return op.Result();
}

// The unclipped draw: every row at full size from x, y on, which the caller guarantees lie
// inside the port.
template <class Op>
[[gnu::flatten]] void DrawUnclipped(Port* port, const SpriteHeader* s, int x, int y) {
  if constexpr (Op::kRemapped) {
    if (!gSpriteRemap) return DrawUnclipped<typename Op::Direct>(port, s, x, y);
  }
  Op op;
  Op::Make(op, s);
  uint8_t* base = GetBaseAddr(port);
  if (!base) return;
  const uint8_t* b = SpriteBody(s);
  const ptrdiff_t pitch = port->pitch;
  uint8_t* row = base + (ptrdiff_t)y * pitch;
  for (int i = 0; i < s->height; ++i, row += pitch)
    b = DrawRow<Op, Full, Clip::None>(op, Full{}, b, row, x, 0, 0);
  ReleaseBaseAddr(port);
}

// ---- the table of the grid ------------------------------------------------------------------
// The entries of one operation in this file's instruction set (see SpriteBlitWide.h).
template <class Op, class... Extra>
constexpr GridEntry<Result<Op>, Extra...> EntryOf() {
  return {&DrawReduced<Op, Extra...>,
          {{&Work<Op, Full, Clip::Left, Extra...>, &Work<Op, Full, Clip::Right, Extra...>,
            &Work<Op, Full, Clip::Both, Extra...>},
           {&Work<Op, Half, Clip::Left, Extra...>, &Work<Op, Half, Clip::Right, Extra...>,
            &Work<Op, Half, Clip::Both, Extra...>},
           {&Work<Op, Reduced, Clip::Left, Extra...>, &Work<Op, Reduced, Clip::Right, Extra...>,
            &Work<Op, Reduced, Clip::Both, Extra...>}}};
}

// An operation at full size only: no workers of the other sizes.
template <class Op, class... Extra>
constexpr GridEntry<Result<Op>, Extra...> FullEntryOf() {
  return {&DrawFull<Op, Extra...>,
          {{&Work<Op, Full, Clip::Left, Extra...>, &Work<Op, Full, Clip::Right, Extra...>,
            &Work<Op, Full, Clip::Both, Extra...>},
           {},
           {}}};
}

}  // namespace SPRITE_MOVES_ISA
}  // namespace spritewalk
