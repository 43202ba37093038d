// The drive and file finder.
#include "Core/platform/Corefind.h"

// Gathers file paths from the machine's drives into global tables that hold one search's results
// at a time. FindEnumDrives has to run first, since FindSearchDrives loops over the drives it
// stored. Each drive then goes either to FindInTree, which fills one record and lets FindWalkTree
// recurse through the directories, or to FindMatchPattern, which runs one pattern in one folder.
// Both store through AddHit. The walk depends on the process's current directory, so other code
// must not change it meanwhile.
FindDriveEntry FindDriveTable[FIND_DRIVES];
int32_t FindDriveCount;
FindHitEntry FindHitList[FIND_HITS];
int32_t FindHitCount;
int16_t FindStopFlag;

namespace {

// Upper-case copy of a filter into its field; false when it does not fit.
bool CopyFilter(char* field, size_t fieldSize, const char* filter) {
  // The length test keeps a byte for the terminator: a 15-byte field takes at most 14 characters.
  // A null filter fails in the same way as one that is too long.
  if (!filter || strlen(filter) >= fieldSize) {
    field[0] = 0;
    return false;
  }
  snprintf(field, fieldSize, "%s", filter);
  _strupr(field);
  return true;
}

// Does not check for room: callers compare FindHitCount with FIND_HITS first, or the write would
// land past the list.
void AddHit(const char* path) {
  FindHitEntry& e = FindHitList[FindHitCount];
  snprintf(e.path, sizeof e.path, "%s", path);
  e.used = 1;
  ++FindHitCount;
}

// The matching step for the entry in w.entryText, under the directory prefix.
void MatchEntry(FindWalkRecord& w, const char* prefix) {
  char candidate[256];
  const int n = snprintf(candidate, sizeof candidate, "%s%s", prefix, w.entryText);
  if (n < 0 || n > 255) return;  // a path that does not fit is skipped
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  // C:\GAMES\FOO.TXT splits into "\GAMES\", "FOO" and ".TXT" after the drive. A folder filter
  // therefore needs its outer backslashes and no drive, and an extension filter needs its dot.
  _splitpath(candidate, drive, dir, fname, ext);
  if (strlen(ext) > FIND_EXT_MAX) return;
  _strupr(dir);
  _strupr(fname);
  _strupr(ext);
  bool hit = false;
  // With an extension filter, each other filter switched on must match too. Without one, only a
  // folder filter on its own can give a hit.
  if (w.extFlag) {
    if (strcmp(ext, w.extFilter) != 0) return;
    if (w.folderFlag && strcmp(dir, w.folderFilter) != 0) return;
    if (w.nameFlag && strcmp(fname, w.nameFilter) != 0) return;
    hit = true;
  } else if (w.folderFlag && !w.nameFlag) {
    // A folder filter alone is compared with the upper-cased folder part, as the other folder
    // comparisons are.
    hit = strcmp(dir, w.folderFilter) == 0;
  }
  if (!hit) return;
  AddHit(candidate);
  // The walk reads this flag only on entering a level, so the remaining entries of the current
  // directory are still matched.
  if (w.folderFlag || w.nameFlag) FindStopFlag = 1;
}

// One level of the walk: the current directory's entries, then (recursing) its sub-directories.
void FindWalkTree(FindWalkRecord& w) {
  // FindInTree starts the depth at -1, so the root is level 0. Each early return has to take this
  // step back.
  ++w.depth;
  char current[256];
  char prefix[FIND_PREFIX_MAX + 1];
  const DWORD got = GetCurrentDirectoryA(sizeof current, current);
  // The prefix is the directory and a backslash (two at a drive's root). A directory whose
  // prefix does not fit is not examined, nor anything below it.
  if (got == 0 || got >= sizeof current || got + 1 > FIND_PREFIX_MAX) {
    --w.depth;
    return;
  }
  const int n = snprintf(prefix, sizeof prefix, "%s\\", current);
  if (n < 0 || n >= (int)sizeof prefix) {
    --w.depth;
    return;
  }

  HANDLE search = FindFirstFileA("*.*", &w.findData);
  if (FindStopFlag && w.folderFlag) {
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    --w.depth;
    return;
  }
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const WIN32_FIND_DATAA& d = w.findData;
      w.isDirectory = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
      if (w.isDirectory) {
        // In a do loop, continue still runs the FindNextFileA test, so the search moves on. When
        // recursing, directories are left to the second pass below; otherwise they are listed as
        // [NAME].
        if (w.recurse || d.cFileName[0] == '.') continue;
        snprintf(w.entryText, sizeof w.entryText, "%*s[%s]", 0, "", d.cFileName);
      } else {
        snprintf(w.entryText, sizeof w.entryText, "%*s%s", 0, "", d.cFileName);
      }
      // AddHit relies on this room test. Once the list is full, the walk still visits the rest of
      // the tree but adds nothing.
      if ((w.extFlag || w.folderFlag) && FindHitCount < FIND_HITS && !w.filterTooLong)
        MatchEntry(w, prefix);
    } while (FindNextFileA(search, &w.findData));
    FindClose(search);
  }

  if (w.recurse) {
    // The sub-directories get a search of their own, so this level's hits come before those from
    // below. Its handle stays open during the recursion, one for each level.
    HANDLE dirs = FindFirstSubdir("*.*", &w.findData);
    if (dirs != INVALID_HANDLE_VALUE) {
      do {
        // The record's find data is reused by the levels below.
        char name[sizeof w.findData.cFileName];
        memcpy(name, w.findData.cFileName, sizeof name);
        name[sizeof name - 1] = 0;
        // Only a directory actually entered is left again with "..".
        if (SetCurrentDirectoryA(name)) {
          FindWalkTree(w);
          SetCurrentDirectoryA("..");
        }
      } while (FindNextSubdir(dirs, &w.findData));
      FindClose(dirs);
    }
  }
  --w.depth;
}

}  // namespace

