// The launcher's intro: the movie folder check, the sound engine of each movie, and the three
// movies paced at no less than 34 ms a frame, which a left click or Escape skips.
#include "Src/event.h"

#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corerout.h"
#include "Core/sound/Sounds.h"
#include "Src/Movie.h"

namespace {

// The bank name buffer: the engine turns the name into its full path in place, so it is filled
// with the name again before each creation.
char gSoundBank[LAUNCHER_TEXT_BYTES];

// Waits until the frame period has passed since the last frame, sleeping the time left rather
// than reading the clock in a busy loop; the frame clock becomes the reading that ended it.
void PaceFrame(DWORD& frameClock) {
  DWORD now = CoreGetTime();
  while (now - frameClock < static_cast<DWORD>(LAUNCHER_FRAME_MS)) {
    Sleep(LAUNCHER_FRAME_MS - (now - frameClock));
    now = CoreGetTime();
  }
  frameClock = now;
}

// One movie until it ends or the player skips. The frame decoded in the pass of a skip, and the
// movie's last one, are not shown.
void PlayMovie(int32_t movie, int32_t cues) {
  DWORD frameClock = CoreGetTime();
  if (MovieOpen(movie, cues) != 0) return;
  while (MovieNextFrame() != MOVIE_END) {
    CorePumpMessage();
    PaceFrame(frameClock);
    if (MouseState.left) {
      MovieClose();
      IntroProgress = 0;
      MouseState.left = 0;
      break;
    }
    if (TypedChar == 0 && KeyCode == 8) {  // Escape
      MovieClose();
      IntroProgress = 0;
    }
    TypedChar = 0;
    KeyCode = 0;
    if (IntroProgress != 2) break;
    MovieBlitFrame();
    LauncherShowWork();
  }
  MovieClose();
}

}  // namespace

void LauncherSoundEngine(const char* bank, int32_t formatFlag) {
  snprintf(gSoundBank, sizeof gSoundBank, "%s", bank);
  CS_InitSoundEngine(gSoundBank, LAUNCHER_SOUND_BUFFER, LAUNCHER_SOUND_CACHE,
                     LAUNCHER_SOUND_CHANNELS, formatFlag, LAUNCHER_SOUND_QUEUE, MainWindow, 0);
}

int32_t LauncherMovieFolderReady() {
  // No movie folder is no movie: the check never looks at the drive's root instead.
  if (gMovieFolder[0] == 0) return 0;
  char path[LAUNCHER_TEXT_BYTES];
  const int n = snprintf(path, sizeof path, "%s\\Gulfire1.pal", gMovieFolder);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return 0;
  HFILE file = 0;
  if (!CoreFileOpen(path, &file, CORE_OPEN_READ)) return 0;
  CoreFileClose(file);
  return 1;
}

void LauncherIntro() {
  char palette[LAUNCHER_TEXT_BYTES];
  snprintf(palette, sizeof palette, "%s", "play_2");
  ChangeExtension(palette, ".pal");
  DataPath(palette, DATA_MISC);
  LoadPalFile(palette, LauncherPalette);

  LauncherSoundEngine("intro.ds", LAUNCHER_SOUND_FIRST_FORMAT);
  CS_PlaySound(1, 0, 1);
  PlayMovie(MOVIE_PUBLISHER_LOGO, 0);

  if (IntroProgress != 0) {
    CS_CloseSoundEngine();
    LauncherSoundEngine("intro.ds", LAUNCHER_SOUND_FORMAT);
    CS_PlaySound(2, 0, 1);
    IntroProgress = 2;
    PlayMovie(MOVIE_STUDIO_LOGO, 1);
  }

  // The bank of the intro's cue sounds; made and closed again after a skip as well.
  CS_CloseSoundEngine();
  LauncherSoundEngine("GWing.ds", LAUNCHER_SOUND_FORMAT);
  if (IntroProgress != 0) {
    IntroProgress = 2;
    PlayMovie(MOVIE_INTRO, 1);
  }
  ApplyPalette(LauncherPalette);
  CS_CloseSoundEngine();
}
