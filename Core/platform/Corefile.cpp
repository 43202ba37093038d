// The OpenFile file layer, data paths, the data-file search, block and list files and the
// script line reader.
#include "Core/platform/Corefile.h"

#include "Core/display/CoreMessage.h"
#include "Core/platform/Corefind.h"
#include "Core/platform/Log.h"

// Turns data names into paths that open, reads and writes files through the HFILE calls of
// Windows, and loads block, list and script text. DataPath builds a path from DataRoot and a
// folder code and hands it to LocateFile, which tries it behind the current directory and then
// behind DriveStrings[1]. FindDataFile sets that prefix and DataRoot from one hit, so the data
// location has to be known before DataPath is of use. Blocks and lists each load into one shared
// table, so a new load replaces the one before.
char DataDrive[4];
char DriveStrings[5][4];

const char* const DataFolderTable[DATA_FOLDER_COUNT] = {
    "",      "Obj",    "",       "Data",   "Spr",  "Buttons", "Anim",  "Pic",      "Maps",
    "Wav",   "Menu",   "Cursor", "Assign", "Sets", "Misc",    "Msn_g", "Custom_g", "Save_g",
    "Fonts", "Sounds", "Flic",   "Idx",    "Midi", "Flic",    "Vals",  "Filters",  "Smk",
};

uint8_t gBlockData[BLOCK_DATA_MAX];
int32_t gBlockLength;

char ListFileTable[LIST_FILE_ENTRIES][LIST_FILE_ENTRY_SIZE];
int32_t ListFileCount;

namespace {

// Joins up to four texts into a 256-byte path; false (out empty) when they do not fit.
bool JoinPath(char* out, const char* a, const char* b = "", const char* c = "",
              const char* d = "") {
  // snprintf returns the length the whole text needs even when it had to cut it, so 255 characters
  // pass and 256 are refused, with no truncated path left behind.
  const int n = snprintf(out, CORE_PATH_BUFFER, "%s%s%s%s", a, b, c, d);
  if (n < 0 || n > CORE_PATH_MAX) {
    out[0] = 0;
    return false;
  }
  return true;
}

// Copies a text that is known to fit a 256-byte buffer.
void CopyPath(char* out, const char* in) { snprintf(out, CORE_PATH_BUFFER, "%s", in); }

// 1 when the path opens for reading through CoreFileOpen (which records it); closed at once.
int OpensForReading(const char* path) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) return 0;
  CoreFileClose(h);
  return 1;
}

}  // namespace

DWORD CoreSeekOrigin(int32_t origin) {
  switch (origin) {
    case CORE_SEEK_END: return FILE_END;
    case CORE_SEEK_CURRENT: return FILE_CURRENT;
    default: return FILE_BEGIN;
  }
}

const char* DataFolderName(int32_t code) {
  if (code < 0 || code >= DATA_FOLDER_COUNT) return "";
  return DataFolderTable[code];
}

// ---------------------------------------------------------------- OpenFile family

int CoreFileOpen(const char* path, HFILE* handle, int32_t mode) {
  SetErrorFileName(path);
  UINT style;
  // Tested before the mask, because 8 & 3 is 0 and would fall to the default case. OF_EXIST makes
  // OpenFile close the file again, so the handle only answers the test and must not be read or
  // closed.
  if (mode == CORE_OPEN_EXIST) {
    style = OF_EXIST;
  } else {
    switch (mode & 3) {
      case CORE_OPEN_READ: style = OF_READ; break;
      case CORE_OPEN_WRITE:
        // Mode 6 gets here because 6 & 3 is 2, and its bit 4 adds OF_CREATE, which empties an
        // existing file; plain mode 2 keeps the contents.
        style = (mode & CORE_OPEN_CREATE) ? (OF_WRITE | OF_CREATE) : OF_WRITE;
        break;
      case 3: style = OF_WRITE; break;
      default:
        // Not a mode of this layer.
        *handle = HFILE_ERROR;
        return 0;
    }
  }
  OFSTRUCT of;
  memset(&of, 0, sizeof of);
  *handle = OpenFile(path, &of, style);
  return *handle > 0 ? 1 : 0;
}

