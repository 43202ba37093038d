// Any file as a movie's ".seq" cue list: read by the open, then the cues due as frames go by.
// Every cue read has a terminated path in the movie's cue folder, the next cue stays in range and
// the list runs out by the 64th start.
#include <cstring>

#include "movie/PlayerFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  moviefuzz::PlayerWorld();
  fuzzsupport::Put("KORVID/KORVID.seq", data, size);
  const size_t handles = w32::HandleCount();
  if (MovieOpen(141, 1) != 0) std::abort();
  if (gCueList) {
    for (int i = 0; i < MOVIE_CUES && gMovieCues.start[i] != -1; ++i) {
      const char* p = gMovieCues.wavPath[i];
      if (strnlen(p, MOVIE_PATH_CHARS) >= MOVIE_PATH_CHARS || strncmp(p, "C:\\KORVID\\", 10) != 0)
        std::abort();
    }
    for (int f = -2; f < 70; ++f) {
      MoviePlayCues(static_cast<int16_t>(f));
      if (gMovieCues.next < -1 || gMovieCues.next >= MOVIE_CUES) std::abort();
    }
    for (int i = 0; i < MOVIE_CUES; ++i) MoviePlayCues(INT16_MAX);
    if (gMovieCues.next != -1) std::abort();
  }
  moviefuzz::PlayAndClose(handles);
  return 0;
}
