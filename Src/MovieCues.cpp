// The movie's sound cues: the cue list read from the movie's ".seq" file, and the cue that is due
// started (and the cues past their stop frame stopped) as the frames go by.
#include "Core/sound/Sounds.h"
#include "Src/Movie.h"

MovieCue gMovieCues;
MovieCue* gCueList = nullptr;

namespace {

enum { kLineTooLong = -1, kNoLine = 0, kLine = 1 };

// The next line of the file without its line end, at most 79 characters, into line (80 bytes).
// A longer line is read to its end and reported too long; kNoLine at the end of the file.
int ReadCueLine(crt::FILE* f, char* line) {
  int n = 0, c;
  bool tooLong = false;
  while ((c = crt::fgetc(f)) != EOF && c != '\n') {
    if (n < MOVIE_CUE_LINE_CHARS) {
      line[n++] = static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  line[n] = 0;
  if (c == EOF && n == 0 && !tooLong) return kNoLine;
  return tooLong ? kLineTooLong : kLine;
}

// A decimal number as atoi reads it: leading blanks and one sign skipped, digits up to the first
// other character, 0 without digits. Kept within 32 bits.
int32_t CueNumber(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v < INT32_MAX) v = v * 10 + (*s - '0');
  }
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(negative ? -v : v);
}

}  // namespace

const char* MovieCueName(int movie) {
  const char* name = MovieNames[movie];
  return strcmp(name, "UK_INTRO") == 0 ? "INTRO" : name;
}

void MovieReadCues(int movie) {
  const char* cue = MovieCueName(movie);
  char path[MOVIE_PATH_CHARS];
  snprintf(path, sizeof path, "%s\\%s\\%s.seq", gCueFolder, cue, cue);
  crt::FILE* f = crt::fopen(path, "r");
  if (!f) return;

  MovieCue& list = gMovieCues;
  int count = 0;
  char line[MOVIE_CUE_LINE_CHARS + 1];
  for (int got; count < MOVIE_CUES && (got = ReadCueLine(f, line)) != kNoLine;) {
    // The end line is known by its first character, however long it is; any other line too
    // long is discarded whole, so that no part of it is read as a cue.
    if (line[0] == '*') break;
    if (got == kLineTooLong) continue;
    // Name, start frame, stop frame; a line without two commas is no cue.
    char* first = strchr(line, ',');
    char* second = first ? strchr(first + 1, ',') : nullptr;
    if (!second) continue;
    *first = 0;
    snprintf(list.wavPath[count], MOVIE_PATH_CHARS, "%s\\%s\\%s.wav", gCueFolder, cue, line);
    list.start[count] = static_cast<int16_t>(CueNumber(first + 1));
    list.stop[count] = static_cast<int16_t>(CueNumber(second + 1));
    list.handle[count] = 0;
    ++count;
  }
  crt::fclose(f);
  // A list without its end line keeps the cues read.
  if (count < MOVIE_CUES) list.start[count] = -1;
  list.next = 0;
  if (count > 0) gCueList = &list;
}

void MoviePlayCues(int16_t frame) {
  MovieCue* list = gCueList;
  if (!list || list->next == -1) return;
  const int cue = list->next;
  if (frame < list->start[cue]) return;

  list->handle[cue] = static_cast<int16_t>(CS_PlaySoundFile(list->wavPath[cue], 0, 1));
  list->next = static_cast<int16_t>(cue + 1);
  if (list->next >= MOVIE_CUES || list->start[list->next] == -1) list->next = -1;

  // The cues started so far (those up to this one) whose stop frame has come. A cue that did not
  // start has no sound to stop: handle 0 is never passed on.
  for (int i = 0; i <= cue; ++i) {
    if (list->stop[i] == 0 || list->stop[i] > frame) continue;
    if (list->handle[i] != 0) CS_KillPlayingSound(list->handle[i]);
    list->stop[i] = 0;
  }
}
