// The clip workers of the blitter grid (SpriteBlitWorkers.h), each an entry of the grid's table
// in use (SpriteBlitWide.h).
#include "Core/sprites/SpriteBlitWorkers.h"

#include "Core/sprites/SpriteBlitWide.h"

using P = Port*;
using S = const SpriteHeader*;

namespace {

// Asks SpriteGrid() again on each call and keeps no copy, so a worker follows whichever table is
// returned at that moment. The entries are read in place through the reference, so the table has
// to stay alive until the call made through it has returned.
const GridEntries& G() { return SpriteGrid(); }

// The worker of an entry at one size and clip case; n is not read at these sizes.
template <class E, class... A>
auto W(const E& e, int size, int clip, P p, S s, int x, int y, int L, int R, A... a) {
  // work is indexed by size first and clip case second. Both are plain ints here, so the compiler
  // would not notice them swapped. The literal 0 fills the n slot, and the extra arguments follow
  // it: a fill's c arrives as the eighth argument, after p, s, x, y, L, R and n. The auto return
  // type lets this one body serve the void entries and the counting ones alike.
  return e.work[size][clip](p, s, x, y, L, R, 0, a...);
}

// A reduced worker, given k = n + 1: 1 and 2 are the full and the half size, as the dispatcher
// sends them; above 18 nothing is drawn.
template <class E, class... A>
auto WK(const E& e, int clip, int k, P p, S s, int x, int y, int L, int R, A... a) {
  using Ret = decltype(e.work[0][0](p, s, x, y, L, R, 0, a...));
  // Ret() is nothing for a void entry and 0 for an int one, so a count worker reports 0 here. The
  // test stands before the table call, so the entry is never entered and data passed by pointer,
  // such as a budget, stays as the caller left it. The last k that gets through is 18; 19 returns
  // here.
  if (k > 18) return Ret();
  // The first test also catches zero and negative k, which therefore run at full size and are not
  // refused. k = 2 picks the half size, and k = 3 is the first value to reach the reduced entry.
  const int size = k <= 1 ? kGridFull : k == 2 ? kGridHalf : kGridReduced;
  // Turns k back into n: k = 3 passes 2 and k = 18 passes 17. For k = 2 the half-size entry gets n
  // = 1 here, while W gives the same entry n = 0. The two routes agree only as long as the full
  // and half entries leave n unread, so an entry that starts to read it would behave differently
  // by route.
  return e.work[size][clip](p, s, x, y, L, R, k - 1, a...);
}

// The stipple's entries take the step.
int Step(int period) { return period > 1 ? period - 1 : 0; }

}  // namespace

