// RIFF WAVE files through mmio.
#include "Core/sound/Wave.h"

#include "Core/platform/Log.h"

namespace {

// mmioFOURCC puts the first letter in the lowest byte, the order in which a chunk id lies in the
// file, so these compare directly with ckid and fccType.
const FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
const FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');
const FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
const FOURCC kDisp = mmioFOURCC('D', 'I', 'S', 'P');
const FOURCC kPlst = mmioFOURCC('p', 'l', 's', 't');

// A record up to and including wBitsPerSample. Other formats go on with the two bytes of cbSize,
// which makes 18.
enum { PCM_RECORD_BYTES = 16 };

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  // Each byte is widened before its shift; p[3] << 24 as a plain int could run into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The extra bytes of a format record follow the record in its block.
BYTE* ExtraBytes(WAVEFORMATEX* f) { return reinterpret_cast<BYTE*>(f) + sizeof(WAVEFORMATEX); }
const BYTE* ExtraBytes(const WAVEFORMATEX* f) {
  return reinterpret_cast<const BYTE*>(f) + sizeof(WAVEFORMATEX);
}

// The bytes of the file from the current position to its end; the position stays. -1 when the
// file cannot be positioned.
int64_t BytesLeft(HMMIO h) {
  const LONG here = mmioSeek(h, 0, SEEK_CUR);
  const LONG end = mmioSeek(h, 0, SEEK_END);
  // Callers go on reading from where they were, so the trip to the end must be undone before
  // returning.
  mmioSeek(h, here, SEEK_SET);
  return here < 0 || end < here ? -1 : static_cast<int64_t>(end) - here;
}

// mmioOpenA takes a non-const name, hence the cast.
HMMIO OpenFile(const char* path, DWORD flags) {
  return mmioOpenA(const_cast<LPSTR>(path), nullptr, flags);
}

}  // namespace

int WavOpenRead(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff) {
  *file = nullptr;
  *format = nullptr;
  HMMIO h = OpenFile(path, MMIO_ALLOCBUF | MMIO_READ);
  if (!h) return WAV_ERR_CANNOT_OPEN;
  WAVEFORMATEX* f = nullptr;
  int r = 0;
  MMCKINFO fmt{};
  uint8_t record[PCM_RECORD_BYTES];
  uint16_t extra = 0;
  // With no parent and no search flag this takes the first chunk of the file, whatever it is, so
  // the id and form type are checked next.
  if ((r = mmioDescend(h, riff, nullptr, 0)) != 0) goto fail;
  if (riff->ckid != kRiff || riff->fccType != kWave) {
    r = WAV_ERR_NOT_WAVE;
    goto fail;
  }
  fmt.ckid = kFmt;
  if ((r = mmioDescend(h, &fmt, riff, MMIO_FINDCHUNK)) != 0) goto fail;
  if (fmt.cksize < PCM_RECORD_BYTES) {
    r = WAV_ERR_NOT_WAVE;
    goto fail;
  }
  if (mmioRead(h, reinterpret_cast<HPSTR>(record), PCM_RECORD_BYTES) != PCM_RECORD_BYTES) {
    r = WAV_ERR_CANNOT_READ;
    goto fail;
  }
  // PCM keeps extra at 0 even when its chunk is longer than 16 bytes; the mmioAscend below skips
  // the rest. For other formats the count must be known before the block is allocated, since
  // record and extra bytes share one block.
  if (Le16(record) != WAVE_FORMAT_PCM) {
    uint8_t count[2];
    if (mmioRead(h, reinterpret_cast<HPSTR>(count), 2) != 2) {
      r = WAV_ERR_CANNOT_READ;
      goto fail;
    }
    extra = Le16(count);
  }
  f = static_cast<WAVEFORMATEX*>(GlobalAlloc(GMEM_FIXED, sizeof(WAVEFORMATEX) + extra));
  if (!f) {
    r = WAV_ERR_NOMEM;
    goto fail;
  }
  f->wFormatTag = Le16(record);
  f->nChannels = Le16(record + 2);
  f->nSamplesPerSec = Le32(record + 4);
  f->nAvgBytesPerSec = Le32(record + 8);
  f->nBlockAlign = Le16(record + 12);
  f->wBitsPerSample = Le16(record + 14);
  f->cbSize = extra;
  if (extra != 0 && mmioRead(h, reinterpret_cast<HPSTR>(ExtraBytes(f)), extra) != extra) {
    r = WAV_ERR_NOT_WAVE;
    goto fail;
  }
  // Moves to the end of the chunk however much of it was read. The outputs are set only after
  // this, so every failure leaves them null.
  if ((r = mmioAscend(h, &fmt, 0)) != 0) goto fail;
  *file = h;
  *format = f;
  return 0;

fail:
  // f is still null when the failure came before the allocation.
  if (f) GlobalFree(f);
  mmioClose(h, 0);
  return r;
}

