// What the player's fuzz targets share: the fuzz machine's drive C as both the movie and the cue
// folder (the launcher's registry key naming "C:"), a work port over memory, the player prepared
// once, and a movie 141 (KORVID) whose files each target replaces in turn.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/display/Port.h"
#include "FuzzSupport.h"
#include "MovieFiles.h"
#include "Src/Movie.h"
#include "Windows.h"
#include "kernel32/Handles.h"

namespace moviefuzz {

inline std::string Palette() {
  uint8_t six[256][3];
  for (int i = 0; i < 256; ++i) six[i][0] = six[i][1] = six[i][2] = static_cast<uint8_t>(i % 64);
  return gwtools::MakeMoviePal(six);
}

// A movie of one quarter-size frame of fills.
inline std::string OneFrame() {
  gwtools::MovieWriter w;
  w.AddFrame(gwtools::kFrameQuarter, std::vector<uint8_t>(160 * 120, 5));
  return w.PatFile();
}

inline void PlayerWorld() {
  static const bool ready = [] {
    fuzzsupport::DriveC();
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Korvid_Interactive\\GullWing", 0, nullptr,
                    REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const char* name : {"HWebPath", "SFXPATH"})
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("C:"), 3);
    RegCloseKey(key);
    static std::vector<uint8_t> work(640 * 480);
    UseDirDraw = 0;
    WorkPort = Port{};
    WorkPort.width = 640;
    WorkPort.height = 480;
    WorkPort.pitch = 640;
    WorkPort.rect = {0, 0, 640, 480};
    WorkPort.pixels = work.data();
    MovieInit();
    fuzzsupport::Put("KORVID.pal", Palette());
    fuzzsupport::Put("KORVID.pat", OneFrame());
    return true;
  }();
  (void)ready;
}

// Plays the open movie to its end (at most `limit` frames) as the launcher does, then closes it;
// a file left open aborts.
inline void PlayAndClose(size_t handlesBefore, int limit = 400) {
  for (int i = 0; i < limit && MovieNextFrame() == 0; ++i) MovieBlitFrame();
  MovieClose();
  if (w32::HandleCount() != handlesBefore) std::abort();
  fuzzsupport::ForgetBoxes();
}

}  // namespace moviefuzz
