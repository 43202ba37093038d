// The movie encoder: one coder per block opcode, the choice of the shortest, frames and records,
// the model of the player's decode targets; and the palette, cue list and cue sound writers.
#include "MovieFiles.h"

#include <algorithm>

#include "SoundFiles.h"

namespace gwtools {

const uint8_t kMovieOpcodes[13] = {kOpFill,           kOpPattern,       kOpRowPattern,
                                   kOpHalfPatternFill, kOpHalfPatternRaw, kOpColumnRepeat,
                                   kOpColumnRepeatCodes, kOpCode3,       kOpRowMono,
                                   kOpCode2,           kOpHalfCode2,     kOpSkip,
                                   kOpHalfPatternSkip};

namespace {

// The number of codes 3 (literals) in a pattern index.
int LiteralsOf(uint8_t index) {
  int n = 0;
  for (int k = 0; k < 4; ++k) n += ((index >> (6 - 2 * k)) & 3) == 3;
  return n;
}

// Whether the four pixels come out of the index for every pixel it does not take as a literal.
bool IndexGives(uint8_t index, const uint8_t* pixels, const uint8_t colours[3]) {
  for (int k = 0; k < 4; ++k) {
    const int code = (index >> (6 - 2 * k)) & 3;
    if (code < 3 && pixels[k] != colours[code]) return false;
  }
  return true;
}

// The literals the index reads for the four pixels.
void LiteralsFor(uint8_t index, const uint8_t* pixels, MovieBytes& out) {
  for (int k = 0; k < 4; ++k) {
    if (((index >> (6 - 2 * k)) & 3) == 3) out.push_back(pixels[k]);
  }
}

bool AllOf(const uint8_t* pixels, int n, uint8_t colour) {
  for (int i = 0; i < n; ++i) {
    if (pixels[i] != colour) return false;
  }
  return true;
}

// The n colour operands: those given, then the block's colours by falling frequency (the lower
// value first on a tie) that are not given yet, then the last one again.
std::vector<uint8_t> ColoursFor(const MovieBlock& block, size_t n, const std::vector<uint8_t>& given) {
  std::vector<uint8_t> out(given.begin(), given.begin() + static_cast<long>(std::min(n, given.size())));
  if (out.size() < n) {
    int count[256] = {};
    for (uint8_t p : block) count[p]++;
    std::vector<uint8_t> order;
    for (int v = 0; v < 256; ++v) {
      if (count[v] && std::find(out.begin(), out.end(), v) == out.end()) order.push_back(static_cast<uint8_t>(v));
    }
    std::stable_sort(order.begin(), order.end(), [&](uint8_t x, uint8_t y) { return count[x] > count[y]; });
    for (uint8_t v : order) {
      if (out.size() < n) out.push_back(v);
    }
    while (out.size() < n) out.push_back(out.empty() ? block[0] : out.back());
  }
  return out;
}

// A 16-bit half-row or column mask, low byte first.
void PutMask(MovieBytes& out, size_t at, uint16_t mask) {
  out[at] = static_cast<uint8_t>(mask & 0xFF);
  out[at + 1] = static_cast<uint8_t>(mask >> 8);
}

// The four pixels of half row h (row h / 2, left half for even h).
const uint8_t* Half(const MovieBlock& block, int h) { return block.data() + 8 * (h / 2) + 4 * (h % 2); }

// Opcode, colours, and room for a mask of maskBytes.
MovieBytes Start(uint8_t opcode, const uint8_t* colours, int count, int maskBytes) {
  MovieBytes out{opcode};
  out.insert(out.end(), colours, colours + count);
  out.insert(out.end(), static_cast<size_t>(maskBytes), 0);
  return out;
}

// A row of BlockPattern: both indexes, then the literals of each.
void PatternRow(MovieBytes& out, const uint8_t* row, const uint8_t c[3]) {
  MovieBytes left, right;
  out.push_back(QuadIndex(row, c[0], c[1], c[2], &left));
  out.push_back(QuadIndex(row + 4, c[0], c[1], c[2], &right));
  out.insert(out.end(), left.begin(), left.end());
  out.insert(out.end(), right.begin(), right.end());
}

// An index and its literals.
void PatternHalf(MovieBytes& out, const uint8_t* four, const uint8_t c[3]) {
  MovieBytes lits;
  out.push_back(QuadIndex(four, c[0], c[1], c[2], &lits));
  out.insert(out.end(), lits.begin(), lits.end());
}

// The 2-bit codes of four pixels over A and B: 0 A, 1 B, 2 the last literal, 3 a new literal
// (appended to lits, and the last literal from then on).
uint8_t Code2Byte(const uint8_t* four, uint8_t a, uint8_t b, uint8_t& last, MovieBytes& lits) {
  uint8_t byte = 0;
  for (int k = 0; k < 4; ++k) {
    const uint8_t p = four[k];
    int code;
    if (p == a) {
      code = 0;
    } else if (p == b) {
      code = 1;
    } else if (p == last) {
      code = 2;
    } else {
      code = 3;
      last = p;
      lits.push_back(p);
    }
    byte = static_cast<uint8_t>(byte | code << (6 - 2 * k));
  }
  return byte;
}

MovieBytes Fill(const MovieBlock& block, const std::vector<uint8_t>& colours) {
  const uint8_t c = colours.empty() ? block[0] : colours[0];
  if (!AllOf(block.data(), 64, c)) return {};
  return {kOpFill, c};
}

MovieBytes Pattern(const MovieBlock& block, const uint8_t c[3]) {
  MovieBytes out = Start(kOpPattern, c, 3, 0);
  for (int r = 0; r < 8; ++r) PatternRow(out, block.data() + 8 * r, c);
  return out;
}

MovieBytes RowPattern(const MovieBlock& block, const uint8_t c[3]) {
  MovieBytes out = Start(kOpRowPattern, c, 3, 1);
  uint8_t mask = 0;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* row = block.data() + 8 * r;
    if (AllOf(row, 8, c[0])) continue;
    mask = static_cast<uint8_t>(mask | 0x80 >> r);
    PatternRow(out, row, c);
  }
  out[4] = mask;
  return out;
}

// The three half-row opcodes with A, B, C: a half that `plain` accepts takes bit 0 (and, for
// BlockHalfPatternRaw, its four literals), every other one its pattern.
enum class HalfKind { Fill, Raw, Skip };
MovieBytes HalfPatterns(HalfKind kind, const MovieBlock& block, const MovieBlock* before, const uint8_t c[3]) {
  const uint8_t opcode = kind == HalfKind::Fill ? kOpHalfPatternFill
                         : kind == HalfKind::Raw ? kOpHalfPatternRaw
                                                 : kOpHalfPatternSkip;
  MovieBytes out = Start(opcode, c, 3, 2);
  uint16_t mask = 0;
  for (int h = 0; h < 16; ++h) {
    const uint8_t* four = Half(block, h);
    MovieBytes lits;
    const uint8_t index = QuadIndex(four, c[0], c[1], c[2], &lits);
    bool coded;
    switch (kind) {
      case HalfKind::Fill: coded = !AllOf(four, 4, c[0]); break;
      case HalfKind::Raw: coded = lits.size() <= 3; break;  // a pattern no longer than four literals
      default: coded = !before || !std::equal(four, four + 4, Half(*before, h)); break;
    }
    if (coded) {
      mask = static_cast<uint16_t>(mask | 1u << (15 - h));
      out.push_back(index);
      out.insert(out.end(), lits.begin(), lits.end());
    } else if (kind == HalfKind::Raw) {
      out.insert(out.end(), four, four + 4);
    }
  }
  PutMask(out, 4, mask);
  return out;
}

// The column opcodes: the left column (pixels 0 to 3) row by row, then the right one; mask bit
// 15 - r for row r of the left column, 7 - r of the right one.
MovieBytes ColumnRepeat(const MovieBlock& block, const uint8_t c[3]) {
  MovieBytes out = Start(kOpColumnRepeat, c, 3, 2);
  uint16_t mask = 0;
  for (int col = 0; col < 2; ++col) {
    uint8_t current[4] = {c[0], c[0], c[0], c[0]};
    for (int r = 0; r < 8; ++r) {
      const uint8_t* four = block.data() + 8 * r + 4 * col;
      if (std::equal(four, four + 4, current)) continue;
      mask = static_cast<uint16_t>(mask | 1u << ((col ? 7 : 15) - r));
      PatternHalf(out, four, c);
      std::copy(four, four + 4, current);
    }
  }
  PutMask(out, 4, mask);
  return out;
}

MovieBytes ColumnRepeatCodes(const MovieBlock& block, const uint8_t c[3]) {
  MovieBytes out = Start(kOpColumnRepeatCodes, c, 3, 2);
  uint16_t mask = 0;
  for (int col = 0; col < 2; ++col) {
    uint8_t previous = 0;
    for (int r = 0; r < 8; ++r) {
      const uint8_t* four = block.data() + 8 * r + 4 * col;
      MovieBytes lits;
      const uint8_t index = QuadIndex(four, c[0], c[1], c[2], &lits);
      // The previous index again costs its literals; a new one the index byte and its own.
      if (IndexGives(previous, four, c) && LiteralsOf(previous) <= 1 + static_cast<int>(lits.size())) {
        LiteralsFor(previous, four, out);
        continue;
      }
      mask = static_cast<uint16_t>(mask | 1u << ((col ? 7 : 15) - r));
      out.push_back(index);
      out.insert(out.end(), lits.begin(), lits.end());
      previous = index;
    }
  }
  PutMask(out, 4, mask);
  return out;
}

MovieBytes Code3(const MovieBlock& block, const std::vector<uint8_t>& p) {
  MovieBytes out = Start(kOpCode3, p.data(), 7, 0);
  for (int r = 0; r < 8; ++r) {
    uint32_t n = 0;
    MovieBytes lits;
    for (int k = 0; k < 8; ++k) {
      const uint8_t pixel = block[8 * r + k];
      uint32_t code = 0;
      for (uint32_t j = 1; j <= 7 && !code; ++j) {
        if (p[j - 1] == pixel) code = j;
      }
      if (!code) lits.push_back(pixel);
      n |= code << (3 * k);
    }
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n >> 16));
    out.insert(out.end(), lits.begin(), lits.end());
  }
  return out;
}

