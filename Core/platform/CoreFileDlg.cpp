// The file dialogs and their filter.
#include "Core/platform/CoreFileDlg.h"

namespace {

const char kDefaultFilter[] = "All Files (*.*)|*.*|";
constexpr DWORD kPathRoom = 260;

// One dialog's own buffers, kept from one call to the next.
struct DialogBuffers {
  char filter[sizeof FileFilterText];
  char path[kPathRoom];
  char title[kPathRoom];
};
DialogBuffers gOpenDialog;
DialogBuffers gSaveDialog;

int32_t RunDialog(HWND owner, DialogBuffers& buffers, const char* title, bool save) {
  FileFilterBuild(0, buffers.filter);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = buffers.filter;
  ofn.lpstrFile = buffers.path;
  ofn.nMaxFile = kPathRoom;
  ofn.lpstrFileTitle = buffers.title;
  ofn.nMaxFileTitle = kPathRoom;
  ofn.lpstrTitle = title;
  // The save dialog too asks for an existing file.
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // A path too long for the buffer comes back as its size, not as a path.
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) buffers.path[0] = '\0';
  buffers.path[kPathRoom - 1] = '\0';
  // A path cut to ChosenFile would name another file.
  if (std::strlen(buffers.path) >= sizeof ChosenFile) {
    ChosenFile[0] = '\0';
    return 0;
  }
  std::strcpy(ChosenFile, buffers.path);
  return chosen ? 1 : 0;
}

}  // namespace

char FileFilterText[256] = "All Files (*.*)|*.*|";
char ChosenFile[204];

int32_t FileFilter(char* text, int32_t mode) {
  switch (mode) {
    case 0: std::strcpy(FileFilterText, kDefaultFilter); return 1;
    case 1:
      if (!text) {
        std::strcpy(FileFilterText, kDefaultFilter);
        return 1;
      }
      if (strnlen(text, sizeof FileFilterText) >= sizeof FileFilterText) return 0;
      std::strcpy(FileFilterText, text);
      return 1;
    case 3:
      if (!text) return 0;
      {
        const size_t n = strnlen(FileFilterText, sizeof FileFilterText - 1);
        std::memcpy(text, FileFilterText, n);
        text[n] = '\0';
      }
      return 1;
    default: return mode;
  }
}

int32_t FileFilterBuild(int32_t, char* buffer) {
  FileFilter(buffer, 3);
  size_t n = std::strlen(buffer);
  if (n == 0) {
    std::strcpy(buffer, kDefaultFilter);
    n = std::strlen(buffer);
  }
  const char separator = buffer[n - 1];
  for (size_t i = 0; i < n; ++i)
    if (buffer[i] == separator) buffer[i] = '\0';
  return 1;
}

int32_t OpenFileDialog(HWND owner) { return RunDialog(owner, gOpenDialog, nullptr, false); }

int32_t SaveFileDialog(HWND owner) { return RunDialog(owner, gSaveDialog, "SAVE AS", true); }
