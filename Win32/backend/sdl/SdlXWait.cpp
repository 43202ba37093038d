// The idle wait on SDL's X connection. Xlib is reached in the copy SDL loaded, by name, so that
// the layer does not link it.
#include "SdlXWait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace w32 {

namespace {
constexpr int kQueuedAlready = 0;  // XEventsQueued's mode that only counts, never reads
}

bool SdlXWait::Open(SDL_Window* window) {
  Close();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return false;
  library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!library_) return false;
  auto connection = reinterpret_cast<int (*)(void*)>(dlsym(library_, "XConnectionNumber"));
  eventsQueued_ = reinterpret_cast<int (*)(void*, int)>(dlsym(library_, "XEventsQueued"));
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  display_ = info.info.x11.display;
  xfd_ = connection && eventsQueued_ && wake >= 0 ? connection(display_) : -1;
  wakeFd_ = wake;
  if (xfd_ < 0) {
    Close();
    return false;
  }
  return true;
}

void SdlXWait::Close() {
  const int wake = wakeFd_.exchange(-1);
  if (wake >= 0) ::close(wake);
  if (library_) dlclose(library_);
  library_ = display_ = nullptr;
  eventsQueued_ = nullptr;
  xfd_ = -1;
}

bool SdlXWait::Pending() const {
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
         eventsQueued_(display_, kQueuedAlready) > 0;
}

bool SdlXWait::Readable() const {
  pollfd fd{xfd_, POLLIN, 0};
  return ::poll(&fd, 1, 0) != 0;  // a failure too: SDL's pump sees what it is
}

SdlXWait::Result SdlXWait::Wait(int ms) {
  const int wake = wakeFd_.load(std::memory_order_relaxed);
  pollfd fds[2] = {{xfd_, POLLIN, 0}, {wake, POLLIN, 0}};
  const int n = ::poll(fds, 2, ms);
  if (n == 0) return Timeout;
  if (n > 0 && (fds[1].revents & POLLIN)) {
    uint64_t count;
    [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);  // back to zero
    return Woken;
  }
  return Input;  // readable, hung up, or a signal: SDL's pump sees what it is
}

void SdlXWait::Wake() {
  const int wake = wakeFd_.load(std::memory_order_relaxed);
  if (wake < 0) return;
  const uint64_t one = 1;
  // Refused only by a counter at its limit, which is readable already.
  [[maybe_unused]] const ssize_t put = ::write(wake, &one, sizeof one);
}

}  // namespace w32
