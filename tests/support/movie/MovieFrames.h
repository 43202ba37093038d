// Fixture builders for the movie decoder: a per-pixel reference of the block stream, written
// straight from the rules and reading through a bounded cursor, and random frames of valid blocks
// measured with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport::movie {

using Bytes = std::vector<uint8_t>;

// Decodes one block (opcode and operands) from at most `avail` bytes into the 8x8 pixels at out,
// rows pitch apart. Returns the bytes the block takes; when that is more than avail the pixels are
// left as they were and *cut is set.
size_t RefDecodeBlock(const uint8_t* src, size_t avail, uint8_t* out, ptrdiff_t pitch, bool* cut);

// The bounded decoder's rules over a frame (header first, no size word) of frameBytes: refused
// untouched without a header, with block counts other than its type's grid, or when the image
// does not fit outBytes; stops at the first block that runs past the frame. 1 when every block was
// decoded.
int RefDecodeFrame(const uint8_t* frame, size_t frameBytes, uint8_t* out, size_t outBytes);

// The block grid of a frame type.
void GridOf(uint8_t type, int* columns, int* rows);

// The thirteen opcodes of the movie stream.
extern const uint8_t kOpcodes[13];

// One block of the opcode with random operands: exactly the bytes the block takes.
Bytes RandomBlock(std::mt19937& rng, uint8_t opcode);

// A frame (header and block data) of the type's grid. skipPercent of the blocks are BlockSkip, the
// rest one of the other twelve opcodes at random, or `only` for every block when it is not -1.
Bytes RandomFrame(std::mt19937& rng, uint8_t type, int skipPercent, int only = -1);

// A frame record: the size word, then the frame.
Bytes Record(const Bytes& frame);

}  // namespace testsupport::movie
