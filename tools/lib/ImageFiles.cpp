// Writers for PCX pictures, run-length images and FLC animations.
#include "ImageFiles.h"

#include <algorithm>
#include <cstddef>

namespace gwtools {

namespace {

// Encodes 8-bit pictures as PCX files, run-length images and FLC animations, each built as a byte
// string in memory. Small helpers append or overwrite little-endian values, and RunLength and
// LiteralLength decide how a row is split into codes. For an animation, MakeFlcFile walks the
// frames in order and keeps the picture and palette that a reader would hold at that point. The
// chunk encoders take their differences against that state, so frames and chunks have to be
// encoded in playing order. RandomPicture8 supplies repeatable test content.
void Put8(std::string& out, int v) { out.push_back(static_cast<char>(v & 0xFF)); }
void Put16(std::string& out, int v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}
// Overwrites two bytes that must already exist; the writers use it to fill in a header that was
// first laid down as zeros.
void Set16(std::string& out, size_t at, int v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Set32(std::string& out, size_t at, uint32_t v) {
  Set16(out, at, static_cast<int>(v & 0xFFFF));
  Set16(out, at + 2, static_cast<int>(v >> 16));
}
void Append(std::string& out, const uint8_t* p, size_t n) {
  out.append(reinterpret_cast<const char*>(p), n);
}

// Pixels from x on that equal the one at x, at most limit.
int RunLength(const uint8_t* row, int x, int width, int limit) {
  // The pixel at x counts as equal to itself, so the result is at least 1 and the callers' loops
  // advance. x must be below width.
  int n = 1;
  while (x + n < width && n < limit && row[x + n] == row[x]) ++n;
  return n;
}

// Literal bytes from x on: up to limit, ending where a run of 3 begins.
int LiteralLength(const uint8_t* row, int x, int width, int limit) {
  int n = 0;
  while (x + n < width && n < limit && RunLength(row, x + n, width, 3) < 3) ++n;
  // Returns 1 even when a run of 3 starts at x itself, so adding the result to x moves forward. In
  // 5 5 7 7 7 the literal from 0 has length 2.
  return n > 0 ? n : 1;
}

// A linear congruential step modulo 2^32. The caller's seed is advanced, so the same seed gives
// the same sequence. The low 8 bits are dropped because they repeat soonest in such a generator.
uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// ---- FLC chunks ----

// A chunk: the header (size, type) and the data. A LITERAL chunk states 2 bytes less.
std::string Chunk(FlcChunk type, const std::string& data) {
  std::string c;
  // The size counts its own 6 header bytes: 10 bytes of data give 16, or 14 in a LITERAL chunk.
  const uint32_t size = static_cast<uint32_t>(6 + data.size());
  Put32(c, type == FlcChunk::Literal ? size - 2 : size);
  Put16(c, static_cast<int>(type));
  return c + data;
}

// Colour packets of the entries that differ from before; before takes the values a reader stores.
std::string ColourData(const std::vector<Rgb>& palette, std::vector<Rgb>& before, bool six) {
  // COLOR_64 keeps the top six bits of each component.
  auto stored = [six](Rgb c) {
    // Comparing the masked value tests what the reader will really hold. 0x17 is sent as 0x05 and
    // comes back as 0x14.
    if (six)
      for (uint8_t& v : c) v = static_cast<uint8_t>(v & ~3);
    return c;
  };
  std::string body;
  int packets = 0, at = 0;
  // The palette is indexed up to 255, so it must hold 256 entries.
  for (int i = 0; i < 256;) {
    if (stored(palette[i]) == before[i]) {
      ++i;
      continue;
    }
    int n = 0;
    while (i + n < 256 && stored(palette[i + n]) != before[i + n]) ++n;
    // A packet starts with the distance from the end of the last one. If entries 3, 4 and 10
    // differ, the packets are skip 3 count 2, then skip 5 count 1. A count of 256 does not fit in
    // a byte and is written as 0.
    Put8(body, i - at);
    Put8(body, n == 256 ? 0 : n);
    for (int k = i; k < i + n; ++k) {
      for (uint8_t v : palette[k]) Put8(body, six ? v >> 2 : v);
      before[k] = stored(palette[k]);
    }
    i += n;
    at = i;
    ++packets;
  }
  std::string d;
  Put16(d, packets);
  return d + body;
}

// Here a positive count repeats one byte and a negative count announces literals, the reverse of
// the signs in LinePackets. The row 9 9 9 9 4 7 becomes 02 04 09 FE 04 07, the first byte being
// the packet count.
std::string ByteRunData(const Picture8& p) {
  std::string d;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = p.pixels.data() + static_cast<size_t>(y) * p.width;
    std::string packets;
    int count = 0;
    for (int x = 0; x < p.width; ++count) {
      const int run = RunLength(row, x, p.width, 127);
      if (run >= 3) {
        Put8(packets, run);
        Put8(packets, row[x]);
        x += run;
      } else {
        const int n = LiteralLength(row, x, p.width, 127);
        Put8(packets, -n);
        Append(packets, row + x, static_cast<size_t>(n));
        x += n;
      }
    }
    Put8(d, count);
    d += packets;
  }
  return d;
}

std::string LiteralData(const Picture8& p) { return std::string(p.pixels.begin(), p.pixels.end()); }

// Packets that move x forward by n pixels without writing.
void SkipPackets(std::string& packets, int& count, int n) {
  // The skip is a single byte, so long distances are split: 600 becomes packets of 254, 254 and
  // 92, each with a count of 0.
  while (n > 255) {
    Put8(packets, 254);
    Put8(packets, 0);
    ++count;
    n -= 254;
  }
  if (n > 0) {
    Put8(packets, n);
    Put8(packets, 0);
    ++count;
  }
}

// The changed words of one line: replicate packets for three or more equal words, literal ones
// otherwise. x ends where the last packet ends.
void LinePackets(const uint8_t* cur, const uint8_t* old, int pairs, std::string& packets,
                 int& count, int& x) {
  // Low byte first, to match Put16, which writes the word back out.
  auto word = [&](int i) { return cur[2 * i] | cur[2 * i + 1] << 8; };
  auto changed = [&](int i) {
    return cur[2 * i] != old[2 * i] || cur[2 * i + 1] != old[2 * i + 1];
  };
  int i = 0;
  while (i < pairs) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    int gap = 2 * i - x;
    if (gap > 255) {
      // Only the excess goes into packets of its own, since the next packet can skip 255 itself.
      // For a change at column 300, 45 columns are skipped here and 255 there.
      SkipPackets(packets, count, gap - 255);
      x += gap - 255;
      gap = 255;
    }
    // Only the new words are compared, so the run may cover unchanged ones; writing those again
    // leaves the same pixels.
    int same = 1;
    while (i + same < pairs && same < 127 && word(i + same) == word(i)) ++same;
    if (same >= 3) {
      Put8(packets, gap);
      Put8(packets, -same);
      Put16(packets, word(i));
      i += same;
    } else {
      int n = 0;
      while (i + n < pairs && n < 127 && changed(i + n)) {
        int s = 1;
        while (i + n + s < pairs && s < 3 && word(i + n + s) == word(i + n)) ++s;
        // Stops the literal in front of three equal words, which the next pass writes as a
        // replicate packet.
        if (s >= 3 && n > 0) break;
        ++n;
      }
      Put8(packets, gap);
      Put8(packets, n);
      Append(packets, cur + 2 * i, static_cast<size_t>(2 * n));
      i += n;
    }
    x = 2 * i;
    ++count;
  }
}

// Both pictures are indexed with the size of p, so they must have the same dimensions. Each line
// that changed adds its packet count and packets, preceded where needed by words for skipped lines
// and for the last pixel.
std::string DeltaFlcData(const Picture8& p, const Picture8& before) {
  std::string d, lines;
  int records = 0, skipped = 0;
  const int pairs = p.width / 2;
  const bool odd = p.width % 2 != 0;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* cur = p.pixels.data() + static_cast<size_t>(y) * p.width;
    const uint8_t* old = before.pixels.data() + static_cast<size_t>(y) * p.width;
    std::string packets;
    int count = 0, x = 0;
    LinePackets(cur, old, pairs, packets, count, x);
    const bool last = odd && cur[p.width - 1] != old[p.width - 1];
    if (count == 0 && !last) {
      ++skipped;
      continue;
    }
    // Skips are written only once a changed line follows, so unchanged lines at the bottom leave
    // no trace. Three lines give the word FFFD. The limit of 16384 keeps the top two bits set,
    // which tells a skip from a last-pixel word (10) and a packet count (00).
    for (; skipped > 0; skipped -= std::min(skipped, 16384))
      Put16(lines, -std::min(skipped, 16384));
    if (last) {
      // The last pixel goes where the packets end: bring them to the last column.
      SkipPackets(packets, count, p.width - 1 - x);
      Put16(lines, 0x8000 | cur[p.width - 1]);
    }
    // Must come after SkipPackets, which may have raised the count.
    Put16(lines, count);
    lines += packets;
    ++records;
  }
  Put16(d, records);
  return d + lines;
}

}  // namespace

