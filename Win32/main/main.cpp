// The program's entry: hands WinMain the command line as Windows gives it, the text after the
// program name, and ends the process with WinMain's result.
#include "../WinTypes.h"
#include "../kernel32/ProcessApi.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  w32::SetCommandLine(w32::JoinCommandLine(args));
  // The text after the program name: each argument quoted by the argument rules.
  std::string rest;
  for (size_t i = 1; i < args.size(); ++i) rest += (i > 1 ? " " : "") + w32::QuoteArgument(args[i]);
  std::vector<char> cmdLine(rest.begin(), rest.end());
  cmdLine.push_back('\0');
  // A module handle is never null on Windows; the image base stands in for it.
  HINSTANCE self = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
  int rc = WinMain(self, nullptr, cmdLine.data(), 10 /* SW_SHOWDEFAULT */);
  ExitProcess(static_cast<UINT>(rc));
}
