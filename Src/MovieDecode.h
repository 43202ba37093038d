// The block decoder of the movie frame stream: frames of 8 by 8 pixel blocks, each block one
// opcode byte and its operands, decoded into an 8-bit image over the previous frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Frame record: a 32-bit little-endian size (the bytes that follow: header and block data), then
// the 4-byte header, then the block data. In a frame file the end mark stands in place of a size.
struct FrameHeader {
  uint8_t width;   // block columns, 1 to 255
  uint8_t height;  // block rows, 1 to 255
  uint8_t type;    // 1 or 2 half size, 4 quarter size, any other value full size
  uint8_t spare;   // stored, not used
};
static_assert(sizeof(FrameHeader) == 4, "the frame header is 4 bytes");

struct FrameRecord {
  uint8_t size[4];  // little-endian; not read by the decoder
  FrameHeader header;
  // the block data follows
};
static_assert(sizeof(FrameRecord) == 8, "a frame record starts with 8 bytes");

constexpr uint32_t kFrameEndMark = 0xFFFFFFFFu;
// The movie's read buffer of 307200 bytes holds a size word, the frame and the next size word.
constexpr uint32_t kMaxFrameBytes = 307200 - 8;
constexpr uint32_t kMinFrameBytes = sizeof(FrameHeader);
// The most bytes one block can take, opcode included (BlockCode3: 1 + 7 + 8 x (3 + 8)).
constexpr int kMaxBlockBytes = 96;

// The first 32-bit little-endian word of the buffer: a record's size word or the end mark.
uint32_t FrameLength(const uint8_t* buffer);
// 1 when a size word names a frame the movie's buffers can take (4 to 307192 bytes), else 0;
// the end mark is not a size.
int FrameLengthValid(uint32_t size);

// The block grid of a frame type: 1 and 2 are 40 by 30 blocks, 4 is 20 by 15, any other 80 by 60.
void FrameTypeGrid(int type, int* columns, int* rows);

// Decodes a frame record into out, which must hold width x 8 x height x 8 bytes with pitch
// width x 8; blocks the frame does not code keep their pixels. The caller vouches for the
// record: nothing is checked. Returns out.
uint8_t* DecodeFrame(const uint8_t* record, uint8_t* out);

// The same for a record of which frameBytes follow the size word (header and block data), into a
// buffer of outBytes. The frame is skipped, nothing written and the decoder state untouched, when
// it has no header, its block counts differ from the grid of its type, or its image does not fit
// the buffer. Decoding stops at the first block whose bytes run past the frame; that block and
// every later one keep their pixels. Never reads past the frame nor writes past the buffer.
// Returns 1 when every block was decoded, else 0.
int DecodeFrameBounded(const uint8_t* record, size_t frameBytes, uint8_t* out, size_t outBytes);

// Decodes block row gBlockRow at gDestBase + gBlockRow x 8 x gDestPitch from the stream position
// src; returns the stream position behind the row.
const uint8_t* DecodeBlockRow(const uint8_t* src);

// Decodes gBlockColumns blocks from src into successive blocks to the right of out (each block
// row gDestPitch apart); returns the stream position behind the last block's operands.
const uint8_t* BlockDispatch(const uint8_t* src, uint8_t* out);

// ---------------------------------------------------------------------------------------------
// Decoder state (one set; one frame is decoded at a time). DecodeFrame sets it from each header and
// it keeps the last frame's values between frames.
extern int32_t gBlockColumns;    // width of the current frame in blocks [80]
extern int32_t gBlockRows;       // height in blocks [60]
extern int32_t gFrameType;       // frame type byte [1]
extern int32_t gFrameSpare;      // spare byte [1]
extern int32_t gDestPitch;       // output pitch, gBlockColumns x 8 [640]
extern int32_t gRowStep;         // gDestPitch - 8 [632]; whoever changes the pitch changes both
extern uint8_t* gDestBase;       // output buffer of the current frame [null]
extern int32_t gBlockRow;        // block row being decoded [0]
extern uint8_t gCodeColours[2];  // colours A and B of the last BlockCode2 or BlockHalfCode2 [0, 0]

// State of the display-memory output path that DecodeFrame writes: the bank mapped in the
// display window (0xFFFF for none at the start of a frame) and the page word, which every frame
// toggles between 60 and 0.
extern uint16_t gCurrentBank;  // [0]
extern uint16_t gPageRow;      // [60]

// ---------------------------------------------------------------------------------------------
// Block opcodes. Entered with src right behind the opcode byte and out at the block's top-left
// pixel; reads the operands, writes block rows 0 to 7 (row r at out + r x gDestPitch) and returns
// the stream position behind its last byte.
using BlockOpcode = const uint8_t* (*)(const uint8_t* src, uint8_t* out);

const uint8_t* BlockFill(const uint8_t* src, uint8_t* out);               // 0x00
const uint8_t* BlockPattern(const uint8_t* src, uint8_t* out);            // 0x04
const uint8_t* BlockRowPattern(const uint8_t* src, uint8_t* out);         // 0x08
const uint8_t* BlockHalfPatternFill(const uint8_t* src, uint8_t* out);    // 0x0C
const uint8_t* BlockHalfPatternRaw(const uint8_t* src, uint8_t* out);     // 0x10
const uint8_t* BlockColumnRepeat(const uint8_t* src, uint8_t* out);       // 0x14
const uint8_t* BlockColumnRepeatCodes(const uint8_t* src, uint8_t* out);  // 0x18
const uint8_t* BlockCode3(const uint8_t* src, uint8_t* out);              // 0x1C
const uint8_t* BlockRowMono(const uint8_t* src, uint8_t* out);            // 0x20
const uint8_t* BlockCode2(const uint8_t* src, uint8_t* out);              // 0x24
const uint8_t* BlockHalfCode2(const uint8_t* src, uint8_t* out);          // 0x28
const uint8_t* BlockSkip(const uint8_t* src, uint8_t* out);               // 0x2C
const uint8_t* BlockHalfPatternSkip(const uint8_t* src, uint8_t* out);    // 0x30