int WavSeekData(HMMIO* file, MMCKINFO* data, MMCKINFO* riff) {
  // dwDataOffset points at the form type, and 4 more bytes skip "WAVE": for a RIFF at offset 0
  // that is 8 + 4 = 12. MMIO_FINDCHUNK searches forward from the current position, so without this
  // seek a "data" chunk lying before "fmt " would be missed.
  mmioSeek(*file, static_cast<LONG>(riff->dwDataOffset + 4), SEEK_SET);
  data->ckid = kData;
  return mmioDescend(*file, data, riff, MMIO_FINDCHUNK);
}

// Copies straight out of the mmio buffer: mmioGetInfo takes its pointers, mmioAdvance refills it,
// and mmioSetInfo hands the pointers back.
int WavReadData(HMMIO file, UINT wanted, BYTE* destination, MMCKINFO* data, UINT* read) {
  *read = 0;
  MMIOINFO info{};
  if (mmioGetInfo(file, &info, 0) != 0) return WAV_ERR_BUFFER_STATE;
  const UINT n = wanted < data->cksize ? wanted : data->cksize;
  data->cksize -= n;
  int r = 0;
  UINT done = 0;
  while (done < n) {
    // The buffer is used up. If it is still empty after the refill, the file has ended before the
    // chunk did.
    if (info.pchNext == info.pchEndRead) {
      if ((r = mmioAdvance(file, &info, MMIO_READ)) != 0) break;
      if (info.pchNext == info.pchEndRead) {
        r = WAV_ERR_CORRUPTED;
        break;
      }
    }
    // With 5000 bytes wanted and 3000 left in the buffer, the first pass takes 3000 and, after a
    // refill, the next takes at most 2000.
    UINT take = static_cast<UINT>(info.pchEndRead - info.pchNext);
    if (take > n - done) take = n - done;
    memcpy(destination + done, info.pchNext, take);
    info.pchNext += take;
    done += take;
  }
  // The buffer state goes back in every case, so that the file stays usable.
  const int put = mmioSetInfo(file, &info, 0);
  if (r != 0) return r;
  if (put != 0) return put;
  *read = n;
  return 0;
}

int WavCloseRead(HMMIO* file, WAVEFORMATEX** format) {
  if (*format) GlobalFree(*format);
  *format = nullptr;
  if (*file) mmioClose(*file, 0);
  *file = nullptr;
  return 0;
}

int WavLoadFile(const char* path, UINT* size, DWORD*, WAVEFORMATEX** format, BYTE** data) {
  *data = nullptr;
  *format = nullptr;
  *size = 0;
  HMMIO h = nullptr;
  MMCKINFO riff{}, chunk{};
  UINT got = 0;
  int r = WavOpenRead(path, &h, format, &riff);
  if (r == 0) r = WavSeekData(&h, &chunk, &riff);
  if (r == 0) {
    // A chunk that claims more than the file holds gets only what is there.
    const int64_t left = BytesLeft(h);
    // A chunk claiming 1000 bytes with 600 left in the file is cut to 600. When the position is
    // unknown (-1) the claimed size stands.
    if (left >= 0 && chunk.cksize > left) chunk.cksize = static_cast<DWORD>(left);
    *data = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, chunk.cksize));
    if (!*data) r = WAV_ERR_NOMEM;
  }
  // The size is passed by value as the wanted count, so the countdown of chunk.cksize inside the
  // call does not affect it.
  if (r == 0) r = WavReadData(h, chunk.cksize, *data, &chunk, &got);
  if (r == 0) {
    *size = got;
    // Only the file is closed here; the format and data blocks now belong to the caller.
    mmioClose(h, 0);
    return 0;
  }
  if (*data) GlobalFree(*data);
  if (*format) GlobalFree(*format);
  *data = nullptr;
  *format = nullptr;
  if (h) mmioClose(h, 0);
  return r;
}

