// zlib's gzip streams on Windows paths: the file is opened through the drive map, then handed to
// zlib as a descriptor.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "../Crt.h"
#include "CrtInternal.h"

namespace crt {

gzFile_s* CrtGzopen(const char* path, const char* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  // The open flags of the mode, as zlib's own gzopen takes them: r, w or a, and x for a file that
  // must not exist yet; the other letters (level, strategy) are zlib's.
  int flags = -1;
  bool exclusive = false;
  for (const char* m = mode; *m; ++m) {
    switch (*m) {
      case 'r': flags = O_RDONLY; break;
      case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
      case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
      case 'x': exclusive = true; break;
      case '+': errno = EINVAL; return nullptr;  // zlib reads or writes, never both
      default: break;
    }
  }
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (exclusive && (flags & O_CREAT)) flags |= O_EXCL;
  int fd = OpenWindowsPath(path, flags, 0666);
  if (fd < 0) return nullptr;
  errno = 0;
  gzFile stream = gzdopen(fd, mode);
  if (!stream) {
    int err = errno;
    ::close(fd);
    errno = err ? err : ENOMEM;
  }
  return stream;
}

}  // namespace crt
