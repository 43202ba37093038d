#include "Support.h"

#include <unistd.h>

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
    if (inherited && *inherited && fs::is_directory(inherited, ec)) return new std::string(inherited);
    std::string tmpl = (fs::temp_directory_path() / "gwingl-test-XXXXXX").string();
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
