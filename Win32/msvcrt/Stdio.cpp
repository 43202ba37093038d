// Streams of our own over Windows paths. Text mode (the default, as in the Microsoft library):
// CR LF reads as LF, a Ctrl-Z ends what can be read, LF is written as CR LF. Binary mode passes
// bytes through. Positions are byte offsets in the file in both modes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "../Crt.h"
#include "../services/HostFile.h"
#include "CrtInternal.h"

namespace crt {

// A stream over one host descriptor, with read-ahead in rbuf and pending output in wbuf. While
// reading, the host offset is rlen - rpos bytes past what the caller has been given; Tell,
// WritePrepare and fseek correct for that.
struct FILE {
  int fd = -1;
  bool text = true;
  bool canRead = false, canWrite = false;
  bool eof = false, err = false;
  bool ctrlZ = false;  // a text-mode read met Ctrl-Z
  char rbuf[4096];
  size_t rpos = 0, rlen = 0;  // raw bytes read ahead
  std::string wbuf;           // raw bytes to write
  int unget = -1;             // a character pushed back
  // Needed because a '\n' pushed back may stand for two bytes, CR LF, and positions count file
  // bytes.
  int ungetRaw = 0;           // how many file bytes it stood for
  int lastRaw = 1;            // file bytes behind the last character read
};

namespace {

bool Flush(FILE* f) {
  bool ok = w32::host::WriteFull(f->fd, f->wbuf.data(), f->wbuf.size()) ==
            static_cast<long long>(f->wbuf.size());
  if (!ok) f->err = true;
  // The buffer is emptied even on failure, so the unwritten bytes are dropped and not tried again;
  // err records the loss.
  f->wbuf.clear();
  return ok;
}

// Overwrites rbuf, so it may be called only once all of it is consumed. False means end of file or
// an error, and only the error sets err.
bool Refill(FILE* f) {
  long long r = w32::host::ReadSome(f->fd, f->rbuf, sizeof f->rbuf);
  f->rpos = 0;
  f->rlen = r > 0 ? static_cast<size_t>(r) : 0;
  if (r < 0) f->err = true;
  return r > 0;
}

bool ReadPrepare(FILE* f) {
  if (!f->canRead) {
    f->err = true;
    errno = EBADF;
    return false;
  }
  // Pending output goes out first, so that the read starts at the host offset after it.
  if (!f->wbuf.empty()) return Flush(f);
  return true;
}

// Leaves reading: the file position goes back to the first byte not yet delivered.
bool WritePrepare(FILE* f) {
  if (!f->canWrite) {
    f->err = true;
    errno = EBADF;
    return false;
  }
  // With 4096 bytes read ahead and 10 delivered, the offset goes back 4086, plus 2 if a CR LF
  // newline was pushed back.
  off_t back = static_cast<off_t>(f->rlen - f->rpos) + (f->unget >= 0 ? f->ungetRaw : 0);
  if (back) ::lseek(f->fd, -back, SEEK_CUR);
  f->rpos = f->rlen = 0;
  f->unget = -1;
  return true;
}

int RawGet(FILE* f) {
  if (f->rpos == f->rlen && !Refill(f)) return EOF;
  return static_cast<unsigned char>(f->rbuf[f->rpos++]);
}

int RawPeek(FILE* f) {
  if (f->rpos == f->rlen && !Refill(f)) return EOF;
  return static_cast<unsigned char>(f->rbuf[f->rpos]);
}

// Delivers one character after text translation; the text-mode reads and the scanner go through
// here. A pushed-back character comes first, even when the stream stands at a Ctrl-Z.
int Get(FILE* f) {
  if (f->unget >= 0) {
    int c = f->unget;
    f->unget = -1;
    f->lastRaw = f->ungetRaw;
    return c;
  }
  if (f->ctrlZ) {
    f->eof = true;
    return EOF;
  }
  int c = RawGet(f);
  if (c == EOF) {
    f->eof = true;
    return EOF;
  }
  f->lastRaw = 1;
  if (f->text) {
    if (c == 0x1A) {
      --f->rpos;  // the Ctrl-Z stays where it is; nothing after it is read
      f->ctrlZ = true;
      f->eof = true;
      return EOF;
    }
    // The peek may refill the buffer, which is harmless because the CR is already held in c. A CR
    // without an LF after it is delivered as it is.
    if (c == '\r' && RawPeek(f) == '\n') {
      ++f->rpos;
      f->lastRaw = 2;
      return '\n';
    }
  }
  return c;
}

long long Tell(FILE* f) {
  off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  if (at < 0) return -1;
  // Host offset 4096 with 4096 bytes buffered and 10 consumed gives 10; pending output counts as
  // already written.
  long long pos = static_cast<long long>(at) - static_cast<long long>(f->rlen - f->rpos) +
                  static_cast<long long>(f->wbuf.size());
  if (f->unget >= 0) pos -= f->ungetRaw;
  // A character pushed back at the very start would give -1, so the position is held at 0.
  return pos < 0 ? 0 : pos;
}

bool Put(FILE* f, const char* data, size_t n) {
  if (!WritePrepare(f)) return false;
  if (!f->text) {
    f->wbuf.append(data, n);
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (data[i] == '\n') f->wbuf += '\r';
      f->wbuf += data[i];
    }
  }
  // Output collects until 4096 bytes are pending, so a write error may surface only in a later
  // call, or in fclose.
  if (f->wbuf.size() >= 4096) return Flush(f);
  return true;
}

// fscanf runs the host's scanner over a read-only view of our stream. The view is unbuffered, so
// the scanner holds back at most the one character it pushed back, which returns to our stream.
struct ScanView {
  FILE* f;
  bool stop;
};

ssize_t ScanRead(void* cookie, char* buf, size_t size) {
  ScanView* v = static_cast<ScanView*>(cookie);
  // Once stop is set the host stream can take nothing more from ours, so it can only return what
  // it pushed back itself.
  if (v->stop || size == 0) return 0;
  int c = Get(v->f);
  if (c == EOF) return 0;
  buf[0] = static_cast<char>(c);
  // One character at a time, so the scanner cannot take input past the point where it stops.
  return 1;
}

}  // namespace

