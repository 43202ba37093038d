// Writes the seed corpora of the sprite fuzz targets with the bank builder of tools/lib:
//   sprites_fuzz_seeds <folder>  makes <folder>/fuzz_{sprite_draw,cursor_bank,sprite_bank,
//   sprite_bank_merge}/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SpriteBanks.h"

namespace {

void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<uint8_t> Record(uint32_t& seed, int w, int h, int transparent) {
  const gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, w, h, 0, transparent);
  return gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), w, h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sprites_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  uint32_t seed = 7;
  // Small sprites of every kind of row: wide, tall, one pixel, mostly transparent, opaque.
  const std::string small =
      gwtools::BuildSpriteBank({Record(seed, 9, 7, 30), Record(seed, 1, 1, 0),
                                Record(seed, 40, 3, 60), Record(seed, 3, 20, 10)});
  const std::string wide = gwtools::BuildSpriteBank({Record(seed, 130, 4, 40)});
  const std::string cursors = gwtools::BuildSpriteBank(
      {Record(seed, 16, 16, 40), Record(seed, 32, 32, 30), Record(seed, 5, 9, 0)});
  for (const char* t : {"fuzz_sprite_draw", "fuzz_sprite_bank"}) {
    Put(root / t / "small.spr", small);
    Put(root / t / "wide.spr", wide);
  }
  Put(root / "fuzz_cursor_bank" / "cursors.cur", cursors);
  Put(root / "fuzz_cursor_bank" / "one.cur", gwtools::BuildSpriteBank({Record(seed, 12, 12, 20)}));
  // The merge target cuts its input after its first byte into that many banks.
  Put(root / "fuzz_sprite_bank_merge" / "two", std::string("\x01", 1) + small + small);
  Put(root / "fuzz_sprite_bank_merge" / "three",
      std::string("\x02", 1) + cursors + cursors + cursors);
  return 0;
}
