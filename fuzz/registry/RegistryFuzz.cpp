// Any text read as registry.reg loads without fault, and what it loads survives being written and
// read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "advapi32/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  w32::reg::Tree tree;
  w32::reg::ParseRegistry(text, tree);
  std::string once = w32::reg::FormatRegistry(tree);
  w32::reg::Tree again;
  if (w32::reg::ParseRegistry(once, again) != 0) std::abort();
  if (w32::reg::FormatRegistry(again) != once) std::abort();
  return 0;
}
