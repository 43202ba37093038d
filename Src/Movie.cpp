// The movie player: the folders and buffers, opening a movie's palette and frame files, one frame
// per call read, decoded, scaled and shown, closing and releasing. The cue list is in MovieCues.
#include "Src/Movie.h"

#include "Core/display/CoreMessage.h"
#include "Core/display/Coregraf.h"
#include "Core/display/Port.h"
#include "Core/platform/Log.h"
#include "Core/sound/Sounds.h"
#include "Src/MovieDecode.h"
#include "Windows.h"

const char MovieNames[MOVIE_COUNT][MOVIE_NAME_CHARS] = {
    "NOWEB",    "GULFIRE1", "GULFIRE2", "GULFIRE3", "F18LAND",  "F18TKOFA", "F18TKOFB", "F18TKOFC",
    "F18BANG",  "F18FIRE2", "F18FIRE1", "MIS_FLY1", "MIS_FLY2", "MIS_FLY3", "M_HIT_M",  "ISLEFIRE",
    "ISL_UMHR", "ISL_UMHD", "CAR_UMH",  "CAR_UMNH", "CAR_USH",  "CRS_FLY1", "CRS_FLY2", "CRS_LNCH",
    "TORPRUN",  "SUBTORP1", "SUBTORP2", "SUBMISS1", "SUBMISS2", "SML_LNC1", "SML_LNC2", "RAPFIRE1",
    "RAPFIRE2", "TWOFIRE1", "TWOFIRE2", "RIG_UMH",  "RIG_DMH",  "CHOP_FR1", "CHOP_FR2", "CHOP_TKO",
    "CHP_LND1", "CHP_LND2", "CHP_MHIT", "GULL_UMH", "GULL_UTH", "GULL_USH", "GULL_DMH", "GULLSINK",
    "ISL_DMHE", "ISL_UMHE", "ISL_UMHM", "ISL_UMHS", "RIG_UTH",  "SUB_USH",  "FRG_UMH",  "FRG_USH",
    "RIG_USH",  "RIG_DTH",  "ISL_USHE", "ISL_UMHA", "ISL_DSHA", "ISL_DMHA", "ISL_DMHS", "ISL_USHA",
    "AWAC_UMH", "TORPMISA", "TORPMISB", "TORPMISC", "SHELMISA", "SHELMISB", "MINEFLD",  "CRUISDIE",
    "GULL_DTH", "TRPMISUB", "FRG_UTH",  "RIG_DSH",  "AWACTOFF", "AWACLAND", "GULL_DSH", "CAR_UTH",
    "SHELMISC", "SUB_UTH",  "F18_BMB1", "F18_BMB2", "FRIGSINK", "SUB_UMH",  "ISL_DMHD", "ISL_DSHM",
    "ISL_USHD", "ISL_DSHD", "FRG_FTRP", "CHP_LNDI", "ISL_DMHM", "ISL_USHM", "ISL_MMIS", "ISL_SMIS",
    "ISL_DSHR", "ISL_DMHR", "ISL_USHS", "ISL_DSHE", "ISL_DSHS", "ISL_USHR", "CHP_TKOI", "SUB_DIE",
    "F18_TKOI", "AWA_NMIS", "CARRSINK", "TANK_USH", "TANK_UMH", "TANK_UTH", "TANKSINK", "CHPDITCH",
    "AWXDITCH", "CAR_DSH",  "CAR_DTH",  "F18LANDI", "F18DITCH", "MINELAY",  "CAR_DMH",  "FRG_DTH",
    "FRG_DMH",  "SAT",      "FRG_DSH",  "GULFIRE4", "GULL_LT1", "GULL_LT2", "FRG_LT2",  "MEDFIRE1",
    "MEDFIRE2", "S_FLY1",   "S_FLY2",   "S_FLY3",   "NUKE",     "F18HIT2",  "GULMINE",  "FRIGMINE",
    "CL_MISS",  "CL_HIT",   "UK_INTRO", "VICTORY",  "LOSE",     "KORVID",   "ZDKLOGO1",
};

char gMovieFolder[MOVIE_FOLDER_CHARS];
char gCueFolder[MOVIE_FOLDER_CHARS];

