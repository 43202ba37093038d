// The named members of the blitter grid: for each operation and colour mode a dispatcher at
// full, half and reduced size, and its three clip workers. All of them run the one row walker of
// SpriteWalk.h with the operation as a policy.
#include <type_traits>

#include "Core/sprites/Sprite.h"
#include "Core/sprites/SpriteWalk.h"

using spritewalk::Choice;
using spritewalk::Full;
using spritewalk::Half;
using spritewalk::OutSize;
using spritewalk::Reduced;
using spritewalk::Walk;

#define GW_U(...) __VA_ARGS__

// Runs the walker with op (made by MAKE) and the size value `size`.
#define GW_RUN(CL, CR, Lv, Rv)                                                                  \
  spritewalk::Walk<std::remove_cv_t<decltype(op)>, std::remove_cv_t<decltype(size)>, CL, CR>( \
      port, s, x, y, Lv, Rv, op, size)

// Workers and dispatcher of one operation at full (or half) size.
//   Name: dispatcher; Twin: its direct twin (Name itself for direct operations); REMAP: 1 for a
//   remapped operation; SizeExpr: Full{} or Half{}; XP/XA: extra parameters and arguments, in
//   parentheses; MAKE: makes `op` (may return NONE); DONE: returns the result; NONE: returns
//   nothing drawn; PRE: runs in the dispatcher after the remap fall-back.
#define GW_GRID_FIXED(Name, Twin, REMAP, SizeExpr, XP, XA, Ret, MAKE, DONE, NONE, PRE)         \
  Ret Name##ClipLR(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int L, int R) {    \
    if (REMAP && !gSpriteRemap) return Twin##ClipLR(port, s, x, y GW_U XA, L, R);              \
    const auto size = SizeExpr;                                                                \
    GW_U MAKE;                                                                                      \
    GW_RUN(true, true, L, R);                                                                  \
    GW_U DONE;                                                                                      \
  }                                                                                            \
  Ret Name##ClipL(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int L) {            \
    if (REMAP && !gSpriteRemap) return Twin##ClipL(port, s, x, y GW_U XA, L);                  \
    const auto size = SizeExpr;                                                                \
    GW_U MAKE;                                                                                      \
    GW_RUN(true, false, L, 0);                                                                 \
    GW_U DONE;                                                                                      \
  }                                                                                            \
  Ret Name##ClipR(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int R) {            \
    if (REMAP && !gSpriteRemap) return Twin##ClipR(port, s, x, y GW_U XA, R);                  \
    const auto size = SizeExpr;                                                                \
    GW_U MAKE;                                                                                      \
    GW_RUN(false, true, 0, R);                                                                 \
    GW_U DONE;                                                                                      \
  }                                                                                            \
  Ret Name(Port* port, const SpriteHeader* s, int x, int y GW_U XP) {                          \
    if (REMAP && !gSpriteRemap) return Twin(port, s, x, y GW_U XA);                            \
    const auto size = SizeExpr;                                                                \
    GW_U MAKE;                                                                                      \
    GW_U PRE;                                                                                       \
    int L = 0, R = 0;                                                                          \
    switch (spritewalk::Choose(port, x, OutSize(s->width, size.Step()), L, R)) {               \
      case Choice::ClipLR:                                                                     \
        return Name##ClipLR(port, s, x, y GW_U XA, L, R);                                      \
      case Choice::ClipL:                                                                      \
        return Name##ClipL(port, s, x, y GW_U XA, L);                                          \
      case Choice::ClipR:                                                                      \
        return Name##ClipR(port, s, x, y GW_U XA, R);                                          \
      case Choice::None:                                                                       \
        GW_U NONE;                                                                                  \
      case Choice::Self:                                                                       \
        break;                                                                                 \
    }                                                                                          \
    GW_RUN(false, false, L, R);                                                                \
    GW_U DONE;                                                                                      \
  }

