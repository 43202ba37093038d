// Fixture builders for the movie decoders: a per-pixel reference of the block streams, written
// straight from the rules and reading through a bounded cursor, and random frames of valid blocks
// measured with it: movie frames with their header, banked frames (a length word and 80 by 60
// blocks) and 320 x 200 frames (a length word and 40 by 25 blocks of their own opcodes). Their
// operands are random, unlike anything the encoder of tools/ writes, which makes the frames of
// pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport::movie {

using Bytes = std::vector<uint8_t>;

// The block operations, by what they do.
enum class Op {
  None,  // the block stays as it is and takes no operand
  Fill,
  Pattern,
  RowPattern,
  HalfPatternFill,
  HalfPatternRaw,
  ColumnRepeat,
  ColumnRepeatCodes,
  Code3,
  RowMono,
  Code2,
  HalfCode2,
  Skip,
  HalfPatternSkip,
  MaskRows,
  RowMask,
  MaskMono,
  RunRows,
};

// The operation of each of the 27 entries of the movie decoder's opcode table.
constexpr int kTableEntries = 27;
extern const Op kOpcodeTableOps[kTableEntries];

// One operation from src (right behind its opcode byte), as RefDecodeBlock.
size_t RefDecodeOp(Op op, const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch,
                   bool* cut);

// One row of 8 pixels of MaskRows, MonoRows or RunRows from the rule, its literals at `literals`
// (8 readable bytes); *current is the current colour of a RunRows row, before and after. Returns
// the literals taken.
enum class RowKind { Mask, Mono, Run };
size_t RefRow(RowKind kind, uint8_t index, uint8_t a, uint8_t b, uint8_t* current,
              const uint8_t* literals, uint8_t out[8]);

// Decodes one block (opcode and operands) from at most `avail` bytes into the 8x8 pixels at out,
// rows pitch apart. Returns the bytes the block takes; when that is more than avail the pixels are
// left as they were and *cut is set.
size_t RefDecodeBlock(const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch, bool* cut);

// The bounded decoder's rules over a frame (header first, no size word) of frameBytes: refused
// untouched without a header, with block counts other than its type's grid, or when the image
// does not fit outBytes; stops at the first block that runs past the frame. 1 when every block was
// decoded.
int RefDecodeFrame(const uint8_t* frame, size_t frameBytes, uint8_t* out, size_t outBytes);

// A block of the 320 x 200 stream (its opcode first) at pitch 320, as RefDecodeBlock.
size_t RefDecodeBlock320(const uint8_t* src, size_t avail, uint8_t* out, bool* cut);

// The bounded banked decoder's rules over a frame (length word first) of frameBytes into a 640 x
// 480 image: refused untouched without a length word or with one that names more bytes than
// follow; reads no byte past the length and stops at the first block that runs past it. The
// length word when every block was decoded, else 0.
uint32_t RefDecodeBanked(const uint8_t* frame, size_t frameBytes, uint8_t* image);

// The same for the bounded 320 x 200 decoder, which also refuses an output under 64000 bytes;
// *keyWaits (when not null) counts the 0x24 blocks decoded.
uint32_t RefDecodeFrame320(const uint8_t* frame, size_t frameBytes, uint8_t* out, size_t outBytes,
                           int* keyWaits);

// The block grid of a frame type.
void GridOf(uint8_t type, int* columns, int* rows);

// The thirteen opcodes of the movie stream, and the eleven of the 320 x 200 stream.
extern const uint8_t kOpcodes[13];
extern const uint8_t kOpcodes320[11];

// One block of the opcode with random operands: exactly the bytes the block takes.
Bytes RandomBlock(std::mt19937& rng, uint8_t opcode);
Bytes RandomBlock320(std::mt19937& rng, uint8_t opcode);

// A frame (header and block data) of the type's grid. skipPercent of the blocks are BlockSkip, the
// rest one of the other twelve opcodes at random, or `only` for every block when it is not -1.
Bytes RandomFrame(std::mt19937& rng, uint8_t type, int skipPercent, int only = -1);

// A banked frame (length word, 80 by 60 blocks) and a 320 x 200 frame (length word, 40 by 25
// blocks), made as RandomFrame makes its blocks; their skip opcodes are 0x2C and 0x28.
Bytes RandomBankedFrame(std::mt19937& rng, int skipPercent, int only = -1);
Bytes RandomFrame320(std::mt19937& rng, int skipPercent, int only = -1);

// The blocks of a banked frame as a frame record of 80 by 60 blocks, type 0, for DecodeFrame.
Bytes BankedAsRecord(const Bytes& banked);

// A frame record: the size word, then the frame.
Bytes Record(const Bytes& frame);

}  // namespace testsupport::movie
