// The input split into up to three banks, merged: a merge that succeeds gives a bank that opens
// and reads back whole, with as many sprites as its inputs.
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "FuzzSupport.h"

namespace {

// Sprites of a bank that opens, or -1; bytes: its header's record bytes.
int32_t CountOf(const char* path, int32_t* bytes) {
  int32_t slot, count;
  if (!SpriteBankOpen(path, &slot, &count)) return -1;
  SpriteBankHeader* h = nullptr;
  SpriteBankGetHeader(slot, &h);
  *bytes = h->totalBytes;
  SpriteBankClose(slot);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = (InitSprites(), true);
  (void)init;
  if (size < 1) return 0;
  // The first byte gives the number of banks and where the input is cut between them.
  const int banks = 1 + data[0] % 3;
  const size_t rest = size - 1;
  std::vector<std::string> paths;
  for (int i = 0; i < banks; ++i) {
    const size_t from = 1 + rest * i / banks, to = 1 + rest * (i + 1) / banks;
    const std::string name = "in" + std::to_string(i) + ".spr";
    fuzzsupport::Put(name, data + from, to - from);
    paths.push_back("C:\\" + name);
  }
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  int64_t sprites = 0;
  for (const char* p : list) {
    int32_t bytes = 0;
    sprites += CountOf(p, &bytes);
  }
  // A merge of the banks, and of the first one with itself, into a scratch block that may be
  // too small (the merge then takes its own).
  static std::vector<uint8_t> scratch(1 << 12);
  const int ok = SpriteBankMerge("C:\\out.spr", list.data(), banks, scratch.data(),
                                 static_cast<int32_t>(scratch.size()));
  if (ok) {
    int32_t outBytes = 0;
    if (CountOf("C:\\out.spr", &outBytes) != sprites) std::abort();
    int32_t slot, count;
    if (!SpriteBankOpen("C:\\out.spr", &slot, &count)) std::abort();
    std::vector<uint8_t> records(outBytes > 0 ? outBytes : 1);
    if (count > 0 && !SpriteBankReadRange(slot, 0, count - 1, records.data(), nullptr, nullptr))
      std::abort();
    SpriteBankClose(slot);
  }
  const char* twice[] = {list[0], list[0]};
  SpriteBankMerge("C:\\twice.spr", twice, 2, nullptr, 0);
  if (gSpriteBanksOpen != 0) std::abort();
  return 0;
}
