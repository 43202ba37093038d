// The operations of the blitter grid as policies of the one walker (SpriteWalk.h). Internal to
// the sprite module.
//
// A policy says what an operation does to the pixels the walk reaches, and nothing about
// clipping, sizes or locks:
//   Fill(d, n, c)        n output pixels of a fill run of colour c, from d on;
//   Lit(d, s, n, step)   n output pixels of a literal run, from the bytes s[0], s[step], ...;
//                        a policy moves its bytes through Moves (SpriteMoves.h), or byte by byte
//                        when it must look at each;
//   static Make(op, sprite, extra...)  sets the policy up from the operation's own arguments,
//                        once per call; false refuses the call before anything is locked;
//   Run(d, s, n, lit)    optional, used at full size where the moves take any length without a
//                        branch (Moves::kWholeCodes): the n (0 to 127) output pixels of one code,
//                        the bytes s[0..n) of a literal run when lit is set, else n pixels of the
//                        colour s[0]; a skip comes as n = 0 and must touch nothing. With it the
//                        walk handles fills and skips alike, without a branch between them;
//   Begin() / End()      run while the target port is locked, around the rows (false from Begin
//                        ends the call: a second port that cannot be locked, say);
//   Place(x, L, R)       once before the rows: the output's left column and the clip edges that
//                        the walk's case crosses (INT_MIN and INT_MAX for those it does not);
//   Row(row, y)          before each drawn output row: the port's row at column 0 and its number;
//   Width(p), Height(p)  the extent the clip edges are bounded by: the target port's own;
//   kStops, Stopped()    a policy that may stop part way sets kStops; once Stopped() gives true
//                        after a Fill or Lit, the walk ends at once (End still runs);
//   kMarksGaps, Gap(row, col, c)  a policy that sets kMarksGaps sees every skip code of a drawn
//                        row, at full size: c transparent pixels from column col on;
//   Result()             what the public function returns.
// A remapped policy sets kRemapped and names its direct twin as Direct, which runs in its place
// while no remap table is set. A policy may name a Plain operation that runs in its place when
// Plainly(extra...) says its arguments ask for no more than that (see Draw in SpriteWalk.h).
#pragma once

#include <climits>
#include <cstdint>

#include "Core/sprites/SpriteWalk.h"

namespace spritewalk {
inline namespace SPRITE_MOVES_ISA {

// The hooks that most operations leave empty.
struct PlainOp {
  static constexpr bool kRemapped = false;
  static constexpr bool kStops = false;
  static constexpr bool kMarksGaps = false;
  bool Begin() { return true; }
  void Place(int, int, int) {}
  void Row(uint8_t*, int) {}
  void End() {}
  void Result() const {}
  static int Width(const Port* p) { return p->width; }
  static int Height(const Port* p) { return p->height; }
};

// The bytes of a literal run, through a table when there is one. The few bytes a short run
// gives at a reduced size are taken one by one: the moves' checks for their long paths cost more.
inline void TakeRun(uint8_t* d, const uint8_t* s, int n, int step, const ColourTable& table) {
  if (step > 1 && n < 16) {
    for (int i = 0; i < n; ++i, s += step) d[i] = table ? table[*s] : *s;
    return;
  }
  if (table) {
    if (step == 1)
      Moves::Map(d, s, n, table);
    else
      Moves::TakeMap(d, s, n, step, table);
  } else if (step == 1) {
    Moves::Copy(d, s, n);
  } else {
    Moves::Take(d, s, n, step);
  }
}

struct DrawOp : PlainOp {
  static bool Make(DrawOp&, const SpriteHeader*) { return true; }
  void Fill(uint8_t* d, int n, uint8_t c) { Moves::Set(d, c, n); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) { TakeRun(d, s, n, step, ColourTable()); }
  void Run(uint8_t* d, const uint8_t* s, int n, bool lit) { MoveCode(d, s, n, lit, ColourTable()); }
};

struct RemapDrawOp : PlainOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawOp;
  ColourTable table;
  static bool Make(RemapDrawOp& op, const SpriteHeader*) {
    op.table = gSpriteRemap;
    return true;
  }
  void Fill(uint8_t* d, int n, uint8_t c) { Moves::Set(d, table[c], n); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) { TakeRun(d, s, n, step, table); }
  void Run(uint8_t* d, const uint8_t* s, int n, bool lit) { MoveCode(d, s, n, lit, table); }
};

// Saves the port's bytes in walk order into the sprite's save area, then draws (through the
// table when it has one). No save area: nothing is drawn. It reads the port just ahead of what it
// wrote last, so it draws with the exact moves (SpriteMoves.h).
struct DrawSaveOp : PlainOp {
  uint8_t* save;
  ColourTable table;  // empty: untranslated
  static bool Make(DrawSaveOp& op, const SpriteHeader* s) {
    op.save = SpriteSaveArea(s);
    op.table = nullptr;
    return op.save != nullptr;
  }
  void Fill(uint8_t* d, int n, uint8_t c) {
    Moves::Copy(save, d, n);
    save += n;
    Moves::SetExact(d, table ? table[c] : c, n);
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    Moves::Copy(save, d, n);
    save += n;
    if (step == 1)
      MoveCode<true>(d, s, n, true, table);
    else
      TakeRun(d, s, n, step, table);
  }
  void Run(uint8_t* d, const uint8_t* s, int n, bool lit) {
    Moves::Copy(save, d, n);
    save += n;
    MoveCode<true>(d, s, n, lit, table);
  }
};

// The bytes saved are the port's own, untranslated.
struct RemapDrawSaveOp : DrawSaveOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawSaveOp;
  static bool Make(RemapDrawSaveOp& op, const SpriteHeader* s) {
    if (!DrawSaveOp::Make(op, s)) return false;
    op.table = gSpriteRemap;
    return true;
  }
};

