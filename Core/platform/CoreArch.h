// gzip stream files over zlib: open, close, an exact write and an exact read; a length-prefixed
// buffer format (32-bit little-endian length, then the data) with its writer and reader; and the
// archive test tools, which compress a chosen file to ".GZ" and decompress one to ".GZX".
#pragma once

#include <cstdint>

typedef struct gzFile_s* gzFile;

// gzopen of a Windows path ("rb" or "wb"); null when it does not open.
gzFile ArchOpen(const char* path, const char* mode);
// gzclose; 1 when it succeeded, else 0 after a line on the standard error stream. The stream is
// released either way.
int ArchClose(gzFile stream);
// Exactly count bytes, or a LogErr box with the counts and 0.
int ArchWrite(const void* buffer, int32_t count, gzFile stream);
int ArchRead(void* buffer, int32_t count, gzFile stream);

// The length, then the data; reports the counts in a box, on success too.
int ArchWriteBuffer(const void* data, int32_t length, gzFile stream);
// *buffer is a locked global-heap block of *size bytes (as CORE_ALLOC_PTR gives). A longer
// buffer in the stream grows the block: the new block comes back through *buffer. *size becomes
// the stored length.
int ArchReadBuffer(void** buffer, int32_t* size, gzFile stream);
int ArchSaveBuffer(const char* path, const void* data, int32_t length);
int ArchLoadBuffer(const char* path, void** buffer, int32_t* size);

// The test tools' input file name (nothing in the program sets it) and the input size noted by
// the last ZlibUtilEncodeFile.
extern char ArchTestFileName[320];
extern int32_t ArchTestSize;
void ZlibUtilEncodeFile();
void ZlibAppDecode();
void ZlibUtilEncodeBuffer();
void ZlibAppDecodeBuffer();
