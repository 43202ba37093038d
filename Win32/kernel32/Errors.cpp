// The thread's last error, the texts of the error numbers, and errno as a Windows error.
#include "Errors.h"

#include <cerrno>
#include <cstring>

namespace {

// Keeps one last-error number for each thread, which SetLastError writes and GetLastError reads
// without clearing. FormatMessageA turns a number into text by searching a constant table, and
// SetLastErrorFromErrno translates a host errno and stores the result through SetLastError.
// FormatMessageA reports its own failures in the same variable, so a failed call replaces the
// number the caller may have been asking about. A new thread starts at 0, which is ERROR_SUCCESS.
thread_local DWORD tLastError = 0;

// The system's texts of the error numbers the layer sets.
const struct {
  // The search key. The table is walked from the top and the first match wins, so the order of the
  // rows has no meaning as long as no code appears twice.
  DWORD code;
  // Stored without a line end; FormatMessageA adds CR LF when it copies the text out.
  const char* text;
} kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_ACCESS, "The access code is invalid."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_BADKEY, "The configuration registry key is invalid."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_KEY_DELETED,
     "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_NO_SYSTEM_RESOURCES,
     "Insufficient system resources exist to complete the requested service."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_RESOURCE_NAME_NOT_FOUND,
     "The specified resource name cannot be found in the image file."},
};

}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD code) { tLastError = code; }

// Returns the number of characters written, without the terminating null, or 0 with the last error
// set. A successful call leaves the last error as it was.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                     void*) {
  const DWORD source = dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE |
                                  FORMAT_MESSAGE_FROM_SYSTEM);
  // The system table must be the one source asked for; a request that combines it with a module or
  // a string is refused. With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer would be the address of a
  // pointer, and copying text there would overwrite the pointer.
  if (source != FORMAT_MESSAGE_FROM_SYSTEM || (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) ||
      !lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const auto& e : kErrorTexts) {
    if (e.code != dwMessageId) continue;
    // "Access is denied." has 17 characters, so n is 19 and the buffer must hold at least 20 with
    // the null.
    const size_t n = std::strlen(e.text) + 2;  // and CR LF
    // Checked before the first copy, so a buffer that is too small is left untouched.
    if (n + 1 > nSize) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(lpBuffer, e.text, n - 2);
    // The third byte is the null that ends the literal, so this also terminates the text.
    std::memcpy(lpBuffer + n - 2, "\r\n", 3);
    return static_cast<DWORD>(n);
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}

namespace w32 {

// Several errno values share one Windows number, so the errno can't be recovered from the result.
// The value comes in as an argument, which lets a caller save errno before cleanup calls change
// it.
void SetLastErrorFromErrno(int err) {
  DWORD code;
  switch (err) {
    case 0: code = ERROR_SUCCESS; break;
    // ENOENT doesn't tell a missing file from a missing folder on the way to it. Callers that need
    // ERROR_PATH_NOT_FOUND choose it themselves, as CreateDirectoryA does.
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    // Missing rights, a read-only file system and a folder used as a file all come out as the same
    // refusal.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: code = ERROR_ACCESS_DENIED; break;
    case EEXIST: code = ERROR_FILE_EXISTS; break;
    case EMFILE:
    case ENFILE: code = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case ENOSPC: code = ERROR_DISK_FULL; break;
    case ENAMETOOLONG: code = ERROR_FILENAME_EXCED_RANGE; break;
    // ReadFile and WriteFile don't get here with EBADF: SetIoError turns it into
    // ERROR_ACCESS_DENIED first.
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case EBUSY: code = ERROR_SHARING_VIOLATION; break;
    // An errno without a case still gives a nonzero number, so a failure can't look like success.
    default: code = ERROR_INVALID_FUNCTION; break;
  }
  SetLastError(code);
}

}  // namespace w32