// The block operations over the other row tables (MaskRows, MonoRows, RunRows), reached through
// entries 16, 17, 18 and 22 of the table below and the 320 x 200 decoder.
const uint8_t* BlockMaskRows(const uint8_t* src, uint8_t* out);  // A; per row an index, literals
const uint8_t* BlockRowMask(const uint8_t* src, uint8_t* out);   // A, row mask; rows of bit 1 so
const uint8_t* BlockMaskMono(const uint8_t* src, uint8_t* out);  // A, B, row mask; per row index
const uint8_t* BlockRunRows(const uint8_t* src, uint8_t* out);   // per row an index, literals

// Entry b / 4 serves opcode byte b. Entries 0 to 12 are the opcodes above; entries 13 to 26
// (0x34 to 0x68) repeat operations of the table and hold those over the other row tables.
// BlockDispatch runs only the multiples of 4 up to 0x30 and leaves every other block unchanged,
// so entries 13 to 26 are never reached from a movie stream.
constexpr int kBlockOpcodeCount = 27;
constexpr uint8_t kLastMovieOpcode = 0x30;
extern const BlockOpcode BlockOpcodeTable[kBlockOpcodeCount];

// The block operations with the output pitch a constant of the code, for decoders whose pitch is
// fixed; Pitch 0 is gDestPitch, the form the functions above are.
template <int Pitch>
struct BlockOps {
  static const uint8_t* BlockFill(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockPattern(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockRowPattern(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockHalfPatternFill(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockHalfPatternRaw(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockColumnRepeat(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockColumnRepeatCodes(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockCode3(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockRowMono(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockCode2(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockHalfCode2(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockHalfPatternSkip(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockMaskRows(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockRowMask(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockMaskMono(const uint8_t* src, uint8_t* out);
  static const uint8_t* BlockRunRows(const uint8_t* src, uint8_t* out);
};
extern template struct BlockOps<0>;
extern template struct BlockOps<320>;

// One block of the movie stream: the opcode byte, then its operation, or nothing more for a byte
// that is not one of the thirteen opcodes. Returns the stream position behind the block.
const uint8_t* DecodeBlock(const uint8_t* src, uint8_t* out);

// One block through `decode` (which reads the opcode byte and the operands) from a stream that
// ends at end, with block rows pitch apart: never reads at or past end. Returns the stream
// position behind the block, or null, the block as it was, when the block needs bytes past end.
const uint8_t* DecodeBlockBounded(const uint8_t* src, const uint8_t* end, uint8_t* out,
                                  ptrdiff_t pitch, BlockOpcode decode);

// Four pixels from one BlockCode2 or BlockHalfCode2 code byte (two bits a pixel from the top
// down): 0 colour A, 1 colour B, 2 the last literal, 3 the next stream byte, which becomes the
// last literal. Pixel 0 is the lowest byte of the result; src moves past the literals read. src
// follows the code byte in the stream: the byte before it is read (and ignored) too.
uint32_t BlockCode2Quad(const uint8_t*& src, uint8_t code, uint8_t a, uint8_t b, uint8_t& last);

// ---------------------------------------------------------------------------------------------
// Row routines: four tables of 256, back to back in RowRoutines, each routine chosen by one
// index byte of the stream and written out for its index. Colours come packed: colour A in the
// low byte, then B, C and the current colour P. A routine returns the stream position behind
// the literals it read and a value: the four pixels of a QuadPatterns entry (pixel 0 in the
// lowest byte), the new current colour of a RunRows entry, 0 for the others. Routines that write
// a whole block row write 8 pixels at out.
struct RowResult {
  const uint8_t* src;
  uint32_t value;
};
using RowRoutine = RowResult (*)(const uint8_t* src, uint8_t* out, uint32_t colours);

constexpr int kRowRoutineCount = 1024;
constexpr int kMaskRowsFirst = 0;
constexpr int kMonoRowsFirst = 256;
constexpr int kQuadPatternsFirst = 512;
constexpr int kRunRowsFirst = 768;
extern const std::array<RowRoutine, kRowRoutineCount> RowRoutines;

// One quarter of RowRoutines, indexed by the stream's index byte.
struct RowTable {
  int first;
  RowRoutine operator[](uint8_t index) const { return RowRoutines[first + index]; }
};

// Bit 7 - k of the index is pixel k of a row of 8. MaskRows: 1 the next literal, 0 colour A.
// MonoRows: 1 colour B, 0 colour A; no literal. RunRows: 1 the next literal, which becomes the
// current colour P, 0 P; the value is P after the row.
inline constexpr RowTable MaskRows{kMaskRowsFirst};
inline constexpr RowTable MonoRows{kMonoRowsFirst};
inline constexpr RowTable RunRows{kRunRowsFirst};
// QuadPatterns[i]: pixel k (0 to 3 from the left) takes the bit pair (i >> (6 - 2k)) & 3: 0 colour
// A, 1 B, 2 C, 3 the next literal byte of the stream. It writes nothing itself.
inline constexpr RowTable QuadPatterns{kQuadPatternsFirst};

constexpr uint32_t PackColours(uint8_t a, uint8_t b, uint8_t c, uint8_t p = 0) {
  return (uint32_t)a | (uint32_t)b << 8 | (uint32_t)c << 16 | (uint32_t)p << 24;
}
