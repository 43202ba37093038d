// Decoding straight into banked display memory: each block row is decoded into the window where
// it lies in one bank, or through gScratchRow where it crosses a 64 KB boundary; and the VESA
// BIOS calls that map the banks and set the display start.
#include "Src/MovieBanked.h"

#include <cstring>

#include "Src/MovieDecode.h"

uint32_t gBankGranularity = 4;
uint8_t gScratchRow[8192];
uint32_t gDisplayStartLine = 0;
uint32_t gDisplayStartPixel = 0;
uint32_t gDisplayPageOffset = 0;
uint32_t gAppliedStartLine = 0;
uint32_t gAppliedStartPixel = 0;
uint32_t gAppliedPageOffset = 0;
uint32_t gDisplayStartForce = 0;
uint8_t gRetraceInverted = 0;
pc::RealModeRegisters gRealModeRegs = {};

namespace {

constexpr uint16_t kNoBank = 0xFFFF;
constexpr uint8_t kVideoInterrupt = 0x10;
constexpr uint32_t kVbeSetWindow = 0x4F05;
constexpr uint32_t kVbeDisplayStart = 0x4F07;
constexpr uint16_t kVbeDone = 0x004F;
constexpr uint32_t kLineBytes = kBankedPitch;
constexpr uint32_t kBlockRowBytes = kLineBytes * 8;

inline uint16_t BankOf(uint32_t offset) { return (uint16_t)(offset / kBankBytes); }

// Where display offset o shows in the window while its bank is mapped.
inline uint8_t* WindowAt(uint32_t offset) { return pc::VideoWindow() + offset % kBankBytes; }

// The path's own geometry, 80 blocks a row at pitch 640, for as long as it decodes; the movie
// decoder's values come back afterwards.
class BankedGeometry {
 public:
  BankedGeometry() : columns_(gBlockColumns), pitch_(gDestPitch), step_(gRowStep) {
    gBlockColumns = kBankedColumns;
    gDestPitch = kBankedPitch;
    gRowStep = kBankedPitch - 8;
  }
  ~BankedGeometry() {
    gBlockColumns = columns_;
    gDestPitch = pitch_;
    gRowStep = step_;
  }
  BankedGeometry(const BankedGeometry&) = delete;
  BankedGeometry& operator=(const BankedGeometry&) = delete;

 private:
  int32_t columns_, pitch_, step_;
};

// One 640-byte line between display offset o and its scratch line. A line whose end lies in
// another bank is split at the boundary, the bank switched between the two parts (also for a line
// that ends right on the boundary, whose second part is empty).
template <bool ToDisplay>
int CopyLine(uint32_t o, uint8_t* line) {
  const auto move = [](uint8_t* window, uint8_t* scratch, uint32_t n) {
    if constexpr (ToDisplay)
      memcpy(window, scratch, n);
    else
      memcpy(scratch, window, n);
  };
  // A line is copied from the bank it starts in: map it when it is not (only a caller from outside
  // the frame loop can come with another one).
  if (BankOf(o) != gCurrentBank && !SetBank(BankOf(o))) return 0;
  const uint16_t endBank = BankOf(o + kLineBytes);
  if (endBank == gCurrentBank) {
    move(WindowAt(o), line, kLineBytes);
    return 1;
  }
  const uint32_t first = kBankBytes - o % kBankBytes;
  move(WindowAt(o), line, first);
  if (!SetBank(endBank)) return 0;
  move(pc::VideoWindow(), line + first, kLineBytes - first);
  return 1;
}

template <bool ToDisplay>
int CopyRow(uint32_t start) {
  for (uint32_t l = 0; l < 8; ++l)
    if (!CopyLine<ToDisplay>(start + l * kLineBytes, gScratchRow + l * kLineBytes)) return 0;
  return 1;
}

// One block row from src into out (640-byte lines); with an end, no byte at or past it is read
// and *cut tells that the frame ended within the row.
const uint8_t* DispatchRow(const uint8_t* src, const uint8_t* end, uint8_t* out, bool* cut) {
  if (!end || end - src >= (ptrdiff_t)kMaxBlockBytes * kBankedColumns)
    return BlockDispatch(src, out);
  for (int c = 0; c < kBankedColumns; ++c, out += 8) {
    src = DecodeBlockBounded(src, end, out, kBankedPitch, DecodeBlock);
    if (!src) {
      *cut = true;
      return nullptr;
    }
  }
  return src;
}

// A block row, at the path's geometry. Null when a bank switch failed or the frame ended within
// the row (*cut then set); what was decoded of a row through gScratchRow is copied back all the
// same, as are the blocks it did not reach, which the scratch row took from display memory.
const uint8_t* RowBanked(const uint8_t* src, const uint8_t* end, int row, bool* cut) {
  const uint32_t start = kBlockRowBytes * (uint32_t)row;
  const uint32_t stop = start + kBlockRowBytes;
  if (BankOf(start) != gCurrentBank && !SetBank(BankOf(start))) return nullptr;
  if (BankOf(stop) == BankOf(start)) return DispatchRow(src, end, WindowAt(start), cut);
  const uint16_t bank = gCurrentBank;
  if (!CopyRowFromDisplay(start) || !SetBank(bank)) return nullptr;
  src = DispatchRow(src, end, gScratchRow, cut);
  if (!CopyRowToDisplay(start)) return nullptr;
  return src;
}

// The 60 block rows from src; 1 when all were decoded.
int DecodeBanked(const uint8_t* src, const uint8_t* end) {
  BankedGeometry geometry;
  gCurrentBank = kNoBank;
  gBlockRow = 0;
  gPageRow ^= 60;
  bool cut = false;
  for (; gBlockRow < kBankedRows; ++gBlockRow)
    if (!(src = RowBanked(src, end, gBlockRow, &cut))) return 0;
  return 1;
}

}  // namespace

