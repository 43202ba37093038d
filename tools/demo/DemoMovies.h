// The demo's movies and their cues, laid out for the CD drive.
#pragma once

#include <string>
#include <vector>

namespace demo {

// A file of the demo data: its path below a drive's root ('/' between folders) and its bytes.
struct DemoFile {
  std::string path;
  std::string bytes;
};

// The root of drive D: the first movie's palette that the launcher checks for, the three movies
// (".pal" and ".pat") and the cue lists with their sounds in ZDKLOGO1\ and INTRO\.
std::vector<DemoFile> DemoMovieFiles();

}  // namespace demo
