// The demo data builder: lays out the two drives of a demo machine and its registry key, all made
// by our own writers.
//
//   gwingl_demo <folder> <stand-in program>
//
//   <folder>/c/GullWing/   the data root: data palette, bitmap fonts, cycle ranges, cursors,
//                          palettes, menus with their sprites and font, sound banks, and the
//                          stand-in installed as GWing.exe and GW.exe
//   <folder>/d/            the CD: movies, their palettes and cues
//   <folder>/registry.reg  HKEY_LOCAL_MACHINE\Software\Korvid_Interactive\GullWing
//
// Files of a run (res.txt) that lie in the folders are left alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "DemoArt.h"
#include "DisplayFiles.h"
#include "MenuFiles.h"
#include "MovieDemo.h"
#include "SoundFiles.h"

namespace fs = std::filesystem;

namespace {

const char kRegistry[] =
    "; The demo machine's key: the data palette (so that no drive is searched), the game folder,\n"
    "; and the movie and cue folders on the CD.\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n"
    "\"PALFILE\"=sz:\"C:\\\\GullWing\\\\GWing.pal\\0\"\n"
    "\"GWDIR\"=sz:\"C:\\\\GullWing\\\\\\0\"\n"
    "\"HWebPath\"=sz:\"D:\\0\"\n"
    "\"SFXPATH\"=sz:\"D:\\0\"\n";

// The cycle ranges are there but switched off: a range that turns shows the game palette again,
// which would also replace the movies' own palettes during the intro.
const char kCycleText[] =
    "; Palette cycling of the launcher\n"
    "first: 240\n"
    "last: 247\n"
    "enabled: 0\n"
    "speed: 4\n"
    "chance: 100\n"
    "~\n";

bool Write(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "gwingl_demo: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool Install(const fs::path& program, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(program, to, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::permissions(to,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
  if (ec)
    std::fprintf(stderr, "gwingl_demo: cannot install %s: %s\n", to.c_str(), ec.message().c_str());
  return !ec;
}

std::vector<gwtools::DemoFile> DataRootFiles() {
  uint8_t rgb[256][3];
  demo::DemoPalette(rgb);
  const std::string palette = gwtools::MakePalFile(rgb);
  return {
      {"GWing.pal", palette},
      {"icfont10.chr", demo::ChrFontFile(10)},
      {"icfont12.chr", demo::ChrFontFile(12)},
      {"icfont18.chr", demo::ChrFontFile(18)},
      {"icfont24.chr", demo::ChrFontFile(24)},
      {"icfont30.chr", demo::ChrFontFile(30)},
      {"Data/cycle.CYC", kCycleText},
      {"Cursor/cursors.cur", demo::CursorBank()},
      {"Misc/win.pal", palette},
      {"Misc/play_2.pal", palette},
      {"Misc/Launch.pal", palette},
      {"Misc/GWPage.pal", palette},
      {"Menu/Launch.mnu", gwtools::WriteMnu(gwtools::DemoLaunchMenus())},
      {"Menu/Launch.spr", demo::LaunchSpriteBank()},
      {"Menu/Loading.mnu", gwtools::WriteMnu(gwtools::DemoLoadingMenus())},
      {"Menu/Loading.spr", demo::LoadingSpriteBank()},
      {"Fonts/menufont.SPR", demo::MenuFontBank()},
      {"Fonts/menufont.FNT", demo::MenuFontDefinition()},
      {"Sounds/intro.ds", gwtools::MakeIntroBank()},
      {"Sounds/GWing.ds", gwtools::MakeGWingBank()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gwingl_demo <folder> <stand-in program>\n");
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  for (const gwtools::DemoFile& f : DataRootFiles())
    ok = Write(root / "c" / "GullWing" / f.path, f.bytes) && ok;
  ok = Install(argv[2], root / "c" / "GullWing" / "GWing.exe") && ok;
  ok = Install(argv[2], root / "c" / "GullWing" / "GW.exe") && ok;
  std::string movieError;
  for (const gwtools::DemoFile& f : gwtools::DemoMovieFiles(&movieError))
    ok = Write(root / "d" / f.path, f.bytes) && ok;
  if (!movieError.empty()) {
    std::fprintf(stderr, "gwingl_demo: %s\n", movieError.c_str());
    ok = false;
  }
  ok = Write(root / "registry.reg", kRegistry) && ok;
  if (!ok) return 1;
  return Write(root / "demo.stamp", "") ? 0 : 1;
}
