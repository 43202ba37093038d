// The 320 x 200 decoder: its opcode table over the shared block operations at pitch 320, the
// frame and row loops, the key wait after each 0x24 block, and the two BIOS mode sets.
#include "Src/Movie320.h"

#include "Src/MovieBanked.h"

uint32_t gFrameLength320 = 0;
uint8_t* gDestBase320 = nullptr;
uint32_t gBlockRow320 = 0;

using Ops320 = BlockOps<kFrame320Pitch>;

const BlockOpcode BlockOpcodeTable320[kBlockOpcode320Count] = {
    Ops320::BlockFill,               // 0x00
    Ops320::BlockMaskRows,           // 0x04
    Ops320::BlockRowMask,            // 0x08
    Ops320::BlockMaskMono,           // 0x0C
    Ops320::BlockPattern,            // 0x10
    Ops320::BlockRowPattern,         // 0x14
    Ops320::BlockHalfPatternFill,    // 0x18
    Ops320::BlockHalfPatternRaw,     // 0x1C
    Ops320::BlockRunRows,            // 0x20
    Ops320::BlockColumnRepeatCodes,  // 0x24, then a key wait
    BlockSkip,                       // 0x28
};

namespace {

constexpr uint8_t kVideoInterrupt = 0x10;
constexpr uint8_t kKeyboardInterrupt = 0x16;
constexpr uint32_t kBlockRow320Bytes = kFrame320Pitch * 8;

// One block: the opcode, then its operation; a byte off the table takes only itself.
const uint8_t* Block320(const uint8_t* src, uint8_t* out) {
  const uint8_t op = *src++;
  if (op <= kLastOpcode320 && (op & 3) == 0) src = BlockOpcodeTable320[op >> 2](src, out);
  return src;
}

// Waits for one key through the BIOS (int 16h, read key); the key is not looked at.
void WaitKey() { RealModeCall(kKeyboardInterrupt, 0x0000); }

// The stream position behind the 40 blocks of a row, null when the frame ends within it. Without
// an end the caller vouches for the bytes.
const uint8_t* Dispatch(const uint8_t* src, const uint8_t* end, uint8_t* out) {
  const bool near = end && end - src < (ptrdiff_t)kMaxBlockBytes * kFrame320Columns;
  for (int c = 0; c < kFrame320Columns; ++c, out += 8) {
    if (near && src >= end) return nullptr;
    const uint8_t op = *src;
    src = near ? DecodeBlockBounded(src, end, out, kFrame320Pitch, Block320) : Block320(src, out);
    if (!src) return nullptr;
    if (op == kKeyWaitOpcode320) WaitKey();
  }
  return src;
}

// The 25 block rows; 1 when all were decoded.
int Decode320(const uint8_t* src, const uint8_t* end, uint8_t* destination) {
  gDestBase320 = destination;
  for (gBlockRow320 = 0; gBlockRow320 < (uint32_t)kFrame320Rows; ++gBlockRow320) {
    src = Dispatch(src, end, gDestBase320 + gBlockRow320 * kBlockRow320Bytes);
    if (!src) return 0;
  }
  return 1;
}

}  // namespace

uint32_t FrameLength320(const uint8_t* buffer) { return gFrameLength320 = FrameLength(buffer); }

const uint8_t* BlockDispatch320(const uint8_t* src, uint8_t* out) {
  return Dispatch(src, nullptr, out);
}

const uint8_t* DecodeBlockRow320(const uint8_t* src) {
  return BlockDispatch320(src, gDestBase320 + gBlockRow320 * kBlockRow320Bytes);
}

uint32_t DecodeFrame320(const uint8_t* frame, uint8_t* destination) {
  const uint32_t length = FrameLength320(frame);
  Decode320(frame + 4, nullptr, destination);
  return length;
}

uint32_t DecodeFrame320Bounded(const uint8_t* frame, size_t frameBytes, uint8_t* destination,
                               size_t destinationBytes) {
  if (!frame || !destination || frameBytes < 4 || destinationBytes < kFrame320Bytes) return 0;
  if (FrameLength(frame) > frameBytes - 4) return 0;
  const uint32_t length = FrameLength320(frame);
  return Decode320(frame + 4, frame + 4 + length, destination) ? length : 0;
}

void SetMode320x200() { RealModeCall(kVideoInterrupt, 0x0013); }
void SetTextMode() { RealModeCall(kVideoInterrupt, 0x0003); }
