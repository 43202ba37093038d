// The block decoder's frame loop: the header, the block rows, the dispatch of each block through
// the opcode table, and the bounded form that the movie player decodes its frames with.
#include "Src/MovieDecode.h"

#include <cstring>

int32_t gBlockColumns = 80;
int32_t gBlockRows = 60;
int32_t gFrameType = 1;
int32_t gFrameSpare = 1;
int32_t gDestPitch = 640;
int32_t gRowStep = 632;
uint8_t* gDestBase = nullptr;
int32_t gBlockRow = 0;
uint8_t gCodeColours[2] = {0, 0};
uint16_t gCurrentBank = 0;
uint16_t gPageRow = 60;

// Entries 13 to 26 (0x34 to 0x68): BlockDispatch never reaches them.
const BlockOpcode BlockOpcodeTable[kBlockOpcodeCount] = {
    BlockFill,               // 0x00
    BlockPattern,            // 0x04
    BlockRowPattern,         // 0x08
    BlockHalfPatternFill,    // 0x0C
    BlockHalfPatternRaw,     // 0x10
    BlockColumnRepeat,       // 0x14
    BlockColumnRepeatCodes,  // 0x18
    BlockCode3,              // 0x1C
    BlockRowMono,            // 0x20
    BlockCode2,              // 0x24
    BlockHalfCode2,          // 0x28
    BlockSkip,               // 0x2C
    BlockHalfPatternSkip,    // 0x30
    BlockFill,               // 0x34
    BlockPattern,            // 0x38
    BlockSkip,               // 0x3C
    BlockMaskRows,           // 0x40
    BlockRowMask,            // 0x44
    BlockMaskMono,           // 0x48
    BlockRowPattern,         // 0x4C
    BlockHalfPatternFill,    // 0x50
    BlockHalfPatternRaw,     // 0x54
    BlockRunRows,            // 0x58
    BlockColumnRepeat,       // 0x5C
    BlockColumnRepeatCodes,  // 0x60
    BlockCode3,              // 0x64
    BlockRowMono,            // 0x68
};

namespace {

// One block: the opcode byte, then its routine; any byte other than the thirteen opcodes leaves
// the block as it is and takes no operand.
inline const uint8_t* MovieBlock(const uint8_t* src, uint8_t* out) {
  const uint8_t op = *src++;
  if (op <= kLastMovieOpcode && (op & 3) == 0) src = BlockOpcodeTable[op >> 2](src, out);
  return src;
}

// Takes the header into the decoder state and starts a frame at out.
const uint8_t* StartFrame(const uint8_t* record, uint8_t* out) {
  const uint8_t* header = record + offsetof(FrameRecord, header);
  gDestBase = out;
  gCurrentBank = 0xFFFF;
  gPageRow ^= 60;
  gBlockColumns = header[0];
  gBlockRows = header[1];
  gFrameType = header[2];
  gFrameSpare = header[3];
  gDestPitch = gBlockColumns * 8;
  gRowStep = gDestPitch - 8;
  return header + sizeof(FrameHeader);
}

// BlockDispatch for a row near the end of the frame: each block is checked before it is run.
// Null when the frame ends before the row does.
const uint8_t* BlockDispatchBounded(const uint8_t* src, const uint8_t* end, uint8_t* out) {
  for (int c = gBlockColumns; c > 0; --c, out += 8)
    if (!(src = DecodeBlockBounded(src, end, out, gDestPitch, MovieBlock))) return nullptr;
  return src;
}

}  // namespace

const uint8_t* DecodeBlock(const uint8_t* src, uint8_t* out) { return MovieBlock(src, out); }

// A block of which fewer than kMaxBlockBytes remain before end is decoded from a copy of what is
// left, so that no byte at or past end is read; when it needed more, it is put back as it was.
const uint8_t* DecodeBlockBounded(const uint8_t* src, const uint8_t* end, uint8_t* out,
                                  ptrdiff_t pitch, BlockOpcode decode) {
  if (end - src >= kMaxBlockBytes) return decode(src, out);
  const size_t left = (size_t)(end - src);
  if (left == 0) return nullptr;
  uint8_t stream[kMaxBlockBytes] = {};
  memcpy(stream, src, left);
  uint8_t saved[8][8];
  for (int r = 0; r < 8; ++r) memcpy(saved[r], out + r * pitch, 8);
  const size_t used = (size_t)(decode(stream, out) - stream);
  if (used <= left) return src + used;
  for (int r = 0; r < 8; ++r) memcpy(out + r * pitch, saved[r], 8);
  return nullptr;
}

uint32_t FrameLength(const uint8_t* buffer) {
  return (uint32_t)buffer[0] | (uint32_t)buffer[1] << 8 | (uint32_t)buffer[2] << 16 |
         (uint32_t)buffer[3] << 24;
}

int FrameLengthValid(uint32_t size) { return size >= kMinFrameBytes && size <= kMaxFrameBytes; }

void FrameTypeGrid(int type, int* columns, int* rows) {
  switch (type) {
    case 1:
    case 2: *columns = 40, *rows = 30; break;
    case 4: *columns = 20, *rows = 15; break;
    default: *columns = 80, *rows = 60; break;
  }
}

const uint8_t* BlockDispatch(const uint8_t* src, uint8_t* out) {
  for (int c = gBlockColumns; c > 0; --c, out += 8) src = MovieBlock(src, out);
  return src;
}

const uint8_t* DecodeBlockRow(const uint8_t* src) {
  return BlockDispatch(src, gDestBase + (ptrdiff_t)gBlockRow * 8 * gDestPitch);
}

uint8_t* DecodeFrame(const uint8_t* record, uint8_t* out) {
  const uint8_t* src = StartFrame(record, out);
  for (gBlockRow = 0; gBlockRow < gBlockRows; ++gBlockRow) src = DecodeBlockRow(src);
  return gDestBase;
}

int DecodeFrameBounded(const uint8_t* record, size_t frameBytes, uint8_t* out, size_t outBytes) {
  if (!record || !out || frameBytes < sizeof(FrameHeader)) return 0;
  FrameHeader header;
  memcpy(&header, record + offsetof(FrameRecord, header), sizeof header);
  int columns = 0, rows = 0;
  FrameTypeGrid(header.type, &columns, &rows);
  if (header.width != columns || header.height != rows) return 0;
  if ((size_t)columns * 8 * rows * 8 > outBytes) return 0;

  const uint8_t* src = StartFrame(record, out);
  const uint8_t* end = record + offsetof(FrameRecord, header) + frameBytes;
  const ptrdiff_t rowWorst = (ptrdiff_t)kMaxBlockBytes * gBlockColumns;
  for (gBlockRow = 0; gBlockRow < gBlockRows; ++gBlockRow) {
    if (end - src >= rowWorst) {
      src = DecodeBlockRow(src);
    } else {
      src = BlockDispatchBounded(src, end, gDestBase + (ptrdiff_t)gBlockRow * 8 * gDestPitch);
      if (!src) return 0;
    }
  }
  return 1;
}
