// Writes the seed corpora of the display fuzz targets with our own writers:
//   display_fuzz_seeds <folder>  makes <folder>/fuzz_{pal_file,chr_font,cycle_text,cycle_snapshot}/.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DisplayFiles.h"

namespace {

void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: display_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i) rgb[i][0] = (uint8_t)i, rgb[i][1] = (uint8_t)(255 - i), rgb[i][2] = (uint8_t)(i * 3);
  const std::string pal = gwtools::MakePalFile(rgb);
  Put(root / "fuzz_pal_file/whole.pal", pal);
  Put(root / "fuzz_pal_file/short.pal", pal.substr(0, 500));
  Put(root / "fuzz_chr_font/plain.chr", gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(8)));
  Put(root / "fuzz_chr_font/literal.chr", gwtools::EncodeChrFont(gwtools::GeneratedGlyphs(5), true));
  Put(root / "fuzz_cycle_text/two.CYC",
      "# two ranges\nfirst:10\nlast:14\nenabled:1\nspeed:3\nchance:50\n"
      "first:200\nlast:210\nenabled:1\nspeed:1\nchance:100\n~\n");
  Put(root / "fuzz_cycle_text/odd.CYC", "first:-5\nlast:300\nenabled:2\nno colon\nchance:\n");
  // A snapshot: a flag byte (0 raw), then 1220 little-endian bytes.
  std::string ccp(1 + 1220, '\0');
  ccp[0] = 0;
  const short values[] = {10, 20, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < 10; ++i) ccp[1 + 2 * i] = (char)(values[i] & 0xFF), ccp[2 + 2 * i] = (char)(values[i] >> 8);
  ccp[1 + 20] = 15;
  ccp[1 + 40] = 1;
  ccp[1 + 60] = 2;
  ccp[1 + 100] = 100;
  ccp[1 + 120] = 1;
  Put(root / "fuzz_cycle_snapshot/raw", ccp);
  Put(root / "fuzz_cycle_snapshot/short", ccp.substr(0, 300));
  return 0;
}
