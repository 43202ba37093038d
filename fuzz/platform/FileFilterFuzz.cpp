// Any text set as the file dialogs' filter (FileFilter mode 1), then built for a dialog: the
// built list stays within its 256 bytes, ends in two terminators, and is taken by a dialog (which
// nobody answers) without reading past it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/platform/CoreFileDlg.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::DriveC();
  std::string text(reinterpret_cast<const char*>(data), size);
  const bool taken = FileFilter(text.data(), 1) == 1;
  if (taken != (std::strlen(text.c_str()) < sizeof FileFilterText)) std::abort();
  // The buffer between guard bytes.
  static unsigned char area[16 + 256 + 16];
  std::memset(area, 0xA5, sizeof area);
  char* built = reinterpret_cast<char*>(area + 16);
  if (FileFilterBuild(0, built) != 1) std::abort();
  for (int i = 0; i < 16; ++i)
    if (area[i] != 0xA5 || area[16 + 256 + i] != 0xA5) std::abort();
  // The strings run to an empty one inside the buffer.
  size_t at = 0;
  while (at < 256 && built[at]) at += strnlen(built + at, 256 - at) + 1;
  if (at >= 256) std::abort();
  OpenFileDialog(nullptr);
  FileFilter(nullptr, 0);
  return 0;
}