// Writes the saved bytes back over the same pixels; never reads the body's colours. The
// remapped Restore is this one too: it translates nothing.
struct RestoreOp : PlainOp {
  const uint8_t* save;
  static bool Make(RestoreOp& op, const SpriteHeader* s) {
    op.save = SpriteSaveArea(s);
    return op.save != nullptr;
  }
  void Fill(uint8_t* d, int n, uint8_t) {
    Moves::Copy(d, save, n);
    save += n;
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    Moves::Copy(d, save, n);
    save += n;
  }
  void Run(uint8_t* d, const uint8_t*, int n, bool) {
    Moves::Copy(d, save, n);
    save += n;
  }
};

// The sprite's shape in one colour.
struct FillOp : PlainOp {
  uint8_t colour;
  static bool Make(FillOp& op, const SpriteHeader*, uint8_t colour) {
    op.colour = colour;
    return true;
  }
  void Fill(uint8_t* d, int n, uint8_t) { Moves::Set(d, colour, n); }
  void Lit(uint8_t* d, const uint8_t*, int n, int) { Moves::Set(d, colour, n); }
  void Run(uint8_t* d, const uint8_t*, int n, bool) { Moves::Set(d, colour, n); }
};

// The colour is translated once, before anything is drawn.
struct RemapFillOp : FillOp {
  static constexpr bool kRemapped = true;
  using Direct = FillOp;
  static bool Make(RemapFillOp& op, const SpriteHeader*, uint8_t colour) {
    op.colour = gSpriteRemap[colour];
    return true;
  }
};

// Fill, counting the pixels written.
struct FillCountOp : PlainOp {
  uint8_t colour;
  int count;
  static bool Make(FillCountOp& op, const SpriteHeader*, uint8_t colour) {
    op.colour = colour;
    op.count = 0;
    return true;
  }
  void Fill(uint8_t* d, int n, uint8_t) {
    Moves::Set(d, colour, n);
    count += n;
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    Moves::Set(d, colour, n);
    count += n;
  }
  void Run(uint8_t* d, const uint8_t*, int n, bool) {
    Moves::Set(d, colour, n);
    count += n;
  }
  int Result() const { return count; }
};

struct RemapFillCountOp : FillCountOp {
  static constexpr bool kRemapped = true;
  using Direct = FillCountOp;
  static bool Make(RemapFillCountOp& op, const SpriteHeader* s, uint8_t colour) {
    return FillCountOp::Make(op, s, gSpriteRemap[colour]);
  }
};

// Draws only onto the port's pixels of the key colour; the key is never translated. Literal
// bytes that need translating or taking one in k go through a run's worth of room first.
struct DrawOnKeyOp : PlainOp {
  uint8_t key;
  ColourTable table;  // empty: untranslated
  static bool Make(DrawOnKeyOp& op, const SpriteHeader*, uint8_t key) {
    op.key = key;
    op.table = nullptr;
    return true;
  }
  void Fill(uint8_t* d, int n, uint8_t c) { Moves::SetWhere(d, table ? table[c] : c, n, key); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    if (!table && step == 1) return Moves::CopyWhere(d, s, n, key);
    uint8_t run[128];
    TakeRun(run, s, n, step, table);
    Moves::CopyWhere(d, run, n, key);
  }
};

