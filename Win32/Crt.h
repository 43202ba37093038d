// The part of the Microsoft C run-time library the engine uses where it differs from the host's:
// path splitting, case-blind strings, the _open family and stdio streams on Windows paths (with
// text mode: CR LF reads as LF and LF writes as CR LF, Ctrl-Z ends a file read in text mode;
// binary mode leaves bytes alone), zlib's gzopen on Windows paths, and the Microsoft generator
// behind rand.
//
// Names that exist in the host library live in namespace crt. Engine code is built with
// Core/EngineRules.h, which renames fopen, rand and srand into names that do not exist: the
// inline wrappers below are renamed together with every call of crt::fopen, crt::rand and
// crt::srand, so those still compile there, while a bare fopen() or rand() does not.
#pragma once

#include <cstdarg>
#include <cstddef>

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Splits a path by the Microsoft rules: drive "X:", folder up to the last separator (either
// kind, kept), name, and extension from the last dot of the last component (dot kept). Any out
// argument may be null; each is filled up to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// The reverse of _splitpath, into a buffer of _MAX_PATH bytes.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
char* _strupr(char* s);
char* _strlwr(char* s);
// Compares as the Microsoft library does: both sides folded to lower case.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#define _O_RAW _O_BINARY
#define _S_IWRITE 0x0080
#define _S_IREAD 0x0100

// Descriptors of the run-time library's own (3 and up), on Windows paths; text mode unless
// _O_BINARY. -1 on failure.
int _open(const char* path, int oflag, ...);
int _close(int fd);
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);
long _lseek(int fd, long offset, int origin);
long _filelength(int fd);
// 0 when the path exists (mode 0) or grants the access asked (2 write, 4 read, 6 both).
int _access(const char* path, int mode);

struct gzFile_s;  // zlib's gzip stream (gzFile)

namespace crt {

// A stream of our own over a Windows path.
struct FILE;

FILE* CrtFopen(const char* path, const char* mode);
int CrtRand();
void CrtSrand(unsigned int seed);
gzFile_s* CrtGzopen(const char* path, const char* mode);

inline FILE* fopen(const char* path, const char* mode) { return CrtFopen(path, mode); }
// x = x * 214013 + 2531011; the result is bits 16 to 30 of x. The seed starts at 1.
inline int rand() { return CrtRand(); }
inline void srand(unsigned int seed) { CrtSrand(seed); }
// zlib's gzopen as it runs over the Microsoft library: the path goes through the drive map, and a
// file it makes is news to the path lookups and the effect log. The mode is gzopen's ("rb",
// "wb9", "ab"); null with errno set when the file does not open. Closed with gzclose.
inline gzFile_s* gzopen(const char* path, const char* mode) { return CrtGzopen(path, mode); }
// The largest value rand gives (the Microsoft library's RAND_MAX).
constexpr int kRandMax = 0x7fff;

int fclose(FILE* f);
size_t fread(void* buffer, size_t size, size_t count, FILE* f);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* f);
char* fgets(char* buffer, int size, FILE* f);
int fgetc(FILE* f);
int ungetc(int c, FILE* f);
int fputc(int c, FILE* f);
int fputs(const char* s, FILE* f);
int fprintf(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* f, const char* format, va_list args);
int fscanf(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int vfscanf(FILE* f, const char* format, va_list args);
// Positions are byte offsets in the file, in text mode too.
int fseek(FILE* f, long offset, int origin);
long ftell(FILE* f);
void rewind(FILE* f);
int feof(FILE* f);
int ferror(FILE* f);
void clearerr(FILE* f);
int fflush(FILE* f);

}  // namespace crt
