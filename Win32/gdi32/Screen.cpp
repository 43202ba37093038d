// The emulated display: its mode, its 8-bit frame and the system palette, and the presentation of a
// changed frame to the back end once per pump step.
#include "Screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "../Machine.h"
#include "../services/Effects.h"

namespace w32 {

const uint8_t kStaticColors[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

namespace {

struct ScreenState {
  std::mutex lock;
  bool ready = false;
  int width = 640, height = 480, bits = 8;
  std::vector<uint8_t> frame;
  uint8_t palette[256][4] = {};
  bool dirty = false;
  unsigned serial = 0;  // ScreenModeSerial
  // What the back end was last handed: a frame rewritten with the same bytes is no new frame.
  std::vector<uint8_t> presented;
  uint8_t presentedPalette[256][4] = {};
  unsigned captured = 0;       // frames written to $GWINGL_CAPTURE
  bool captureFailed = false;  // a frame could not be written there (said once on stderr)
};

ScreenState& TheScreen() {
  static ScreenState* s = new ScreenState;  // never destroyed: exit paths may still present
  return *s;
}

void DefaultPalette(uint8_t pal[256][4]) {
  std::memset(pal, 0, 256 * 4);
  for (int i = 0; i < 10; ++i) {
    std::memcpy(pal[i], kStaticColors[i], 3);
    std::memcpy(pal[246 + i], kStaticColors[10 + i], 3);
  }
}

void DesktopMode(int& w, int& h, int& bits) {
  const MachineConfig& m = Machine();
  w = m.desktop.width;
  h = m.desktop.height;
  bits = m.desktop.bits;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    w = 640;
    h = 480;
  }
}

// Lock held.
void EnsureReady(ScreenState& s) {
  if (s.ready) return;
  s.ready = true;
  DesktopMode(s.width, s.height, s.bits);
  s.frame.assign(static_cast<size_t>(s.width) * s.height, 0);
  DefaultPalette(s.palette);
}

// Lock held.
void CaptureToFolder(ScreenState& s, const FrameView& view) {
  const char* dir = std::getenv("GWINGL_CAPTURE");
  if (!dir || !*dir) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06u.png", s.captured++);
  const std::string path = std::string(dir) + name;
  bool ok = ::mkdir(dir, 0777) == 0 || errno == EEXIST;  // an existing folder is fine
  if (ok) {
    // Written under another name and renamed, so that a reader never finds half a frame.
    const std::string partial = path + ".part";
    errno = 0;
    ok = WriteFramePng(view, partial) && ::rename(partial.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(partial.c_str());
  }
  if (ok) return;
  const std::string why = errno ? std::strerror(errno) : "cannot write the image";
  Effect("capture").Str("error", "cannot write").Str("path", path).Emit();
  // Captures that cannot be made must not pass unnoticed: said once, the run goes on.
  if (!s.captureFailed)
    std::fprintf(stderr, "GWINGL_CAPTURE %s: %s: %s\n", dir, name + 1, why.c_str());
  s.captureFailed = true;
}

}  // namespace

bool ScreenGetMode(int& width, int& height, int& bits) {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  width = s.width;
  height = s.height;
  bits = s.bits;
  return true;
}

void ScreenSetMode(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
  ScreenState& s = TheScreen();
  {
    std::lock_guard<std::mutex> g(s.lock);
    EnsureReady(s);
    s.width = width;
    s.height = height;
    s.bits = bits;
    s.frame.assign(static_cast<size_t>(width) * height, 0);
    s.dirty = true;
    ++s.serial;
  }
  Effect("display").Int("width", width).Int("height", height).Int("bits", bits).Emit();
  TheBackend().DisplayModeChanged(width, height, bits);
}

uint8_t* ScreenWritableFrame(int& width, int& height, int& pitch) {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  width = s.width;
  height = s.height;
  pitch = s.width;
  s.dirty = true;
  return s.frame.data();
}

void ScreenMarkDirty() {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  s.dirty = true;
}

unsigned ScreenModeSerial() {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  return s.serial;
}

std::vector<uint8_t> ScreenFrameCopy(int& width, int& height) {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  width = s.width;
  height = s.height;
  return s.frame;
}

void ScreenGetPalette(uint8_t out[256][4]) {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  std::memcpy(out, s.palette, sizeof s.palette);
}

void ScreenSetPalette(int first, int count, const uint8_t (*rgbx)[4]) {
  if (!rgbx || first < 0 || count <= 0 || first > 255) return;
  if (count > 256 - first) count = 256 - first;
  ScreenState& s = TheScreen();
  std::string hash;
  {
    std::lock_guard<std::mutex> g(s.lock);
    EnsureReady(s);
    if (std::memcmp(s.palette[first], rgbx, static_cast<size_t>(count) * 4) == 0) return;
    std::memcpy(s.palette[first], rgbx, static_cast<size_t>(count) * 4);
    s.dirty = true;
    hash = HashText(PaletteHash(s.palette));
  }
  Effect("palette").Int("first", first).Int("count", count).Str("hash", hash).Emit();
}

int ScreenNearestIndex(uint8_t r, uint8_t g, uint8_t b) {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> l(s.lock);
  EnsureReady(s);
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = static_cast<long>(s.palette[i][0]) - r;
    long dg = static_cast<long>(s.palette[i][1]) - g;
    long db = static_cast<long>(s.palette[i][2]) - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

bool ScreenPresentIfDirty() {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureReady(s);
  if (!s.dirty) return false;
  s.dirty = false;
  if (s.presented == s.frame && std::memcmp(s.presentedPalette, s.palette, sizeof s.palette) == 0)
    return false;
  s.presented = s.frame;
  std::memcpy(s.presentedPalette, s.palette, sizeof s.palette);
  const FrameView view{s.frame.data(), s.width, s.height, s.width, s.palette};
  // The frame stays locked while the back end converts it; presenting never reaches back here.
  TheBackend().Present(view);
  CaptureToFolder(s, view);
  return true;
}

void ScreenReset() {
  ScreenState& s = TheScreen();
  std::lock_guard<std::mutex> g(s.lock);
  s.ready = false;
  EnsureReady(s);
  ++s.serial;
  s.dirty = false;
  s.presented.clear();
  s.captured = 0;
  s.captureFailed = false;
}

}  // namespace w32
