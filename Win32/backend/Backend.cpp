#include "Backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "headless/Headless.h"

namespace w32 {

#ifdef GWINGL_HAVE_SDL
std::unique_ptr<Backend> MakeSdlBackend();
#endif

namespace {

struct Current {
  std::mutex lock;
  std::unique_ptr<Backend> owned;
  std::atomic<Backend*> ptr{nullptr};
};

Current& Cur() {
  static Current* c = new Current;  // never destroyed: the back end may be used from exit paths
  return *c;
}

#ifdef GWINGL_HAVE_SDL
bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
#endif

std::unique_ptr<Backend> MakeDefault() {
  const char* name = std::getenv("GWINGL_BACKEND");
  if (name && *name) {
    if (auto b = MakeBackend(name)) return b;
    // An unknown or unavailable name falls back to the automatic choice.
  }
#ifdef GWINGL_HAVE_SDL
  if (DisplayAvailable()) {
    if (auto b = MakeBackend("sdl")) return b;
  }
#endif
  return MakeBackend("headless");
}

}  // namespace

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
  if (name == "headless") return std::make_unique<HeadlessBackend>();
#ifdef GWINGL_HAVE_SDL
  if (name == "sdl") return MakeSdlBackend();
#endif
  return nullptr;
}

Backend& TheBackend() {
  Current& c = Cur();
  if (Backend* b = c.ptr.load(std::memory_order_acquire)) return *b;
  std::lock_guard<std::mutex> g(c.lock);
  if (!c.owned) c.owned = MakeDefault();
  c.ptr.store(c.owned.get(), std::memory_order_release);
  return *c.owned;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  Current& c = Cur();
  std::unique_ptr<Backend> old;
  {
    std::lock_guard<std::mutex> g(c.lock);
    old = std::move(c.owned);
    c.owned = std::move(backend);
    c.ptr.store(c.owned.get(), std::memory_order_release);
  }
  // The old back end goes after the new one is in force, outside the lock: its destructor may
  // reach TheBackend().
}

}  // namespace w32
