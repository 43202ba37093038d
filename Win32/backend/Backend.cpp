// The back end in force, the choice of the default one, and the virtual clock's listener.
#include "Backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#define XXH_STATIC_LINKING_ONLY  // XXH3_state_t on the stack
#include <xxhash.h>
#if defined(__x86_64__)
#include <xxh_x86dispatch.h>
#endif

#include "headless/Headless.h"

namespace w32 {

#ifdef GWINGL_HAVE_SDL
std::unique_ptr<Backend> MakeSdlBackend();
#endif

namespace {

// XXH3 through the library's choice of vector code for this processor where it has one.
void HashUpdate(XXH3_state_t& state, const void* data, size_t size) {
#if defined(__x86_64__)
  XXH3_64bits_update_dispatch(&state, data, size);
#else
  XXH3_64bits_update(&state, data, size);
#endif
}

struct Current {
  std::mutex lock;
  std::unique_ptr<Backend> owned;
  std::atomic<Backend*> ptr{nullptr};
};

Current& InForce() {
  static Current* c = new Current;  // never destroyed: the back end may be used from exit paths
  return *c;
}

std::atomic<void (*)()> gClockListener{nullptr};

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
  Current& c = InForce();
  if (Backend* b = c.ptr.load(std::memory_order_acquire)) return *b;
  std::lock_guard<std::mutex> g(c.lock);
  if (!c.owned) c.owned = MakeDefault();
  c.ptr.store(c.owned.get(), std::memory_order_release);
  return *c.owned;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  Current& c = InForce();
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

uint64_t FrameHash(const FrameView& frame) {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  if (frame.pixels && frame.width > 0 && frame.height > 0) {
    if (frame.pitch == frame.width) {
      HashUpdate(state, frame.pixels, static_cast<size_t>(frame.width) * frame.height);
    } else {
      for (int y = 0; y < frame.height; ++y)
        HashUpdate(state, frame.pixels + static_cast<size_t>(y) * frame.pitch,
                   static_cast<size_t>(frame.width));
    }
  }
  if (frame.palette) {
    uint8_t rgb[256 * 3];
    for (int i = 0; i < 256; ++i) std::memcpy(rgb + i * 3, frame.palette[i], 3);
    HashUpdate(state, rgb, sizeof rgb);
  }
  return XXH3_64bits_digest(&state);
}

uint64_t PaletteHash(const uint8_t (*palette)[4]) {
  const FrameView v{nullptr, 0, 0, 0, palette};
  return FrameHash(v);
}

std::string HashText(uint64_t hash) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

void SetClockListener(void (*listener)()) { gClockListener.store(listener); }

void ClockMoved() {
  if (auto fn = gClockListener.load()) fn();
}

}  // namespace w32