int CoreFileRead(HFILE handle, void* buffer, int32_t* count) {
  if (*count < 0) {
    *count = 0;
    return 0;
  }
  const long n = _hread(handle, buffer, *count);
  // Only -1 is a failure. At the end of the file the call gives 0, so the caller sees success with
  // *count 0 and has to compare the count itself.
  if (n == -1) {
    *count = 0;
    return 0;
  }
  *count = static_cast<int32_t>(n);
  return 1;
}

int CoreFileWrite(HFILE handle, const void* buffer, int32_t* count) {
  if (*count < 0) {
    *count = 0;
    return 0;
  }
  const long n = _hwrite(handle, static_cast<const char*>(buffer), *count);
  if (n == -1) {
    *count = 0;
    return 0;
  }
  *count = static_cast<int32_t>(n);
  return 1;
}

int CoreFileSeek(HFILE handle, int32_t offset, int32_t origin) {
  return _llseek(handle, offset, static_cast<int>(CoreSeekOrigin(origin))) == -1 ? 0 : 1;
}

int CoreFileTell(HFILE handle, int32_t* position) {
  const LONG at = _llseek(handle, 0, FILE_CURRENT);
  *position = at;
  // At the start of the file the result is 0 although *position is valid; a failed seek also gives
  // 0 but stores -1, which tells the two apart.
  return (at != 0 && at != -1) ? 1 : 0;
}

int CoreFileSize(HFILE handle, int32_t* size) {
  LONG end = _llseek(handle, 0, FILE_END);
  if (end == -1) end = 0;
  *size = end;
  _llseek(handle, 0, FILE_BEGIN);
  return end != 0 ? 1 : 0;
}

int CoreFileClose(HFILE handle) {
  _lclose(handle);
  return 1;
}

int32_t CoreFileLength(const char* path) {
  const int fd = _open(path, _O_RDONLY);
  if (fd == -1) return 0;
  const long length = _filelength(fd);
  _close(fd);
  return length < 0 ? 0 : static_cast<int32_t>(length);
}

BOOL CoreDeleteFile(const char* path) { return DeleteFileA(path); }

int ReadFileAt(const char* path, void* buffer, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0) return 0;
  OFSTRUCT of;
  memset(&of, 0, sizeof of);
  const HFILE h = OpenFile(path, &of, OF_READ);
  if (h <= 0) return 0;
  const LONG end = _llseek(h, 0, FILE_END);
  // A failed seek gives -1 and is caught here too, since offset is at least 0. An offset equal to
  // the length passes, reads nothing and still returns 1.
  if (end < offset) {
    _lclose(h);
    return 0;
  }
  _llseek(h, offset, FILE_BEGIN);
  _hread(h, buffer, count);
  _lclose(h);
  return 1;
}

int WriteWholeFile(const char* path, const void* buffer, int32_t count) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_WRITE | CORE_OPEN_CREATE)) return 0;
  int32_t written = count;
  const int ok = CoreFileWrite(h, buffer, &written);
  CoreFileClose(h);
  // A short write loses data: it is a failure, not a success.
  return (ok && written == count) ? 1 : 0;
}

// ---------------------------------------------------------------- block files

int ReadBlockData(HFILE handle) {
  uint8_t field[4];
  int32_t n = 4;
  if (!CoreFileRead(handle, field, &n) || n != 4) return 0;  // the header, not used
  n = 4;
  if (!CoreFileRead(handle, field, &n) || n != 4) return 0;
  // The bytes 10 27 00 00 (hex) give 0x2710, which is 10000. A last byte of 80 hex or more makes
  // the length negative, and the next test refuses it.
  const int32_t length = static_cast<int32_t>(
      static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
      static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24);
  if (length < 0 || length > BLOCK_DATA_MAX) return 0;
  gBlockLength = length;
  n = length;
  // CoreFileRead reports a short read as success, so n is compared with the length to catch a file
  // that ends too early.
  if (!CoreFileRead(handle, gBlockData, &n) || n != length) return 0;
  return 1;
}

int LoadBlockFile(const char* path) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) {
    CoreMessage("Could Not Load File ", path, CORE_MSG_FATAL);
    return 0;  // not reached: the fatal mode ends the program
  }
  if (!ReadBlockData(h)) {
    CoreFileClose(h);
    CoreMessage("Could not Read File ", path, CORE_MSG_FATAL);
    return 0;
  }
  CoreFileClose(h);
  return 1;
}

