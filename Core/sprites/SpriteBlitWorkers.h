// The clip workers of the blitter grid: each dispatcher's ClipLR (the output crosses both the
// left and the right clip edge), ClipL (the left edge only) and ClipR (the right edge only). The
// dispatcher picks one and gives it the effective edges it found, L and R (0 <= L < R, within the
// port and, for the copy-through, the source); a worker clips the rows itself, locks the port and
// draws the rows of its case. They rely on being called as the dispatcher calls them: a worker
// tests only the edges its case crosses. The reduced ones take the output width and, last,
// k = n + 1 (1 and 2 draw as the full and the half size, above 18 nothing); the stipple's take the
// period, step + 1. Internal to the sprite module.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"
#include "Core/sprites/Sprite.h"

// The last step of a clipped draw: a dispatcher has already decided which side edges the output
// crosses, and the worker it enters is that decision. Most operations form a block of nine, full
// size, half size and any reduction, each in the three edge cases, with a Remap block of the same
// parameters behind it; the edged draw and the grab under the sprite exist at full size and
// untranslated only. Between DrawSave or GrabUnder and a later Restore, the sprite's save area
// carries the state, so those calls must agree in place, size and clip.
void SpriteDrawClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
// There is no R to test, so the output's right end must already lie inside. With L = 0, x = -5 and
// a width of 20, the output covers columns -5 to 14: the first five are dropped and column 14 must
// exist.
void SpriteDrawClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
// R is the first column not drawn: with R = 320, x = 310 and a width of 20, columns 310 to 319 are
// drawn and ten are dropped. ClipL takes the same parameter types, so a mix-up of the two compiles
// and tests the wrong side.
void SpriteDrawClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// The reduction is fixed here, so neither an output width nor k is passed. x, L and R still count
// port columns, not sprite columns.
void SpriteDrawHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteDrawHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteDrawHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// k is one more than the reduction number n: a caller holding n = 3 passes 4. Passing n itself
// would draw one size too large. outW is measured in port pixels, after the reduction.
void SpriteDrawReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                             int outW, int k);
void SpriteDrawReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                            int k);
void SpriteDrawReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                            int k);
// In RemapDrawOp a fill run looks its colour up once, however long it is, while a literal run
// translates its bytes one for one. A fill of 40 pixels therefore costs a single lookup.
void SpriteRemapDrawClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapDrawClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapDrawClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// Short literal runs are thinned and translated in the same step: ten output pixels at half size
// read s[0], s[2] up to s[18], and the bytes between are neither read nor looked up.
void SpriteRemapDrawHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapDrawHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapDrawHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRemapDrawReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                  int outW, int k);
void SpriteRemapDrawReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                 int k);
void SpriteRemapDrawReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                 int k);
// The save pointer moves on by the pixels of each run and records no positions. Runs of 3 and 5
// pixels fill bytes 0 to 2 and 3 to 7, so the bytes can only be put back by a walk that meets the
// same runs in the same order.
void SpriteDrawSaveClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
// Pixels left of L take no room in the save area: a run of 10 with 4 of them cut off adds 6 bytes.
void SpriteDrawSaveClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteDrawSaveClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// One byte is saved for each output pixel, so a half-size draw leaves a shorter and differently
// spaced stream than a full-size one.
void SpriteDrawSaveHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteDrawSaveHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteDrawSaveHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// Each call starts again at the beginning of the sprite's save area. Drawing the same sprite a
// second time before restoring it overwrites the bytes kept for the first place.
void SpriteDrawSaveReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                 int outW, int k);
void SpriteDrawSaveReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                int k);
void SpriteDrawSaveReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                int k);
// The table touches only what goes to the port, not what goes to the save area, so a plain Restore
// undoes this draw too.
void SpriteRemapDrawSaveClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapDrawSaveClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapDrawSaveClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRemapDrawSaveHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapDrawSaveHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapDrawSaveHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRemapDrawSaveReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                      int outW, int k);
void SpriteRemapDrawSaveReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                     int outW, int k);
void SpriteRemapDrawSaveReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                     int outW, int k);
// The body's codes are still walked, because they alone tell where the opaque pixels lie; the body
// must not change between the save and this call. Overlapping sprites go back in the reverse order
// of drawing: if B was drawn over A, B's save area holds some of A's pixels, and restoring B last
// would bring them back.
void SpriteRestoreClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
// L must be the edge the save was made with. If the save cut 4 opaque pixels from a row and this
// call cuts none, that row takes 4 bytes belonging to the next one and everything after it is
// shifted.
void SpriteRestoreClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRestoreClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRestoreHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRestoreHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRestoreHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
// k has to match the save as well, since another k gives runs of other lengths and the saved bytes
// would land on the wrong pixels.
void SpriteRestoreReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                int outW, int k);
void SpriteRestoreReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                               int k);
void SpriteRestoreReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                               int k);
// Saved bytes are port colours already, so a lookup here would change the background instead of
// bringing it back. For the same reason the grid's table has a single restore entry and no
// remapped one.
void SpriteRemapRestoreClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapRestoreClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapRestoreClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRemapRestoreHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteRemapRestoreHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
void SpriteRemapRestoreHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
void SpriteRemapRestoreReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                     int outW, int k);
void SpriteRemapRestoreReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                    int outW, int k);
void SpriteRemapRestoreReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                    int outW, int k);
// Literal and fill runs are treated alike: both become a plain set of c, and the sprite's body
// supplies nothing but the shape.
void SpriteFillClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R, uint8_t c);
void SpriteFillClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
void SpriteFillClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
void SpriteFillHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R, uint8_t c);
void SpriteFillHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
void SpriteFillHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
// c stands between outW and k, and both integers convert silently. Swapping c = 200 and k = 4
// compiles, but asks for colour 4 at k = 200, which is above 18 and draws nothing.
void SpriteFillReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                             int outW, uint8_t c, int k);
void SpriteFillReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                            uint8_t c, int k);
void SpriteFillReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                            uint8_t c, int k);
// RemapFillOp fetches the translated colour while it is being set up, so the rows run exactly as
// in the direct fill, without a lookup per run.
void SpriteRemapFillClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                           uint8_t c);
void SpriteRemapFillClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
void SpriteRemapFillClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
void SpriteRemapFillHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                               uint8_t c);
void SpriteRemapFillHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
void SpriteRemapFillHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
void SpriteRemapFillReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                  int outW, uint8_t c, int k);
void SpriteRemapFillReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                 uint8_t c, int k);
void SpriteRemapFillReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                 uint8_t c, int k);
// The result counts pixels after clipping, so it changes as the sprite crosses an edge: a run of
// 10 with 4 pixels outside adds 6. It is not the sprite's full opaque area unless the whole sprite
// is inside.
int SpriteFillCountClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R, uint8_t c);
int SpriteFillCountClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
int SpriteFillCountClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
// The count is of output pixels, so the same sprite gives a smaller number here than at full size.
int SpriteFillCountHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                              uint8_t c);
int SpriteFillCountHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
int SpriteFillCountHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
int SpriteFillCountReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                 int outW, uint8_t c, int k);
int SpriteFillCountReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                uint8_t c, int k);
int SpriteFillCountReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                uint8_t c, int k);
// Translation changes the colour written but not how many pixels are written, so the count equals
// that of the direct version for the same place and clip.
int SpriteRemapFillCountClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                               uint8_t c);
int SpriteRemapFillCountClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t c);
int SpriteRemapFillCountClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t c);
int SpriteRemapFillCountHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                   uint8_t c);
int SpriteRemapFillCountHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                  uint8_t c);
int SpriteRemapFillCountHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                  uint8_t c);
int SpriteRemapFillCountReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                      int outW, uint8_t c, int k);
int SpriteRemapFillCountReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                     int outW, uint8_t c, int k);
int SpriteRemapFillCountReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                     int outW, uint8_t c, int k);
// The test looks at what the port holds before the write. With key 7, port bytes 7 0 7 and sprite
// bytes 1 2 3 give 1 0 3. Pixels drawn once no longer match, unless the colour drawn is the key
// itself.
void SpriteDrawOnKeyClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                           uint8_t key);
void SpriteDrawOnKeyClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t key);
void SpriteDrawOnKeyClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t key);
void SpriteDrawOnKeyHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                               uint8_t key);
void SpriteDrawOnKeyHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t key);
void SpriteDrawOnKeyHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t key);
// Thinned literal bytes are gathered in a 128-byte buffer before the key test. That is enough
// because one code yields at most 127 pixels; longer runs would need a larger buffer.
void SpriteDrawOnKeyReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                  int outW, uint8_t key, int k);
void SpriteDrawOnKeyReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                 uint8_t key, int k);
void SpriteDrawOnKeyReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                 uint8_t key, int k);
// key is compared with the raw port bytes, so it must be given as a port colour. A sprite colour
// that the table turns into the key leaves the pixel open to later draws on the same key.
void SpriteRemapDrawOnKeyClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                uint8_t key);
void SpriteRemapDrawOnKeyClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t key);
void SpriteRemapDrawOnKeyClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t key);
void SpriteRemapDrawOnKeyHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                    uint8_t key);
void SpriteRemapDrawOnKeyHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                   uint8_t key);
void SpriteRemapDrawOnKeyHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                   uint8_t key);
void SpriteRemapDrawOnKeyReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L,
                                       int R, int outW, uint8_t key, int k);
void SpriteRemapDrawOnKeyReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                      int outW, uint8_t key, int k);
void SpriteRemapDrawOnKeyReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                      int outW, uint8_t key, int k);
// Because the remainder is written back, one budget can serve several sprites in turn: starting
// from 10, a sprite that writes 6 leaves 4 for the next, and once it reaches 0 further calls are
// refused.
void SpriteDrawOnKeyLimitedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                  uint8_t key, int* budget);
// Clipped pixels cost nothing. With 3 left and a run whose key pixels are at 1, 2, 5 and 6, the
// four exceed the budget, so 1, 2 and 5 are drawn and the walk stops before 6.
void SpriteDrawOnKeyLimitedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                 uint8_t key, int* budget);
void SpriteDrawOnKeyLimitedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                 uint8_t key, int* budget);
void SpriteDrawOnKeyLimitedHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                      uint8_t key, int* budget);
void SpriteDrawOnKeyLimitedHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                     uint8_t key, int* budget);
void SpriteDrawOnKeyLimitedHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                     uint8_t key, int* budget);
// The budget is spent in output pixels, so the same number covers more of the sprite the larger k
// is.
void SpriteDrawOnKeyLimitedReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L,
                                         int R, int outW, uint8_t key, int* budget, int k);
void SpriteDrawOnKeyLimitedReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                        int outW, uint8_t key, int* budget, int k);
void SpriteDrawOnKeyLimitedReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                        int outW, uint8_t key, int* budget, int k);
// The cost is the number of key pixels found in the port, whatever colour the table gives; a pixel
// rewritten with the key colour is still paid for.
void SpriteRemapDrawOnKeyLimitedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L,
                                       int R, uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                      uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                      uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L,
                                           int R, uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                          uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                          uint8_t key, int* budget);
