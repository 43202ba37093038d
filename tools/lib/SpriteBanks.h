// Writers for sprite records and sprite bank files, for fixtures, fuzz seeds and the demo data:
// pictures with a key colour for transparency, their run-length bodies, records and banks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

// A picture whose pixels equal to the key are transparent.
struct SpritePicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Runs of one colour mixed with noise, so that every row code turns up; about transparentPercent
// of the runs are the key.
SpritePicture RandomSpritePicture(uint32_t& seed, int width, int height, uint8_t key,
                                  int transparentPercent);

// A run-length body of the picture: key pixels as skips of up to 255, runs of two or more equal
// pixels as fills of up to 127, the rest as literals of up to 127, each row ended by 0.
std::vector<uint8_t> EncodeSpriteBody(const SpritePicture& picture, uint8_t key);

// A record: the stored 24-byte header and the body. junk fills the pointer slots with garbage,
// as a file from elsewhere might hold there.
std::vector<uint8_t> MakeSpriteRecord(const std::vector<uint8_t>& body, int width, int height,
                                      int16_t x = 0, int16_t y = 0, int16_t user1 = 0,
                                      int16_t user2 = 0, bool junk = false);

struct SpriteBankOptions {
  int gapBeforeIndex = 0;  // bytes between the header and the index (odd offsets)
  int gapBeforeData = 0;   // bytes between the index and the records
  int gapBetween = 0;      // bytes between consecutive records (the index follows them)
};

// A bank file's bytes for the given records, in order.
std::string BuildSpriteBank(const std::vector<std::vector<uint8_t>>& records,
                            const SpriteBankOptions& options = {});

// Little-endian 32-bit fields of a file's bytes.
void PutLe32(std::string& bytes, size_t at, int32_t value);
int32_t GetLe32(const std::string& bytes, size_t at);

}  // namespace gwtools