int LoadVlaFile(const char* name) {
  char path[CORE_PATH_BUFFER];
  // Room for the four characters of ".vla" is checked here so that strcat stays inside the buffer:
  // at most 251 + 4 = 255, plus the terminator.
  if (!JoinPath(path, DriveStrings[0], DataRoot, "wav\\", name) ||
      strlen(path) + 4 > CORE_PATH_MAX) {
    CoreMessage("Could Not Load File ", name, CORE_MSG_FATAL);
    return 0;
  }
  strcat(path, ".vla");
  return LoadBlockFile(path);
}

// ---------------------------------------------------------------- data paths

int16_t DataPath(char* name, int32_t code) {
  char path[CORE_PATH_BUFFER];
  char trace[CORE_PATH_BUFFER + 32];
  // With DataRoot "\Game\", code 4 and the name "a.spr" the path is "\Game\Spr\a.spr", still
  // without a drive; LocateFile puts the prefix in front.
  if (!JoinPath(path, DataRoot, DataFolderName(code), "\\", name) || !LocateFile(path)) {
    snprintf(trace, sizeof trace, "* Not Found: %s", name);
    LogTrace(trace, __FILE__, __LINE__);
    return 0;
  }
  CopyPath(name, path);
  snprintf(trace, sizeof trace, "Loading file: %s", name);
  LogTrace(trace, __FILE__, __LINE__);
  return 1;
}

int LocateFile(char* path) {
  char candidate[CORE_PATH_BUFFER];
  char current[CORE_PATH_BUFFER];
  // The current directory followed at once by the path (two backslashes at a drive's root).
  const DWORD got = GetCurrentDirectoryA(sizeof current, current);
  // When the buffer is too small GetCurrentDirectoryA returns the size it needs, so a result of
  // 256 or more means that current holds no usable path.
  if (got > 0 && got < sizeof current && JoinPath(candidate, current, path) &&
      OpensForReading(candidate)) {
    CopyPath(path, candidate);
    return 1;
  }
  // Then the data drive.
  if (JoinPath(candidate, DriveStrings[1], path) && OpensForReading(candidate)) {
    CopyPath(path, candidate);
    return 1;
  }
  return 0;
}

int LocateFileOnDrives(char* path) {
  if (OpensForReading(path)) return 1;
  char candidate[CORE_PATH_BUFFER];
  if (JoinPath(candidate, DriveStrings[1], path) && OpensForReading(candidate)) {
    CopyPath(path, candidate);
    return 1;
  }
  bool found = false;
  for (char letter = 'C'; letter <= 'Z' && !found; ++letter) {
    // DataDrive itself serves as the prefix being tried, so the letter that hits stays in it,
    // while a scan without a hit leaves it empty.
    DataDrive[0] = letter;
    DataDrive[1] = ':';
    DataDrive[2] = 0;
    if (!JoinPath(candidate, DataDrive, path)) continue;
    const HFILE h = _lopen(candidate, OF_READ);
    if (h > 0) {
      _lclose(h);
      found = true;
    }
  }
  if (found) {
    CopyPath(path, candidate);
  } else {
    DataDrive[0] = 0;
  }
  return OpensForReading(path);
}

int FindDataFile(char* out, const char* folder, const char* extension, const char* name) {
  FindEnumDrives();
  FindSearchDrives(name, extension, folder, DRIVE_FIXED, 1);
  char hit[CORE_PATH_BUFFER];
  if (!FindGetHit(hit, 1)) {
    FindSearchDrives(name, extension, folder, DRIVE_REMOVABLE, 1);
    if (!FindGetHit(hit, 1)) return 0;
  }
  CopyPath(out, hit);

  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(hit, drive, dir, fname, ext);
  DataDrive[0] = drive[0];
  DataDrive[1] = drive[0] ? ':' : 0;
  DataDrive[2] = 0;
  // Prefix 1 and DataRoot come from the same hit, so LocateFile can find the other data beside it:
  // "D:\GWING\GWING.pal" gives "D:" and "\GWING\".
  DriveStrings[1][0] = drive[0];
  DriveStrings[1][1] = drive[0] ? ':' : 0;
  DriveStrings[1][2] = 0;
  // A file in a drive's root comes as the drive, two backslashes and the name.
  if (strcmp(dir, "\\\\") == 0) {
    CopyPath(DataRoot, "\\");
  } else {
    CopyPath(DataRoot, dir);
  }
  return 1;
}