Picture8 RandomPicture8(uint32_t& seed, int width, int height) {
  Picture8 p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height);
  uint8_t run = 0;
  int left = 0;
  for (auto& px : p.pixels) {
    if (left == 0) {
      left = 1 + static_cast<int>(Next(seed) % 70);
      run = static_cast<uint8_t>(Next(seed) % 256);
    }
    --left;
    // A noise pixel still uses up one step of the run, so the run's colour returns after it. Runs
    // carry on across row ends.
    px = Next(seed) % 3 == 0 ? static_cast<uint8_t>(Next(seed) % 256) : run;
  }
  return p;
}

std::string MakePcxFile(const Picture8& p, const std::vector<Rgb>& palette) {
  // Rounds up to even: 5 becomes 6, and 6 stays 6.
  const int bytesPerLine = (p.width + 1) & ~1;
  std::string out(128, '\0');
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  Set16(out, 8, p.width - 1);
  Set16(out, 10, p.height - 1);
  Set16(out, 12, 72);
  Set16(out, 14, 72);
  out[65] = 1;
  Set16(out, 66, bytesPerLine);
  Set16(out, 68, 1);
  std::vector<uint8_t> row(static_cast<size_t>(bytesPerLine));
  for (int y = 0; y < p.height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    std::copy_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width, p.width, row.begin());
    for (int x = 0; x < bytesPerLine;) {
      const int n = RunLength(row.data(), x, bytesPerLine, 63);
      // A byte from 0xC0 up would be read as a run count, so 0xC5 alone is written as C1 C5.
      if (n > 1 || row[x] >= 0xC0) {
        Put8(out, 0xC0 | n);
        Put8(out, row[x]);
      } else {
        Put8(out, row[x]);
      }
      x += n;
    }
  }
  Put8(out, 12);
  // Entries missing from a short palette are written as black.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) Put8(out, i < static_cast<int>(palette.size()) ? palette[i][c] : 0);
  return out;
}