void FindClearDrives() {
  for (auto& d : FindDriveTable) {
    d.root[0] = 0;
    d.type = -1;
  }
}

void FindClearHits() {
  for (auto& h : FindHitList) {
    h.path[0] = 0;
    h.used = 0;
  }
  FindHitCount = 0;
  FindStopFlag = 0;
}

void FindEnumDrives() {
  FindClearDrives();
  FindClearHits();
  FindDriveCount = 0;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < FIND_DRIVES; ++i) {
    if (!(mask & (1u << i))) continue;
    FindDriveEntry& d = FindDriveTable[FindDriveCount++];
    snprintf(d.root, sizeof d.root, "%c:\\", 'A' + i);
    d.type = static_cast<int32_t>(GetDriveTypeA(d.root));
  }
}

// The list is cleared once, so the hits of several drives add up. Without a folder the whole tree
// is walked; with one, only that folder is searched, not its sub-directories. The walks started
// here pass folderFlag 0, so FindStopFlag does not cut them short.
void FindSearchDrives(const char* name, const char* extension, const char* folder,
                      int32_t driveType, int32_t all) {
  FindClearHits();
  for (int i = 0; i < FindDriveCount; ++i) {
    const FindDriveEntry& d = FindDriveTable[i];
    if (driveType != -1 && d.type != driveType) continue;
    if (!folder) {
      if (extension && name) {
        FindInTree(d.root, 1, 1, extension, 0, nullptr, 1, name);
      } else if (extension) {
        FindInTree(d.root, 1, 1, extension, 0, nullptr, 0, nullptr);
      } else if (!name) {
        FindInTree(d.root, 1, 0, nullptr, 0, nullptr, 0, nullptr);
      }
    } else if (extension) {
      FindMatchPattern(folder, extension, name, d.root);
    } else if (!name) {
      FindMatchPattern(folder, nullptr, nullptr, d.root);
    }
    if (!all) break;
  }
}

int FindGetHit(char* out, int32_t n) {
  if (n < 1) return 0;
  int32_t seen = 0;
  for (const auto& h : FindHitList) {
    if (h.used != 1) continue;
    if (++seen == n) {
      snprintf(out, 256, "%s", h.path);
      return 1;
    }
  }
  return 0;
}

