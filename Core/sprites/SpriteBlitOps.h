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
//   Row(row, y)          before each drawn output row: the port's row at column 0 and its number;
//   Result()             what the public function returns.
// A remapped policy sets kRemapped and names its direct twin as Direct, which runs in its place
// while no remap table is set.
#pragma once

#include <cstdint>

#include "Core/sprites/SpriteWalk.h"

namespace spritewalk {
inline namespace SPRITE_MOVES_ISA {

// The hooks that most operations leave empty.
struct PlainOp {
  static constexpr bool kRemapped = false;
  bool Begin() { return true; }
  void Row(uint8_t*, int) {}
  void End() {}
  void Result() const {}
};

// The bytes of a literal run, through a table when there is one. The few bytes a short run
// gives at a reduced size are taken one by one: the moves' checks for their long paths cost more.
inline void TakeRun(uint8_t* d, const uint8_t* s, int n, int step, const uint8_t* table) {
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
  void Fill(uint8_t* d, int n, uint8_t c) {
    Moves::Set(d, c, n);
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    TakeRun(d, s, n, step, nullptr);
  }
  void Run(uint8_t* d, const uint8_t* s, int n, bool lit) {
    MoveCode(d, s, n, lit, nullptr);
  }
};

struct RemapDrawOp : PlainOp {
  static constexpr bool kRemapped = true;
  using Direct = DrawOp;
  const uint8_t* table;
  static bool Make(RemapDrawOp& op, const SpriteHeader*) {
    op.table = gSpriteRemap;
    return true;
  }
  void Fill(uint8_t* d, int n, uint8_t c) {
    Moves::Set(d, table[c], n);
  }
  void Lit(uint8_t* d, const uint8_t* s, int n, int step) {
    TakeRun(d, s, n, step, table);
  }
  void Run(uint8_t* d, const uint8_t* s, int n, bool lit) {
    MoveCode(d, s, n, lit, table);
  }
};

// Saves the port's bytes in walk order into the sprite's save area, then draws (through the
// table when it has one). No save area: nothing is drawn. It reads the port just ahead of what it
// wrote last, so it draws with the exact moves (SpriteMoves.h).
struct DrawSaveOp : PlainOp {
  uint8_t* save;
  const uint8_t* table;  // null: untranslated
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
  void Fill(uint8_t* d, int n, uint8_t) {
    Moves::Set(d, colour, n);
  }
  void Lit(uint8_t* d, const uint8_t*, int n, int) {
    Moves::Set(d, colour, n);
  }
  void Run(uint8_t* d, const uint8_t*, int n, bool) {
    Moves::Set(d, colour, n);
  }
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

}  // namespace SPRITE_MOVES_ISA
}  // namespace spritewalk