// The pattern for the workers below: the name fixes the operation, the size and the clip case, and
// the body turns these into a table entry and two indices. L and R are neighbouring ints, so a
// swap would compile without complaint; keep the order x, y, L, R.
void SpriteDrawClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().draw, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
// All clip cases of an entry share one call shape, so the R slot must be filled even though this
// worker takes no R. It gets 0, and the choice of case rests on kGridClipL, not on that 0.
void SpriteDrawClipL(P p, S s, int x, int y, int L) {
  W(G().draw, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
// The mirror case: L gets the 0 and R keeps its place as the sixth argument. Passing R in the
// fifth place would still compile, but would hand the entry its value as L.
void SpriteDrawClipR(P p, S s, int x, int y, int R) {
  W(G().draw, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
// Differs from the full-size worker only in the size index. The coordinates and L and R are passed
// on as given, with no halving here, so any scaling is left to the entry.
void SpriteDrawHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().draw, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteDrawHalfClipL(P p, S s, int x, int y, int L) {
  W(G().draw, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteDrawHalfClipR(P p, S s, int x, int y, int R) {
  W(G().draw, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// The reduced workers go through WK because their size is known only at run time. outW belongs to
// the signature but is left unnamed and goes no further, so a caller cannot change the result
// through it. k is handed over unshifted, since WK does the subtraction; taking 1 off here as well
// would draw at the wrong step.
void SpriteDrawReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().draw, kGridClipLR, k, p, s, x, y, L, R);
}
// With k = 1 this makes the same table call as SpriteDrawClipL, and with k = 2 it reaches the same
// entry as SpriteDrawHalfClipL.
void SpriteDrawReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().draw, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteDrawReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().draw, kGridClipR, k, p, s, x, y, 0, R);
}
// The remap family repeats the plain draw family with another entry of the table. No remap table
// is passed as an argument, so the entry has to get what it needs from p, s or elsewhere.
void SpriteRemapDrawClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().remapDraw, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapDrawClipL(P p, S s, int x, int y, int L) {
  W(G().remapDraw, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapDrawClipR(P p, S s, int x, int y, int R) {
  W(G().remapDraw, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
// The half size is fixed by the name, so W is used and there is no upper limit to test; only the
// reduced workers can return without reaching the table.
void SpriteRemapDrawHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().remapDraw, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapDrawHalfClipL(P p, S s, int x, int y, int L) {
  W(G().remapDraw, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapDrawHalfClipR(P p, S s, int x, int y, int R) {
  W(G().remapDraw, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// WK takes clip and k side by side, both ints, in the order clip, k. Swapped, they would compile,
// pick the wrong size and index the clip cases by k.
void SpriteRemapDrawReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().remapDraw, kGridClipLR, k, p, s, x, y, L, R);
}
void SpriteRemapDrawReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().remapDraw, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteRemapDrawReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().remapDraw, kGridClipR, k, p, s, x, y, 0, R);
}
// Only the entry differs from the plain draw. No save buffer appears among the arguments, so a
// caller has none to supply here.
void SpriteDrawSaveClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().drawSave, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteDrawSaveClipL(P p, S s, int x, int y, int L) {
  W(G().drawSave, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
void SpriteDrawSaveClipR(P p, S s, int x, int y, int R) {
  W(G().drawSave, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
void SpriteDrawSaveHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().drawSave, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteDrawSaveHalfClipL(P p, S s, int x, int y, int L) {
  W(G().drawSave, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteDrawSaveHalfClipR(P p, S s, int x, int y, int R) {
  W(G().drawSave, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// When k is above 18 the save entry is not called either, so nothing is saved by this call. Code
// that pairs a save with a later restore should give both the same k, so that both are skipped or
// both run.
void SpriteDrawSaveReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().drawSave, kGridClipLR, k, p, s, x, y, L, R);
}
void SpriteDrawSaveReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().drawSave, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteDrawSaveReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().drawSave, kGridClipR, k, p, s, x, y, 0, R);
}
// Remapping and saving are combined in an entry of their own. The worker does not call the remap
// and the save entries one after the other, so a change to either of those does not reach this one
// by way of this file.
void SpriteRemapDrawSaveClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().remapDrawSave, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapDrawSaveClipL(P p, S s, int x, int y, int L) {
  W(G().remapDrawSave, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapDrawSaveClipR(P p, S s, int x, int y, int R) {
  W(G().remapDrawSave, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
void SpriteRemapDrawSaveHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().remapDrawSave, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapDrawSaveHalfClipL(P p, S s, int x, int y, int L) {
  W(G().remapDrawSave, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapDrawSaveHalfClipR(P p, S s, int x, int y, int R) {
  W(G().remapDrawSave, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// Size selection is the same as for the other reduced workers: k = 5, for example, reaches the
// reduced entry with n = 4.
void SpriteRemapDrawSaveReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().remapDrawSave, kGridClipLR, k, p, s, x, y, L, R);
}
void SpriteRemapDrawSaveReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().remapDrawSave, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteRemapDrawSaveReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().remapDrawSave, kGridClipR, k, p, s, x, y, 0, R);
}
// Takes the same arguments as the draw workers, with nothing extra to name what is restored.
void SpriteRestoreClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().restore, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRestoreClipL(P p, S s, int x, int y, int L) {
  W(G().restore, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRestoreClipR(P p, S s, int x, int y, int R) {
  W(G().restore, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
void SpriteRestoreHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().restore, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRestoreHalfClipL(P p, S s, int x, int y, int L) {
  W(G().restore, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRestoreHalfClipR(P p, S s, int x, int y, int R) {
  W(G().restore, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// Uses the same limit and the same k to size mapping as the reduced save workers, so equal k
// values lead both to the same size index and the same n.
void SpriteRestoreReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().restore, kGridClipLR, k, p, s, x, y, L, R);
}
void SpriteRestoreReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().restore, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteRestoreReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().restore, kGridClipR, k, p, s, x, y, 0, R);
}
// The remap restore workers use the plain restore entry, so this one makes exactly the same call
// as SpriteRestoreClipLR. A change to that entry therefore reaches both families, and a restore
// that had to differ after a remapped draw would need an entry of its own.
void SpriteRemapRestoreClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().restore, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapRestoreClipL(P p, S s, int x, int y, int L) {
  W(G().restore, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapRestoreClipR(P p, S s, int x, int y, int R) {
  W(G().restore, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
void SpriteRemapRestoreHalfClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().restore, kGridHalf, kGridClipLR, p, s, x, y, L, R);
}
void SpriteRemapRestoreHalfClipL(P p, S s, int x, int y, int L) {
  W(G().restore, kGridHalf, kGridClipL, p, s, x, y, L, 0);
}
void SpriteRemapRestoreHalfClipR(P p, S s, int x, int y, int R) {
  W(G().restore, kGridHalf, kGridClipR, p, s, x, y, 0, R);
}
// The sharing holds for the reduced size too: the body is the same as that of
// SpriteRestoreReducedClipLR, limit included.
void SpriteRemapRestoreReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int k) {
  WK(G().restore, kGridClipLR, k, p, s, x, y, L, R);
}
void SpriteRemapRestoreReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().restore, kGridClipL, k, p, s, x, y, L, 0);
}
void SpriteRemapRestoreReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().restore, kGridClipR, k, p, s, x, y, 0, R);
}
// The fill value c is the first extra argument. It comes last in this signature and is forwarded
// last, after the n that W inserts. It keeps its type uint8_t on the way, because the template
// deduces it from the argument.
void SpriteFillClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  W(G().fill, kGridFull, kGridClipLR, p, s, x, y, L, R, c);
}
// Here the filler 0 stands between L and c. Without it c would convert silently to int and be
// taken as R, and the call would then be one argument short for the entry.
void SpriteFillClipL(P p, S s, int x, int y, int L, uint8_t c) {
  W(G().fill, kGridFull, kGridClipL, p, s, x, y, L, 0, c);
}
void SpriteFillClipR(P p, S s, int x, int y, int R, uint8_t c) {
  W(G().fill, kGridFull, kGridClipR, p, s, x, y, 0, R, c);
}
void SpriteFillHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  W(G().fill, kGridHalf, kGridClipLR, p, s, x, y, L, R, c);
}
void SpriteFillHalfClipL(P p, S s, int x, int y, int L, uint8_t c) {
  W(G().fill, kGridHalf, kGridClipL, p, s, x, y, L, 0, c);
}
void SpriteFillHalfClipR(P p, S s, int x, int y, int R, uint8_t c) {
  W(G().fill, kGridHalf, kGridClipR, p, s, x, y, 0, R, c);
}
// In this signature c comes before k, but the call passes k near the front and c at the end. Both
// are integers, so exchanging them would compile and use the colour byte as the size.
void SpriteFillReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, uint8_t c, int k) {
  WK(G().fill, kGridClipLR, k, p, s, x, y, L, R, c);
}
void SpriteFillReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t c, int k) {
  WK(G().fill, kGridClipL, k, p, s, x, y, L, 0, c);
}
void SpriteFillReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t c, int k) {
  WK(G().fill, kGridClipR, k, p, s, x, y, 0, R, c);
}
// The remap fill still takes c from the caller, in the same place as the plain fill; the entry
// alone decides what remapping does to it.
void SpriteRemapFillClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  W(G().remapFill, kGridFull, kGridClipLR, p, s, x, y, L, R, c);
}
void SpriteRemapFillClipL(P p, S s, int x, int y, int L, uint8_t c) {
  W(G().remapFill, kGridFull, kGridClipL, p, s, x, y, L, 0, c);
}
void SpriteRemapFillClipR(P p, S s, int x, int y, int R, uint8_t c) {
  W(G().remapFill, kGridFull, kGridClipR, p, s, x, y, 0, R, c);
}
void SpriteRemapFillHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  W(G().remapFill, kGridHalf, kGridClipLR, p, s, x, y, L, R, c);
}
void SpriteRemapFillHalfClipL(P p, S s, int x, int y, int L, uint8_t c) {
  W(G().remapFill, kGridHalf, kGridClipL, p, s, x, y, L, 0, c);
}
void SpriteRemapFillHalfClipR(P p, S s, int x, int y, int R, uint8_t c) {
  W(G().remapFill, kGridHalf, kGridClipR, p, s, x, y, 0, R, c);
}
// For k = 19 and up the call returns before c is used at all, so no part of the fill takes place.
void SpriteRemapFillReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, uint8_t c,
                                  int k) {
  WK(G().remapFill, kGridClipLR, k, p, s, x, y, L, R, c);
}
void SpriteRemapFillReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t c, int k) {
  WK(G().remapFill, kGridClipL, k, p, s, x, y, L, 0, c);
}
void SpriteRemapFillReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t c, int k) {
  WK(G().remapFill, kGridClipR, k, p, s, x, y, 0, R, c);
}
// The count workers must return what W returns. The entry's int comes back unchanged, with no
// adding up or clamping here.
int SpriteFillCountClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  return W(G().fillCount, kGridFull, kGridClipLR, p, s, x, y, L, R, c);
}
int SpriteFillCountClipL(P p, S s, int x, int y, int L, uint8_t c) {
  return W(G().fillCount, kGridFull, kGridClipL, p, s, x, y, L, 0, c);
}
int SpriteFillCountClipR(P p, S s, int x, int y, int R, uint8_t c) {
  return W(G().fillCount, kGridFull, kGridClipR, p, s, x, y, 0, R, c);
}
int SpriteFillCountHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  return W(G().fillCount, kGridHalf, kGridClipLR, p, s, x, y, L, R, c);
}
int SpriteFillCountHalfClipL(P p, S s, int x, int y, int L, uint8_t c) {
  return W(G().fillCount, kGridHalf, kGridClipL, p, s, x, y, L, 0, c);
}
int SpriteFillCountHalfClipR(P p, S s, int x, int y, int R, uint8_t c) {
  return W(G().fillCount, kGridHalf, kGridClipR, p, s, x, y, 0, R, c);
}
// A k above 18 gives 0 through Ret(). A caller cannot tell that from a 0 returned by the entry
// itself, so the result alone does not show whether the entry ran.
int SpriteFillCountReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, uint8_t c,
                                 int k) {
  return WK(G().fillCount, kGridClipLR, k, p, s, x, y, L, R, c);
}
int SpriteFillCountReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t c, int k) {
  return WK(G().fillCount, kGridClipL, k, p, s, x, y, L, 0, c);
}
int SpriteFillCountReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t c, int k) {
  return WK(G().fillCount, kGridClipR, k, p, s, x, y, 0, R, c);
}
// The remapped count has an entry of its own, unlike the remapped restore, so it can differ from
// the plain count without touching this file.
int SpriteRemapFillCountClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  return W(G().remapFillCount, kGridFull, kGridClipLR, p, s, x, y, L, R, c);
}
int SpriteRemapFillCountClipL(P p, S s, int x, int y, int L, uint8_t c) {
  return W(G().remapFillCount, kGridFull, kGridClipL, p, s, x, y, L, 0, c);
}
int SpriteRemapFillCountClipR(P p, S s, int x, int y, int R, uint8_t c) {
  return W(G().remapFillCount, kGridFull, kGridClipR, p, s, x, y, 0, R, c);
}
int SpriteRemapFillCountHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t c) {
  return W(G().remapFillCount, kGridHalf, kGridClipLR, p, s, x, y, L, R, c);
}
int SpriteRemapFillCountHalfClipL(P p, S s, int x, int y, int L, uint8_t c) {
  return W(G().remapFillCount, kGridHalf, kGridClipL, p, s, x, y, L, 0, c);
}
int SpriteRemapFillCountHalfClipR(P p, S s, int x, int y, int R, uint8_t c) {
  return W(G().remapFillCount, kGridHalf, kGridClipR, p, s, x, y, 0, R, c);
}
// The return matters in these thin wrappers too: WK's result is the only way the count gets back,
// as no pointer for it is passed.
int SpriteRemapFillCountReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, uint8_t c,
                                      int k) {
  return WK(G().remapFillCount, kGridClipLR, k, p, s, x, y, L, R, c);
}
int SpriteRemapFillCountReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t c,
                                     int k) {
  return WK(G().remapFillCount, kGridClipL, k, p, s, x, y, L, 0, c);
}
int SpriteRemapFillCountReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t c,
                                     int k) {
  return WK(G().remapFillCount, kGridClipR, k, p, s, x, y, 0, R, c);
}
// key travels in the same slot as the fill's c and has the same type. Only the entry named here
// gives the byte its meaning, so pairing the wrong entry with this signature could still compile.
void SpriteDrawOnKeyClipLR(P p, S s, int x, int y, int L, int R, uint8_t key) {
  W(G().drawOnKey, kGridFull, kGridClipLR, p, s, x, y, L, R, key);
}
void SpriteDrawOnKeyClipL(P p, S s, int x, int y, int L, uint8_t key) {
  W(G().drawOnKey, kGridFull, kGridClipL, p, s, x, y, L, 0, key);
}
void SpriteDrawOnKeyClipR(P p, S s, int x, int y, int R, uint8_t key) {
  W(G().drawOnKey, kGridFull, kGridClipR, p, s, x, y, 0, R, key);
}
void SpriteDrawOnKeyHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t key) {
  W(G().drawOnKey, kGridHalf, kGridClipLR, p, s, x, y, L, R, key);
}
void SpriteDrawOnKeyHalfClipL(P p, S s, int x, int y, int L, uint8_t key) {
  W(G().drawOnKey, kGridHalf, kGridClipL, p, s, x, y, L, 0, key);
}
void SpriteDrawOnKeyHalfClipR(P p, S s, int x, int y, int R, uint8_t key) {
  W(G().drawOnKey, kGridHalf, kGridClipR, p, s, x, y, 0, R, key);
}
// key keeps its place behind L and R in the call while k moves to the front for WK. For k = 2 the
// call reaches the same entry as SpriteDrawOnKeyHalfClipLR with the same key.
void SpriteDrawOnKeyReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, uint8_t key,
                                  int k) {
  WK(G().drawOnKey, kGridClipLR, k, p, s, x, y, L, R, key);
}
void SpriteDrawOnKeyReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t key, int k) {
  WK(G().drawOnKey, kGridClipL, k, p, s, x, y, L, 0, key);
}
void SpriteDrawOnKeyReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t key, int k) {
  WK(G().drawOnKey, kGridClipR, k, p, s, x, y, 0, R, key);
}
// key is passed on exactly as the caller gave it; no remapping is applied to it at this level.
void SpriteRemapDrawOnKeyClipLR(P p, S s, int x, int y, int L, int R, uint8_t key) {
  W(G().remapDrawOnKey, kGridFull, kGridClipLR, p, s, x, y, L, R, key);
}
void SpriteRemapDrawOnKeyClipL(P p, S s, int x, int y, int L, uint8_t key) {
  W(G().remapDrawOnKey, kGridFull, kGridClipL, p, s, x, y, L, 0, key);
}
void SpriteRemapDrawOnKeyClipR(P p, S s, int x, int y, int R, uint8_t key) {
  W(G().remapDrawOnKey, kGridFull, kGridClipR, p, s, x, y, 0, R, key);
}
void SpriteRemapDrawOnKeyHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t key) {
  W(G().remapDrawOnKey, kGridHalf, kGridClipLR, p, s, x, y, L, R, key);
}
void SpriteRemapDrawOnKeyHalfClipL(P p, S s, int x, int y, int L, uint8_t key) {
  W(G().remapDrawOnKey, kGridHalf, kGridClipL, p, s, x, y, L, 0, key);
}
void SpriteRemapDrawOnKeyHalfClipR(P p, S s, int x, int y, int R, uint8_t key) {
  W(G().remapDrawOnKey, kGridHalf, kGridClipR, p, s, x, y, 0, R, key);
}
// Zero or negative k ends at full size here as well, so a caller that wants nothing drawn has to
// pass more than 18 or not call at all.
void SpriteRemapDrawOnKeyReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/,
                                       uint8_t key, int k) {
  WK(G().remapDrawOnKey, kGridClipLR, k, p, s, x, y, L, R, key);
}
void SpriteRemapDrawOnKeyReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t key,
                                      int k) {
  WK(G().remapDrawOnKey, kGridClipL, k, p, s, x, y, L, 0, key);
}
void SpriteRemapDrawOnKeyReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t key,
                                      int k) {
  WK(G().remapDrawOnKey, kGridClipR, k, p, s, x, y, 0, R, key);
}
// budget is forwarded as a pointer and not read here. Whatever the entry writes through it is seen
// by the caller, which lets one budget run on over several calls. It is neither tested for null
// nor reset, so setting it up is the caller's part.
void SpriteDrawOnKeyLimitedClipLR(P p, S s, int x, int y, int L, int R, uint8_t key, int* budget) {
  W(G().drawOnKeyLimited, kGridFull, kGridClipLR, p, s, x, y, L, R, key, budget);
}
void SpriteDrawOnKeyLimitedClipL(P p, S s, int x, int y, int L, uint8_t key, int* budget) {
  W(G().drawOnKeyLimited, kGridFull, kGridClipL, p, s, x, y, L, 0, key, budget);
}
void SpriteDrawOnKeyLimitedClipR(P p, S s, int x, int y, int R, uint8_t key, int* budget) {
  W(G().drawOnKeyLimited, kGridFull, kGridClipR, p, s, x, y, 0, R, key, budget);
}
void SpriteDrawOnKeyLimitedHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t key,
                                      int* budget) {
  W(G().drawOnKeyLimited, kGridHalf, kGridClipLR, p, s, x, y, L, R, key, budget);
}
void SpriteDrawOnKeyLimitedHalfClipL(P p, S s, int x, int y, int L, uint8_t key, int* budget) {
  W(G().drawOnKeyLimited, kGridHalf, kGridClipL, p, s, x, y, L, 0, key, budget);
}
void SpriteDrawOnKeyLimitedHalfClipR(P p, S s, int x, int y, int R, uint8_t key, int* budget) {
  W(G().drawOnKeyLimited, kGridHalf, kGridClipR, p, s, x, y, 0, R, key, budget);
}
// Two extra arguments follow R, and their order has to be key, then budget, as in the table entry.
// With k above 18 the budget is left untouched, so a skipped sprite costs nothing.
void SpriteDrawOnKeyLimitedReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/,
                                         uint8_t key, int* budget, int k) {
  WK(G().drawOnKeyLimited, kGridClipLR, k, p, s, x, y, L, R, key, budget);
}
void SpriteDrawOnKeyLimitedReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, uint8_t key,
                                        int* budget, int k) {
  WK(G().drawOnKeyLimited, kGridClipL, k, p, s, x, y, L, 0, key, budget);
}
void SpriteDrawOnKeyLimitedReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, uint8_t key,
                                        int* budget, int k) {
  WK(G().drawOnKeyLimited, kGridClipR, k, p, s, x, y, 0, R, key, budget);
}
// The remapped form takes the same int pointer, so a caller can pass one budget to plain and
// remapped draws in turn.
void SpriteRemapDrawOnKeyLimitedClipLR(P p, S s, int x, int y, int L, int R, uint8_t key,
                                       int* budget) {
  W(G().remapDrawOnKeyLimited, kGridFull, kGridClipLR, p, s, x, y, L, R, key, budget);
}
void SpriteRemapDrawOnKeyLimitedClipL(P p, S s, int x, int y, int L, uint8_t key, int* budget) {
  W(G().remapDrawOnKeyLimited, kGridFull, kGridClipL, p, s, x, y, L, 0, key, budget);
}
void SpriteRemapDrawOnKeyLimitedClipR(P p, S s, int x, int y, int R, uint8_t key, int* budget) {
  W(G().remapDrawOnKeyLimited, kGridFull, kGridClipR, p, s, x, y, 0, R, key, budget);
}
void SpriteRemapDrawOnKeyLimitedHalfClipLR(P p, S s, int x, int y, int L, int R, uint8_t key,
                                           int* budget) {
  W(G().remapDrawOnKeyLimited, kGridHalf, kGridClipLR, p, s, x, y, L, R, key, budget);
}
void SpriteRemapDrawOnKeyLimitedHalfClipL(P p, S s, int x, int y, int L, uint8_t key, int* budget) {
  W(G().remapDrawOnKeyLimited, kGridHalf, kGridClipL, p, s, x, y, L, 0, key, budget);
}
void SpriteRemapDrawOnKeyLimitedHalfClipR(P p, S s, int x, int y, int R, uint8_t key, int* budget) {
  W(G().remapDrawOnKeyLimited, kGridHalf, kGridClipR, p, s, x, y, 0, R, key, budget);
}
// Even when the budget is already used up the entry is still called for k up to 18. No early exit
// is made here on *budget, so that case is left to the entry.
void SpriteRemapDrawOnKeyLimitedReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/,
                                              uint8_t key, int* budget, int k) {
  WK(G().remapDrawOnKeyLimited, kGridClipLR, k, p, s, x, y, L, R, key, budget);
}
void SpriteRemapDrawOnKeyLimitedReducedClipL(P p, S s, int x, int y, int L, int /*outW*/,
                                             uint8_t key, int* budget, int k) {
  WK(G().remapDrawOnKeyLimited, kGridClipL, k, p, s, x, y, L, 0, key, budget);
}
void SpriteRemapDrawOnKeyLimitedReducedClipR(P p, S s, int x, int y, int R, int /*outW*/,
                                             uint8_t key, int* budget, int k) {
  WK(G().remapDrawOnKeyLimited, kGridClipR, k, p, s, x, y, 0, R, key, budget);
}
// Takes two ports. t goes into the slot that p has elsewhere, and src moves to the end as the
// extra argument. Both are Port*, so the compiler cannot catch a mix-up, which would make the
// entry treat the source as its main port.
void SpriteCopyThroughClipLR(P t, P src, S s, int x, int y, int L, int R) {
  W(G().copyThrough, kGridFull, kGridClipLR, t, s, x, y, L, R, src);
}
void SpriteCopyThroughClipL(P t, P src, S s, int x, int y, int L) {
  W(G().copyThrough, kGridFull, kGridClipL, t, s, x, y, L, 0, src);
}
void SpriteCopyThroughClipR(P t, P src, S s, int x, int y, int R) {
  W(G().copyThrough, kGridFull, kGridClipR, t, s, x, y, 0, R, src);
}
// One set of x, y, L and R is passed for both ports; no separate source position exists in this
// call.
void SpriteCopyThroughHalfClipLR(P t, P src, S s, int x, int y, int L, int R) {
  W(G().copyThrough, kGridHalf, kGridClipLR, t, s, x, y, L, R, src);
}
void SpriteCopyThroughHalfClipL(P t, P src, S s, int x, int y, int L) {
  W(G().copyThrough, kGridHalf, kGridClipL, t, s, x, y, L, 0, src);
}
void SpriteCopyThroughHalfClipR(P t, P src, S s, int x, int y, int R) {
  W(G().copyThrough, kGridHalf, kGridClipR, t, s, x, y, 0, R, src);
}
// src follows L and R here too, although it is the second parameter. With k above 18 neither port
// is handed to an entry.
void SpriteCopyThroughReducedClipLR(P t, P src, S s, int x, int y, int L, int R, int /*outW*/,
                                    int k) {
  WK(G().copyThrough, kGridClipLR, k, t, s, x, y, L, R, src);
}
void SpriteCopyThroughReducedClipL(P t, P src, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().copyThrough, kGridClipL, k, t, s, x, y, L, 0, src);
}
void SpriteCopyThroughReducedClipR(P t, P src, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().copyThrough, kGridClipR, k, t, s, x, y, 0, R, src);
}
// The order of the two ports is the same as in the plain copy, so a caller can change between the
// two forms without rearranging arguments.
void SpriteRemapCopyThroughClipLR(P t, P src, S s, int x, int y, int L, int R) {
  W(G().remapCopyThrough, kGridFull, kGridClipLR, t, s, x, y, L, R, src);
}
void SpriteRemapCopyThroughClipL(P t, P src, S s, int x, int y, int L) {
  W(G().remapCopyThrough, kGridFull, kGridClipL, t, s, x, y, L, 0, src);
}
void SpriteRemapCopyThroughClipR(P t, P src, S s, int x, int y, int R) {
  W(G().remapCopyThrough, kGridFull, kGridClipR, t, s, x, y, 0, R, src);
}
void SpriteRemapCopyThroughHalfClipLR(P t, P src, S s, int x, int y, int L, int R) {
  W(G().remapCopyThrough, kGridHalf, kGridClipLR, t, s, x, y, L, R, src);
}
void SpriteRemapCopyThroughHalfClipL(P t, P src, S s, int x, int y, int L) {
  W(G().remapCopyThrough, kGridHalf, kGridClipL, t, s, x, y, L, 0, src);
}
void SpriteRemapCopyThroughHalfClipR(P t, P src, S s, int x, int y, int R) {
  W(G().remapCopyThrough, kGridHalf, kGridClipR, t, s, x, y, 0, R, src);
}
// Only one k is given, so both ports are used with the same size index and the same n.
void SpriteRemapCopyThroughReducedClipLR(P t, P src, S s, int x, int y, int L, int R, int /*outW*/,
                                         int k) {
  WK(G().remapCopyThrough, kGridClipLR, k, t, s, x, y, L, R, src);
}
void SpriteRemapCopyThroughReducedClipL(P t, P src, S s, int x, int y, int L, int /*outW*/, int k) {
  WK(G().remapCopyThrough, kGridClipL, k, t, s, x, y, L, 0, src);
}
void SpriteRemapCopyThroughReducedClipR(P t, P src, S s, int x, int y, int R, int /*outW*/, int k) {
  WK(G().remapCopyThrough, kGridClipR, k, t, s, x, y, 0, R, src);
}
// period is turned into a step before the call: 4 becomes 3, 2 becomes 1, and 1, 0 or a negative
// value becomes 0. The entry therefore never gets a negative step. restart is not converted;
// passing it through Step as well would shift it by one.
void SpriteDrawStippleClipLR(P p, S s, int x, int y, int L, int R, int period, int restart) {
  W(G().drawStipple, kGridFull, kGridClipLR, p, s, x, y, L, R, Step(period), restart);
}
void SpriteDrawStippleClipL(P p, S s, int x, int y, int L, int period, int restart) {
  W(G().drawStipple, kGridFull, kGridClipL, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteDrawStippleClipR(P p, S s, int x, int y, int R, int period, int restart) {
  W(G().drawStipple, kGridFull, kGridClipR, p, s, x, y, 0, R, Step(period), restart);
}
// The step is derived from period alone. It is not adjusted for the half size, so the same period
// gives the same step at every size.
void SpriteDrawStippleHalfClipLR(P p, S s, int x, int y, int L, int R, int period, int restart) {
  W(G().drawStipple, kGridHalf, kGridClipLR, p, s, x, y, L, R, Step(period), restart);
}
void SpriteDrawStippleHalfClipL(P p, S s, int x, int y, int L, int period, int restart) {
  W(G().drawStipple, kGridHalf, kGridClipL, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteDrawStippleHalfClipR(P p, S s, int x, int y, int R, int period, int restart) {
  W(G().drawStipple, kGridHalf, kGridClipR, p, s, x, y, 0, R, Step(period), restart);
}
// Two separate minus-one conversions meet here: Step applies one to period, and WK applies one to
// k. With period = 4 and k = 5 the entry gets n = 4 and step 3.
void SpriteDrawStippleReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/, int period,
                                    int restart, int k) {
  WK(G().drawStipple, kGridClipLR, k, p, s, x, y, L, R, Step(period), restart);
}
void SpriteDrawStippleReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int period,
                                   int restart, int k) {
  WK(G().drawStipple, kGridClipL, k, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteDrawStippleReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int period,
                                   int restart, int k) {
  WK(G().drawStipple, kGridClipR, k, p, s, x, y, 0, R, Step(period), restart);
}
// period and restart are both ints and sit next to each other, so a swap would go unnoticed by the
// compiler; only the first of them may go through Step.
void SpriteRemapDrawStippleClipLR(P p, S s, int x, int y, int L, int R, int period, int restart) {
  W(G().remapDrawStipple, kGridFull, kGridClipLR, p, s, x, y, L, R, Step(period), restart);
}
void SpriteRemapDrawStippleClipL(P p, S s, int x, int y, int L, int period, int restart) {
  W(G().remapDrawStipple, kGridFull, kGridClipL, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteRemapDrawStippleClipR(P p, S s, int x, int y, int R, int period, int restart) {
  W(G().remapDrawStipple, kGridFull, kGridClipR, p, s, x, y, 0, R, Step(period), restart);
}
void SpriteRemapDrawStippleHalfClipLR(P p, S s, int x, int y, int L, int R, int period,
                                      int restart) {
  W(G().remapDrawStipple, kGridHalf, kGridClipLR, p, s, x, y, L, R, Step(period), restart);
}
void SpriteRemapDrawStippleHalfClipL(P p, S s, int x, int y, int L, int period, int restart) {
  W(G().remapDrawStipple, kGridHalf, kGridClipL, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteRemapDrawStippleHalfClipR(P p, S s, int x, int y, int R, int period, int restart) {
  W(G().remapDrawStipple, kGridHalf, kGridClipR, p, s, x, y, 0, R, Step(period), restart);
}
// The conversions match those of the plain stipple, so equal period, restart and k give both
// entries the same numbers.
void SpriteRemapDrawStippleReducedClipLR(P p, S s, int x, int y, int L, int R, int /*outW*/,
                                         int period, int restart, int k) {
  WK(G().remapDrawStipple, kGridClipLR, k, p, s, x, y, L, R, Step(period), restart);
}
void SpriteRemapDrawStippleReducedClipL(P p, S s, int x, int y, int L, int /*outW*/, int period,
                                        int restart, int k) {
  WK(G().remapDrawStipple, kGridClipL, k, p, s, x, y, L, 0, Step(period), restart);
}
void SpriteRemapDrawStippleReducedClipR(P p, S s, int x, int y, int R, int /*outW*/, int period,
                                        int restart, int k) {
  WK(G().remapDrawStipple, kGridClipR, k, p, s, x, y, 0, R, Step(period), restart);
}
// The edged draw has workers here for the full size only, with mark as the extra byte. There is no
// k to choose a size, so W is called with kGridFull throughout the three.
void SpriteDrawEdgedClipLR(P p, S s, int x, int y, int L, int R, uint8_t mark) {
  W(G().drawEdged, kGridFull, kGridClipLR, p, s, x, y, L, R, mark);
}
void SpriteDrawEdgedClipL(P p, S s, int x, int y, int L, uint8_t mark) {
  W(G().drawEdged, kGridFull, kGridClipL, p, s, x, y, L, 0, mark);
}
void SpriteDrawEdgedClipR(P p, S s, int x, int y, int R, uint8_t mark) {
  W(G().drawEdged, kGridFull, kGridClipR, p, s, x, y, 0, R, mark);
}
// Grabbing is also done at full size only. No destination appears among the arguments and nothing
// is returned, so the result has to be found through p, s or state the entry reaches itself.
void SpriteGrabUnderClipLR(P p, S s, int x, int y, int L, int R) {
  W(G().grabUnder, kGridFull, kGridClipLR, p, s, x, y, L, R);
}
void SpriteGrabUnderClipL(P p, S s, int x, int y, int L) {
  W(G().grabUnder, kGridFull, kGridClipL, p, s, x, y, L, 0);
}
// As in the other right-hand cases, L is filled with 0 and the clip index tells the entry which
// case applies.
void SpriteGrabUnderClipR(P p, S s, int x, int y, int R) {
  W(G().grabUnder, kGridFull, kGridClipR, p, s, x, y, 0, R);
}