void SpriteRemapDrawOnKeyLimitedReducedClipLR(Port* port, const SpriteHeader* s, int x, int y,
                                              int L, int R, int outW, uint8_t key, int* budget,
                                              int k);
void SpriteRemapDrawOnKeyLimitedReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                             int outW, uint8_t key, int* budget, int k);
void SpriteRemapDrawOnKeyLimitedReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                             int outW, uint8_t key, int* budget, int k);
// target comes before source and both are Port pointers, so swapping them compiles and copies the
// other way.
void SpriteCopyThroughClipLR(Port* target, Port* source, const SpriteHeader* s, int x, int y, int L,
                             int R);
void SpriteCopyThroughClipL(Port* target, Port* source, const SpriteHeader* s, int x, int y, int L);
// The right edge may come from the source alone: with a target 640 wide and a source 320 wide, an
// output at x = 310 of width 20 needs R = 320 although the target has room for it.
void SpriteCopyThroughClipR(Port* target, Port* source, const SpriteHeader* s, int x, int y, int R);
// Only the stencil shrinks. The source's picture is copied one to one from the same columns and
// rows, not thinned.
void SpriteCopyThroughHalfClipLR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                 int L, int R);
void SpriteCopyThroughHalfClipL(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                int L);
void SpriteCopyThroughHalfClipR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                int R);
// At k = 4, an opaque stretch of 12 sprite pixels covers about 3 port columns, and those same 3
// columns are read from the source, not one in four.
void SpriteCopyThroughReducedClipLR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                    int L, int R, int outW, int k);
void SpriteCopyThroughReducedClipL(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                   int L, int outW, int k);
void SpriteCopyThroughReducedClipR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                   int R, int outW, int k);
// The table translates the source port's bytes, not the sprite's. When source and target are the
// same port, the pixels under the shape are recoloured in place, so a repeated call translates
// again: with 5 to 9 and 9 to 2 in the table, a 5 becomes 9, then 2.
void SpriteRemapCopyThroughClipLR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                  int L, int R);
void SpriteRemapCopyThroughClipL(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                 int L);
void SpriteRemapCopyThroughClipR(Port* target, Port* source, const SpriteHeader* s, int x, int y,
                                 int R);
void SpriteRemapCopyThroughHalfClipLR(Port* target, Port* source, const SpriteHeader* s, int x,
                                      int y, int L, int R);