int ChangeExtension(char* path, const char* extension) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  if (strlen(path) > CORE_PATH_MAX) return 0;
  _splitpath(path, drive, dir, fname, ext);
  if (strcmp(ext, extension) == 0) return 1;
  char rebuilt[CORE_PATH_BUFFER];
  if (!JoinPath(rebuilt, drive, dir, fname, extension)) return 0;
  CopyPath(path, rebuilt);
  return 1;
}

int SplitPathParts(const char* path, char* drive, char* folder, char* name, char* extension) {
  drive[0] = folder[0] = name[0] = extension[0] = 0;
  auto copyRange = [](char* out, const char* from, const char* to) {
    size_t n = static_cast<size_t>(to - from);
    if (n > CORE_PATH_MAX) n = CORE_PATH_MAX;
    memcpy(out, from, n);
    out[n] = 0;
  };
  const char* end = path + strlen(path);
  const char* first = strchr(path, '\\');
  const char* last = strrchr(path, '\\');
  const char* rest = path;
  if (first) {
    copyRange(drive, path, first);
    copyRange(folder, first, last + 1);
    rest = last + 1;
  }
  // The first dot counts: "C:\Spr\a.b.c" gives drive "C:", folder "\Spr\", name "a" and extension
  // ".b.c", where _splitpath would give ".c".
  const char* dot = strchr(rest, '.');
  if (!dot) dot = end;
  copyRange(name, rest, dot);
  copyRange(extension, dot, end);
  return 1;
}

// ---------------------------------------------------------------- text files

char* ReadScriptLine(char* line, int32_t size, crt::FILE* file) {
  enum { kReadBuffer = 1536 };
  char raw[kReadBuffer];
  // With size 1 fgets could store only the terminator, and the loop below would never advance.
  if (!line || !file || size < 2) return nullptr;
  if (size > kReadBuffer) size = kReadBuffer;
  for (;;) {
    if (!crt::fgets(raw, size, file)) return nullptr;
    size_t n = strlen(raw);
    if (n > 0 && raw[n - 1] == '\n') raw[--n] = 0;
    const char* p = raw;
    while (*p == ' ' || *p == '\t') ++p;
    int32_t out = 0;
    bool lastBlank = false;
    // Runs of blanks shrink to one here, so a single trim is enough afterwards: "a  b  # note"
    // becomes "a b " and then "a b". The text never grows, so it fits line whenever it fitted raw.
    for (; *p && *p != '#' && *p != ';'; ++p) {
      const bool blank = (*p == ' ' || *p == '\t');
      if (blank && lastBlank) continue;
      line[out++] = *p;
      lastBlank = blank;
    }
    line[out] = 0;
    if (out > 0 && (line[out - 1] == ' ' || line[out - 1] == '\t')) line[--out] = 0;
    if (out > 0) return line;
  }
}

int LoadListFile(const char* path) {
  // Paths of at most 79 characters.
  char name[80];
  static char lineBuffer[LIST_FILE_ENTRY_SIZE];
  crt::FILE* file = nullptr;
  if (strlen(path) < sizeof name) {
    snprintf(name, sizeof name, "%s", path);
    file = crt::fopen(name, "r");
  }
  if (!file) {
    CoreMessage("Could not open file", "", CORE_MSG_WARN);
    return 0;
  }
  int32_t count = 0;
  while (count < LIST_FILE_ENTRIES && crt::fgets(lineBuffer, sizeof lineBuffer, file)) {
    if (lineBuffer[0] == '*') continue;
    if (lineBuffer[0] == '~') break;
    memcpy(ListFileTable[count], lineBuffer, sizeof lineBuffer);
    ++count;
  }
  crt::fclose(file);
  // Set only after the reading, so when the file doesn't open, the count and the entries of the
  // previous list stay as they were.
  ListFileCount = count;
  return 1;
}

int GetListFileEntry(int32_t index, char* out) {
  // The limit is ListFileCount and not the table size, because entries of a longer earlier list
  // may still lie beyond the count.
  if (index < 0 || index >= ListFileCount) {
    char text[64];
    snprintf(text, sizeof text, "Index out of range index = %d", index);
    LogErr(text, __FILE__, __LINE__);
    return 0;
  }
  memcpy(out, ListFileTable[index], LIST_FILE_ENTRY_SIZE);
  return 1;
}
