// Where the mix goes: the back end's audio stream, or a null sink that keeps real time when no
// device opens; and the WAV capture of the mix ($GWINGL_AUDIO_CAPTURE).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../backend/Backend.h"
#include "Mixer.h"

namespace w32::dsound {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kNullSinkChunk = 1024;

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool WriteAll(int fd, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// A 16-bit stereo WAV file of the mix. Its sizes are brought up to date at every flush, so the
// file is whole whenever the program stops.
struct Device::WavCapture {
  std::string path;
  int fd = -1;
  uint32_t rate = 0;
  uint32_t dataBytes = 0;
  std::vector<uint8_t> pending;

  ~WavCapture() {
    Flush();
    if (fd >= 0) ::close(fd);
  }

  static WavCapture* Open(const std::string& path, uint32_t rate) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "GWINGL_AUDIO_CAPTURE %s: cannot create the file\n", path.c_str());
      return nullptr;
    }
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                     ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0,   0,   0,   0,   0,   0,
                     0,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    PutLE32(h + 4, 36);
    PutLE32(h + 24, rate);
    PutLE32(h + 28, rate * 4);
    if (!WriteAll(fd, h, sizeof h)) {
      ::close(fd);
      return nullptr;
    }
    auto* c = new WavCapture;
    c->path = path;
    c->fd = fd;
    c->rate = rate;
    return c;
  }

  void Append(const int16_t* s, int frames) {
    if (fd < 0) return;
    size_t n = static_cast<size_t>(frames) * 4;
    if (dataBytes + pending.size() + n > 0x7FFFFFF0u) return;  // a WAV file ends at 2 GB
    size_t at = pending.size();
    pending.resize(at + n);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
      uint16_t v = static_cast<uint16_t>(s[i]);
      pending[at + 2 * i] = static_cast<uint8_t>(v);
      pending[at + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    if (pending.size() >= 64 * 1024) Flush();
  }

  void Flush() {
    if (fd < 0 || pending.empty()) return;
    if (!WriteAll(fd, pending.data(), pending.size())) {
      ::close(fd);
      fd = -1;
      return;
    }
    dataBytes += static_cast<uint32_t>(pending.size());
    pending.clear();
    uint8_t sz[4];
    PutLE32(sz, 36 + dataBytes);
    ssize_t a = ::pwrite(fd, sz, 4, 4);
    PutLE32(sz, dataBytes);
    ssize_t b = ::pwrite(fd, sz, 4, 40);
    (void)a;
    (void)b;
  }
};

void Device::CaptureWrite(const int16_t* samples, int frames) {
  if (wav_) wav_->Append(samples, frames);
}

// ---------------------------------------------------------------- opening and closing

void Device::Attach() {
  std::lock_guard<std::mutex> s(sinkLock_);
  if (users_++ == 0) OpenSink();
}

void Device::Detach() {
  std::lock_guard<std::mutex> s(sinkLock_);
  if (users_ > 0 && --users_ == 0) CloseSink();
}

void Device::OpenSink() {
  uint32_t rate = exactRate_ > 0 ? static_cast<uint32_t>(exactRate_) : kDeviceRate;
  {
    std::lock_guard<std::mutex> g(lock_);
    rate_ = rate;
    nearest_ = exactRate_ > 0;
  }
  {
    // $GWINGL_AUDIO_CAPTURE is read at each opening: the same file and rate go on where the last
    // opening left off, so a program that opens the device several times leaves one whole file.
    std::lock_guard<std::mutex> r(renderLock_);
    const char* env = std::getenv("GWINGL_AUDIO_CAPTURE");
    std::string path = env ? env : "";
    if (wav_ && (wav_->path != path || wav_->rate != rate)) {
      delete wav_;
      wav_ = nullptr;
    }
    if (!wav_ && !path.empty()) {
      wav_ = WavCapture::Open(path, rate);
      static bool atExit = false;
      if (wav_ && !atExit) {
        // The capture keeps what was mixed when the program ends without closing the device.
        atExit = true;
        std::atexit([] {
          Device& d = Device::The();
          std::lock_guard<std::mutex> g(d.renderLock_);
          if (d.wav_) d.wav_->Flush();
        });
      }
    }
  }
  Backend& b = TheBackend();
  if (b.OpenAudio(static_cast<int>(rate), &Device::Fill, this)) {
    pulledByClock_.store(b.AudioPulledByClock());
    sink_ = Sink::Backend;
    return;
  }
  // No device: a thread of our own takes the mix at the pace of the clock, so cursors move and
  // notifications come as they would with a sound card.
  pulledByClock_.store(false);
  sink_ = Sink::Null;
  {
    std::lock_guard<std::mutex> g(nullLock_);
    nullStop_ = false;
  }
  // Time runs from the opening, not from whenever the thread gets going.
  uint32_t start = b.Now();
  nullThread_ = std::thread([this, start, rate] { NullSinkLoop(start, rate); });
}

void Device::CloseSink() {
  if (sink_ == Sink::Backend) {
    TheBackend().CloseAudio();
  } else if (sink_ == Sink::Null) {
    {
      std::lock_guard<std::mutex> g(nullLock_);
      nullStop_ = true;
    }
    nullWake_.notify_all();
    nullThread_.join();
  }
  sink_ = Sink::None;
  std::lock_guard<std::mutex> r(renderLock_);
  if (wav_) wav_->Flush();
}

void Device::NullSinkLoop(uint32_t start, uint32_t rate) {
  uint64_t fed = 0;
  std::vector<int16_t> scratch(2 * kNullSinkChunk);
  std::unique_lock<std::mutex> lk(nullLock_);
  while (!nullStop_) {
    lk.unlock();
    uint64_t due = static_cast<uint64_t>(TheBackend().Now() - start) * rate / 1000u;
    while (fed < due) {
      int n = static_cast<int>(std::min<uint64_t>(due - fed, kNullSinkChunk));
      Render(scratch.data(), n);
      fed += static_cast<uint64_t>(n);
    }
    lk.lock();
    nullWake_.wait_for(lk, std::chrono::milliseconds(5), [this] { return nullStop_; });
  }
}

// ---------------------------------------------------------------- test controls

void Device::SetExact(int rate) {
  std::lock_guard<std::mutex> s(sinkLock_);
  exactRate_ = rate > 0 ? rate : 0;
  if (users_ > 0) {
    CloseSink();
    OpenSink();
  }
}

int Device::PlannedRate() {
  std::lock_guard<std::mutex> s(sinkLock_);
  if (users_ > 0) {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<int>(rate_);
  }
  return exactRate_ > 0 ? exactRate_ : kDeviceRate;
}

std::string Device::SinkName() {
  std::lock_guard<std::mutex> s(sinkLock_);
  switch (sink_) {
    case Sink::Backend: return "backend";
    case Sink::Null: return "null";
    default: return "none";
  }
}

void Device::CaptureStart() {
  std::lock_guard<std::mutex> r(renderLock_);
  testCapturing_ = true;
  testCapture_.clear();
}

std::vector<int16_t> Device::CaptureTake() {
  std::lock_guard<std::mutex> r(renderLock_);
  std::vector<int16_t> out;
  out.swap(testCapture_);
  return out;
}

void Device::CaptureStop() {
  std::lock_guard<std::mutex> r(renderLock_);
  testCapturing_ = false;
  testCapture_.clear();
}

void Device::LoseBuffers() {
  Afterwards after;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (Voice* v : voices_) {
      if (v->dead) continue;
      v->lost = true;
      StopVoice(*v, StopReason::Lost, after);
    }
  }
  after.Run();
}

}  // namespace w32::dsound