MovieBytes RowMono(const MovieBlock& block, const uint8_t c[3]) {
  MovieBytes out = Start(kOpRowMono, c, 3, 1);
  uint8_t mask = 0;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* row = block.data() + 8 * r;
    bool mono = true;
    uint8_t bits = 0;
    for (int k = 0; k < 8 && mono; ++k) {
      if (row[k] == c[0]) continue;
      if (row[k] == c[1]) {
        bits = static_cast<uint8_t>(bits | 0x80 >> k);
      } else {
        mono = false;
      }
    }
    if (mono) {
      out.push_back(bits);
      continue;
    }
    mask = static_cast<uint8_t>(mask | 0x80 >> r);
    PatternHalf(out, row, c);  // each index right before its own literals
    PatternHalf(out, row + 4, c);
  }
  out[4] = mask;
  return out;
}

MovieBytes Code2(const MovieBlock& block, const uint8_t c[2]) {
  MovieBytes out = Start(kOpCode2, c, 2, 0);
  uint8_t last = 0;
  for (int r = 0; r < 8; ++r) {
    MovieBytes lits;
    const uint8_t* row = block.data() + 8 * r;
    out.push_back(Code2Byte(row, c[0], c[1], last, lits));
    out.push_back(Code2Byte(row + 4, c[0], c[1], last, lits));
    out.insert(out.end(), lits.begin(), lits.end());
  }
  return out;
}