int FindInTree(const char* root, int32_t recurse, int32_t extFlag, const char* extension,
               int32_t folderFlag, const char* folder, int32_t nameFlag, const char* name) {
  char saved[256];
  const DWORD got = GetCurrentDirectoryA(sizeof saved, saved);
  if (got == 0 || got >= sizeof saved) return 0;

  FindWalkRecord w;
  memset(&w, 0, sizeof w);
  w.depth = -1;
  w.recurse = recurse;
  w.extFlag = extFlag;
  w.folderFlag = folderFlag;
  w.nameFlag = nameFlag;
  // The caller's strings are not changed: the record holds upper-case copies.
  if (extFlag && !CopyFilter(w.extFilter, sizeof w.extFilter, extension)) w.filterTooLong = 1;
  if (folderFlag && !CopyFilter(w.folderFilter, sizeof w.folderFilter, folder)) w.filterTooLong = 1;
  if (nameFlag && !CopyFilter(w.nameFilter, sizeof w.nameFilter, name)) w.filterTooLong = 1;

  // A drive that cannot be entered yields nothing (rather than a walk of the current directory).
  if (root && SetCurrentDirectoryA(root)) FindWalkTree(w);
  // The result tells about the way back, not about hits: 1 can also follow a root that could not
  // be entered.
  return SetCurrentDirectoryA(saved) ? 1 : 0;
}

int FindMatchPattern(const char* folder, const char* extension, const char* name,
                     const char* root) {
  if (!folder || !root) return 0;
  // The drive of the root ("C:"), taken from a copy: the drive table keeps its roots.
  char drive[3];
  snprintf(drive, sizeof drive, "%s", root);
  char pattern[256];
  int n;
  // No separator is added, so the folder must bring its own: "\GAMES\" with ".TXT" and no name on
  // C: gives C:\GAMES\*.TXT.
  if (extension && name) {
    n = snprintf(pattern, sizeof pattern, "%s%s%s%s", drive, folder, name, extension);
  } else if (extension) {
    n = snprintf(pattern, sizeof pattern, "%s%s*%s", drive, folder, extension);
  } else if (name) {
    n = snprintf(pattern, sizeof pattern, "%s%s%s.*", drive, folder, name);
  } else {
    n = snprintf(pattern, sizeof pattern, "%s%s*.*", drive, folder);
  }
  if (n < 0 || n > 255) return 0;

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    if (FindHitCount >= FIND_HITS) break;
    char hit[256];
    const int m = snprintf(hit, sizeof hit, "%s%s%s", drive, folder, data.cFileName);
    if (m >= 0 && m <= 255) AddHit(hit);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return 1;
}

int FindSortHits() {
  if (FindHitCount < 2) return 0;
  const int32_t count = FindHitCount < FIND_HITS ? FindHitCount : FIND_HITS;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 0; i + 1 < count; ++i) {
      char drive[_MAX_DRIVE], dir[_MAX_DIR], a[_MAX_FNAME], b[_MAX_FNAME], ext[_MAX_EXT];
      _splitpath(FindHitList[i].path, drive, dir, a, ext);
      _splitpath(FindHitList[i + 1].path, drive, dir, b, ext);
      _strupr(a);
      _strupr(b);
      // Only first characters are compared, so ANT and APE keep their order. The test must stay
      // strict: swapping equal ones would keep the outer loop running forever. As signed values,
      // characters above 127 come before the letters.
      if (static_cast<signed char>(a[0]) > static_cast<signed char>(b[0])) {
        const FindHitEntry t = FindHitList[i];
        FindHitList[i] = FindHitList[i + 1];
        FindHitList[i + 1] = t;
        swapped = true;
      }
    }
  }
  return 0;
}

int FindIsSubdir(const WIN32_FIND_DATAA* data) {
  // The '.' test leaves out "." and "..", which would send the recursion into the same directories
  // again; it also drops names such as .cache.
  return (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data->cFileName[0] != '.' ? 1 : 0;
}

HANDLE FindFirstSubdir(const char* pattern, WIN32_FIND_DATAA* data) {
  HANDLE search = FindFirstFileA(pattern, data);
  if (search == INVALID_HANDLE_VALUE) return search;
  if (!FindIsSubdir(data) && !FindNextSubdir(search, data)) {
    FindClose(search);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

// The search stays open when the entries run out; closing it is left to the caller.
BOOL FindNextSubdir(HANDLE search, WIN32_FIND_DATAA* data) {
  for (;;) {
    const BOOL more = FindNextFileA(search, data);
    if (!more || FindIsSubdir(data)) return more;
  }
}
