// gzip stream files, length-prefixed buffers and the archive test tools.
#include "Core/platform/CoreArch.h"

#include <zlib.h>

#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Crt.h"
#include "Windows.h"

// OutputName cuts this name at its first dot while a tool runs, so it must be filled again before
// the next run. Each tool that reports the name later takes its own copy first.
char ArchTestFileName[320];
// ZlibAppDecode takes the byte count it expects from here, because a plain gzip stream written by
// ArchWrite carries no length field of its own.
int32_t ArchTestSize = 0;

namespace {

const char kToolCaption[] = "Moorhen Games Archieve Test";

// Text beyond 511 characters is cut. The file and line passed on are those of this function, not
// of its caller.
void Report(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogErr(text, __FILE__, __LINE__);
}

// Written byte by byte, so the stored order doesn't depend on the machine: 300 (0x12C) becomes 2C
// 01 00 00.
void PutLength(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more can't run into
// a sign bit.
uint32_t GetLength(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The tools' output name: the input name up to its first dot (the input name is cut there, as
// strtok cuts it) and the new extension. False when there is no name left.
bool OutputName(char* out, size_t size, const char* extension) {
  // For "level.dat" strtok puts a terminator over the dot and the result is "level.GZ". A name
  // made only of dots has no token and gives false.
  char* token = strtok(ArchTestFileName, ".");
  if (!token) return false;
  snprintf(out, size, "%s%s", token, extension);
  return true;
}

// The size of a file opened with OpenFile.
int32_t OpenFileSize(HFILE h) {
  // The position after seeking to the end is the size. The seek back matters because ReadInputFile
  // reads from the same handle next.
  const LONG end = _llseek(h, 0, FILE_END);
  _llseek(h, 0, FILE_BEGIN);
  return end < 0 ? 0 : end;
}

// The tools give their buffers back to the heap directly, past the tracked total.
void ToolFree(void* p) {
  // The tools hold only the data pointer, so the handle that GlobalFree takes is looked up from
  // it.
  if (p) GlobalFree(GlobalHandle(p));
}

}  // namespace

// ---------------------------------------------------------------- streams

gzFile ArchOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return crt::gzopen(path, mode);
}

int ArchClose(gzFile stream) {
  // gzclose writes out what zlib still buffers, so a full disk may show only here, after every
  // gzwrite has succeeded.
  const int status = gzclose(stream);
  if (status == Z_OK) return 1;
  fprintf(stderr, "%s error: %d\n", "Close File", status);
  return 0;
}

int ArchWrite(const void* buffer, int32_t count, gzFile stream) {
  // A count of 0 skips zlib and succeeds, even without a stream. A negative count also leaves
  // written at 0, but fails the count >= 0 test below.
  const int written =
      (count > 0 && stream) ? gzwrite(stream, buffer, static_cast<unsigned>(count)) : 0;
  if (count >= 0 && written == count) return 1;
  Report("GZWRITE Failure - Wrote %d of %d bytes", written, count);
  return 0;
}

int ArchRead(void* buffer, int32_t count, gzFile stream) {
  // gzread gives -1 on an error and fewer bytes at the end of the stream; both differ from a valid
  // count and end in the report.
  const int got = (count > 0 && stream) ? gzread(stream, buffer, static_cast<unsigned>(count)) : 0;
  if (count >= 0 && got == count) return 1;
  Report("GZREAD Failure - Read %d of %d bytes", got, count);
  return 0;
}

// ---------------------------------------------------------------- length-prefixed buffers

int ArchWriteBuffer(const void* data, int32_t length, gzFile stream) {
  // The upper limit keeps length + 4 within 32 bits. A length outside the range is written as an
  // empty record, just the four length bytes.
  if (length < 0 || length > INT32_MAX - 4) length = 0;
  uint8_t field[4];
  PutLength(field, static_cast<uint32_t>(length));
  int64_t total = 0;
  if (stream) {
    const int a = gzwrite(stream, field, 4);
    if (a > 0) total += a;
    if (length > 0) {
      const int b = gzwrite(stream, data, static_cast<unsigned>(length));
      if (b > 0) total += b;
    }
  }
  const int32_t want = length + 4;
  // Ten data bytes need a total of 14. Without a stream the total stays 0, which can't match since
  // want is at least 4.
  if (total == want) {
    Report("Wrote %d bytes of %d bytes", static_cast<int32_t>(total), want);
    return 1;
  }
  Report("GZWRITE Failure - Wrote %d of %d bytes", static_cast<int32_t>(total), want);
  return 0;
}

int ArchReadBuffer(void** buffer, int32_t* size, gzFile stream) {
  if (!buffer || !size || !stream) return 0;
  uint8_t field[4];
  const int got = gzread(stream, field, 4);
  if (got != 4) {
    // Without a whole length there is nothing to read.
    Report("GZREAD Failure - Read %d of %d bytes", got < 0 ? 0 : got, 4);
    return 0;
  }
  const uint32_t stored = GetLength(field);
  // A stored length that would overflow length + 4 is marked -1 and refused before the caller's
  // block is touched.
  const int32_t length =
      stored > static_cast<uint32_t>(INT32_MAX - 4) ? -1 : static_cast<int32_t>(stored);
  Report("Buffer size %d - need %d", *size, static_cast<int32_t>(stored));
  if (length < 0) {
    Report("Allocation error - size %d", static_cast<int32_t>(stored));
    return 0;
  }
  void* target = *buffer;
  // This grows a block but doesn't make a first one: a null pointer has no handle, so it ends in
  // the allocation error even for length 0.
  if (length > *size || !target) {
    HGLOBAL h = GlobalHandle(target);
    // The lock is released first because a locked movable block can't be moved to find room.
    if (h) GlobalUnlock(h);
    HGLOBAL grown = h ? GlobalReAlloc(h, static_cast<SIZE_T>(length), GMEM_MOVEABLE) : nullptr;
    void* p = grown ? GlobalLock(grown) : nullptr;
    if (!p) {
      // A failed GlobalReAlloc leaves the old block intact; locking it again restores the state
      // the caller expects.
      if (h) GlobalLock(h);  // the caller keeps the block it gave
      Report("Allocation error - size %d", length);
      return 0;
    }
    // The caller gets the new address before the data is read, since the old one may be gone even
    // if the read then fails.
    target = p;
    *buffer = p;
  }
  int64_t total = 4;
  if (length > 0) {
    const int n = gzread(stream, target, static_cast<unsigned>(length));
    if (n > 0) total += n;
  }
  int result;
  // The total began at 4 for the length field already read, so a short data read shows as a
  // mismatch here.
  if (total == static_cast<int64_t>(length) + 4) {
    Report("Read %d bytes of %d bytes", static_cast<int32_t>(total), length + 4);
    result = 1;
  } else {
    Report("GZREAD Failure - Read %d of %d bytes", static_cast<int32_t>(total), length + 4);
    result = 0;
  }
  *size = length;
  // *size is the stored length even after a short read, and may be less than the block's room. To
  // reuse the block, pass its real room again.
  return result;
}

int ArchSaveBuffer(const char* path, const void* data, int32_t length) {
  gzFile stream = ArchOpen(path, "wb");
  if (!stream) {
    Report("Failed to open %s for writing!", path);
    return 0;
  }
  if (!ArchWriteBuffer(data, length, stream)) {
    ArchClose(stream);
    return 0;
  }
  // The result of the close is the result of the save, since the last data may be written only
  // then.
  return ArchClose(stream);
}

int ArchLoadBuffer(const char* path, void** buffer, int32_t* size) {
  gzFile stream = ArchOpen(path, "rb");
  if (!stream) {
    Report("Failed to open %s for reading!", path);
    return 0;
  }
  // On failure *buffer may already point to a grown block, so the caller must free the current
  // pointer, not a copy taken before the call.
  if (!ArchReadBuffer(buffer, size, stream)) {
    ArchClose(stream);
    return 0;
  }
  return ArchClose(stream);
}

// ---------------------------------------------------------------- archive test tools

namespace {

// Reads the whole input file into a new block; null (reported) when it cannot. size is noted,
// and with noteSize also kept in ArchTestSize before the buffer is taken.
void* ReadInputFile(int32_t* size, bool noteSize) {
  OFSTRUCT of;
  memset(&of, 0, sizeof of);
  const HFILE in = OpenFile(ArchTestFileName, &of, OF_READ);
  if (in <= 0) {
    Report("Unable to open %s", ArchTestFileName);
    return nullptr;
  }
  *size = OpenFileSize(in);
  Report("%s - File Size %d", ArchTestFileName, *size);
  if (noteSize) ArchTestSize = *size;
  void* data = CORE_ALLOC_PTR(GMEM_FIXED, *size);
  if (!data) {
    Report("Unable to allocate input buffer of size %d", *size);
    _lclose(in);
    return nullptr;
  }
  const long got = _hread(in, data, *size);
  // This box appears after a full read too; the comparison below decides whether the data is kept.
  Report("Read only %d of %d bytes from %s", static_cast<int32_t>(got), *size, ArchTestFileName);
  _lclose(in);
  if (got != *size) {
    ToolFree(data);
    return nullptr;
  }
  return data;
}

// Creates the output file and writes count bytes of data to it.
void WriteOutputFile(const char* outName, const void* data, int32_t count) {
  OFSTRUCT of;
  memset(&of, 0, sizeof of);
  // OF_CREATE empties a file that already exists under this name.
  const HFILE out = OpenFile(outName, &of, OF_CREATE);
  if (out <= 0) {
    Report("Unable to open %s", outName);
    return;
  }
  const long written = _hwrite(out, static_cast<const char*>(data), count);
  Report("Wrote only %d of %d bytes from %s", static_cast<int32_t>(written), count, outName);
  _lclose(out);
}

bool HaveInputName() {
  if (ArchTestFileName[0]) return true;
  Report("No imput file selected!");
  return false;
}

}  // namespace

void ZlibUtilEncodeFile() {
  if (!HaveInputName()) return;
  int32_t size = 0;
  void* data = ReadInputFile(&size, true);
  if (!data) return;
  char input[sizeof ArchTestFileName];
  // Copied before OutputName cuts the global, so the failure report can still show the full name.
  snprintf(input, sizeof input, "%s", ArchTestFileName);
  char outName[sizeof ArchTestFileName + 8];
  if (!OutputName(outName, sizeof outName, ".GZ")) {
    ToolFree(data);
    return;
  }
  MessageBoxA(MainWindow, outName, kToolCaption, MB_OK);
  gzFile out = ArchOpen(outName, "wb");
  if (!out) {
    Report("Failed to open output file - %s", outName);
    ToolFree(data);
    return;
  }
  if (!ArchWrite(data, size, out)) Report("ZlibUtilEncodeFile failed for input file %s", input);
  ArchClose(out);
  ToolFree(data);
}

// Unlike ZlibUtilEncodeFile, this stores the length in the stream, so ZlibAppDecodeBuffer can
// decode it without ArchTestSize, which stays unchanged.
void ZlibUtilEncodeBuffer() {
  if (!HaveInputName()) return;
  int32_t size = 0;
  void* data = ReadInputFile(&size, false);
  if (!data) return;
  char input[sizeof ArchTestFileName];
  snprintf(input, sizeof input, "%s", ArchTestFileName);
  char outName[sizeof ArchTestFileName + 8];
  if (!OutputName(outName, sizeof outName, ".GZ")) {
    ToolFree(data);
    return;
  }
  MessageBoxA(nullptr, outName, kToolCaption, MB_OK);
  if (!ArchSaveBuffer(outName, data, size))
    Report("ZlibUtilEncodeFile failed for input file %s", input);
  ToolFree(data);
}

// Run ZlibUtilEncodeFile on the same data earlier in this process, so that ArchTestSize holds the
// decompressed size.
void ZlibAppDecode() {
  if (!HaveInputName()) return;
  const int32_t size = ArchTestSize;
  void* data = CORE_ALLOC_PTR(GMEM_FIXED, size);
  if (!data) {
    Report("Unable to allocate input buffer of size %d", size);
    return;
  }
  char input[sizeof ArchTestFileName];
  snprintf(input, sizeof input, "%s", ArchTestFileName);
  gzFile in = ArchOpen(input, "rb");
  if (!in) {
    Report("Failed to open input file - %s", input);
    ToolFree(data);
    return;
  }
  const int ok = ArchRead(data, size, in);
  if (!ok) Report("ZlibAppDecode failed for input file %s", input);
  ArchClose(in);
  char outName[sizeof ArchTestFileName + 8];
  // The name is cut only after a full read; a failed decode leaves ArchTestFileName whole and
  // creates no output file.
  if (ok && OutputName(outName, sizeof outName, ".GZX")) {
    MessageBoxA(nullptr, outName, kToolCaption, MB_OK);
    WriteOutputFile(outName, data, size);
  }
  ToolFree(data);
}

void ZlibAppDecodeBuffer() {
  if (!HaveInputName()) return;
  OFSTRUCT of;
  memset(&of, 0, sizeof of);
  const HFILE in = OpenFile(ArchTestFileName, &of, OF_READ);
  if (in <= 0) {
    Report("Unable to open %s", ArchTestFileName);
    return;
  }
  const int32_t inputSize = OpenFileSize(in);
  Report("%s - File Size %d", ArchTestFileName, inputSize);
  _lclose(in);
  // Twice the compressed size is only a first guess: 3000 bytes give 6000, and ArchReadBuffer
  // grows the block if the stored length is larger. The test keeps the doubling from overflowing.
  const int32_t bufferSize = inputSize > INT32_MAX / 2 ? -1 : inputSize * 2;
  void* buffer = bufferSize >= 0 ? CORE_ALLOC_PTR(GMEM_FIXED, bufferSize) : nullptr;
  if (!buffer) {
    Report("Unable to allocate output buffer of size %d", bufferSize);
    return;
  }
  Report("Allocate output buffer of size %d", bufferSize);
  memset(buffer, 0, static_cast<size_t>(bufferSize));
  char input[sizeof ArchTestFileName];
  snprintf(input, sizeof input, "%s", ArchTestFileName);
  // Goes in as the room in the buffer and comes back as the stored length, which is the count
  // written to the output file.
  int32_t length = bufferSize;
  if (!ArchLoadBuffer(input, &buffer, &length)) {
    ToolFree(buffer);
    return;
  }
  char outName[sizeof ArchTestFileName + 8];
  if (OutputName(outName, sizeof outName, ".GZX")) {
    MessageBoxA(nullptr, outName, kToolCaption, MB_OK);
    WriteOutputFile(outName, buffer, length);
  }
  ToolFree(buffer);
}