MovieBytes HalfCode2(const MovieBlock& block, const uint8_t c[2]) {
  MovieBytes out = Start(kOpHalfCode2, c, 2, 2);
  uint16_t mask = 0;
  uint8_t last = 0;
  for (int h = 0; h < 16; ++h) {
    const uint8_t* four = Half(block, h);
    if (AllOf(four, 4, c[0])) continue;
    mask = static_cast<uint16_t>(mask | 1u << (15 - h));
    MovieBytes lits;
    out.push_back(Code2Byte(four, c[0], c[1], last, lits));
    out.insert(out.end(), lits.begin(), lits.end());
  }
  PutMask(out, 3, mask);
  return out;
}

}  // namespace

uint8_t QuadIndex(const uint8_t* pixels, uint8_t a, uint8_t b, uint8_t c, MovieBytes* literals) {
  uint8_t index = 0;
  for (int k = 0; k < 4; ++k) {
    const uint8_t p = pixels[k];
    const int code = p == a ? 0 : p == b ? 1 : p == c ? 2 : 3;
    if (code == 3 && literals) literals->push_back(p);
    index = static_cast<uint8_t>(index | code << (6 - 2 * k));
  }
  return index;
}

MovieBytes EncodeBlock(uint8_t opcode, const MovieBlock& block, const MovieBlock* before,
                       const std::vector<uint8_t>& colours) {
  switch (opcode) {
    case kOpFill: return Fill(block, colours);
    case kOpSkip: return before && *before == block ? MovieBytes{kOpSkip} : MovieBytes{};
    case kOpCode3: return Code3(block, ColoursFor(block, 7, colours));
    case kOpCode2:
    case kOpHalfCode2: {
      const std::vector<uint8_t> c = ColoursFor(block, 2, colours);
      return opcode == kOpCode2 ? Code2(block, c.data()) : HalfCode2(block, c.data());
    }
    default: break;
  }
  const std::vector<uint8_t> c = ColoursFor(block, 3, colours);
  switch (opcode) {
    case kOpPattern: return Pattern(block, c.data());
    case kOpRowPattern: return RowPattern(block, c.data());
    case kOpHalfPatternFill: return HalfPatterns(HalfKind::Fill, block, before, c.data());
    case kOpHalfPatternRaw: return HalfPatterns(HalfKind::Raw, block, before, c.data());
    case kOpHalfPatternSkip: return HalfPatterns(HalfKind::Skip, block, before, c.data());
    case kOpColumnRepeat: return ColumnRepeat(block, c.data());
    case kOpColumnRepeatCodes: return ColumnRepeatCodes(block, c.data());
    case kOpRowMono: return RowMono(block, c.data());
    default: return {};
  }
}

