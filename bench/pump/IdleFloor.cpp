// The floor under an idle program woken by a 10 ms timer: a process that does nothing but sleep
// in poll() for 10 ms at a time, for the number of seconds on its command line (10 when none is
// given). With "x" after the seconds it waits as the SDL back end's idle wait does, on a
// connection to the X server of $DISPLAY and on an eventfd, and still does nothing else.
// bench/pump/idle measures it beside the idle application.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10;
  pollfd fds[2] = {};
  int count = 0;
  if (argc > 2 && std::strcmp(argv[2], "x") == 0) {
    Display* display = XOpenDisplay(nullptr);
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!display || wake < 0) {
      std::fprintf(stderr, "idle_floor: no X connection or eventfd\n");
      return 1;
    }
    fds[0] = {ConnectionNumber(display), POLLIN, 0};
    fds[1] = {wake, POLLIN, 0};
    count = 2;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) poll(count ? fds : nullptr, count, 10);
  return 0;
}
