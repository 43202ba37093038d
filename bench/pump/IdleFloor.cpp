// The floor under an idle program woken by a 10 ms timer: a process that does nothing but sleep
// in poll() for 10 ms at a time, for the number of seconds on its command line (10 when none is
// given). bench/pump/idle measures it beside the idle application.
#include <poll.h>

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) poll(nullptr, 0, 10);
  return 0;
}
