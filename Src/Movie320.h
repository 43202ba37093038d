// The 320 x 200 decoder: frames of 40 by 25 blocks of the movie stream's kind with no frame
// header, at the fixed pitch of the VGA's 256-colour mode 13h, their opcodes numbered by a table
// of their own; and the two BIOS mode sets that go with it. Nothing in the launcher uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/MovieDecode.h"

// A frame: a 32-bit little-endian length (the bytes of block data that follow), then 25 block
// rows of 40 blocks; block row n lands at destination + n x 2560.
constexpr int kFrame320Columns = 40;
constexpr int kFrame320Rows = 25;
constexpr int kFrame320Pitch = 320;
constexpr uint32_t kFrame320Bytes = 320 * 200;

// Decodes one frame into the 320 x 200 destination and returns its length word. Blocks the frame
// does not change keep their pixels. After each block of opcode 0x24 it waits for one key. The
// caller vouches for the frame: its bytes are not checked.
uint32_t DecodeFrame320(const uint8_t* frame, uint8_t* destination);

// The same for a frame of frameBytes bytes, length word included, into a destination of
// destinationBytes. Refused, nothing written, when the destination holds less than 64000 bytes,
// the frame has no length word or the word names more bytes than follow. Reads no byte past the
// length and stops at the first block that runs past it, leaving it and every later block as they
// were. Returns the length word when every block was decoded, else 0.
uint32_t DecodeFrame320Bounded(const uint8_t* frame, size_t frameBytes, uint8_t* destination,
                               size_t destinationBytes);

// The first 32-bit little-endian word of the buffer, kept as the frame length.
uint32_t FrameLength320(const uint8_t* buffer);

// Decodes block row gBlockRow320 at gDestBase320 + gBlockRow320 x 2560 from src; returns the
// stream position behind the row.
const uint8_t* DecodeBlockRow320(const uint8_t* src);
// Decodes 40 blocks from src into successive blocks from out to the right.
const uint8_t* BlockDispatch320(const uint8_t* src, uint8_t* out);

// Entry b / 4 serves opcode byte b, for the multiples of 4 from 0x00 to 0x28; any other byte
// leaves its block unchanged and takes no operand.
constexpr int kBlockOpcode320Count = 11;
constexpr uint8_t kLastOpcode320 = 0x28;
constexpr uint8_t kKeyWaitOpcode320 = 0x24;
extern const BlockOpcode BlockOpcodeTable320[kBlockOpcode320Count];

// The BIOS video mode 13h (320 x 200, 256 colours) and the 80 x 25 colour text mode 3.
void SetMode320x200();
void SetTextMode();

// The decoder's own state, apart from the movie decoder's.
extern uint32_t gFrameLength320;  // the length word of the last frame [0]
extern uint8_t* gDestBase320;     // the destination of the current frame [null]
extern uint32_t gBlockRow320;     // the block row being decoded [0]
