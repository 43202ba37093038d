// The movie encoder: one coder per block operation, the choice of the shortest in each stream,
// frames and records, the models of the decode targets; and the palette, cue list and cue sound
// writers.
#include "MovieFiles.h"

#include <algorithm>

#include "SoundFiles.h"

namespace gwtools {

const uint8_t kMovieOpcodes[13] = {
    kOpFill,           kOpPattern,      kOpRowPattern,        kOpHalfPatternFill,
    kOpHalfPatternRaw, kOpColumnRepeat, kOpColumnRepeatCodes, kOpCode3,
    kOpRowMono,        kOpCode2,        kOpHalfCode2,         kOpSkip,
    kOpHalfPatternSkip};

const uint8_t kOps320[kOpcodeCount320] = {
    kOpFill,       kOpMaskRows,        kOpRowMask,        kOpMaskMono, kOpPattern,
    kOpRowPattern, kOpHalfPatternFill, kOpHalfPatternRaw, kOpRunRows,  kOpColumnRepeatCodes,
    kOpSkip};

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
std::vector<uint8_t> ColoursFor(const MovieBlock& block, size_t n,
                                const std::vector<uint8_t>& given) {
  std::vector<uint8_t> out(given.begin(),
                           given.begin() + static_cast<long>(std::min(n, given.size())));
  if (out.size() < n) {
    int count[256] = {};
    for (uint8_t p : block) count[p]++;
    std::vector<uint8_t> order;
    for (int v = 0; v < 256; ++v) {
      if (count[v] && std::find(out.begin(), out.end(), v) == out.end())
        order.push_back(static_cast<uint8_t>(v));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint8_t x, uint8_t y) { return count[x] > count[y]; });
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
const uint8_t* Half(const MovieBlock& block, int h) {
  return block.data() + 8 * (h / 2) + 4 * (h % 2);
}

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

// The opcodes with a row mask behind their colours: a row that `plain` takes (appending what it
// needs) has bit 0, every other one bit 1 and the bytes of `coded`.
template <class Plain, class Coded>
MovieBytes MaskedRows(uint8_t opcode, const MovieBlock& block, const uint8_t* colours, int count,
                      Plain plain, Coded coded) {
  MovieBytes out = Start(opcode, colours, count, 1);
  uint8_t mask = 0;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* row = block.data() + 8 * r;
    if (plain(out, row)) continue;
    mask = static_cast<uint8_t>(mask | 0x80 >> r);
    coded(out, row);
  }
  out[1 + count] = mask;
  return out;
}

// Rows all of A, which take no byte.
auto FillRows(uint8_t a) {
  return [a](MovieBytes&, const uint8_t* row) { return AllOf(row, 8, a); };
}

// A two-colour row: bit 7 - k set where pixel k is B, clear where it is A. False when the row has
// another colour.
bool MonoBits(const uint8_t* row, uint8_t a, uint8_t b, uint8_t* bits) {
  *bits = 0;
  for (int k = 0; k < 8; ++k) {
    if (row[k] == a) continue;
    if (row[k] != b) return false;
    *bits = static_cast<uint8_t>(*bits | 0x80 >> k);
  }
  return true;
}

// Two-colour rows, which take their mono byte.
auto TwoColourRows(uint8_t a, uint8_t b) {
  return [a, b](MovieBytes& out, const uint8_t* row) {
    uint8_t bits;
    if (!MonoBits(row, a, b, &bits)) return false;
    out.push_back(bits);
    return true;
  };
}

// A row over fill colour A: its index (bit 7 - k set where pixel k is not A), then those pixels
// as literals.
void MaskRow(MovieBytes& out, const uint8_t* row, uint8_t a) {
  const size_t at = out.size();
  out.push_back(0);
  for (int k = 0; k < 8; ++k) {
    if (row[k] == a) continue;
    out[at] = static_cast<uint8_t>(out[at] | 0x80 >> k);
    out.push_back(row[k]);
  }
}

MovieBytes RowPattern(const MovieBlock& block, const uint8_t c[3]) {
  return MaskedRows(kOpRowPattern, block, c, 3, FillRows(c[0]),
                    [c](MovieBytes& out, const uint8_t* row) { PatternRow(out, row, c); });
}

// The three half-row opcodes with A, B, C: a half that `plain` accepts takes bit 0 (and, for
// BlockHalfPatternRaw, its four literals), every other one its pattern.
enum class HalfKind { Fill, Raw, Skip };
MovieBytes HalfPatterns(HalfKind kind, const MovieBlock& block, const MovieBlock* before,
                        const uint8_t c[3]) {
  const uint8_t opcode = kind == HalfKind::Fill  ? kOpHalfPatternFill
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
      case HalfKind::Raw:
        coded = lits.size() <= 3;
        break;  // a pattern no longer than four literals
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
      if (IndexGives(previous, four, c) &&
          LiteralsOf(previous) <= 1 + static_cast<int>(lits.size())) {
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
  return MaskedRows(kOpRowMono, block, c, 3, TwoColourRows(c[0], c[1]),
                    [c](MovieBytes& out, const uint8_t* row) {
                      PatternHalf(out, row, c);  // each index right before its own literals
                      PatternHalf(out, row + 4, c);
                    });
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

MovieBytes MaskRows(const MovieBlock& block, uint8_t a) {
  MovieBytes out = Start(kOpMaskRows, &a, 1, 0);
  for (int r = 0; r < 8; ++r) MaskRow(out, block.data() + 8 * r, a);
  return out;
}

MovieBytes RowMask(const MovieBlock& block, uint8_t a) {
  return MaskedRows(kOpRowMask, block, &a, 1, FillRows(a),
                    [a](MovieBytes& out, const uint8_t* row) { MaskRow(out, row, a); });
}

// Every row has its index: a row of A and B only is a two-colour row (bit 0, one byte), any other
// a masked row over A (bit 1) with its literals.
MovieBytes MaskMono(const MovieBlock& block, const uint8_t c[2]) {
  return MaskedRows(kOpMaskMono, block, c, 2, TwoColourRows(c[0], c[1]),
                    [a = c[0]](MovieBytes& out, const uint8_t* row) { MaskRow(out, row, a); });
}

// A literal wherever the pixel differs from the colour running on from the pixel before it (0 at
// the start of the block, carried from row to row): one literal per change, the fewest there are.
MovieBytes RunRows(const MovieBlock& block) {
  MovieBytes out{kOpRunRows};
  uint8_t current = 0;
  for (int r = 0; r < 8; ++r) {
    const size_t at = out.size();
    out.push_back(0);
    for (int k = 0; k < 8; ++k) {
      const uint8_t p = block[8 * r + k];
      if (p == current) continue;
      out[at] = static_cast<uint8_t>(out[at] | 0x80 >> k);
      out.push_back(p);
      current = p;
    }
  }
  return out;
}

// A block stream: the operation of each opcode, its skip, and the opcodes its shortest coding is
// chosen from, in order.
struct BlockStream {
  const uint8_t* ops;  // opcode 4i is the operation ops[i]
  size_t count;
  uint8_t skip;
  const uint8_t* best;
  size_t bestCount;
};

constexpr uint8_t kBest320[] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20, kOp320Skip};
const BlockStream kMovieStream{kMovieOpcodes, 13, kOpSkip, kMovieOpcodes, 13};
const BlockStream kStream320{kOps320, kOpcodeCount320, kOp320Skip, kBest320, sizeof kBest320};

MovieBytes StreamBlock(const BlockStream& s, uint8_t opcode, const MovieBlock& block,
                       const MovieBlock* before, const std::vector<uint8_t>& colours) {
  if (opcode % 4 || opcode / 4 >= s.count) return {};
  MovieBytes out = EncodeBlock(s.ops[opcode / 4], block, before, colours);
  if (!out.empty()) out[0] = opcode;
  return out;
}

MovieBytes StreamBest(const BlockStream& s, const MovieBlock& block, const MovieBlock* before) {
  // Nothing is shorter than a skip, and only a skip is shorter than a fill (opcode 0 in both
  // streams).
  if (before && *before == block) return {s.skip};
  if (AllOf(block.data(), 64, block[0])) return {kOpFill, block[0]};
  MovieBytes best;
  for (size_t i = 0; i < s.bestCount; ++i) {
    MovieBytes coded = StreamBlock(s, s.best[i], block, before, {});
    if (!coded.empty() && (best.empty() || coded.size() < best.size())) best = std::move(coded);
  }
  return best;
}

// The block data of an image of columns by rows blocks over what its target holds (null when that
// is not known): each block by `only` where it can give it, the shortest coding elsewhere.
MovieBytes CodeImage(const BlockStream& s, const uint8_t* image, const uint8_t* target, int columns,
                     int rows, int only) {
  const int pitch = columns * 8;
  MovieBytes blocks;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const MovieBlock want = BlockAt(image, pitch, c, r);
      MovieBlock had;
      if (target) had = BlockAt(target, pitch, c, r);
      const MovieBlock* before = target ? &had : nullptr;
      MovieBytes coded;
      if (only >= 0) coded = StreamBlock(s, static_cast<uint8_t>(only), want, before, {});
      if (coded.empty()) coded = StreamBest(s, want, before);
      blocks.insert(blocks.end(), coded.begin(), coded.end());
    }
  }
  return blocks;
}

