/*
 * Runs an X server as a child process and learns its display number through a pipe. The
 * constructor blocks until the child answers or exits; on failure display_ stays -1 and why_ holds
 * the reason.
 */
#include "Xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

Xvfb& Xvfb::Get(const char* screen) {
  // Constructed once, so a screen size passed to a later call has no effect.
  static Xvfb x(screen);
  return x;
}

bool Xvfb::Required() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

Xvfb::Xvfb(const char* screen) {
  std::string exe;
  for (const char* d : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"})
    if (access(d, X_OK) == 0) exe = d;
  if (exe.empty()) {
    why_ = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execl(exe.c_str(), exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end open, read would never see the end of the pipe after a failed
  // child, and the loop would hang.
  close(fds[1]);
  // The server writes its display number and a newline once it accepts connections.
  char buf[16] = {};
  ssize_t n = 0;
  while (n < static_cast<ssize_t>(sizeof buf) - 1 && read(fds[0], buf + n, 1) == 1 &&
         buf[n] != '\n')
    ++n;
  close(fds[0]);
  if (n == 0) {
    why_ = "Xvfb did not start";
    return;
  }
  // At most 15 characters are read into the zeroed buffer, so it is terminated; "99" and a newline
  // give 99.
  display_ = std::atoi(buf);
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testsupport