// With key 0, the row 0 0 5 6 0 becomes 80 02 82 05 06 80 01.
std::string MakeRunImage(const Picture8& p, const std::vector<Rgb>& colours, int key) {
  std::string out;
  Put16(out, static_cast<int>(colours.size()));
  for (const Rgb& c : colours) Append(out, c.data(), 3);
  Put16(out, p.width);
  Put16(out, p.height);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = p.pixels.data() + static_cast<size_t>(y) * p.width;
    for (int x = 0; x < p.width;) {
      // The default key of -1 equals no pixel value, so no skips are written then.
      if (row[x] == key) {
        const int n = RunLength(row, x, p.width, 255);
        Put8(out, 0x80);
        Put8(out, n);
        x += n;
        continue;
      }
      const int run = RunLength(row, x, p.width, 127);
      if (run >= 3) {
        Put8(out, run);
        Put8(out, row[x]);
        x += run;
      } else {
        int n = LiteralLength(row, x, p.width, 127);
        // A literal ends at the first pixel of the key.
        for (int k = 1; k < n; ++k)
          if (row[x + k] == key) {
            n = k;
            break;
          }
        // n is at least 1, so this code cannot be mistaken for the skip code 0x80.
        Put8(out, 0x80 | n);
        Append(out, row + x, static_cast<size_t>(n));
        x += n;
      }
    }
  }
  return out;
}

std::string MakeFlcFile(int width, int height, uint32_t speed,
                        const std::vector<FlcFrame>& frames) {
  std::string out(128, '\0');
  Set16(out, 4, 0xAF12);
  Set16(out, 6, static_cast<int>(frames.size()));
  Set16(out, 8, width);
  Set16(out, 10, height);
  Set16(out, 12, 8);
  Set32(out, 16, speed);
  Set32(out, 80, 128);
  // What the reader shows so far, starting from colour 0. DELTA_FLC is encoded against it, so each
  // pixel chunk below has to update it, and the frames' pictures must be width by height.
  Picture8 shown;
  shown.width = width;
  shown.height = height;
  shown.pixels.assign(static_cast<size_t>(width) * height, 0);
  std::vector<Rgb> palette(256, Rgb{0, 0, 0});
  for (size_t f = 0; f < frames.size(); ++f) {
    const FlcFrame& fr = frames[f];
    // At this point the output ends where the second frame will begin. With a single frame the
    // field stays 0.
    if (f == 1) Set32(out, 84, static_cast<uint32_t>(out.size()));
    std::string chunks;
    for (FlcChunk c : fr.chunks) {
      switch (c) {
        case FlcChunk::Color256:
        case FlcChunk::Color64:
          chunks += Chunk(c, ColourData(fr.palette, palette, c == FlcChunk::Color64));
          break;
        case FlcChunk::Black:
          chunks += Chunk(c, "");
          std::fill(shown.pixels.begin(), shown.pixels.end(), 1);
          break;
        case FlcChunk::ByteRun:
          chunks += Chunk(c, ByteRunData(fr.picture));
          shown.pixels = fr.picture.pixels;
          break;
        case FlcChunk::Literal:
          chunks += Chunk(c, LiteralData(fr.picture));
          shown.pixels = fr.picture.pixels;
          break;
        case FlcChunk::DeltaFlc:
          chunks += Chunk(c, DeltaFlcData(fr.picture, shown));
          shown.pixels = fr.picture.pixels;
          break;
        // These leave the shown picture alone, because the reader takes nothing from them.
        case FlcChunk::DeltaFli:
        case FlcChunk::PStamp:
          chunks += Chunk(c, std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
          break;
      }
    }
    std::string frame;
    // The frame's size includes its 16 header bytes: size 4, type 2, chunk count 2 and 8 zeros.
    Put32(frame, static_cast<uint32_t>(16 + chunks.size()));
    Put16(frame, 0xF1FA);
    Put16(frame, static_cast<int>(fr.chunks.size()));
    frame.append(8, '\0');
    out += frame + chunks;
  }
  // The total is known only now, so it goes into the bytes left free at the start.
  Set32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace gwtools