// Workers and dispatcher at reduced size. Full and HalfName are the same operation at full and
// half size, to which n <= 0 and n == 1 go.
#define GW_GRID_REDUCED(Name, Twin, REMAP, FullName, HalfName, XP, XA, Ret, MAKE, DONE, NONE, PRE) \
  Ret Name##ClipLR(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int L, int R,        \
                   int outWidth, int k) {                                                        \
    if (REMAP && !gSpriteRemap) return Twin##ClipLR(port, s, x, y GW_U XA, L, R, outWidth, k);   \
    if (k < 3 || k > kScaleRows) GW_U NONE;                                                           \
    const Reduced size{k - 1, k};                                                                \
    GW_U MAKE;                                                                                        \
    GW_RUN(true, true, L, R);                                                                    \
    GW_U DONE;                                                                                        \
  }                                                                                              \
  Ret Name##ClipL(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int L, int outWidth,  \
                  int k) {                                                                       \
    if (REMAP && !gSpriteRemap) return Twin##ClipL(port, s, x, y GW_U XA, L, outWidth, k);       \
    if (k < 3 || k > kScaleRows) GW_U NONE;                                                           \
    const Reduced size{k - 1, k};                                                                \
    GW_U MAKE;                                                                                        \
    GW_RUN(true, false, L, 0);                                                                   \
    GW_U DONE;                                                                                        \
  }                                                                                              \
  Ret Name##ClipR(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int R, int outWidth,  \
                  int k) {                                                                       \
    if (REMAP && !gSpriteRemap) return Twin##ClipR(port, s, x, y GW_U XA, R, outWidth, k);       \
    if (k < 3 || k > kScaleRows) GW_U NONE;                                                           \
    const Reduced size{k - 1, k};                                                                \
    GW_U MAKE;                                                                                        \
    GW_RUN(false, true, 0, R);                                                                   \
    GW_U DONE;                                                                                        \
  }                                                                                              \
  Ret Name(Port* port, const SpriteHeader* s, int x, int y GW_U XP, int n) {                     \
    if (REMAP && !gSpriteRemap) return Twin(port, s, x, y GW_U XA, n);                           \
    if (n <= 0) return FullName(port, s, x, y GW_U XA);                                          \
    if (n == 1) return HalfName(port, s, x, y GW_U XA);                                          \
    if (n > 17) GW_U NONE;                                                                            \
    const int k = n + 1;                                                                         \
    const Reduced size{n, k};                                                                    \
    GW_U MAKE;                                                                                        \
    GW_U PRE;                                                                                         \
    const int outWidth = OutSize(s->width, k);                                                   \
    int L = 0, R = 0;                                                                            \
    switch (spritewalk::Choose(port, x, outWidth, L, R)) {                                       \
      case Choice::ClipLR:                                                                       \
        return Name##ClipLR(port, s, x, y GW_U XA, L, R, outWidth, k);                           \
      case Choice::ClipL:                                                                        \
        return Name##ClipL(port, s, x, y GW_U XA, L, outWidth, k);                               \
      case Choice::ClipR:                                                                        \
        return Name##ClipR(port, s, x, y GW_U XA, R, outWidth, k);                               \
      case Choice::None:                                                                         \
        GW_U NONE;                                                                                    \
      case Choice::Self:                                                                         \
        break;                                                                                   \
    }                                                                                            \
    GW_RUN(false, false, L, R);                                                                  \
    GW_U DONE;                                                                                        \
  }

// One operation in its three sizes.
#define GW_GRID_OP(Name, Twin, REMAP, XP, XA, Ret, MAKE, DONE, NONE, PRE)                         \
  GW_GRID_FIXED(Name, Twin, REMAP, Full{}, XP, XA, Ret, MAKE, DONE, NONE, PRE)                    \
  GW_GRID_FIXED(Name##Half, Twin##Half, REMAP, Half{}, XP, XA, Ret, MAKE, DONE, NONE, PRE)        \
  GW_GRID_REDUCED(Name##Reduced, Twin##Reduced, REMAP, Name, Name##Half, XP, XA, Ret, MAKE, DONE, \
                  NONE, PRE)

#define GW_VOID_DONE return
#define GW_VOID_NONE return
#define GW_COUNT_DONE return op.count
#define GW_COUNT_NONE return 0
#define GW_NO_PRE (void)0
// A remapped Fill translates its colour once, before anything is drawn.
#define GW_REMAP_COLOUR \
  colour = gSpriteRemap[colour]; \
  op.colour = colour

#define GW_MAKE_DRAW spritewalk::DrawOp op{}
#define GW_MAKE_REMAP_DRAW spritewalk::RemapDrawOp op{gSpriteRemap}
#define GW_MAKE_SAVE(table)                   \
  uint8_t* const saveArea = SpriteSaveArea(s); \
  if (!saveArea) return;                      \
  spritewalk::SaveOp op{saveArea, table}
#define GW_MAKE_RESTORE                             \
  const uint8_t* const saveArea = SpriteSaveArea(s); \
  if (!saveArea) return;                            \
  spritewalk::RestoreOp op{saveArea}
#define GW_MAKE_FILL spritewalk::FillOp op{colour}
#define GW_MAKE_FILL_COUNT spritewalk::FillCountOp op{colour, 0}

GW_GRID_OP(SpriteDraw, SpriteDraw, 0, (), (), void, (GW_MAKE_DRAW), (GW_VOID_DONE),
           (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteRemapDraw, SpriteDraw, 1, (), (), void, (GW_MAKE_REMAP_DRAW), (GW_VOID_DONE),
           (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteDrawSave, SpriteDrawSave, 0, (), (), void, (GW_MAKE_SAVE(nullptr)),
           (GW_VOID_DONE), (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteRemapDrawSave, SpriteDrawSave, 1, (), (), void, (GW_MAKE_SAVE(gSpriteRemap)),
           (GW_VOID_DONE), (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteRestore, SpriteRestore, 0, (), (), void, (GW_MAKE_RESTORE), (GW_VOID_DONE),
           (GW_VOID_NONE), (GW_NO_PRE))
// The remapped Restore translates nothing: it writes what the direct one writes.
GW_GRID_OP(SpriteRemapRestore, SpriteRestore, 1, (), (), void, (GW_MAKE_RESTORE), (GW_VOID_DONE),
           (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteFill, SpriteFill, 0, (, uint8_t colour), (, colour), void, (GW_MAKE_FILL),
           (GW_VOID_DONE), (GW_VOID_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteRemapFill, SpriteFill, 1, (, uint8_t colour), (, colour), void, (GW_MAKE_FILL),
           (GW_VOID_DONE), (GW_VOID_NONE), (GW_REMAP_COLOUR))
GW_GRID_OP(SpriteFillCount, SpriteFillCount, 0, (, uint8_t colour), (, colour), int,
           (GW_MAKE_FILL_COUNT), (GW_COUNT_DONE), (GW_COUNT_NONE), (GW_NO_PRE))
GW_GRID_OP(SpriteRemapFillCount, SpriteFillCount, 1, (, uint8_t colour), (, colour), int,
           (GW_MAKE_FILL_COUNT), (GW_COUNT_DONE), (GW_COUNT_NONE), (GW_REMAP_COLOUR))