FILE* CrtFopen(const char* path, const char* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  int flags;
  bool rd = false, wr = false;
  switch (mode[0]) {
    case 'r':
      flags = O_RDONLY;
      rd = true;
      break;
    case 'w':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      wr = true;
      break;
    case 'a':
      flags = O_WRONLY | O_CREAT | O_APPEND;
      wr = true;
      break;
    default: errno = EINVAL; return nullptr;
  }
  bool text = true;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') {
      // Only the access mode changes: "w+" still creates and truncates, "a+" still appends.
      flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
      rd = wr = true;
    } else if (*m == 'b') {
      text = false;
    } else if (*m == 't') {
      text = true;
    }
  }
  int fd = OpenWindowsPath(path, flags, 0666);
  if (fd < 0) return nullptr;
  FILE* f = new (std::nothrow) FILE;
  if (!f) {
    ::close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  f->fd = fd;
  f->text = text;
  f->canRead = rd;
  f->canWrite = wr;
  return f;
}

int fclose(FILE* f) {
  if (!f) return EOF;
  // Pending output must be written while the descriptor is open. The stream is freed even when
  // this or the close fails, so it must not be used again after either result.
  bool ok = Flush(f);
  if (::close(f->fd) != 0) ok = false;
  delete f;
  return ok ? 0 : EOF;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* f) {
  if (!f || !buffer || size == 0 || count == 0 || !ReadPrepare(f)) return 0;
  // Guards the product below against wrapping round.
  if (count > static_cast<size_t>(-1) / size) return 0;
  size_t want = size * count, done = 0;
  char* out = static_cast<char*>(buffer);
  if (!f->text) {
    // The binary path copies straight from rbuf and bypasses Get, so it must take the pushed-back
    // character itself.
    if (f->unget >= 0 && done < want) {
      out[done++] = static_cast<char>(f->unget);
      f->unget = -1;
    }
    while (done < want) {
      if (f->rpos == f->rlen && !Refill(f)) {
        f->eof = f->eof || !f->err;
        break;
      }
      size_t n = f->rlen - f->rpos;
      if (n > want - done) n = want - done;
      std::memcpy(out + done, f->rbuf + f->rpos, n);
      f->rpos += n;
      done += n;
    }
  } else {
    while (done < want) {
      int c = Get(f);
      if (c == EOF) break;
      out[done++] = static_cast<char>(c);
    }
  }
  // Only whole items count: 10 bytes read with size 4 give 2, though all 10 are consumed.
  return done / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* f) {
  if (!f || !buffer || size == 0 || count == 0) return 0;
  if (count > static_cast<size_t>(-1) / size) return 0;
  // All or nothing: a failed flush returns 0 even if part of the data reached the file.
  return Put(f, static_cast<const char*>(buffer), size * count) ? count : 0;
}

