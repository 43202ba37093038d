// The one stand-in for the game programs GWing.exe and GW.exe, which this repository does not
// have: the demo data and the tests install it under both names. It appends one JSON line to
// $GWINGL_STANDIN_LOG (its arguments, current folder, process id, process group and parent) and
// exits with status 0. With $GWINGL_STANDIN_RELAUNCH naming the launcher's program it first waits
// for the launcher that started it to end and starts that program again with "relaunch", as the
// game does when the player leaves it.
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

std::string Quote(const char* s) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20 || *p >= 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", *p);
      out += code;
    } else {
      out += static_cast<char>(*p);
    }
  }
  return out + "\"";
}

void AppendLine(const char* path, const std::string& line) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "stand-in: %s: %s\n", path, std::strerror(errno));
    return;
  }
  // One write of the whole line, so that lines of several programs never mix.
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    std::fprintf(stderr, "stand-in: %s: short write\n", path);
  ::close(fd);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Waits until the launcher has ended, then starts it again with "relaunch". The launcher ends
// right after starting its game, so it may be gone already: the parent is waited for only while
// it is still that program.
int Relaunch(pid_t parent, const std::string& parentProgram, const std::string& program) {
  if (SameFile(parentProgram, program)) {
    for (int i = 0; getppid() == parent; ++i) {
      if (i == 6000) {  // a minute
        std::fprintf(stderr, "stand-in: the launcher did not end\n");
        return 1;
      }
      ::usleep(10000);
    }
  }
  std::string arg0 = program, arg1 = "relaunch";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::fprintf(stderr, "stand-in: %s: %s\n", program.c_str(), std::strerror(rc));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const pid_t parent = getppid();
  char exe[PATH_MAX] = {};
  const std::string link = "/proc/" + std::to_string(parent) + "/exe";
  const ssize_t n = ::readlink(link.c_str(), exe, sizeof exe - 1);
  const std::string parentProgram = n > 0 ? std::string(exe, static_cast<size_t>(n)) : "";

  if (const char* log = std::getenv("GWINGL_STANDIN_LOG"); log && *log) {
    std::string line = "{\"argv\":[";
    for (int i = 0; i < argc; ++i) line += (i ? "," : "") + Quote(argv[i]);
    char cwd[PATH_MAX] = {};
    line += "],\"cwd\":" + Quote(::getcwd(cwd, sizeof cwd) ? cwd : "");
    line += ",\"pid\":" + std::to_string(getpid());
    line += ",\"pgid\":" + std::to_string(getpgrp());
    line += ",\"ppid\":" + std::to_string(parent) + "}\n";
    AppendLine(log, line);
  }
  if (const char* program = std::getenv("GWINGL_STANDIN_RELAUNCH"); program && *program)
    return Relaunch(parent, parentProgram, program);
  return 0;
}
