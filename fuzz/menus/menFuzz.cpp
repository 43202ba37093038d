// A ".MEN" menu cache through MenuLoadFile, then the sweep. First byte 0: the rest patches a
// whole cache of our own (records of a 24-bit offset, a length and that many bytes; a length of
// 0 cuts the cache there), which the harness compresses, so that mutations reach the checks of
// the values; any other first byte: the rest is the file as it stands (gzip or not).
#include <string>

#include "MenuFiles.h"
#include "MenuFuzz.h"
#include "Src/menusys.h"

namespace {

const std::string& Base() {
  static const std::string image = [] {
    gwtools::MnuFile f = gwtools::DemoLaunchMenus();
    f.bank = "fz.spr";
    for (auto& font : f.fonts) font = "fzf";
    for (auto& m : f.menus)
      for (auto& it : m.items) it.fontCode = 12;
    return gwtools::MakeMenImage(f, {{3, "Do you"}, {3, "really"}, {2, "row"}});
  }();
  return image;
}

std::string Patched(const uint8_t* p, size_t n) {
  std::string image = Base();
  size_t i = 0;
  while (i + 4 <= n) {
    const size_t offset =
        ((size_t)p[i] | (size_t)p[i + 1] << 8 | (size_t)p[i + 2] << 16) % image.size();
    const size_t length = p[i + 3];
    i += 4;
    if (length == 0) {
      image.resize(offset);
      break;
    }
    for (size_t k = 0; k < length && i < n; ++k, ++i)
      if (offset + k < image.size()) image[offset + k] = (char)p[i];
  }
  return gwtools::Gzip(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  menufuzz::Prepare();
  // A text to fall back on when the cache is refused.
  static const bool fallback = [] {
    menufuzz::PutMenuFile("f.mnu",
                          "fz.spr\nhb:-1\ntc:253\nhf:12\nfzf\nNULL\nNULL\nNULL\n"
                          "id:1\nlc:0\nl:0\nv:1\nbg:0\nc:x\ns:0\np:0\nx:-1\ny:-1\nn:n\n");
    return true;
  }();
  (void)fallback;
  const std::string file = data[0] == 0
                               ? Patched(data + 1, size - 1)
                               : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  menufuzz::PutMenuFile("f.MEN", file);
  const int16_t loaded = MenuLoadFile("f.mnu");
  if (loaded == 1) MenuBuildDrawStack();
  if (loaded) {
    menufuzz::Frames(data, size);
    menufuzz::Sweep(data, size);
  }
  menufuzz::Finish();
  return 0;
}
