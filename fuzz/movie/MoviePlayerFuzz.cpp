// Any file as a movie's ".pat" frame stream, through the player's open and its frame calls: every
// frame type, every size word, cut anywhere. The reads stay in the read buffer (a heap block of
// its own size, so that the sanitizer sees past it) and the file is closed at the end.
#include "movie/PlayerFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  moviefuzz::PlayerWorld();
  fuzzsupport::Put("KORVID.pat", data, size);
  const size_t handles = w32::HandleCount();
  if (MovieOpen(141, 0) == 0) moviefuzz::PlayAndClose(handles);
  if (gMoviePath[0] || MovieNextFrame() != MOVIE_END) std::abort();
  return 0;
}
