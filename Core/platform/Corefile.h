// The engine's file layer: the OpenFile family (CoreFile*), the CreateFileA family (WinFile*),
// data paths by folder code, the drive search for the data folder, and the readers of text and
// block data files.
//
// Everything returns 1 for success and 0 for failure and shows nothing, except the whole-file
// loaders, which end the program through CoreMessage with the path. Paths are at most 255
// characters; path buffers are 256 bytes.
#pragma once

#include <cstdint>

#include "Crt.h"
#include "Windows.h"

// ---------------------------------------------------------------- data location

enum { CORE_PATH_MAX = 255, CORE_PATH_BUFFER = 256 };

// The data-root folder: begins and ends with a backslash, holds no drive ("\" for a drive's
// root). An item of the application's configuration block; room for a whole path.
extern char DataRoot[256];
// The data drive: a letter, ':' and a terminator; an empty string when no drive is known.
extern char DataDrive[4];
// Five drive prefixes of the same form. LocateFile and LocateFileOnDrives use prefix 1,
// LoadVlaFile prefix 0; SetDataDriveLetters fills them from the data drive.
extern char DriveStrings[5][4];

// The folder codes of DataPath. Codes 20 and 23 both name "Flic"; 2 and every code outside 1 to
// 26 name no folder.
enum DataFolderCode {
  DATA_OBJ = 1,
  DATA_NONE = 2,
  DATA_DATA = 3,
  DATA_SPR = 4,
  DATA_BUTTONS = 5,
  DATA_ANIM = 6,
  DATA_PIC = 7,
  DATA_MAPS = 8,
  DATA_WAV = 9,
  DATA_MENU = 10,
  DATA_CURSOR = 11,
  DATA_ASSIGN = 12,
  DATA_SETS = 13,
  DATA_MISC = 14,
  DATA_MSN_G = 15,
  DATA_CUSTOM_G = 16,
  DATA_SAVE_G = 17,
  DATA_FONTS = 18,
  DATA_SOUNDS = 19,
  DATA_FLIC = 20,
  DATA_IDX = 21,
  DATA_MIDI = 22,
  DATA_FLIC2 = 23,
  DATA_VALS = 24,
  DATA_FILTERS = 25,
  DATA_SMK = 26,
  DATA_FOLDER_COUNT = 27
};
// Folder names by code; entry 0 and entry 2 are empty.
extern const char* const DataFolderTable[DATA_FOLDER_COUNT];
// The folder of a code; "" for a code that names none.
const char* DataFolderName(int32_t code);

// DataRoot + folder of the code + "\" + name, looked up with LocateFile. On success the full path
// replaces the name (a 256-byte buffer) and the result is 1; otherwise the name is unchanged.
int16_t DataPath(char* name, int32_t code);
// Tries the current directory followed by the path, then DriveStrings prefix 1 followed by the
// path; the first that opens replaces the path. 1 / 0 (path unchanged).
int LocateFile(char* path);
// The path as it stands, then prefix 1, then each drive letter C to Z (which becomes the data
// drive's letter), then the path once more. 1 / 0.
int LocateFileOnDrives(char* path);
// Searches the fixed drives, then the removable ones, for name + extension (the folder, when
// given, narrows the search to that folder); the first hit goes to out (256 bytes) and becomes
// the data drive, prefix 1 and the data root. 1 found, 0 not found.
int FindDataFile(char* out, const char* folder, const char* extension, const char* name);
// Replaces the path's extension (given with its dot) unless it is already exactly that one.
// 0, with the path unchanged, when the new path would not fit 255 characters.
int ChangeExtension(char* path, const char* extension);
// Drive (before the first backslash), folder (first to last backslash), name (to the first dot
// after the last backslash) and extension (from that dot). Each out holds 256 bytes. A path
// without a backslash has no drive and no folder; a last part without a dot has no extension.
int SplitPathParts(const char* path, char* drive, char* folder, char* name, char* extension);

// ---------------------------------------------------------------- OpenFile family

// Open modes of both layers: 1 read, 2 write, 6 write (create or truncate), 3 write (read and
// write for WinFileOpen), 8 existence test (CoreFileOpen only).
enum { CORE_OPEN_READ = 1, CORE_OPEN_WRITE = 2, CORE_OPEN_CREATE = 4, CORE_OPEN_EXIST = 8 };
// Seek origins of both layers: 1 the beginning, 2 the end, 3 the current position.
enum { CORE_SEEK_BEGIN = 1, CORE_SEEK_END = 2, CORE_SEEK_CURRENT = 3 };
// The Windows origin (FILE_BEGIN, FILE_CURRENT, FILE_END) of a CORE_SEEK_ origin, for both file
// layers; any other value is FILE_BEGIN.
DWORD CoreSeekOrigin(int32_t origin);

