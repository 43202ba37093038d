// RIFF WAVE files through the multimedia file I/O (mmio) functions: an incremental reader (open
// and check, find the sample data, read it piecewise, close), a whole-file loader, and a writer
// that can carry over the "DISP" and "plst" chunks of another file.
//
// The reader accepts a "RIFF" file of form "WAVE" with a "fmt " chunk of at least 16 bytes and a
// "data" chunk, wherever they lie among the other chunks. The writer produces, for PCM:
//   0 "RIFF" size "WAVE"   12 "fmt " 16 and the format record   36 "fact" 4 and the sample count
//   48 "data" size and the samples.
// Format records and loaded data are fixed blocks of the Windows global heap; whoever receives
// one frees it with GlobalFree. Every operation returns 0 for success or one of the codes below
// (or an mmio error passed through unchanged) and reports nothing.
#pragma once

#include <cstdint>

#include "MMSystem.h"
#include "Windows.h"

enum WaveResult : int {
  WAV_ERR_NOMEM = 0xE000,        // no memory for the format record or the data
  WAV_ERR_CANNOT_OPEN = 0xE100,  // the file does not open for reading
  WAV_ERR_NOT_WAVE = 0xE101,     // not "RIFF"/"WAVE", "fmt " below 16 bytes, extra bytes short
  WAV_ERR_CANNOT_READ = 0xE102,  // the format record or its extra count short; input not positioned
  WAV_ERR_CORRUPTED = 0xE103,    // the "data" chunk ran out although more was asked for
  WAV_ERR_CANNOT_WRITE =
      0xE104,               // the file cannot be created, or the "fmt " or "fact" write failed
  WAV_ERR_BUFFER_STATE = 1  // the read cannot take the mmio buffer state
};

// Opens the file for buffered reading, checks it and reads its format; on success the file stays
// open just after the "fmt " chunk. On failure both outputs are null and the file is closed.
int WavOpenRead(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff);
// Finds the "data" chunk from the start of the RIFF's sub-chunks; its size is then the whole data.
int WavSeekData(HMMIO* file, MMCKINFO* data, MMCKINFO* riff);
// Reads up to `wanted` bytes, no more than the data chunk has left (its size counts down, also
// when the read fails). *read is the count, 0 on failure.
int WavReadData(HMMIO file, UINT wanted, BYTE* destination, MMCKINFO* data, UINT* read);
// Frees the format and closes the file, nulling both; nothing for a stream already closed.
int WavCloseRead(HMMIO* file, WAVEFORMATEX** format);
// Loads a whole file: its format and the bytes of its "data" chunk (never more than the file
// holds). The third argument is not used.
int WavLoadFile(const char* path, UINT* size, DWORD* unused, WAVEFORMATEX** format, BYTE** data);

// Creates (or empties) the file with its RIFF, "fmt " and "fact" chunks. A failure closes and
// removes the file and leaves *file null.
int WavCreate(const char* path, HMMIO* file, const WAVEFORMATEX* format, MMCKINFO* fmt,
              MMCKINFO* riff);
// Starts the "data" chunk and takes the mmio buffer state for direct writing.
int WavStartWrite(HMMIO* file, MMCKINFO* data, MMIOINFO* info);
// Copies the bytes into the mmio buffer, flushing it whenever it fills. *written is the count.
int WavWriteData(HMMIO file, UINT count, const BYTE* source, MMCKINFO* data, UINT* written,
                 MMIOINFO* info);
// Fixes the chunk sizes, writes the sample count into "fact" and closes the file (0 at once when
// it is not open).
int WavCloseWrite(HMMIO* file, MMCKINFO* data, MMCKINFO* riff, MMIOINFO* info, DWORD samples);
// Copies the input's "DISP" and "plst" chunks into the output; the input is left at the start of
// its RIFF's sub-chunks.
int WavCopyExtraChunks(HMMIO* input, MMCKINFO* chunk, MMCKINFO* inputRiff, HMMIO* output);
// Copies one chunk whose header was just found in the input: 1, or 0 on failure.
int WavCopyChunk(HMMIO input, HMMIO output, const MMCKINFO* chunk);
// Writes a whole file; a failure removes it.
int WavSaveFile(const char* path, UINT bytes, DWORD samples, const WAVEFORMATEX* format,
                const BYTE* data);
