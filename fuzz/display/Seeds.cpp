// Writes the seed corpora of the display fuzz targets with our own writers:
//   display_fuzz_seeds <folder>  makes <folder>/fuzz_{pal_file,chr_font,cycle_text,cycle_snapshot,
//   pcx,run_image,flc,object_file,sprite_area}/.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DisplayFiles.h"
#include "ImageFiles.h"
#include "SpriteBanks.h"
#include "support/ObjFiles.h"

namespace {

// Creates the target's folder first, because an output stream does not make missing directories.
// Binary mode keeps bytes of value 10 from being expanded on platforms that translate line ends,
// and an existing file of that name is replaced.
void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Pictures, animations, object files and banks small enough for the targets' ports and buffers.
void ImageSeeds(const std::filesystem::path& root) {
  using gwtools::FlcChunk;
  uint32_t seed = 7;
  std::vector<gwtools::Rgb> palette(256);
  // The green value wraps at 256: entry 100 is (100, 44, 155), since 300 - 256 = 44.
  for (int i = 0; i < 256; ++i) palette[i] = {(uint8_t)i, (uint8_t)(i * 3), (uint8_t)(255 - i)};
  const gwtools::Picture8 even = gwtools::RandomPicture8(seed, 40, 20),
                          odd = gwtools::RandomPicture8(seed, 37, 13);
  Put(root / "fuzz_pcx/even.pcx", gwtools::MakePcxFile(even, palette));
  Put(root / "fuzz_pcx/odd.pcx", gwtools::MakePcxFile(odd, palette));
  // This file gets 16 colours and no key. The keyed one gets all 256, with its key taken from its
  // own first pixel, so the key value is sure to occur in the picture.
  Put(root / "fuzz_run_image/plain.img",
      gwtools::MakeRunImage(even, {palette.begin(), palette.begin() + 16}));
  Put(root / "fuzz_run_image/keyed.img", gwtools::MakeRunImage(odd, palette, odd.pixels[0]));
  // Colour tables are given just to the frames whose chunk lists hold a colour chunk. Frame 0
  // draws a complete picture before the first delta, and frame 3 clears to black before its delta.
  std::vector<gwtools::FlcFrame> frames(4);
  frames[0] = {{FlcChunk::Color256, FlcChunk::ByteRun}, even, palette};
  frames[1] = {{FlcChunk::DeltaFlc, FlcChunk::PStamp}, gwtools::RandomPicture8(seed, 40, 20), {}};
  frames[2] = {{FlcChunk::Color64, FlcChunk::Literal, FlcChunk::DeltaFli}, even, palette};
  frames[3] = {{FlcChunk::Black, FlcChunk::DeltaFlc}, even, {}};
  Put(root / "fuzz_flc/all.flc", gwtools::MakeFlcFile(40, 20, 100, frames));
  // Just the pictures change here; chunk lists and palettes stay, so the same chunk order is also
  // written at an odd width and height.
  for (auto& f : frames) f.picture = gwtools::RandomPicture8(seed, 37, 13);
  Put(root / "fuzz_flc/odd.flc", gwtools::MakeFlcFile(37, 13, 100, frames));

  std::vector<testsupport::ObjSprite> shapes(3);
  std::vector<std::vector<uint8_t>> records;
  // The same three pictures, 10x6, 19x7 and 28x8, go into both the object file and the sprite
  // banks.
  for (int i = 0; i < 3; ++i) {
    const gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, 10 + 9 * i, 6 + i, 0, 30);
    shapes[i] = {(int16_t)(4 * i), (int16_t)i, p.width, p.height, p.pixels, 0};
    records.push_back(
        gwtools::MakeSpriteRecord(gwtools::EncodeSpriteBody(p, 0), p.width, p.height));
  }
  Put(root / "fuzz_object_file/three.obj", testsupport::BuildObjFile(shapes));
  Put(root / "fuzz_sprite_area/three.SPR", gwtools::BuildSpriteBank(records));
  Put(root / "fuzz_sprite_area/gaps.SPR", gwtools::BuildSpriteBank(records, {3, 5, 2}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: display_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i)
    rgb[i][0] = (uint8_t)i, rgb[i][1] = (uint8_t)(255 - i), rgb[i][2] = (uint8_t)(i * 3);
  const std::string pal = gwtools::MakePalFile(rgb);
  Put(root / "fuzz_pal_file/whole.pal", pal);
  // 500 bytes are fewer than the 768 that 256 three-byte colours need, so the file ends early.
  Put(root / "fuzz_pal_file/short.pal", pal.substr(0, 500));
  Put(root / "fuzz_chr_font/plain.chr", gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(8)));
  Put(root / "fuzz_chr_font/literal.chr",
      gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(5), true));
  Put(root / "fuzz_cycle_text/two.CYC",
      "# two ranges\nfirst:10\nlast:14\nenabled:1\nspeed:3\nchance:50\n"
      "first:200\nlast:210\nenabled:1\nspeed:1\nchance:100\n~\n");
  // Malformed on purpose: a negative start, an end above 255, a line without a colon, a key
  // without a value and no closing tilde.
  Put(root / "fuzz_cycle_text/odd.CYC", "first:-5\nlast:300\nenabled:2\nno colon\nchance:\n");
  // A snapshot: a flag byte (0 raw), then 1220 little-endian bytes.
  std::string ccp(1 + 1220, '\0');
  ccp[0] = 0;
  const short values[] = {10, 20, -1, -1, -1, -1, -1, -1, -1, -1};
  // Each short is stored low byte first: 20 becomes 20, 0 and -1 becomes 0xFF, 0xFF. The leading 1
  // in the index skips the flag byte.
  for (int i = 0; i < 10; ++i)
    ccp[1 + 2 * i] = (char)(values[i] & 0xFF), ccp[2 + 2 * i] = (char)(values[i] >> 8);
  // These offsets are multiples of 20, the bytes ten shorts take. Setting the low byte is enough,
  // because the string starts zeroed.
  ccp[1 + 20] = 15;
  ccp[1 + 40] = 1;
  ccp[1 + 60] = 2;
  ccp[1 + 100] = 100;
  ccp[1 + 120] = 1;
  Put(root / "fuzz_cycle_snapshot/raw", ccp);
  Put(root / "fuzz_cycle_snapshot/short", ccp.substr(0, 300));
  ImageSeeds(root);
  return 0;
}
