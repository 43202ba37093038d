// The file layer over CreateFileA handles, used by the animation engine.
#include "Core/display/CoreMessage.h"
#include "Core/platform/Corefile.h"

namespace {

bool BadHandle(HANDLE h) { return reinterpret_cast<intptr_t>(h) <= 0; }

}  // namespace

HANDLE WinFileOpen(const char* path, int32_t mode) {
  SetErrorFileName(path);
  DWORD access, creation = OPEN_ALWAYS;
  switch (mode & 3) {
    case CORE_OPEN_READ: access = GENERIC_READ; break;
    case CORE_OPEN_WRITE:
      access = GENERIC_WRITE;
      if (mode & CORE_OPEN_CREATE) creation = CREATE_ALWAYS;
      break;
    case 3: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
      // Not a mode of this layer.
      return INVALID_HANDLE_VALUE;
  }
  return CreateFileA(path, access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

int WinFileRead(HANDLE handle, void* buffer, DWORD* count) {
  DWORD done = 0;
  const BOOL ok = ReadFile(handle, buffer, *count, &done, nullptr);
  *count = ok ? done : 0;
  return ok ? 1 : 0;
}

int WinFileWrite(HANDLE handle, const void* buffer, DWORD* count) {
  DWORD done = 0;
  const BOOL ok = WriteFile(handle, buffer, *count, &done, nullptr);
  *count = ok ? done : 0;
  return ok ? 1 : 0;
}

int WinFileSeek(HANDLE handle, LONG distance, LONG* distanceHigh, int32_t origin) {
  const DWORD low = SetFilePointer(handle, distance, distanceHigh, CoreSeekOrigin(origin));
  if (low != INVALID_SET_FILE_POINTER) return 1;
  // With a high part the low value may be all ones legitimately; only an error fails.
  if (distanceHigh && GetLastError() == NO_ERROR) return 1;
  return 0;
}

int WinFileTell(HANDLE handle, DWORD* position, LONG* positionHigh) {
  if (positionHigh) *positionHigh = 0;
  const DWORD low = SetFilePointer(handle, 0, positionHigh, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && (!positionHigh || GetLastError() != NO_ERROR)) return 0;
  *position = low;
  return 1;
}

int WinFileSize(HANDLE handle, DWORD* size, DWORD* sizeHigh) {
  const DWORD low = GetFileSize(handle, sizeHigh);
  *size = low;
  if (low == INVALID_FILE_SIZE && (!sizeHigh || GetLastError() != NO_ERROR)) return 0;
  return 1;
}

BOOL WinFileClose(HANDLE handle) { return CloseHandle(handle); }

int WinFileReadLine(HANDLE handle, char* buffer, int32_t* length) {
  if (BadHandle(handle) || !buffer || !length || *length <= 0) return 0;
  const int32_t n = *length;
  int32_t stored = 0;
  while (stored < n) {
    char c;
    DWORD got = 1;
    if (!WinFileRead(handle, &c, &got)) {
      buffer[0] = 0;
      *length = 0;
      return 0;
    }
    if (got == 0) {
      // The end of the file ends the line; with nothing stored there is no line.
      buffer[stored] = 0;
      *length = stored;
      return stored > 0 ? 1 : 0;
    }
    if (c == 26) break;
    if (c == 13) {
      // CR LF is one line end; any other byte after a CR is read again by the next call.
      char next;
      DWORD more = 1;
      if (WinFileRead(handle, &next, &more) && more == 1 && next != 10) {
        DWORD at = 0;
        if (WinFileTell(handle, &at, nullptr))
          WinFileSeek(handle, static_cast<LONG>(at - 1), nullptr, CORE_SEEK_BEGIN);
      }
      break;
    }
    buffer[stored++] = c;
  }
  buffer[stored] = 0;
  *length = stored;
  return 1;
}

BOOL ConfirmDeleteFile(const char* path, int32_t ask) {
  if (ask) {
    char text[1024];
    snprintf(text, sizeof text, "Do you really want to delete\n%s", path);
    if (MessageBoxA(GetActiveWindow(), text, "Confirm File Delete", MB_YESNO | MB_ICONERROR) ==
        IDNO)
      return 0;
  }
  return DeleteFileA(path);
}
