// An idle wait on SDL's own X connection: one poll() of the connection's descriptor and of a wake
// descriptor of ours, in place of SDL's wait, whose every pass runs the X11 pump (several reads
// of the connection that find nothing). Only under SDL's x11 video driver; where it cannot be had
// (another driver, libX11 not loaded by SDL) Open fails and the caller waits in SDL.
#pragma once

#include <atomic>

struct SDL_Window;

namespace w32 {

class SdlXWait {
 public:
  enum Result {
    Timeout,  // nothing arrived
    Input,    // the connection is readable (or the wait was interrupted): SDL's pump must look
    Woken,    // Wake was called
  };

  SdlXWait() = default;
  ~SdlXWait() { Close(); }
  SdlXWait(const SdlXWait&) = delete;
  SdlXWait& operator=(const SdlXWait&) = delete;

  // Takes the X connection of the window's display; false, holding nothing, when it cannot.
  bool Open(SDL_Window* window);
  // Not while another thread may call Wake.
  void Close();
  bool IsOpen() const { return xfd_ >= 0; }

  // Whether something waits to be taken without reading the connection: in SDL's queue, or read
  // by Xlib already and not yet taken by SDL's pump.
  bool Pending() const;
  // Whether the connection has something to read now.
  bool Readable() const;
  // Waits up to ms for the connection or a Wake. The caller has nothing pending and nothing to
  // send: SDL's pump sends what Xlib holds (XFlush would read the connection, and a read here
  // would leave the events it took to nobody).
  Result Wait(int ms);
  // Ends a Wait early, or the next one when none is running. Callable from any thread.
  void Wake();

 private:
  void* library_ = nullptr;
  void* display_ = nullptr;
  int (*eventsQueued_)(void* display, int mode) = nullptr;
  int xfd_ = -1;
  std::atomic<int> wakeFd_{-1};
};

}  // namespace w32
