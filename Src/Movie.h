// The movie player: the launcher's logo and intro movies. A movie is a palette file (".pal"), a
// frame file (".pat") of block-coded frames and an optional cue list (".seq") that starts WAV
// files at given frame numbers. Every frame ends as a 640 by 480 image in scrbuf, which
// MovieBlitFrame copies into the work port; cue sounds play through the sound engine.
//
// Calling order: MovieInit once; per movie MovieOpen, then once per frame period MovieNextFrame
// and, while it gives 0, MovieBlitFrame; MovieClose at the end or on a skip; MovieFree at the end.
#pragma once

#include <cstdint>

#include "Crt.h"
#include "Src/MovieScale.h"

// ---------------------------------------------------------------- movies

// Movie numbers name the movies; 0, "NOWEB", is no movie and never opened.
enum { MOVIE_COUNT = 143, MOVIE_NAME_CHARS = 9, MOVIE_FIRST = 1, MOVIE_LAST = 142 };
enum { MOVIE_PUBLISHER_LOGO = 141, MOVIE_STUDIO_LOGO = 142, MOVIE_INTRO = 138 };
extern const char MovieNames[MOVIE_COUNT][MOVIE_NAME_CHARS];

// MovieNextFrame's result after the movie's last frame.
enum { MOVIE_END = 6 };

// The movie and cue folders, read from the registry by MovieInit (empty: not configured). At most
// 99 characters, so that every path built from them fits its 256 characters.
enum { MOVIE_FOLDER_CHARS = 100, MOVIE_PATH_CHARS = 256 };
extern char gMovieFolder[MOVIE_FOLDER_CHARS];
extern char gCueFolder[MOVIE_FOLDER_CHARS];

// The buffers, taken once by MovieInit from the global heap. cdwebbuf: a size word, the frame
// and the next size word (and, while a movie opens, the raw palette); pallettebuf: the palette
// times 4; cdbgbuf: decode target of half-size (320 by 240) and quarter-size (160 by 120) frames;
// scrbuf: the 640 by 480 movie image. Their contents are never cleared.
enum { MOVIE_READ_BYTES = 307200, MOVIE_PALETTE_BYTES = 768 };
extern uint8_t* cdwebbuf;
extern uint8_t* pallettebuf;
extern uint8_t* cdbgbuf;
extern uint8_t* scrbuf;

// The open movie: the palette path, then the frame path (empty: no movie open); the frame file;
// the size of the record the next call reads (or the end mark); the frames read since the open;
// whether the next frame is the first; whether cue sounds play.
extern char gMoviePath[MOVIE_PATH_CHARS];
extern crt::FILE* gMovieFile;
extern uint32_t gNextFrameSize;
extern int32_t gMovieFrame;
extern int32_t gMovieFirstFrame;
extern int32_t gPlayCues;

// ---------------------------------------------------------------- cues

enum { MOVIE_CUES = 64, MOVIE_CUE_LINE_CHARS = 79 };

// The one cue list, reused by every movie. Start frames are in file order; the entry after the
// last cue read holds -1 when fewer than 64 were read. A stop frame of 0 never stops (or no
// longer: it is cleared once the cue has been stopped).
struct MovieCue {
  int16_t next;  // the next cue to start; -1 when none is left
  int16_t start[MOVIE_CUES];
  int16_t stop[MOVIE_CUES];
  int16_t handle[MOVIE_CUES];  // what each cue's start returned, kept to 16 bits
  char wavPath[MOVIE_CUES][MOVIE_PATH_CHARS];
};
extern MovieCue gMovieCues;
// The cue list while the open movie has at least one cue, else null.
extern MovieCue* gCueList;

// ---------------------------------------------------------------- operations

// Reads the folders from the registry and takes the buffers; a failed allocation ends the
// program with a box naming the buffer.
void MovieInit();
// Opens movie 1 to 142 with cue sounds on (cues non-zero) or off. 0 when the movie is open, 1
// when it is refused: a number outside 1 to 142, no movie folder, a movie already open (left as
// it is), no buffers, a palette under 768 bytes, a frame file that does not open or whose first
// size word is neither a frame size nor the end mark.
int MovieOpen(int movie, int cues);
// Plays the cue that is due, reads and decodes the next frame into scrbuf and, on the first
// frame, applies the palette. MOVIE_END when that frame is the last, or when there is no frame to
// read (no movie open, the end already reached, a bad size word, a file cut short); else 0.
int MovieNextFrame();
// Copies scrbuf into the work port, clipped to the port.
void MovieBlitFrame();
// Closes the open movie and stops every sound; nothing when no movie is open.
void MovieClose();
// Releases the buffers and clears their pointers; a second call does nothing.
void MovieFree();

// Inside the module.
// 0 when both files of the palette path opened (the palette read, the first size word taken), 1
// on failure with nothing left open.
int MovieOpenFiles(char* palettePath);
void MovieReadCues(int movie);
void MoviePlayCues(int16_t frame);
void MovieDecodeFrame();
// The cue name of a movie: "INTRO" for "UK_INTRO", else its own name.
const char* MovieCueName(int movie);
