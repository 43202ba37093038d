// Fixture builders for the sprite tests: pictures compressed into sprite records and bank files,
// and a per-pixel reference of every operation of the blitter grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/sprites/Sprite.h"

namespace testsupport::sprites {

// A picture whose pixels equal to key are transparent.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

Picture RandomPicture(uint32_t& seed, int width, int height, uint8_t key, int transparentPercent);

// The body of a picture, compressed row by row with SpriteCompressRow.
std::vector<uint8_t> CompressPicture(const Picture& pic, uint8_t key);

// A record: the stored 24-byte header and the body. junk fills the pointer slots with garbage,
// as a file from elsewhere might hold there.
std::vector<uint8_t> MakeRecord(const std::vector<uint8_t>& body, int width, int height,
                                int16_t x = 0, int16_t y = 0, int16_t user1 = 0, int16_t user2 = 0,
                                bool junk = false);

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

struct BankOptions {
  int gapBeforeIndex = 0;   // bytes between the header and the index (odd offsets)
  int gapBeforeData = 0;    // bytes between the index and the records
  int gapBetween = 0;       // bytes between consecutive records (the index follows them)
};

// A bank file's bytes for the given records, in order.
std::string BuildBank(const std::vector<std::vector<uint8_t>>& records,
                      const BankOptions& options = {});

void Put32(std::string& bytes, size_t at, int32_t value);
int32_t Get32(const std::string& bytes, size_t at);

// ---- reference of the grid -------------------------------------------------------------------
// Decodes a body pixel by pixel: -1 for transparent, else the colour.
std::vector<int> DecodeBody(const uint8_t* body, int width, int height);

enum class RefOp { Draw, DrawSave, Restore, Fill, FillCount };

struct RefResult {
  std::vector<uint8_t> save;  // bytes saved, in walk order (DrawSave)
  int count = 0;              // pixels written
};

// Applies the operation to a port's pixels (pitch bytes a row, height rows) as the grid defines
// it: clip to the clip rectangle and the port, sample one pixel in k, translate through remap.
RefResult ReferenceDraw(std::vector<uint8_t>& pixels, int portWidth, int portHeight, int pitch,
                        const Rect16& clip, const std::vector<int>& decoded, int width,
                        int height, int x, int y, int k, RefOp op, const uint8_t* remap,
                        uint8_t colour, const std::vector<uint8_t>& save);

}  // namespace testsupport::sprites
