// A program the process tests start. Its first argument names what it does:
//   hold <machine> <mutex> <ready-file> <release-file>  take the named mutex, report, wait
//   probe <machine> <mutex>       status 1 when the named mutex already exists, else 0
//   wait <ready-file> <release-file>   report, then wait
//   args <out-file>               write WinMain's command line and GetCommandLineA, a line each
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Machine.h"
#include "Windows.h"

namespace {

void Report(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  { std::ofstream(tmp) << text; }
  ::rename(tmp.c_str(), path.c_str());  // the reader never sees half of it
}

void WaitFor(const std::string& path) {
  while (::access(path.c_str(), F_OK) != 0) ::usleep(2000);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  std::vector<std::string> a = w32::SplitCommandLine(GetCommandLineA());
  if (a.size() < 2) return 100;
  const std::string& mode = a[1];
  if (mode == "hold" && a.size() == 6) {
    w32::MachineUse(a[2]);
    HANDLE m = CreateMutexA(nullptr, FALSE, a[3].c_str());
    Report(a[4], std::to_string(m ? GetLastError() : 9999));
    WaitFor(a[5]);
    return 0;
  }
  if (mode == "probe" && a.size() == 4) {
    w32::MachineUse(a[2]);
    HANDLE m = CreateMutexA(nullptr, FALSE, a[3].c_str());
    if (!m) return 99;
    return GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
  }
  if (mode == "wait" && a.size() == 4) {
    Report(a[2], "ready");
    WaitFor(a[3]);
    return 0;
  }
  if (mode == "args" && a.size() >= 3) {
    Report(a[2], std::string(lpCmdLine) + "\n" + GetCommandLineA() + "\n");
    return 5;
  }
  return 100;
}
