/*
 * Gives the fuzzing process a temporary folder of its own that backs the simulated drive C. The
 * first call of DriveC builds the folder and its machine.ini and switches the machine to them;
 * later calls return the stored path. PutFile goes through DriveC, so it may be the first call
 * too.
 */
#include "FuzzMachine.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Machine.h"
#include "Testing.h"
#include "services/HostFile.h"

namespace platformfuzz {

namespace {

// The run's folder, removed when the run ends; the folders of runs that ended without removing
// theirs (a crash, a time-out) are removed by the next run.
std::string gBase;

void RemoveBase() {
  std::error_code ec;
  if (!gBase.empty()) std::filesystem::remove_all(gBase, ec);
}

void RemoveFoldersOfEndedRuns(const std::filesystem::path& tmp) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
    const std::string name = e.path().filename().string();
    const std::string prefix = "gwingl-fuzz-";
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // The process id lies between the prefix and the next dash: "gwingl-fuzz-4312-aB3xYz" gives
    // "4312".
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos) continue;
    const std::string pid = name.substr(prefix.size(), dash - prefix.size());
    // Ten digits at most always fit a long long, so stoll cannot throw.
    if (pid.empty() || pid.size() > 10 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (w32::host::ProcessIsGone(std::stoll(pid))) std::filesystem::remove_all(e.path(), ec);
  }
}

}  // namespace

const std::string& DriveC() {
  static const std::string root = [] {
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    RemoveFoldersOfEndedRuns(tmp);
    std::string tmpl = (tmp / ("gwingl-fuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
    const char* made = mkdtemp(tmpl.data());
    // Without a temporary folder the current one serves; gBase then stays empty, so RemoveBase
    // never deletes it.
    const std::string base = made ? made : ".";
    if (made) {
      gBase = base;
      std::atexit(RemoveBase);
    }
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

// "wb" empties an earlier file first, so size 0 leaves an empty file. Folders within the name must
// already exist, else nothing is written.
void PutFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen((DriveC() + "/" + name).c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void ForgetBoxes() { w32::TestClearShownBoxes(); }

}  // namespace platformfuzz