MovieBytes EncodeBestBlock(const MovieBlock& block, const MovieBlock* before) {
  // Nothing is shorter than a skip, and only a skip is shorter than a fill.
  if (before && *before == block) return {kOpSkip};
  if (AllOf(block.data(), 64, block[0])) return {kOpFill, block[0]};
  MovieBytes best;
  for (uint8_t op : kMovieOpcodes) {
    MovieBytes coded = EncodeBlock(op, block, before);
    if (!coded.empty() && (best.empty() || coded.size() < best.size())) best = std::move(coded);
  }
  return best;
}

// ---------------------------------------------------------------- frames

void MovieGridOf(uint8_t type, int* columns, int* rows) {
  if (type == 1 || type == 2) {
    *columns = 40, *rows = 30;
  } else if (type == 4) {
    *columns = 20, *rows = 15;
  } else {
    *columns = 80, *rows = 60;
  }
}

MovieBytes MovieFrame(int columns, int rows, uint8_t type, const MovieBytes& blocks, uint8_t spare) {
  MovieBytes out{static_cast<uint8_t>(columns), static_cast<uint8_t>(rows), type, spare};
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

MovieBytes MovieRecord(const MovieBytes& frame) {
  const uint32_t n = static_cast<uint32_t>(frame.size());
  MovieBytes out{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                 static_cast<uint8_t>(n >> 24)};
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

MovieBlock BlockAt(const uint8_t* image, int pitch, int c, int r) {
  MovieBlock b;
  for (int y = 0; y < 8; ++y) {
    const uint8_t* row = image + static_cast<size_t>(8 * r + y) * pitch + 8 * c;
    std::copy(row, row + 8, b.begin() + 8 * y);
  }
  return b;
}

void MovieScaleModel(const uint8_t* small, uint8_t type, std::vector<uint8_t>& image) {
  const int f = type == 4 ? 4 : 2;
  const int pitch = 640 / f;
  image.resize(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) image[static_cast<size_t>(y) * 640 + x] = small[(y / f) * pitch + x / f];
  }
}

MovieWriter::MovieWriter() : image_(640 * 480, 0), small_(320 * 240, 0) {}

bool MovieWriter::AddFrame(uint8_t type, const std::vector<uint8_t>& image, const FrameCoding& coding) {
  int columns, rows;
  MovieGridOf(type, &columns, &rows);
  const int width = columns * 8, height = rows * 8;
  const size_t bytes = static_cast<size_t>(width) * height;
  if (image.size() != bytes) {
    error_ = "frame " + std::to_string(frames_.size()) + ": an image of " + std::to_string(image.size()) +
             " pixels for a frame of " + std::to_string(width) + " by " + std::to_string(height);
    return false;
  }
  const bool full = columns == 80;
  std::vector<uint8_t>& target = full ? image_ : small_;
  const bool known = !coding.key && (full ? imageKnown_ : smallKnown_) >= bytes;

  MovieBytes blocks;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const MovieBlock want = BlockAt(image.data(), width, c, r);
      const MovieBlock had = BlockAt(target.data(), width, c, r);
      const MovieBlock* before = known ? &had : nullptr;
      MovieBytes coded;
      if (coding.only >= 0) coded = EncodeBlock(static_cast<uint8_t>(coding.only), want, before);
      if (coded.empty()) coded = EncodeBestBlock(want, before);
      blocks.insert(blocks.end(), coded.begin(), coded.end());
    }
  }
  MovieBytes frame = MovieFrame(columns, rows, type, blocks);
  if (frame.size() > kMovieFrameBudget) {
    error_ = "frame " + std::to_string(frames_.size()) + ": " + std::to_string(frame.size()) +
             " bytes, over the budget of " + std::to_string(kMovieFrameBudget);
    return false;
  }

  std::copy(image.begin(), image.end(), target.begin());
  if (full) {
    imageKnown_ = bytes;
  } else {
    smallKnown_ = std::max(smallKnown_, bytes);
    MovieScaleModel(small_.data(), type, image_);
    imageKnown_ = image_.size();
  }
  largest_ = std::max(largest_, frame.size());
  frames_.push_back(std::move(frame));
  lastType_ = type;
  return true;
}

