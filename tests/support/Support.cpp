#include "Support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Every temporary folder of a test program lies under one root that the first process makes and
// removes when it exits. Processes it starts (death tests re-run the program, child programs)
// inherit the root through the environment, so what they leave behind when they end without
// unwinding goes with it.
const std::string& TempRoot() {
  // Never destroyed: the exit handler below still needs it after static destructors ran.
  static const std::string* root = [] {
    const char* inherited = std::getenv("GWINGL_TEST_TMP_ROOT");
    std::error_code ec;
    if (inherited && *inherited && fs::is_directory(inherited, ec))
      return new std::string(inherited);
    RemoveRootsOfEndedRuns(fs::temp_directory_path().string());
    const std::string name = "gwingl-test-" + std::to_string(::getpid()) + "-XXXXXX";
    std::string tmpl = (fs::temp_directory_path() / name).string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) return new std::string(fs::temp_directory_path().string());
    ::setenv("GWINGL_TEST_TMP_ROOT", made, 1);
    static const pid_t owner = ::getpid();
    std::atexit([] {
      // A forked child that exits through exit() must not take the owner's folders with it.
      if (::getpid() != owner) return;
      std::error_code e;
      fs::remove_all(TempRoot(), e);
    });
    return new std::string(made);
  }();
  return *root;
}

}  // namespace

// A run that ends without unwinding (a crash, a fuzz target's time-out, a kill) leaves its root
// behind: the next run removes the roots, named by their owner's pid, of owners that have ended.
void RemoveRootsOfEndedRuns(const std::string& folder) {
  const std::string prefix = "gwingl-test-";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t dash = name.find('-', prefix.size());
    const std::string pid =
        name.substr(prefix.size(), dash == std::string::npos ? 0 : dash - prefix.size());
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    if (::kill(std::stoi(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

TempDir::TempDir() {
  std::string tmpl = (fs::path(TempRoot()) / "dir-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempDir::Sub(const std::string& rel) const {
  fs::path p = fs::path(path_) / rel;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return p.string();
}

bool WriteHostFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace testsupport
