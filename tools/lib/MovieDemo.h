// The demo movies of the launcher's intro, made by the movie encoder: the publisher's logo
// (KORVID, a logo forming), the studio's logo (ZDKLOGO1, a sweep of light, with its cues) and the
// intro (UK_INTRO, ships on a horizon at sunset, with its cues under INTRO), each a few seconds
// long and ending on a repeated frame; and the palette the launcher looks for on the CD.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gwtools {

// One movie's files. Names are the file names without extension; the cue files lie in the
// sub-folder cueName of the cue folder.
struct DemoMovie {
  std::string name;
  std::string pal;  // ".pal", 768 bytes of 6-bit colours
  std::string pat;  // ".pat"
  size_t frames = 0;
  std::string cueName;                                    // empty: no cue list
  std::string seq;                                        // ".seq"
  std::vector<std::pair<std::string, std::string>> wavs;  // name, WAVE file
  std::string error;  // why a frame could not be coded (empty: none)
};

DemoMovie DemoPublisherLogo();  // KORVID, movie 141
DemoMovie DemoStudioLogo();     // ZDKLOGO1, movie 142
DemoMovie DemoIntro();          // UK_INTRO, movie 138

// A file of the demo CD: its path under the drive's root ('/' between folders) and its bytes.
struct DemoFile {
  std::string path;
  std::string bytes;
};
// The movie files laid out for a movie folder and a cue folder that are both the root of the CD
// drive (the registry values "D:"): Gulfire1.pal; KORVID, ZDKLOGO1 and UK_INTRO ".pal" and
// ".pat"; ZDKLOGO1/ZDKLOGO1.seq, INTRO/INTRO.seq and their WAVs. A frame that could not be coded
// is left out and said in *error.
std::vector<DemoFile> DemoMovieFiles(std::string* error = nullptr);

}  // namespace gwtools