uint32_t DecodeFrameBanked(const uint8_t* frame) {
  const uint32_t length = FrameLength(frame);
  return DecodeBanked(frame + 4, nullptr) ? length : 0;
}

uint32_t DecodeFrameBankedBounded(const uint8_t* frame, size_t frameBytes) {
  if (!frame || frameBytes < 4) return 0;
  const uint32_t length = FrameLength(frame);
  if (length > frameBytes - 4) return 0;
  return DecodeBanked(frame + 4, frame + 4 + length) ? length : 0;
}

const uint8_t* DecodeBlockRowBanked(const uint8_t* src, int row) {
  BankedGeometry geometry;
  bool cut = false;
  return RowBanked(src, nullptr, row, &cut);
}

int CopyRowToDisplay(uint32_t start) { return CopyRow<true>(start); }
int CopyRowFromDisplay(uint32_t start) { return CopyRow<false>(start); }

void SetPage(uint16_t value) { gPageRow = value; }
void FlipPage() { gPageRow ^= 60; }

int32_t SetPitch(int32_t pitch) {
  gDestPitch = pitch;
  gRowStep = pitch - 8;
  return pitch;
}

int RealModeCall(uint8_t interrupt, uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx) {
  // Cleared every time: the host writes the registers back, SS:SP included, and a stale stack
  // would be taken for one the caller supplies.
  gRealModeRegs = {};
  gRealModeRegs.eax = eax;
  gRealModeRegs.ebx = ebx;
  gRealModeRegs.ecx = ecx;
  gRealModeRegs.edx = edx;
  return pc::DpmiSimulateRealModeInterrupt(interrupt, 0, 0, &gRealModeRegs);
}

int SetBankGranularity(uint32_t kb) {
  if (kb == 0 || 64 % kb != 0) return 0;
  gBankGranularity = kb;
  return 1;
}

int SetBank(uint16_t n) {
  gCurrentBank = n;
  const uint32_t position = (uint32_t)n * 64 / gBankGranularity;
  if (RealModeCall(kVideoInterrupt, kVbeSetWindow, 0x0000, 0, position & 0xFFFF) &&
      (uint16_t)gRealModeRegs.eax == kVbeDone)
    return 1;
  gCurrentBank = kNoBank;
  return 0;
}

void SetDisplayStartLine(uint32_t line) {
  gDisplayStartLine = line;
  ApplyDisplayStart();
}

void SetDisplayStartPixel(uint32_t pixel) { gDisplayStartPixel = pixel; }
void SetDisplayPageOffset(uint32_t lines) { gDisplayPageOffset = lines; }
void ForceDisplayStart() { gDisplayStartForce = 1; }

void ApplyDisplayStart() {
  uint32_t changed = gDisplayStartForce;
  if (gDisplayStartPixel != gAppliedStartPixel) {
    gAppliedStartPixel = gDisplayStartPixel;
    ++changed;
  }
  if (gDisplayPageOffset != gAppliedPageOffset) {
    gAppliedPageOffset = gDisplayPageOffset;
    ++changed;
  }
  if (gDisplayStartLine != gAppliedStartLine) {
    gAppliedStartLine = gDisplayStartLine;
    ++changed;
  }
  if (changed == 0) return;
  gDisplayStartForce = 0;
  const uint32_t line = (gDisplayStartLine + gDisplayPageOffset) & 0xFFFF;
  const int interrupts = pc::InterruptsEnabled();
  RealModeCall(kVideoInterrupt, kVbeDisplayStart, 0x0000, gDisplayStartPixel & 0xFFFF, line);
  pc::RestoreInterrupts(interrupts);
}