bool MovieWriter::RepeatFrame() {
  if (frames_.empty()) {
    error_ = "no frame to repeat";
    return false;
  }
  int columns, rows;
  MovieGridOf(lastType_, &columns, &rows);
  frames_.push_back(MovieFrame(columns, rows, lastType_, MovieBytes(static_cast<size_t>(columns) * rows, kOpSkip)));
  return true;
}

void MovieWriter::AddRawFrame(const MovieBytes& frame) {
  largest_ = std::max(largest_, frame.size());
  frames_.push_back(frame);
}

std::string MovieWriter::PatFile(bool endMark) const {
  std::string out;
  for (const MovieBytes& f : frames_) {
    const MovieBytes r = MovieRecord(f);
    out.append(r.begin(), r.end());
  }
  if (endMark) out.append(4, '\xFF');
  return out;
}

// ---------------------------------------------------------------- palettes and cues

std::string MakeMoviePal(const uint8_t rgb6[256][3]) {
  std::string out;
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) out.push_back(static_cast<char>(rgb6[i][c]));
  return out;
}

std::string MakeMoviePal8(const uint8_t rgb[256][3]) {
  uint8_t six[256][3];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) six[i][c] = static_cast<uint8_t>(rgb[i][c] / 4);
  return MakeMoviePal(six);
}

std::string MakeCueList(const std::vector<MovieCueLine>& cues, bool endMark) {
  std::string out;
  for (const MovieCueLine& c : cues) out += c.wav + "," + std::to_string(c.start) + "," + std::to_string(c.stop) + "\r\n";
  if (endMark) out += "*\r\n";
  return out;
}

std::string MakeCueWave(const std::string& samples) { return MakeWaveFile(Pcm11k8Mono(), samples); }

}  // namespace gwtools
