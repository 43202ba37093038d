// Any file as a movie's ".pal": under 768 bytes the open is refused; otherwise the first frame
// shows its first 768 bytes times 4, kept to 8 bits.
#include "Core/display/Coregraf.h"
#include "movie/PlayerFuzzWorld.h"

namespace {

PalEntry gShown[256];
int gShows = 0;

void Watch(const PalEntry* p) {
  memcpy(gShown, p, sizeof gShown);
  ++gShows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  moviefuzz::PlayerWorld();
  ApplyPaletteObserver = Watch;
  fuzzsupport::Put("KORVID.pal", data, size);
  const size_t handles = w32::HandleCount();
  gShows = 0;
  const int refused = MovieOpen(141, 0);
  if (refused != (size < 768)) std::abort();
  if (!refused) {
    MovieNextFrame();
    if (gShows != 1) std::abort();
    for (int i = 0; i < 256; ++i) {
      const uint8_t* rgb = data + 3 * i;
      if (gShown[i].red != static_cast<uint8_t>(rgb[0] * 4) ||
          gShown[i].green != static_cast<uint8_t>(rgb[1] * 4) ||
          gShown[i].blue != static_cast<uint8_t>(rgb[2] * 4)) {
        std::abort();
      }
    }
  }
  moviefuzz::PlayAndClose(handles);
  return 0;
}