std::string SizeError(size_t frame, size_t pixels, int width, int height) {
  return "frame " + std::to_string(frame) + ": an image of " + std::to_string(pixels) +
         " pixels for a frame of " + std::to_string(width) + " by " + std::to_string(height);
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
    case kOpMaskRows: return MaskRows(block, ColoursFor(block, 1, colours)[0]);
    case kOpRowMask: return RowMask(block, ColoursFor(block, 1, colours)[0]);
    case kOpMaskMono: return MaskMono(block, ColoursFor(block, 2, colours).data());
    case kOpRunRows: return RunRows(block);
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
  return StreamBest(kMovieStream, block, before);
}

MovieBytes EncodeBlock320(uint8_t opcode, const MovieBlock& block, const MovieBlock* before,
                          const std::vector<uint8_t>& colours) {
  return StreamBlock(kStream320, opcode, block, before, colours);
}

MovieBytes EncodeBestBlock320(const MovieBlock& block, const MovieBlock* before) {
  return StreamBest(kStream320, block, before);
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

MovieBytes MovieFrame(int columns, int rows, uint8_t type, const MovieBytes& blocks,
                      uint8_t spare) {
  MovieBytes out{static_cast<uint8_t>(columns), static_cast<uint8_t>(rows), type, spare};
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

MovieBytes MovieRecord(const MovieBytes& frame) {
  const uint32_t n = static_cast<uint32_t>(frame.size());
  MovieBytes out{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                 static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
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
    for (int x = 0; x < 640; ++x)
      image[static_cast<size_t>(y) * 640 + x] = small[(y / f) * pitch + x / f];
  }
}

MovieWriter::MovieWriter() : image_(640 * 480, 0), small_(320 * 240, 0) {}

bool MovieWriter::AddFrame(uint8_t type, const std::vector<uint8_t>& image,
                           const FrameCoding& coding) {
  int columns, rows;
  MovieGridOf(type, &columns, &rows);
  const int width = columns * 8, height = rows * 8;
  const size_t bytes = static_cast<size_t>(width) * height;
  if (image.size() != bytes) {
    error_ = SizeError(frames_.size(), image.size(), width, height);
    return false;
  }
  const bool full = columns == 80;
  std::vector<uint8_t>& target = full ? image_ : small_;
  const bool known = !coding.key && (full ? imageKnown_ : smallKnown_) >= bytes;

  const MovieBytes blocks = CodeImage(kMovieStream, image.data(), known ? target.data() : nullptr,
                                      columns, rows, coding.only);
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
  frames_.push_back(MovieFrame(columns, rows, lastType_,
                               MovieBytes(static_cast<size_t>(columns) * rows, kOpSkip)));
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

// ---------------------------------------------------------------- frames without a header

MovieBytes HeadlessFrame(const MovieBytes& blocks) { return MovieRecord(blocks); }

HeadlessWriter::HeadlessWriter(HeadlessStream stream)
    : stream_(stream),
      columns_(stream == HeadlessStream::Banked ? 80 : 40),
      rows_(stream == HeadlessStream::Banked ? 60 : 25),
      shown_(static_cast<size_t>(columns_) * rows_ * 64, 0) {}

bool HeadlessWriter::AddFrame(const std::vector<uint8_t>& image, const FrameCoding& coding) {
  if (image.size() != shown_.size()) {
    error_ = SizeError(frames_.size(), image.size(), columns_ * 8, rows_ * 8);
    return false;
  }
  const bool known = !coding.key && !frames_.empty();
  const BlockStream& s = stream_ == HeadlessStream::Banked ? kMovieStream : kStream320;
  frames_.push_back(HeadlessFrame(
      CodeImage(s, image.data(), known ? shown_.data() : nullptr, columns_, rows_, coding.only)));
  shown_ = image;
  return true;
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
  for (const MovieCueLine& c : cues)
    out += c.wav + "," + std::to_string(c.start) + "," + std::to_string(c.stop) + "\r\n";
  if (endMark) out += "*\r\n";
  return out;
}

std::string MakeCueWave(const std::string& samples) { return MakeWaveFile(Pcm11k8Mono(), samples); }

}  // namespace gwtools