// Records the path for the fatal reports, then OpenFile. The handle is stored in every case;
// 1 when it is greater than 0.
int CoreFileOpen(const char* path, HFILE* handle, int32_t mode);
// _hread / _hwrite of *count bytes; *count becomes the number moved. 0 only when the call fails
// (a short read or write is success).
int CoreFileRead(HFILE handle, void* buffer, int32_t* count);
int CoreFileWrite(HFILE handle, const void* buffer, int32_t* count);
int CoreFileSeek(HFILE handle, int32_t offset, int32_t origin);
// The current position; 0 when it is 0 or cannot be read.
int CoreFileTell(HFILE handle, int32_t* position);
// The size (seeks to the end, then to the beginning); 0 for an empty file or a failed seek.
int CoreFileSize(HFILE handle, int32_t* size);
int CoreFileClose(HFILE handle);
// The length of a named file; 0 when it does not open.
int32_t CoreFileLength(const char* path);
BOOL CoreDeleteFile(const char* path);
// count bytes from offset of a file into buffer (a short read is not reported); 0 when the file
// does not open or is shorter than offset.
int ReadFileAt(const char* path, void* buffer, int32_t offset, int32_t count);
// Creates or truncates the file and writes count bytes; 1 only when all were written.
int WriteWholeFile(const char* path, const void* buffer, int32_t count);

// ---------------------------------------------------------------- block files (".vla")

// Header (4 bytes, not used), length L (32-bit little-endian, 0 to 80000), L bytes of data.
enum { BLOCK_DATA_MAX = 80000 };
extern uint8_t gBlockData[BLOCK_DATA_MAX];
extern int32_t gBlockLength;
// DriveStrings prefix 0 + DataRoot + "wav\" + name + ".vla". Ends the program when the file is
// missing or cannot be read.
int LoadVlaFile(const char* name);
int LoadBlockFile(const char* path);
// The reading part of both, on an open file: 1, or 0 when the file is short or its length is
// out of range.
int ReadBlockData(HFILE handle);

// ---------------------------------------------------------------- CreateFileA family

HANDLE WinFileOpen(const char* path, int32_t mode);
int WinFileRead(HANDLE handle, void* buffer, DWORD* count);
int WinFileWrite(HANDLE handle, const void* buffer, DWORD* count);
int WinFileSeek(HANDLE handle, LONG distance, LONG* distanceHigh, int32_t origin);
int WinFileTell(HANDLE handle, DWORD* position, LONG* positionHigh);
int WinFileSize(HANDLE handle, DWORD* size, DWORD* sizeHigh);
BOOL WinFileClose(HANDLE handle);
// One line of at most *length characters into buffer (*length + 1 bytes): CR, CR LF or Ctrl-Z
// end it, the end of the file too. *length becomes the characters stored. 0 at the end of the
// file with nothing stored, on a failed read, or for a bad handle, buffer or length.
int WinFileReadLine(HANDLE handle, char* buffer, int32_t* length);
// With ask set, asks "Do you really want to delete\n<path>" first; No deletes nothing and gives 0.
BOOL ConfirmDeleteFile(const char* path, int32_t ask);

// ---------------------------------------------------------------- text files

// The next significant line of a text file: comments (from '#' or ';') and leading blanks
// removed, runs of blanks kept as their first character, one trailing blank dropped, empty lines
// skipped. size is at most 1536 and line holds size bytes. Null at the end of the file.
char* ReadScriptLine(char* line, int32_t size, crt::FILE* file);

// List files: '*' starts a comment line, '~' ends the list, every other line is an entry kept
// with its line end.
enum { LIST_FILE_ENTRIES = 500, LIST_FILE_ENTRY_SIZE = 256 };
extern char ListFileTable[LIST_FILE_ENTRIES][LIST_FILE_ENTRY_SIZE];
extern int32_t ListFileCount;
// Reads a list file (a path of at most 79 characters) into ListFileTable, at most 500 entries.
int LoadListFile(const char* path);
// Copies entry index (from 0) into out (256 bytes); 0 with a report when it does not exist.
int GetListFileEntry(int32_t index, char* out);
