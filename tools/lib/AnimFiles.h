// Writers of the animation engine's files. The index (".IDX"): an array of 12-byte group headers
// (group g at g * 12), each group's table of 12-byte entries, and the sets the entries point at,
// each a 20-byte SETENTRY followed by its 6-byte MovDeltas; all numbers little-endian, every
// offset from the start of the file. The sprite file (".ANI"): a sprite bank of solid blocks made
// with the bank builder, sprite k of colour k + 1, so that one pixel tells the sprite shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gwtools {

struct IdxDelta {
  int16_t dx = 0, dy = 0, dz = 0;
};

struct IdxSet {
  int16_t start = 0;  // first frame sprite, from the group's sprite base
  int16_t end = 0;    // the idle sprite; frames are start to end - 1
  int16_t idle = 0;
  int16_t loops = 1;
  int32_t link[3] = {0, 0, 0};
  std::vector<IdxDelta> deltas;  // normally end - start + 1 of them
};

struct IdxEntry {
  uint8_t a = 0, w = 0, d = 0, m = 0;
  int set = 0;                       // index into IdxFile::sets
  std::optional<int32_t> frames;     // the stored #Frames; unset: the set's number of deltas
  std::optional<int32_t> setOffset;  // the stored SetOfst; unset: where the set was written
};

struct IdxGroup {
  int32_t spriteBase = 0;
  std::vector<IdxEntry> entries;
  std::optional<int32_t> entryCount;   // the stored EntryCount; unset: the number of entries
  std::optional<int32_t> entryOffset;  // the stored EntryOfst; unset: where the table was written
};

struct IdxFile {
  std::vector<IdxGroup> groups;
  std::vector<IdxSet> sets;
};

// Where the writer put things, for tests that patch the bytes.
struct IdxLayout {
  std::vector<int32_t> entryTables;  // offset of each group's entry table
  std::vector<int32_t> setOffsets;   // offset of each set's SETENTRY
};

// A set of `frames` MovDeltas (end = start + frames - 1) with the given loops; delta k is
// (dx, dy, 0) for every frame.
IdxSet MakeIdxSet(int16_t start, int frames, int16_t loops, int16_t dx = 0, int16_t dy = 0);

// An entry of that key for set `set`, its stored fields as written.
IdxEntry MakeIdxEntry(uint8_t a, uint8_t w, uint8_t d, uint8_t m, int set);

// The file's bytes: headers, then the entry tables in group order, then the sets in order.
std::string WriteIdxFile(const IdxFile& file, IdxLayout* layout = nullptr);

// The size of one block of the sprite file.
struct AniBlock {
  int width = 4, height = 4;
};

// One record per size; record k is a solid block of colour k + 1.
std::vector<std::vector<uint8_t>> SolidBlockRecords(const std::vector<AniBlock>& sizes);
// The bank of those records; the second form gives count blocks of one size.
std::string SolidBlockAni(const std::vector<AniBlock>& sizes);
std::string SolidBlockAni(int count, int width = 4, int height = 4);

}  // namespace gwtools
