// Opens the input as a sprite bank and reads everything the reader offers, into buffers sized as
// callers size them (from the header's record bytes and index size).
#include <cstdint>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs InitSprites once per process, before the first bank is opened.
  static bool init = (InitSprites(), true);
  (void)init;
  fuzzsupport::Put("bank.spr", std::string((const char*)data, size));
  int32_t slot, count;
  if (!SpriteBankOpen("C:\\bank.spr", &slot, &count)) return 0;
  SpriteBankHeader* h = nullptr;
  SpriteBankGetHeader(slot, &h);
  // The sizes come from the input, so they are capped before the vectors below are allocated: 16
  // MiB for records and for the index, 1048576 sprites. The bank is already open here and must be
  // closed on this way out too.
  if (h->totalBytes > (1 << 24) || h->indexSize > (1 << 24) || count > (1 << 20)) {
    SpriteBankClose(slot);
    return 0;
  }
  // At least one element, so that data() is a usable pointer even for an empty bank.
  std::vector<uint8_t> records(h->totalBytes > 0 ? h->totalBytes : 1);
  std::vector<SpriteHeader*> table(count > 0 ? count : 1);
  int32_t total = 0;
  // An empty bank would make the last sprite number -1.
  if (count > 0) {
    SpriteBankRangeSize(slot, 0, count - 1, &total);
    SpriteBankReadRange(slot, 0, count - 1, records.data(), table.data(), &total);
  }
  std::vector<uint8_t> index(h->indexSize > 0 ? h->indexSize : 1);
  // The block and single-sprite reads run only once the index has been read.
  if (SpriteBankReadIndex(slot, index.data(), nullptr) && count > 0) {
    SpriteBankReadRangeBlock(slot, 0, count - 1, records.data(), table.data(), nullptr);
    // One range covering the whole bank: with 4 sprites, 0 to 3.
    const int32_t firsts[] = {0}, lasts[] = {count - 1};
    SpriteBankBlock block;
    if (SpriteBankBuildBlocks(slot, 1, firsts, lasts, &block))
      SpriteBankReadBlock(slot, records.data(), table.data(), &block, 0);
    for (int32_t n = 0; n < count && n < 64; ++n)
      SpriteBankReadSprite(slot, n, records.data(), nullptr);
  }
  SpriteBankClose(slot);
  return 0;
}
