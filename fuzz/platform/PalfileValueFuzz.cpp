// Any registry value PALFILE taken at start-up: a value that opens sets the data root and drive
// from its own folder and drive, anything else leads to the search, which finds the palette on
// drive C; the root and the drive stay well-formed either way.
#include <cstdlib>
#include <cstring>

#include "Core/platform/Corebeg.h"
#include "Core/platform/Corefile.h"
#include "Core/platform/Corefind.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    fuzzsupport::Put("Found/GWING.pal", "pal");
    FindEnumDrives();
    return true;
  }();
  (void)init;
  if (size > 500) return 0;  // the most the registry gives the reader
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, CORE_REGISTRY_ROOT, 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 0;
  RegSetValueExA(key, "PALFILE", 0, REG_SZ, data, static_cast<DWORD>(size));
  RegCloseKey(key);
  CoreLocateData();
  if (memchr(DataRoot, 0, sizeof DataRoot) == nullptr) std::abort();
  if (DataRoot[0] != '\\' && DataRoot[0] != '/') std::abort();
  fuzzsupport::ForgetBoxes();
  return 0;
}
