// Writes the seed corpora of the menu fuzz targets with our own writers:
//   menus_fuzz_seeds <folder>  makes <folder>/fuzz_menus_mnu/ and <folder>/fuzz_menus_men/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MenuFiles.h"

namespace {

void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The harness's fixed bank and font.
gwtools::MnuFile Fixed(gwtools::MnuFile f) {
  f.bank = "fz.spr";
  f.fonts[0] = "fzf";
  f.fonts[2] = "fzf";
  for (auto& m : f.menus)
    for (auto& it : m.items) it.fontCode = 10 + (it.id % 4);
  return f;
}

// A patch record of the cache target: offset, length, bytes.
std::string Patch(size_t offset, const std::string& bytes) {
  std::string r = {(char)(offset & 0xFF), (char)((offset >> 8) & 0xFF),
                   (char)((offset >> 16) & 0xFF), (char)bytes.size()};
  return r + bytes;
}

std::string Le16(int v) { return {(char)(v & 0xFF), (char)((v >> 8) & 0xFF)}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menus_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path mnu = std::filesystem::path(argv[1]) / "fuzz_menus_mnu";
  const std::filesystem::path men = std::filesystem::path(argv[1]) / "fuzz_menus_men";
  const gwtools::MnuFile launch = Fixed(gwtools::DemoLaunchMenus());
  Put(mnu / "launch.mnu", gwtools::WriteMnu(launch));
  Put(mnu / "loading.mnu", gwtools::WriteMnu(Fixed(gwtools::DemoLoadingMenus())));
  Put(mnu / "styled.mnu", gwtools::WriteMnu(launch, {true, true, false}));
  gwtools::MnuFile many = launch;
  while (many.menus.size() < 41) many.menus.push_back(launch.menus[many.menus.size() % 2]);
  Put(mnu / "many.mnu", gwtools::WriteMnu(many));

  // Patches over the cache: none, then the values the reader checks, and a cut.
  Put(men / "whole", std::string(1, '\0'));
  Put(men / "count", std::string(1, '\0') + Patch(gwtools::kMenMenuCount, Le16(39)));
  Put(men / "stack", std::string(1, '\0') + Patch(gwtools::kMenStackLast, Le16(3)) +
                         Patch(gwtools::kMenStack + 14, Le16(1)));
  Put(men / "lists", std::string(1, '\0') + Patch(gwtools::kMenListsLast, Le16(1999)));
  // Menu 0's item count, at offset 140 of its record.
  Put(men / "items", std::string(1, '\0') + Patch(140, Le16(60)));
  Put(men / "cut", std::string(1, '\0') + Patch(gwtools::kMenLists + 5000, ""));
  // Files as they stand.
  const std::string gz = gwtools::MakeMenFile(launch);
  Put(men / "gzip", std::string(1, '\1') + gz);
  Put(men / "short-gzip", std::string(1, '\1') + gz.substr(0, gz.size() / 2));
  return 0;
}
