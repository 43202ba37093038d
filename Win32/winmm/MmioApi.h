// winmm: multimedia file I/O (mmio) over the layer's files, with its own I/O buffer and the RIFF
// chunk calls.
//
// Files are opened through the path mapping like every other file. An open with MMIO_ALLOCBUF
// buffers its reads and writes in a buffer of MMIOINFO's cchBuffer bytes, or of the default size
// (8192 bytes; tests can change it) when none is given. The buffer can also be reached directly:
// mmioGetInfo hands out its pointers, mmioAdvance moves it on through the file (writing it out
// first when MMIO_DIRTY is set), mmioSetInfo gives the pointers back.
#pragma once

#include "../WinTypes.h"
#include "WaveApi.h"

typedef DWORD FOURCC;
typedef char* HPSTR;
struct HMMIO__ {
  int unused;
};
typedef HMMIO__* HMMIO;
typedef LRESULT(CALLBACK* LPMMIOPROC)(LPSTR lpmmioinfo, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

#define mmioFOURCC(ch0, ch1, ch2, ch3)                                              \
  ((FOURCC)(BYTE)(ch0) | ((FOURCC)(BYTE)(ch1) << 8) | ((FOURCC)(BYTE)(ch2) << 16) | \
   ((FOURCC)(BYTE)(ch3) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_DOS mmioFOURCC('D', 'O', 'S', ' ')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

#define MMIO_DEFAULTBUFFER 8192

// ---------------------------------------------------------------- errors

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)
#define MMIOERR_PATHNOTFOUND (MMIOERR_BASE + 11)
#define MMIOERR_ACCESSDENIED (MMIOERR_BASE + 12)
#define MMIOERR_SHARINGVIOLATION (MMIOERR_BASE + 13)
#define MMIOERR_NETWORKERROR (MMIOERR_BASE + 14)
#define MMIOERR_TOOMANYOPENFILES (MMIOERR_BASE + 15)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

// ---------------------------------------------------------------- flags

// mmioOpen: access (one of three), creation, buffering.
#define MMIO_RWMODE 0x00000003
#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_SHAREMODE 0x00000070
#define MMIO_COMPAT 0x00000000
#define MMIO_EXCLUSIVE 0x00000010
#define MMIO_DENYWRITE 0x00000020
#define MMIO_DENYREAD 0x00000030
#define MMIO_DENYNONE 0x00000040
#define MMIO_CREATE 0x00001000
#define MMIO_PARSE 0x00000100
#define MMIO_DELETE 0x00000200
#define MMIO_EXIST 0x00004000
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_GETTEMP 0x00020000
// MMIOINFO.dwFlags: the buffer holds bytes not yet written. MMCKINFO.dwFlags: the chunk was
// made by mmioCreateChunk and its size is fixed up by mmioAscend.
#define MMIO_DIRTY 0x10000000

// mmioDescend
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
// mmioCreateChunk
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040
// mmioFlush
#define MMIO_EMPTYBUF 0x0010
// mmioStringToFOURCC
#define MMIO_TOUPPER 0x0010

// mmioSeek origins
#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

// ---------------------------------------------------------------- records

struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  LPMMIOPROC pIOProc;
  UINT wErrorRet;  // mmioOpen: the error when the open fails
  HANDLE htask;
  // The I/O buffer, as mmioGetInfo hands it out.
  LONG cchBuffer;
  HPSTR pchBuffer;
  HPSTR pchNext;      // the next byte to read or write
  HPSTR pchEndRead;   // one past the last byte that holds file data
  HPSTR pchEndWrite;  // one past the last byte that may be written
  LONG lBufOffset;    // file offset of the buffer's first byte
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;
typedef const MMIOINFO* LPCMMIOINFO;

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;        // bytes of data, without the 8-byte header and the pad byte
  FOURCC fccType;      // form type of a RIFF or LIST chunk
  DWORD dwDataOffset;  // file offset of the data (for RIFF and LIST: of the form type)
  DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

// ---------------------------------------------------------------- calls

// Null on failure, with the error in lpmmioinfo->wErrorRet when a record is given. Only plain
// files (no I/O procedure) are handled.
HMMIO mmioOpenA(LPSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen);
#define mmioOpen mmioOpenA
// Writes the buffer out, closes the file and frees the handle (also when the write fails).
MMRESULT mmioClose(HMMIO hmmio, UINT fuClose);
// Bytes read (0 at the end of the file) or -1.
LONG mmioRead(HMMIO hmmio, HPSTR pch, LONG cch);
// Bytes written or -1.
LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch);
// The new offset from the start of the file, or -1.
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
MMRESULT mmioFlush(HMMIO hmmio, UINT fuFlush);
MMRESULT mmioGetInfo(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuInfo);
MMRESULT mmioSetInfo(HMMIO hmmio, LPCMMIOINFO pmmioinfo, UINT fuInfo);
// Replaces the buffer: pchBuffer null and cchBuffer > 0 allocates one, cchBuffer 0 leaves the
// file unbuffered; a caller's buffer stays the caller's.
MMRESULT mmioSetBuffer(HMMIO hmmio, LPSTR pchBuffer, LONG cchBuffer, UINT fuBuffer);
// fuAdvance MMIO_READ refills the buffer from the file; MMIO_WRITE writes it out when dirty. The
// buffer then starts at the current position. At the end of the file pchNext equals pchEndRead.
MMRESULT mmioAdvance(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuAdvance);
// Reads the next chunk's header, or (MMIO_FINDCHUNK, MMIO_FINDRIFF, MMIO_FINDLIST) the first
// chunk with lpck's id or form type, skipping others with their pad bytes, within the parent when
// one is given. Leaves the position at the chunk's data (after the form type for RIFF and LIST).
// MMIOERR_CHUNKNOTFOUND when the end of the file or the parent comes first.
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO pmmcki, LPCMMCKINFO pmmckiParent, UINT fuDescend);
// Leaves the chunk: a chunk made by mmioCreateChunk gets its size written from the current
// position and a pad byte when that size is odd; the position goes past the chunk and its pad.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO pmmcki, UINT fuAscend);
// Writes a chunk header (and the form type for MMIO_CREATERIFF / MMIO_CREATELIST) at the current
// position; the chunk is then MMIO_DIRTY until mmioAscend.
MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO pmmcki, UINT fuCreate);
FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT uFlags);
#define mmioStringToFOURCC mmioStringToFOURCCA