struct RemapDrawOnKeyOp : DrawOnKeyOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawOnKeyOp;
  static bool Make(RemapDrawOnKeyOp& op, const SpriteHeader* s, uint8_t key) {
    DrawOnKeyOp::Make(op, s, key);
    op.table = gSpriteRemap;
    return true;
  }
};

// DrawOnKey that writes at most as many pixels as the caller's budget holds, lowering it for
// each, and stops the walk the moment it is used up. A budget of 0 or less, or none, refuses the
// call before anything is locked; what is left goes back to the caller at the end of the walk.
// A run whose key pixels the budget covers is drawn as DrawOnKey draws it; the run in which the
// budget runs out, pixel by pixel.
struct DrawOnKeyLimitedOp : DrawOnKeyOp {
  static constexpr bool kStops = true;
  int* budget;
  int left;
  static bool Make(DrawOnKeyLimitedOp& op, const SpriteHeader* s, uint8_t key, int* budget) {
    if (!budget || *budget <= 0) return false;
    DrawOnKeyOp::Make(op, s, key);
    op.budget = budget;
    op.left = *budget;
    return true;
  }
  bool Stopped() const { return left == 0; }
  void End() { *budget = left; }
  void Fill(uint8_t* d, int n, uint8_t c) {
    const int k = Moves::CountWhere(d, n, key);
    if (k <= left) {
      left -= k;
      return DrawOnKeyOp::Fill(d, n, c);
    }
    const uint8_t v = table ? table[c] : c;
    for (int i = 0;; ++i)
      if (d[i] == key) {
        d[i] = v;
        if (--left == 0) return;
      }
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    const int k = Moves::CountWhere(d, n, key);
    if (k <= left) {
      left -= k;
      return DrawOnKeyOp::Lit(d, s, n, step);
    }
    for (int i = 0;; ++i)
      if (d[i] == key) {
        d[i] = table ? table[s[i * step]] : s[i * step];
        if (--left == 0) return;
      }
  }
};

struct RemapDrawOnKeyLimitedOp : DrawOnKeyLimitedOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawOnKeyLimitedOp;
  static bool Make(RemapDrawOnKeyLimitedOp& op, const SpriteHeader* s, uint8_t key, int* budget) {
    if (!DrawOnKeyLimitedOp::Make(op, s, key, budget)) return false;
    op.table = gSpriteRemap;
    return true;
  }
};

// The sprite as a stencil between two ports: under its opaque pixels the target takes the source
// port's byte at the same column and row (through the table when it has one); the sprite's own
// colours are never read. The source is locked after the target and released before it, and
// bounds the clip as the target does, so it is read only where it has pixels. A source that is
// the target is locked twice.
struct CopyThroughOp : PlainOp {
  Port* source;
  ColourTable table;  // empty: untranslated
  const uint8_t* sourceBase;
  const uint8_t* sourceRow;
  const uint8_t* targetRow;
  static bool Make(CopyThroughOp& op, const SpriteHeader*, Port* source) {
    op.source = source;
    op.table = nullptr;
    return source != nullptr;
  }
  int Width(const Port* p) const { return p->width < source->width ? p->width : source->width; }
  int Height(const Port* p) const {
    return p->height < source->height ? p->height : source->height;
  }
  bool Begin() {
    sourceBase = GetBaseAddr(source);
    return sourceBase != nullptr;
  }
  void End() { ReleaseBaseAddr(source); }
  void Row(uint8_t* row, int y) {
    targetRow = row;
    sourceRow = sourceBase + (ptrdiff_t)y * source->pitch;
  }
  void Copy(uint8_t* d, int n) {
    const uint8_t* s = sourceRow + (d - targetRow);
    if (table)
      Moves::Map(d, s, n, table);
    else
      Moves::Copy(d, s, n);
  }
  void Fill(uint8_t* d, int n, uint8_t) { Copy(d, n); }
  void Lit(uint8_t* d, const uint8_t*, int n, int) { Copy(d, n); }
  void Run(uint8_t* d, const uint8_t*, int n, bool) { Copy(d, n); }
};