uint8_t* cdwebbuf = nullptr;
uint8_t* pallettebuf = nullptr;
uint8_t* cdbgbuf = nullptr;
uint8_t* scrbuf = nullptr;

char gMoviePath[MOVIE_PATH_CHARS];
crt::FILE* gMovieFile = nullptr;
uint32_t gNextFrameSize = kFrameEndMark;
int32_t gMovieFrame = 0;
int32_t gMovieFirstFrame = 0;
int32_t gPlayCues = 0;

namespace {

const char kMovieKey[] = "Software\\Korvid_Interactive\\GullWing";

// A folder value of the key: a string of at most 99 characters, else the folder stays empty.
void ReadFolder(HKEY key, const char* name, char* folder) {
  char text[500] = {};
  DWORD type = 0;
  DWORD size = sizeof text - 1;  // the last byte stays a terminator
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
      ERROR_SUCCESS)
    return;
  if (type != REG_SZ || strlen(text) >= MOVIE_FOLDER_CHARS) return;
  snprintf(folder, MOVIE_FOLDER_CHARS, "%s", text);
}

// A fixed, locked block of the global heap. A block that cannot be had ends the program with a
// box naming the buffer.
uint8_t* TakeBuffer(const char* name, SIZE_T bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, bytes);
  void* p = h ? GlobalLock(h) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    CoreMessage(name, "", CORE_MSG_FATAL);
  }
  return static_cast<uint8_t*>(p);
}

void ReleaseBuffer(uint8_t*& p) {
  if (!p) return;
  HGLOBAL h = GlobalHandle(p);
  GlobalUnlock(h);
  GlobalFree(h);
  p = nullptr;
}

bool HaveBuffers() { return cdwebbuf && pallettebuf && cdbgbuf && scrbuf; }

void CloseFrameFile() {
  if (gMovieFile) crt::fclose(gMovieFile);
  gMovieFile = nullptr;
}

}  // namespace

void MovieInit() {
  gMoviePath[0] = 0;
  gMovieImageWidth = kMovieImageWidth;
  gMovieFolder[0] = 0;
  gCueFolder[0] = 0;

  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMovieKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    LogErr("Failed To Open Registry Entry for SFX and MOVIES", __FILE__, __LINE__);
  } else {
    ReadFolder(key, "HWebPath", gMovieFolder);
    ReadFolder(key, "SFXPATH", gCueFolder);
    RegCloseKey(key);
  }

  // Each buffer is kept as soon as it is had, so that MovieFree releases what an ended start took.
  cdwebbuf = TakeBuffer("cdwebbuf", MOVIE_READ_BYTES);
  pallettebuf = TakeBuffer("pallettebuf", MOVIE_PALETTE_BYTES);
  cdbgbuf = TakeBuffer("cdbgbuf", MOVIE_READ_BYTES);
  scrbuf = TakeBuffer("scrbuf", kMovieImageBytes);
}

int MovieOpen(int movie, int cues) {
  gPlayCues = cues;
  gMovieFirstFrame = 1;
  if (movie < MOVIE_FIRST || movie > MOVIE_LAST || !gMovieFolder[0] || gMoviePath[0]) return 1;
  if (!HaveBuffers()) return 1;
  gMovieFrame = 0;
  snprintf(gMoviePath, sizeof gMoviePath, "%s\\%s.pal", gMovieFolder, MovieNames[movie]);
  if (MovieOpenFiles(gMoviePath) != 0) {
    gMoviePath[0] = 0;
    return 1;
  }
  gCueList = nullptr;
  MovieReadCues(movie);
  return 0;
}