int WavCreate(const char* path, HMMIO* file, const WAVEFORMATEX* format, MMCKINFO* fmt,
              MMCKINFO* riff) {
  *file = OpenFile(path, MMIO_ALLOCBUF | MMIO_READWRITE | MMIO_CREATE);
  if (!*file) return WAV_ERR_CANNOT_WRITE;
  HMMIO h = *file;
  const bool pcm = format->wFormatTag == WAVE_FORMAT_PCM;
  const LONG extra = pcm ? 0 : format->cbSize;
  // PCM writes only the first 16 bytes of the record; other formats write all 18 and then their
  // extra bytes.
  const LONG recordBytes = pcm ? PCM_RECORD_BYTES : 18;
  uint8_t record[18];
  uint8_t placeholder[4];
  int r = 0;
  Put16(record, format->wFormatTag);
  Put16(record + 2, format->nChannels);
  Put32(record + 4, format->nSamplesPerSec);
  Put32(record + 8, format->nAvgBytesPerSec);
  Put16(record + 12, format->nBlockAlign);
  Put16(record + 14, format->wBitsPerSample);
  Put16(record + 16, static_cast<uint16_t>(extra));
  Put32(placeholder, 0xFFFFFFFFu);
  riff->fccType = kWave;
  riff->cksize = 0;
  if ((r = mmioCreateChunk(h, riff, MMIO_CREATERIFF)) != 0) goto fail;
  fmt->ckid = kFmt;
  // Only a first estimate for formats other than PCM. With a cbSize of 32, 18 + 32 = 50 bytes are
  // written, and mmioAscend corrects the stored size to match.
  fmt->cksize = PCM_RECORD_BYTES;
  if ((r = mmioCreateChunk(h, fmt, 0)) != 0) goto fail;
  if (mmioWrite(h, reinterpret_cast<const char*>(record), recordBytes) != recordBytes ||
      (extra != 0 &&
       mmioWrite(h, reinterpret_cast<const char*>(ExtraBytes(format)), extra) != extra)) {
    r = WAV_ERR_CANNOT_WRITE;
    goto fail;
  }
  if ((r = mmioAscend(h, fmt, 0)) != 0) goto fail;
  // The same chunk structure now serves "fact"; its size of 0 becomes 4 on ascending.
  fmt->ckid = kFact;
  fmt->cksize = 0;
  if ((r = mmioCreateChunk(h, fmt, 0)) != 0) goto fail;
  if (mmioWrite(h, reinterpret_cast<const char*>(placeholder), 4) != 4 ||
      mmioAscend(h, fmt, 0) != 0) {
    r = WAV_ERR_CANNOT_WRITE;
    goto fail;
  }
  return 0;

fail:
  // Half a file is of no use to anyone: it goes.
  mmioClose(h, 0);
  *file = nullptr;
  DeleteFileA(path);
  return r;
}

int WavStartWrite(HMMIO* file, MMCKINFO* data, MMIOINFO* info) {
  data->ckid = kData;
  data->cksize = 0;
  int r = mmioCreateChunk(*file, data, 0);
  if (r != 0) return r;
  // From here on the caller's info holds the live buffer pointers. Other mmio calls on this file
  // must wait until WavCloseWrite has given them back with mmioSetInfo.
  return mmioGetInfo(*file, info, 0);
}

int WavWriteData(HMMIO file, UINT count, const BYTE* source, MMCKINFO*, UINT* written,
                 MMIOINFO* info) {
  *written = 0;
  while (*written < count) {
    if (info->pchNext == info->pchEndWrite) {
      // Without the dirty flag mmioAdvance would reuse the buffer and drop its contents instead of
      // writing them out.
      info->dwFlags |= MMIO_DIRTY;
      const int r = mmioAdvance(file, info, MMIO_WRITE);
      if (r != 0) return r;
    }
    UINT take = static_cast<UINT>(info->pchEndWrite - info->pchNext);
    if (take > count - *written) take = count - *written;
    memcpy(info->pchNext, source + *written, take);
    info->pchNext += take;
    *written += take;
  }
  return 0;
}