struct RemapCopyThroughOp : CopyThroughOp {
  static constexpr bool kRemapped = true;
  using Direct = CopyThroughOp;
  static bool Make(RemapCopyThroughOp& op, const SpriteHeader* s, Port* source) {
    if (!CopyThroughOp::Make(op, s, source)) return false;
    op.table = gSpriteRemap;
    return true;
  }
};

// Draws every (step + 1)-th pixel of the walk: a counter runs over the pixels the plain draw
// would write, starts at the period and draws where it is 1; with the row restart it starts
// afresh on every drawn row. A step of 0 or less is the plain draw. The period is kept in 64
// bits, so that the largest step has one too.
struct DrawStippleOp : PlainOp {
  using Plain = DrawOp;
  static bool Plainly(int step, int) { return step <= 0; }
  ColourTable table;  // empty: untranslated
  int64_t period;
  int64_t counter;
  bool restart;
  static bool Make(DrawStippleOp& op, const SpriteHeader*, int step, int restart) {
    op.table = nullptr;
    op.period = step < 1 ? 1 : (int64_t)step + 1;
    op.counter = op.period;
    op.restart = restart != 0;
    return true;
  }
  void Row(uint8_t*, int) {
    if (restart) counter = period;
  }
  // The pixels of a run that the counter picks: the first at counter - 1, then one a period on;
  // the counter then stands where the next run begins.
  void Fill(uint8_t* d, int n, uint8_t c) {
    const uint8_t v = table ? table[c] : c;
    int64_t i = counter - 1;
    for (; i < n; i += period) d[i] = v;
    counter = i - n + 1;
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    int64_t i = counter - 1;
    for (; i < n; i += period) d[i] = table ? table[s[i * step]] : s[i * step];
    counter = i - n + 1;
  }
};

struct RemapDrawStippleOp : DrawStippleOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawStippleOp;
  using Plain = RemapDrawOp;
  static bool Make(RemapDrawStippleOp& op, const SpriteHeader* s, int step, int restart) {
    DrawStippleOp::Make(op, s, step, restart);
    op.table = gSpriteRemap;
    return true;
  }
};

// The plain draw, and a mark in the transparent gaps of each row one pixel in from their ends:
// at a gap's second pixel unless it is the row's first skip code, and at its second-to-last pixel
// when pixels of the row follow it (a gap of one pixel has both marks on that pixel). Marks fall
// inside the clip only, also where the sprite crosses its edges. Full size, direct.
struct DrawEdgedOp : PlainOp {
  static constexpr bool kMarksGaps = true;
  uint8_t mark;
  int width;
  int end;  // the column after the row's last pixel
  int left, right;
  bool first;
  static bool Make(DrawEdgedOp& op, const SpriteHeader* s, uint8_t mark) {
    op.mark = mark;
    op.width = s->width;
    return true;
  }
  void Place(int x, int L, int R) {
    end = x + width;
    left = L;
    right = R;
  }
  void Row(uint8_t*, int) { first = true; }
  void Fill(uint8_t* d, int n, uint8_t c) { Moves::Set(d, c, n); }
  void Lit(uint8_t* d, const uint8_t* s, int n, int) { Moves::Copy(d, s, n); }
  void Mark(uint8_t* row, int col) {
    if (col >= left && col < right) row[col] = mark;
  }
  void Gap(uint8_t* row, int col, int c) {
    if (!first) Mark(row, c == 1 ? col : col + 1);
    first = false;
    if (col + c < end) Mark(row, c == 1 ? col : col + c - 2);
  }
};

// The save half of the full-size DrawSave: the port's bytes under the sprite's opaque pixels go
// to its save area in walk order; the port is not changed. No save area: nothing is read.
struct GrabUnderOp : PlainOp {
  uint8_t* save;
  static bool Make(GrabUnderOp& op, const SpriteHeader* s) {
    op.save = SpriteSaveArea(s);
    return op.save != nullptr;
  }
  void Fill(uint8_t* d, int n, uint8_t) {
    Moves::Copy(save, d, n);
    save += n;
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    Moves::Copy(save, d, n);
    save += n;
  }
  void Run(uint8_t* d, const uint8_t*, int n, bool) {
    Moves::Copy(save, d, n);
    save += n;
  }
};

}  // namespace SPRITE_MOVES_ISA
}  // namespace spritewalk
