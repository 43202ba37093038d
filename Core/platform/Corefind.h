// The drive and file finder: the machine's drives in a fixed table, searches of whole directory
// trees by name, extension and folder, or by one wildcard pattern per drive, and a fixed list of
// hit paths read by number. A tree walk changes the current directory and restores it.
#pragma once

#include <cstdint>

#include "Crt.h"
#include "Windows.h"

enum { FIND_DRIVES = 26, FIND_HITS = 1000 };

struct FindDriveEntry {
  char root[260];  // "A:\" and a terminator; "" for an entry that holds no drive
  int32_t type;    // GetDriveTypeA's value, -1 for an entry that holds no drive
};

struct FindHitEntry {
  char path[256];
  uint8_t used;  // 1 for a hit, 0 for an empty entry
};

// Filled in drive-letter order with the drives that exist.
extern FindDriveEntry FindDriveTable[FIND_DRIVES];
extern int32_t FindDriveCount;
extern FindHitEntry FindHitList[FIND_HITS];
extern int32_t FindHitCount;
// Set by a hit of a walk with a folder or name filter; a walk with a folder filter then closes
// every level it enters.
extern int16_t FindStopFlag;

// Sizes of the walk's text fields (terminator included).
enum {
  FIND_ENTRY_TEXT = 500,
  FIND_PREFIX_MAX = 163,  // characters of a directory prefix
  FIND_EXT_FILTER = 15,
  FIND_FOLDER_FILTER = 164,
  FIND_NAME_FILTER = 21,
  FIND_EXT_MAX = 11,  // characters of an entry's extension, its dot included
};

// The state of one tree walk, shared by every level of it.
struct FindWalkRecord {
  char entryText[FIND_ENTRY_TEXT];
  int32_t depth;
  int32_t recurse;
  int32_t extFlag;
  int32_t folderFlag;
  int32_t nameFlag;
  int32_t indent;
  int32_t moreEntries;
  int32_t isDirectory;
  WIN32_FIND_DATAA findData;
  char extFilter[FIND_EXT_FILTER];
  char folderFilter[FIND_FOLDER_FILTER];
  char nameFilter[FIND_NAME_FILTER];
  // Set when a filter given does not fit its field: nothing can match it.
  int32_t filterTooLong;
};

// Empties both tables, then stores each drive of GetLogicalDrives with its root and type.
void FindEnumDrives();
// Empties the hit list and searches every drive of the table with this type (-1: every drive);
// with all 0 it stops after the first drive of that type.
void FindSearchDrives(const char* name, const char* extension, const char* folder,
                      int32_t driveType, int32_t all);
// The n-th hit (from 1) into out (256 bytes); 0 when there are fewer than n hits or n < 1.
int FindGetHit(char* out, int32_t n);
// Walks a drive's tree from its root with the filters switched on; returns the result of the
// last SetCurrentDirectoryA (back to the directory current before the walk).
int FindInTree(const char* root, int32_t recurse, int32_t extFlag, const char* extension,
               int32_t folderFlag, const char* folder, int32_t nameFlag, const char* name);
// One wildcard search on the drive of root: every entry of folder + name + extension is a hit.
// 1 when it found at least one entry; 0 when none, or when folder or root is null.
int FindMatchPattern(const char* folder, const char* extension, const char* name, const char* root);
// Orders the hits by the first character of their file names (upper case); always 0.
int FindSortHits();
void FindClearDrives();
void FindClearHits();
// A directory whose name does not begin with '.'.
int FindIsSubdir(const WIN32_FIND_DATAA* data);
// The first such entry of the pattern, or INVALID_HANDLE_VALUE (search closed) when none.
HANDLE FindFirstSubdir(const char* pattern, WIN32_FIND_DATAA* data);
// The next such entry; the last result of FindNextFileA.
BOOL FindNextSubdir(HANDLE search, WIN32_FIND_DATAA* data);