void SpriteRemapCopyThroughHalfClipL(Port* target, Port* source, const SpriteHeader* s, int x,
                                     int y, int L);
void SpriteRemapCopyThroughHalfClipR(Port* target, Port* source, const SpriteHeader* s, int x,
                                     int y, int R);
void SpriteRemapCopyThroughReducedClipLR(Port* target, Port* source, const SpriteHeader* s, int x,
                                         int y, int L, int R, int outW, int k);
void SpriteRemapCopyThroughReducedClipL(Port* target, Port* source, const SpriteHeader* s, int x,
                                        int y, int L, int outW, int k);
void SpriteRemapCopyThroughReducedClipR(Port* target, Port* source, const SpriteHeader* s, int x,
                                        int y, int R, int outW, int k);
// The count carries over from run to run. At period 4, a run of 6 draws its pixel 3 and leaves the
// counter at 2; a following run of 5 draws its pixel 1 and leaves 1, so the next run draws its
// first pixel.
void SpriteDrawStippleClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                             int period, int restart);
// Pixels cut off by L do not advance the counter, so the pattern is tied to what is visible and
// shifts over the sprite as it moves across the edge.
void SpriteDrawStippleClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int period,
                            int restart);
void SpriteDrawStippleClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int period,
                            int restart);
// The period counts output pixels, so the drawn dots keep their spacing on the port while lying
// further apart in the sprite.
void SpriteDrawStippleHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                 int period, int restart);
void SpriteDrawStippleHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int period,
                                int restart);
void SpriteDrawStippleHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int period,
                                int restart);
// k and period work independently: with k = 2 and period 3, a literal run that starts a row with
// restart set draws its output pixels 2 and 5, from bytes s[4] and s[10].
void SpriteDrawStippleReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                    int outW, int period, int restart, int k);
void SpriteDrawStippleReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int outW,
                                   int period, int restart, int k);
void SpriteDrawStippleReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int outW,
                                   int period, int restart, int k);
// The table does not affect which pixels are picked, so this draws in the same places as the
// direct stipple. In a literal run only the picked bytes are looked up.
void SpriteRemapDrawStippleClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                  int period, int restart);
void SpriteRemapDrawStippleClipL(Port* port, const SpriteHeader* s, int x, int y, int L, int period,
                                 int restart);
void SpriteRemapDrawStippleClipR(Port* port, const SpriteHeader* s, int x, int y, int R, int period,
                                 int restart);
void SpriteRemapDrawStippleHalfClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                                      int period, int restart);
void SpriteRemapDrawStippleHalfClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                     int period, int restart);
void SpriteRemapDrawStippleHalfClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                     int period, int restart);
void SpriteRemapDrawStippleReducedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L,
                                         int R, int outW, int period, int restart, int k);
void SpriteRemapDrawStippleReducedClipL(Port* port, const SpriteHeader* s, int x, int y, int L,
                                        int outW, int period, int restart, int k);
void SpriteRemapDrawStippleReducedClipR(Port* port, const SpriteHeader* s, int x, int y, int R,
                                        int outW, int period, int restart, int k);
// A gap of columns 10 to 14 is marked at 11 and 13; as the row's first gap it gets 13 alone, and
// as the row's end it gets no second mark. A gap of two pixels has its marks on both, in reverse
// order.
void SpriteDrawEdgedClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R,
                           uint8_t mark);
// Gaps arrive whole and the marks are tested one by one: with L = 12, a gap from 10 to 14 loses
// its mark at 11 and keeps 13. A gap wholly left of L still counts as the row's first.
void SpriteDrawEdgedClipL(Port* port, const SpriteHeader* s, int x, int y, int L, uint8_t mark);
// Whether pixels follow a gap is judged by the unclipped end of the sprite, x plus its width, so
// cutting the row at R does not turn an inner gap into a trailing one.
void SpriteDrawEdgedClipR(Port* port, const SpriteHeader* s, int x, int y, int R, uint8_t mark);
// This must run before the sprite is drawn, or it saves the sprite's own pixels. It fills the save
// area in the order Restore reads it, so grabbing, drawing and later restoring gives the port back
// its bytes.
void SpriteGrabUnderClipLR(Port* port, const SpriteHeader* s, int x, int y, int L, int R);
void SpriteGrabUnderClipL(Port* port, const SpriteHeader* s, int x, int y, int L);
// The later Restore needs the same R. A solid row at x = 310 of width 20 with R = 320 stores 10
// bytes, and an unclipped Restore would use up 20 for that row.
void SpriteGrabUnderClipR(Port* port, const SpriteHeader* s, int x, int y, int R);
