// Sprite test fixtures over the bank builder of tools/lib: pictures compressed by the engine,
// records placed at odd addresses, and a per-pixel reference of the blitter grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "SpriteBanks.h"

namespace testsupport {

// The body of a picture, compressed row by row with the engine's SpriteCompressRow.
std::vector<uint8_t> CompressPicture(const gwtools::SpritePicture& pic, uint8_t key);

// A record in memory, ready to draw: the bytes are kept at an odd address when odd is set, so
// that the blitters see unaligned records.
class SpriteBuffer {
 public:
  SpriteBuffer(const std::vector<uint8_t>& record, bool odd = true);
  SpriteHeader* get() { return reinterpret_cast<SpriteHeader*>(bytes_.data() + shift_); }

 private:
  std::vector<uint8_t> bytes_;
  size_t shift_;
};

// ---- reference of the grid -------------------------------------------------------------------
// Decodes a body pixel by pixel: -1 for transparent, else the colour.
std::vector<int> DecodeBody(const uint8_t* body, int width, int height);

enum class RefOp {
  Draw,
  DrawSave,
  Restore,
  Fill,
  FillCount,
  DrawOnKey,
  DrawOnKeyLimited,
  CopyThrough,
  DrawStipple,
  DrawEdged,
  GrabUnder,
};

// The arguments of the operations beyond Draw's.
struct RefExtra {
  uint8_t key = 0;  // DrawOnKey, DrawOnKeyLimited
  int budget = 0;   // DrawOnKeyLimited: the pixels it may write
  // CopyThrough: the source's pixels (may be the target's own), its pitch and size.
  const std::vector<uint8_t>* source = nullptr;
  int sourcePitch = 0, sourceWidth = 0, sourceHeight = 0;
  int step = 0;  // DrawStipple
  bool restart = false;
  uint8_t mark = 0;               // DrawEdged
  const uint8_t* body = nullptr;  // DrawEdged: the run-length body, for its skip codes
};

struct RefResult {
  std::vector<uint8_t> save;  // bytes saved, in walk order (DrawSave, GrabUnder)
  int count = 0;              // pixels written (for DrawOnKey and DrawStipple: pixels of the walk)
  int budget = 0;             // what DrawOnKeyLimited leaves of its budget
};

// Applies the operation to a port's pixels (pitch bytes a row, height rows) as the grid defines
// it: clip to the clip rectangle and the port (and the source for CopyThrough), sample one pixel
// in k, translate through remap. Pixel by pixel in walk order, without run lengths.
RefResult ReferenceDraw(std::vector<uint8_t>& pixels, int portWidth, int portHeight, int pitch,
                        const Rect16& clip, const std::vector<int>& decoded, int width, int height,
                        int x, int y, int k, RefOp op, const uint8_t* remap, uint8_t colour,
                        const std::vector<uint8_t>& save, const RefExtra& extra = {});

}  // namespace testsupport
