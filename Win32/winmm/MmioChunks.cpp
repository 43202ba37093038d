// The RIFF chunk calls of mmio: descend, ascend, create, and FOURCC from a string.
#include <cctype>
#include <cstring>

#include "../testing/Faults.h"
#include "MmioInternal.h"

using namespace w32;
using namespace w32::winmm;

namespace {

// Each byte is widened to DWORD before it is shifted, so a top byte of 0x80 or more never lands in
// the sign bit of an int. The bytes 24 08 00 00 (hex) give 0x0824 on a host of either byte order.
DWORD LE32(const uint8_t* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

void PutLE32(uint8_t* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool HasForm(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

// The position after a chunk and its pad byte.
int64_t ChunkEnd(int64_t dataOffset, DWORD size) { return dataOffset + size + (size & 1); }

// Writes r only when it returns true, so the callers can leave their result variable uninitialised
// and read it only after a true return.
bool Injected(const char* call, MMRESULT& r) {
  long v;
  if (!InjectedFailure(call, &v)) return false;
  r = static_cast<MMRESULT>(v);
  return true;
}

}  // namespace

MMRESULT mmioDescend(HMMIO h, LPMMCKINFO ck, LPCMMCKINFO parent, UINT flags) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!ck) return MMSYSERR_INVALPARAM;
  MMRESULT injected;
  if (Injected("mmioDescend", injected)) return injected;
  // The search stops at the end of the parent's data. A parent with data offset 8 and size 36
  // gives 44, so a header at 36 is still read (36 + 8 = 44) and one at 37 is not.
  const int64_t limit =
      parent ? static_cast<int64_t>(parent->dwDataOffset) + parent->cksize : kMaxOffset;
  for (;;) {
    int64_t at = f->Tell();
    if (at + 8 > limit) return MMIOERR_CHUNKNOTFOUND;
    uint8_t head[8];
    LONG got = MmioReadBytes(*f, head, 8);
    if (got < 0) return MMIOERR_CANNOTREAD;
    if (got < 8) return MMIOERR_CHUNKNOTFOUND;
    FOURCC id = LE32(head);
    DWORD size = LE32(head + 4);
    FOURCC type = 0;
    // RIFF and LIST carry a form type after the size. Reading it here leaves a matched chunk
    // positioned at its first subchunk rather than at its data offset.
    if (HasForm(id)) {
      uint8_t form[4];
      got = MmioReadBytes(*f, form, 4);
      if (got < 0) return MMIOERR_CANNOTREAD;
      if (got < 4) return MMIOERR_CHUNKNOTFOUND;
      type = LE32(form);
    }
    bool match;
    // The flags are tested in this order, so MMIO_FINDCHUNK wins over the other two. With none
    // set, the chunk at the current position is taken whatever its id.
    if (flags & MMIO_FINDCHUNK)
      match = id == ck->ckid;
    else if (flags & MMIO_FINDRIFF)
      match = id == FOURCC_RIFF && type == ck->fccType;
    else if (flags & MMIO_FINDLIST)
      match = id == FOURCC_LIST && type == ck->fccType;
    else
      match = true;
    if (match) {
      // ck is both the search key and the result, and is filled only on a match. A failed search
      // leaves it as it was, though the file position may have moved.
      ck->ckid = id;
      ck->cksize = size;
      ck->fccType = type;
      ck->dwDataOffset = static_cast<DWORD>(at + 8);
      ck->dwFlags = 0;
      return MMSYSERR_NOERROR;
    }
    // Counted from the data offset, not from the current position, because the form type just read
    // is part of size. A chunk at 12 with size 5 leads to 20 + 5 + 1 = 26.
    int64_t next = ChunkEnd(at + 8, size);
    if (next > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    if (MmioSeekTo(*f, next) < 0) return MMIOERR_CANNOTSEEK;
  }
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO ck, UINT) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!ck) return MMSYSERR_INVALPARAM;
  MMRESULT injected;
  if (Injected("mmioAscend", injected)) return injected;
  if (ck->dwFlags & MMIO_DIRTY) {
    // A chunk being written: its size is what was written since its header.
    int64_t end = f->Tell();
    int64_t size = end - static_cast<int64_t>(ck->dwDataOffset);
    // The size field lies four bytes before the data, so a smaller offset would wrap in the
    // unsigned subtraction below.
    if (size < 0 || ck->dwDataOffset < 4) return MMIOERR_CANNOTSEEK;
    if (static_cast<DWORD>(size) != ck->cksize) {
      uint8_t le[4];
      PutLE32(le, static_cast<DWORD>(size));
      if (MmioSeekTo(*f, ck->dwDataOffset - 4) < 0) return MMIOERR_CANNOTSEEK;
      if (MmioWriteBytes(*f, le, 4) != 4) return MMIOERR_CANNOTWRITE;
      // Back to the end of the data, so that the pad byte follows it and does not overwrite what
      // comes after the size field.
      if (MmioSeekTo(*f, end) < 0) return MMIOERR_CANNOTSEEK;
      ck->cksize = static_cast<DWORD>(size);
    }
    // The pad is written but not counted: five data bytes leave 5 in the header and six bytes in
    // the file.
    if (size & 1) {
      const uint8_t pad = 0;
      if (MmioWriteBytes(*f, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
    }
    ck->dwFlags &= ~static_cast<DWORD>(MMIO_DIRTY);
  }
  if (MmioSeekTo(*f, ChunkEnd(ck->dwDataOffset, ck->cksize)) < 0) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO h, LPMMCKINFO ck, UINT flags) {
  MmioFile* f = MmioOf(h);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (!ck) return MMSYSERR_INVALPARAM;
  MMRESULT injected;
  if (Injected("mmioCreateChunk", injected)) return injected;
  if (flags & MMIO_CREATERIFF) ck->ckid = FOURCC_RIFF;
  if (flags & MMIO_CREATELIST) ck->ckid = FOURCC_LIST;
  int64_t at = f->Tell();
  uint8_t head[12];
  PutLE32(head, ck->ckid);
  PutLE32(head + 4, ck->cksize);
  PutLE32(head + 8, ck->fccType);
  LONG n = HasForm(ck->ckid) ? 12 : 8;
  if (MmioWriteBytes(*f, head, n) != n) return MMIOERR_CANNOTWRITE;
  // Taken at + 8 for RIFF and LIST too, so mmioAscend counts their four form type bytes in the
  // size.
  ck->dwDataOffset = static_cast<DWORD>(at + 8);
  ck->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}

// Strings shorter than four characters are padded with spaces, so "fmt" gives 'f', 'm', 't', ' '.
// A null pointer gives four spaces.
FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT flags) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; sz && i < 4 && sz[i]; ++i)
    c[i] = (flags & MMIO_TOUPPER)
               ? static_cast<char>(std::toupper(static_cast<unsigned char>(sz[i])))
               : sz[i];
  return mmioFOURCC(c[0], c[1], c[2], c[3]);
}
