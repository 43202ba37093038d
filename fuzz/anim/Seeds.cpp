// Writes the seed corpus of the animation fuzz target with our own writers:
//   anim_fuzz_seeds <folder>  makes <folder>/fuzz_anim/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AnimFiles.h"
#include "FuzzInput.h"

namespace {

void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Three groups: plain sets with loops, a set without frames, a linked group, a set that links
// its own group.
gwtools::IdxFile Index() {
  using gwtools::MakeIdxEntry;
  using gwtools::MakeIdxSet;
  gwtools::IdxFile f;
  f.sets = {MakeIdxSet(0, 5, 2, 1, 0), MakeIdxSet(5, 3, 1, 0, 1), MakeIdxSet(8, 1, 1),
            MakeIdxSet(0, 4, 255, -1, 0), MakeIdxSet(0, 3, 3, 1, 1)};
  f.sets[4].link[0] = 1;
  f.sets[3].link[1] = 2;
  gwtools::IdxGroup g0, g1, g2;
  g0.entries = {MakeIdxEntry(1, 0, 0, 0, 0), MakeIdxEntry(2, 0, 0, 0, 1),
                MakeIdxEntry(3, 0, 0, 0, 2)};
  g1.spriteBase = 10;
  g1.entries = {MakeIdxEntry(1, 0, 0, 0, 3), MakeIdxEntry(2, 0, 0, 0, 0),
                MakeIdxEntry(3, 0, 0, 0, 1)};
  g2.spriteBase = 20;
  g2.entries = {MakeIdxEntry(1, 0, 0, 0, 4), MakeIdxEntry(2, 0, 0, 0, 1),
                MakeIdxEntry(4, 0, 0, 0, 0)};
  f.groups = {g0, g1, g2};
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: anim_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "fuzz_anim";
  const uint8_t controls[4][8] = {{0x00, 0x11, 0x22, 0, 1, 3, 2, 1},
                                  {0x11, 0x10, 0x21, 2, 2, 255, 7, 0},
                                  {0x02, 0x21, 0x12, 1, 0, 20, 100, 9},
                                  {0x20, 0x01, 0x10, 2, 1, 1, 1, 16}};
  AnimFuzzInput in;
  in.idx = gwtools::WriteIdxFile(Index());
  in.ani = gwtools::SolidBlockAni(30, 5, 3);
  for (int i = 0; i < 4; ++i) {
    std::copy(controls[i], controls[i] + 8, in.control);
    Put(dir / ("seed" + std::to_string(i) + ".bin"), JoinAnimFuzzInput(in));
  }
  // Sprites of other sizes, one of them larger than the port.
  in.ani = gwtools::SolidBlockAni({{3, 3}, {9, 2}, {70, 50}, {1, 1}, {4, 4}, {4, 4}, {2, 8},
                                   {8, 2}, {5, 5}, {6, 6},   {3, 3}, {3, 3}, {3, 3}, {3, 3},
                                   {3, 3}, {3, 3}, {3, 3},   {3, 3}, {3, 3}, {3, 3}, {3, 3},
                                   {3, 3}, {3, 3}, {3, 3},   {3, 3}});
  Put(dir / "sizes.bin", JoinAnimFuzzInput(in));
  return 0;
}
