// Any text read as machine.ini parses without fault into a machine that holds together: drives
// in letter order, each letter once, and display values in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  w32::MachineConfig m;
  w32::MachineParse(text, "/machine", m);
  char last = 0;
  for (const w32::DriveInfo& d : m.drives) {
    if (d.letter < 'A' || d.letter > 'Z' || d.letter <= last) std::abort();
    if (d.kind == w32::DriveKind::None) std::abort();
    if (!d.root.empty() && d.root[0] != '/') std::abort();
    last = d.letter;
  }
  if (m.modes.empty() || m.scale < 1 || m.scale > 16) std::abort();
  for (const w32::DisplayModeInfo& mode : m.modes)
    if (mode.width < 1 || mode.height < 1 || mode.bits < 1 || mode.bits > 32) std::abort();
  for (int t : m.cdTracks)
    if (t < 0) std::abort();
  return 0;
}
