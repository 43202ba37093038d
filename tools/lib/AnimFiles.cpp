// Writers of the animation index and of solid-block sprite files.
#include "AnimFiles.h"

#include "SpriteBanks.h"

namespace gwtools {

namespace {

// Writes the low byte first and drops everything above bit 15, so a negative field keeps its two's
// complement form: -2 becomes FE FF.
void Put16(std::string& out, int32_t v) {
  out.push_back((char)(v & 0xFF));
  out.push_back((char)((v >> 8) & 0xFF));
}

void Put32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((char)(((uint32_t)v >> (8 * i)) & 0xFF));
}

}  // namespace

IdxSet MakeIdxSet(int16_t start, int frames, int16_t loops, int16_t dx, int16_t dy) {
  IdxSet s;
  s.start = start;
  s.end = (int16_t)(start + frames - 1);
  s.loops = loops;
  // A count of zero or less gives no deltas; with zero frames, end is start - 1. Otherwise start
  // 10 with 4 frames gives end 13 and four deltas.
  s.deltas.assign(frames > 0 ? frames : 0, IdxDelta{dx, dy, 0});
  return s;
}

IdxEntry MakeIdxEntry(uint8_t a, uint8_t w, uint8_t d, uint8_t m, int set) {
  IdxEntry e;
  e.a = a;
  e.w = w;
  e.d = d;
  e.m = m;
  e.set = set;
  return e;
}

// Works in two passes because headers point forward to tables and entries to sets. One group with
// 2 entries and one set of 3 deltas puts the table at 12, the set at 36 and the file's end at 74.
// The second pass must write exactly the sizes counted in the first.
std::string WriteIdxFile(const IdxFile& file, IdxLayout* layout) {
  // Offsets first: headers, entry tables, sets.
  int32_t at = (int32_t)file.groups.size() * 12;
  std::vector<int32_t> tables, sets;
  for (const IdxGroup& g : file.groups) {
    tables.push_back(at);
    at += (int32_t)g.entries.size() * 12;
  }
  for (const IdxSet& s : file.sets) {
    sets.push_back(at);
    // The 20 bytes are four 16-bit fields and three 32-bit links.
    at += 20 + (int32_t)s.deltas.size() * 6;
  }
  std::string out;
  for (size_t g = 0; g < file.groups.size(); ++g) {
    const IdxGroup& group = file.groups[g];
    // An override changes only the stored number; the table stays where the first pass placed it.
    Put32(out, group.entryOffset.value_or(tables[g]));
    Put32(out, group.entryCount.value_or((int32_t)group.entries.size()));
    Put32(out, group.spriteBase);
  }
  for (const IdxGroup& group : file.groups) {
    for (const IdxEntry& e : group.entries) {
      out.push_back((char)e.a);
      out.push_back((char)e.w);
      out.push_back((char)e.d);
      out.push_back((char)e.m);
      // An index outside the sets stores 0 for offset and count, unless overridden.
      const bool known = e.set >= 0 && e.set < (int)file.sets.size();
      Put32(out, e.setOffset.value_or(known ? sets[e.set] : 0));
      Put32(out, e.frames.value_or(known ? (int32_t)file.sets[e.set].deltas.size() : 0));
    }
  }
  for (const IdxSet& s : file.sets) {
    Put16(out, s.start);
    Put16(out, s.end);
    Put16(out, s.idle);
    Put16(out, s.loops);
    for (int32_t link : s.link) Put32(out, link);
    for (const IdxDelta& d : s.deltas) {
      Put16(out, d.dx);
      Put16(out, d.dy);
      Put16(out, d.dz);
    }
  }
  // These are the real positions, whatever the overrides stored.
  if (layout) {
    layout->entryTables = tables;
    layout->setOffsets = sets;
  }
  return out;
}

std::vector<std::vector<uint8_t>> SolidBlockRecords(const std::vector<AniBlock>& sizes) {
  std::vector<std::vector<uint8_t>> records;
  for (size_t k = 0; k < sizes.size(); ++k) {
    SpritePicture p;
    p.width = sizes[k].width;
    p.height = sizes[k].height;
    // Colours are distinct and nonzero for the first 255 records; k = 255 wraps to 0.
    p.pixels.assign((size_t)p.width * p.height, (uint8_t)(k + 1));
    records.push_back(MakeSpriteRecord(EncodeSpriteBody(p, 0), p.width, p.height));
  }
  return records;
}

std::string SolidBlockAni(const std::vector<AniBlock>& sizes) {
  return BuildSpriteBank(SolidBlockRecords(sizes));
}

// The count must not be negative, since the cast would make it huge.
std::string SolidBlockAni(int count, int width, int height) {
  return SolidBlockAni(std::vector<AniBlock>((size_t)count, AniBlock{width, height}));
}

}  // namespace gwtools