char* fgets(char* buffer, int size, FILE* f) {
  if (!f || !buffer || size <= 0) return nullptr;
  if (size == 1) {
    buffer[0] = '\0';
    return buffer;
  }
  if (!ReadPrepare(f)) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = Get(f);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // The buffer is left untouched when nothing was read; a last line without a newline is still
  // returned.
  if (n == 0) return nullptr;
  buffer[n] = '\0';
  return buffer;
}

int fgetc(FILE* f) {
  if (!f || !ReadPrepare(f)) return EOF;
  return Get(f);
}

int ungetc(int c, FILE* f) {
  // One character of push-back is held; a second is refused until the first is read or dropped.
  if (!f || c == EOF || f->unget >= 0) return EOF;
  f->unget = static_cast<unsigned char>(c);
  // Assumes the character is the one last read, so that its width in file bytes is right.
  f->ungetRaw = f->lastRaw;
  f->eof = false;
  return f->unget;
}

int fputc(int c, FILE* f) {
  if (!f) return EOF;
  char ch = static_cast<char>(c);
  // Returned unsigned, so that byte 0xFF gives 255 and not EOF.
  return Put(f, &ch, 1) ? static_cast<unsigned char>(ch) : EOF;
}

int fputs(const char* s, FILE* f) {
  if (!f || !s) return EOF;
  return Put(f, s, std::strlen(s)) ? 0 : EOF;
}

int vfprintf(FILE* f, const char* format, va_list args) {
  if (!f || !format) return -1;
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, and uses up its argument list, hence the copy. The result is the
  // length before LF becomes CR LF.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return -1;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  return Put(f, text.data(), static_cast<size_t>(n)) ? n : -1;
}

int fprintf(FILE* f, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(f, format, ap);
  va_end(ap);
  return n;
}

int vfscanf(FILE* f, const char* format, va_list args) {
  if (!f || !format || !ReadPrepare(f)) return EOF;
  ScanView view{f, false};
  cookie_io_functions_t io{};
  io.read = ScanRead;
  ::FILE* host = ::fopencookie(&view, "r", io);
  if (!host) return EOF;
  ::setvbuf(host, nullptr, _IONBF, 0);
  int n = std::vfscanf(host, format, args);
  // Stop first, then fgetc: it yields the scanner's pushed-back character, or EOF. Reading
  // "12\r\n" with %d, the newline comes back and ungetc records it as 2 bytes.
  view.stop = true;
  int back = std::fgetc(host);
  std::fclose(host);
  if (back != EOF) ungetc(back, f);
  return n;
}

int fscanf(FILE* f, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfscanf(f, format, ap);
  va_end(ap);
  return n;
}

int fseek(FILE* f, long offset, int origin) {
  if (!f) return -1;
  // Done before the target is worked out, so that the size from fstat includes pending output.
  if (!Flush(f)) return -1;
  long long target;
  if (origin == SEEK_SET) {
    target = offset;
  } else if (origin == SEEK_CUR) {
    // Counted from the caller's position, not the host offset, which read-ahead has moved further
    // on.
    long long at = Tell(f);
    if (at < 0) return -1;
    target = at + offset;
  } else if (origin == SEEK_END) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return -1;
    target = static_cast<long long>(st.st_size) + offset;
  } else {
    errno = EINVAL;
    return -1;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return -1;
  // What was read ahead belongs to the old position, so it is dropped, but only once the seek has
  // succeeded.
  f->rpos = f->rlen = 0;
  f->unget = -1;
  f->eof = false;
  f->ctrlZ = false;
  return 0;
}

long ftell(FILE* f) {
  if (!f) return -1;
  return static_cast<long>(Tell(f));
}

void rewind(FILE* f) {
  if (!f) return;
  fseek(f, 0, SEEK_SET);
  // fseek has already cleared the end-of-file state; the error flag is cleared even if the seek
  // failed.
  f->err = false;
}

int feof(FILE* f) { return f && f->eof ? 1 : 0; }
int ferror(FILE* f) { return f && f->err ? 1 : 0; }

void clearerr(FILE* f) {
  if (!f) return;
  // ctrlZ stays set, so a text stream stopped at a Ctrl-Z reports end of file again on the next
  // read; a seek clears it.
  f->eof = false;
  f->err = false;
}

int fflush(FILE* f) {
  if (!f) return 0;
  return Flush(f) ? 0 : EOF;
}

}  // namespace crt
