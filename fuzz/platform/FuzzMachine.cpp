#include "FuzzMachine.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "Machine.h"
#include "Testing.h"

namespace platformfuzz {

const std::string& DriveC() {
  static const std::string root = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gwingl-fuzz-XXXXXX").string();
    const char* made = mkdtemp(tmpl.data());
    const std::string base = made ? made : ".";
    const std::string c = base + "/C";
    std::filesystem::create_directories(c);
    std::filesystem::create_directories(base + "/machine");
    FILE* f = std::fopen((base + "/machine/machine.ini").c_str(), "w");
    if (f) {
      std::fprintf(f, "[drives]\nC = fixed %s\n[system]\nplatform = 9x\n", c.c_str());
      std::fclose(f);
    }
    w32::MachineUse(base + "/machine");
    w32::TestUseHeadless();
    return c;
  }();
  return root;
}

void PutFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen((DriveC() + "/" + name).c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void ForgetBoxes() { w32::TestClearShownBoxes(); }

}  // namespace platformfuzz