int MovieOpenFiles(char* palettePath) {
  crt::FILE* pal = crt::fopen(palettePath, "rb");
  if (!pal) return 1;
  const size_t got = crt::fread(cdwebbuf, 1, MOVIE_PALETTE_BYTES, pal);
  crt::fclose(pal);
  if (got != MOVIE_PALETTE_BYTES) return 1;
  for (int i = 0; i < MOVIE_PALETTE_BYTES; ++i)
    pallettebuf[i] = static_cast<uint8_t>(cdwebbuf[i] * 4);

  const size_t n = strlen(palettePath);
  if (n) palettePath[n - 1] = 't';
  gMovieFile = crt::fopen(palettePath, "rb");
  if (!gMovieFile) return 1;
  // The first record's size: a frame the read buffer takes, or the end mark of an empty movie.
  if (crt::fread(cdwebbuf, 1, 4, gMovieFile) != 4) {
    CloseFrameFile();
    return 1;
  }
  gNextFrameSize = FrameLength(cdwebbuf);
  if (gNextFrameSize != kFrameEndMark && !FrameLengthValid(gNextFrameSize)) {
    CloseFrameFile();
    return 1;
  }
  return 0;
}

int MovieNextFrame() {
  if (!gMoviePath[0] || !gMovieFile || !HaveBuffers()) return MOVIE_END;
  // The end mark (an empty movie, or a call after the last frame) and sizes the read buffer
  // cannot take end the movie before anything is read.
  if (!FrameLengthValid(gNextFrameSize)) return MOVIE_END;
  if (gPlayCues) MoviePlayCues(static_cast<int16_t>(gMovieFrame));
  gMovieFrame++;

  // The frame and the next record's size word in one read, behind the size word the decoder
  // skips.
  const uint32_t size = gNextFrameSize;
  const size_t got = crt::fread(cdwebbuf + 4, 1, size + 4, gMovieFile);
  if (got < size) {
    gNextFrameSize = kFrameEndMark;  // cut in the middle of a frame: nothing to show
    return MOVIE_END;
  }
  MovieDecodeFrame();
  // A file without its end mark ends after its last whole frame.
  gNextFrameSize = got == size + 4 ? FrameLength(cdwebbuf + 4 + size) : kFrameEndMark;

  if (gMovieFirstFrame) {
    gMovieFirstFrame = 0;
    PalEntry palette[256];
    for (int i = 0; i < 256; ++i) {
      palette[i] = PalEntry{pallettebuf[3 * i], pallettebuf[3 * i + 1], pallettebuf[3 * i + 2], 0};
    }
    ApplyPalette(palette);
  }
  return gNextFrameSize == kFrameEndMark ? MOVIE_END : 0;
}

void MovieDecodeFrame() {
  const uint32_t size = gNextFrameSize;
  const int type = cdwebbuf[6];
  int columns, rows;
  FrameTypeGrid(type, &columns, &rows);
  // A header whose block counts are not its type's grid is skipped: neither decoded nor scaled.
  if (cdwebbuf[4] != columns || cdwebbuf[5] != rows) return;
  if (type == 1 || type == 2) {
    DecodeFrameBounded(cdwebbuf, size, cdbgbuf, MOVIE_READ_BYTES);
    ScaleFrame2x(cdbgbuf, scrbuf, 19200);
  } else if (type == 4) {
    DecodeFrameBounded(cdwebbuf, size, cdbgbuf, MOVIE_READ_BYTES);
    ScaleFrame4x(cdbgbuf, scrbuf, 19200);
  } else {
    DecodeFrameBounded(cdwebbuf, size, scrbuf, kMovieImageBytes);
  }
}

void MovieBlitFrame() {
  if (!scrbuf) return;
  uint8_t* dst = GetBaseAddr(&WorkPort);
  if (!dst) return;
  const int pitch = WorkPort.pitch;
  const int width =
      std::min({kMovieImageWidth, static_cast<int>(WorkPort.width), pitch < 0 ? -pitch : pitch});
  const int height = std::min(kMovieImageHeight, static_cast<int>(WorkPort.height));
  if (width > 0) {
    for (int y = 0; y < height; ++y)
      memcpy(dst + static_cast<ptrdiff_t>(y) * pitch, scrbuf + y * kMovieImageWidth, width);
  }
  ReleaseBaseAddr(&WorkPort);
}

void MovieClose() {
  if (!gMoviePath[0]) return;
  CloseFrameFile();
  gMoviePath[0] = 0;
  CS_KillAllSounds();
}

void MovieFree() {
  ReleaseBuffer(cdwebbuf);
  ReleaseBuffer(pallettebuf);
  ReleaseBuffer(cdbgbuf);
  ReleaseBuffer(scrbuf);
}