int WavCloseWrite(HMMIO* file, MMCKINFO* data, MMCKINFO* riff, MMIOINFO* info, DWORD samples) {
  if (!*file) return 0;
  HMMIO h = *file;
  // The last, partly filled buffer has not been through mmioAdvance, so it is marked here or its
  // samples would be lost.
  info->dwFlags |= MMIO_DIRTY;
  int r = mmioSetInfo(h, info, 0);
  // Ascending corrects the stored sizes, inner chunk first: the RIFF size must cover the finished
  // "data" chunk.
  if (r == 0) r = mmioAscend(h, data, 0);
  if (r == 0) r = mmioAscend(h, riff, 0);
  if (r == 0) {
    mmioSeek(h, 0, SEEK_SET);
    // Descending again fills riff with the final size, which bounds the search for "fact".
    r = mmioDescend(h, riff, nullptr, 0);
  }
  if (r == 0) {
    // The placeholder of the sample count gets the real one; a file without "fact" is no error.
    MMCKINFO fact{};
    fact.ckid = kFact;
    if (mmioDescend(h, &fact, riff, MMIO_FINDCHUNK) == 0) {
      uint8_t count[4];
      Put32(count, samples);
      mmioWrite(h, reinterpret_cast<const char*>(count), 4);
      mmioAscend(h, &fact, 0);
    }
    r = mmioAscend(h, riff, 0);
  }
  // The file is closed on errors too, and the null handle keeps WavSaveFile from closing it twice.
  mmioClose(h, 0);
  *file = nullptr;
  return r;
}

// For the output this belongs between WavCreate and WavStartWrite, while no chunk is open there
// except the RIFF itself and the buffer is not yet written directly.
int WavCopyExtraChunks(HMMIO* input, MMCKINFO* chunk, MMCKINFO* inputRiff, HMMIO* output) {
  const LONG start = static_cast<LONG>(inputRiff->dwDataOffset + 4);
  if (mmioSeek(*input, start, SEEK_SET) == -1) return WAV_ERR_CANNOT_READ;
  // cksize counts from the form type, so a RIFF at offset 0 with size 92 ends at 8 + 92 = 100. The
  // 64-bit sum cannot wrap.
  const uint64_t riffEnd = static_cast<uint64_t>(inputRiff->dwDataOffset) + inputRiff->cksize;
  while (mmioDescend(*input, chunk, inputRiff, 0) == 0) {
    if (static_cast<uint64_t>(chunk->dwDataOffset) + chunk->cksize > riffEnd) break;
    // The result is ignored: a chunk that fails to copy does not stop the walk, and mmioAscend
    // leaves it wherever the reading stopped.
    if (chunk->ckid == kDisp || chunk->ckid == kPlst) WavCopyChunk(*input, *output, chunk);
    // A chunk that cannot be left would be found again and again.
    if (mmioAscend(*input, chunk, 0) != 0) break;
  }
  mmioSeek(*input, start, SEEK_SET);
  return 0;
}

int WavCopyChunk(HMMIO input, HMMIO output, const MMCKINFO* chunk) {
  // A chunk that claims more than the input holds cannot be copied: no buffer is taken for it.
  if (chunk->cksize > BytesLeft(input)) return 0;
  const LONG size = static_cast<LONG>(chunk->cksize);
  char* buffer = static_cast<char*>(CORE_ALLOC_PTR(GMEM_ZEROINIT, size));
  if (!buffer) return 0;
  MMCKINFO out{};
  out.ckid = chunk->ckid;
  out.cksize = chunk->cksize;
  // The steps run in order and the first failure skips the rest; the buffer is released either
  // way.
  const bool ok = mmioCreateChunk(output, &out, 0) == 0 && mmioRead(input, buffer, size) == size &&
                  mmioWrite(output, buffer, size) == size && mmioAscend(output, &out, 0) == 0;
  CORE_FREE_PTR(buffer);
  return ok ? 1 : 0;
}

int WavSaveFile(const char* path, UINT bytes, DWORD samples, const WAVEFORMATEX* format,
                const BYTE* data) {
  HMMIO h = nullptr;
  MMCKINFO fmt{}, riff{}, chunk{};
  MMIOINFO info{};
  UINT written = 0;
  int r = WavCreate(path, &h, format, &fmt, &riff);
  // WavCreate has already closed and removed its file when it fails.
  if (r != 0) return r;
  r = WavStartWrite(&h, &chunk, &info);
  if (r == 0) r = WavWriteData(h, bytes, data, &chunk, &written, &info);
  if (r == 0) r = WavCloseWrite(&h, &chunk, &riff, &info, samples);
  if (r != 0) {
    // The handle is still set only when starting or writing the data failed; WavCloseWrite nulls
    // it itself. Closing comes before the deletion, as Windows may refuse to delete an open file.
    if (h) mmioClose(h, 0);
    DeleteFileA(path);
  }
  return r;
}
